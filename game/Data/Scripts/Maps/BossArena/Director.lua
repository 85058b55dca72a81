-- The arena's director, an auto-script run every tick (made by
-- BossArena.lua). When the boss is gone in the middle of the fight the
-- fight is won: the gate opens, the stage is complete (MapM_CompleteStage
-- adds the level's stage flag to the player's progress), and after
-- kEndTicks the map manager's boss end sequence ends the stage: the boss's
-- weapon and the weapon-get scene, or "Nothing" (back to the stage select).
local kEndTicks = 240

if not BossArena then return end
if BossArena.state == "fight" then
    if EM_Exists(BossArena.boss) or Player_GetProperty("IsDying") then return end
    BossArena.state = "won"
    BossArena.timer = 0
    EM_PushEntity(gsArenaGate)
    RE_SetData("iState", "N", 3)
    RE_SetData("iTimer", "N", 0)
    Proj_SetProperty("AnimationLibraryPath", EnemyKit.Anim("Enemies/BossGate", "Opening"))
    Proj_SetProperty("ResetAnimationTimer")
    DL_PopActiveEntity()
    AudioManager_PlaySound("GateOpen")
    Camera_SetProperty("Boundaries", 0, 0, 816, 360)
    MapM_CompleteStage()
elseif BossArena.state == "won" then
    BossArena.timer = BossArena.timer + 1
    if BossArena.timer == kEndTicks then
        MapM_SetBossEndSequence(BossArena_Stage and BossArena_Stage.weapon or "Nothing")
    end
end
