// Auto-scripts created from Lua: how often their scripts run for a table of
// intervals, the run-at-once form, and the family's checks.

#include "actor/PlayerPony.h"
#include "entity/AIAutoScript.h"

#include "core/GlobalState.h"
#include "entity/EntityManager.h"
#include "resource/CorvelAnimation.h"
#include "script/DataLibrary.h"
#include "script/DataList.h"
#include "script/LuaManager.h"
#include "app/ScriptFamilies.h"
#include "support/Process.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

class AutoScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobalState();
        Global().headless = true;
        Global().drawingEnabled = false;
        Global().dataLibrary = &library_;
        engine_.Boot({Managed::Lua, Managed::Entities});
        RegisterAllScriptFamilies(Lua());
        dir_ = MakeTempDir("autoscripts");
    }
    void TearDown() override {
        engine_.ShutDown();
        ResetGlobalState();
    }
    lua_State* Lua() { return Global().luaManager->GetLuaState(); }
    // A script that counts its runs in runs[key] and keeps the last N.
    std::string CountingScript(const std::string& key) {
        const std::string path = dir_ + "/" + key + ".lua";
        std::ofstream(path) << "runs = runs or {} runs['" << key << "'] = (runs['" << key
                            << "'] or 0) + 1\n";
        return path;
    }
    double LuaNumber(const std::string& expression) {
        lua_State* L = Lua();
        EXPECT_EQ(luaL_dostring(L, ("return " + expression).c_str()), 0);
        const double value = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return value;
    }
    std::string RunCapturing(const std::string& code) {
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(GetLuaManager()->ExecuteString(code.c_str()));
        return ::testing::internal::GetCapturedStderr();
    }

    DataLibrary library_;
    std::string dir_;
    TestEngine engine_;
};

// 0 and negative intervals keep the default: every tick.
TEST_F(AutoScriptTest, IntervalTable) {
    struct Case {
        int interval;
        int runsIn6Ticks;
    } cases[] = {{1, 6}, {3, 2}, {0, 6}, {-2, 6}};
    std::string code;
    for (const Case& c : cases) {
        const std::string key = "i" + std::to_string(c.interval < 0 ? 100 - c.interval : c.interval);
        code += "AIAutoScript_Create('" + key + "', '" + CountingScript(key) + "', " + std::to_string(c.interval) +
                ", false) DL_PopActiveEntity()\n";
    }
    RunCapturing(code);
    for (int tick = 0; tick < 6; ++tick) GetEntityManager()->Update();
    for (const Case& c : cases) {
        const std::string key = "i" + std::to_string(c.interval < 0 ? 100 - c.interval : c.interval);
        EXPECT_EQ(LuaNumber("runs['" + key + "'] or 0"), c.runsIn6Ticks) << c.interval;
    }
    EXPECT_EQ(library_.StackSize(), 0);
}

TEST_F(AutoScriptTest, RunNowRunsOnceAtCreationAndPropertiesRoundTrip) {
    const std::string path = CountingScript("now");
    RunCapturing("AIAutoScript_Create('Now', '" + path + "', 4, true)");
    EXPECT_EQ(LuaNumber("runs['now']"), 1);
    auto* script = dynamic_cast<AIAutoScript*>(library_.GetActiveObject());
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->GetName(), "Now");
    EXPECT_EQ(GetEntityManager()->FindByName("Now"), script);
    EXPECT_EQ(RunCapturing("AIAutoScript_SetProperty('Interval', 2) AIAutoScript_SetProperty('Interval', -1)"
                           "i = AIAutoScript_GetProperty('Interval') p = AIAutoScript_GetProperty('ScriptPath')"
                           "AIAutoScript_SetProperty('Colour', 1)"),
              "AIAutoScript SetProperty: Error, could not resolve Colour with 2 args\n");
    EXPECT_EQ(LuaNumber("i"), 2);
    RunCapturing("DL_PopActiveEntity()");
    EXPECT_EQ(library_.StackSize(), 0);
}

// The family acts only on auto-scripts, whatever else is active.
TEST_F(AutoScriptTest, OtherActiveObjectsAreRefused) {
    CorvelAnimation animation;
    library_.SetActiveObject(&animation);
    EXPECT_EQ(RunCapturing("AIAutoScript_SetProperty('Interval', 5) x = AIAutoScript_GetProperty('Interval')"),
              "AIAutoScript_SetProperty: Failed, rActiveObject was wrong type, or NULL.\n"
              "AIAutoScript_GetProperty: Failed, rActiveObject was wrong type, or NULL.\n");
    library_.SetActiveObject(static_cast<RootObject*>(nullptr));
    EXPECT_EQ(RunCapturing("AIAutoScript_Create('a', 'b')"), "AIAutoScript_Create: Failed, invalid argument list\n");
    // The failed create still pushed, so the script's pop stays balanced.
    EXPECT_EQ(library_.StackSize(), 1);
}

