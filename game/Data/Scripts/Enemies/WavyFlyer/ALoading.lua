-- The wavy flyer's frames (run once per level by the spawn manager).
EnemyKit.LoadAnimations("Enemies/WavyFlyer", {{"Flap", EnemyKit.Frames("Flap", 4), 4}})
