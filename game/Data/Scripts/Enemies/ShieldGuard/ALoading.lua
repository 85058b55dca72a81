-- The shield guard's frames (run once per level by the spawn manager).
EnemyKit.LoadAnimations("Enemies/ShieldGuard", {
    {"Idle", EnemyKit.Frames("Idle", 2), 20},
    {"ShieldUp", {"ShieldUp0"}, 1},
})
