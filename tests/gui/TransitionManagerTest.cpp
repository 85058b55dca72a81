// The transition manager's phases tick by tick (drawing off, as in headless
// runs), a transition started by the executor that is running, and the TM_
// functions from Lua with the data library's active-object stack.

#include "actor/PlayerPony.h"
#include "gui/TransitionManager.h"

#include <lua.hpp>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/Gears.h"
#include "core/GlobalState.h"
#include "app/ScriptFamilies.h"
#include "entity/EntityManager.h"
#include "gui/TransitionExecutors.h"
#include "resource/CorvelLumpManager.h"
#include "script/DataLibrary.h"
#include "script/LuaManager.h"
#include "support/Process.h"
#include "support/TestEngine.h"
#include "world/LevelFixture.h"
#include "world/MapManager.h"
#include "physics/Solidity.h"

namespace {

// Records its runs and its destruction into a shared log.
class LoggingExecutor : public RootExecutor {
public:
    LoggingExecutor(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    ~LoggingExecutor() override { log_.push_back("~" + name_); }
    void Execute() override {
        log_.push_back("run " + name_);
        if (onRun) onRun();
    }
    std::function<void()> onRun;

private:
    std::vector<std::string>& log_;
    std::string name_;
};

// One game tick of the manager as the gears drive it: the update, then the
// frame (which moves a pending capture on).
void Tick(TransitionManager& tm) {
    tm.Update();
    tm.Render();
}

struct PhaseCounts {
    int fadeOut = 0, act = 0, fadeIn = 0, total = 0;
};

PhaseCounts RunToIdle(TransitionManager& tm, int limit = 200) {
    PhaseCounts counts;
    while (tm.GetPhase() != TransitionManager::kIdle && counts.total < limit) {
        const int32_t phase = tm.GetPhase();
        counts.fadeOut += phase == TransitionManager::kFadeOut;
        counts.act += phase == TransitionManager::kAct;
        counts.fadeIn += phase == TransitionManager::kFadeIn;
        ++counts.total;
        Tick(tm);
    }
    return counts;
}

class TransitionManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobalState();
        Global().headless = true;
        Global().drawingEnabled = false;
    }
    void TearDown() override { ResetGlobalState(); }
};

TEST_F(TransitionManagerTest, TenTicksToBlackOneOfActionTenBack) {
    std::vector<std::string> log;
    TransitionManager tm;
    tm.Start(std::make_unique<LoggingExecutor>(log, "a"));
    EXPECT_EQ(tm.GetPhase(), TransitionManager::kCapture);
    EXPECT_FALSE(tm.Covers());
    // The capture happens in the first frame; then ten additions of 0.1
    // reach 1 (the float sum passes 1 on the tenth or eleventh, so both
    // counts are read from the fade itself rather than assumed).
    int toBlack = 0;
    Tick(tm);
    while (tm.GetPhase() == TransitionManager::kFadeOut) {
        EXPECT_TRUE(tm.Covers());
        Tick(tm);
        ++toBlack;
    }
    EXPECT_GE(toBlack, 10);
    EXPECT_LE(toBlack, 11);
    ASSERT_EQ(tm.GetPhase(), TransitionManager::kAct);
    EXPECT_FLOAT_EQ(tm.GetFade(), 1.0f);
    EXPECT_TRUE(log.empty());
    Tick(tm);
    EXPECT_EQ(log, (std::vector<std::string>{"run a", "~a"}));
    EXPECT_EQ(tm.GetPhase(), TransitionManager::kFadeIn);
    EXPECT_FALSE(tm.Covers());
    const PhaseCounts back = RunToIdle(tm);
    EXPECT_GE(back.fadeIn, 10);
    EXPECT_LE(back.fadeIn, 11);
    EXPECT_FLOAT_EQ(tm.GetFade(), 0.0f);
}

// A window that falls behind skips frames. The transition must pass through
// its phases on the same ticks whether or not the capture's frame was drawn,
// or a replay would part from its headless run at every screen change.
TEST_F(TransitionManagerTest, ASkippedCaptureFrameDelaysNothing) {
    std::vector<std::string> drawnLog, skippedLog;
    TransitionManager drawn, skipped;
    Global().tickCount = 10;
    drawn.Start(std::make_unique<LoggingExecutor>(drawnLog, "a"));
    skipped.Start(std::make_unique<LoggingExecutor>(skippedLog, "a"));
    drawn.Update();
    skipped.Update();
    EXPECT_EQ(skipped.GetPhase(), TransitionManager::kCapture) << "its own tick still draws it";
    drawn.Render();  // the other frame is never drawn
    for (int tick = 11; tick < 40; ++tick) {
        SCOPED_TRACE(tick);
        Global().tickCount = static_cast<uint32_t>(tick);
        Tick(drawn);
        Tick(skipped);
        ASSERT_EQ(skipped.GetPhase(), drawn.GetPhase());
        ASSERT_EQ(skipped.GetFade(), drawn.GetFade());
        ASSERT_EQ(skippedLog, drawnLog);
    }
    EXPECT_EQ(drawn.GetPhase(), TransitionManager::kIdle);
}

