-- The shield guard's logic, every tick: it turns to the player, crouches
-- behind its raised shield while they are close, and otherwise fires a
-- bullet straight ahead every kEvery ticks while they are within kReach
-- across and level with it (a LEMON_PROJECTILE attack; the bullet flies
-- at chest height, so the player can jump it).
local kEvery, kReach, kClose, kLevel, kBulletSpeed = 150, 260, 70, 60, 3

local way, px, py = EnemyKit.TowardPlayer()
local cx, cy = Enemy_GetProperty("Center")
Enemy_Appearance_SetProperty("AnimationDirectionFacing", way)
local close = Enemy_GetDistanceFromPlayer() < kClose
Enemy_Appearance_SetProperty("AnimationIndex", close and 1 or 0)

local timer = RE_GetData("iTimer", "N") + 1
if timer < kEvery or close or math.abs(px - cx) > kReach or math.abs(py - cy) > kLevel then
    RE_SetData("iTimer", "N", math.min(timer, kEvery))
    return
end
RE_SetData("iTimer", "N", 0)
Enemy_PushPropertyAsActiveObject("AIAttackHandler")
AIAttackHandler_CreateAttack("LEMON_PROJECTILE")
-- Facing right the bullet leaves from the box's right edge, else its left:
-- its corner sits 6 pixels outside the box either way.
AIAttack_SetProperty("AnimationDirectionFacing", way)
AIAttack_SetProperty("OffsetPosition", -6, 8)
AIAttack_SetProperty("Damage", 2)
AILemonAttack_PushPropertyAsActiveObject("Projectile")
Proj_SetProperty("Dimensions", 0, 0, 12, 12)
Proj_SetProperty("Speeds", way == "Right" and kBulletSpeed or -kBulletSpeed, 0, 0)
Proj_SetProperty("AnimationLibraryPath", EnemyKit.Anim("Enemies/Shots", "Bullet"))
Proj_SetProperty("LogicScript", "Data/Scripts/Enemies/Shots/Shot.lua")
DL_PopActiveEntity()
AudioManager_PlaySound("EnemyShot")
DL_PopActiveEntity()
DL_PopActiveEntity()
