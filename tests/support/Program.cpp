/*
 * Builds the options for running the real program inside a game tree and judges how its runs
 * ended: no time-out, the expected exit status and no sanitizer output. For content tests it also
 * checks that every listed library path is present. ExpectLibraryHolds ties these together by
 * running a patched copy of the game's tree.
 */
#include "support/Program.h"

#include "support/GameTree.h"

ProcessOptions ProgramIn(const std::string& dir) {
    ProcessOptions opts;
    opts.workingDir = dir;
    // The limit is 120 seconds, twice the default, so only a hang reaches it.
    opts.timeoutSeconds = 120;
    return opts;
}

ProcessOptions WindowedProgramIn(const std::string& dir, const XvfbServer& x) {
    ProcessOptions opts = ProgramIn(dir);
    // On top of ProgramIn's directory and limit, points the child at the given X display and
    // forces Mesa's software softpipe driver.
    opts.setEnv["DISPLAY"] = x.Display();
    opts.setEnv["LIBGL_ALWAYS_SOFTWARE"] = "1";
    opts.setEnv["GALLIUM_DRIVER"] = "softpipe";
    return opts;
}

::testing::AssertionResult NoSanitizerReport(const std::string& log) {
    // Any of these substrings anywhere in the log fails the check; the message quotes the first
    // one found in this order, with the whole log.
    for (const char* report : {"LeakSanitizer", "AddressSanitizer", "UndefinedBehaviorSanitizer", "runtime error"}) {
        if (log.find(report) != std::string::npos)
            return ::testing::AssertionFailure() << "the sanitizers reported (\"" << report << "\"):\n" << log;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ExitedCleanly(const ProcessResult& r, int status) {
    // The time-out is reported before the status, since a run killed at the limit always has
    // status -1.
    if (r.timedOut) return ::testing::AssertionFailure() << "killed at the time limit; its log:\n" << r.err;
    if (r.exitStatus != status)
        return ::testing::AssertionFailure() << "exit status " << r.exitStatus << ", expected " << status
                                             << "; its log:\n" << r.err;
    return NoSanitizerReport(r.err);
}

void ExpectLibraryHolds(const std::string& bin, const std::string& gameDir, const std::string& stem,
                        const std::vector<std::string>& paths) {
    const std::string startupPath = "Data/Scripts/Startup.lua";
    std::string startup = ReadFile(gameDir + "/" + startupPath);
    ASSERT_FALSE(startup.empty()) << gameDir << "/" << startupPath;
    // The check is appended to the game's own start-up script, so it runs after the rest of that
    // chunk; `checked` counts the paths tested.
    startup += "\nlocal checked = 0\n";
    for (const std::string& p : paths) {
        // Each path is pasted into a Lua string literal as it stands, so it must contain no quote
        // or backslash.
        startup += "if not DL_Exists(\"" + p + "\") then Debug_ForcePrint(\"MISSING " + p +
                   "\\n\") end\nchecked = checked + 1\n";
    }
    startup += "Debug_ForcePrint(\"CHECKED \" .. checked .. \"\\n\")\n";
    // The game's own settings: a tree of its own has none unless given.
    const std::string tree = MakeGameTree(
        gameDir, stem, {{startupPath, startup}, {"Configuration.lua", ReadFile(gameDir + "/Configuration.lua")}});
    const ProcessResult r = RunProcess({bin, "-headless", "-ticks", "2"}, ProgramIn(tree));
    EXPECT_TRUE(ExitedCleanly(r));
    // CHECKED with the full count shows that the appended code ran to its end, which is what makes
    // the absence of MISSING meaningful.
    EXPECT_NE(r.err.find("CHECKED " + std::to_string(paths.size()) + "\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("MISSING"), std::string::npos) << r.err;
    for (const char* failure : {"could not be opened", "Failed, no Bitmap named", "Failed, no Palette named", "Lua Error"})
        EXPECT_EQ(r.err.find(failure), std::string::npos) << failure << "\n" << r.err;
}
