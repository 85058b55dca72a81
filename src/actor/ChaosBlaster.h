#pragma once
// The chaos weapon: its shots come from elsewhere (scripts and the bosses'
// stages); while charged it pulls magnetic projectiles toward the player.
// Its pulse is below.

#include "actor/PlayerWeapon.h"
#include "entity/RootProjectile.h"

class ChaosBlaster : public PlayerWeapon {
public:
    static constexpr float kPullRange = 150.0f;
    ChaosBlaster() : PlayerWeapon(WeaponRowOf(MakeChaosBlaster)) {}
    bool CanFire(PlayerPony&) override { return true; }
    void Fire(PlayerPony&) override {}
    void FireCharged(PlayerPony&) override {}
    // Draws magnetic projectiles within range toward the player.
    void ChargeEffect(PlayerPony& player) override;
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
