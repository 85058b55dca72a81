-- Loads and registers the game's resources while the loading screen is up,
-- and sets the program-wide script variables.
Debug_PushPrintS("Debug_LoadResources", "Startup.lua: begin\n")

DL_AddPath("Root/Variables/Global/System/")
VM_SetVar(SystemVar("GameName"), "S", gsGameName)
VM_SetVar(SystemVar("Difficulty"), "N", 1)
-- The game name is not progress: keep it out of save files.
VM_SetSaveFlag(SystemVar("GameName"), false)

Debug_Print("Difficulty " .. GetNumberVar(SystemVar("Difficulty"), 1) .. "\n")
Debug_PopPrint("Startup.lua: done\n")
