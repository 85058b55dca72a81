// Scripted projectiles as level scripts see them: the real program runs the
// projectile tree headless on a small walled level, and the projectiles'
// hooks print, tick by tick, what they are handed.

#include "support/Program.h"
#include "world/LevelFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Data/Maps/Arena.clf: 20 x 15 tiles (the size of the view, so the camera
// stays at the origin), solid from row 10 (y = 240) down and in tile column
// 15 (x 360 to 383) above it.
void WriteArena(const std::string& dir) {
    const int16_t w = 20, h = 15;
    std::vector<int16_t> tiles(static_cast<size_t>(w * h), -1);
    for (int c = 0; c < w; ++c)
        for (int r = 0; r < h; ++r)
            if (r >= 10 || c == 15) tiles[static_cast<size_t>(c * h + r)] = 0;
    std::filesystem::create_directories(dir + "/Data/Maps");
    WriteLevelFile(dir + "/Data/Maps/Arena.clf",
                   {{"AMapInfo", TiledInfo({{"Shapes", 20}})},
                    {"Layer 00", TileLayer('1', "Clips", {{"Collision", "1"}}, w, h, tiles)}});
}

ProcessResult RunArena(int ticks) {
    const std::string dir = MakeTempDir("projectile-tree");
    std::filesystem::copy(std::string(IRONVALE_TEST_TREES) + "/projectile", dir,
                          std::filesystem::copy_options::recursive);
    WriteArena(dir);
    return RunProcess({IRONVALE_BIN, "-headless", "-skipto", "Arena", "-ticks", std::to_string(ticks)}, ProgramIn(dir));
}

