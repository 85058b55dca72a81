-- The wavy flyer: a bat drone that hovers, then swoops at the player along
-- a wavy line and on past them, again and again. 2 health; touching it
-- costs the player 2. Its point is the middle of the bottom of its body.
EnemyKit.SetAnimations("Enemies/WavyFlyer", {"Flap"})
EnemyKit.StandAt(20, 16, 34, 26, true)
EnemyKit.Basics(2, 2, "Data/Scripts/Enemies/WavyFlyer/Logic.lua", "Data/Scripts/Enemies/WavyFlyer/Destruction.lua")
