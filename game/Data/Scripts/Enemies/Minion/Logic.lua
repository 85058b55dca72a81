-- A minion's logic, every tick: when its last dash is over it dashes again
-- toward where the player's chest is now (kChest above their centre, the
-- height of their plain shot), for at most kDash ticks (each axis at its
-- own speed, so it zigzags in).
local kDash, kSpeedX, kSpeedY, kChest = 40, 1.3, 0.9, 12

-- What it needs of itself is read first: while its movement handler is the
-- active object, the Enemy_ functions do not reach it.
local way, px, py = EnemyKit.TowardPlayer()
local w, h = Enemy_GetProperty("BoundingBoxSize")
Enemy_PushPropertyAsActiveObject("AIMovementHandler")
if AIMovementHandler_IsDoneMoving() then
    AIMovementHandler_ClearAllMovements()
    AIMovementHandler_AddMovement("AIR_MOVEMENT")
    AIMovementHandler_SetProperty("DurationToMove", kDash)
    AIMovementHandler_SetProperty("DestinationPosition", px - w / 2, py - kChest - h / 2)
    AIMovementHandler_SetProperty("Speed", kSpeedX, kSpeedY)
    AIMovementHandler_SetProperty("AnimationIndex", 0)
    AIMovementHandler_SetProperty("AnimationDirectionFacing", way)
end
DL_PopActiveEntity()
