print(gTick, "Target", tonumber(LM_GetScriptArgument(0)), Proj_GetProperty("Lifetime"), Proj_GetProperty("Position"))
if tonumber(LM_GetScriptArgument(0)) == 4 then
    Proj_PushShotDown()
    print(gTick, "Target sees shot", Proj_GetProperty("Damage"), Proj_GetProperty("Position"))
    DL_PopActiveEntity()
end
