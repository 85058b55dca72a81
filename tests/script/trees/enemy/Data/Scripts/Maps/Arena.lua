-- The player stands at (100, 188) on the floor; the view is the whole
-- 480 x 360 level. The director runs every tick before the enemies it makes.
MapM_SetPlayerStart(100, 188, 0)
gTick = 0
AIAutoScript_Create("Director", "Data/Scripts/Enemy/Director.lua", 1, false)
DL_PopActiveEntity()