TEST_F(TransitionManagerTest, FadeSpeedsOfZeroOrLessBecomeATenth) {
    TransitionManager tm;
    tm.SetFadeSpeeds(0.5f, 0.25f);
    EXPECT_FLOAT_EQ(tm.GetFadeOutSpeed(), 0.5f);
    EXPECT_FLOAT_EQ(tm.GetFadeInSpeed(), 0.25f);
    tm.SetFadeSpeeds(0.0f, -1.0f);
    EXPECT_FLOAT_EQ(tm.GetFadeOutSpeed(), 0.1f);
    EXPECT_FLOAT_EQ(tm.GetFadeInSpeed(), 0.1f);
    // Half-speed steps: two ticks to black at 0.5.
    std::vector<std::string> log;
    tm.SetFadeSpeeds(0.5f, 0.5f);
    tm.Start(std::make_unique<LoggingExecutor>(log, "a"));
    const PhaseCounts counts = RunToIdle(tm);
    EXPECT_EQ(counts.fadeOut, 2);
    EXPECT_EQ(counts.act, 1);
    EXPECT_EQ(counts.fadeIn, 2);
}

// However slow a script asks the fades to be, each ends within 601 ticks
// (600 at the slowest speed, one more for the float sum's rounding): at
// 1e-9 a tick the fade-out stopped growing short of black, so the action
// never ran and the world stayed frozen.
TEST_F(TransitionManagerTest, EveryFadeEndsWithinBoundedTicks) {
    constexpr float kMin = TransitionManager::kMinFadeSpeed;
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float out, in;
        float expectedOut, expectedIn;
    } rows[] = {
        {1e-9f, 0.1f, kMin, 0.1f},
        {std::numeric_limits<float>::denorm_min(), 1e-30f, kMin, kMin},
        {nan, -inf, 0.1f, 0.1f},
        {inf, 2.0f, inf, 2.0f},
    };
    for (const auto& r : rows) {
        std::vector<std::string> log;
        TransitionManager tm;
        tm.SetFadeSpeeds(r.out, r.in);
        EXPECT_EQ(tm.GetFadeOutSpeed(), r.expectedOut) << r.out;
        EXPECT_EQ(tm.GetFadeInSpeed(), r.expectedIn) << r.in;
        tm.Start(std::make_unique<LoggingExecutor>(log, "a"));
        const PhaseCounts counts = RunToIdle(tm, 2 * 601 + 3);
        EXPECT_EQ(tm.GetPhase(), TransitionManager::kIdle) << r.out << " " << r.in;
        EXPECT_LE(counts.fadeOut, 601) << r.out;
        EXPECT_LE(counts.fadeIn, 601) << r.in;
        EXPECT_EQ(log, (std::vector<std::string>{"run a", "~a"})) << r.out;
    }
}

TEST_F(TransitionManagerTest, StartDuringARunningExecutorRunsTheNewOneAfterIt) {
    std::vector<std::string> log;
    TransitionManager tm;
    tm.SetFadeSpeeds(1.0f, 1.0f);
    auto owned = std::make_unique<LoggingExecutor>(log, "first");
    LoggingExecutor* first = owned.get();
    first->onRun = [&] {
        tm.Start(std::make_unique<LoggingExecutor>(log, "second"));
        // Still alive and running: it may go on using its own fields.
        log.push_back("first still here");
    };
    tm.Start(std::move(owned));
    const PhaseCounts counts = RunToIdle(tm);
    EXPECT_EQ(log, (std::vector<std::string>{"run first", "first still here", "~first", "run second", "~second"}));
    EXPECT_EQ(counts.act, 2);
}

TEST_F(TransitionManagerTest, ACausedTransitionRunsItsInnerExecutorWithItsSpeeds) {
    std::vector<std::string> log;
    TransitionManager tm;
    Global().transitionManager = &tm;
    LoggingExecutor inner(log, "inner");
    tm.Start(std::make_unique<TransExec_CauseTransition>(&inner, 0.5f, 0.25f));
    const PhaseCounts counts = RunToIdle(tm);
    EXPECT_EQ(log, std::vector<std::string>{"run inner"});  // not owned: not destroyed
    EXPECT_FLOAT_EQ(tm.GetFadeOutSpeed(), 0.5f);
    EXPECT_FLOAT_EQ(tm.GetFadeInSpeed(), 0.25f);
    EXPECT_EQ(counts.act, 2);
    Global().transitionManager = nullptr;
}

