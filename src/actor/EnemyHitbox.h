#pragma once
// An enemy's per-animation, per-frame, per-facing hitbox rectangles and the
// hitbox projectiles that follow them (they hurt the player and take the
// player's shots).

#include <cstdint>

#include "core/RootObject.h"

class Enemy;

class EnemyHitbox : public RootObject {
public:
    explicit EnemyHitbox(Enemy& owner);
    // The hitbox projectiles self-destruct.
    ~EnemyHitbox() override;

    // Once a tick while the box is not the enemy's hitbox: the hitbox
    // projectiles follow the appearance's frame, and the damage this tick
    // from the player's shots is returned; `timedHit` is the winning shot's
    // invincible-timer flag.
    int32_t Update(bool& timedHit);
    void SetIgnoreDamage(bool on) { ignoreDamage_ = on; }
    bool IsReflecting() const { return reflecting_; }
    void SetReflecting(bool on);
    // Every hitbox projectile's "Damage".
    void SetContactDamage(int32_t damage);

private:
    Enemy& owner_;
    bool ignoreDamage_ = false;
    bool reflecting_ = false;
};
