// A script file is compiled once and its function kept: from disk until the
// file changes (looked at on the first run of each tick), from the archive
// for as long as it is open. Ticks are the manager's own counter (NewTick),
// and the clock that decides whether a file is recent enough to need its
// bytes compared is injected, so nothing here waits for time to pass.

#include "script/LuaBinding.h"
#include "script/LuaManager.h"
#include "support/Process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;
namespace fs = std::filesystem;

// Far past any file's times: every file counts as settled, known by its stamp.
int64_t FarFuture() { return INT64_MAX / 2; }

class ScriptCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetSilenced(false);
        dir_ = MakeTempDir("luacache");
    }
    void TearDown() override {
        SetSilenced(false);
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    std::string Write(const std::string& name, const std::string& source) {
        std::string path = dir_ + "/" + name;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << source;
        return path;
    }

    std::string Global(const char* name) {
        lua_State* L = lm_.GetLuaState();
        lua_getglobal(L, name);
        std::string out = lua_isnil(L, -1) ? "nil" : ValueText(L, -1);
        lua_pop(L, 1);
        return out;
    }

    LuaManager lm_;
    std::string dir_;
};

// Many runs over many ticks compile the file once, whether the file is
// recent (its bytes are compared each tick) or settled (its stamp is).
TEST_F(ScriptCacheTest, DiskScriptIsCompiledOnceOverManyRuns) {
    for (bool settled : {false, true}) {
        SCOPED_TRACE(settled ? "settled" : "recent");
        LuaManager lm;
        if (settled) lm.SetFileClock(FarFuture);
        const std::string path = Write(settled ? "Settled.lua" : "Recent.lua", "runs = (runs or 0) + 1");
        for (int tick = 0; tick < 20; ++tick) {
            lm.NewTick();
            for (int run = 0; run < 10; ++run) ASSERT_TRUE(lm.ExecuteFile(path.c_str()));
        }
        EXPECT_EQ(lm.CompileCount(), 1);
        EXPECT_EQ(lm.CallStackDepth(), 0);
        lua_getglobal(lm.GetLuaState(), "runs");
        EXPECT_EQ(lua_tointeger(lm.GetLuaState(), -1), 200);
        lua_pop(lm.GetLuaState(), 1);
    }
}

// An edit shows on the first run of the next tick, never within the tick
// that already looked at the file. Each way of saving is tried with the file
// recent and settled; a settled file's save moves its time on, as a real
// save made later does.
TEST_F(ScriptCacheTest, EditOnDiskIsRunFromTheNextTick) {
    enum class Save { SameSize, OtherSize, NewFile, Unchanged };
    struct Case {
        const char* name;
        Save save;
        bool compiles;  // whether the save makes a new compile
    } cases[] = {
        {"same size", Save::SameSize, true},
        {"other size", Save::OtherSize, true},
        {"written elsewhere and renamed over", Save::NewFile, true},
        {"saved again unchanged", Save::Unchanged, false},
    };
    for (bool settled : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (settled ? ", settled" : ", recent"));
            LuaManager lm;
            if (settled) lm.SetFileClock(FarFuture);
            const std::string path = Write("Edited.lua", "result = 'one'");
            auto result = [&] {
                lua_getglobal(lm.GetLuaState(), "result");
                std::string out = lua_tostring(lm.GetLuaState(), -1);
                lua_pop(lm.GetLuaState(), 1);
                return out;
            };
            lm.NewTick();
            ASSERT_TRUE(lm.ExecuteFile(path.c_str()));
            const fs::file_time_type before = fs::last_write_time(path);

            switch (c.save) {
                case Save::SameSize: Write("Edited.lua", "result = 'two'"); break;
                case Save::OtherSize: Write("Edited.lua", "result = 'three'"); break;
                case Save::NewFile:
                    Write("Edited.tmp", "result = 'four'");
                    fs::rename(dir_ + "/Edited.tmp", path);
                    break;
                case Save::Unchanged: Write("Edited.lua", "result = 'one'"); break;
            }
            if (settled) fs::last_write_time(path, before + std::chrono::seconds(5));
            const std::string expected = c.save == Save::SameSize    ? "two"
                                         : c.save == Save::OtherSize ? "three"
                                         : c.save == Save::NewFile   ? "four"
                                                                     : "one";

            ASSERT_TRUE(lm.ExecuteFile(path.c_str()));
            EXPECT_EQ(result(), "one") << "the tick that looked at the file keeps its function";
            lm.NewTick();
            ASSERT_TRUE(lm.ExecuteFile(path.c_str()));
            EXPECT_EQ(result(), expected);
            EXPECT_EQ(lm.CompileCount(), c.compiles ? 2 : 1);
        }
    }
}

