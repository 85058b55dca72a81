-- The line-art demo level: drawn from large pictures, solid where its mask
-- says so. A warm evening overlay over the whole scene.
MapM_SetOverlayColor(1.0, 0.6, 0.3, 0.12)
-- On the ground at the west end.
MapM_SetPlayerStart(100, 500, 0)

gTourX = 240
gTourStep = 3
gTourWidth = 2048
gTourY = 500
AIAutoScript_Create("CameraTour", "Data/Scripts/Maps/LineartDemo/Tour.lua", 1, false)
DL_PopActiveEntity()
