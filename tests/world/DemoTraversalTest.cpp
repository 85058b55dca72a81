// The demo levels played through the real program with the built game's
// data: each can be walked from its start to its east end (a replay in
// game/Replays runs, jumps, climbs, swims and dashes there, headless and in
// a window with the same state log), and the tiled demo's checkpoints and
// warps put the player on its feet on the ground.

#include "support/GameTree.h"
#include "support/Program.h"
#include "support/StateLog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A small window: the software rasteriser draws the level in a reasonable
// time, and the game logic does not depend on the window's size.
const char* const kConfiguration =
    "OM_SetOption(\"WinSizeX\", 480)\n"
    "OM_SetOption(\"WinSizeY\", 360)\n"
    "OM_SetOption(\"ShowFPS\", false)\n";

std::string DemoTree(const std::string& stem) {
    return MakeGameTree(IRONVALE_GAME_DIR, stem, {{"Configuration.lua", kConfiguration}});
}

struct Traversal {
    const char* level;
    const char* replay;   // in game/Replays
    float endLeft;        // the east end's area: the box's left edge
    float endRight;       // between these,
    float standY;         // standing with its top here
    bool swims;           // the level has water on the way
};

// TiledDemo: the target range is the floor east of the cliff (x 3264 on),
// y = 576 - 52. LineartDemo: the plain ground at the top of the glass
// slope, against the east wall (x 2032), where the ground is at y = 506.
const Traversal kTraversals[] = {
    {"TiledDemo", "TiledDemoRun.ivr", 3288.0f, 3816.0f, 524.0f, true},
    {"LineartDemo", "LineartDemoRun.ivr", 1900.0f, 2013.0f, 454.0f, false},
};

class DemoTraversal : public ::testing::TestWithParam<Traversal> {
protected:
    // Plays the level's replay to its end and returns the state log's text.
    std::string Play(const std::string& dir, const std::string& log, const XvfbServer* x = nullptr) {
        const Traversal& t = GetParam();
        const std::string replay = std::string(IRONVALE_REPLAY_DIR) + "/" + t.replay;
        const int ticks = ReplayLength(replay);
        EXPECT_GT(ticks, 0) << replay;
        std::vector<std::string> argv = {IRONVALE_BIN, "-skipto", t.level, "-ticks", std::to_string(ticks),
                                         "-replay", replay, "-statelog", log};
        ProcessOptions options = x ? WindowedProgramIn(dir, *x) : ProgramIn(dir);
        if (!x) argv.insert(argv.begin() + 1, "-headless");
        // The window is drawn by the software rasteriser under the
        // sanitizers: far slower than the 60 ticks a second it is paced at.
        options.timeoutSeconds = 280;
        const ProcessResult r = RunProcess(argv, options);
        EXPECT_TRUE(ExitedCleanly(r));
        return ReadFile(dir + "/" + log);
    }
};

TEST_P(DemoTraversal, TheReplayReachesTheEastEndStanding) {
    const Traversal& t = GetParam();
    const auto log = ParseStateLog(Play(DemoTree("traversal"), "headless.log"));
    ASSERT_FALSE(log.empty());
    // Every move was needed on the way, and the player never died.
    bool ran = false, jumped = false, dashed = false, climbed = false, swam = false;
    for (const LogLine& l : log) {
        ran = ran || (l.mode == "ground" && l.VX() >= 3.0f);
        jumped = jumped || (l.mode == "air" && l.VY() < -7.0f);
        dashed = dashed || l.Flag(kDashing) || l.Flag(kDashJump);
        climbed = climbed || l.Flag(kOnLadder);
        swam = swam || l.Flag(kInWater);
        ASSERT_NE(l.mode, "dying") << "tick " << l.tick;
    }
    EXPECT_TRUE(ran);
    EXPECT_TRUE(jumped);
    EXPECT_TRUE(dashed);
    EXPECT_TRUE(climbed);
    EXPECT_EQ(swam, t.swims);
    // The last second: standing still in the east end's area.
    ASSERT_GE(log.size(), 60u);
    for (size_t i = log.size() - 60; i < log.size(); ++i) {
        const LogLine& l = log[i];
        SCOPED_TRACE("tick " + std::to_string(l.tick));
        EXPECT_EQ(l.mode, "ground");
        EXPECT_EQ(l.VX(), 0.0f);
        EXPECT_EQ(l.Y(), t.standY);
        EXPECT_GE(l.X(), t.endLeft);
        EXPECT_LE(l.X(), t.endRight);
    }
}

TEST_P(DemoTraversal, AWindowedRunLogsTheSameStates) {
    XvfbServer x;
    ASSERT_TRUE(x.Running()) << x.Error();
    const std::string dir = DemoTree("traversal-window");
    const std::string window = Play(dir, "window.log", &x), headless = Play(dir, "headless.log");
    ASSERT_FALSE(window.empty());
    EXPECT_EQ(FirstLogDifference(window, headless), "");
}

void PrintTo(const Traversal& t, std::ostream* os) { *os << t.level; }

INSTANTIATE_TEST_SUITE_P(Demo, DemoTraversal, ::testing::ValuesIn(kTraversals),
                         [](const auto& info) { return std::string(info.param.level); });

