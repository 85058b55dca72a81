-- The arena's gate (made by BossArena.lua), every tick. Its data iState is
-- 0 open, 1 shutting, 2 shut, 3 opening: Begin.lua starts it shutting and
-- Director.lua opening, and this script ends the moves. A shutting gate
-- is solid at once; an opening one once it is up.
if HookArgument() ~= 0 then return end

local kShut, kOpen = 12, 18  -- the Closing and Opening animations' ticks

local state = RE_GetData("iState", "N")
if state ~= 1 and state ~= 3 then return end
local timer = RE_GetData("iTimer", "N") + 1
RE_SetData("iTimer", "N", timer)
if state == 1 and timer >= kShut then
    RE_SetData("iState", "N", 2)
    Proj_SetProperty("AnimationLibraryPath", EnemyKit.Anim("Enemies/BossGate", "Closed"))
elseif state == 3 and timer >= kOpen then
    RE_SetData("iState", "N", 0)
    Proj_SetProperty("AnimationLibraryPath", EnemyKit.Anim("Enemies/BossGate", "Open"))
    Proj_SetProperty("IsObstacle", false)
end
