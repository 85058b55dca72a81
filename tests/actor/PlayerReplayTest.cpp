// The player driven by replays through the real program, checked through
// the per-tick state log: a hand-written replay on a flat level, and keys
// pressed into a window, recorded and replayed headless with the same log.

#include "support/GameTree.h"
#include "support/Program.h"
#include "support/StateLog.h"
#include "world/LevelFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Data/Maps/NAME.clf in the tree at `dir`: 40 x 15 tiles, solid from row
// 10 (y = 240) down; with `wall`, also tile column 20 (x 480 to 503) from
// the top down; `objects` in an object layer.
void WriteFloorLevel(const std::string& dir, const std::string& name, bool wall,
                     const std::vector<ObjectSpec>& objects = {}) {
    const int16_t w = 40, h = 15;
    std::vector<int16_t> tiles(static_cast<size_t>(w * h), -1);
    for (int c = 0; c < w; ++c)
        for (int r = 0; r < h; ++r)
            if (r >= 10 || (wall && c == 20)) tiles[static_cast<size_t>(c * h + r)] = 0;
    Lumps lumps = {{"AMapInfo", TiledInfo({{"Shapes", 20}})},
                   {"Layer 00", TileLayer('1', "Clips", {{"Collision", "1"}}, w, h, tiles)}};
    if (!objects.empty()) lumps.emplace_back("Layer 01", ObjectLayer(objects));
    WriteLevelFile(dir + "/Data/Maps/" + name + ".clf", lumps);
}

// A copy of the playerwalk tree with the flat level "Flat" (and, with
// `wall`, "Wall").
std::string MakeFlatTree(bool wall = false) {
    const std::string dir = MakeTempDir("playerwalk");
    std::filesystem::copy(std::string(IRONVALE_TEST_TREES) + "/playerwalk", dir,
                          std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(dir + "/Data/Maps");
    WriteFloorLevel(dir, "Flat", false);
    if (wall) WriteFloorLevel(dir, "Wall", true);
    return dir;
}

void WriteText(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr) << path;
    std::fputs(text.c_str(), f);
    std::fclose(f);
}

// A replay of `ticks` ticks: `events` lists, by tick, the events that
// arrive before it (key codes: 3 C, 26 Z, 83 Right, 84 Up).
std::string Replay(int ticks, const std::map<int, std::string>& events, unsigned seed = 5) {
    std::string replay = "IVREPLAY 1\nseed " + std::to_string(seed) + "\njoystick none\n";
    for (int t = 1; t <= ticks; ++t) {
        replay += std::to_string(t);
        if (auto it = events.find(t); it != events.end()) replay += " " + it->second;
        replay += "\n";
    }
    return replay + "end " + std::to_string(ticks) + "\n";
}

// Runs `level` headless for `ticks` ticks with `replay` (written as
// NAME.ivr) and returns its state log (NAME.log), a line per tick.
std::vector<LogLine> RunReplay(const std::string& dir, const std::string& level, int ticks, const std::string& name,
                               const std::string& replay) {
    WriteText(dir + "/" + name + ".ivr", replay);
    ProcessResult r = RunProcess({IRONVALE_BIN, "-headless", "-skipto", level, "-ticks", std::to_string(ticks), "-replay",
                                  name + ".ivr", "-statelog", name + ".log"},
                                 ProgramIn(dir));
    EXPECT_TRUE(ExitedCleanly(r)) << r.err;
    return ParseStateLog(ReadFile(dir + "/" + name + ".log"));
}

// Right (key 83) held from tick 250 to 269, then Jump (Z, key 26) pressed at
// tick 280 and released at 281.
std::string WalkAndJumpReplay() {
    return Replay(290, {{250, "kd 83 83"}, {270, "ku -"}, {280, "kd 26 26"}, {281, "ku -"}}, 99);
}

