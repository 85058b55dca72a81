-- The tiled demo level. On its own its gate leads to the arena of stage 1;
-- the stages built on it say otherwise after running this script.
gsArenaStage = nil

-- The tiled demo level. Its objects (drawn in Tiled) place the player's
-- start, the zones, checkpoints, warps and camera constraints; this script
-- adds what only a script can.

-- Dusk: the light sinks to 70 per cent over the first seconds.
MapM_SetAmbientLighting(true)
MapM_AddAmbientScore(70)

-- The level's camera zones (its PosCamZone objects, added after this script
-- has run) hold the view: switch them on. The cliff's blocker keeps the view
-- short of the east end until the player has climbed the cliff.
Camera_SetProperty("PolygonMode", true)

-- The target range at the east end, below the cliff: a block that breaks
-- after a few hits (charged shots count more), a shield that turns plain
-- shots away and stops charged ones, and behind it a turret that sends slow
-- orbs after the player. They are all projectiles made here; they stay when
-- the view is elsewhere. A respawn runs this script again but keeps the
-- level's entities (a warp or a level change does not), so the range is
-- made only when the turret made last (which no shot destroys) is gone.
-- An engine without the projectile functions leaves the range empty.
if Proj_Create and not (gsRangeTurret and EM_Exists(gsRangeTurret)) then
    local kFloor = 576
    -- Proj_Create leaves the new projectile active; each ends with a pop.
    local function Target(name, x, y, w, h, animation)
        Proj_Create(name)
        Proj_SetProperty("Position", x, y)
        Proj_SetProperty("Dimensions", 0, 0, w, h)
        Proj_SetProperty("BlockAutoOffscreenDestruction", true)
        Proj_SetProperty("AnimationLibraryPath", "Root/Animations/Projectiles/All/" .. animation)
    end

    -- The block stands on the floor and is solid: it can be climbed on.
    Target("RangeBlock", 3540, kFloor - 48, 24, 48, "TargetBlock")
    Proj_SetProperty("IsObstacle", true)
    Proj_SetProperty("BusterTarget", true, "Data/Scripts/Projectiles/TargetBlock.lua")
    Proj_SetProperty("LogicScript", "Data/Scripts/Projectiles/TargetBlock.lua")
    RE_DefineData("iHits", "N", 0)
    RE_DefineData("iLastShot", "N", 0)
    RE_DefineData("iFlash", "N", 0)
    DL_PopActiveEntity()

    -- Shots look for shields among the projectiles that can hit the player,
    -- so the shield has that target flag; with no damage it never hurts,
    -- and it always persists so touching it does not use it up.
    Target("RangeShield", 3690, kFloor - 72, 12, 72, "TargetShield")
    Proj_SetProperty("BusterBlocker", true)
    Proj_SetProperty("TargetFlags", 1)
    Proj_SetProperty("Damage", 0)
    Proj_SetProperty("AlwaysPersist", true)
    DL_PopActiveEntity()

    Target("RangeTurret", 3760, kFloor - 60, 24, 24, "TargetEmitter")
    Proj_SetProperty("LogicScript", "Data/Scripts/Projectiles/TargetEmitter.lua")
    RE_DefineData("iTimer", "N", 0)
    DL_PopActiveEntity()
    gsRangeTurret = "PROJ|RangeTurret|" .. EM_GetLastID()
end

-- The way to the boss: an open gate against the east wall, past the target
-- range. Walking into it (a zone trigger in the doorway, firing once per
-- entry) runs Data/Scripts/Maps/BossArena/Enter.lua, which changes to the
-- arena. Made once, like the range.
if Proj_Create and not (gsBossDoor and EM_Exists(gsBossDoor)) then
    Proj_Create("BossDoor")
    Proj_SetProperty("Position", 3792, 480)
    Proj_SetProperty("Dimensions", 0, 0, 24, 96)
    Proj_SetProperty("TargetFlags", 0)
    Proj_SetProperty("BlockAutoOffscreenDestruction", true)
    Proj_SetProperty("AnimationLibraryPath", "Root/Animations/Enemies/BossGate/Open")
    DL_PopActiveEntity()
    gsBossDoor = "PROJ|BossDoor|" .. EM_GetLastID()
end
if ZTrigger_Create and not EM_Exists("BossDoorZone") then
    ZTrigger_Create("BossDoorZone")
    ZTrigger_SetProperty("HitboxesTotal", 1)
    ZTrigger_SetProperty("Hitbox", 0, 3800, 480, 3816, 576)
    ZTrigger_SetProperty("CallData", "Data/Scripts/Maps/BossArena/Enter.lua")
    ZTrigger_SetProperty("NoRefire", true)
    DL_PopActiveEntity()
end

-- Enemies and pickups: the level's "Spawn" objects carry a SpawnNumber,
-- which this table maps to a spawn manager preset (the number is the
-- preset's index + 1). The offsets (1, 151) make the spawn point's position
-- the object's own point, which the enemy and pickup constructors take as
-- the middle of the bottom edge of their box (where the feet stand).
local kPastables = {
    -- spawn number, preset index
    {1, 0},   -- Walker
    {2, 1},   -- WavyFlyer
    {3, 2},   -- ShieldGuard
    {4, 3},   -- Spawner
    {5, 4},   -- Scripted (the hopper)
    {6, 5},   -- FrameBox (the crusher)
    {7, 6},   -- Boss
    {61, 60}, -- BigHealth
    {62, 61}, -- SmallHealth
    {63, 62}, -- HeartTank ("HeartCode" names the tank)
    {64, 63}, -- SubTank ("SubCode" names the tank)
    {65, 64}, -- BigWeapon
    {66, 65}, -- SmallWeapon
}
if SpawnManager_SetPastableSize then
    SpawnManager_SetPastableSize(#kPastables)
    for i, p in ipairs(kPastables) do
        SpawnManager_SetPastable(i - 1, p[2], p[1], 1, 151)
    end
end
