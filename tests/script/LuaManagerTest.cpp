/*
 * Tests of the Lua script manager: running strings and files, script arguments, random numbers,
 * the silence flag, macro expansion, the call stack, script paths, archive ("tarball") mode and
 * reading global numbers. Each test gets its own LuaManager and temporary directory from the
 * fixture, and standard error is captured around calls so the exact messages can be compared. The
 * archive fixture installs a fake reader and boots archive mode in its own SetUp, so every archive
 * test starts with the archive open and the boot log saved.
 */
#include "script/LuaBinding.h"
#include "script/LuaManager.h"
#include "support/Process.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

class LuaManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The silence flag is set through a free function, not through lm_, so it is reset on both
        // ends; otherwise a test that calls LM_SetSilenceFlag(true) would mute the next test's
        // expected messages.
        SetSilenced(false);
        dir_ = MakeTempDir("lua");
    }
    void TearDown() override { SetSilenced(false); }

    std::string WriteScript(const std::string& name, const std::string& source) {
        std::string path = dir_ + "/" + name;
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before its path is handed to a script.
        std::ofstream(path) << source;
        return path;
    }

    // Runs Lua text and returns the global `result` as a string ("nil" when unset).
    std::string Run(const std::string& code) {
        // The return value is ignored: a failing chunk leaves `result` as it was, which is why
        // callers that compare results reset it first.
        lm_.ExecuteString(code.c_str());
        return Global("result");
    }

    std::string Global(const char* name) {
        lua_State* L = lm_.GetLuaState();
        lua_getglobal(L, name);
        // nil is checked before ValueText so that an unset global reads as the plain text "nil".
        std::string out = lua_isnil(L, -1) ? "nil" : ValueText(L, -1);
        lua_pop(L, 1);
        return out;
    }

    LuaManager lm_;
    std::string dir_;
};

TEST_F(LuaManagerTest, ExecuteStringReportsSyntaxErrorsWithoutRunning) {
    CaptureStderr();
    // The check that "attempt to call" is absent shows that a chunk that fails to load is not then
    // called; depth 0 shows its call-stack entry is removed on both the load and the run failure
    // paths.
    EXPECT_FALSE(lm_.ExecuteString("result = = 1"));
    std::string err = GetCapturedStderr();
    EXPECT_NE(err.find("Lua Error during Loading: [string \"Passed Chunk\"]:1:"), std::string::npos) << err;
    EXPECT_EQ(err.find("attempt to call"), std::string::npos) << err;
    EXPECT_EQ(lm_.CallStackDepth(), 0);

    CaptureStderr();
    EXPECT_FALSE(lm_.ExecuteString("error('boom')"));
    EXPECT_NE(GetCapturedStderr().find("Lua Error during Execution: [string \"Passed Chunk\"]:1: boom"),
              std::string::npos);
    EXPECT_EQ(lm_.CallStackDepth(), 0);
}

TEST_F(LuaManagerTest, MissingFileReportsLoadingError) {
    CaptureStderr();
    EXPECT_FALSE(lm_.ExecuteFile((dir_ + "/nope.lua").c_str()));
    EXPECT_NE(GetCapturedStderr().find("Lua Error during Loading: cannot open"), std::string::npos);
    EXPECT_EQ(lm_.CallStackDepth(), 0);
}

