-- The walker's logic, every tick. Its patrol is a looping pair of ground
-- movements between the two ends of its floor within kRange of where it
-- planned it: it walks to one end, turns and walks to the other. The ends
-- are where a wall or a drop is just ahead. When its way is blocked
-- all the same (it was knocked or the level changed), it plans again from
-- where it stands, heading the other way.
local kRange, kSpeed, kMargin = 96, 0.8, 2

local left, top, right, bottom = Enemy_GetProperty("Dimensions")
local dir = Enemy_Appearance_GetProperty("AnimationDirectionFacing") == "Right" and 1 or -1

-- Whether the walker could take a step of d pixels that way: nothing solid
-- in the way at its shins, and floor under its leading edge.
local function CanStep(way, d)
    local x = way > 0 and math.floor(right) - 1 + d or math.floor(left) - d
    return not MapM_GetWorldClip(x, math.floor(bottom) - 6) and MapM_GetWorldClip(x, math.floor(bottom) + 1)
end

local function Reach(way)
    for d = 1, kRange do
        if not CanStep(way, d) then return math.max(0, d - 1 - kMargin) end
    end
    return kRange
end

local function Leg(x, facing)
    AIMovementHandler_AddMovement("GROUND_MOVEMENT")
    AIMovementHandler_SetProperty("DestinationPosition", x, top)
    AIMovementHandler_SetProperty("Speed", kSpeed, 0)
    AIMovementHandler_SetProperty("AnimationIndex", 0)
    AIMovementHandler_SetProperty("AnimationDirectionFacing", facing)
end

local plan = RE_GetData("iPlan", "N") == 1
-- Blocked only counts on the floor: in the air it is still falling.
if not plan and Enemy_IsSideBlocked("Bottom") and not CanStep(dir, 1) then
    dir = -dir
    plan = true
end
if not plan then return end

local x = Enemy_GetProperty("Position")
local ends = {[1] = x + Reach(1), [-1] = x - Reach(-1)}
RE_SetData("iPlan", "N", 0)
Enemy_PushPropertyAsActiveObject("AIMovementHandler")
AIMovementHandler_ClearAllMovements()
Leg(ends[dir], dir > 0 and "Right" or "Left")
Leg(ends[-dir], dir > 0 and "Left" or "Right")
AIMovementHandler_SetProperty("LoopMovements", true)
DL_PopActiveEntity()