// Without ticks (start-up, tools) every run looks at the file.
TEST_F(ScriptCacheTest, WithoutTicksEveryRunSeesTheFileAsItIs) {
    const std::string path = Write("Untimed.lua", "result = 'one'");
    ASSERT_TRUE(lm_.ExecuteFile(path.c_str()));
    Write("Untimed.lua", "result = 'two'");
    ASSERT_TRUE(lm_.ExecuteFile(path.c_str()));
    EXPECT_EQ(Global("result"), "two");
    ASSERT_TRUE(lm_.ExecuteFile(path.c_str()));
    EXPECT_EQ(lm_.CompileCount(), 2);
}

// The messages and results of scripts that cannot load or that raise are
// what they were before anything was kept: a file that stops loading is
// forgotten and says why on every run, a raising script keeps its function
// and reports each run, and the call stack is empty after each.
TEST_F(ScriptCacheTest, FailuresSayWhyOnEveryRunAndLeaveNothingBehind) {
    const std::string path = Write("Fragile.lua", "result = 'good'");
    lm_.NewTick();
    ASSERT_TRUE(lm_.ExecuteFile(path.c_str()));

    struct Step {
        const char* source;  // written before the tick; null: the file is removed
        bool ok;
        const char* message;  // printed by each of the tick's runs
    } steps[] = {
        {"result = = 'broken'", false, "Lua Error during Loading: %s:1: unexpected symbol near '='\n"},
        {"result = 'mended'", true, ""},
        {"error('boom')", false, "Lua Error during Execution: %s:1: boom\n"},
        {nullptr, false, "Lua Error during Loading: cannot open %s: No such file or directory\n"},
        {"result = 'back'", true, ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.source ? step.source : "(removed)");
        if (step.source) Write("Fragile.lua", step.source);
        else std::remove(path.c_str());
        lm_.NewTick();
        char message[512];
        std::snprintf(message, sizeof message, step.message, path.c_str());
        for (int run = 0; run < 3; ++run) {
            CaptureStderr();
            EXPECT_EQ(lm_.ExecuteFile(path.c_str()), step.ok);
            EXPECT_EQ(GetCapturedStderr(), message);
            EXPECT_EQ(lm_.CallStackDepth(), 0);
            EXPECT_EQ(lua_gettop(lm_.GetLuaState()), 0);
        }
    }
    EXPECT_EQ(Global("result"), "back");
    // good, mended, boom and back compiled once each; the broken and the
    // missing file never counted.
    EXPECT_EQ(lm_.CompileCount(), 4);
}

// An archive served by a fake reader; the same script also lies on disk.
class ArchiveCacheTest : public ScriptCacheTest {
protected:
    void SetUp() override {
        ScriptCacheTest::SetUp();
        diskOnly_ = Write("DiskOnly.lua", "result = 'disk'");
        lm_.SetTarballReader([](const std::string&, std::vector<TarballChunk>& chunks) {
            chunks = {{"Data/Scripts/Tick.lua", "ticks = (ticks or 0) + 1 result = LM_GetCallStack(0)", {}},
                      {"Data/Scripts/Broken.lua", "result = = 1", {}}};
            return true;
        });
        CaptureStderr();
        lm_.BootTarball("Scripts.clf");
        GetCapturedStderr();
    }
    std::string diskOnly_;
};