// The inner executor belongs to someone else; destroyed before the caused
// transition acts, it is forgotten and nothing is started.
TEST_F(TransitionManagerTest, ACausedTransitionForgetsAnInnerExecutorDestroyedFirst) {
    std::vector<std::string> log;
    TransitionManager tm;
    Global().transitionManager = &tm;
    auto* inner = new LoggingExecutor(log, "inner");
    tm.Start(std::make_unique<TransExec_CauseTransition>(inner, 0.5f, 0.25f));
    delete inner;
    const PhaseCounts counts = RunToIdle(tm);
    EXPECT_EQ(log, std::vector<std::string>{"~inner"});
    EXPECT_EQ(counts.act, 1);
    Global().transitionManager = nullptr;
}

TEST_F(TransitionManagerTest, AnExecutorDestroyedByItsOwnerBeforeItRunsIsForgotten) {
    std::vector<std::string> log;
    TransitionManager tm;
    auto* borrowed = new LoggingExecutor(log, "borrowed");
    tm.StartBorrowed(borrowed);
    delete borrowed;
    RunToIdle(tm);
    EXPECT_EQ(log, std::vector<std::string>{"~borrowed"});
}

// The TM_ family with a real level to go to.
class TransitionScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobalState();
        Global().headless = true;
        Global().drawingEnabled = false;
        dir_ = MakeTempDir("transitions");
        ASSERT_EQ(getcwd(savedCwd_, sizeof savedCwd_), savedCwd_);
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        std::filesystem::create_directories("Data/Maps");
        WriteLevelFile("Data/Maps/Room.clf",
                       {{"AMapInfo", TiledInfo({{"Shapes", 20}})},
                        {"Layer 00", TileLayer('1', "Clips", {{"Collision", "1"}}, 2, 2, {0, -1, -1, -1})}});
        Global().dataLibrary = &library_;
        Global().lumpManager = &lumps_;
        engine_.Boot({Managed::Lua, Managed::Entities, Managed::Maps});
        Global().transitionManager = &transitions_;
        RegisterAllScriptFamilies(Global().luaManager->GetLuaState());
        SwitchToTitle();
    }
    void TearDown() override {
        Global().transitionManager = nullptr;
        engine_.ShutDown();
        SetWorldGeometry(nullptr);
        EXPECT_EQ(chdir(savedCwd_), 0);
        ResetGlobalState();
    }
    std::string Run(const std::string& code) {
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(Global().luaManager->ExecuteString(code.c_str())) << code;
        return ::testing::internal::GetCapturedStderr();
    }
    std::string RunToIdleCaptured() {
        ::testing::internal::CaptureStderr();
        RunToIdle(transitions_);
        return ::testing::internal::GetCapturedStderr();
    }

    std::string dir_;
    char savedCwd_[4096];
    DataLibrary library_;
    CorvelLumpManager lumps_;
    TransitionManager transitions_;
    TestEngine engine_;
};

TEST_F(TransitionScriptTest, AScriptEntersALevelAndTheStackIsAsBefore) {
    RootObject marker;
    library_.SetActiveObject(&marker);
    const int depth = library_.StackSize();
    Run("TM_SetupTransition('MapTarget')\n"
        "TM_ExecutorSetProperty('MapPath', 'Room')\n"
        "TM_ExecutorSetProperty('FadeSpeeds', 0.5, 0.5)\n"
        "TM_ExecTransition()");
    EXPECT_EQ(library_.GetActiveObject(), &marker);
    EXPECT_EQ(library_.StackSize(), depth);
    EXPECT_EQ(transitions_.GetPhase(), TransitionManager::kCapture);
    EXPECT_TRUE(Global().titleScreenActive);
    RunToIdleCaptured();
    EXPECT_FALSE(Global().titleScreenActive);
    EXPECT_EQ(Global().updateGear, GameGearUpdate);
    EXPECT_EQ(Global().mapManager->GetLevelKind(), MapManager::LevelKind::kTiled);
    EXPECT_TRUE(IsWorldPixelSolid(5, 5));
    EXPECT_FALSE(IsWorldPixelSolid(30, 5));
}

// The slowest fade a script can ask for still enters the level, within
// 2 x 601 ticks and the action's one.
TEST_F(TransitionScriptTest, ANearZeroFadeSpeedStillEntersTheLevel) {
    Run("TM_SetupTransition('MapTarget')\n"
        "TM_ExecutorSetProperty('MapPath', 'Room')\n"
        "TM_ExecutorSetProperty('FadeSpeeds', 1e-9, 0.1)\n"
        "TM_ExecTransition()");
    ::testing::internal::CaptureStderr();
    RunToIdle(transitions_, 2 * 601 + 3);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(transitions_.GetPhase(), TransitionManager::kIdle);
    EXPECT_FALSE(Global().titleScreenActive);
    EXPECT_EQ(Global().updateGear, GameGearUpdate);
}

