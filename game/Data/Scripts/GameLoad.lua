-- Runs once a save has been loaded: the player holds the save's progress
-- and the stage select is up. The place for whatever else a loaded game
-- should set up besides the progress itself; for now it only says so.
Debug_Print("GameLoad.lua: save loaded, progress flags " .. Player_GetProgressFlags() .. "\n")
