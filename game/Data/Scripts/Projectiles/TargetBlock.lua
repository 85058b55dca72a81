-- The target range's block: it takes a few shots and breaks. A plain shot
-- counts 1, a half-charged one 2, a full or double charge 3; at 6 it breaks.
-- Arguments: 0 (logic, every tick) and 4 (a player shot hit it).
local kBreaksAt = 6

local hook = HookArgument()
if hook == 0 then
    -- The white flash of the last hit fades after a few ticks.
    local flash = RE_GetData("iFlash", "N")
    if flash > 0 then
        RE_SetData("iFlash", "N", flash - 1)
        if flash == 1 then Proj_SetProperty("ForceWhite", false) end
    end
    return
end
if hook ~= 4 then return end

-- The engine marks a target for removal before it asks this script; the
-- block stays unless this hit breaks it.
Proj_SetProperty("SelfDestruct", false)

-- A charged shot passes through and overlaps the block for several ticks:
-- each shot counts once.
Proj_PushShotDown()
local shot, power = RE_GetID(), Proj_GetProperty("Damage") or 0
DL_PopActiveEntity()
if shot == RE_GetData("iLastShot", "N") then return end
RE_SetData("iLastShot", "N", shot)

local hits = RE_GetData("iHits", "N") + 1 + power
RE_SetData("iHits", "N", hits)
if hits >= kBreaksAt then
    local cx, cy = Proj_GetProperty("Center")
    EM_ParticleExplosion(cx, cy, -math.pi / 2)
    EM_ParticleExplosion(cx, cy - 12, -math.pi / 4)
    EM_ParticleExplosion(cx, cy - 12, -3 * math.pi / 4)
    AudioManager_PlaySound("IceShatterA")
    Proj_SetProperty("SelfDestruct", true)
    return
end
if hits >= kBreaksAt / 2 then
    Proj_SetProperty("AnimationLibraryPath", "Root/Animations/Projectiles/All/TargetBlockCracked")
end
Proj_SetProperty("ForceWhite", true)
RE_SetData("iFlash", "N", 4)
