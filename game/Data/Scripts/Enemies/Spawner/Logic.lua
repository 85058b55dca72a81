-- The hive's logic, every tick. A countdown runs while the player is near:
-- at kOpen ticks before its end the hatch starts to open, and a
-- SPAWN_ENEMY attack releases a minion from the hatch when it is open
-- (kOpen ticks later); the hatch shuts kShut ticks after that. A minion is
-- released only while fewer than two of the hive's own are alive (they
-- carry the names <prefix>A and <prefix>B).
local kEvery, kOpen, kShut, kReach = 200, 30, 40, 320

local timer = RE_GetData("iTimer", "N")
if Enemy_GetDistanceFromPlayer() > kReach and timer > kOpen then return end

timer = timer - 1
if timer == kOpen then
    local prefix = RE_GetData("sMinions", "S")
    local name = not EM_Exists(prefix .. "A") and prefix .. "A" or (not EM_Exists(prefix .. "B") and prefix .. "B")
    if not name then
        timer = kEvery
    else
        Enemy_PushPropertyAsActiveObject("AIAttackHandler")
        AIAttackHandler_CreateAttack("SPAWN_ENEMY")
        AIAttack_SetProperty("DelayBeforeCreatingAttack", kOpen)
        AIAttack_SetProperty("DelayAfterCreatingAttack", kShut)
        -- The hatch, from the box's corner (the minion's constructor takes
        -- its position as the middle of its bottom edge).
        AIAttack_SetProperty("OffsetPosition", 18, 6)
        AISpawnEnemyAttack_SetProperty("EnemyName", name)
        AISpawnEnemyAttack_SetProperty("PathToEnemyConstructorScript", "Data/Scripts/Enemies/Minion/CConstructor.lua")
        DL_PopActiveEntity()
        DL_PopActiveEntity()
        Enemy_Appearance_SetProperty("AnimationIndex", 1)
    end
elseif timer == 0 then
    Enemy_Appearance_SetProperty("AnimationIndex", 2)
elseif timer == -kShut then
    Enemy_Appearance_SetProperty("AnimationIndex", 0)
    timer = kEvery
end
RE_SetData("iTimer", "N", timer)
