-- The wavy flyer's logic, every tick: once a flight is over it queues the
-- next, a wavy flight (AIR_MOVEMENT_SIN) that starts after a short hover,
-- heads for where the player's chest is now (kChest above their centre),
-- at most a shallow dive, and goes on
-- kPast pixels beyond them before it turns, kLongest pixels at most. A
-- flight goes through walls (wavy flights ignore the level), so it is kept
-- short.
local kSpeed, kPause, kPast, kLongest, kDive, kMinAcross, kChest = 2, 24, 90, 220, 0.35, 60, 10

-- What it needs of itself is read first: while its movement handler is the
-- active object, the Enemy_ functions do not reach it.
local way, px, py = EnemyKit.TowardPlayer()
local cx, cy = Enemy_GetProperty("Center")
local x, y = Enemy_GetProperty("Position")
Enemy_PushPropertyAsActiveObject("AIMovementHandler")
if AIMovementHandler_IsDoneMoving() then
    AIMovementHandler_ClearAllMovements()
    local dx, dy = px - cx, py - kChest - cy
    if math.abs(dx) < kMinAcross then dx = way == "Right" and kMinAcross or -kMinAcross end
    dy = Clamp(dy, -kDive * math.abs(dx), kDive * math.abs(dx))
    local length = math.sqrt(dx * dx + dy * dy)
    AIMovementHandler_AddMovement("AIR_MOVEMENT_SIN")
    -- The flight's length is its ticks times its speed; the destination
    -- gives only its heading. The ticks must be set first.
    AIMovementHandler_SetProperty("DurationToMove", math.floor(math.min(length + kPast, kLongest) / kSpeed))
    AIMovementHandler_SetProperty("DelayBeforeMoving", kPause)
    AIMovementHandler_SetProperty("Speed", kSpeed, 0)
    AIMovementHandler_SetProperty("DestinationPosition", x + dx, y + dy)
    AIMovementHandler_SetProperty("AnimationIndex", 0)
    AIMovementHandler_SetProperty("AnimationDirectionFacing", dx < 0 and "Left" or "Right")
end
DL_PopActiveEntity()
