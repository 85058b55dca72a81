// Runs the real program headless in a small game tree whose start-up scripts
// call every LM_, DL_, VM_, DataList_, OM_ and FS_ function, and compares what
// the scripts printed with what those functions must answer.

#include "support/Program.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

const char kExpectedOutput[] =
    "random = 4, 0\n"
    "tarball = false\n"
    "call stack = Data/Scripts/Startup.lua, nil\n"
    "child args = 2, 7, seven\n"
    "child call stack = Data/Scripts/Child.lua, Data/Scripts/Startup.lua\n"
    "own args after child = 2, 7, 8, last\n"
    "macro = a, NULLx, %0\n"
    "macro line 2 = a\n"
    "options = 640, true, 1.5, false, -700\n"
    "haste = 2\n"
    "exists before = false\n"
    "vars = true, 3, NULL, Vale, 0\n"
    "active = true, 0\n"
    "pushed = false\n"
    "popped = true\n"
    "indexed = 1, true\n"
    "removed = false\n"
    "purged = false, false\n"
    "data list = 0\n"
    "scan = .. Child.lua SetupFuncs.lua Startup.lua Sub/ Leaf.lua\n"
    "first again = true\n"
    "closed = NULL\n";

TEST(ExerciseTree, EveryScriptFunctionAnswersAsDocumented) {
    ProcessResult r =
        RunProcess({IRONVALE_BIN, "-headless", "-ticks", "1"}, ProgramIn(std::string(IRONVALE_TEST_TREES) + "/exercise"));
    EXPECT_TRUE(ExitedCleanly(r));
    EXPECT_EQ(r.out, kExpectedOutput);

    // The failures print their messages, in call order, and nothing crashes.
    const std::vector<std::string> messages = {
        "LM_GetRandomNumber: Failed, invalid argument list",
        "LuaManager:  Could not open tarball mode on Data/NoArchive.clf",
        "OM_GetOption:  Failed, option Nope not found",
        "OM_SetOption:  Failed, option Nope not found",
        "[DataLibrary] GetEntry(N):  Error, Root/Variables/Game/Progress/Lives not found",
        "DataList_Define:  Failed, no active object",
        "DataList_SetData:  Failed, no active object",
        "DataList_GetData:  Failed, no active object",
        "FS_Reset:  Failed, no open CorvelFileSystem.",
        "[Post Process] Complete",
    };
    std::istringstream in(r.err);
    std::string line;
    size_t next = 0;
    while (next < messages.size() && std::getline(in, line))
        if (line == messages[next]) ++next;
    EXPECT_EQ(next, messages.size()) << "missing: " << (next < messages.size() ? messages[next] : "") << "\n"
                                     << r.err;
    // The silenced call printed nothing: the one argument message is the
    // unsilenced call's.
    EXPECT_EQ(r.err.find("LM_GetRandomNumber: Failed"), r.err.rfind("LM_GetRandomNumber: Failed"));
}

}  // namespace