TEST_F(LuaManagerTest, NestedScriptArgumentsReplaceTheCallersForGood) {
    std::string inner = WriteScript("inner.lua", "innerArg = LM_GetScriptArgument(0)");
    std::string outer = WriteScript("outer.lua",
                                    "before = LM_GetScriptArgument(1)\n"
                                    "LM_ExecuteScript('" + inner + "', 7)\n"
                                    "after = LM_GetScriptArgument(0)\n"
                                    "count = LM_GetNumOfArgs()\n"
                                    "gone = LM_GetScriptArgument(5)\n"
                                    "asNumber = LM_GetScriptArgument(0, true) + 1\n"
                                    "echo = LM_GetScriptArgument(0, 1, 'last')\n");
    // Arguments are numbered from 0, so index 1 of ('a', 2.5, true) is 2.5. The inner call with 7
    // replaces the outer script's arguments even after it returns: argument 0 becomes 7, the count
    // becomes 1, index 5 is nil, and 7 read as a number plus 1 gives 8.
    Run("LM_ExecuteScript('" + outer + "', 'a', 2.5, true)");
    EXPECT_EQ(Global("before"), "2.5");
    EXPECT_EQ(Global("innerArg"), "7");
    EXPECT_EQ(Global("after"), "7");
    EXPECT_EQ(Global("count"), "1");
    EXPECT_EQ(Global("gone"), "nil");
    EXPECT_EQ(Global("asNumber"), "8");
    EXPECT_EQ(Global("echo"), "last");
}

TEST_F(LuaManagerTest, EngineArgumentsAreFloatTextAndUnknownTypesStayUnset) {
    std::string script = WriteScript("args.lua",
                                     "a0 = LM_GetScriptArgument(0)\n"
                                     "a1 = LM_GetScriptArgument(1)\n"
                                     "a2 = LM_GetScriptArgument(2)\n"
                                     "n2 = LM_GetScriptArgument(2, 0)\n");
    CaptureStderr();
    // An argument of Unknown kind is reported by its type text and left unset. The number 2 reads
    // back as "2.000000", and reading unset slot 2 with a second argument gives 0 instead of nil.
    lm_.ExecuteLuaFile(script.c_str(), {LuaManager::NumberArg(2), LuaManager::StringArg("Bee"),
                                        {LuaManager::Argument::Kind::Unknown, 0, {}, "Q"}});
    EXPECT_EQ(GetCapturedStderr(), "LuaManager::ExecuteLuaFile:  Error, cannot resolve type Q\n");
    EXPECT_EQ(Global("a0"), "2.000000");
    EXPECT_EQ(Global("a1"), "Bee");
    EXPECT_EQ(Global("a2"), "nil");
    EXPECT_EQ(Global("n2"), "0");
}

TEST_F(LuaManagerTest, RandomNumberBounds) {
    // Equal bounds give that value; reversed bounds (5, 1) still stay within 1 to 5; the full int
    // range must not overflow. `result` stays 1 unless some draw lands outside the range.
    EXPECT_EQ(Run("result = LM_GetRandomNumber(3, 3)"), "3");
    EXPECT_EQ(Run("result = 1 for i = 1, 200 do local r = LM_GetRandomNumber(5, 1) "
                  "if r < 1 or r > 5 then result = r end end"),
              "1");
    EXPECT_EQ(Run("result = 1 for i = 1, 50 do local r = LM_GetRandomNumber(-2147483648, 2147483647) "
                  "if r < -2147483648 or r > 2147483647 then result = r end end"),
              "1");
    CaptureStderr();
    // A single argument is refused with the shared message, and the call returns 0.
    EXPECT_EQ(Run("result = LM_GetRandomNumber(4)"), "0");
    EXPECT_EQ(GetCapturedStderr(), "LM_GetRandomNumber: Failed, invalid argument list\n");
}

TEST_F(LuaManagerTest, SilenceFlagMutesSharedMessagesOnly) {
    struct Case {
        const char* code;
        const char* message;  // what prints when not silenced
        bool muted;
    } cases[] = {
        {"LM_GetRandomNumber()", "LM_GetRandomNumber: Failed, invalid argument list\n", true},
        {"LM_ExecuteScript()", "LM_ExecuteScript: Failed, invalid argument list\n", true},
        {"LM_ExecuteScript('/no/such/file.lua')", "Lua Error during Loading: cannot open /no/such/file.lua: No such file or directory\n", true},
        {"LM_GetScriptArgument()", "LM_GetScriptArgument: Failed, invalid argument list\n", true},
        {"LM_BootTarballMode('nowhere.clf')", "LuaManager:  Could not open tarball mode on nowhere.clf\n", false},
    };
    // Each case runs twice, with the flag set from Lua first. The shared refusals and the loading
    // error are muted, but the failure to open archive mode prints either way.
    for (const Case& c : cases) {
        for (bool silenced : {false, true}) {
            Run(std::string("LM_SetSilenceFlag(") + (silenced ? "true" : "false") + ")");
            CaptureStderr();
            Run(c.code);
            std::string expected = (silenced && c.muted) ? "" : c.message;
            EXPECT_EQ(GetCapturedStderr(), expected) << c.code << " silenced=" << silenced;
        }
    }
}

