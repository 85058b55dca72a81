// The GUI through the real program, headless: the console opened by its key
// runs a typed Lua line, and a script's GUI_ForceToTitle during the entity
// walk leaves the level at the end of the tick instead of wiping the
// entities inside the walk.

#include "support/GameTree.h"
#include "support/Program.h"
#include "support/StateLog.h"

#include <gtest/gtest.h>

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

}  // namespace
