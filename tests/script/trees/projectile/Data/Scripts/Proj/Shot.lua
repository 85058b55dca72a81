print(gTick, "Shot", tonumber(LM_GetScriptArgument(0)), Proj_GetProperty("Lifetime"), Proj_GetProperty("Position"))
-- Stopped by the shield: the shot goes.
if tonumber(LM_GetScriptArgument(0)) == 2 then Proj_SetProperty("SelfDestruct", true) end
