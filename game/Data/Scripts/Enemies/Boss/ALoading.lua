-- The boss's frames (run once per level by the spawn manager; the boss
-- arena's script runs it too, since it brings the boss in itself).
EnemyKit.LoadAnimations("Enemies/Boss", {
    {"Idle", EnemyKit.Frames("Idle", 2), 24},
    -- The arm cannon: raised and charging, then the flash of the shot.
    {"Attack", EnemyKit.Frames("Attack", 2), {14, 8}},
    {"Charge", {"Charge0"}, 1},
})
