#pragma once
// The beam weapon: its shots come from elsewhere (scripts and the bosses'
// stages), so the weapon only answers whether it can fire, which a cooldown
// it counts down itself holds back; the beam is below.

#include "actor/PlayerWeapon.h"
#include "entity/RootProjectile.h"

class PrismaticBeam : public PlayerWeapon {
public:
    PrismaticBeam() : PlayerWeapon(WeaponRowOf(MakePrismaticBeam)) {}
    bool CanFire(PlayerPony& player) override;
    void Fire(PlayerPony&) override {}
    void FireCharged(PlayerPony&) override {}
    void TickUpdate(PlayerPony& player) override;
    int32_t GetCooldown() const { return cooldown_; }
    void SetCooldown(int32_t ticks) { cooldown_ = ticks; }

private:
    int32_t cooldown_ = 0;
};

// A beam that grows from its origin in its direction up to 240 units and
// fades after 20 ticks, piercing everything it touches.
class PrismaticBeamProjectile : public RootProjectile {
public:
    static constexpr int32_t kTypeNumber = 204;
    static constexpr float kGrowth = 24.0f;
    static constexpr float kLength = 240.0f;
    static constexpr int32_t kLifetime = 20;
    PrismaticBeamProjectile(float x, float y, bool right);
    void Update() override;
    void Render() override;
    bool PiercesOnHit() override { return true; }

private:
    bool right_;
    float length_ = 0.0f;
};
