#pragma once
// The special weapons the player wins from bosses. The player owns one of
// each row of the weapon table (WeaponTable.h) for its whole life, in the
// table's order (the weapon index), and drives them through these
// operations: firing plain and charged shots, per-tick updates, the charge
// effect while a charge is held, and the hooks below for what happens to
// the player (the selection moving away, dying, the Ammo upgrade). Each
// weapon makes its own projectiles (entity manager entries, launched
// through WeaponSupport) and finds them again by name or id.
//
// Energy is a whole number from 0 to the maximum; -1 only means "no energy
// kept" (a weapon that has never been filled), never a spent weapon: every
// cost stops at 0.

#include <array>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>

#include "actor/WeaponTable.h"

class PlayerPony;

class PlayerWeapon {
public:
    static constexpr int kCount = static_cast<int>(std::size(kWeaponTable));
    // Energy bar height in units.
    static constexpr int32_t kBarUnits = 28;
    // How long the player shows the empty-weapon indicator after a press
    // the energy could not pay for.
    static constexpr int32_t kEmptyIndicatorTicks = 5;

    virtual ~PlayerWeapon() = default;

    // True while the weapon has something going that the alternate fire
    // must not interrupt.
    virtual bool IsBusy() { return false; }
    virtual bool CanFire(PlayerPony& player);
    // Energy a charged shot costs.
    virtual int32_t ChargedCost(PlayerPony& player);
    // Raises the maximum energy (and energy) to the row's Ammo energy.
    virtual void ApplyAmmoUpgrade();
    virtual void Fire(PlayerPony& player);
    virtual void FireCharged(PlayerPony& player);
    // Every tick, for every weapon.
    virtual void TickUpdate(PlayerPony& player);
    // Every tick while the weapon is charged past 30.
    virtual void ChargeEffect(PlayerPony& player);

    // Hooks for what happens to the player; all do nothing here.
    // Whenever the selection moves away from this weapon, and for every
    // weapon when the player's buster state is cleared: whatever the weapon
    // keeps going only while it is held goes.
    virtual void OnDeselect(PlayerPony& player);
    // Once, for the selected weapon, as the player goes down (the third tick
    // of dying).
    virtual void OnOwnerDying(PlayerPony& player);

    const std::string& GetName() const { return name_; }
    const std::string& GetPaletteName() const { return paletteName_; }
    bool IsUsable() const { return usable_; }
    int32_t GetEnergy() const { return energy_; }
    int32_t GetMaxEnergy() const { return maxEnergy_; }
    // Clamped to 0..maximum (a negative request is 0).
    void SetEnergy(int32_t energy);
    // Energy / maximum x 28, truncated; -1 when energy is -1 or the maximum
    // is 0 or less.
    int32_t EnergyBarValue() const;
    // Adds and caps at the maximum; never below 0.
    void AddEnergy(int32_t n);
    void Refill() { energy_ = maxEnergy_; }
    // Takes `cost` (never below 0); false, taking nothing, when the energy
    // is below `needed`.
    bool Spend(int32_t cost, int32_t needed);

protected:
    // Name, palette and energies come from the weapon's table row.
    explicit PlayerWeapon(const WeaponRow& row)
        : name_(row.name),
          paletteName_(row.palette),
          maxEnergy_(row.energy),
          energy_(row.energy),
          ammoEnergy_(row.ammoEnergy) {}

    // Spend(cost, needed) for a press: when the energy is short the player
    // shows the empty-weapon indicator instead.
    bool SpendOrShowEmpty(PlayerPony& player, int32_t cost, int32_t needed);
    // The plain shot of a weapon under the Ammo toggle: needs 1 energy, then
    // takes weapon::AlternatingCost. The toggle is only stepped when there
    // is energy, so a press on an empty weapon leaves it as it was.
    bool SpendAlternatingOrShowEmpty(PlayerPony& player, uint8_t& toggle);

    std::string name_;
    std::string paletteName_;
    bool usable_ = true;
    int32_t maxEnergy_ = -1;
    int32_t energy_ = -1;
    int32_t ammoEnergy_ = -1;
};

// One weapon of each table row, in the table's order.
std::array<std::unique_ptr<PlayerWeapon>, PlayerWeapon::kCount> CreatePlayerWeapons();

// The rows' owned-at-start flags, 1 or 0, in the table's order.
constexpr std::array<uint8_t, PlayerWeapon::kCount> WeaponsOwnedAtStart() {
    std::array<uint8_t, PlayerWeapon::kCount> owned{};
    for (int i = 0; i < PlayerWeapon::kCount; ++i) owned[static_cast<size_t>(i)] = kWeaponTable[i].ownedAtStart ? 1 : 0;
    return owned;
}

// The shot cooldown shared by the buster and the weapons: set to 15 by every
// charged shot, counted down to 0 by the player's tick; the rank-1 shot
// sound only plays while it is 0.
int32_t& PlayerShotCooldown();
