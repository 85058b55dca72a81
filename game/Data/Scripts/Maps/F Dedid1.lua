-- The final stage, open once the four stage bosses are beaten: the arena
-- with its guardian; winning completes stage 256.
gsArenaStage = {flag = 256, weapon = "Nothing"}
LM_ExecuteScript("Data/Scripts/Maps/BossArena.lua")
