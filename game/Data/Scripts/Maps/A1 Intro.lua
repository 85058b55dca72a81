-- The intro stage a new game starts in: the arena's corridor and room,
-- empty. Walking to the room's east wall ends it at the stage select.
MapM_SetOverlayColor(1.0, 0.85, 0.6, 0.08)
Camera_SetProperty("Boundaries", 0, 0, 816, 360)
gsStageExit = nil
if ZTrigger_Create and not EM_Exists("IntroExit") then
    ZTrigger_Create("IntroExit")
    ZTrigger_SetProperty("HitboxesTotal", 1)
    ZTrigger_SetProperty("Hitbox", 0, 740, 0, 816, 360)
    ZTrigger_SetProperty("CallData", "Data/Scripts/Maps/Stages/Exit.lua")
    ZTrigger_SetProperty("NoRefire", true)
    DL_PopActiveEntity()
end