// A script runs with its own auto-script as the active object, so the RE_
// functions act on it; what was active before (here an animation) is back
// afterwards and the stack is as it was, also when the script raises or does
// not compile. The argument of a tick's run is 1.
TEST_F(AutoScriptTest, ScriptRunsWithItsOwnAutoScriptActive) {
    const std::string counting = "RE_DefineData('sum', 'N', RE_GetData('sum', 'N') + LM_GetScriptArgument(0, 'N'))\n";
    struct Case {
        const char* name;
        std::string body;
        float sumAfterTwoTicks;
    } cases[] = {
        {"Counts", counting, 2.0f},
        {"RaisesAfterCounting", counting + "error('stops here')\n", 2.0f},
        {"DoesNotCompile", "RE_DefineData(\n", 0.0f},
    };
    CorvelAnimation before;
    for (const Case& c : cases) {
        const std::string path = dir_ + "/" + c.name + ".lua";
        std::ofstream(path) << c.body;
        RunCapturing(std::string("AIAutoScript_Create('") + c.name + "', '" + path + "', 1, false) DL_PopActiveEntity()");
        auto* script = dynamic_cast<AIAutoScript*>(GetEntityManager()->FindByName(c.name));
        ASSERT_NE(script, nullptr) << c.name;
        library_.SetActiveObject(&before);
        const int depth = library_.StackSize();
        ::testing::internal::CaptureStderr();
        GetEntityManager()->Update();
        GetEntityManager()->Update();
        ::testing::internal::GetCapturedStderr();
        const DataValue* sum = script->GetData().GetDataEntry("sum");
        EXPECT_EQ(sum ? sum->AsFloat() : 0.0f, c.sumAfterTwoTicks) << c.name;
        EXPECT_EQ(library_.GetActiveObject(), &before) << c.name;
        EXPECT_EQ(library_.StackSize(), depth) << c.name;
        // Done with this one before the next case's ticks.
        script->SetDestruct(true);
        GetEntityManager()->Update();
        library_.SetActiveObject(static_cast<RootObject*>(nullptr));
    }
}

// A script that flags its own auto-script ends it: the walk destroys it
// right after that update.
TEST_F(AutoScriptTest, ScriptThatFlagsItselfIsEnded) {
    const std::string path = dir_ + "/ends.lua";
    std::ofstream(path) << "RE_SetDestruct(true) runs = (runs or 0) + 1\n";
    RunCapturing("AIAutoScript_Create('Ends', '" + path + "', 1, false) DL_PopActiveEntity()");
    ASSERT_NE(GetEntityManager()->FindByName("Ends"), nullptr);
    ::testing::internal::CaptureStderr();
    GetEntityManager()->Update();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(LuaNumber("runs"), 1);
    EXPECT_EQ(GetEntityManager()->FindByName("Ends"), nullptr);
    EXPECT_EQ(library_.GetActiveObject(), nullptr);
    EXPECT_EQ(library_.StackSize(), 0);
}

// An auto-script that makes another of its kind on every run: the ones
// made during a tick are run in it up to a limit, then wait, so the tick
// ends; the limit is reported once.
TEST_F(AutoScriptTest, OneThatMakesItsLikeOnEveryRunStillLetsTheTickEnd) {
    const std::string path = dir_ + "/breed.lua";
    std::ofstream(path) << "runs = (runs or 0) + 1 AIAutoScript_Create('b', '" << path
                        << "', 1, false) DL_PopActiveEntity()\n";
    RunCapturing("AIAutoScript_Create('b', '" + path + "', 1, false) DL_PopActiveEntity()");
    ::testing::internal::CaptureStderr();
    GetEntityManager()->Update();
    const double firstTick = LuaNumber("runs");
    GetEntityManager()->Update();
    const std::string err = ::testing::internal::GetCapturedStderr();
    // The first, then 4096 made during the walk.
    EXPECT_EQ(firstTick, 1 + 4096);
    EXPECT_GT(LuaNumber("runs"), firstTick);
    EXPECT_EQ(err,
              "EntityManager: more than 4096 entities were made during one update; the rest wait for the next "
              "tick.\n");
}

}  // namespace
