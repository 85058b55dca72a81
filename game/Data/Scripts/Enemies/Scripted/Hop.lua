-- The hopper's script-control movement, run every tick with the movement
-- as the active object. "Timer" counts the ticks since the state began
-- (the movement counts it; this script sets it back to 0); "State", "VX"
-- and "VY" are its own values, and "Owner" is its enemy's id. It sits
-- kSit ticks turned to the player, crouches kCrouch ticks, then jumps with
-- a speed that lands it about where the player stood, and falls under
-- gravity until it lands.
local kSit, kCrouch, kReach = 50, 14, 300
local kJump, kGravity, kFall, kMaxAcross = -5.5, 0.3, 6, 3

local state, timer = AISC_GetProperty("State"), AISC_GetProperty("Timer")
local vx, vy = AISC_GetProperty("VX"), AISC_GetProperty("VY")
local nextState = state

-- The enemy's part: pushed by its id over the movement, and popped again
-- so that the movement's values can be written (AISC_PushOwner, below,
-- replaces the movement for good).
EM_PushEntity("By ID", AISC_GetProperty("Owner"))
local way, px = EnemyKit.TowardPlayer()
local cx = Enemy_GetProperty("Center")
local pose
if state == 0 then
    pose = 0
    if timer >= kSit and math.abs(px - cx) < kReach then nextState = 1 end
elseif state == 1 then
    pose = 1
    if timer >= kCrouch then
        -- Up and down again takes 2 * |kJump| / kGravity ticks.
        vx = Clamp((px - cx) / (2 * -kJump / kGravity), -kMaxAcross, kMaxAcross)
        vy = kJump
        nextState = 2
    end
else
    if vy < 0 and Enemy_IsSideBlocked("Top") then vy = 0 end
    if vx ~= 0 and Enemy_IsSideBlocked(vx < 0 and "Left" or "Right") then vx = 0 end
    Enemy_ExecMove(vx, vy, 0)
    vy = math.min(vy + kGravity, kFall)
    pose = vy < 0 and 2 or 3
    if vy > 0 and Enemy_IsSideBlocked("Bottom") then
        vx, vy, pose, nextState = 0, 0, 0, 0
    end
end
DL_PopActiveEntity()

AISC_SetProperty("VX", vx)
AISC_SetProperty("VY", vy)
if nextState ~= state then
    AISC_SetProperty("State", nextState)
    AISC_SetProperty("Timer", 0)
end

-- Last, its looks, on the owner (which stays active until the engine pops
-- it after this script).
AISC_PushOwner()
Enemy_Appearance_SetProperty("AnimationIndex", pose)
if state == 0 then Enemy_Appearance_SetProperty("AnimationDirectionFacing", way) end
