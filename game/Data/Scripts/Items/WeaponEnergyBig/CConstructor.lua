-- A pickup worth 8 weapon energy (its "Damage" -108; see EnemyKit.MakePickup in
-- Data/Scripts/Enemies/Setup.lua). Arguments: x, y (the middle of its
-- bottom edge) and 1 when a spawn point placed it, 0 when an enemy dropped it.
EnemyKit.MakePickup("BigWeapon", 14, 14, -108)
