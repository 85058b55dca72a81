-- The boss arena (game/Maps/BossArena.tmx), behind the gate at the east end
-- of the tiled demo. A corridor leads east to a doorway and a room one view
-- wide. This script puts the gate in the doorway (rolled up), a zone just
-- inside the room that shuts it behind the player and brings the boss in
-- (Begin.lua), and the director (Director.lua), an auto-script that opens
-- the gate when the boss is gone, completes the stage and, a few seconds
-- later, ends it the way the map manager ends a boss stage.
--
-- A respawn (the player died here) runs this script again but keeps the
-- level's entities: the gate, the zone and the director are made once and
-- set back here, and a boss still standing is taken away (it survives
-- level reloads on purpose), so the fight starts over from the corridor.

-- The stage this level stands for, among the player's progress flags, and
-- the weapon its boss gives ("Nothing": none, straight back to the stage
-- select). A stage whose gate leads here says which it is in gsArenaStage
-- (see B1 Glades.lua); the arena on its own is stage 1 and gives nothing.
BossArena_Stage = gsArenaStage or {flag = 1, weapon = "Nothing"}
MapM_SetActiveStageFlag(BossArena_Stage.flag)

-- The boss's frames: it is made by Begin.lua, not by a spawn point, so its
-- loading script is run here.
LM_ExecuteScript("Data/Scripts/Enemies/Boss/ALoading.lua")

BossArena = {
    -- "waiting" for the player, "fight", "won"; ticks since the fight was won.
    state = "waiting",
    timer = 0,
    boss = "Guardian",
    -- The doorway (the gate's box) and the room the view keeps to while the
    -- gate is shut: the gate's column, the room and its east wall.
    gate = {336, 192, 24, 96},
    room = {336, 0, 816, 360},
    -- Where the boss lands: the middle of its feet.
    bossX = 660,
    bossY = 288,
}

-- The whole level is the view's to roam until the fight begins.
Camera_SetProperty("Boundaries", 0, 0, 816, 360)

-- The gate: an obstacle projectile drawn with the BossGate frames, its
-- logic (Gate.lua) running its animations and its solidity. It starts open.
-- A projectile is listed under "PROJ|<name>|<id>": the name is kept in
-- gsArenaGate (which outlives this script's run, as the gate outlives a
-- respawn).
if gsArenaGate and EM_Exists(gsArenaGate) then
    EM_PushEntity(gsArenaGate)
else
    local g = BossArena.gate
    Proj_Create("ArenaGate")
    gsArenaGate = "PROJ|ArenaGate|" .. EM_GetLastID()
    Proj_SetProperty("Position", g[1], g[2])
    Proj_SetProperty("Dimensions", 0, 0, g[3], g[4])
    Proj_SetProperty("TargetFlags", 0)
    Proj_SetProperty("BlockAutoOffscreenDestruction", true)
    Proj_SetProperty("LogicScript", "Data/Scripts/Maps/BossArena/Gate.lua")
    RE_DefineData("iState", "N", 0)
    RE_DefineData("iTimer", "N", 0)
end
Proj_SetProperty("IsObstacle", false)
Proj_SetProperty("AnimationLibraryPath", EnemyKit.Anim("Enemies/BossGate", "Open"))
RE_SetData("iState", "N", 0)
DL_PopActiveEntity()

-- The zone two tiles inside the room, from the floor up to the lintel: the
-- player entering it starts the fight (once per entry; Begin.lua starts it
-- only while waiting).
if not EM_Exists("ArenaTrigger") then
    ZTrigger_Create("ArenaTrigger")
    ZTrigger_SetProperty("HitboxesTotal", 1)
    ZTrigger_SetProperty("Hitbox", 0, 408, 192, 432, 288)
    ZTrigger_SetProperty("CallData", "Data/Scripts/Maps/BossArena/Begin.lua")
    ZTrigger_SetProperty("NoRefire", true)
    DL_PopActiveEntity()
end

if not EM_Exists("ArenaDirector") then
    AIAutoScript_Create("ArenaDirector", "Data/Scripts/Maps/BossArena/Director.lua", 1, false)
    DL_PopActiveEntity()
end

-- A boss left standing by the player's death.
if EM_Exists(BossArena.boss) then
    EM_PushEntity(BossArena.boss)
    RE_SetDestruct(true)
    DL_PopActiveEntity()
end
