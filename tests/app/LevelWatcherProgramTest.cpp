// Live reload through the real program: -skipto takes a map as the Tiled
// editor saves it and packs it in memory; with -watch, saving the map or the
// level's script while the game runs reloads the level at the end of that
// tick, and the player walks on from where it stood. The saves are made by
// the game itself (the livereload tree's director script writes the files
// at set ticks through Lua's io library), so the watcher sees real file
// changes at a known tick and nothing depends on the clock: the kernel has
// queued a save's events before the write returns, and the watcher reads
// them at the end of the same tick.

#include "support/Program.h"
#include "tools/PngFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The 40 x 15 tile room: a tileset of collision shapes (its first tile is
// code 1, full), the floor from row 10 (y = 240) down and, with `wall`, tile
// column 20 (x 480 to 503) solid from the top to the floor.
std::string RoomTmx(bool wall) {
    std::string csv;
    for (int r = 0; r < 15; ++r) {
        for (int c = 0; c < 40; ++c) {
            const bool solid = r >= 10 || (wall && c == 20);
            csv += solid ? "1" : "0";
            if (r != 14 || c != 39) csv += ",";
        }
        csv += "\n";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<map version=\"1.10\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"40\" height=\"15\" "
           "tilewidth=\"24\" tileheight=\"24\" infinite=\"0\">\n"
           "<tileset firstgid=\"1\" name=\"Shapes\" tilewidth=\"24\" tileheight=\"24\" tilecount=\"40\" columns=\"10\">"
           "<image source=\"shapes.png\" width=\"240\" height=\"96\"/></tileset>\n"
           "<layer id=\"1\" name=\"Solid\" width=\"40\" height=\"15\"><properties>"
           "<property name=\"Collision\" type=\"bool\" value=\"true\"/></properties>\n"
           "<data encoding=\"csv\">\n" +
           csv + "</data></layer>\n</map>\n";
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A copy of the livereload tree with the room (its wall standing) in Maps/,
// and in Next/ the files the director writes over the level's at set ticks:
// `next` maps a file name (Damaged.tmx at tick 150, Open.tmx at 200,
// Room.lua at 230) to its text.
std::string MakeTree(const std::map<std::string, std::string>& next) {
    const std::string dir = MakeTempDir("livereload");
    std::filesystem::copy(std::string(IRONVALE_TEST_TREES) + "/livereload", dir,
                          std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(dir + "/Maps");
    std::filesystem::create_directories(dir + "/Next");
    EXPECT_TRUE(SavePng(dir + "/Maps/shapes.png", 240, 96, std::vector<TestPixel>(240 * 96, {0, 0, 255, 128})));
    WriteText(dir + "/Maps/Room.tmx", RoomTmx(true));
    for (const auto& [name, text] : next) WriteText(dir + "/Next/" + name, text);
    return dir;
}

// Right (key 83) held from tick 10 to the end.
std::string WalkRightReplay(int ticks) {
    std::string replay = "IVREPLAY 1\nseed 5\njoystick none\n";
    for (int t = 1; t <= ticks; ++t) replay += std::to_string(t) + (t == 10 ? " kd 83 83\n" : "\n");
    return replay + "end " + std::to_string(ticks) + "\n";
}

// The player's x in every tick of the state log, by tick.
std::map<unsigned, float> PlayerX(const std::string& log) {
    std::map<unsigned, float> x;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        unsigned tick = 0;
        uint32_t bits = 0;
        if (std::sscanf(line.c_str(), "tick %u x=%8x", &tick, &bits) == 2) {
            float f;
            std::memcpy(&f, &bits, sizeof f);
            x[tick] = f;
        }
    }
    return x;
}

constexpr int kTicks = 280;

ProcessResult RunRoom(const std::string& dir) {
    WriteText(dir + "/walk.ivr", WalkRightReplay(kTicks));
    return RunProcess({IRONVALE_BIN, "-headless", "-watch", "-skipto", "Maps/Room.tmx", "-ticks",
                       std::to_string(kTicks), "-replay", "walk.ivr", "-statelog", "walk.log"},
                      ProgramIn(dir));
}

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The wall stops the player at x 461 (its right edge against x 480). The
// save at tick 200 takes the wall away: the level is read again at the end
// of that tick, the player stands where it stood and walks on through. A
// save of the level script at tick 230 runs the new script, again without
// moving the player.
TEST(LevelWatcherProgram, SavingTheMapReloadsTheLevelAndThePlayerWalksOn) {
    const std::string dir = MakeTree({{"Open.tmx", RoomTmx(false)},
                                      {"Room.lua", "print('second script')\n"
                                                   "AIAutoScript_Create('Director', 'Data/Scripts/Room/Director.lua', 1, false)\n"}});
    const ProcessResult r = RunRoom(dir);
    ASSERT_TRUE(ExitedCleanly(r)) << r.err;
    EXPECT_EQ(r.out, "200 wrote Maps/Room.tmx\n230 wrote Data/Scripts/Maps/Room.lua\nsecond script\n");
    EXPECT_EQ(Count(r.err, "Reloaded level Room from Maps/Room.tmx\n"), 2u) << r.err;
    // A level without a global reset script is normal.
    EXPECT_EQ(r.err.find("Lua Error"), std::string::npos) << r.err;

    const auto x = PlayerX(ReadFile(dir + "/walk.log"));
    ASSERT_EQ(x.size(), static_cast<size_t>(kTicks));
    EXPECT_EQ(x.at(9), 100.0f);
    for (unsigned t = 160; t <= 200; ++t) EXPECT_EQ(x.at(t), 461.0f) << "tick " << t;
    // Kept across the reload, then walking: 3 or 4 pixels a tick.
    const float step = x.at(201) - x.at(200);
    EXPECT_TRUE(step == 3.0f || step == 4.0f) << step;
    EXPECT_GT(x.at(229), 504.0f);  // past where the wall was
    const float scriptStep = x.at(231) - x.at(230);
    EXPECT_TRUE(scriptStep == 3.0f || scriptStep == 4.0f) << scriptStep;
    EXPECT_GT(x.at(kTicks), x.at(230));
}

// A save that does not pack keeps the level as it was, with the packer's
// one-line reason naming the map; the wall still stands.
TEST(LevelWatcherProgram, AMapThatNoLongerPacksKeepsTheOldLevel) {
    const std::string dir = MakeTree({{"Damaged.tmx", "<?xml version=\"1.0\"?>\n<map version=\"1.10\" width=\"40\""}});
    const ProcessResult r = RunRoom(dir);
    ASSERT_TRUE(ExitedCleanly(r)) << r.err;
    EXPECT_EQ(r.out, "150 wrote Maps/Room.tmx\n");
    EXPECT_EQ(Count(r.err, "Level Room not reloaded: Maps/Room.tmx: "), 1u) << r.err;
    EXPECT_EQ(r.err.find("Reloaded level"), std::string::npos) << r.err;
    const auto x = PlayerX(ReadFile(dir + "/walk.log"));
    ASSERT_EQ(x.size(), static_cast<size_t>(kTicks));
    for (unsigned t = 160; t <= kTicks; ++t) EXPECT_EQ(x.at(t), 461.0f) << "tick " << t;
}

// Without -watch nothing is watched: the same save changes nothing.
TEST(LevelWatcherProgram, WithoutWatchASaveChangesNothing) {
    const std::string dir = MakeTree({{"Open.tmx", RoomTmx(false)}});
    WriteText(dir + "/walk.ivr", WalkRightReplay(kTicks));
    const ProcessResult r = RunProcess({IRONVALE_BIN, "-headless", "-skipto", "Maps/Room.tmx", "-ticks",
                                        std::to_string(kTicks), "-replay", "walk.ivr", "-statelog", "walk.log"},
                                       ProgramIn(dir));
    ASSERT_TRUE(ExitedCleanly(r)) << r.err;
    EXPECT_EQ(r.out, "200 wrote Maps/Room.tmx\n");
    const auto x = PlayerX(ReadFile(dir + "/walk.log"));
    ASSERT_EQ(x.size(), static_cast<size_t>(kTicks));
    EXPECT_EQ(x.at(kTicks), 461.0f);
}

// -skipto with a map that does not pack goes to the level select with the
// packer's reason.
TEST(LevelWatcherProgram, AMapThatDoesNotPackAtTheStartGoesToTheLevelSelect) {
    const std::string dir = MakeTree({});
    WriteText(dir + "/Maps/Bad.json", "{\"type\": \"map\"");
    const ProcessResult r =
        RunProcess({IRONVALE_BIN, "-headless", "-watch", "-skipto", "Maps/Bad.json", "-ticks", "2"}, ProgramIn(dir));
    ASSERT_TRUE(ExitedCleanly(r)) << r.err;
    EXPECT_NE(r.err.find("WARNING:  Map Maps/Bad.json does not pack: Maps/Bad.json: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Going to level select."), std::string::npos) << r.err;
}

}  // namespace
