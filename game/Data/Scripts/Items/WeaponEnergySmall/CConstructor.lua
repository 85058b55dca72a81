-- A pickup worth 2 weapon energy (its "Damage" -102; see EnemyKit.MakePickup in
-- Data/Scripts/Enemies/Setup.lua). Arguments: x, y (the middle of its
-- bottom edge) and 1 when a spawn point placed it, 0 when an enemy dropped it.
EnemyKit.MakePickup("SmallWeapon", 19, 19, -102)
