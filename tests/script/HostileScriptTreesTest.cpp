// Scripts and settings that try to break the engine from outside: each tree
// under trees/hostile/ is run by the real (sanitized) program, which must
// finish normally, print what the tree expects and leave no sanitizer or
// leak report.

#include "support/Program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct HostileTree {
    const char* name;
    std::vector<std::string> arguments;
    // The whole of standard output.
    const char* out;
    // Lines that must be in the log, each exactly once.
    std::vector<std::string> logLines;
};

void PrintTo(const HostileTree& tree, std::ostream* os) { *os << tree.name; }

class HostileScripts : public ::testing::TestWithParam<HostileTree> {};

size_t CountOf(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
    return count;
}

TEST_P(HostileScripts, RunToTheEndWithoutHarm) {
    const HostileTree& tree = GetParam();
    std::vector<std::string> argv{IRONVALE_BIN, "-headless"};
    argv.insert(argv.end(), tree.arguments.begin(), tree.arguments.end());
    ProcessResult r = RunProcess(argv, ProgramIn(std::string(IRONVALE_TEST_TREES) + "/hostile/" + tree.name));
    EXPECT_TRUE(ExitedCleanly(r));
    EXPECT_EQ(r.out, tree.out) << r.err;
    for (const std::string& line : tree.logLines) EXPECT_EQ(CountOf(r.err, line + "\n"), 1u) << line << "\n" << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Trees, HostileScripts,
    ::testing::Values(
        // A __tostring that frees what VM_SetVar, VM_GetVar and RE_GetData
        // had looked up is never run: the argument is refused first.
        HostileTree{"tostring-frees-what-was-found",
                    {"-ticks", "1"},
                    "set\ttrue\t1\nget\t0\ndata\t0\told\n",
                    {"VM_SetVar:  Failed, invalid argument list", "VM_GetVar:  Failed, invalid argument list",
                     "DataList_GetData:  Failed, invalid argument list"}},
        // A __tostring that raises would unwind past the engine's clean-up.
        HostileTree{"tostring-raises",
                    {"-ticks", "1"},
                    "setvar\ttrue\ncreate\ttrue\nexecute\ttrue\nexists\tfalse\tfalse\n",
                    {"VM_SetVar:  Failed, invalid argument list", "AIAutoScript_Create: Failed, invalid argument list",
                     "LM_ExecuteScript: Failed, invalid argument list"}},
        // Reads of the wind that raise count as unset, once reported.
        HostileTree{"failing-global-reads",
                    {"-ticks", "3", "-skipto", "Stage"},
                    "tick\ntick\ntick\n",
                    {"LuaManager: Error, reading the global gfWindAngle failed (taken as unset): "
                     "Data/Scripts/Startup.lua:6: no global gfWindAngle",
                     "LuaManager: Error, reading the global gfWindStrength failed (taken as unset): "
                     "Data/Scripts/Startup.lua:6: no global gfWindStrength"}},
        HostileTree{"huge-window",
                    {"-ticks", "3"},
                    "",
                    {"Display of size 2147483647 by 2147483647 is larger than any display; using 16384 by 16384."}},
        HostileTree{"deep-trace",
                    {"-ticks", "1"},
                    "done\n",
                    {"Debug print: more than 64 levels are on; deeper lines are indented by 64."}},
        // Objects a purge keeps alive are still owned (and freed at exit).
        HostileTree{"keep-purge", {"-ticks", "1"}, "after purge\tfalse\n", {}}),
    [](const ::testing::TestParamInfo<HostileTree>& info) {
        std::string name = info.param.name;
        for (char& c : name)
            if (c == '-') c = '_';
        return name;
    });

}  // namespace
