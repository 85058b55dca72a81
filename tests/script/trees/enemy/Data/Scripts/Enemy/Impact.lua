if tonumber(LM_GetScriptArgument(0)) == 3 then print(gTick, "shot impacts", Proj_GetProperty("Damage")) end
