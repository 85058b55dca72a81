// Refills through the real program: a replay in the tiled demo
// (game/Replays/Refills.ivr) spends weapon energy and health, then takes a
// big weapon-energy cell with the weapon selected and a small health
// capsule. While the health bar runs each refill the world waits: the state
// log marks those ticks held, and nothing in the world moves. Headless and
// in a window the log is the same.

#include "support/GameTree.h"
#include "support/Program.h"
#include "support/StateLog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char* const kConfiguration =
    "OM_SetOption(\"WinSizeX\", 480)\n"
    "OM_SetOption(\"WinSizeY\", 360)\n"
    "OM_SetOption(\"ShowFPS\", false)\n";

const std::string kReplay = std::string(IRONVALE_REPLAY_DIR) + "/Refills.ivr";

int ReplayLength() { return ::ReplayLength(kReplay); }

ProcessResult Play(const std::string& dir, const std::string& log, const XvfbServer* x = nullptr) {
    EXPECT_GT(ReplayLength(), 0) << kReplay;
    std::vector<std::string> argv = {IRONVALE_BIN, "-skipto", "TiledDemo", "-ticks", std::to_string(ReplayLength()),
                                     "-replay", kReplay, "-statelog", log};
    ProcessOptions options = x ? WindowedProgramIn(dir, *x) : ProgramIn(dir);
    if (!x) argv.insert(argv.begin() + 1, "-headless");
    options.timeoutSeconds = 280;
    return RunProcess(argv, options);
}

// A run of consecutive held ticks: the first held line's index and length.
struct Span {
    size_t first = 0, length = 0;
};

std::vector<Span> HeldSpans(const std::vector<LogLine>& log) {
    std::vector<Span> spans;
    for (size_t i = 0; i < log.size(); ++i) {
        if (!log[i].held) continue;
        if (spans.empty() || spans.back().first + spans.back().length != i) spans.push_back({i, 0});
        ++spans.back().length;
    }
    return spans;
}

TEST(Refills, TheWorldWaitsForExactlyTheRefillsTicks) {
    const std::string dir = MakeGameTree(IRONVALE_GAME_DIR, "refills", {{"Configuration.lua", kConfiguration}});
    const ProcessResult r = Play(dir, "headless.log");
    ASSERT_TRUE(ExitedCleanly(r));
    const std::string text = ReadFile(dir + "/headless.log");
    const auto log = ParseStateLog(text);
    ASSERT_EQ(log.size(), static_cast<size_t>(ReplayLength()));
    const auto lines = SplitLines(text);

    // The cell's 8 units of energy come one a tick, the capsule's 2 units of
    // health one every 5 ticks. The world runs again on the tick the last
    // unit arrives, so it waits one tick less than the refill runs.
    const auto spans = HeldSpans(log);
    ASSERT_EQ(spans.size(), 2u) << text.substr(0, 2000);
    EXPECT_EQ(spans[0].length, 8u - 1u);
    EXPECT_EQ(spans[1].length, 2u * 5u - 1u);

    for (const Span& span : spans) {
        // Held: the player and every entity stay exactly where they were
        // (the hash covers every entity's place).
        const LogLine& before = log[span.first - 1];
        const std::string beforeHash = lines[span.first - 1].substr(lines[span.first - 1].find(" hash="));
        for (size_t i = span.first; i < span.first + span.length; ++i) {
            SCOPED_TRACE("tick " + std::to_string(log[i].tick));
            EXPECT_EQ(log[i].x, before.x);
            EXPECT_EQ(log[i].y, before.y);
            EXPECT_EQ(log[i].entities, before.entities);
            EXPECT_EQ(lines[i].substr(lines[i].find(" hash=")).substr(0, 23), beforeHash.substr(0, 23));
        }
    }
    // The health refill: one unit on the 5th held tick and the last on the
    // tick the world runs again.
    const Span& heal = spans[1];
    const int start = log[heal.first - 1].health;
    EXPECT_EQ(log[heal.first + 3].health, start);
    EXPECT_EQ(log[heal.first + 4].health, start + 1);
    EXPECT_EQ(log[heal.first + heal.length].health, start + 2);
    EXPECT_FALSE(log[heal.first + heal.length].held);
}

TEST(Refills, AWindowedRunLogsTheSameStates) {
    XvfbServer x;
    ASSERT_TRUE(x.Running()) << x.Error();
    const std::string dir = MakeGameTree(IRONVALE_GAME_DIR, "refills-window", {{"Configuration.lua", kConfiguration}});
    const ProcessResult window = Play(dir, "window.log", &x);
    ASSERT_TRUE(ExitedCleanly(window));
    const ProcessResult headless = Play(dir, "headless.log");
    ASSERT_TRUE(ExitedCleanly(headless));
    const std::string a = ReadFile(dir + "/window.log"), b = ReadFile(dir + "/headless.log");
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(FirstLogDifference(a, b), "");
}

}  // namespace
