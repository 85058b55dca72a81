-- The flat floor with a watcher that reports, tick by tick, every buster
-- shot that leaves, the weapon selected and its energy.
MapM_SetPlayerStart(100, 188, 0)
AIAutoScript_Create("Watcher", "Data/Scripts/Range/Watch.lua", 1, false)
