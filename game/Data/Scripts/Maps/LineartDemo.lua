-- The line-art demo level: drawn from large pictures, solid where its mask
-- says so. A warm evening overlay over the whole scene.
MapM_SetOverlayColor(1.0, 0.6, 0.3, 0.12)

gTourX = 240
gTourStep = 3
AIAutoScript_Create("CameraTour", "Data/Scripts/Maps/LineartDemo/Tour.lua", 1, false)
DL_PopActiveEntity()
