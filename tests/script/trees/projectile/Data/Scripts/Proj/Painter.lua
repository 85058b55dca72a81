print(gTick, "Painter", tonumber(LM_GetScriptArgument(0)))
Proj_SetProperty("RenderFrame", "Root/Animations/Nowhere", 0, 0, 0)
