print(gTick, "Shot2", tonumber(LM_GetScriptArgument(0)), Proj_GetProperty("Lifetime"), Proj_GetProperty("Position"))
Proj_SetProperty("SelfDestruct", true)
