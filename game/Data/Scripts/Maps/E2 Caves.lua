-- Caves, bottom right on the stage select: the meadow's ground under the
-- hill, nearly dark. The arena completes the stage (flag 128) and its
-- guardian gives the Caustic Spray.
LM_ExecuteScript("Data/Scripts/Maps/TiledDemo.lua")
MapM_SetAmbientLighting(true)
MapM_AddAmbientScore(30)
MapM_SetOverlayColor(0.3, 0.2, 0.45, 0.25)
gsArenaStage = {flag = 128, weapon = "AcidShot"}
