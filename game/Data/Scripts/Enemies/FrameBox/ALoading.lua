-- The crusher's frames (run once per level by the spawn manager): one
-- animation that waits raised, slams the head down over three frames,
-- holds it there and draws it back up over two, reusing the down frames.
-- Each frame carries the rectangle of the glowing core on the head, which
-- the crusher's hitbox table takes over.
EnemyKit.LoadAnimations("Enemies/FrameBox", {
    {"Cycle", {"Crush0", "Crush1", "Crush2", "Crush3", "Crush2", "Crush1"}, {60, 3, 3, 36, 8, 8}},
})
