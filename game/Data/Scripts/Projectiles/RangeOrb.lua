-- The turret's orb: it drifts toward the player, turning slowly, and fades
-- after ten seconds. One player shot pops it; touching it costs 2 health
-- (its "Damage"). Arguments: 0 (logic, every tick), 4 (a shot hit it).
local kSpeed, kTurn, kLife = 1.1, 0.04, 600

local hook = HookArgument()
if hook == 4 then
    -- Already marked for removal by the engine: just the sparks.
    local cx, cy = Proj_GetProperty("Center")
    EM_ParticleExplosion(cx, cy, -math.pi / 2)
    return
end
if hook ~= 0 then return end

if Proj_GetProperty("Lifetime") > kLife then
    Proj_SetProperty("SelfDestruct", true)
    return
end
local px, py = Player_GetCenter()
local cx, cy = Proj_GetProperty("Center")
if not (px and cx) then return end
-- Steer: keep the heading in the data list and turn it a little each tick
-- toward the player, so the orb can be dodged.
local want = math.atan2(py - cy, px - cx)
local heading = Proj_GetProperty("Lifetime") <= 1 and want or RE_GetData("fHeading", "N")
local turn = math.atan2(math.sin(want - heading), math.cos(want - heading))
heading = heading + Clamp(turn, -kTurn, kTurn)
RE_SetData("fHeading", "N", heading)
Proj_SetProperty("Speeds", math.cos(heading) * kSpeed, math.sin(heading) * kSpeed, 0)
