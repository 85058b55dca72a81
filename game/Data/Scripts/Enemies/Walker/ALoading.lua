-- The walker's frames (the spawn manager runs this once per level, before
-- the level's first walker spawn point is made).
EnemyKit.LoadAnimations("Enemies/Walker", {{"Walk", EnemyKit.Frames("Walk", 4), 6}})