TEST(PlayerReplay, WalkingAndJumpingOnAFlatLevelTickByTick) {
    const auto log = RunReplay(MakeFlatTree(), "Flat", 290, "walk", WalkAndJumpReplay());
    ASSERT_EQ(log.size(), 290u);

    // Standing on the floor before the key: x = 100, y = 188.
    const LogLine& before = log[248];
    EXPECT_EQ(before.mode, "ground");
    EXPECT_EQ(FromBits(before.x), 100.0f);
    EXPECT_EQ(FromBits(before.y), 188.0f);
    // Running: vx is the run speed 2.0 x 1.55 in every tick the key is held,
    // and the box moves 3 or 4 whole pixels a tick (the rest is carried).
    const float run = 2.0f * 1.55f;
    float lastX = FromBits(before.x);
    for (unsigned t = 250; t < 270; ++t) {
        const LogLine& l = log[t - 1];
        EXPECT_EQ(l.vx, Bits(run)) << "tick " << t;
        EXPECT_EQ(l.mode, "ground") << "tick " << t;
        const float step = FromBits(l.x) - lastX;
        EXPECT_TRUE(step == 3.0f || step == 4.0f) << "tick " << t << " step " << step;
        lastX = FromBits(l.x);
    }
    // Twenty ticks at 3.1 carry 62 pixels, give or take the carry's start.
    const float gain = lastX - 100.0f;
    EXPECT_TRUE(gain == 61.0f || gain == 62.0f) << gain;
    // Released: standing, vx 0, y unchanged.
    EXPECT_EQ(FromBits(log[270].vx), 0.0f);
    EXPECT_EQ(FromBits(log[270].y), 188.0f);
    // The jump: vy = jump velocity, then gravity is added in the same tick.
    // Jump is released at once (tick 281), but the minimum hold of 3 ticks
    // keeps the rise going through tick 282; at 283 the rise is cut (vy 0,
    // plus that tick's gravity).
    const float jump = -5.2f * 1.55f, gravity = 0.25f * 1.55f;
    float vy = jump + gravity;
    EXPECT_EQ(log[279].vy, Bits(vy));
    EXPECT_EQ(log[280].mode, "air");
    EXPECT_LT(FromBits(log[280].y), 188.0f);
    vy += gravity;
    EXPECT_EQ(log[280].vy, Bits(vy));
    vy += gravity;
    EXPECT_EQ(log[281].vy, Bits(vy));
    EXPECT_EQ(log[282].vy, Bits(0.0f + gravity));
}

// C (key 3) held from tick 250 for 45 ticks: a ground dash runs at the
// dash speed (3.5 x 1.55) for 36 ticks and then ends although C is still
// held; with no direction held the player then stands.
TEST(PlayerReplay, AGroundDashLastsThirtySixTicks) {
    const auto log = RunReplay(MakeFlatTree(), "Flat", 300, "dash", Replay(300, {{250, "kd 3 3"}, {295, "ku -"}}));
    ASSERT_EQ(log.size(), 300u);
    const float dash = 3.5f * 1.55f;
    EXPECT_EQ(FromBits(log[248].vx), 0.0f);
    for (unsigned t = 250; t < 286; ++t) EXPECT_EQ(log[t - 1].vx, Bits(dash)) << "tick " << t;
    for (unsigned t = 286; t <= 300; ++t) EXPECT_EQ(FromBits(log[t - 1].vx), 0.0f) << "tick " << t;
    // 36 ticks at 5.425: 195.3 pixels, whole steps with the carry.
    const float gain = FromBits(log[285].x) - FromBits(log[248].x);
    EXPECT_TRUE(gain == 195.0f || gain == 196.0f) << gain;
}

TEST(PlayerReplay, RunTwiceTheSameReplayGivesTheSameLog) {
    const std::string dir = MakeFlatTree();
    WriteText(dir + "/walk.ivr", WalkAndJumpReplay());
    for (const char* log : {"a.log", "b.log"}) {
        ProcessResult r = RunProcess(
            {IRONVALE_BIN, "-headless", "-skipto", "Flat", "-ticks", "290", "-replay", "walk.ivr", "-statelog", log},
            ProgramIn(dir));
        ASSERT_TRUE(ExitedCleanly(r)) << r.err;
    }
    EXPECT_EQ(ReadFile(dir + "/a.log"), ReadFile(dir + "/b.log"));
}

