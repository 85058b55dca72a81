// The GUI through the real program: the console opened by its key runs a
// typed Lua line; a script's GUI_ForceToTitle during the entity walk leaves
// the level at the end of the tick instead of wiping the entities inside the
// walk; and in a window the head-up display and the open console are drawn
// over the level where they belong.

#include "support/GameTree.h"
#include "support/Program.h"
#include "support/StateLog.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// Allegro key codes.
constexpr int kTab = 64, kEnter = 67, kLeftShift = 215;

// A replay that presses Tab at tick 10, then types `text` one character
// every two ticks (holding Shift for the characters that need it) and Enter.
std::string TypingReplay(const std::string& text, int ticks) {
    struct Key {
        int code;
        bool shift;
    };
    auto keyOf = [](char c) -> Key {
        if (c >= 'a' && c <= 'z') return {1 + (c - 'a'), false};
        if (c >= 'A' && c <= 'Z') return {1 + (c - 'A'), true};
        if (c >= '0' && c <= '9') return {27 + (c - '0'), false};
        switch (c) {
            case '(': return {27 + 9, true};
            case ')': return {27 + 0, true};
            case '*': return {27 + 8, true};
            case ' ': return {75, false};
            case '=': return {62, false};
            default: ADD_FAILURE() << "no key for " << c; return {75, false};
        }
    };
    std::vector<std::string> events(static_cast<size_t>(ticks) + 1);
    // Down on one tick, up on the next: the controls see the key held.
    auto press = [&](int tick, Key key) {
        const std::string down = key.shift ? std::to_string(key.code) + "," + std::to_string(kLeftShift)
                                            : std::to_string(key.code);
        events[static_cast<size_t>(tick)] += " kd " + std::to_string(key.code) + " " + down;
        events[static_cast<size_t>(tick) + 1] += " ku -";
    };
    press(10, {kTab, false});
    int tick = 14;
    for (char c : text) {
        press(tick, keyOf(c));
        tick += 2;
    }
    press(tick, {kEnter, false});
    std::string out = "IVREPLAY 1\nseed 7\njoystick none\n";
    for (int t = 1; t <= ticks; ++t) out += std::to_string(t) + events[static_cast<size_t>(t)] + "\n";
    out += "end " + std::to_string(ticks) + "\n";
    return out;
}

TEST(GUITree, TheConsoleRunsATypedLuaLine) {
    const std::string dir = MakeGameTree(
        IRONVALE_GAME_DIR, "gui-console",
        {{"Configuration.lua", "function Say(n) Debug_ForcePrint(\"the console said \" .. n .. \"\\n\") end\n"},
         {"typing.ivr", TypingReplay("Say(6*7)", 60)}});
    const ProcessResult r = RunProcess(
        {IRONVALE_BIN, "-headless", "-skipto", "TiledDemo", "-ticks", "60", "-replay", "typing.ivr"}, ProgramIn(dir));
    ASSERT_TRUE(ExitedCleanly(r));
    EXPECT_NE(r.err.find("the console said 42"), std::string::npos) << r.err.substr(r.err.size() > 3000 ? r.err.size() - 3000 : 0);
}

TEST(GUITree, ForcingTheTitleFromAScriptLeavesTheLevelBetweenWalks) {
    const std::string script = ReadFile(std::string(IRONVALE_GAME_DIR) + "/Data/Scripts/Maps/TiledDemo.lua");
    ASSERT_FALSE(script.empty());
    const std::string dir = MakeGameTree(
        IRONVALE_GAME_DIR, "gui-title",
        {{"Data/Scripts/Maps/TiledDemo.lua",
          script + "\nAIAutoScript_Create(\"Leave\", \"Data/Scripts/Test/Leave.lua\", 1, false)\nDL_PopActiveEntity()\n"},
         {"Data/Scripts/Test/Leave.lua",
          "gLeaveTicks = (gLeaveTicks or 0) + 1\nif gLeaveTicks == 20 then GUI_ForceToTitle() end\n"}});
    const ProcessResult r = RunProcess(
        {IRONVALE_BIN, "-headless", "-skipto", "TiledDemo", "-ticks", "40", "-statelog", "title.log"}, ProgramIn(dir));
    ASSERT_TRUE(ExitedCleanly(r));
    const auto log = ParseStateLog(ReadFile(dir + "/title.log"));
    ASSERT_EQ(log.size(), 40u);
    // The level's entities until the tick the script asked, the player alone
    // from the next on.
    EXPECT_GT(log[5].entities, 1);
    EXPECT_EQ(log.back().entities, 1);
}

