-- The menus' sounds, music and pictures. Sounds and music come from
-- Data/Audio/Menus/ (tools/art/make_sounds.py); the pictures from
-- Data/Menus.clf (tools/art/make_menu_art.py), each lump "<heading>|<name>"
-- registered at "Root/Images/GUI/<heading>/<name>":
--   PauseMenu        the pause screen's pages (Com|, Sta|, Set|, Sav|, Pas|)
--   HealthBar        the weapons' name pictures of the status page
--   TitleAnimParts   the title's background, logo, flash and menu frame
--   TitleScreen      the title's base, its five entries and the heroine
--   TitleAnimXPlode, TitleAnimXUnfurl, TitleAnimXShine, MenuBG, XGlow
--                    the title intro's frames, numbered from 00
--   StageSelect      the stage select's layers, panels, portraits,
--                    reticules, harp and logos

-- Moving between entries and choosing one.
for _, name in ipairs({"MenuChange", "MenuSelect"}) do
    AudioManager_Register(name, "AsSound", "AsSample", "Data/Audio/Menus/" .. name .. ".wav")
end
-- The two tunes stream and loop over their whole length (in seconds).
for _, track in ipairs({{"TitleTheme", 16.0}, {"StageSelect", 12.8}}) do
    AudioManager_Register(track[1], "AsMusic", "AsStream", "Data/Audio/Menus/" .. track[1] .. ".wav")
    AudioPackage_ActivateLoop(0, track[2])
end

local function Numbered(stem, first, last, format)
    local names = {}
    for i = first, last do
        table.insert(names, stem .. string.format(format or "%i", i))
    end
    return names
end

local function Join(...)
    local all = {}
    for _, list in ipairs({...}) do
        for _, name in ipairs(list) do
            table.insert(all, name)
        end
    end
    return all
end

local pictures = {
    {"PauseMenu", {
        "Com|HoverEscape", "Com|HoverReturn", "Com|ReticuleBL", "Com|ReticuleTL", "Com|ReticuleBR",
        "Com|ReticuleTR",
        "Sta|BarPoint", "Sta|FilledHeart", "Sta|LBuster", "Sta|NumberStrip", "Sta|StatusBase", "Sta|Tank",
        "Sta|TankFill", "Sta|WeaponSelected", "Sta|WeaponSelection", "Sta|Portrait",
        "Set|ArrowL", "Set|ArrowR", "Set|AudioBarHover", "Set|AudioBarNormal", "Set|AudioSliderHover",
        "Set|AudioSliderNormal", "Set|HoverDefaults", "Set|HoverPrimary", "Set|HoverRevert", "Set|HoverToTitle",
        "Set|HoverSave", "Set|HoverSecondary", "Set|SettingsBase",
        "Sav|ArrowDown", "Sav|ArrowUp", "Sav|HoverQuitGame", "Sav|HoverReturnToTitle", "Sav|HoverSave",
        "Sav|SaveBase", "Sav|Heart", "Sav|Subtank", "Sav|HoverEnterPassword", "Sav|HoverLoad",
        "Sav|SaveBaseTitle",
        "Pas|Cursor", "Pas|HoverAccept", "Pas|HoverCancel", "Pas|PasswordBase"}},
    {"HealthBar", {"LightningBit", "NightmareCutter", "PrismGale", "ChaosGun", "SonicBlaster",
                   "PermafrostShield", "RockWrecker", "CausticSpray"}},
    {"TitleAnimParts", {"Background", "Logo", "FrameFlash", "MenuBorderBot", "MenuBorderTop",
                        "MenuBorderBtnBotDark", "MenuBorderBtnBotLight", "MenuBorderBtnTopDark",
                        "MenuBorderBtnTopLight"}},
    {"TitleScreen", {"Base", "Continue", "NewGame", "LoadGame", "Settings", "Quit", "Player0", "Player1",
                     "Player2"}},
    {"TitleAnimXPlode", Numbered("", 0, 30, "%02i")},
    {"TitleAnimXUnfurl", Numbered("", 0, 40, "%02i")},
    {"TitleAnimXShine", Numbered("", 0, 16, "%02i")},
    {"MenuBG", Numbered("", 0, 38, "%02i")},
    {"XGlow", Numbered("", 0, 3, "%02i")},
    {"StageSelect", Join({"Base", "Background", "BackgroundPurple", "BackgroundMoon", "ReticuleOverA",
                          "ReticuleOverB", "DedidLogo", "Logo", "Portrait0", "Portrait3", "Portrait4",
                          "Portrait7"},
                         Numbered("Panel", 0, 7), Numbered("Harp", 0, 7), Numbered("Reticule", 0, 5))},
}

for _, set in ipairs(pictures) do
    DL_AddPath("Root/Images/GUI/" .. set[1] .. "/")
end

CLF_Open("Data/Menus.clf")
if not CLF_IsFileOpen() then
    Debug_ForcePrint("Menus/Setup.lua: Data/Menus.clf could not be opened, the menus are drawn without pictures\n")
    return
end
for _, set in ipairs(pictures) do
    local heading, names = set[1], set[2]
    for _, name in ipairs(names) do
        DL_ExtractBitmap(heading .. "|" .. name, "Root/Images/GUI/" .. heading .. "/" .. name)
    end
end
CLF_Close()
