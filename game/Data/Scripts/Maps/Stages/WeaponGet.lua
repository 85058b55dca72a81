-- The weapon-get scene's timer (an auto-script run every tick).
local kShowTicks = 180
if not WeaponGet then return end
WeaponGet.timer = WeaponGet.timer + 1
if WeaponGet.timer == kShowTicks then MapM_SetBossEndSequence("Nothing") end
