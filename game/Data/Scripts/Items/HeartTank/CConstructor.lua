-- A heart tank ("Damage" -1001; see EnemyKit.MakePickup in
-- Data/Scripts/Enemies/Setup.lua). The player flags the heart tank its spawn
-- point's "HeartCode" names (the spawn manager copies it onto the pickup);
-- a spawn point whose tank the player owns makes nothing. Arguments: x, y
-- (the middle of its bottom edge) and 1 when a spawn point placed it.
EnemyKit.MakePickup("HeartTank", 17, 15, -1001)
