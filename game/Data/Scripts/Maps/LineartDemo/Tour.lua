-- One tick of the camera tour: the target runs along the level and turns at
-- its ends; the camera follows it at its own speed, within its constraints.
local levelWidth = gLineartWidth or 1024
gTourX = gTourX + gTourStep
if gTourX > levelWidth - 240 or gTourX < 240 then
    gTourStep = -gTourStep
end
Camera_SetLockingState(true)
Camera_CallFunc("CenterOnTarget", gTourX, gLineartTourY or 300)