// Hooks print: the director's tick, the projectile, the number its hook
// was handed (0 logic, 1 render, 2 blocked, 3 impact, 4 buster target hit,
// 7 hit player), its lifetime and position. Projectiles made by the director
// are updated in the same tick, right after it; the player updates before
// the director, so a hit on the player shows under the previous tick.
const char kExpected[] =
    // Tick 1. A new projectile translates through the wall at x 360; with
    // clips on it stops against it and reports the side blocked.
    "ClipA\t370\t100\n"
    "ClipB\t352\t100\n"
    "ClipB blocked\ttrue\ttrue\tfalse\n"
    // 161 pixels left of the view goes in its first update (its logic still
    // runs once); 150 stays, and so does 161 while blocked. None is on screen.
    "1\tFar\t0\t1\tfalse\n"
    "1\tNear\t0\t1\tfalse\n"
    "1\tKept\t0\t1\tfalse\n"
    // Tick 2. "Speeds" needs three values; case-insensitive "Description" and
    // "Damage", but not "Position"; wrong counts and a wrong active object
    // give nil.
    "Speeds after two values\t0\t0\t0\n"
    "Speeds after three values\t1\t2\t0\n"
    "Cases\tUnidentified\t7\tnil\n"
    "No property\tnil\n"
    "Two-argument move\tnil\n"
    "Player as projectile\tnil\n"
    "2\tNear\t0\t2\tfalse\n"
    "2\tKept\t0\t2\tfalse\n"
    // A whole life: 3 pixels a tick, despawn timer 4 ends it in its fourth
    // update.
    "2\tLife\t0\t1\t203\t150\n"
    "2\tPainter\t1\n"
    "3\tNear\t0\t3\tfalse\n"
    "3\tKept\t0\t3\tfalse\n"
    "3\tLife\t0\t2\t206\t150\n"
    "3\tPainter\t1\n"
    "4\tLife\t0\t3\t209\t150\n"
    "5\tLife\t0\t4\t212\t150\n"
    // A hostile shot reaches the player's box (right edge 119) at x 118: it
    // impacts on its own; next tick the player takes its 3 damage, runs its
    // hit-player hook and marks it used, so its last update is that tick.
    "health before\t18\n"
    "230\tBullet\t0\t1\t126\t200\n"
    "  last hit, on screen, centre\tfalse\ttrue\t130\t204\n"
    "231\tBullet\t0\t2\t122\t200\n"
    "  last hit, on screen, centre\tfalse\ttrue\t126\t204\n"
    "232\tBullet\t0\t3\t118\t200\n"
    "  last hit, on screen, centre\tfalse\ttrue\t122\t204\n"
    "232\tBullet\t3\t3\t118\t200\n"
    "  last hit, on screen, centre\tfalse\ttrue\t122\t204\n"
    "232\tBullet\t7\t3\t118\t200\n"
    "  last hit, on screen, centre\tfalse\ttrue\t122\t204\n"
    // From here it is the projectile that last hurt the player.
    "233\tBullet\t0\t4\t114\t200\n"
    "  last hit, on screen, centre\ttrue\ttrue\t118\t204\n"
    "233\tBullet\t3\t4\t114\t200\n"
    "  last hit, on screen, centre\ttrue\ttrue\t118\t204\n"
    "health after bullet\t15\n"
    // Neutral and enemy-hitting projectiles touch the player but never hurt
    // it or run their hit-player hooks.
    "240\tNeutral\t3\t1\t105\t200\n"
    "240\tFriendly\t3\t1\t105\t200\n"
    "241\tNeutral\t3\t2\t105\t200\n"
    "241\tFriendly\t3\t2\t105\t200\n"
    "health after neutral\t15\n"
    // The player's shot reaches a shield that hits nothing (x 300): its
    // block hook runs, never its impact hook.
    "245\tShot\t0\t1\t274\t110\n"
    "246\tShot\t0\t2\t278\t110\n"
    "247\tShot\t0\t3\t282\t110\n"
    "248\tShot\t0\t4\t286\t110\n"
    "249\tShot\t0\t5\t290\t110\n"
    "250\tShot\t0\t6\t294\t110\n"
    "250\tShot\t2\t6\t294\t110\n"
    // A buster target ignores a non-buster projectile on it, then meets the
    // shot: its hook sees the shot through Proj_PushShotDown, and the shot
    // impacts.
    "260\tTarget\t0\t1\t300\t100\n"
    "261\tTarget\t0\t2\t300\t100\n"
    "262\tTarget\t0\t3\t300\t100\n"
    "262\tTarget\t4\t3\t300\t100\n"
    "262\tTarget sees shot\t2\t296\t110\n"
    "262\tShot2\t3\t0\t296\t110\n";

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(ProjectileTree, LivesHitsShieldsTargetsAndFailures) {
    ProcessResult r = RunArena(270);
    EXPECT_TRUE(ExitedCleanly(r)) << r.err;
    EXPECT_EQ(r.out, kExpected) << r.err;

    // The failures, each said once in the usual words.
    for (const char* message : {
             "Proj_Create: Failed, invalid argument list\n",
             "Proj_SetProperty: Failed, cannot resolve Speeds with 3 args.\n",
             "Proj_GetProperty: Failed, cannot resolve position with 1 args.\n",
             "Proj_GetProperty: Failed, invalid argument list\n",
             "Proj_RunMove: Failed, invalid argument list\n",
             "Proj_SetProperty: Failed, invalid argument list\n",
             "Proj_SetProperty: Failed, cannot resolve NoSuchThing with 2 args.\n",
             "Proj_SetProperty: Failed, rActiveObject was wrong type, or NULL.\n",
             "Proj_GetProperty: Failed, rActiveObject was wrong type, or NULL.\n",
             "Proj_Impact: Failed, rActiveObject was wrong type, or NULL.\n",
             // Drawn after two ticks each, reported once per projectile.
             "RootProjectile::GetProjectileAnimationFrame: Error, no Animation matched the library path "
             "Root/Animations/Nothing/Here.\n",
             "RootProject:  SetFrame - Error, no Animation Root/Animations/Nowhere\n",
         })
        EXPECT_EQ(Count(r.err, message), 1) << message;
}

}  // namespace
