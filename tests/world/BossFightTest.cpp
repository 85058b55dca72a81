// The boss fight played through the real program with the built game's
// data: a replay (game/Replays/BossFight.ivr) walks into the boss arena,
// where the gate shuts behind the player and the boss drops in, and wins the
// fight without dying; the arena then completes the stage, and a few
// seconds later the stage ends. Headless and in a window the replay writes
// the same state log. (The replay stops before the stage's end: a
// transition waits for a drawn frame before it fades, so in a window that
// falls behind the ticks it takes differ from a headless run's.)

#include "support/GameTree.h"
#include "support/Program.h"
#include "support/StateLog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A small window: the software rasteriser draws the arena in a reasonable
// time, and the game logic does not depend on the window's size.
const char* const kConfiguration =
    "OM_SetOption(\"WinSizeX\", 480)\n"
    "OM_SetOption(\"WinSizeY\", 360)\n"
    "OM_SetOption(\"ShowFPS\", false)\n";

// Added to the arena's script: an auto-script that says on the log at which
// tick the level's stage first counts as complete (the arena completes it
// when the boss is gone) and the player's health then.
const char* const kWatch =
    "gWatchTick = (gWatchTick or 0) + 1\n"
    "if not gWatchDone and MapM_IsStageComplete() then\n"
    "    gWatchDone = true\n"
    "    Debug_ForcePrint(\"Stage complete at tick \" .. gWatchTick .. \" with health \" ..\n"
    "                     Player_GetProperty(\"Health\") .. \"\\n\")\n"
    "end\n";

std::string ArenaTree(const std::string& stem) {
    const std::string script = ReadFile(std::string(IRONVALE_GAME_DIR) + "/Data/Scripts/Maps/BossArena.lua");
    EXPECT_FALSE(script.empty());
    const std::string arena = script +
                              "\nif not EM_Exists(\"Watch\") then\n"
                              "    AIAutoScript_Create(\"Watch\", \"Data/Scripts/Test/Watch.lua\", 1, false)\n"
                              "    DL_PopActiveEntity()\n"
                              "end\n";
    return MakeGameTree(IRONVALE_GAME_DIR, stem,
                        {{"Configuration.lua", kConfiguration},
                         {"Data/Scripts/Maps/BossArena.lua", arena},
                         {"Data/Scripts/Test/Watch.lua", kWatch}});
}

const std::string kReplay = std::string(IRONVALE_REPLAY_DIR) + "/BossFight.ivr";

// The last tick of the replay ("end N").
int ReplayLength() { return ::ReplayLength(kReplay); }

// Plays the replay in `dir`, headless or in a window on `x`, for `extra`
// ticks more than it holds (the game goes on without input); returns the
// run and leaves the state log in `dir`/`log`.
ProcessResult Play(const std::string& dir, const std::string& log, const XvfbServer* x = nullptr, int extra = 0) {
    EXPECT_GT(ReplayLength(), 0) << kReplay;
    const int ticks = ReplayLength() + extra;
    std::vector<std::string> argv = {IRONVALE_BIN, "-skipto", "BossArena", "-ticks", std::to_string(ticks),
                                     "-replay", kReplay, "-statelog", log};
    ProcessOptions options = x ? WindowedProgramIn(dir, *x) : ProgramIn(dir);
    if (!x) argv.insert(argv.begin() + 1, "-headless");
    // The window is drawn by the software rasteriser under the sanitizers:
    // far slower than the 60 ticks a second it is paced at.
    options.timeoutSeconds = 280;
    return RunProcess(argv, options);
}

// Ticks from the win to the stage's end, and the end's transition (a fade
// to black at 0.1 a tick, the change, a tick or two to spare).
constexpr int kStageEnds = 240, kTransition = 14;

TEST(BossFight, TheReplayWinsTheFightAndTheStageEnds) {
    const std::string dir = ArenaTree("bossfight");
    const ProcessResult r = Play(dir, "headless.log", nullptr, kStageEnds + kTransition);
    ASSERT_TRUE(ExitedCleanly(r));
    const auto log = ParseStateLog(ReadFile(dir + "/headless.log"));
    ASSERT_EQ(log.size(), static_cast<size_t>(ReplayLength() + kStageEnds + kTransition));
    for (const LogLine& l : log) ASSERT_NE(l.mode, "dying") << "tick " << l.tick;

    // The stage completes once, when the boss is gone, with the player
    // still standing, within the replay.
    const size_t at = r.err.find("Stage complete at tick ");
    ASSERT_NE(at, std::string::npos) << r.err.substr(r.err.size() > 4000 ? r.err.size() - 4000 : 0);
    int tick = 0, health = 0;
    ASSERT_EQ(std::sscanf(r.err.c_str() + at, "Stage complete at tick %d with health %d", &tick, &health), 2);
    EXPECT_GT(health, 0);
    // Into the room, the boss's entrance and a fight take more than a few
    // seconds.
    EXPECT_GT(tick, 600);
    EXPECT_LE(tick, ReplayLength());
    EXPECT_EQ(r.err.find("Stage complete at tick ", at + 1), std::string::npos);

    // Until the stage ends the arena holds its entities (the gate, its zone,
    // the director, the watcher; a few ticks of slack for where in a tick
    // the watcher looks); then the level is left for the stage select,
    // which keeps the player alone.
    for (const LogLine& l : log) {
        SCOPED_TRACE("tick " + std::to_string(l.tick));
        if (static_cast<int>(l.tick) < tick + kStageEnds - 5) {
            EXPECT_GT(l.entities, 1);
        }
    }
    EXPECT_EQ(log.back().entities, 1);
}

TEST(BossFight, AWindowedRunLogsTheSameStates) {
    XvfbServer x;
    ASSERT_TRUE(x.Running()) << x.Error();
    const std::string dir = ArenaTree("bossfight-window");
    const ProcessResult window = Play(dir, "window.log", &x);
    ASSERT_TRUE(ExitedCleanly(window));
    const ProcessResult headless = Play(dir, "headless.log");
    ASSERT_TRUE(ExitedCleanly(headless));
    const std::string a = ReadFile(dir + "/window.log"), b = ReadFile(dir + "/headless.log");
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(FirstLogDifference(a, b), "");
}

}  // namespace
