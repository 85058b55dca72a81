/*
 * Checks that ParseCommandLine turns an argument list into settings on the global state. A table
 * of argument lists, each paired with a test on the resulting GlobalState, covers flags, options
 * that take a value, a repeated option, a missing value and junk words. Parse resets the global
 * state before each run, so every case starts from the defaults rather than from the previous
 * case. Separate tests cover the notice printed for -skipto, an empty argv, and the early exit for
 * --help and --version.
 */
#include "core/CommandLine.h"
#include "core/GlobalState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The vector is taken by value, so adding the program name does not change the caller's case
// table; the result is a copy of the global state taken right after parsing.
GlobalState Parse(std::vector<const char*> args) {
    ResetGlobalState();
    // This becomes argv[0]; each case checks that programPath is "ironvale", so a case's own words
    // start at argv[1].
    args.insert(args.begin(), "ironvale");
    EXPECT_EQ(ParseCommandLine(static_cast<int>(args.size()), args.data(), Global()), CommandLineResult::Run);
    return Global();
}

TEST(CommandLine, FlagsTable) {
    struct Case {
        std::vector<const char*> args;
        // A plain function pointer, so each check must be a lambda with no captures.
        bool (*check)(const GlobalState&);
    } cases[] = {
        {{"-startupdebug"}, [](const GlobalState& g) { return g.startupDebug; }},
        {{"-blockaudio"}, [](const GlobalState& g) { return g.blockAudio && !g.blockMusic; }},
        {{"-blockmusic"}, [](const GlobalState& g) { return g.blockMusic; }},
        {{"-blocksound"}, [](const GlobalState& g) { return g.blockSound; }},
        {{"-bootjoystick"}, [](const GlobalState& g) { return g.bootJoystick; }},
        {{"-corvelbeats"}, [](const GlobalState& g) { return g.beatsRequested; }},
        {{"-logfps"}, [](const GlobalState& g) { return g.logFps; }},
        {{"-headless"}, [](const GlobalState& g) { return g.headless && !g.drawingEnabled; }},
        {{"-ticks", "60"}, [](const GlobalState& g) { return g.tickLimit == 60u; }},
        {{"-ticks", "-5"}, [](const GlobalState& g) { return g.tickLimit == 0u; }},
        {{"-ticks", "12abc"}, [](const GlobalState& g) { return g.tickLimit == 0u; }},
        {{"-seed", "4242"}, [](const GlobalState& g) { return g.seedGiven && g.seed == 4242u; }},
        {{"-screenshot", "shot.png"}, [](const GlobalState& g) { return g.screenshotPath == "shot.png"; }},
        {{"-skipto", "Stage1"}, [](const GlobalState& g) { return g.skipTo && g.skipToLevel == "Stage1"; }},
        // The value of an option is compared as an option in its turn.
        {{"-skipto", "-logfps"}, [](const GlobalState& g) { return g.skipTo && g.logFps; }},
        // Last -skipto wins; as the last argument it is ignored entirely.
        {{"-skipto", "A", "-skipto", "B"}, [](const GlobalState& g) { return g.skipToLevel == "B"; }},
        {{"-skipto"}, [](const GlobalState& g) { return !g.skipTo && g.skipToLevel.empty(); }},
        // A map path is kept as given; start-up tells it from a level name.
        {{"-skipto", "game/Maps/Room.tmx.gz", "-watch"},
         [](const GlobalState& g) { return g.skipTo && g.skipToLevel == "game/Maps/Room.tmx.gz" && g.watchLevel; }},
        {{"-logfps", "-logfps", "junk"}, [](const GlobalState& g) { return g.logFps; }},
        {{}, [](const GlobalState& g) { return !g.logFps && !g.headless && g.tickLimit == 0u && !g.watchLevel; }},
    };
    for (const Case& c : cases) {
        std::string joined;
        // Used only to name the failing arguments in the failure message.
        for (const char* a : c.args) joined += std::string(a) + " ";
        ::testing::internal::CaptureStderr();
        // Stderr is captured and thrown away because some options, such as -skipto, print a
        // notice.
        GlobalState g = Parse(c.args);
        ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(c.check(g)) << joined;
        EXPECT_EQ(g.programPath, "ironvale");
    }
}

TEST(CommandLine, SkipToAnnouncesTheLevel) {
    ::testing::internal::CaptureStderr();
    Parse({"-skipto", "Highway"});
    // The notice must match exactly, including its trailing newline.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Skipping to level Highway\n");
}

TEST(CommandLine, NoArgumentsReadsNothing) {
    ResetGlobalState();
    // With argc 0 and a null argv the parse still returns Run, and programPath stays empty because
    // argv[0] is never read.
    EXPECT_EQ(ParseCommandLine(0, nullptr, Global()), CommandLineResult::Run);
    EXPECT_TRUE(Global().programPath.empty());
}

TEST(CommandLine, HelpAndVersionExitBeforeStarting) {
    for (const char* opt : {"--help", "--version"}) {
        ResetGlobalState();
        const char* args[] = {"ironvale", opt};
        ::testing::internal::CaptureStdout();
        // Both options return ExitOk instead of Run and must write something to stdout.
        EXPECT_EQ(ParseCommandLine(2, args, Global()), CommandLineResult::ExitOk);
        std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_FALSE(out.empty()) << opt;
    }
}

}  // namespace
