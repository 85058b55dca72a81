// The menus through the real program. A replay (game/Replays/MenusToSave.ivr)
// starts a new game on the title screen, walks the intro stage to its end,
// picks Glades on the stage select, plays into it and saves from the pause
// screen; headless and in a window it writes the same state log. A second
// run of the same game tree (Continue.ivr) continues from that save on the
// title: the save is loaded and the stage select opens.

#include "support/GameTree.h"
#include "support/Program.h"
#include "support/StateLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

const char* const kConfiguration =
    "OM_SetOption(\"WinSizeX\", 480)\n"
    "OM_SetOption(\"WinSizeY\", 360)\n"
    "OM_SetOption(\"ShowFPS\", false)\n";

std::string Replay(const char* name) { return std::string(IRONVALE_REPLAY_DIR) + "/" + name; }

ProcessResult Play(const std::string& dir, const std::string& replay, const std::string& log,
                   const XvfbServer* x = nullptr) {
    const int length = ReplayLength(replay);
    EXPECT_GT(length, 0) << replay;
    std::vector<std::string> argv = {IRONVALE_BIN, "-ticks", std::to_string(length), "-replay", replay,
                                     "-statelog", log};
    ProcessOptions options = x ? WindowedProgramIn(dir, *x) : ProgramIn(dir);
    if (!x) argv.insert(argv.begin() + 1, "-headless");
    options.timeoutSeconds = 280;
    return RunProcess(argv, options);
}

// The screens a log passes through, each run of equal (screen, focus) once.
std::vector<std::pair<std::string, std::string>> Screens(const std::vector<LogLine>& log) {
    std::vector<std::pair<std::string, std::string>> screens;
    for (const LogLine& l : log)
        if (screens.empty() || screens.back() != std::make_pair(l.screen, l.focus)) screens.emplace_back(l.screen, l.focus);
    return screens;
}

TEST(MenuFlow, ANewGameGoesThroughTheStageSelectIntoGladesAndSavesThere) {
    const std::string dir = MakeGameTree(IRONVALE_GAME_DIR, "menuflow", {{"Configuration.lua", kConfiguration}});
    const ProcessResult r = Play(dir, Replay("MenusToSave.ivr"), dir + "/headless.log");
    ASSERT_TRUE(ExitedCleanly(r));
    const auto log = ParseStateLog(ReadFile(dir + "/headless.log"));
    ASSERT_EQ(log.size(), static_cast<size_t>(ReplayLength(Replay("MenusToSave.ivr"))));
    using Screen = std::pair<std::string, std::string>;
    EXPECT_EQ(Screens(log), (std::vector<Screen>{{"title", "-"},
                                                 {"select", "-"},  // the new game's way into the intro stage
                                                 {"game", "-"},    // the intro stage
                                                 {"select", "-"},
                                                 {"game", "-"},  // Glades
                                                 {"game", "PauseScreen"},
                                                 {"game", "-"}}));
    // Glades is the tiled demo: the sub tank on the way held the world while
    // the health bar presented it, before the pause.
    bool heldBeforePause = false;
    for (const LogLine& l : log) {
        if (l.focus == "PauseScreen") break;
        heldBeforePause = heldBeforePause || l.held;
    }
    EXPECT_TRUE(heldBeforePause);
    EXPECT_TRUE(std::filesystem::exists(dir + "/Saves/Save00.ivsv")) << r.err.substr(r.err.size() > 3000 ? r.err.size() - 3000 : 0);

    // The next run continues from it: the player takes the save's sub tank
    // and the stage select opens.
    const ProcessResult next = Play(dir, Replay("Continue.ivr"), dir + "/continue.log");
    ASSERT_TRUE(ExitedCleanly(next));
    EXPECT_NE(next.err.find("Running save: "), std::string::npos) << next.err;
    EXPECT_NE(next.err.find(" Has sub tank in slot 1"), std::string::npos) << next.err;
    const auto again = ParseStateLog(ReadFile(dir + "/continue.log"));
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(Screens(again), (std::vector<Screen>{{"title", "-"}, {"title", "PauseScreen"}, {"select", "-"}}));
}

TEST(MenuFlow, AWindowedRunLogsTheSameStates) {
    XvfbServer x;
    ASSERT_TRUE(x.Running()) << x.Error();
    const std::string dir = MakeGameTree(IRONVALE_GAME_DIR, "menuflow-window", {{"Configuration.lua", kConfiguration}});
    const ProcessResult window = Play(dir, Replay("MenusToSave.ivr"), dir + "/window.log", &x);
    ASSERT_TRUE(ExitedCleanly(window));
    std::filesystem::remove_all(dir + "/Saves");
    const ProcessResult headless = Play(dir, Replay("MenusToSave.ivr"), dir + "/headless.log");
    ASSERT_TRUE(ExitedCleanly(headless));
    const std::string a = ReadFile(dir + "/window.log"), b = ReadFile(dir + "/headless.log");
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(FirstLogDifference(a, b), "");
}

}  // namespace