TEST_F(LuaManagerTest, MacroExpansionTable) {
    lm_.ClearMacroArguments();
    lm_.AddMacroArgument("a");
    lm_.AddMacroArgument("bb");
    struct Case {
        const char* text;
        const char* expanded;
    } cases[] = {
        {"x = %0", "x = a"},
        {"%1|2", "bb2"},
        {"%12", "NULL"},
        {"%", "a"},            // no digits: argument 0
        {"\\%0", "%0"},
        {"%5 and %1", "NULL and bb"},
        {"100%% done", "100aa done"},
        {"%99999999999999999999", "NULL"},
    };
    // %N is replaced by argument N, and a missing one becomes "NULL". In "%1|2" the bar ends the
    // digits and is dropped, giving "bb2". "%12" asks for argument 12. A bare % means argument 0,
    // so "100%%" gives "100aa". A backslash keeps "%0" literal. An index too large for any integer
    // still gives NULL.
    for (const Case& c : cases) EXPECT_EQ(lm_.ExpandMacro(c.text), c.expanded) << c.text;

    // Arguments longer than the macro text itself grow the expansion.
    lm_.ClearMacroArguments();
    std::string longArg(5000, 'z');
    lm_.AddMacroArgument(longArg.c_str());
    // Two copies of a 5000-character argument give a 10000-character result from a four-character
    // macro.
    EXPECT_EQ(lm_.ExpandMacro("%0%0"), longArg + longArg);
}

TEST_F(LuaManagerTest, MacrosThroughLua) {
    Run("LM_NewMacro('Show', 'shown = \"%0\" .. \"/\" .. \"%1\"')");
    // Macro names ignore case, so this second definition is ignored. 'SHOW' still finds the first
    // body, and its missing %1 becomes NULL.
    Run("LM_NewMacro('show', 'shown = \"replaced\"')");  // names ignore case: kept as it was
    Run("LM_Call('SHOW', 'a')");
    EXPECT_EQ(Global("shown"), "a/NULL");
    Run("LM_AppendMacro('Show', 'appended = %0')");
    // Appending to an unknown macro does nothing; calling it later runs nothing, so x stays nil.
    Run("LM_AppendMacro('Unknown', 'x = 1')");
    Run("LM_Call('Show', 5)");
    EXPECT_EQ(Global("shown"), "5/NULL");
    EXPECT_EQ(Global("appended"), "5");
    Run("LM_Call('Unknown')");
    EXPECT_EQ(Global("x"), "nil");
}

