print(gTick, "Far", tonumber(LM_GetScriptArgument(0)), Proj_GetProperty("Lifetime"), Proj_GetProperty("IsOnScreen"))
if Proj_GetProperty("Lifetime") >= 3 then Proj_SetProperty("SelfDestruct", true) end
