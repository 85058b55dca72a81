-- Glades, bottom left on the stage select: the tiled demo's meadow at dusk.
-- Its gate leads to the guardian's arena, which completes the stage (flag 1)
-- and gives the Lightning Bit.
LM_ExecuteScript("Data/Scripts/Maps/TiledDemo.lua")
gsArenaStage = {flag = 1, weapon = "LightningBit"}
