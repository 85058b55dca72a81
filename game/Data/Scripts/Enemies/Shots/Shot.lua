-- The logic of the enemies' shots (the shield guard's and the boss's), every
-- tick: a shot flies through the level on its own, so once its middle is in
-- something solid (a wall, the floor, a closed gate) it bursts there.
-- Argument: 0 (logic).
if HookArgument() ~= 0 then return end
local cx, cy = Proj_GetProperty("Center")
if cx and MapM_GetWorldClip(math.floor(cx), math.floor(cy)) then
    EM_ParticleExplosion(cx, cy, -math.pi / 2)
    Proj_SetProperty("SelfDestruct", true)
end
