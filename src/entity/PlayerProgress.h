#pragma once
// What the menus, the save manager and the debug menu read and change of the
// player's lasting progress: tanks, upgrades, owned weapons, the stage bits,
// and a few tuning values. The player character implements it
// (PlayerEntity::Progress); the world and the GUI, floors below the actors,
// see only this.

#include <cstdint>

// The progress a password or a save carries from one run to the next.
struct ProgressRecord {
    // Bit i: sub tank i owned (0 to 3).
    uint8_t subTankBits = 0;
    // Fill of sub tanks 0 to 3, 0 (empty) to 1 (full).
    float subTankFills[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    uint8_t heartTankBits = 0;
    // Bit i: upgrade i + 1 owned (the numbers below).
    uint8_t upgradeBits = 0;
    uint16_t progressFlags = 0;
};

class PlayerProgress {
public:
    virtual ~PlayerProgress() = default;

    // Upgrade numbers.
    static constexpr int32_t kUpgradeBuster = 1, kUpgradeAmmo = 2, kUpgradeBoots = 3, kUpgradeChest = 4,
                             kUpgradeWings = 5;
    // The global movement values the debug menu tunes.
    enum class Tunable { GroundReductionKey, AirReduction, GroundReductionNoKey, RunningSpeed, DashingSpeed };

    // The record as it stands now (fills as they are, not rounded).
    virtual ProgressRecord TakeProgressRecord() const = 0;
    // Resets the player to its base state and takes the record's progress.
    virtual void ApplyPassword(const ProgressRecord& record) = 0;
    // Every field back to its value at creation; owned weapons and their
    // energies stay.
    virtual void ResetToBaseState() = 0;

    // Tanks. Fills are 0 to 1; a unit is 1/28 of a tank.
    virtual int32_t GetSubTanksOwned() const = 0;
    virtual float GetSubTankFill(int i) const = 0;
    virtual void DrainSubTank(int32_t index, int32_t units) = 0;
    // Moves the fills towards the first tanks, so the full ones come first.
    virtual void PackSubTanks() = 0;
    virtual uint16_t GetHeartTankBits() const = 0;
    virtual void SetHeartTankBits(uint16_t bits) = 0;
    virtual uint16_t GetSubTankBits() const = 0;
    virtual void SetSubTankBits(uint16_t bits) = 0;

    // Weapons: -1 the buster, 0 to 7 the slots.
    virtual void SelectWeapon(int32_t slot) = 0;
    virtual void SetWeaponOwned(int32_t slot, bool owned) = 0;
    // Every weapon's energy to its maximum.
    virtual void RefillWeapons() = 0;

    // Upgrades 1 to 5; other numbers are ignored.
    virtual bool HasUpgrade(int32_t number) const = 0;
    virtual void ToggleUpgrade(int32_t number) = 0;
    virtual bool IsRirudarur() const = 0;
    virtual void SetRirudarur(bool on) = 0;

    // Tuning.
    virtual int32_t GetWallKickLockout() const = 0;
    virtual void SetWallKickLockout(int32_t ticks) = 0;
    virtual float GetTunable(Tunable which) const = 0;
    virtual void SetTunable(Tunable which, float value) = 0;
    // Copies "Running Speed" and "Dashing Speed" into the player's speeds.
    virtual void RefreshSpeedsFromTunables() = 0;

    // Where the next level load drops the player; (-1, -1) for the level's.
    virtual void SetRespawnPoint(float x, float y) = 0;
    // Every control lock whose name starts with `prefix` ("*": all).
    virtual void RemoveControlLocksByPrefix(const char* prefix) = 0;
};
