-- The tiled demo level. Its objects (drawn in Tiled) place the zones,
-- checkpoints, warps and camera constraints; this script adds what only a
-- script can.

-- Dusk: the light sinks to 70 per cent over the first seconds.
MapM_SetAmbientLighting(true)
MapM_AddAmbientScore(70)

-- The level's camera zones (its PosCamZone objects, added after this script
-- has run) hold the view: switch them on.
Camera_SetProperty("PolygonMode", true)

-- Until the player can walk, a camera tour scrolls the level back and forth
-- through its camera zones; the cliff's blocker stops it short of the east
-- end while the player stands west of the cliff.
gTourX = 240
gTourStep = 4
gTourWidth = 160 * 24
gTourY = 500
AIAutoScript_Create("CameraTour", "Data/Scripts/Maps/TiledDemo/Tour.lua", 1, false)
DL_PopActiveEntity()
