#pragma once
// The four weapons whose shots come from elsewhere (scripts and the bosses'
// stages): each only answers whether it can fire, and the chaos weapon pulls
// magnetic projectiles toward the player while charged. Their projectile
// classes are small, self-contained shots.

#include "actor/PlayerWeapon.h"
#include "entity/RootProjectile.h"

class NightmareCutter : public PlayerWeapon {
public:
    // While a large cutter flies, no other may be thrown.
    static constexpr const char* kLargeSource = "NCutter Large";
    NightmareCutter() : PlayerWeapon("Nightmare Cutter", "Palette3", 14) {}
    bool CanFire(PlayerPony& player) override;
    void ApplyAmmoUpgrade() override;
    void Fire(PlayerPony&) override {}
    void FireCharged(PlayerPony&) override {}
};

class PrismaticBeam : public PlayerWeapon {
public:
    PrismaticBeam() : PlayerWeapon("Prismatic Beam", "Palette8", 14) {}
    bool CanFire(PlayerPony& player) override;
    void ApplyAmmoUpgrade() override;
    void Fire(PlayerPony&) override {}
    void FireCharged(PlayerPony&) override {}
    void TickUpdate(PlayerPony& player) override;
    int32_t GetCooldown() const { return cooldown_; }
    void SetCooldown(int32_t ticks) { cooldown_ = ticks; }

private:
    int32_t cooldown_ = 0;
};

class ChaosBlaster : public PlayerWeapon {
public:
    static constexpr float kPullRange = 150.0f;
    ChaosBlaster() : PlayerWeapon("ChaosBlaster", "Palette5", 28) {}
    bool CanFire(PlayerPony&) override { return true; }
    void ApplyAmmoUpgrade() override;
    void Fire(PlayerPony&) override {}
    void FireCharged(PlayerPony&) override {}
    // Draws magnetic projectiles within range toward the player.
    void ChargeEffect(PlayerPony& player) override;
};

class RockWrecker : public PlayerWeapon {
public:
    RockWrecker() : PlayerWeapon("Rock Wrecker", "Palette6", 28) {}
    bool CanFire(PlayerPony&) override { return true; }
    void ApplyAmmoUpgrade() override;
    void Fire(PlayerPony&) override {}
    void FireCharged(PlayerPony&) override {}
};

// A spinning blade flying straight through what it cuts; the large one sheds
// a small cutter ("NCutter Small") up and down every 10 ticks.
class NightmareCutterProjectile : public RootProjectile {
public:
    static constexpr int32_t kShedTicks = 10;
    static constexpr int32_t kSmallLifetime = 30;
    NightmareCutterProjectile(float x, float y, float vx, float vy, bool large);
    void Update() override;
    void Render() override;
    bool PiercesOnHit() override { return large_; }
    bool IsLarge() const { return large_; }

private:
    bool large_;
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

// A rock thrown in an arc that shatters on the ground. An enemy whose data
// says "bCanBeThrown" is knocked along instead of stopping the rock.
class RockWreckerProjectile : public RootProjectile {
public:
    static constexpr float kGravity = 0.3f;
    RockWreckerProjectile(float x, float y, float vx, float vy);
    void Update() override;
    void Render() override;
    void OnHitEnemy(RootEntity* enemy) override;
    bool PiercesOnHit() override { return passThrough_; }

private:
    bool passThrough_ = false;
};

// A pulse that eats enemy bullets it meets ("BusterDeflect" sounds) and
// goes on.
class ChaosBlasterProjectile : public RootProjectile {
public:
    static constexpr int32_t kTypeNumber = 205;
    ChaosBlasterProjectile(float x, float y, float vx);
    void Update() override;
    void Render() override;
    void OnTouchProjectile(RootProjectile* other) override;
    int32_t GetDeflected() const { return deflected_; }

private:
    int32_t deflected_ = 0;
};
