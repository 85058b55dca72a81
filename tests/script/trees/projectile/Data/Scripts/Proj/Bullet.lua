print(gTick, "Bullet", tonumber(LM_GetScriptArgument(0)), Proj_GetProperty("Lifetime"), Proj_GetProperty("Position"))
print("  last hit, on screen, centre", Proj_GetProperty("HitLastTick"), Proj_GetProperty("IsOnScreen"), Proj_GetProperty("Center"))
