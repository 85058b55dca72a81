#pragma once
// The sonic weapon: a pair of shots at +-22.5 degrees that split when they
// bounce off the level, and a charged volley of homing missiles led by a
// sight that widens as it travels and hands each enemy it sees its missiles.

#include <array>

#include "actor/PlayerWeapon.h"
#include "entity/RootProjectile.h"

class SonicBuster : public PlayerWeapon {
public:
    static constexpr int32_t kBusyTicks = 15;
    static constexpr int kMissiles = 12;

    SonicBuster() : PlayerWeapon(WeaponRowOf(MakeSonicBuster)) {}
    bool IsBusy() override { return busy_ > 0; }
    bool CanFire(PlayerPony& player) override;
    int32_t ChargedCost(PlayerPony& player) override;
    void Fire(PlayerPony& player) override;
    void FireCharged(PlayerPony& player) override;
    void TickUpdate(PlayerPony& player) override;

    int32_t GetBusyTimer() const { return busy_; }
    bool GetAmmoToggle() const { return ammoToggle_ != 0; }

private:
    uint8_t ammoToggle_ = 0;
    int32_t busy_ = 0;
};

// One piece of a plain shot: flies straight for at most 55 ticks; the first
// solid point of its edges bounces it, and a bounce replaces it by two
// pieces of the next generation (at most two splits).
class SonicBusterProjectile : public RootProjectile {
public:
    static constexpr int32_t kLifetime = 55;
    static constexpr int32_t kLastGeneration = 2;
    static constexpr float kSpeed = 7.0f;

    SonicBusterProjectile(float x, float y, float vx, float vy, int32_t generation);
    void Update() override;
    void Render() override;
    int32_t GetGeneration() const { return generation_; }
    int32_t GetCountdown() const { return countdown_; }

private:
    // Splits on the first solid edge point; true when it bounced.
    bool Bounce();
    int32_t countdown_ = kLifetime;
    int32_t generation_;
};

// The charged volley: the sight (hurts nothing, scans ahead for enemies) and
// the missiles (weave along their base line until given a target, then home
// in on it).
class SonicBusterProjectileMissile : public RootProjectile {
public:
    static constexpr float kTurnLimit = 2.2689278f;

    enum class Role { kSight, kMissile };
    SonicBusterProjectileMissile(Role role, float x, float y, float vx, float phase, float baseLine);
    void Update() override;
    void Render() override;

    Role GetRole() const { return role_; }
    // The sight's record of the missiles, slot by slot.
    void SetMissile(int slot, int32_t id);
    int32_t GetMissile(int slot) const;
    int32_t GetAssignedTarget(int slot) const;
    int32_t GetTarget() const { return target_; }
    void SetTarget(int32_t id) { target_ = id; }
    float GetHeading() const { return heading_; }
    int32_t GetCounter() const { return counter_; }
    // The sight's scan area for its current counter: x from x0 to x1 (either
    // order), y from top to bottom.
    void ScanArea(float& x0, float& y0, float& x1, float& y1) const;

    // Turns `heading` toward `target` by at most `limit`, both taken into
    // [0, 2 pi) first; the short way across zero.
    static float Turn(float heading, float target, float limit);

private:
    void Scan();
    void Steer();
    Role role_;
    int32_t counter_ = 0;
    std::array<int32_t, 12> missiles_{};
    std::array<int32_t, 12> assigned_{};
    float phase_;
    float baseLine_;
    int32_t target_ = 0;
    float heading_ = 0.0f;
};