// Right held from tick 10 on: the player runs into the wall, jumps at tick
// 160 (Jump held to 185) and falls along the wall: from tick 183 it nearly
// stops for ten ticks, then slides at the capped speed until it would land
// (about tick 224); a second jump at tick 205 kicks off the wall.
TEST(PlayerReplay, WallSlideAndWallKick) {
    const auto log = RunReplay(MakeFlatTree(true), "Wall", 300, "wall",
                               Replay(300, {{10, "kd 83 83"},
                                            {160, "kd 26 26,83"},
                                            {185, "ku 83"},
                                            {205, "kd 26 26,83"},
                                            {207, "ku 83"}}));
    ASSERT_EQ(log.size(), 300u);
    // At the wall: the box's right edge (x + 19) against column 480.
    EXPECT_EQ(FromBits(log[150].x), 461.0f);
    // Sliding down it, the fall is capped at the wall-slide speed 1.75 x 1.55.
    const float slideCap = 1.75f * 1.55f;
    bool slid = false, capped = false;
    for (unsigned t = 183; t < 205; ++t) {
        slid = slid || log[t - 1].Flag(kWallSliding);
        capped = capped || (log[t - 1].Flag(kWallSliding) && log[t - 1].vy == Bits(slideCap));
    }
    EXPECT_TRUE(slid);
    EXPECT_TRUE(capped);
    // The kick: on its sixth tick the player leaves the wall at twice the run
    // speed, away from it (leftwards).
    const float kick = -2.0f * (2.0f * 1.55f);
    unsigned kicked = 0;
    for (unsigned t = 205; t <= 220 && kicked == 0; ++t)
        if (log[t - 1].Flag(kWallKicking) && log[t - 1].vx == Bits(kick)) kicked = t;
    ASSERT_NE(kicked, 0u);
    // That tick's sweep already takes it 6 whole pixels off the wall (Right
    // still held steers it back afterwards).
    EXPECT_EQ(FromBits(log[kicked - 1].x), 455.0f);
    EXPECT_EQ(FromBits(log[kicked - 2].x), 461.0f);
}

// The flat level with a ladder from y = 96 down to the floor at x 200 to
// 224, and water over x 600 to 900 from the top down to the floor.
std::string MakePoolTree() {
    const std::string dir = MakeFlatTree();
    WriteFloorLevel(dir, "Pool", false,
                    {{"Climb", "Ladder", 200, 96, 24, 144, {}}, {"Pool", "Water", 600, 0, 300, 240, {}}});
    return dir;
}

// Right to the ladder (ticks 10-39), Up from 45 to 149: the player grabs
// it, climbs 2 pixels a tick after 12 ticks on it and steps off on top,
// standing exactly on the ladder's top (y = 96 - 52). Then Right from 160 to
// 319 walks it off the top, down to the floor and into the water, where a
// jump at 330 falls back at the water's capped speed, 0.55 x 4.5 x 1.55.
TEST(PlayerReplay, ClimbingALadderAndJumpingInWater) {
    const auto log = RunReplay(MakePoolTree(), "Pool", 450, "pool",
                               Replay(450, {{10, "kd 83 83"},
                                            {40, "ku -"},
                                            {45, "kd 84 84"},
                                            {150, "ku -"},
                                            {160, "kd 83 83"},
                                            {320, "ku -"},
                                            {330, "kd 26 26"},
                                            {340, "ku -"}}));
    ASSERT_EQ(log.size(), 450u);
    bool climbed = false;
    for (unsigned t = 45; t < 150; ++t) climbed = climbed || log[t - 1].Flag(kOnLadder);
    EXPECT_TRUE(climbed);
    const LogLine& top = log[148];
    EXPECT_FALSE(top.Flag(kOnLadder));
    EXPECT_EQ(top.mode, "ground");
    EXPECT_EQ(FromBits(top.y), 96.0f - 52.0f);

    const float waterCap = 0.55f * (4.5f * 1.55f);
    bool swam = false, cappedInWater = false;
    for (unsigned t = 330; t <= 450; ++t) {
        const LogLine& l = log[t - 1];
        swam = swam || l.Flag(kInWater);
        cappedInWater = cappedInWater || (l.Flag(kInWater) && l.vy == Bits(waterCap));
    }
    EXPECT_TRUE(swam);
    EXPECT_TRUE(cappedInWater);
}

// The flat level with ice (friction 0.5) over x 300 to 600, a slip zone
// over 650 to 750 and a push zone (-1.5 a tick) over 800 to 900.
std::string MakeIceTree() {
    const std::string dir = MakeFlatTree();
    WriteFloorLevel(dir, "Ice", false,
                    {{"Ice", "IcyZone", 300, 180, 300, 60, {{"Friction", "0.5"}}},
                     {"Slime", "SlipZone", 650, 180, 100, 60, {}},
                     {"Belt", "PusherZone", 800, 180, 100, 60, {{"PushX", "-1.5"}, {"PushY", "0"}}}});
    return dir;
}

