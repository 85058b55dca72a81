#pragma once
// An enemy's queued movements and the handler that runs them, one at a
// time: fly to a point, fly along a wavy line, walk to a point, or run a
// per-tick script.

#include <cstdint>

#include "core/RootObject.h"

class Enemy;

class AIMovementHandler : public RootObject {
public:
    explicit AIMovementHandler(Enemy& owner);
    ~AIMovementHandler() override;

    Enemy& Owner() const { return owner_; }
    // Once a tick from the enemy's update: the current movement runs.
    void Update();
    // The animation index and facing the current movement asks for (-1 for
    // none); false with an empty list.
    bool CurrentAnimation(int32_t& index, int32_t& facing) const;

private:
    Enemy& owner_;
};
