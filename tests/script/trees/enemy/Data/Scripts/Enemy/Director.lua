gTick = gTick + 1

-- A player's shot of that damage class over the point (x, y).
local function Shoot(class, x, y)
    Proj_Create("Shot")
    Proj_SetProperty("Position", x, y)
    Proj_SetProperty("Dimensions", 0, 0, 8, 8)
    Proj_SetProperty("TargetFlags", 2)
    Proj_SetProperty("Damage", class)
    Proj_SetProperty("DestructScript", "Data/Scripts/Enemy/Impact.lua")
    DL_PopActiveEntity()
end

local function Health(name)
    if not EM_Exists(name) then return "gone" end
    EM_PushEntity(name)
    local h = Enemy_GetProperty("Health")
    DL_PopActiveEntity()
    return h
end

if gTick == 1 then
    Enemy_Create("Grunt", "Data/Scripts/Enemy/Grunt.lua", 200, 6)
    Enemy_Create("Tough", "Data/Scripts/Enemy/Grunt.lua", 300, 60)
    EM_PushEntity("Tough")
    Enemy_SetProperty("DamageTakenFrom", 5, 7)
    Enemy_SetProperty("DamageTakenFrom", 32, 7)
    Enemy_SetProperty("DamageTakenFrom", -1, 7)
    Enemy_SetProperty("IgnoreDoorDespawn", true)
    DL_PopActiveEntity()
    print(gTick, "made", Health("Grunt"), Health("Tough"))
elseif gTick == 2 then
    -- Class 0 takes 1 and starts 4 ticks of invincibility.
    Shoot(0, 205, 155)
elseif gTick == 3 then
    -- Invincible: the shot is used up and takes nothing.
    Shoot(1, 205, 155)
    -- Class 5 takes what the table was changed to.
    Shoot(5, 305, 155)
elseif gTick == 4 then
    print(gTick, "health", Health("Grunt"), Health("Tough"))
elseif gTick == 6 then
    -- The invincibility is over: class 2 takes 3.
    Shoot(2, 205, 155)
elseif gTick == 8 then
    -- Below 0 takes nothing (the shot is still used up).
    Shoot(-3, 305, 155)
elseif gTick == 9 then
    print(gTick, "health", Health("Tough"))
    -- 32 and more take themselves.
    Shoot(40, 305, 155)
elseif gTick == 12 then
    -- Class 1 takes 2, all that is left: the shot flies on through.
    Shoot(1, 205, 155)
elseif gTick == 13 then
    print(gTick, "health", Health("Grunt"), Health("Tough"))
    Enemy_Create("Doomed", "Data/Scripts/Enemy/Grunt.lua", 400, 5)
    Enemy_KillAllEnemies()
elseif gTick == 14 then
    print(gTick, "after kill-all", Health("Doomed"), Health("Tough"))
    -- 126 beyond the view's right edge (480) goes; with DoNotDespawnOffScreen it stays.
    Enemy_Create("Far", "Data/Scripts/Enemy/Grunt.lua", 607, 5)
    Enemy_Create("Kept", "Data/Scripts/Enemy/Grunt.lua", 607, 5)
    EM_PushEntity("Kept")
    Enemy_SetProperty("DoNotDespawnOffScreen")
    DL_PopActiveEntity()
    Enemy_Create("Edge", "Data/Scripts/Enemy/Grunt.lua", 605, 5)
elseif gTick == 15 then
    print(gTick, "beyond the view", Health("Far"), Health("Kept"), Health("Edge"))
    -- Calls on something that is not an enemy.
    Enemy_SetProperty("Health", 3)
    print(gTick, "no enemy", Enemy_GetProperty("Health"))
end
