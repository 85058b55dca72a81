-- A projectile of your own, for level designers: one script that serves
-- every hook. Nothing in the demo uses this file; copy it and change it.
--
-- Making one (in a level script, Data/Scripts/Maps/<Level>.lua):
--
--   Proj_Create("Spark")                          -- the new projectile is now active
--   Proj_SetProperty("Position", 400, 500)        -- its origin
--   Proj_SetProperty("Dimensions", 0, 0, 16, 16)  -- hitbox: left, top, right, bottom from the origin
--   Proj_SetProperty("Speeds", -2, 0, 0)          -- units per tick (the third value is ignored)
--   Proj_SetProperty("TargetFlags", 1)            -- 1 the player, 2 enemies, 4 obstacles (add them up)
--   Proj_SetProperty("Damage", 2)                 -- health it takes from the player
--   Proj_SetProperty("AnimationLibraryPath", "Root/Animations/Projectiles/All/Drifter")
--   Proj_SetProperty("LogicScript", "Data/Scripts/Projectiles/Example.lua")
--   Proj_SetProperty("ImpactScript", "Data/Scripts/Projectiles/Example.lua")
--   Proj_SetProperty("HitPlayerScript", "Data/Scripts/Projectiles/Example.lua")
--   Proj_SetProperty("BusterTarget", true, "Data/Scripts/Projectiles/Example.lua")
--   RE_DefineData("iBounces", "N", 0)             -- its own values; define before use
--   DL_PopActiveEntity()                          -- always: Proj_Create pushed the old active object
--
-- A projectile leaves by itself once it is 160 pixels outside the view
-- (or as soon as it is off screen, for player shots) unless
-- "BlockAutoOffscreenDestruction" is set: set it for anything that waits
-- somewhere in the level. It moves through walls until "IgnoreClips" is
-- set false.
--
-- Every hook runs this file with the projectile as the active object and
-- one number saying why; HookArgument() (Data/Scripts/SetupFuncs.lua) reads it.

local hook = HookArgument()

if hook == 0 then
    -- Logic: every tick, after the projectile has moved. Steer it, count
    -- its time, end it. Here: it bounces off walls three times, then bursts.
    local vx, vy = Proj_GetProperty("Speeds")
    local ahead = vx < 0 and 0 or 2  -- sides: 0 left, 1 top, 2 right, 3 bottom
    if not Proj_GetProperty("IgnoreClips") and Proj_GetProperty("IsSideBlocked", ahead) then
        Proj_SetProperty("Speeds", -vx, vy, 0)
        local bounces = RE_GetData("iBounces", "N") + 1
        RE_SetData("iBounces", "N", bounces)
        if bounces >= 3 then BurstAndEndProjectile() end
    end
    if Proj_GetProperty("Lifetime") > 600 then
        Proj_SetProperty("SelfDestruct", true)
    end

elseif hook == 1 then
    -- Render: only when "RenderScript" is set and no animation path is.
    -- Pick the picture for this frame: animation, frame index, offsets.
    local frame = math.floor(Proj_GetProperty("Lifetime") / 4) % 4
    Proj_SetProperty("RenderFrame", "Root/Animations/Projectiles/All/Drifter", frame, 0, 0)

elseif hook == 2 then
    -- Blocked ("BlockScript"): a player shot ran into a projectile with
    -- "BusterBlocker" set. The buster's own are in Data/Scripts/Enemies/Buster/.
    BurstAndEndProjectile()

elseif hook == 3 then
    -- Impact ("ImpactScript"): it touched the player (or, for a player
    -- shot, something it does not pierce). It is not removed unless you say so.
    BurstAndEndProjectile()

elseif hook == 4 then
    -- Hit by a player shot ("BusterTarget" with this script). The engine
    -- has already set it to self-destruct: clear that to survive the hit.
    -- Proj_PushShotDown() makes the shot active (pop it again) to read it.
    Proj_PushShotDown()
    local power = Proj_GetProperty("Damage")
    DL_PopActiveEntity()
    if power < 2 then
        Proj_SetProperty("SelfDestruct", false)  -- only charged shots destroy it
    end

elseif hook == 6 then
    -- Reset ("ResetScript"): a level was loaded while it lived.

elseif hook == 7 then
    -- Hit the player ("HitPlayerScript"), after the damage was taken.
    AudioManager_PlaySound("IceShatterA")
end
