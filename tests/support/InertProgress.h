#pragma once
// The player's progress for tests that need only part of it: every
// operation does nothing and every query answers zero, so a test's fake
// overrides just what it watches or keeps.

#include <cstdint>

#include "entity/PlayerProgress.h"

class InertProgress : public PlayerProgress {
public:
    ProgressRecord TakeProgressRecord() const override { return {}; }
    void ApplyPassword(const ProgressRecord&) override {}
    void ResetToBaseState() override {}
    int32_t GetSubTanksOwned() const override { return 0; }
    float GetSubTankFill(int) const override { return 0.0f; }
    void DrainSubTank(int32_t, int32_t) override {}
    void PackSubTanks() override {}
    uint16_t GetHeartTankBits() const override { return 0; }
    void SetHeartTankBits(uint16_t) override {}
    uint16_t GetSubTankBits() const override { return 0; }
    void SetSubTankBits(uint16_t) override {}
    void SelectWeapon(int32_t) override {}
    void SetWeaponOwned(int32_t, bool) override {}
    void RefillWeapons() override {}
    bool HasUpgrade(int32_t) const override { return false; }
    void ToggleUpgrade(int32_t) override {}
    bool IsRirudarur() const override { return false; }
    void SetRirudarur(bool) override {}
    int32_t GetWallKickLockout() const override { return 0; }
    void SetWallKickLockout(int32_t) override {}
    float GetTunable(Tunable) const override { return 0.0f; }
    void SetTunable(Tunable, float) override {}
    void RefreshSpeedsFromTunables() override {}
    void SetRespawnPoint(float, float) override {}
    void RemoveControlLocksByPrefix(const char*) override {}
};

// A record from its fields: sub-tank bits, the four fills, heart-tank bits,
// upgrade bits and progress flags.
inline ProgressRecord MakeRecord(uint8_t subTanks, float f0, float f1, float f2, float f3, uint8_t hearts,
                                 uint8_t upgrades, uint16_t flags) {
    ProgressRecord r;
    r.subTankBits = subTanks;
    r.subTankFills[0] = f0;
    r.subTankFills[1] = f1;
    r.subTankFills[2] = f2;
    r.subTankFills[3] = f3;
    r.heartTankBits = hearts;
    r.upgradeBits = upgrades;
    r.progressFlags = flags;
    return r;
}
