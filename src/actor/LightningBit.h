#pragma once
// The lightning weapon: a thrown bit that arcs along the ground and strikes
// a tall column of lightning where it lands (or at once on a second press),
// and a charged burst of bolts, an aura, ground-crawling sparks and a blast
// around the player.

#include "actor/PlayerWeapon.h"
#include "entity/RootProjectile.h"

class PlayerPony;

class LightningBit : public PlayerWeapon {
public:
    // The prefix under which the thrown bit lives while it flies.
    static constexpr const char* kBitPrefix = "PROJ|Lightning Bit|";

    LightningBit() : PlayerWeapon(WeaponRowOf(MakeLightningBit)) {}
    bool CanFire(PlayerPony& player) override;
    int32_t ChargedCost(PlayerPony& player) override;
    void Fire(PlayerPony& player) override;
    void FireCharged(PlayerPony& player) override;
};

// The thrown bit. It flies until it lands, hits something or is told to by a
// second press, then strikes once: a column of lightning for six ticks.
class LightningBitProjectile : public RootProjectile {
public:
    static constexpr int32_t kStrikeTicks = 6;
    // The most a running player can speed the throw up.
    static constexpr float kMaxThrowFactor = 4.0f;

    LightningBitProjectile(float x, float y, float speedX);
    void Update() override;
    void Render() override;
    bool PiercesOnHit() override { return struck_ && strikeTicks_ >= kStrikeTicks - 1; }
    void OnImpact() override { Strike(); }
    void OnBlocked() override { Strike(); }

    // Once: lowered to the ground when in the air, the tall column, the
    // sound, the sparks and the aura; it stops.
    void Strike();
    bool HasStruck() const { return struck_; }
    int32_t GetPhase() const { return phase_; }

private:
    void Fly();
    int32_t phase_ = 0;
    bool started_ = false;
    bool struck_ = false;
    int32_t strikeTicks_ = 0;
};

// Lives a fixed number of ticks, hurting enemies in its box.
class LightningBitTimedProjectile : public RootProjectile {
public:
    int32_t GetAge() const { return age_; }

protected:
    LightningBitTimedProjectile(int32_t lifetime, int32_t damage);
    // Counts the age; true (with destruct set) when the time is up.
    bool Age();

private:
    int32_t lifetimeTicks_;
    int32_t age_ = 0;
};

// The blast of the charged shot, 144 x 144 around the player.
class LightningBitProjectileBlast : public LightningBitTimedProjectile {
public:
    static constexpr float kSize = 144.0f;
    LightningBitProjectileBlast(float x, float y, bool airborne);
    void Update() override;
    void Render() override;
    bool IsAirborne() const { return airborne_; }

private:
    bool airborne_;
};

// The aura: the player's box grown by 3 on every side.
class LightningBitProjectileShield : public LightningBitTimedProjectile {
public:
    explicit LightningBitProjectileShield(PlayerPony& player);
    void Update() override;
    void Render() override;

private:
    void FitTo(const PlayerPony& player);
};

// A vertical bolt through the player: up from its feet to the first solid
// point (at most 360), or, for the second bolt of an airborne charge, 360
// down from just below its feet. It follows the player sideways.
class LightningBitProjectileVert : public LightningBitTimedProjectile {
public:
    static constexpr float kReach = 360.0f;
    LightningBitProjectileVert(PlayerPony& player, bool downward);
    void Update() override;
    void Render() override;
    float GetColumnHeight() const { return height_; }

private:
    // The first tick: measures the column and plays the strike.
    void Start(const PlayerPony& player);
    bool downward_;
    bool started_ = false;
    float height_ = 0.0f;
};

// A spark that crawls along floors and walls from the player's feet.
class LightningBitProjectileCrawl : public LightningBitTimedProjectile {
public:
    static constexpr int kStepsPerTick = 5;
    // direction 0 crawls left, 1 right.
    LightningBitProjectileCrawl(PlayerPony& player, int direction);
    void Update() override;
    void Render() override;
    int GetDirection() const { return direction_; }

private:
    int direction_;
};
