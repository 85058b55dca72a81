-- The shield guard: it stands its ground behind a bronze shield, turned to
-- the player, and fires a bullet at them now and then. Plain shots glance
-- off it ("IgnoreUncharged"); any charged shot takes exactly 1 of its 3
-- health. Touching it costs the player 2. Its point is the middle of its
-- feet.
EnemyKit.SetAnimations("Enemies/ShieldGuard", {"Idle", "ShieldUp"})
EnemyKit.StandAt(28, 42, 34, 44)
EnemyKit.Basics(3, 2, "Data/Scripts/Enemies/ShieldGuard/Logic.lua",
                "Data/Scripts/Enemies/ShieldGuard/Destruction.lua")
Enemy_SetProperty("IgnoreUncharged", true)
-- A charged shot lingers on it for several ticks: the invincibility after a
-- hit keeps one shot from counting twice.
Enemy_SetProperty("InvincibleMaxTime", 20)
RE_DefineData("iTimer", "N", 0)
