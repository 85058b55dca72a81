-- The tiled demo level. Its objects (drawn in Tiled) place the zones,
-- checkpoints, warps and camera constraints; this script adds what only a
-- script can.

-- Dusk: the light sinks to 70 per cent over the first seconds.
MapM_SetAmbientLighting(true)
MapM_AddAmbientScore(70)

-- Until the player can walk, a camera tour scrolls the level back and forth
-- through its camera zones and blockers.
gTourX = 240
gTourStep = 4
AIAutoScript_Create("CameraTour", "Data/Scripts/Maps/TiledDemo/Tour.lua", 1, false)
DL_PopActiveEntity()
