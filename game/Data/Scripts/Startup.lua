-- Loads and registers the game's resources while the loading screen is up,
-- and sets the program-wide script variables.
Debug_PushPrintS("Debug_LoadResources", "Startup.lua: begin\n")

DL_AddPath("Root/Variables/Global/System/")
VM_SetVar(SystemVar("GameName"), "S", gsGameName)
VM_SetVar(SystemVar("Difficulty"), "N", 1)
-- The game name is not progress: keep it out of save files.
VM_SetSaveFlag(SystemVar("GameName"), false)

-- GUI images and the pip palette from Data/GUI.clf. A missing or damaged
-- file is reported by the loaders; the game starts without these images.
-- (The credits pages stay in the file: the credits screen reads them itself
-- when it opens.)
DL_AddPath("Root/Images/GUI/All/")
DL_AddPath("Root/Palettes/GUI/All/")
DL_AddPath("Root/Images/GUI/HealthBar/")
DL_AddPath("Root/Images/GUI/Overlay/")
CLF_Open("Data/GUI.clf")
if CLF_IsFileOpen() then
    for _, name in ipairs({"Cursor", "Panel", "Pip"}) do
        DL_ExtractBitmap("GUI|" .. name, "Root/Images/GUI/All/" .. name)
    end
    DL_ExtractPalette("GUI|PipPalette", "Root/Palettes/GUI/All/Pip")
    -- The player's health bar, its weapon energy bar and the weapon-select
    -- strip, under the names the bar looks for; then the boss's bar.
    local hud = {"Healthbar_Top", "Healthbar_Middle", "Healthbar_Bottom", "Tick_Health", "Tick_HealthA",
                 "WeaponBar", "Cap", "BarIcon_Buster", "Select_BracketLNorm", "Select_BracketLPressed",
                 "Select_BracketRNorm", "Select_BracketRPressed", "Select_BusterNorm", "Select_BusterSel"}
    for _, word in ipairs({"Moon", "Sonic", "Frost", "Acid", "Storm", "Chaos", "Rock"}) do
        table.insert(hud, "BarIcon_" .. word)
    end
    for _, word in ipairs({"Moon", "Sonic", "Frost", "Acid", "Prism", "Chaos", "Rock"}) do
        table.insert(hud, "Tick_" .. word)
    end
    for _, word in ipairs({"Storm", "Sonic", "Frost", "Acid"}) do
        for _, kind in ipairs({"Norm", "Sel", "Bar"}) do
            table.insert(hud, "Select_" .. word .. kind)
        end
    end
    for _, name in ipairs(hud) do
        DL_ExtractBitmap("HealthBar|" .. name, "Root/Images/GUI/HealthBar/" .. name)
    end
    for _, name in ipairs({"BossHealthBar", "HealthChip"}) do
        DL_ExtractBitmap("Overlay|" .. name, "Root/Images/GUI/Overlay/" .. name)
    end
    CLF_Close()
else
    Debug_ForcePrint("Startup.lua: Data/GUI.clf could not be opened, GUI images left out\n")
end

-- The player's sound effects (tools/art/make_sounds.py), played by name.
for _, name in ipairs({"Jump", "Land", "Dash", "Splash", "IceShatterA", "StageSelected", "TeleportIn",
                       "TeleportOut", "BrisaInjured", "BrisaDying", "CollectTank", "SubtankFill",
                       "BusterCharging", "Rank1BusterShot", "Rank2BusterShot", "Rank3BusterShot",
                       "LightningStrike", "HealthRecover"}) do
    AudioManager_Register(name, "AsSound", "AsSample", "Data/Audio/Player/" .. name .. ".wav")
end

-- The player's frames and animations.
LM_ExecuteScript("Data/Scripts/Player/Setup.lua")

-- The shots, the charge sparkles and the weapons' pictures.
LM_ExecuteScript("Data/Scripts/Projectiles/Setup.lua")

-- The enemies' sounds and shared pictures (pickups, explosion, shots, the
-- boss gate) and EnemyKit, the helpers of the enemy and pickup scripts.
LM_ExecuteScript("Data/Scripts/Enemies/Setup.lua")

-- The menus' sounds, music and pictures (pause, title and stage select).
LM_ExecuteScript("Data/Scripts/Menus/Setup.lua")

Debug_Print("Difficulty " .. GetNumberVar(SystemVar("Difficulty"), 1) .. "\n")
Debug_PopPrint("Startup.lua: done\n")
