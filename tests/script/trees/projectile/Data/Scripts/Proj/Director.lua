gTick = gTick + 1

-- Makes a projectile at (x, y) with an 8 x 8 box; it stays the active
-- object (the caller pops).
local function Make(name, x, y)
    Proj_Create(name)
    Proj_SetProperty("Position", x, y)
    Proj_SetProperty("Dimensions", 0, 0, 8, 8)
end

local function Hook(name)
    return "Data/Scripts/Proj/" .. name .. ".lua"
end

if gTick == 1 then
    -- Clips: a new projectile translates through the wall; with clips on it
    -- stops against it.
    Make("ClipA", 340, 100)
    Proj_RunMove(30, 0, 0)
    print("ClipA", Proj_GetProperty("Position"))
    Proj_SetProperty("SelfDestruct", true)
    DL_PopActiveEntity()
    Make("ClipB", 340, 100)
    Proj_SetProperty("IgnoreClips", false)
    Proj_RunMove(30, 0, 0)
    print("ClipB", Proj_GetProperty("Position"))
    print("ClipB blocked", Proj_GetProperty("IsSideBlocked", 2), RE_IsSideBlocked("Right"), RE_IsSideBlocked("Left"))
    Proj_SetProperty("SelfDestruct", true)
    DL_PopActiveEntity()

    -- Off the left edge of the view: 161 pixels goes, 150 stays, and 161
    -- stays while automatic destruction is blocked.
    for _, row in ipairs({{"Far", -161, false}, {"Near", -150, false}, {"Kept", -161, true}}) do
        Make(row[1], row[2], 100)
        Proj_SetProperty("BlockAutoOffscreenDestruction", row[3])
        Proj_SetProperty("LogicScript", Hook(row[1]))
        DL_PopActiveEntity()
    end
elseif gTick == 2 then
    -- Functions called wrongly.
    Proj_Create()
    DL_PopActiveEntity()
    Make("Probe", 10, 10)
    Proj_SetProperty("Speeds", 1, 2)
    print("Speeds after two values", Proj_GetProperty("Speeds"))
    Proj_SetProperty("Speeds", 1, 2, 99)
    print("Speeds after three values", Proj_GetProperty("Speeds"))
    Proj_SetProperty("Damage", 7)
    print("Cases", Proj_GetProperty("description"), Proj_GetProperty("DAMAGE"), Proj_GetProperty("position"))
    print("No property", Proj_GetProperty())
    print("Two-argument move", Proj_RunMove(1, 2))
    Proj_SetProperty()
    Proj_SetProperty("NoSuchThing", 1)
    Proj_SetProperty("SelfDestruct", true)
    DL_PopActiveEntity()
    Player_PushSelf()
    Proj_SetProperty("Damage", 1)
    print("Player as projectile", Proj_GetProperty("Damage"))
    Proj_Impact()
    DL_PopActiveEntity()

    -- Drawing from animations that do not exist: each message once, for
    -- all the frames drawn (one after every tick, also headless).
    Make("Ghost", 50, 50)
    Proj_SetProperty("AnimationLibraryPath", "Root/Animations/Nothing/Here")
    Proj_SetProperty("DespawnTimer", 3)
    DL_PopActiveEntity()
    Make("Painter", 60, 50)
    Proj_SetProperty("RenderScript", Hook("Painter"))
    Proj_SetProperty("DespawnTimer", 3)
    DL_PopActiveEntity()

    -- A whole life: moves 3 a tick, the despawn timer ends it after 4 ticks.
    Make("Life", 200, 150)
    Proj_SetProperty("Speeds", 3, 0, 0)
    Proj_SetProperty("DespawnTimer", 4)
    Proj_SetProperty("LogicScript", Hook("Life"))
    Proj_SetProperty("ImpactScript", Hook("Life"))
    DL_PopActiveEntity()
elseif gTick == 230 then
    print("health before", Player_GetProperty("Health"))
    -- Hostile: moves left into the player (box 100..119) and hurts it.
    Make("Bullet", 130, 200)
    Proj_SetProperty("TargetFlags", 1)
    Proj_SetProperty("Damage", 3)
    Proj_SetProperty("Speeds", -4, 0, 0)
    Proj_SetProperty("LogicScript", Hook("Bullet"))
    Proj_SetProperty("ImpactScript", Hook("Bullet"))
    Proj_SetProperty("HitPlayerScript", Hook("Bullet"))
    DL_PopActiveEntity()
elseif gTick == 240 then
    print("health after bullet", Player_GetProperty("Health"))
    -- Neutral and enemy-hitting projectiles on the player: they touch it
    -- (their impact hook runs) but never hurt it.
    for _, row in ipairs({{"Neutral", 0}, {"Friendly", 2}}) do
        Make(row[1], 105, 200)
        Proj_SetProperty("TargetFlags", row[2])
        Proj_SetProperty("Damage", 5)
        Proj_SetProperty("DespawnTimer", 2)
        Proj_SetProperty("ImpactScript", Hook(row[1]))
        Proj_SetProperty("HitPlayerScript", Hook(row[1]))
        DL_PopActiveEntity()
    end
elseif gTick == 245 then
    print("health after neutral", Player_GetProperty("Health"))
    -- A shield that hits nothing still stops the player's shot: the shot's
    -- block hook runs, its impact hook does not.
    Make("Shield", 300, 100)
    Proj_SetProperty("Dimensions", 0, 0, 20, 40)
    Proj_SetProperty("BusterBlocker", true)
    Proj_SetProperty("ImpactScript", Hook("Shield"))
    DL_PopActiveEntity()
    Make("Shot", 270, 110)
    Proj_SetProperty("IsBuster", true)
    Proj_SetProperty("TargetFlags", 2)
    Proj_SetProperty("Speeds", 4, 0, 0)
    Proj_SetProperty("LogicScript", Hook("Shot"))
    Proj_SetProperty("BlockScript", Hook("Shot"))
    Proj_SetProperty("ImpactScript", Hook("Shot"))
    DL_PopActiveEntity()
elseif gTick == 260 then
    -- A buster target hit by the player's shot: it sees the shot through
    -- Proj_PushShotDown and goes; the shot then impacts. A projectile that
    -- hits enemies but is no buster shot does not set it off.
    Make("Decoy", 305, 105)
    Proj_SetProperty("TargetFlags", 2)
    Proj_SetProperty("Damage", 9)
    Proj_SetProperty("BlockAutoOffscreenDestruction", true)
    DL_PopActiveEntity()
    Make("Target", 300, 100)
    Proj_SetProperty("Dimensions", 0, 0, 20, 40)
    Proj_SetProperty("BusterTarget", true, Hook("Target"))
    Proj_SetProperty("LogicScript", Hook("Target"))
    DL_PopActiveEntity()
elseif gTick == 262 then
    Make("Shot2", 296, 110)
    Proj_SetProperty("IsBuster", true)
    Proj_SetProperty("TargetFlags", 2)
    Proj_SetProperty("Damage", 2)
    Proj_SetProperty("ImpactScript", Hook("Shot2"))
    Proj_SetProperty("SelfDestruct", false)
    DL_PopActiveEntity()
end
