#pragma once
// The acid weapon: a fan of seven droplets that slow down fast and pass
// through what they hurt, and, charged, two heavy blobs that bounce and burst
// into small falling bits.

#include "actor/PlayerWeapon.h"
#include "entity/RootProjectile.h"

class CausticSpray : public PlayerWeapon {
public:
    static constexpr float kGaugeFull = 1.6f;
    static constexpr float kGaugeRefill = 0.02000004f;
    static constexpr int kDroplets = 7;

    CausticSpray() : PlayerWeapon(WeaponRowOf(MakeCausticSpray)) {}
    bool IsBusy() override { return gauge_ < 1.0f; }
    bool CanFire(PlayerPony& player) override;
    int32_t ChargedCost(PlayerPony& player) override;
    void Fire(PlayerPony& player) override;
    void FireCharged(PlayerPony& player) override;
    void TickUpdate(PlayerPony& player) override;

    float GetGauge() const { return gauge_; }
    // The fan's angle for droplet i (radians, before mirroring).
    static float FanAngle(int i);

private:
    uint8_t ammoToggle_ = 0;
    float gauge_ = kGaugeFull;
};

// A droplet of the fan.
class CausticSprayProjectile : public RootProjectile {
public:
    static constexpr int32_t kLifetime = 30;
    CausticSprayProjectile(float x, float y, float vx, float vy);
    void Update() override;
    void Render() override;
    int32_t GetCounter() const { return counter_; }

private:
    int32_t counter_ = 0;
    float slow_ = 0.0f, fast_ = 0.0f;
};

// A charged blob: bounces once or twice, throwing bits each time, and
// bursts into bits when it goes.
class CausticSprayProjectileBlob : public RootProjectile {
public:
    // drag 1.0 keeps the speed; below 0.5 the blob slows and the drag rises.
    CausticSprayProjectileBlob(float x, float y, float vx, float vy, float drag);
    void Update() override;
    void Render() override;
    void OnDestroy() override;
    int32_t GetBounces() const { return bounces_; }
    void SetBounces(int32_t n) { bounces_ = n; }

private:
    // `count` bits from the box corner plus a random 0..11 on each axis.
    void ThrowBits(int count, float vx, float vy);
    void ThrowBit(float vx, float vy);
    int32_t counter_ = 0;
    int32_t bounces_;
    float drag_;
};

// A bit of a blob: falls, acting two ticks of every three, gone on touching
// the level.
class CausticSprayProjectileBit : public RootProjectile {
public:
    CausticSprayProjectileBit(float x, float y, float vx, float vy);
    void Update() override;
    void Render() override;

private:
    int32_t counter_ = 0;
};