// Each LM_ function takes the counts it always took: a refused call prints the
// shared message and returns what it always returned, an accepted one with
// extra arguments ignores them, and the unchecked ones never print.
TEST_F(LuaManagerTest, ArgumentCountsAndWhatARefusedCallReturns) {
    // An expected message is the function's name followed by this shared suffix; an empty name
    // means stderr must stay empty.
    const std::string refused = ": Failed, invalid argument list\n";
    struct Case {
        const char* code;
        const char* message;  // "" for none, else the function whose refusal prints
        const char* result;
    } cases[] = {
        {"result = LM_GetRandomNumber(1, 2, 3)", "LM_GetRandomNumber", "0"},
        {"result = LM_GetRandomNumber(setmetatable({}, { __tostring = error }), 5)", "LM_GetRandomNumber", "0"},
        {"result = LM_BootTarballMode()", "LM_BootTarballMode", "nil"},
        {"result = LM_BootTarballMode('a.clf', 'b.clf')", "LM_BootTarballMode", "nil"},
        {"result = LM_NewMacro('Count')", "LM_NewMacro", "nil"},
        {"result = LM_AppendMacro('Count')", "LM_AppendMacro", "nil"},
        {"result = LM_Call()", "LM_Call", "nil"},
        {"LM_NewMacro('Count', 'result = \"%0\"', 'ignored') LM_AppendMacro('Count', 'result = result .. \"+\"', 1) "
         "LM_Call('Count', 'x')",
         "", "x+"},
        {"result = LM_IsTarball(1, 2)", "", "false"},
        {"result = LM_GetNumOfArgs({})", "", "0"},
        {"result = LM_GetCallStack()", "", ""},  // depth 0: the running chunk
        {"LM_SetSilenceFlag() result = 1", "", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // `result` is cleared first so that a refused call's nil is not hidden by the value from
        // the previous case.
        Run("result = nil");
        CaptureStderr();
        EXPECT_EQ(Run(c.code), c.result);
        EXPECT_EQ(GetCapturedStderr(), c.message[0] ? c.message + refused : std::string());
    }
}

TEST_F(LuaManagerTest, CallStackNamesTheRunningScript) {
    // Level 0 names the script that is running and level 1 names its caller. The top-level
    // ExecuteString entry reads as an empty string, and a level deeper than the stack reads as
    // nil.
    std::string inner = WriteScript("inner.lua", "innerTop = LM_GetCallStack(0) outerName = LM_GetCallStack(1)");
    std::string outer = WriteScript("outer.lua", "LM_ExecuteScript('" + inner + "')");
    Run("LM_ExecuteScript('" + outer + "') top = LM_GetCallStack(0) missing = LM_GetCallStack(9)");
    EXPECT_EQ(Global("innerTop"), inner);
    EXPECT_EQ(Global("outerName"), outer);
    EXPECT_EQ(Global("top"), "");  // an ExecuteString entry is the empty string
    EXPECT_EQ(Global("missing"), "nil");
}

TEST(LuaManagerPaths, NormalizeScriptPath) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"Data/Scripts/Enemies/../Common.lua", "Data/Scripts/Common.lua"},
        {"Data/Scripts/a/b/../../c.lua", "Data/Scripts/c.lua"},
        {"../x.lua", "x.lua"},
        {"Data/Scripts/x.lua", "Data/Scripts/x.lua"},
    };
    // Each ".." removes the component before it, and a leading ".." with nothing before it is
    // dropped.
    for (const Case& c : cases) EXPECT_EQ(LuaManager::NormalizeScriptPath(c.in), c.out);
}

// An archive of three scripts served by a fake reader.
class TarballTest : public LuaManagerTest {
protected:
    void SetUp() override {
        LuaManagerTest::SetUp();
        diskOnly_ = WriteScript("DiskOnly.lua", "result = 'from disk'");
        config_ = WriteScript("Configuration.lua", "config = 'disk'");
        std::string configPath = config_;
        // The reader recognises only "Scripts.clf" and returns three chunks: one that reports its
        // call-stack name, one with a syntax error, and one stored under the same path as the
        // Configuration.lua written on disk.
        lm_.SetTarballReader([configPath](const std::string& path, std::vector<TarballChunk>& chunks) {
            if (path != "Scripts.clf") return false;
            chunks = {{"Data/Scripts/Foo.lua", "result = LM_GetCallStack(0)", {}},
                      {"Data/Scripts/Broken.lua", "result = = 2", {}},
                      {configPath, "config = 'archive'", {}}};
            return true;
        });
        CaptureStderr();
        // Booting happens here, with its log kept, so each archive test starts with the archive
        // open and can inspect what the boot printed.
        Run("LM_BootTarballMode('Scripts.clf') result = LM_IsTarball()");
        bootLog_ = GetCapturedStderr();
    }

    std::string diskOnly_, config_, bootLog_;
};

