-- A minion, released by a hive (Enemies/Spawner; its loading script loads
-- these frames too): a small mite that rises out of the hatch and then
-- chases the player in short dashes. 1 health; touching it costs the
-- player 1. Its position on creation is the middle of its bottom edge.
EnemyKit.SetAnimations("Enemies/Minion", {"Buzz"})
EnemyKit.StandAt(10, 10, 14, 14, true)
EnemyKit.Basics(1, 1, "Data/Scripts/Enemies/Minion/Logic.lua", "Data/Scripts/Enemies/Minion/Destruction.lua")
-- Out of the hatch: straight up first.
local x, y = Enemy_GetProperty("Position")
Enemy_PushPropertyAsActiveObject("AIMovementHandler")
AIMovementHandler_AddMovement("AIR_MOVEMENT")
AIMovementHandler_SetProperty("DestinationPosition", x, y - 28)
AIMovementHandler_SetProperty("Speed", 0, 1.5)
AIMovementHandler_SetProperty("AnimationIndex", 0)
DL_PopActiveEntity()
