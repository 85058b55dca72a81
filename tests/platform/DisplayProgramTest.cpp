// The real program in a window under a private Xvfb: the shader set that
// ships in the game tree builds at boot, and a context too old for shaders
// is reported and survived.

#include "support/Program.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Counts the lines of `log` that end with `ending`, so the tests can ignore whatever prefix the
// program puts before a status text. A last line with no newline still counts, and a trailing
// newline adds no empty line. For example, "a Status: 1\nb Status: 1" gives 2.
int CountLines(const std::string& log, const std::string& ending) {
    int count = 0;
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find('\n', start);
        if (end == std::string::npos) end = log.size();
        const std::string line = log.substr(start, end - start);
        // The size check comes first so that the suffix offset can never wrap below zero on a line
        // shorter than `ending`.
        if (line.size() >= ending.size() && line.compare(line.size() - ending.size(), ending.size(), ending) == 0)
            ++count;
        start = end + 1;
    }
    return count;
}

// Runs the game binary for 30 ticks with startup debug output in a window on the given server. The
// GL version override is set only when one is passed, so a plain run keeps the driver's own
// version.
ProcessResult RunWindowed(const XvfbServer& x, const std::string& glVersionOverride = "") {
    ProcessOptions opts = WindowedProgramIn(IRONVALE_GAME_DIR, x);
    if (!glVersionOverride.empty()) opts.setEnv["MESA_GL_VERSION_OVERRIDE"] = glVersionOverride;
    return RunProcess({IRONVALE_BIN, "-ticks", "30", "-startupdebug"}, opts);
}

TEST(DisplayProgram, BootBuildsTheTwelveShaders) {
    XvfbServer x;
    ASSERT_TRUE(x.Running()) << x.Error();
    ProcessResult r = RunWindowed(x);
    EXPECT_TRUE(ExitedCleanly(r));
    // Each shader that builds writes a line ending " Status: 1". Twelve of those and no failed
    // status mean the whole shipped set built.
    EXPECT_EQ(CountLines(r.err, " Status: 1"), 12) << r.err;
    EXPECT_EQ(CountLines(r.err, " Status: 0"), 0) << r.err;
    EXPECT_EQ(CountLines(r.err, "[GL Wrangling] Done"), 1) << r.err;
    EXPECT_EQ(CountLines(r.err, "[GL Shaders] Done"), 1) << r.err;
    EXPECT_EQ(r.err.find("running without shaders"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("is skipped"), std::string::npos) << r.err;
}

TEST(DisplayProgram, ContextOlderThanTwoRunsWithoutShaders) {
    XvfbServer x;
    ASSERT_TRUE(x.Running()) << x.Error();
    ProcessResult r = RunWindowed(x, "1.4");
    EXPECT_TRUE(ExitedCleanly(r));
    // The run checks the reported version line first. If the driver ignored the override, the
    // context is not old and the rest would test nothing, so the test is skipped rather than
    // failed.
    if (r.err.find("==> GL Version: 17039360") == std::string::npos)
        GTEST_SKIP() << "the driver did not take the version override:\n" << r.err;
    EXPECT_NE(r.err.find("OpenGL 1.4 is older than 2.0: running without shaders.\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("No OpenGL 2.0 entry points: the shader effects are off.\n"), std::string::npos) << r.err;
    // With no shaders built there is no status line at all, yet post processing still completes.
    EXPECT_EQ(r.err.find("Status:"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("[Post Process] Complete"), std::string::npos) << r.err;
}

}  // namespace