// A respawn or a warp in the tiled demo, driven from its level script: the
// test appends to the built game's TiledDemo.lua a per-tick auto-script
// that plays the case.
struct Placement {
    const char* name;
    // Lua run by the driver at tick 5 (the first of the case).
    const char* setup;
    float x, y;         // where the player's box must stand afterwards,
    unsigned walkTick;  // for the second before this tick; then it walks
};

// Checkpoints: the player touches the checkpoint's zone (which activates
// it), goes back to the level's start and dies there (at tick 15); it comes
// back at the checkpoint 168 ticks later and teleports in for 180. Warps: a
// level change to the same level through the slot, at once.
const Placement kPlacements[] = {
    {"CheckpointStart", "Goto(50, 524, true)", 60.0f, 524.0f, 480},
    {"CheckpointSlopes", "Goto(1370, 524, true)", 1368.0f, 524.0f, 480},
    {"CheckpointCliff", "Goto(3026, 284, true)", 3024.0f, 284.0f, 480},
    {"Warp0", "MapM_ChangeMap(\"TiledDemo\", false, 0)", 72.0f, 524.0f, 80},
    {"Warp1", "MapM_ChangeMap(\"TiledDemo\", false, 1)", 1368.0f, 524.0f, 80},
    {"Warp2", "MapM_ChangeMap(\"TiledDemo\", false, 2)", 3000.0f, 284.0f, 80},
    {"Warp3", "MapM_ChangeMap(\"TiledDemo\", false, 3)", 3400.0f, 524.0f, 80},
};

void PrintTo(const Placement& p, std::ostream* os) { *os << p.name; }

// Ticks the player walks right: 10 (31 pixels) fit everywhere before a drop.
constexpr unsigned kWalkTicks = 10;

std::string Driver(const Placement& p) {
    std::ostringstream lua;
    lua << "-- Run every tick by the auto-script \"Driver\".\n"
           "gTick = (gTick or 0) + 1\n"
           "-- Into a checkpoint's zone; a death there, when asked, comes after\n"
           "-- a return to the level's start.\n"
           "function Goto(x, y, die)\n"
           "    Player_SetPosition(x, y, 0)\n"
           "    gDie = die\n"
           "end\n"
           "if gTick == 5 then " << p.setup << " end\n"
           "if gTick == 10 and gDie then Player_SetPosition(72, 524, 0) end\n"
           "if gTick == 15 and gDie then Player_Damage(100) end\n"
           "if gTick == " << p.walkTick << " then Player_SetEmulation(\"Right\", " << kWalkTicks + 1 << ") end\n";
    return lua.str();
}

class DemoPlacement : public ::testing::TestWithParam<Placement> {};

TEST_P(DemoPlacement, ThePlayerStandsThereAndWalksOn) {
    const Placement& p = GetParam();
    const std::string script = ReadFile(std::string(IRONVALE_GAME_DIR) + "/Data/Scripts/Maps/TiledDemo.lua");
    ASSERT_FALSE(script.empty());
    // A warp loads the level again: the driver is made once.
    const std::string level = script +
                              "\nif not EM_Exists(\"Driver\") then\n"
                              "    AIAutoScript_Create(\"Driver\", \"Data/Scripts/Test/Driver.lua\", 1, false)\n"
                              "    DL_PopActiveEntity()\n"
                              "end\n";
    const std::string dir = MakeGameTree(IRONVALE_GAME_DIR, "placement",
                                         {{"Configuration.lua", kConfiguration},
                                          {"Data/Scripts/Maps/TiledDemo.lua", level},
                                          {"Data/Scripts/Test/Driver.lua", Driver(p)}});
    const unsigned ticks = p.walkTick + kWalkTicks;
    const ProcessResult r = RunProcess({IRONVALE_BIN, "-headless", "-skipto", "TiledDemo", "-ticks",
                                        std::to_string(ticks), "-seed", "3", "-statelog", "placement.log"},
                                       ProgramIn(dir));
    ASSERT_TRUE(ExitedCleanly(r));
    const auto log = ParseStateLog(ReadFile(dir + "/placement.log"));
    ASSERT_EQ(log.size(), ticks);

    // Standing at the place for the second before the walk: on the ground,
    // not moving, the box's corner exactly there (a corner in the floor
    // would leave the player stuck in it, one above would fall).
    for (unsigned t = p.walkTick - 60; t < p.walkTick; ++t) {
        const LogLine& l = log[t - 1];
        SCOPED_TRACE("tick " + std::to_string(t));
        EXPECT_EQ(l.mode, "ground");
        EXPECT_TRUE(l.Flag(kOnGround));
        EXPECT_EQ(l.X(), p.x);
        EXPECT_EQ(l.Y(), p.y);
        EXPECT_EQ(l.VX(), 0.0f);
    }
    // Then it walks right along the ground.
    const LogLine& walked = log.back();
    EXPECT_EQ(walked.mode, "ground");
    EXPECT_EQ(walked.Y(), p.y);
    EXPECT_GE(walked.X(), p.x + 25.0f);
}

INSTANTIATE_TEST_SUITE_P(TiledDemo, DemoPlacement, ::testing::ValuesIn(kPlacements),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