// Right from 10 to 99 runs onto the ice; released there, the player slides
// to a stop over two ticks (3.1 - 3.1 x 0.5, then 0) instead of stopping at
// once. Right again from 120 to 259 crosses the slip zone (slippery) and
// stops in the push zone, which then moves the standing player at -1.5.
TEST(PlayerReplay, IceSlipAndPushZones) {
    const auto log = RunReplay(MakeIceTree(), "Ice", 270, "ice",
                               Replay(270, {{10, "kd 83 83"}, {100, "ku -"}, {120, "kd 83 83"}, {260, "ku -"}}));
    ASSERT_EQ(log.size(), 270u);
    const float run = 2.0f * 1.55f, f = 0.5f;
    ASSERT_GT(FromBits(log[98].x), 300.0f);  // on the ice when released
    EXPECT_EQ(log[98].vx, Bits(run));
    EXPECT_EQ(log[99].vx, Bits(run - run * f));
    EXPECT_EQ(FromBits(log[100].vx), 0.0f);
    EXPECT_GT(FromBits(log[99].x), FromBits(log[98].x));

    bool slippery = false;
    for (unsigned t = 120; t < 260; ++t) slippery = slippery || log[t - 1].Flag(kSlippery);
    EXPECT_TRUE(slippery);
    const float x = FromBits(log[260].x);
    ASSERT_GT(x + 19.0f, 800.0f);  // standing in the push zone
    EXPECT_EQ(log[261].vx, Bits(-1.5f));
    EXPECT_LT(FromBits(log[263].x), x);
}

// Waits until the update trace has shown `count` more ticks after `from`;
// returns where the last one was seen (npos when the run ended first).
size_t WaitTicks(ChildProcess& game, size_t from, int count) {
    for (int i = 0; i < count && from != std::string::npos; ++i)
        from = game.WaitForErr("[ControlManager Begin Update]", from + 1);
    return from;
}

// Keys pressed into a window on `level` of the tree in `dir` (whose
// Configuration.lua is replaced), recorded, then replayed headless: the
// state logs agree line for line.
void KeysInAWindowReplayHeadless(const std::string& dir, const std::string& level) {
    XvfbServer x;
    ASSERT_TRUE(x.Running()) << x.Error();
    // Every tick traces the controls, so the test knows when a key arrived.
    WriteText(dir + "/Configuration.lua", "OM_DefineOption(\"Debug_ControlManager\", \"B\", true)\n");
    ChildProcess game({IRONVALE_BIN, "-skipto", level, "-record", "window.ivr", "-statelog", "window.log"},
                      WindowedProgramIn(dir, x));
    ASSERT_TRUE(game.Started());
    size_t seen = game.WaitForErr("[ControlManager Begin Update]");
    ASSERT_NE(seen, std::string::npos) << game.Err();
    const unsigned long window = x.WindowNamed("Ironvale");
    ASSERT_NE(window, 0ul);
    // Past any teleport-in, then run right for a while, stop, and jump.
    seen = WaitTicks(game, seen, 200);
    ASSERT_NE(seen, std::string::npos) << game.Err();
    const struct {
        const char* action;
        const char* key;
        const char* trace;
        int ticksAfter;
    } steps[] = {{"keydown", "Right", "State of Right is 1\n", 15},
                 {"keyup", "Right", "State of Right is 0\n", 5},
                 {"keydown", "z", "State of Jump is 1\n", 4},
                 {"keyup", "z", "State of Jump is 0\n", 30},
                 // A charged shot (45 ticks: rank 2), then a special weapon
                 // fired and the buster selected again.
                 {"keydown", "x", "State of Shoot is 1\n", 45},
                 {"keyup", "x", "State of Shoot is 0\n", 5},
                 {"keydown", "2", "State of Weapon2 is 1\n", 2},
                 {"keyup", "2", "State of Weapon2 is 0\n", 2},
                 {"keydown", "x", "State of Shoot is 1\n", 2},
                 {"keyup", "x", "State of Shoot is 0\n", 20},
                 {"keydown", "9", "State of Weapon9 is 1\n", 2},
                 {"keyup", "9", "State of Weapon9 is 0\n", 10}};
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.action) + " " + step.key);
        ASSERT_TRUE(ExitedCleanly(x.RunTool({"xdotool", step.action, "--window", std::to_string(window), step.key})));
        seen = game.WaitForErr(step.trace, seen);
        ASSERT_NE(seen, std::string::npos) << game.Err();
        seen = WaitTicks(game, seen, step.ticksAfter);
        ASSERT_NE(seen, std::string::npos) << game.Err();
    }
    EXPECT_TRUE(x.CloseWindow(window));
    const ProcessResult live = game.Finish();
    ASSERT_TRUE(ExitedCleanly(live));

    const std::string windowLog = ReadFile(dir + "/window.log");
    const auto lines = ParseStateLog(windowLog);
    ASSERT_GT(lines.size(), 250u);
    // The player ran and jumped.
    bool ran = false, jumped = false;
    for (const LogLine& l : lines) {
        ran = ran || FromBits(l.vx) > 3.0f;
        jumped = jumped || l.mode == "air";
    }
    EXPECT_TRUE(ran);
    EXPECT_TRUE(jumped);
    // The shots were in the world: more entities than while walking.
    int fewest = lines.front().entities, most = fewest;
    for (const LogLine& l : lines) {
        fewest = std::min(fewest, l.entities);
        most = std::max(most, l.entities);
    }
    EXPECT_GE(most, fewest + 2);

    ProcessResult replayed =
        RunProcess({IRONVALE_BIN, "-headless", "-skipto", level, "-ticks", std::to_string(lines.size()), "-replay",
                    "window.ivr", "-statelog", "headless.log"},
                   ProgramIn(dir));
    ASSERT_TRUE(ExitedCleanly(replayed)) << replayed.err;
    EXPECT_EQ(FirstLogDifference(windowLog, ReadFile(dir + "/headless.log")), "");
}

