// The demo's content holds every picture, animation and palette that the
// buster and the special weapons look up by path. The engine finds them only
// when it draws, and a missing one just draws nothing, so a renamed image in
// the set-up scripts would go unnoticed: the real game starts headless with a
// check appended to its start-up script, which names each path it lacks.

#include "support/Program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Numbered(const std::string& stem, int count) {
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) paths.push_back(stem + std::to_string(i));
    return paths;
}

// Paths the engine's code names, with the counts it walks through.
std::vector<std::string> ExpectedPaths() {
    std::vector<std::string> paths = {
        "Root/Animations/Projectiles/All/Lemon",     "Root/Animations/Projectiles/All/MidCharge",
        "Root/Animations/Projectiles/All/Buster",    "Root/Animations/Projectiles/All/DubBuster",
        "Root/Animations/Projectiles/All/LitAura",   "Root/Other/Palettes/Brisa/All",
        "Root/Other/Palettes/Brisa/LXU",             "Root/Images/Projectiles/IceOrb/0",
    };
    for (const char* letter : {"A", "B", "C", "D", "E", "F"}) {
        paths.push_back(std::string("Root/Animations/Brisa/BusterCharge/Charge") + letter);
        paths.push_back(std::string("Root/Animations/Brisa/BusterCharge/Simmer") + letter);
    }
    const std::string lit = "Root/Images/Projectiles/LitWeapon/";
    const struct {
        std::string stem;
        int count;
    } numbered[] = {
        {lit + "Bolt", 4},
        {lit + "Aura", 4},
        {lit + "AuraLit", 4},
        {lit + "AuraLitImp", 4},
        {lit + "Ground", 6},
        {lit + "Shot", 1},
        {lit + "GImpact", 1},
        {lit + "CBolt", 1},
        {"Root/Images/Projectiles/AcidNormal/", 5},
        {"Root/Images/Projectiles/AcidCharged/", 4},
        {"Root/Images/Projectiles/IceTrail/", 3},
        {"Root/Images/Projectiles/IceOrbBrk/", 8},
        {"Root/Images/Projectiles/IceImpact/", 10},
        {"Root/Images/Projectiles/IceNormal/", 4},
    };
    for (const auto& n : numbered) {
        for (const std::string& p : Numbered(n.stem, n.count)) paths.push_back(p);
    }
    return paths;
}

TEST(WeaponContent, EveryPathTheWeaponsDrawExistsAfterStartUp) {
    ExpectLibraryHolds(IRONVALE_BIN, IRONVALE_GAME_DIR, "weaponcontent", ExpectedPaths());
}

// The demo level's script builds its target range from projectiles; its
// scripts and the turret's run without a Lua error on entering the level.
TEST(WeaponContent, TheDemoLevelWithItsTargetRangeRunsWithoutScriptErrors) {
    ProcessResult r = RunProcess({IRONVALE_BIN, "-headless", "-skipto", "TiledDemo", "-ticks", "30", "-seed", "3"},
                                 ProgramIn(IRONVALE_GAME_DIR));
    EXPECT_TRUE(ExitedCleanly(r));
    EXPECT_EQ(r.err.find("Lua Error during Execution"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Lua Error during Loading"), std::string::npos) << r.err;
}

}  // namespace
