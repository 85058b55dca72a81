#pragma once
// The special weapons, one row each. A row's place is the weapon's index:
// the number keys, the shoulder buttons, the health bar and the scripts'
// "SelectWeapon" / "WeaponEnergy" all count in this order, so rows are only
// ever added at the end. Everything else about a weapon lives in its own
// file (Name.h / Name.cpp, named after its class), which also defines the
// maker named here.

#include <cstdint>
#include <memory>

class PlayerWeapon;

using WeaponMaker = std::unique_ptr<PlayerWeapon> (*)();

struct WeaponRow {
    const char* name;
    // The palette set the player is drawn with while the weapon is selected.
    const char* palette;
    // The energy at start, which is also the maximum.
    int32_t energy;
    // Energy and maximum once the Ammo upgrade is applied.
    int32_t ammoEnergy;
    bool ownedAtStart;
    WeaponMaker make;
};

// Each defined in its weapon's file.
std::unique_ptr<PlayerWeapon> MakeLightningBit();
std::unique_ptr<PlayerWeapon> MakeSonicBuster();
std::unique_ptr<PlayerWeapon> MakePermafrostShield();
std::unique_ptr<PlayerWeapon> MakeCausticSpray();
std::unique_ptr<PlayerWeapon> MakeNightmareCutter();
std::unique_ptr<PlayerWeapon> MakePrismaticBeam();
std::unique_ptr<PlayerWeapon> MakeChaosBlaster();
std::unique_ptr<PlayerWeapon> MakeRockWrecker();

inline constexpr WeaponRow kWeaponTable[] = {
    // name              palette     energy  with Ammo  owned at start  maker
    {"Lightning Bit",    "Palette2", 28,     56,        true,           MakeLightningBit},
    {"SonicBuster",      "Palette4", 28,     56,        true,           MakeSonicBuster},
    {"PermafrostShield", "Palette7", 28,     56,        true,           MakePermafrostShield},
    {"CausticSpray",     "Palette9", 28,     28,        true,           MakeCausticSpray},
    {"Nightmare Cutter", "Palette3", 14,     28,        false,          MakeNightmareCutter},
    {"Prismatic Beam",   "Palette8", 14,     28,        false,          MakePrismaticBeam},
    {"ChaosBlaster",     "Palette5", 28,     56,        false,          MakeChaosBlaster},
    {"Rock Wrecker",     "Palette6", 28,     56,        false,          MakeRockWrecker},
};

// The row whose maker is `make`: how a weapon class finds its name, palette
// and energies. A maker without a row is a slip in this table; the program
// says so and stops at the first such weapon made.
const WeaponRow& WeaponRowOf(WeaponMaker make);
