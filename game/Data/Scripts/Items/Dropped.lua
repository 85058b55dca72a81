-- A pickup an enemy dropped: it hops up, falls to the ground, and after
-- seven seconds blinks for a second and a half and goes. Argument: 0 (logic,
-- every tick).
if HookArgument() ~= 0 then return end

local kGravity, kFall, kLife, kBlink = 0.25, 5, 420, 90

local age = Proj_GetProperty("Lifetime")
if age >= kLife then
    Proj_SetProperty("SelfDestruct", true)
    return
end
if age >= kLife - kBlink then
    Proj_SetProperty("ForceWhite", age % 8 < 4)
end

local vy = RE_GetData("fVY", "N")
if vy >= 0 and Proj_GetProperty("IsSideBlocked", 3) then
    RE_SetData("fVY", "N", 0)
    return
end
Proj_RunMove(0, vy, 0)
RE_SetData("fVY", "N", math.min(vy + kGravity, kFall))
