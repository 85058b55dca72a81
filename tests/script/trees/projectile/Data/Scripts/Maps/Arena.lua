-- The player stands at (100, 188) on the floor (its box is 19 x 52); a wall
-- fills tile column 15 (x 360 to 383) above the floor. The director runs
-- every tick.
MapM_SetPlayerStart(100, 188, 0)
gTick = 0
AIAutoScript_Create("Director", "Data/Scripts/Proj/Director.lua", 1, false)
DL_PopActiveEntity()
