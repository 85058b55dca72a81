-- Lake, top left on the stage select: the meadow by day under a blue sky
-- wash. The arena completes the stage (flag 16) and
-- its guardian gives the Sonic Blaster.
LM_ExecuteScript("Data/Scripts/Maps/TiledDemo.lua")
MapM_SetAmbientLighting(false)
MapM_SetOverlayColor(0.35, 0.6, 1.0, 0.12)
gsArenaStage = {flag = 16, weapon = "SonicBlaster"}
