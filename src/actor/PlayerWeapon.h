#pragma once
// The special weapons the player wins from bosses. The player owns eight of
// them for its whole life, in a fixed order (the weapon index 0..7), and
// drives them through these operations: firing plain and charged shots,
// per-tick updates, the charge effect while a charge is held, deselection
// and the Ammo upgrade. Each weapon makes its own projectiles (entity
// manager entries) and finds them again by name or id.
//
// Energy is a whole number from 0 to the maximum; -1 only means "no energy
// kept" (a weapon that has never been filled), never a spent weapon: every
// cost stops at 0.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class PlayerPony;

class PlayerWeapon {
public:
    static constexpr int kCount = 8;
    // Energy bar height in units.
    static constexpr int32_t kBarUnits = 28;

    virtual ~PlayerWeapon() = default;

    // True while the weapon has something going that the alternate fire
    // must not interrupt.
    virtual bool IsBusy() { return false; }
    virtual bool CanFire(PlayerPony& player);
    // Energy a charged shot costs.
    virtual int32_t ChargedCost(PlayerPony& player);
    // Raises the maximum energy (and energy) for the Ammo upgrade.
    virtual void ApplyAmmoUpgrade() {}
    virtual void OnDeselect(PlayerPony& player);
    virtual void Fire(PlayerPony& player);
    virtual void FireCharged(PlayerPony& player);
    // Every tick, for all eight weapons.
    virtual void TickUpdate(PlayerPony& player);
    // Every tick while the weapon is charged past 30.
    virtual void ChargeEffect(PlayerPony& player);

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
    PlayerWeapon(const char* name, const char* palette, int32_t energy)
        : name_(name), paletteName_(palette), maxEnergy_(energy), energy_(energy) {}
    std::string name_ = "Not Set";
    std::string paletteName_ = "Palette1";
    bool usable_ = true;
    int32_t maxEnergy_ = -1;
    int32_t energy_ = -1;
};

// The eight weapons in their fixed order: LightningBit, SonicBuster,
// PermafrostShield, CausticSpray, NightmareCutter, PrismaticBeam,
// ChaosBlaster, RockWrecker.
std::array<std::unique_ptr<PlayerWeapon>, PlayerWeapon::kCount> CreatePlayerWeapons();

// The shot cooldown shared by the buster and the weapons: set to 15 by every
// charged shot, counted down to 0 by the player's tick; the rank-1 shot
// sound only plays while it is 0.
int32_t& PlayerShotCooldown();
