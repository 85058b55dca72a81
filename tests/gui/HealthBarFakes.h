#pragma once
// Stand-ins for the health bars' tests: gauges as plain numbers, a player
// that hands them out, and an entity the boss bar can follow.

#include <algorithm>
#include <string>
#include <vector>

#include "entity/HealthBarSubject.h"
#include "entity/PlayerEntity.h"
#include "entity/PlayerGauges.h"

namespace health_bar_fakes {

// Gauges as plain numbers, with the player's own rules for the few that
// have them (the maximum raises the health, four sub tanks at most,
// energies clamped).
class FakeGauges : public PlayerGauges {
public:
    int32_t health = 18, maxHealth = 18;
    int32_t heal = 0, energyAmount = 0;
    int32_t heartTimer = -1, subTimer = -1;
    int32_t subTanks = 0;
    std::vector<int32_t> fills;  // each FillSubTanks call's units
    int32_t charge = -1;
    bool busterUpgrade = false;
    int32_t selected = kBuster;
    bool owned[kWeaponSlots] = {};
    int32_t energy[kWeaponSlots] = {28, 28, 28, 28, 28, 28, 28, 28};
    int32_t maxEnergy[kWeaponSlots] = {28, 28, 28, 28, 28, 28, 28, 28};
    int32_t chargedCost = 4;
    int32_t emptyTimer = -1;
    std::vector<std::string> sounds;

    int32_t Health() const override { return health; }
    void SetHealth(int32_t h) override { health = h; }
    int32_t MaxHealth() const override { return maxHealth; }
    void SetMaxHealth(int32_t n) override {
        maxHealth = n <= 0 ? 1 : n;
        health = std::max(health, maxHealth);
    }
    int32_t HealAmount() const override { return heal; }
    void SetHealAmount(int32_t amount) override { heal = amount; }
    int32_t WeaponEnergyAmount() const override { return energyAmount; }
    void SetWeaponEnergyAmount(int32_t amount) override { energyAmount = amount; }
    int32_t HeartTankTimer() const override { return heartTimer; }
    void SetHeartTankTimer(int32_t ticks) override { heartTimer = ticks; }
    int32_t SubTankTimer() const override { return subTimer; }
    void SetSubTankTimer(int32_t ticks) override { subTimer = ticks; }
    void FillSubTanks(int32_t units) override {
        fills.push_back(units);
        sounds.push_back("SubtankFill");
    }
    void AddSubTank() override { subTanks = std::min(subTanks + 1, 4); }
    int32_t BusterCharge() const override { return charge; }
    bool HasBusterUpgrade() const override { return busterUpgrade; }
    int32_t SelectedWeapon() const override { return selected; }
    bool WeaponOwned(int32_t slot) const override { return slot >= 0 && slot < kWeaponSlots && owned[slot]; }
    int32_t WeaponEnergy(int32_t slot) const override { return slot >= 0 && slot < kWeaponSlots ? energy[slot] : -1; }
    int32_t WeaponMaxEnergy(int32_t slot) const override {
        return slot >= 0 && slot < kWeaponSlots ? maxEnergy[slot] : 0;
    }
    void SetWeaponEnergy(int32_t slot, int32_t e) override {
        if (slot >= 0 && slot < kWeaponSlots) energy[slot] = std::clamp(e, 0, maxEnergy[slot]);
    }
    int32_t WeaponChargedCost(int32_t) const override { return chargedCost; }
    int32_t WeaponEmptyTimer() const override { return emptyTimer; }
    void PlayGaugeSound(const char* name) override { sounds.push_back(name); }

    int Count(const std::string& sound) const { return static_cast<int>(std::count(sounds.begin(), sounds.end(), sound)); }
};

class GaugedPlayer : public PlayerEntity {
public:
    explicit GaugedPlayer(PlayerGauges* gauges) : gauges_(gauges) {}
    PlayerGauges* Gauges() override { return gauges_; }

private:
    PlayerGauges* gauges_;
};

// An entity the boss bar can follow, counting how often its health is read.
class Boss : public RootEntity, public HealthBarSubject {
public:
    explicit Boss(int32_t* reads, int32_t health = 20) : reads_(reads), health_(health) {}
    int32_t BarHealth() const override {
        ++*reads_;
        return health_;
    }

private:
    int32_t* reads_;
    int32_t health_;
};

}  // namespace health_bar_fakes
