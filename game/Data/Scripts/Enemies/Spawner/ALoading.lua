-- The hive's frames and those of the minions it releases (run once per
-- level by the spawn manager).
EnemyKit.LoadAnimations("Enemies/Spawner", {
    {"Closed", {"Closed0"}, 1}, {"Opening", {"Opening0"}, 1}, {"Open", {"Open0"}, 1},
})
EnemyKit.LoadAnimations("Enemies/Minion", {{"Buzz", EnemyKit.Frames("Buzz", 2), 2}})
