#pragma once
// The cutter weapon: its shots come from elsewhere (scripts and the bosses'
// stages), so the weapon only answers whether one may be thrown; the blade
// it throws is below.

#include "actor/PlayerWeapon.h"
#include "entity/RootProjectile.h"

class NightmareCutter : public PlayerWeapon {
public:
    // While a large cutter flies, no other may be thrown.
    static constexpr const char* kLargeSource = "NCutter Large";
    NightmareCutter() : PlayerWeapon(WeaponRowOf(MakeNightmareCutter)) {}
    bool CanFire(PlayerPony& player) override;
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
