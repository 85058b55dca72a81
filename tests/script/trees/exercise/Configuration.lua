OM_DefineOption("Debug_Exercise", "B", false)
OM_DefineOption("HasteRate", "N", 1.5)
OM_SetOption("WinSizeX", 640.7)
