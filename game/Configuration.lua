-- Player and developer settings. Always read from disk, even when the other
-- scripts come from a compiled archive, so it can be edited beside the game.

-- Window.
OM_SetOption("Fullscreen", false)
OM_SetOption("WinSizeX", 800)
OM_SetOption("WinSizeY", 600)
OM_SetOption("ForceDirectAspectRatios", false)
OM_SetOption("ShowFPS", false)  -- the frame-rate counter, top right

-- Audio, in percent.
OM_SetOption("MusicVolume", 75)
OM_SetOption("SoundVolume", 100)

-- Options the engine reads but does not define itself.
OM_DefineOption("ShowHitboxes", "B", false)
OM_DefineOption("GodMode", "B", false)
OM_DefineOption("NewLevelSelect", "B", true)
OM_DefineOption("HasteRate", "N", 1.0)

-- Trace channels: set one to true to see that part of the engine at work.
OM_DefineOption("Debug_MainLoop", "B", false)
OM_DefineOption("Debug_GameGear", "B", false)
OM_DefineOption("Debug_GameGearRender", "B", false)
OM_DefineOption("Debug_LevelSelectGear", "B", false)
OM_DefineOption("Debug_LevelSelectGearRender", "B", false)
OM_DefineOption("Debug_LoadResources", "B", false)
OM_DefineOption("Debug_ExtensiveJoystick", "B", false)
OM_DefineOption("Debug_ControlManager", "B", false)
