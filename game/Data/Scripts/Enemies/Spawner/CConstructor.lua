-- The hive: it sits on the ground and every few seconds opens its hatch and
-- releases a minion (a SPAWN_ENEMY attack), at most two of its own at a
-- time. 6 health; touching it costs the player 2. Its point is the middle
-- of its base.
EnemyKit.SetAnimations("Enemies/Spawner", {"Closed", "Opening", "Open"})
-- The hive's body is 31 pixels tall; its box reaches up to 36 so that the
-- player's plain shot (30 to 39 pixels above the floor) hits it.
EnemyKit.StandAt(36, 36, 40, 40)
EnemyKit.Basics(6, 2, "Data/Scripts/Enemies/Spawner/Logic.lua", "Data/Scripts/Enemies/Spawner/Destruction.lua")
Enemy_SetProperty("InvincibleMaxTime", 6)
-- Its minions are named after it, so it can count its own.
RE_DefineData("iTimer", "N", 60)
RE_DefineData("sMinions", "S", "Minion" .. RE_GetID() .. "|")
