-- The final stage's second part, chosen once stage 256 is complete: the
-- arena again, at dusk; winning completes stage 512.
gsArenaStage = {flag = 512, weapon = "Nothing"}
MapM_SetAmbientLighting(true)
MapM_AddAmbientScore(60)
LM_ExecuteScript("Data/Scripts/Maps/BossArena.lua")
