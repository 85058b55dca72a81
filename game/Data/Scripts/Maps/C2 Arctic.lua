-- Arctic, top right on the stage select: the line-art hills frozen over
-- (a cold wash, the glass slope's ice). No boss: the way out at the east
-- end completes the stage (flag 8) and gives the Permafrost Shield.
LM_ExecuteScript("Data/Scripts/Maps/LineartDemo.lua")
MapM_SetOverlayColor(0.55, 0.8, 1.0, 0.22)
MapM_SetActiveStageFlag(8)
gsStageExit = "IceShield"
if ZTrigger_Create and not EM_Exists("StageExit") then
    ZTrigger_Create("StageExit")
    ZTrigger_SetProperty("HitboxesTotal", 1)
    ZTrigger_SetProperty("Hitbox", 0, 1990, 0, 2048, 768)
    ZTrigger_SetProperty("CallData", "Data/Scripts/Maps/Stages/Exit.lua")
    ZTrigger_SetProperty("NoRefire", true)
    DL_PopActiveEntity()
end
