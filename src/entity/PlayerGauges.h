#pragma once
// What the head-up display reads and refills of the player: health, the
// pending refills pickups start, the heart-tank and sub-tank presentations,
// the buster charge and the special weapons' energy. The player character
// implements it (PlayerEntity::Gauges); the GUI, a floor below the actors,
// sees only this.

#include <cstdint>

class PlayerGauges {
public:
    virtual ~PlayerGauges() = default;

    // Weapon slots; -1 is the buster.
    static constexpr int kWeaponSlots = 8;
    static constexpr int32_t kBuster = -1;

    virtual int32_t Health() const = 0;
    virtual void SetHealth(int32_t health) = 0;
    virtual int32_t MaxHealth() const = 0;
    virtual void SetMaxHealth(int32_t health) = 0;

    // Pending refills (0: none). Health comes in one unit every 5 ticks,
    // weapon energy one unit a tick.
    virtual int32_t HealAmount() const = 0;
    virtual void SetHealAmount(int32_t amount) = 0;
    virtual int32_t WeaponEnergyAmount() const = 0;
    virtual void SetWeaponEnergyAmount(int32_t amount) = 0;
    // The heart-tank and sub-tank presentations: -1 when not running.
    virtual int32_t HeartTankTimer() const = 0;
    virtual void SetHeartTankTimer(int32_t ticks) = 0;
    virtual int32_t SubTankTimer() const = 0;
    virtual void SetSubTankTimer(int32_t ticks) = 0;
    // Pours `units` into the owned sub tanks (plays "SubtankFill").
    virtual void FillSubTanks(int32_t units) = 0;
    // One more sub tank, at most 4.
    virtual void AddSubTank() = 0;

    virtual int32_t BusterCharge() const = 0;
    virtual bool HasBusterUpgrade() const = 0;
    // -1 (kBuster) or a weapon slot 0 to 7.
    virtual int32_t SelectedWeapon() const = 0;
    virtual bool WeaponOwned(int32_t slot) const = 0;
    // Energy in units; -1 when the slot has no energy.
    virtual int32_t WeaponEnergy(int32_t slot) const = 0;
    virtual int32_t WeaponMaxEnergy(int32_t slot) const = 0;
    virtual void SetWeaponEnergy(int32_t slot, int32_t energy) = 0;
    // The energy a charged shot of the slot's weapon costs.
    virtual int32_t WeaponChargedCost(int32_t slot) const = 0;
    // Running (not -1) while an empty weapon was just fired.
    virtual int32_t WeaponEmptyTimer() const = 0;

    // A sound the refills play, by its registered name.
    virtual void PlayGaugeSound(const char* name) = 0;
};
