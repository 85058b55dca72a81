/*
 * Shared energy bookkeeping and table lookups for the special weapons. Each subclass constructor
 * finds its own row through WeaponRowOf, and CreatePlayerWeapons builds one weapon per row by
 * calling that row's maker. Firing code pays through Spend or the press helpers, which set the
 * player's empty-weapon timer when the energy falls short.
 */
#include "actor/PlayerWeapon.h"

#include <cstdio>
#include <cstdlib>

#include "actor/PlayerPony.h"
#include "actor/WeaponSupport.h"

namespace {
int32_t gShotCooldown = 0;
}  // namespace

// Returns a reference, so the buster, the weapons and the player's tick all read and write the one
// counter.
int32_t& PlayerShotCooldown() { return gShotCooldown; }

bool PlayerWeapon::CanFire(PlayerPony&) { return false; }
int32_t PlayerWeapon::ChargedCost(PlayerPony&) { return 1; }
void PlayerWeapon::Fire(PlayerPony&) {}
void PlayerWeapon::FireCharged(PlayerPony&) {}
void PlayerWeapon::TickUpdate(PlayerPony&) {}
void PlayerWeapon::ChargeEffect(PlayerPony&) {}
void PlayerWeapon::OnDeselect(PlayerPony&) {}
void PlayerWeapon::OnOwnerDying(PlayerPony&) {}

void PlayerWeapon::ApplyAmmoUpgrade() {
    maxEnergy_ = ammoEnergy_;
    energy_ = ammoEnergy_;
}

void PlayerWeapon::SetEnergy(int32_t energy) {
    energy_ = energy < 0 ? 0 : (energy > maxEnergy_ ? maxEnergy_ : energy);
}

int32_t PlayerWeapon::EnergyBarValue() const {
    if (energy_ == -1 || maxEnergy_ <= 0) return -1;
    if (energy_ <= 0) return 0;
    // For example, 7 of 10 energy gives 0.7 x 28 = 19.6, which truncates to 19.
    return static_cast<int32_t>(static_cast<float>(energy_) / static_cast<float>(maxEnergy_) * kBarUnits);
}

void PlayerWeapon::AddEnergy(int32_t n) {
    // The unfilled value -1 counts as 0, so adding 5 to it with a maximum of 28 gives 5.
    int32_t e = (energy_ < 0 ? 0 : energy_) + n;
    if (e > maxEnergy_) e = maxEnergy_;
    energy_ = e < 0 ? 0 : e;
}

bool PlayerWeapon::Spend(int32_t cost, int32_t needed) {
    // Only needed is checked, so with 1 energy, cost 4 and needed 1 the spend succeeds and leaves
    // 0.
    if (energy_ < needed) return false;
    energy_ -= cost;
    if (energy_ < 0) energy_ = 0;
    return true;
}

bool PlayerWeapon::SpendOrShowEmpty(PlayerPony& player, int32_t cost, int32_t needed) {
    if (Spend(cost, needed)) return true;
    player.SetWeaponEmptyTimer(kEmptyIndicatorTicks);
    return false;
}

bool PlayerWeapon::SpendAlternatingOrShowEmpty(PlayerPony& player, uint8_t& toggle) {
    if (energy_ < 1) {
        player.SetWeaponEmptyTimer(kEmptyIndicatorTicks);
        return false;
    }
    // With energy at least 1 and needed set to 1, this Spend cannot fail, so its result is not
    // checked.
    Spend(weapon::AlternatingCost(player, toggle), 1);
    return true;
}

const WeaponRow& WeaponRowOf(WeaponMaker make) {
    for (const WeaponRow& row : kWeaponTable)
        if (row.make == make) return row;
    std::fprintf(stderr, "PlayerWeapon: internal error, a weapon class's maker has no row in the weapon table.\n");
    // A weapon constructed with a maker that no row holds stops the program here.
    std::abort();
}

std::array<std::unique_ptr<PlayerWeapon>, PlayerWeapon::kCount> CreatePlayerWeapons() {
    std::array<std::unique_ptr<PlayerWeapon>, PlayerWeapon::kCount> weapons;
    for (size_t i = 0; i < weapons.size(); ++i) weapons[i] = kWeaponTable[i].make();
    return weapons;
}
