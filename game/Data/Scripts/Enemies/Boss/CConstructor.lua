-- The boss: a mechanical guardian. It drops in from above, then fights in
-- a pattern of its own (Logic.lua): volleys of bullets from its arm cannon,
-- jumps at the player and charges across the floor; at half health it
-- shakes the room and fights faster, adding big crimson balls to its
-- shots. 40 health; after a hit it flashes and shrugs off further hits for
-- 20 ticks, so a stream of plain shots (1 each) does less than charged ones
-- (2 for a half charge, 4 for a full one). Touching it costs the player 4. It shows on the boss health bar, is not
-- frozen or cleaned away by weapons, and stays through door passages and
-- level reloads (the arena's script removes it itself).
--
-- Its point is the middle of its feet: where a spawn point puts it, or the
-- two arguments x, y when it is made by Enemy_Create(name, this script,
-- x, y) (the arena does that).
if LM_GetNumOfArgs() >= 2 then
    Enemy_SetProperty("Position", LM_GetScriptArgument(0, "N"), LM_GetScriptArgument(1, "N"))
end
EnemyKit.SetAnimations("Enemies/Boss", {"Idle", "Attack", "Charge"})
-- Its box is the body without the cannon arm and the top of the head: 36
-- of the frame's 80 columns (18 to 54 facing right) and its lower 58 rows,
-- low enough to pass under the arena's ledges. Logic.lua moves the frames
-- when it turns, since the body is not in the middle of them.
local left, top = EnemyKit.StandAt(36, 58, 80, 80)
Enemy_Appearance_SetProperty("AnimationOffsets", -26, -22)
EnemyKit.Basics(40, 4, "Data/Scripts/Enemies/Boss/Logic.lua", "Data/Scripts/Enemies/Boss/Destruction.lua")
Enemy_SetProperty("InvincibleMaxTime", 20)
Enemy_SetProperty("DamageTakenFrom", 2, 4)
Enemy_SetProperty("IsBoss", true)
Enemy_SetProperty("IgnoreDoorDespawn", true)
Enemy_SetProperty("DoNotDespawnOffScreen")
-- Its jumps move it across in the air: a move without this flag keeps to
-- the ground under it.
Enemy_SetProperty("MoveEntityFlag", "AllowAirWalk", true)
Enemy_BecomeHealthBarTarget()

-- Its state (Logic.lua): which phase (1, 2) and which step of that phase's
-- pattern, ticks left of a pause, ticks the step has taken, and its
-- entrance: it starts a screen above its point and falls to it (0 falling,
-- 1 landed and roaring, 2 fighting).
RE_DefineData("iPhase", "N", 1)
RE_DefineData("iStep", "N", 0)
RE_DefineData("iWait", "N", 0)
RE_DefineData("iEntrance", "N", 0)
RE_DefineData("iBusy", "N", 0)
Enemy_SetProperty("Position", left, top - 320)
Enemy_PushPropertyAsActiveObject("AIMovementHandler")
AIMovementHandler_AddMovement("AIR_MOVEMENT")
AIMovementHandler_SetProperty("DestinationPosition", left, top)
AIMovementHandler_SetProperty("Speed", 0, 2)
AIMovementHandler_SetProperty("Acceleration", 0, 0.25)
AIMovementHandler_SetProperty("SpeedCap", 0, 9)
AIMovementHandler_SetProperty("AnimationIndex", 2)
AIMovementHandler_SetProperty("AnimationDirectionFacing", "Left")
DL_PopActiveEntity()