// The buster and the weapon keys through the real program: a replay holds
// Shoot (X, key 24) for 29, 30 and 120 ticks, picks weapon 2 (key 29),
// fires it twice, goes back to the buster (9, key 36) and steps to the next
// weapon (E, key 5); the level's watcher prints each shot that leaves and
// the selection and energy as they change.
TEST(PlayerReplay, BusterRanksAndWeaponEnergyFromAReplay) {
    const std::string dir = MakeFlatTree();
    WriteFloorLevel(dir, "Range", false);
    const std::string replay =
        Replay(600, {{250, "kd 24 24"}, {280, "ku -"}, {300, "kd 24 24"}, {331, "ku -"}, {350, "kd 24 24"},
                     {471, "ku -"}, {500, "kd 29 29"}, {502, "ku -"}, {510, "kd 24 24"}, {511, "ku -"},
                     {530, "kd 24 24"}, {531, "ku -"}, {540, "kd 36 36"}, {541, "ku -"}, {560, "kd 5 5"},
                     {561, "ku -"}});
    WriteText(dir + "/range.ivr", replay);
    ProcessResult r = RunProcess({IRONVALE_BIN, "-headless", "-skipto", "Range", "-ticks", "600", "-replay", "range.ivr"},
                                 ProgramIn(dir));
    ASSERT_TRUE(ExitedCleanly(r)) << r.err;
    struct Event {
        int tick;
        std::string what;
    };
    std::vector<Event> events;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        Event e;
        std::string rest;
        if (!(words >> e.tick >> e.what)) continue;
        std::getline(words, rest);
        e.what += rest;
        events.push_back(e);
    }
    const std::vector<std::string> expected = {
        "weapon -1",
        // 29 ticks: only the press's pellet.
        "shot LemonBuster 0",
        // 30 ticks: the pellet, and the half charge on the release.
        "shot LemonBuster 0", "shot MediumBuster 1",
        // 120 ticks: a full charge.
        "shot LemonBuster 0", "shot ChargedBuster 2",
        // Weapon 2 (index 1): each shot costs one unit of its 28.
        "weapon 1", "energy 28", "energy 27", "energy 26",
        // The buster, then the next weapon from it: index 0, full.
        "weapon -1", "weapon 0", "energy 28"};
    std::vector<std::string> seen;
    for (const Event& e : events) seen.push_back(e.what);
    ASSERT_EQ(seen, expected) << r.out;
    // Each release comes as many ticks after its press as Shoot was held,
    // plus the release tick itself.
    EXPECT_EQ(events[3].tick - events[2].tick, 31);
    EXPECT_EQ(events[5].tick - events[4].tick, 121);
    // The second wave pair leaves 20 ticks after the first.
    EXPECT_EQ(events[9].tick - events[8].tick, 20);
}

TEST(PlayerReplay, KeysPressedInAWindowReplayHeadlessWithTheSameLog) { KeysInAWindowReplayHeadless(MakeFlatTree(), "Flat"); }

// The same on the demo's tiled level, with its zones, checkpoints and
// darkness: the built game's data and scripts, our own configuration.
TEST(PlayerReplay, KeysOnTheDemoLevelReplayHeadlessWithTheSameLog) {
    KeysInAWindowReplayHeadless(MakeGameTree(IRONVALE_GAME_DIR, "demo-keys", {}), "TiledDemo");
}

}  // namespace