// Every spelling of an archived path runs the chunk compiled at boot, and
// each keeps its own name on the call stack; a path the archive lacks still
// says so on every run before it is read from disk, and a chunk that does
// not compile still says why on every run.
TEST_F(ArchiveCacheTest, ArchivedScriptsAreCompiledOnceAndKeepTheirMessages) {
    EXPECT_EQ(lm_.CompileCount(), 1);
    const char* spellings[] = {"Data/Scripts/Tick.lua", "Data/Scripts/Enemies/../Tick.lua"};
    for (int tick = 0; tick < 5; ++tick) {
        lm_.NewTick();
        for (const char* path : spellings) {
            for (int run = 0; run < 4; ++run) ASSERT_TRUE(lm_.ExecuteFile(path));
            EXPECT_EQ(Global("result"), path);
        }
        CaptureStderr();
        EXPECT_TRUE(lm_.ExecuteFile(diskOnly_.c_str()));
        EXPECT_TRUE(lm_.ExecuteFile(diskOnly_.c_str()));
        EXPECT_EQ(GetCapturedStderr(), "Could not load file in tarball " + diskOnly_ + "\nCould not load file in tarball " +
                                           diskOnly_ + "\n");
        CaptureStderr();
        EXPECT_FALSE(lm_.ExecuteFile("Data/Scripts/Broken.lua"));
        EXPECT_NE(GetCapturedStderr().find("Lua Error during Loading: [string \"Tarball Chunk\"]:1:"), std::string::npos);
    }
    EXPECT_EQ(Global("ticks"), "40");
    EXPECT_EQ(lm_.CompileCount(), 2) << "the boot's chunk and the disk file, once each";
    EXPECT_EQ(lm_.CallStackDepth(), 0);

    // A new archive forgets the old one's paths and functions.
    lm_.SetTarballReader([](const std::string&, std::vector<TarballChunk>& chunks) {
        chunks = {{"Data/Scripts/Tick.lua", "result = 'second archive'", {}}};
        return true;
    });
    CaptureStderr();
    lm_.BootTarball("Other.clf");
    GetCapturedStderr();
    ASSERT_TRUE(lm_.ExecuteFile("Data/Scripts/Enemies/../Tick.lua"));
    EXPECT_EQ(Global("result"), "second archive");
}

// A script that runs itself, from disk and from the archive: each level sees
// itself on top of the call stack and its caller below, a nested script that
// raises unwinds only itself, and the one kept function serves every level.
TEST_F(ArchiveCacheTest, NestedAndRecursiveRunsKeepTheCallStack) {
    const char* body =
        "depth = (depth or 0) + 1\n"
        "local mine = depth\n"
        "seen[mine] = LM_GetCallStack(0) .. ' < ' .. tostring(LM_GetCallStack(1))\n"
        "if mine < 3 then LM_ExecuteScript(LM_GetCallStack(0)) end\n"
        "if mine == 1 then LM_ExecuteScript('%s') end\n"
        "after[mine] = LM_GetCallStack(0)\n";
    const std::string raiser = Write("Raiser.lua", "error('inner fails')");
    char source[1024];
    std::snprintf(source, sizeof source, body, raiser.c_str());
    const std::string diskPath = Write("Recursive.lua", source);
    lm_.SetTarballReader([source](const std::string&, std::vector<TarballChunk>& chunks) {
        chunks = {{"Data/Scripts/Recursive.lua", source, {}}};
        return true;
    });
    CaptureStderr();
    lm_.BootTarball("Scripts.clf");
    GetCapturedStderr();

    for (const std::string& path : {diskPath, std::string("Data/Scripts/Recursive.lua")}) {
        SCOPED_TRACE(path);
        for (int tick = 0; tick < 2; ++tick) {
            lm_.NewTick();
            const int compiled = lm_.CompileCount();
            lm_.ExecuteString("depth = 0 seen = {} after = {}");
            CaptureStderr();
            lm_.ExecuteFile(path.c_str());
            // Paths the archive lacks say so at each run, then come from disk.
            std::string missing;
            if (path == diskPath)
                for (int level = 0; level < 3; ++level) missing += "Could not load file in tarball " + path + "\n";
            EXPECT_EQ(GetCapturedStderr(), missing + "Could not load file in tarball " + raiser + "\n" +
                                               "Lua Error during Execution: " + raiser + ":1: inner fails\n");
            lm_.ExecuteString("result = table.concat(seen, '; ') .. ' | ' .. table.concat(after, '; ')");
            EXPECT_EQ(Global("result"), path + " < nil; " + path + " < " + path + "; " + path + " < " + path + " | " +
                                            path + "; " + path + "; " + path);
            EXPECT_EQ(lm_.CallStackDepth(), 0);
            // The disk path is missing from the archive: its file (and the
            // raiser's) compile on the first tick only.
            EXPECT_EQ(lm_.CompileCount() - compiled, tick == 0 && path == diskPath ? 2 : 0);
        }
    }
}

