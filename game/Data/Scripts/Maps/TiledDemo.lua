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
