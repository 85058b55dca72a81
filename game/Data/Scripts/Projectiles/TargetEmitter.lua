-- The target range's turret: while the player is in the range it sends a
-- slow orb after them every three seconds (an orb lives ten at most).
-- Argument: 0 (logic, every tick).
if HookArgument() ~= 0 then return end

local kEvery, kReach = 180, 420

local px, py = Player_GetCenter()
local cx, cy = Proj_GetProperty("Center")
if not (px and cx) or math.abs(px - cx) > kReach then
    RE_SetData("iTimer", "N", 0)
    return
end
local timer = RE_GetData("iTimer", "N") + 1
if timer < kEvery then
    RE_SetData("iTimer", "N", timer)
    return
end
RE_SetData("iTimer", "N", 0)

-- Proj_Create makes the orb the active object; popping gives the turret back.
Proj_Create("RangeOrb")
Proj_SetProperty("Position", cx - 8, cy - 8)
Proj_SetProperty("Dimensions", 0, 0, 16, 16)
Proj_SetProperty("TargetFlags", 1)
Proj_SetProperty("Damage", 2)
Proj_SetProperty("LogicScript", "Data/Scripts/Projectiles/RangeOrb.lua")
Proj_SetProperty("BusterTarget", true, "Data/Scripts/Projectiles/RangeOrb.lua")
Proj_SetProperty("AnimationLibraryPath", "Root/Animations/Projectiles/All/Drifter")
RE_DefineData("fHeading", "N", 0)
DL_PopActiveEntity()
