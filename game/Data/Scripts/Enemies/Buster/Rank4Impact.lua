-- A rank-4 buster shot hit something it does not pass through: it ends
-- in a burst of sparks. Argument: 3 (impact).
if HookArgument() ~= 3 then return end
BurstAndEndProjectile()
