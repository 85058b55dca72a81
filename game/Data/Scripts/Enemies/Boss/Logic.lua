-- The boss's logic, every tick. After its entrance it works through its
-- phase's pattern one step at a time: a step queues movements or attacks,
-- and the next step starts when they are all done. Pauses face the
-- player. At half health it turns to phase 2 at once: the room shakes, it
-- roars and its pattern is faster and adds the big balls.
local kHalf, kStuck = 20, 240
local kPatterns = {
    {{"wait", 40}, {"volley", 3}, {"wait", 30}, {"jump"}, {"wait", 25}, {"volley", 3}, {"wait", 30}, {"charge"}},
    {{"wait", 25}, {"ball", 2}, {"wait", 15}, {"jump"}, {"volley", 5}, {"wait", 20}, {"charge"}, {"wait", 15},
     {"jump"}, {"ball", 1}},
}
-- Per phase: bullet speed, charge speed, most jump speed across, wind-up
-- ticks of the charge. A jump leaps at kLeap a tick and falls back under
-- kGravity.
local kBullet, kCharge, kAcross, kWindUp = {3.5, 4.2}, {5.5, 6.5}, {4, 5}, {30, 20}
local kLeap, kGravity = 7.5, 0.35

local function Get(name) return RE_GetData(name, "N") end
local function Set(name, value) RE_SetData(name, "N", value) end

-- Turns it (and moves its frames: the body is left of the middle of the
-- frame when it faces right).
local function Face(way)
    Enemy_Appearance_SetProperty("AnimationDirectionFacing", way)
    Enemy_Appearance_SetProperty("AnimationOffsets", way == "Right" and -18 or -26, -22)
end

local function Busy()
    Enemy_PushPropertyAsActiveObject("AIMovementHandler")
    local moving = not AIMovementHandler_IsDoneMoving()
    DL_PopActiveEntity()
    Enemy_PushPropertyAsActiveObject("AIAttackHandler")
    local attacking = not AIAttackHandler_IsDoneCreatingAttacks()
    DL_PopActiveEntity()
    return moving or attacking
end

local function ClearAll()
    Enemy_PushPropertyAsActiveObject("AIMovementHandler")
    AIMovementHandler_ClearAllMovements()
    DL_PopActiveEntity()
    Enemy_PushPropertyAsActiveObject("AIAttackHandler")
    AIAttackHandler_ClearAllAttacks()
    DL_PopActiveEntity()
end

-- How far it can go that way along the floor before a wall (the arena's
-- wall or its gate), to at most `most`, checked at its knees.
local function RoomAhead(way, most)
    local left, top, right, bottom = Enemy_GetProperty("Dimensions")
    local x0, y = way > 0 and math.floor(right) or math.floor(left) - 1, math.floor(bottom) - 10
    for d = 0, most, 4 do
        if MapM_GetWorldClip(x0 + way * d, y) then return math.max(0, d - 4) end
    end
    return most
end

-- A ground movement to x: across at `across` a tick, up at `up` (negative)
-- under `gravity`, after `delay` ticks, shown with animation slot `anim`.
local function Move(x, across, up, gravity, delay, anim, way)
    local _, y = Enemy_GetProperty("Position")
    Enemy_PushPropertyAsActiveObject("AIMovementHandler")
    AIMovementHandler_AddMovement("GROUND_MOVEMENT")
    AIMovementHandler_SetProperty("DestinationPosition", x, y)
    AIMovementHandler_SetProperty("Speed", across, up)
    AIMovementHandler_SetProperty("SpeedCap", 8.5, 9)
    AIMovementHandler_SetProperty("Gravity", gravity)
    AIMovementHandler_SetProperty("DelayBeforeMoving", delay)
    AIMovementHandler_SetProperty("AnimationIndex", anim)
    AIMovementHandler_SetProperty("AnimationDirectionFacing", way)
    DL_PopActiveEntity()
end

