-- Run by the arena's zone when the player walks into the room: the gate
-- shuts behind them, the view keeps to the room, and the boss drops in.
-- Only while the arena waits for the player (the zone fires on every
-- entry).
if not BossArena or BossArena.state ~= "waiting" then return end
BossArena.state = "fight"

EM_PushEntity(gsArenaGate)
RE_SetData("iState", "N", 1)
RE_SetData("iTimer", "N", 0)
Proj_SetProperty("IsObstacle", true)
Proj_SetProperty("AnimationLibraryPath", EnemyKit.Anim("Enemies/BossGate", "Closing"))
Proj_SetProperty("ResetAnimationTimer")
DL_PopActiveEntity()
AudioManager_PlaySound("GateShut")

local r = BossArena.room
Camera_SetProperty("Boundaries", r[1], r[2], r[3], r[4])

-- Enemy_Create leaves the boss active for its constructor's sake.
Enemy_Create(BossArena.boss, "Data/Scripts/Enemies/Boss/CConstructor.lua", BossArena.bossX, BossArena.bossY)
DL_PopActiveEntity()