TEST_F(TransitionScriptTest, ALevelThatFailsToLoadDoesNotEnterTheGameGear) {
    Run("TM_SetupTransition('MapTarget') TM_ExecutorSetProperty('MapPath', 'Missing') TM_ExecTransition()");
    const std::string err = RunToIdleCaptured();
    EXPECT_NE(err.find("[LoadMapFile]"), std::string::npos) << err;
    EXPECT_NE(Global().updateGear, GameGearUpdate);
    EXPECT_TRUE(Global().stageSelectActive);
}

TEST_F(TransitionScriptTest, SetupsThatAreNeverExecutedLeaveTheStackBalanced) {
    RootObject marker;
    library_.SetActiveObject(&marker);
    const int depth = library_.StackSize();
    // Two set-ups in a row, the second one executed without a path: nothing
    // switches, nothing leaks, the stack is as it was.
    Run("TM_SetupTransition('MapTarget') TM_SetupTransition('MapTarget') TM_ExecTransition()");
    EXPECT_EQ(library_.StackSize(), depth);
    EXPECT_EQ(library_.GetActiveObject(), &marker);
    RunToIdleCaptured();
    EXPECT_TRUE(Global().titleScreenActive);
    // A set-up left pending is dropped by the next one.
    Run("TM_SetupTransition('MapTarget')");
    EXPECT_EQ(library_.StackSize(), depth + 1);
    Run("TM_SetupTransition('MapTarget')");
    EXPECT_EQ(library_.StackSize(), depth + 1);
    Run("TM_ExecTransition()");
    EXPECT_EQ(library_.StackSize(), depth);
    EXPECT_EQ(library_.GetActiveObject(), &marker);
}

// "MapTarget" takes any count. An unknown kind still drops the pending
// set-up, and leaves no active object for the properties that follow.
TEST_F(TransitionScriptTest, AnUnknownKindLeavesNoActiveObject) {
    RootObject marker;
    library_.SetActiveObject(&marker);
    const int depth = library_.StackSize();
    EXPECT_EQ(Run("TM_SetupTransition('MapTarget', 'extra', 2)"), "");
    EXPECT_EQ(library_.StackSize(), depth + 1);
    ASSERT_NE(transitions_.GetSetup(), nullptr);
    EXPECT_EQ(library_.GetActiveObject(), transitions_.GetSetup());

    EXPECT_EQ(Run("TM_SetupTransition('maptarget', 1)"),
              "TM_SetupTransition: Error, cannot resolve maptarget with 2 args\n");
    EXPECT_EQ(transitions_.GetSetup(), nullptr);
    EXPECT_EQ(library_.StackSize(), depth);
    EXPECT_EQ(library_.GetActiveObject(), nullptr);
    EXPECT_EQ(Run("TM_ExecutorSetProperty('FadeSpeeds', 0.25, 0.5)"), "") << "needs no executor";
    EXPECT_EQ(transitions_.GetFadeOutSpeed(), 0.25f);
    EXPECT_EQ(transitions_.GetFadeInSpeed(), 0.5f);
    EXPECT_EQ(Run("TM_ExecutorSetProperty('MapPath', 'Room') TM_ExecTransition()"),
              "TM_ExecutorSetProperty: Error, cannot resolve MapPath with 2 args\n");
    EXPECT_EQ(transitions_.GetPhase(), TransitionManager::kIdle);
}

TEST_F(TransitionScriptTest, WrongCallsSayWhatWasWrongAndStartNothing) {
    struct Case {
        const char* code;
        const char* message;
    } cases[] = {
        {"TM_SetupTransition()", "TM_SetupTransition: Failed, invalid argument list"},
        {"TM_SetupTransition('Sideways')", "TM_SetupTransition: Error, cannot resolve Sideways with 1 args"},
        {"TM_ExecutorSetProperty()", "TM_ExecutorSetProperty: Failed, invalid argument list"},
        {"TM_ExecutorSetProperty('MapPath', 'Room')", "TM_ExecutorSetProperty: Error, cannot resolve MapPath with 2 args"},
        {"TM_ExecutorSetProperty('FadeSpeeds', 1)", "TM_ExecutorSetProperty: Error, cannot resolve FadeSpeeds with 2 args"},
        {"TM_ExecTransition()", nullptr},
    };
    for (const Case& c : cases) {
        const std::string err = Run(c.code);
        if (c.message) {
            EXPECT_EQ(err, std::string(c.message) + "\n") << c.code;
        } else {
            EXPECT_EQ(err, "") << c.code;
        }
        EXPECT_EQ(transitions_.GetPhase(), TransitionManager::kIdle) << c.code;
    }
}

}  // namespace