-- Shots from the arm cannon at the player, one after another: count of
-- them, each `size` pixels square, at `speed`, fanned out by `spread`
-- radians between neighbours, with the animation `path`.
local function Fire(count, size, speed, spread, damage, path, first, between)
    local way, px, py = EnemyKit.TowardPlayer()
    local left, top, right = Enemy_GetProperty("Dimensions")
    -- The muzzle is 18 pixels beyond the body's front edge, 2 below its top;
    -- a shot's left edge starts there, either way it faces.
    local mx, my = way == "Right" and right + 18 or left - 18, top + 2
    local aim = math.atan2(py - my, px - mx)
    Face(way)
    Enemy_PushPropertyAsActiveObject("AIAttackHandler")
    for i = 1, count do
        local angle = aim + (i - (count + 1) / 2) * spread
        AIAttackHandler_CreateAttack("LEMON_PROJECTILE")
        AIAttack_SetProperty("DelayBeforeCreatingAttack", i == 1 and first or between)
        AIAttack_SetProperty("DelayAfterCreatingAttack", i == count and 16 or 0)
        AIAttack_SetProperty("AnimationIndex", 1)
        AIAttack_SetProperty("AnimationDirectionFacing", way)
        AIAttack_SetProperty("OffsetPosition", -18, 2 - size / 2)
        AIAttack_SetProperty("Damage", damage)
        AILemonAttack_PushPropertyAsActiveObject("Projectile")
        Proj_SetProperty("Dimensions", 0, 0, size, size)
        Proj_SetProperty("Speeds", math.cos(angle) * speed, math.sin(angle) * speed, 0)
        Proj_SetProperty("AnimationLibraryPath", path)
        Proj_SetProperty("LogicScript", "Data/Scripts/Enemies/Shots/Shot.lua")
        DL_PopActiveEntity()
        DL_PopActiveEntity()
    end
    DL_PopActiveEntity()
    AudioManager_PlaySound("EnemyShot")
end

local phase = Get("iPhase")

-- The entrance: it falls in, lands with a thud and roars.
local entrance = Get("iEntrance")
if entrance < 2 then
    if Busy() then return end
    if entrance == 0 then
        MapM_Shake(4, 0.5)
        AudioManager_PlaySound("GateShut")
        Set("iEntrance", 1)
        Set("iWait", 45)
        Enemy_Appearance_SetProperty("AnimationIndex", 0)
        return
    end
    local wait = Get("iWait") - 1
    Set("iWait", wait)
    if wait <= 0 then Set("iEntrance", 2) end
    return
end

-- Half health: phase 2 at once, whatever it was doing.
if phase == 1 and Enemy_GetProperty("Health") <= kHalf then
    ClearAll()
    phase = 2
    Set("iPhase", 2)
    Set("iStep", 0)
    Set("iWait", 50)
    MapM_Shake(3, 0.8)
    AudioManager_PlaySound("BossCharge")
    Enemy_SetProperty("EmulateInvincible")
    Enemy_Appearance_SetProperty("AnimationIndex", 2)
    return
end

-- A step's movements end when it passes their goal; should something keep
-- it from getting there, the step is given up after kStuck ticks.
if Busy() then
    local busy = Get("iBusy") + 1
    Set("iBusy", busy)
    if busy >= kStuck then ClearAll() end
    return
end
Set("iBusy", 0)

-- Pausing: it faces the player, breathing.
local way = EnemyKit.TowardPlayer()
local wait = Get("iWait")
if wait > 0 then
    Set("iWait", wait - 1)
    Face(way)
    Enemy_Appearance_SetProperty("AnimationIndex", 0)
    return
end

local pattern = kPatterns[phase]
local step = Get("iStep")
local action = pattern[step + 1]
Set("iStep", (step + 1) % #pattern)
local dir = way == "Right" and 1 or -1
local x = Enemy_GetProperty("Position")

if action[1] == "wait" then
    Set("iWait", action[2])
elseif action[1] == "volley" then
    Fire(action[2], 12, kBullet[phase], 0.18, 2, EnemyKit.Anim("Enemies/Shots", "Bullet"), 18, 10)
elseif action[1] == "ball" then
    Fire(action[2], 24, 2.5, 0, 4, EnemyKit.Anim("Enemies/Shots", "BossBall"), 24, 30)
elseif action[1] == "jump" then
    -- At the player, landing where they stand (or at least 60 pixels on,
    -- short of the wall).
    local _, px = EnemyKit.TowardPlayer()
    local cx = Enemy_GetProperty("Center")
    local room = RoomAhead(dir, 400)
    local across = Clamp(math.abs(px - cx), math.min(60, room), room)
    -- Up at kLeap and down again under kGravity takes 2 * kLeap / kGravity
    -- ticks: the speed across that lands it there.
    local speed = Clamp(across * kGravity / (2 * kLeap), 1, kAcross[phase])
    Face(way)
    Move(x + dir * across, speed, -kLeap, kGravity, 8, 2, way)
else
    -- The charge: a wind-up, then across the floor to the wall in front.
    Face(way)
    AudioManager_PlaySound("BossCharge")
    Move(x + dir * RoomAhead(dir, 600), kCharge[phase], 0, 0.25, kWindUp[phase], 2, way)
end
