-- One tick of the camera tour: the target runs along the level and turns at
-- its ends; the camera follows it at its own speed, within its constraints.
gTourX = gTourX + gTourStep
if gTourX > gTourWidth - 240 or gTourX < 240 then
    gTourStep = -gTourStep
end
Camera_SetLockingState(true)
Camera_CallFunc("CenterOnTarget", gTourX, gTourY)
