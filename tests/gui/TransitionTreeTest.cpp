// A script moves the real program into a level through a transition, and
// the level's auto-script moves it on into a second level: what each level's
// auto-script sees per tick, headless.

#include "support/Program.h"
#include "world/LevelFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// A 2 x 1 level whose collision layer holds one full tile at `column`.
Lumps OneTileLevel(int column) {
    std::vector<int16_t> tiles = {-1, -1};
    tiles[static_cast<size_t>(column)] = 0;
    return {{"AMapInfo", TiledInfo({{"Shapes", 20}})},
            {"Layer 00", TileLayer('1', "Clips", {{"Collision", "1"}}, 2, 1, tiles)}};
}

// Start-up sets the fade speeds to 0.5. Ticks 1-3 on the title gear: the
// capture, then two steps to black; tick 4 loads Room and enters the game
// gear, whose entities already run in that tick's fade-in (the transition
// no longer covers the screen). The third Room tick starts the move to
// Hall: two covered ticks run no entity, and the tick that loads Hall runs
// Hall's watcher. -ticks 12 leaves it three ticks.
const char kExpected[] =
    "startup\n"
    "Room.lua ran\n"
    "Room tick 1\ttrue\tfalse\n"
    "Room tick 2\ttrue\tfalse\n"
    "Room tick 3\ttrue\tfalse\n"
    "Hall.lua ran\n"
    "Hall tick 1\tfalse\ttrue\n"
    "Hall tick 2\tfalse\ttrue\n"
    "Hall tick 3\tfalse\ttrue\n";

TEST(TransitionTree, AScriptEntersALevelAndTheGameGearTicks) {
    const std::string dir = MakeTempDir("transition-tree");
    std::filesystem::copy(std::string(IRONVALE_TEST_TREES) + "/transition", dir,
                          std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(dir + "/Data/Maps");
    WriteLevelFile(dir + "/Data/Maps/Room.clf", OneTileLevel(0));
    WriteLevelFile(dir + "/Data/Maps/Hall.clf", OneTileLevel(1));
    ProcessResult r = RunProcess({IRONVALE_BIN, "-headless", "-ticks", "12"}, ProgramIn(dir));
    EXPECT_TRUE(ExitedCleanly(r)) << r.err;
    EXPECT_EQ(r.out, kExpected) << r.err;
}

}  // namespace
