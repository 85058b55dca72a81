-- Runs before every level's own script: the program-wide level settings go
-- back to their defaults, so one level's wind or darkness never leaks into
-- the next.
gfWindAngle = 0
gfWindStrength = 0
MapM_SetAmbientLighting(false)
MapM_SetOverlayColor(1, 1, 1, 0)
-- No stage until the level says which it is (MapM_SetActiveStageFlag), so a
-- level without one never completes the last level's stage.
MapM_SetActiveStageFlag(0)
