// The per-tick state log of the real program: a line per tick in a fixed
// form, the same file from two headless runs and from a run in a window.

#include "support/Program.h"
#include "support/StateLog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs the real program headless on TiledDemo for 40 ticks with seed 7, writing its per-tick state
// log to `log`, and the tests compare the files. One test parses every line against a fixed
// pattern and checks that two identical runs write the same log. Another runs the same arguments
// in a window under Xvfb and expects the headless log. The last gives a path that cannot be opened
// and expects a report on standard error with a clean exit.
ProcessResult RunDemo(const std::string& log, ProcessOptions options) {
    return RunProcess({IRONVALE_BIN, "-headless", "-skipto", "TiledDemo", "-ticks", "40", "-seed", "7", "-statelog", log},
                      std::move(options));
}

TEST(StateLog, OneLinePerTickTheSameOnEveryRun) {
    const std::string dir = MakeTempDir("statelog");
    ProcessResult first = RunDemo(dir + "/a.log", ProgramIn(IRONVALE_GAME_DIR));
    ASSERT_TRUE(ExitedCleanly(first)) << first.err;
    ProcessResult second = RunDemo(dir + "/b.log", ProgramIn(IRONVALE_GAME_DIR));
    ASSERT_TRUE(ExitedCleanly(second)) << second.err;
    const std::string a = ReadFile(dir + "/a.log"), b = ReadFile(dir + "/b.log");
    const auto lines = SplitLines(a);
    // One line per tick: `-ticks 40` gives exactly 40.
    ASSERT_EQ(lines.size(), 40u) << a;
    for (size_t i = 0; i < lines.size(); ++i) {
        unsigned tick = 0, bits[4] = {}, flags = 0;
        int health = 0, entities = 0, held = 0, end = 0;
        char mode[16] = {}, screen[16] = {}, focus[32] = {};
        unsigned long long hash = 0;
        // The `%*[^)]` conversions skip the bracketed text after each hex value without storing
        // it, and `%n` is not counted in the return value, so a full match gives 13.
        const int fields = std::sscanf(lines[i].c_str(),
                                       "tick %u x=%8x(%*[^)]) y=%8x(%*[^)]) vx=%8x(%*[^)]) vy=%8x(%*[^)]) "
                                       "mode=%15[a-z] flags=%8x health=%d entities=%d hash=%16llx held=%d screen=%15[a-z] "
                                       "focus=%31s%n",
                                       &tick, &bits[0], &bits[1], &bits[2], &bits[3], mode, &flags, &health, &entities,
                                       &hash, &held, screen, focus, &end);
        EXPECT_EQ(fields, 13) << lines[i];
        EXPECT_STREQ(screen, "game") << lines[i];
        EXPECT_STREQ(focus, "-") << lines[i];
        // If the scan stops early, `end` stays 0; when it equals the line length, nothing trails
        // the focus field.
        EXPECT_EQ(static_cast<size_t>(end), lines[i].size()) << lines[i];
        EXPECT_EQ(tick, i + 1) << lines[i];
        EXPECT_GE(entities, 1) << lines[i];  // the player at least
    }
    EXPECT_EQ(FirstLogDifference(a, b), "");
}

TEST(StateLog, AWindowedRunLogsWhatAHeadlessRunLogs) {
    const std::string dir = MakeTempDir("statelog-window");
    ProcessResult headless = RunDemo(dir + "/headless.log", ProgramIn(IRONVALE_GAME_DIR));
    ASSERT_TRUE(ExitedCleanly(headless)) << headless.err;
    XvfbServer x;
    ASSERT_TRUE(x.Running()) << x.Error();
    // These are RunDemo's arguments without `-headless`.
    ProcessResult windowed = RunProcess({IRONVALE_BIN, "-skipto", "TiledDemo", "-ticks", "40", "-seed", "7", "-statelog",
                                         dir + "/window.log"},
                                        WindowedProgramIn(IRONVALE_GAME_DIR, x));
    ASSERT_TRUE(ExitedCleanly(windowed)) << windowed.err;
    EXPECT_EQ(FirstLogDifference(ReadFile(dir + "/headless.log"), ReadFile(dir + "/window.log")), "");
}

TEST(StateLog, AFileThatCannotBeWrittenIsReportedAndTheRunGoesOn) {
    ProcessResult r = RunProcess({IRONVALE_BIN, "-headless", "-ticks", "2", "-statelog", "/nonexistent/dir/s.log"},
                                 ProgramIn(IRONVALE_GAME_DIR));
    EXPECT_TRUE(ExitedCleanly(r)) << r.err;
    // Only the message up to its opening bracket is checked, so the reason given inside it can be
    // any text.
    EXPECT_NE(r.err.find("State log: cannot write /nonexistent/dir/s.log ("), std::string::npos) << r.err;
}

}  // namespace
