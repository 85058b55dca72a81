-- The hopper: a hopping machine driven entirely by a script-control
-- movement (Hop.lua): it sits, crouches, jumps at the player and lands,
-- over and over. 4 health; touching it costs the player 3. Its point is
-- the middle of its feet.
EnemyKit.SetAnimations("Enemies/Scripted", {"Idle", "Crouch", "Rise", "Fall"})
-- Sitting, its body is 18 pixels tall; its box reaches up to 34 so that the
-- player's plain shot (30 to 39 pixels above the floor) hits it.
EnemyKit.StandAt(22, 34, 36, 36)
-- Everything it does is in its movement: its logic script has nothing to
-- add, but without one an enemy does nothing at all.
EnemyKit.Basics(4, 3, "Data/Scripts/Enemies/Scripted/Logic.lua", "Data/Scripts/Enemies/Scripted/Destruction.lua")
Enemy_SetProperty("InvincibleMaxTime", 6)
-- Its jumps move it across in the air: a move without this flag keeps to
-- the ground under it.
Enemy_SetProperty("MoveEntityFlag", "AllowAirWalk", true)

local id = RE_GetID()
Enemy_PushPropertyAsActiveObject("AIMovementHandler")
-- Adding a script-control movement pushes it as the active object: its
-- named values are defined, then its script is set (which runs it once).
AIMovementHandler_AddMovement("SCRIPT CONTROL")
AISC_DefineProperty("State", "I", 0)  -- 0 sitting, 1 crouching, 2 in the air
AISC_DefineProperty("VX", "N", 0)
AISC_DefineProperty("VY", "N", 0)
AISC_DefineProperty("Owner", "I", id)
AISC_SetScript("Data/Scripts/Enemies/Scripted/Hop.lua")
DL_PopActiveEntity()
DL_PopActiveEntity()
