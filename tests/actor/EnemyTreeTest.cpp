// An enemy's life as level scripts see it: the real program runs the enemy
// tree headless on a small level; a director fires the player's shots at
// enemies tick by tick, and the enemies' scripts print what happens.

#include "support/Program.h"
#include "world/LevelFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Data/Maps/Arena.clf: 20 x 15 tiles, the size of the view, so the camera
// stays at the origin; solid from row 10 (y = 240) down.
void WriteArena(const std::string& dir) {
    const int16_t w = 20, h = 15;
    std::vector<int16_t> tiles(static_cast<size_t>(w * h), -1);
    for (int c = 0; c < w; ++c)
        for (int r = 10; r < h; ++r) tiles[static_cast<size_t>(c * h + r)] = 0;
    std::filesystem::create_directories(dir + "/Data/Maps");
    WriteLevelFile(dir + "/Data/Maps/Arena.clf",
                   {{"AMapInfo", TiledInfo({{"Shapes", 20}})},
                    {"Layer 00", TileLayer('1', "Clips", {{"Collision", "1"}}, w, h, tiles)}});
}

ProcessResult RunTree(int ticks) {
    const std::string dir = MakeTempDir("enemy-tree");
    std::filesystem::copy(std::string(IRONVALE_TEST_TREES) + "/enemy", dir, std::filesystem::copy_options::recursive);
    WriteArena(dir);
    return RunProcess({IRONVALE_BIN, "-headless", "-skipto", "Arena", "-ticks", std::to_string(ticks)}, ProgramIn(dir));
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Tick by tick. The director runs before the enemies, so a shot it fires
// meets its enemy in the same tick.
const char kExpected[] =
    "1\tmade\t6\t60\n"
    // Class 0 takes 1 and starts 4 ticks of invincibility; a shot that
    // leaves the enemy alive is used up.
    "2\tshot impacts\t0\n"
    "2\thurt\tGrunt\t5\n"
    // Invincible: the shot is used up and takes nothing. Class 5 was set to
    // take 7.
    "3\tshot impacts\t1\n"
    "3\tshot impacts\t5\n"
    "3\thurt\tTough\t53\n"
    "4\thealth\t5\t53\n"
    // The invincibility is over (4 ticks after the hit): class 2 takes 3.
    "6\tshot impacts\t2\n"
    "6\thurt\tGrunt\t2\n"
    // No class below 0; 40 takes itself.
    "8\tshot impacts\t-3\n"
    "9\thealth\t53\n"
    "9\tshot impacts\t40\n"
    "9\thurt\tTough\t13\n"
    // Class 1 takes 2, all that is left: the shot flies on through.
    "12\tdies\tGrunt\t0\n"
    "13\thealth\tgone\t13\n"
    // Kill-all spares the enemy with "IgnoreDoorDespawn".
    "14\tafter kill-all\tgone\t13\n"
    // 126 beyond the view goes unless kept; 125 stays.
    "15\tbeyond the view\tgone\t5\t5\n"
    "15\tno enemy\tnil\n";

TEST(EnemyTree, DamageInvincibilityDeathKillAllAndDespawn) {
    ProcessResult r = RunTree(20);
    EXPECT_TRUE(ExitedCleanly(r)) << r.err;
    EXPECT_EQ(r.out, kExpected) << r.err;
    for (const char* message : {
             "Enemy_SetProperty(DamageTakenFrom): Failed, damage class 32 is outside 0 to 31.\n",
             "Enemy_SetProperty(DamageTakenFrom): Failed, damage class -1 is outside 0 to 31.\n",
         })
        EXPECT_EQ(Count(r.err, message), 1) << message;
    EXPECT_EQ(Count(r.err, "Warning, current active object is not Enemy type."), 2);
}

}  // namespace
