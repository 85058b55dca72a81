-- A rank-1 buster shot ran into a shield: it glances off, back the way it
-- came and upward, and can hurt nothing any more. It stays a player shot, so
-- it still leaves with the view. Argument: 2 (blocked).
if HookArgument() ~= 2 then return end
-- The shot stays inside the shield for a few ticks after turning; it turns
-- only once.
if RE_GetData("iDeflected", "N") == 1 then return end
RE_DefineData("iDeflected", "N", 1)
local vx = Proj_GetProperty("Speeds")
Proj_SetProperty("Speeds", -(vx or 0), -6, 0)
Proj_SetProperty("TargetFlags", 0)
