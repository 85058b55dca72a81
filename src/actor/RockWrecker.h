#pragma once
// The rock weapon: its shots come from elsewhere (scripts and the bosses'
// stages), so the weapon only answers that it can fire; the rock it throws
// is below.

#include "actor/PlayerWeapon.h"
#include "entity/RootProjectile.h"

class RockWrecker : public PlayerWeapon {
public:
    RockWrecker() : PlayerWeapon(WeaponRowOf(MakeRockWrecker)) {}
    bool CanFire(PlayerPony&) override { return true; }
    void Fire(PlayerPony&) override {}
    void FireCharged(PlayerPony&) override {}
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
