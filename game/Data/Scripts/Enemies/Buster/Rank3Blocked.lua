-- A rank-3 buster shot ran into a shield: too heavy to glance off, it
-- bursts against it. Argument: 2 (blocked).
if HookArgument() ~= 2 then return end
BurstAndEndProjectile()