TEST_F(TarballTest, BootCompilesEveryChunkOnce) {
    EXPECT_EQ(Global("result"), "true");
    EXPECT_NE(bootLog_.find("Warning:  There was an error in compilation of "), std::string::npos) << bootLog_;
    EXPECT_NE(bootLog_.find("LuaManager:  Tarball is open!  Scripts.clf\n"), std::string::npos);
    int compiled = lm_.CompileCount();
    // Two of the three chunks compile and the broken one only produces a warning. Running Foo
    // three times afterwards must leave the count unchanged, because archived chunks are compiled
    // once, at boot.
    EXPECT_EQ(compiled, 2);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(lm_.ExecuteFile("Data/Scripts/Foo.lua"));
    EXPECT_EQ(lm_.CompileCount(), compiled) << "an archived script is never parsed again";
}

TEST_F(TarballTest, DotDotPathRunsTheNormalizedChunkAndKeepsItsName) {
    // The ".." path finds the normalized chunk, but LM_GetCallStack(0) returns the path exactly as
    // it was written.
    Run("LM_ExecuteScript('Data/Scripts/Enemies/../Foo.lua')");
    EXPECT_EQ(Global("result"), "Data/Scripts/Enemies/../Foo.lua");
}

TEST_F(TarballTest, MissingChunkFallsBackToDisk) {
    CaptureStderr();
    Run("LM_ExecuteScript('" + diskOnly_ + "')");
    // A script missing from the archive is reported, then loaded from disk.
    EXPECT_EQ(GetCapturedStderr(), "Could not load file in tarball " + diskOnly_ + "\n");
    EXPECT_EQ(Global("result"), "from disk");
}

TEST_F(TarballTest, BrokenChunkReportsItsSyntaxError) {
    CaptureStderr();
    EXPECT_FALSE(lm_.ExecuteFile("Data/Scripts/Broken.lua"));
    std::string err = GetCapturedStderr();
    EXPECT_NE(err.find("Lua Error during Loading: [string \"Tarball Chunk\"]:1:"), std::string::npos) << err;
    EXPECT_EQ(err.find("attempt to call"), std::string::npos) << err;
    EXPECT_EQ(lm_.CallStackDepth(), 0);
}

TEST_F(TarballTest, LoadFromDiskOnceReadsTheConfigurationFromDisk) {
    // The flag covers only the next load: the first load reads the disk file, and the second reads
    // the archive chunk with the same path.
    lm_.SetLoadFromDiskOnce();
    lm_.ExecuteFile(config_.c_str());
    EXPECT_EQ(Global("config"), "disk");
    lm_.ExecuteFile(config_.c_str());
    EXPECT_EQ(Global("config"), "archive") << "the flag lasts for one load";
}

TEST_F(TarballTest, UnknownArchiveClosesTarballMode) {
    CaptureStderr();
    // A name the reader refuses turns archive mode off, so LM_IsTarball returns false afterwards.
    Run("LM_BootTarballMode('Other.clf') result = LM_IsTarball()");
    EXPECT_EQ(GetCapturedStderr(), "LuaManager:  Could not open tarball mode on Other.clf\n");
    EXPECT_EQ(Global("result"), "false");
}

TEST_F(LuaManagerTest, GlobalNumber) {
    Run("speed = 2.5 name = 'x'");
    EXPECT_FLOAT_EQ(lm_.GetGlobalNumber("speed"), 2.5f);
    CaptureStderr();
    // A string or an unset global reads as 0 and prints a message; the final stack-top check shows
    // every read leaves the Lua stack as it found it.
    EXPECT_FLOAT_EQ(lm_.GetGlobalNumber("name"), 0.0f);
    EXPECT_FLOAT_EQ(lm_.GetGlobalNumber("missing"), 0.0f);
    EXPECT_EQ(GetCapturedStderr(),
              "LuaManager: Error, could not resolve name as a number.\n"
              "LuaManager: Error, could not resolve missing as a number.\n");
    EXPECT_EQ(lua_gettop(lm_.GetLuaState()), 0);
}

}  // namespace
