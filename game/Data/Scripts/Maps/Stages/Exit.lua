-- The way out of a stage without a boss (a zone at its end): the stage is
-- complete, and the level ends with the weapon named in gsStageExit (the
-- weapon-get scene) or back at the stage select.
MapM_CompleteStage()
MapM_SetBossEndSequence(gsStageExit or "Nothing")
gsStageExit = nil
