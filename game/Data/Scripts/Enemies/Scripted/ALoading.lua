-- The hopping machine's frames (run once per level by the spawn manager).
EnemyKit.LoadAnimations("Enemies/Scripted", {
    {"Idle", EnemyKit.Frames("Idle", 2), 16},
    {"Crouch", {"Crouch0"}, 1},
    {"Rise", {"Jump0"}, 1},
    {"Fall", {"Jump1"}, 1},
})