// Pixels where two screenshots of the same size differ, as a box and a count.
struct Difference {
    int count = 0, left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

Difference Compare(const std::string& a, const std::string& b) {
    Difference d;
    EXPECT_TRUE(al_init());
    EXPECT_TRUE(al_init_image_addon());
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    ALLEGRO_BITMAP* first = al_load_bitmap(a.c_str());
    ALLEGRO_BITMAP* second = al_load_bitmap(b.c_str());
    EXPECT_NE(first, nullptr) << a;
    EXPECT_NE(second, nullptr) << b;
    if (first && second && al_get_bitmap_width(first) == al_get_bitmap_width(second) &&
        al_get_bitmap_height(first) == al_get_bitmap_height(second)) {
        for (int y = 0; y < al_get_bitmap_height(first); ++y) {
            for (int x = 0; x < al_get_bitmap_width(first); ++x) {
                unsigned char r1, g1, b1, r2, g2, b2;
                al_unmap_rgb(al_get_pixel(first, x, y), &r1, &g1, &b1);
                al_unmap_rgb(al_get_pixel(second, x, y), &r2, &g2, &b2);
                if (r1 == r2 && g1 == g2 && b1 == b2) continue;
                ++d.count;
                d.left = std::min(d.left, x);
                d.top = std::min(d.top, y);
                d.right = std::max(d.right, x);
                d.bottom = std::max(d.bottom, y);
            }
        }
    }
    if (first) al_destroy_bitmap(first);
    if (second) al_destroy_bitmap(second);
    return d;
}

// The window the size of the virtual screen, so a window pixel is a screen
// pixel.
const char* const kSmallWindow =
    "OM_SetOption(\"WinSizeX\", 480)\n"
    "OM_SetOption(\"WinSizeY\", 360)\n"
    "OM_SetOption(\"ShowFPS\", false)\n";

// A windowed run of the tiled demo's first 40 ticks, standing still, with
// `scriptLine` added to the level's script and `replay` as its input when
// given; gives the screenshot's path.
std::string Shot(const XvfbServer& x, const std::string& stem, const std::string& scriptLine,
                 const std::string& replay) {
    const std::string script = ReadFile(std::string(IRONVALE_GAME_DIR) + "/Data/Scripts/Maps/TiledDemo.lua");
    std::map<std::string, std::string> files = {{"Configuration.lua", kSmallWindow},
                                                {"Data/Scripts/Maps/TiledDemo.lua", script + "\n" + scriptLine + "\n"}};
    if (!replay.empty()) files["input.ivr"] = replay;
    const std::string dir = MakeGameTree(IRONVALE_GAME_DIR, stem, files);
    std::vector<std::string> argv = {IRONVALE_BIN, "-skipto", "TiledDemo", "-ticks", "40", "-seed", "7",
                                     "-screenshot", "shot.png"};
    if (!replay.empty()) argv.insert(argv.end(), {"-replay", "input.ivr"});
    const ProcessResult r = RunProcess(argv, WindowedProgramIn(dir, x));
    EXPECT_TRUE(ExitedCleanly(r));
    return dir + "/shot.png";
}

// Against the level as it starts, the same level without the health bar and
// with the console opened differ only where each is drawn.
TEST(GUITree, TheHealthBarAndTheOpenConsoleAreDrawnWhereTheyBelong) {
    XvfbServer x;
    ASSERT_TRUE(x.Running()) << x.Error();
    const std::string plain = Shot(x, "gui-plain", "", "");

    const Difference bar = Compare(plain, Shot(x, "gui-no-bar", "MapM_SuppressHealthBar()", ""));
    EXPECT_GT(bar.count, 300);
    // The frame from x 16, the lowest tick at (21, 107) of a bar for 18.
    EXPECT_GE(bar.left, 16);
    EXPECT_LE(bar.right, 16 + 48);
    EXPECT_LE(bar.bottom, 140);
    EXPECT_GE(bar.bottom, 107);

    // The console's panel: the top 160 rows, edge to edge.
    const Difference console = Compare(plain, Shot(x, "gui-console-open", "", TypingReplay("", 40)));
    EXPECT_GT(console.count, 480 * 100);
    EXPECT_LE(console.left, 2);
    EXPECT_GE(console.right, 477);
    EXPECT_LE(console.top, 2);
    EXPECT_LE(console.bottom, 162);
    EXPECT_GE(console.bottom, 150);
}

}  // namespace
