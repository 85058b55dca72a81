print(gTick, "Friendly", tonumber(LM_GetScriptArgument(0)), Proj_GetProperty("Lifetime"), Proj_GetProperty("Position"))
