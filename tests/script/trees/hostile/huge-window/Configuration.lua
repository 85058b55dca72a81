-- Window sizes no display has, with whole-number scaling: the viewport
-- arithmetic must not overflow.
OM_SetOption("WinSizeX", 2147483647)
OM_SetOption("WinSizeY", 2147483647)
OM_SetOption("ForceDirectAspectRatios", true)
