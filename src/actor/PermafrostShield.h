#pragma once
// The frost weapon: a fast plain shot that freezes the enemy it hits, and,
// while charged, a ring of up to five frost orbs circling the player that
// the next shot flings outward in a spiral.

#include <array>

#include "actor/PlayerWeapon.h"
#include "entity/RootProjectile.h"

class PermafrostShieldProjectile;

class PermafrostShield : public PlayerWeapon {
public:
    static constexpr int kSlots = 5;
    static constexpr float kSlotSpacing = 1.256637f;  // 2 pi / 5
    static constexpr float kOrbitRadius = 48.0f;
    static constexpr float kTurnPerTick = 0.122171f;
    static constexpr int32_t kFullAge = 30;
    static constexpr int32_t kChargeFull = 60;
    static constexpr int32_t kAddTicks = 16;

    PermafrostShield() : PlayerWeapon(WeaponRowOf(MakePermafrostShield)) {}
    bool CanFire(PlayerPony& player) override;
    int32_t ChargedCost(PlayerPony&) override { return 0; }
    // Putting the weapon away takes the orbiting pieces with it.
    void OnDeselect(PlayerPony& player) override;
    // A shield being charged launches its pieces as the player goes down.
    void OnOwnerDying(PlayerPony& player) override;
    void Fire(PlayerPony& player) override;
    void FireCharged(PlayerPony& player) override;
    void TickUpdate(PlayerPony& player) override;
    void ChargeEffect(PlayerPony& player) override;

    // The live orbiting piece in `slot`, or null.
    PermafrostShieldProjectile* Piece(int slot) const;
    int LivePieces() const;
    int32_t GetSlotAge(int slot) const { return slot >= 0 && slot < kSlots ? slots_[slot].age : 0; }
    int32_t GetChargeCounter() const { return chargeCounter_; }
    int32_t GetTickCounter() const { return tickCounter_; }
    bool IsLaunched() const { return launched_ != 0; }
    bool IsShieldFull() const { return shieldFull_ != 0; }
    float GetOrbitAngle() const { return orbitAngle_; }

private:
    // Flings every live orbiting piece outward; returns how many went.
    int LaunchPieces(PlayerPony& player);
    void ResetShield();

    struct Slot {
        int32_t piece = 0;  // entity id, 0 = empty
        int32_t age = 0;
    };
    uint8_t launched_ = 0;
    int32_t tickCounter_ = 0;
    std::array<Slot, kSlots> slots_{};
    std::array<int32_t, kSlots> emptyTicks_{};
    float orbitAngle_ = 0.0f;
    float orbitRadius_ = kOrbitRadius;
    uint8_t shieldFull_ = 0;
    int32_t piecesAdded_ = 0;
    int32_t addTimer_ = 0;
    int32_t chargeCounter_ = 0;
};

class PermafrostShieldProjectile : public RootProjectile {
public:
    enum class Mode {
        kPlain,     // the fired shot: straight on until a wall
        kOrbit,     // circling the player, placed by the weapon every tick
        kLaunched,  // flung outward in a widening spiral
    };
    static constexpr int32_t kHarmlessOrbitTicks = 30;
    static constexpr float kSpiralGrowth = 3.0f;
    static constexpr float kSpiralEnd = 300.0f;

    // A plain shot at (x, y) with speed vx, or an orbiting piece (speed 0).
    PermafrostShieldProjectile(Mode mode, float x, float y, float vx, bool charged);
    void Update() override;
    void Render() override;
    void OnHitEnemy(RootEntity* enemy) override;

    // Flings an orbiting piece into the spiral around (cx, cy).
    void LaunchSpiral(float cx, float cy, float angle, float radius);
    Mode GetMode() const { return mode_; }
    int32_t GetCounter() const { return counter_; }
    float GetSpiralRadius() const { return spiralRadius_; }

private:
    // The target flags for this tick: enemies, except an orbiting piece in
    // its first 30 ticks, and nothing during a boss intro.
    void UpdateTargets();
    Mode mode_;
    int32_t counter_ = 0;
    float spiralX_ = 0.0f, spiralY_ = 0.0f, spiralAngle_ = 0.0f, spiralRadius_ = 0.0f;
};
