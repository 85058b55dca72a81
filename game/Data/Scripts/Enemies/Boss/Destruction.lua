-- The boss goes up in a ring of explosions and leaves the health bar. (The
-- arena's director sees it gone and ends the fight.)
local left, top, right, bottom = Enemy_GetProperty("Dimensions")
local cx, cy = (left + right) / 2, (top + bottom) / 2
EnemyKit.Explode(cx, cy)
for i = 0, 5 do
    local a = i * math.pi / 3
    EnemyKit.Explode(cx + math.cos(a) * 26, cy + math.sin(a) * 26)
end
AudioManager_PlaySound("EnemyExplode")
MapM_Shake(5, 1)
Enemy_PurgeHealthBarTarget()