// A run of a kept function starts with the globals as its environment, as a
// fresh load would, even when an earlier run replaced its _ENV.
TEST_F(ArchiveCacheTest, EachRunStartsWithTheGlobalsAsItsEnvironment) {
    const char* source = "local g = _G _ENV = {} g.envRuns = (g.envRuns or 0) + 1";
    const std::string diskPath = Write("Sandbox.lua", source);
    lm_.SetTarballReader([source](const std::string&, std::vector<TarballChunk>& chunks) {
        chunks = {{"Data/Scripts/Sandbox.lua", source, {}}};
        return true;
    });
    CaptureStderr();
    lm_.BootTarball("Scripts.clf");
    GetCapturedStderr();
    lm_.NewTick();
    for (int run = 0; run < 3; ++run) {
        EXPECT_TRUE(lm_.ExecuteFile("Data/Scripts/Sandbox.lua"));
        lm_.SetLoadFromDiskOnce();
        EXPECT_TRUE(lm_.ExecuteFile(diskPath.c_str()));
    }
    EXPECT_EQ(Global("envRuns"), "6");
}

// Engine numbers reach scripts as the "%f" text of a float; whole numbers
// are written without the formatter, and must read exactly as its text.
TEST_F(ScriptCacheTest, NumberArgumentsReadAsTheFormattersText) {
    const double values[] = {0.0, -0.0, 1.0, -1.0, 7.0, 10.0, -250.0, 123456789.0, 999999999.0, 1e9, -1e9,
                             16777217.0, 3e10, 0.5, -0.25, 1.0 / 3.0, 1e-7, 2.5e38,
                             std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
    lm_.SetArgumentCount(static_cast<int>(std::size(values)));
    for (double value : values) lm_.AddArgument(value);
    for (size_t i = 0; i < std::size(values); ++i) {
        char expected[512];
        std::snprintf(expected, sizeof expected, "%f", static_cast<double>(static_cast<float>(values[i])));
        ASSERT_NE(lm_.GetArgument(static_cast<int>(i)), nullptr);
        EXPECT_STREQ(lm_.GetArgument(static_cast<int>(i)), expected) << values[i];
    }
    // A shorter list after a longer one: the slots past its count are unset.
    lm_.SetArgumentCount(2);
    lm_.AddArgument(4.0);
    EXPECT_STREQ(lm_.GetArgument(0), "4.000000");
    EXPECT_EQ(lm_.GetArgument(1), nullptr);
    EXPECT_EQ(lm_.GetArgument(2), nullptr);
    EXPECT_EQ(lm_.GetArgumentCapacity(), 2);
}

// However many different files run, only so many are kept; the files run in
// the current tick are the last to go, so a busy tick keeps its scripts.
TEST_F(ScriptCacheTest, KeptFilesAreBounded) {
    const int count = static_cast<int>(LuaManager::kMaxRememberedPaths) + 10;
    for (int i = 0; i < count; ++i) {
        const std::string path = Write("Many" + std::to_string(i) + ".lua", "x = " + std::to_string(i));
        lm_.NewTick();
        ASSERT_TRUE(lm_.ExecuteFile(path.c_str()));
        if (i == 0) continue;
        // The first file runs again each tick, so it is never the oldest.
        ASSERT_TRUE(lm_.ExecuteFile((dir_ + "/Many0.lua").c_str()));
    }
    EXPECT_EQ(lm_.CachedFileCount(), static_cast<int>(LuaManager::kMaxRememberedPaths));
    EXPECT_EQ(lm_.CompileCount(), count) << "Many0.lua stayed kept";
}

}  // namespace
