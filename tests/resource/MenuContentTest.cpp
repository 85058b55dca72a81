// The menus' content: every picture the pause, title and stage-select screens
// look up by path is in the data library after start-up, and the sounds and
// tunes they play are in the game tree. The screens find images only when
// they draw and skip a missing one silently, so a renamed lump or path would
// go unnoticed: the real game starts headless with a check appended to its
// start-up script, which names each path it lacks.

#include "support/Program.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Paths the screens name, with the frame sets' counts.
std::vector<std::string> ExpectedPaths() {
    std::vector<std::string> paths;
    const std::string pause = "Root/Images/GUI/PauseMenu/";
    for (const char* name :
         {"Com|HoverEscape", "Com|HoverReturn", "Com|ReticuleBL", "Com|ReticuleTL", "Com|ReticuleBR", "Com|ReticuleTR",
          "Sta|BarPoint", "Sta|FilledHeart", "Sta|LBuster", "Sta|NumberStrip", "Sta|StatusBase", "Sta|Tank",
          "Sta|TankFill", "Sta|WeaponSelected", "Sta|WeaponSelection", "Sta|Portrait", "Set|ArrowL", "Set|ArrowR",
          "Set|AudioBarHover", "Set|AudioBarNormal", "Set|AudioSliderHover", "Set|AudioSliderNormal",
          "Set|HoverDefaults", "Set|HoverPrimary", "Set|HoverRevert", "Set|HoverToTitle", "Set|HoverSave",
          "Set|HoverSecondary", "Set|SettingsBase", "Sav|ArrowDown", "Sav|ArrowUp", "Sav|HoverQuitGame",
          "Sav|HoverReturnToTitle", "Sav|HoverSave", "Sav|SaveBase", "Sav|Heart", "Sav|Subtank",
          "Sav|HoverEnterPassword", "Sav|HoverLoad", "Sav|SaveBaseTitle", "Pas|Cursor", "Pas|HoverAccept",
          "Pas|HoverCancel", "Pas|PasswordBase"}) {
        paths.push_back(pause + name);
    }
    for (const char* name : {"LightningBit", "NightmareCutter", "PrismGale", "ChaosGun", "SonicBlaster",
                             "PermafrostShield", "RockWrecker", "CausticSpray"}) {
        paths.push_back(std::string("Root/Images/GUI/HealthBar/") + name);
    }
    for (const char* name : {"Logo", "Background", "FrameFlash", "MenuBorderBot", "MenuBorderTop",
                             "MenuBorderBtnBotDark", "MenuBorderBtnBotLight", "MenuBorderBtnTopDark",
                             "MenuBorderBtnTopLight"}) {
        paths.push_back(std::string("Root/Images/GUI/TitleAnimParts/") + name);
    }
    for (const char* name : {"Base", "Continue", "NewGame", "LoadGame", "Settings", "Quit", "Player0", "Player1",
                             "Player2"}) {
        paths.push_back(std::string("Root/Images/GUI/TitleScreen/") + name);
    }
    const struct {
        const char* set;
        int frames;
    } frameSets[] = {{"TitleAnimXPlode", 31}, {"TitleAnimXUnfurl", 41}, {"TitleAnimXShine", 17}, {"MenuBG", 39},
                     {"XGlow", 4}};
    for (const auto& f : frameSets) {
        for (int i = 0; i < f.frames; ++i) {
            char number[16];
            std::snprintf(number, sizeof number, "%02i", i);
            paths.push_back(std::string("Root/Images/GUI/") + f.set + "/" + number);
        }
    }
    const std::string stage = "Root/Images/GUI/StageSelect/";
    for (const char* name : {"Base", "Background", "BackgroundPurple", "BackgroundMoon", "ReticuleOverA",
                             "ReticuleOverB", "DedidLogo", "Logo", "Portrait0", "Portrait3", "Portrait4",
                             "Portrait7"}) {
        paths.push_back(stage + name);
    }
    for (int i = 0; i < 8; ++i) {
        paths.push_back(stage + "Panel" + std::to_string(i));
        paths.push_back(stage + "Harp" + std::to_string(i));
    }
    for (int i = 0; i < 6; ++i) paths.push_back(stage + "Reticule" + std::to_string(i));
    return paths;
}

TEST(MenuContent, EveryPictureTheMenusDrawIsRegisteredAfterStartUp) {
    ExpectLibraryHolds(IRONVALE_BIN, IRONVALE_GAME_DIR, "menucontent", ExpectedPaths());
}

// The sounds and tunes the menus play by name: 16-bit PCM WAV files in the
// tree (the music is streamed, so a missing file would only show as
// silence); each tune is as long as the loop Menus/Setup.lua sets on it, and
// well under a megabyte.
TEST(MenuContent, TheMenusSoundsAndTunesAreSmallPcmFiles) {
    const struct {
        const char* name;
        double loopSeconds;  // 0: a sound
    } files[] = {{"MenuChange", 0.0}, {"MenuSelect", 0.0}, {"TitleTheme", 16.0}, {"StageSelect", 12.8}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const std::string path = std::string(IRONVALE_GAME_DIR) + "/Data/Audio/Menus/" + f.name + ".wav";
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << path;
        unsigned char header[44] = {};
        in.read(reinterpret_cast<char*>(header), sizeof header);
        ASSERT_EQ(in.gcount(), 44);
        auto u16 = [&](int at) { return static_cast<uint32_t>(header[at] | header[at + 1] << 8); };
        auto u32 = [&](int at) { return u16(at) | u16(at + 2) << 16; };
        EXPECT_EQ(std::string(reinterpret_cast<char*>(header), 4), "RIFF");
        EXPECT_EQ(std::string(reinterpret_cast<char*>(header) + 8, 4), "WAVE");
        EXPECT_EQ(u16(20), 1u);   // PCM
        EXPECT_EQ(u16(22), 1u);   // mono
        EXPECT_EQ(u16(34), 16u);  // bits a sample
        const uint32_t rate = u32(24), bytes = u32(40);
        EXPECT_EQ(rate, 22050u);
        const double seconds = static_cast<double>(bytes) / (2.0 * rate);
        if (f.loopSeconds > 0.0) {
            EXPECT_NEAR(seconds, f.loopSeconds, 0.001);
            EXPECT_LT(std::filesystem::file_size(path), 800u * 1024u);
        } else {
            EXPECT_LT(seconds, 1.0);
        }
    }
}

}  // namespace
