#pragma once
// An enemy's queued attacks (fire a projectile, spawn another enemy) and the
// handler that runs them.

#include <cstdint>

#include "core/RootObject.h"

class Enemy;

class AIAttackHandler : public RootObject {
public:
    explicit AIAttackHandler(Enemy& owner);
    ~AIAttackHandler() override;

    Enemy& Owner() const { return owner_; }
    // Once a tick from the enemy's update.
    void Update();
    // The first attack's animation index and facing (-1 for none); false
    // with no attack.
    bool CurrentAnimation(int32_t& index, int32_t& facing) const;

private:
    Enemy& owner_;
};
