-- The weapon-get scene after a boss: the player stands in the arena's room
-- with the new weapon for three seconds, then goes back to the stage
-- select.
MapM_SetPlayerStart(560, 236, 0)
MapM_SetOverlayColor(1.0, 1.0, 1.0, 0.15)
Camera_SetProperty("Boundaries", 336, 0, 816, 360)
WeaponGet = {timer = 0}
if AIAutoScript_Create and not EM_Exists("WeaponGetDirector") then
    AIAutoScript_Create("WeaponGetDirector", "Data/Scripts/Maps/Stages/WeaponGet.lua", 1, false)
    DL_PopActiveEntity()
end
