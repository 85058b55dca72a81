-- The walker: an armoured beetle that patrols its floor back and forth,
-- turning at walls and ledges. 3 health (a plain shot takes 1, a full
-- charge 3); touching it costs the player 2. It stands where it was placed
-- (the point is the middle of its feet).
EnemyKit.SetAnimations("Enemies/Walker", {"Walk"})
-- The beetle is 24 pixels tall, but the player's plain shot flies 30 to 39
-- pixels above the floor: its box reaches up to 34 so that the shots that
-- pass just over its shell still hit it.
EnemyKit.StandAt(28, 34, 32, 24)
EnemyKit.Basics(3, 2, "Data/Scripts/Enemies/Walker/Logic.lua", "Data/Scripts/Enemies/Walker/Destruction.lua")
-- Its logic plans its patrol once it stands on its floor, heading left.
RE_DefineData("iPlan", "N", 1)
