-- A sub tank ("Damage" -1101; see EnemyKit.MakePickup in
-- Data/Scripts/Enemies/Setup.lua). The player flags the sub tank its spawn
-- point's "SubCode" names (the spawn manager copies it onto the pickup); a
-- spawn point whose tank the player owns makes nothing. Arguments: x, y
-- (the middle of its bottom edge) and 1 when a spawn point placed it.
EnemyKit.MakePickup("SubTank", 17, 15, -1101)
