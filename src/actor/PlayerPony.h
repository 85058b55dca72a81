#pragma once
// The player character. For now only what the entity manager, the level
// loader and the camera need of it: it is built with the manager, heads the
// main list under "Player", is never destroyed by a walk or a wipe, stands
// at a position with a hitbox around it, and offers the camera a point to
// follow. Movement, weapons and state join it with the player's own code.

#include <cstdint>

#include "entity/RootEntity.h"

// What the per-tick state log writes of the player (-statelog).
struct PlayerLogState {
    float x = 0.0f, y = 0.0f, vx = 0.0f, vy = 0.0f;
    // One word for the movement mode ("ground", "air", "ladder", ...).
    const char* mode = "none";
    // The state flags, one bit each (the bits are listed where they are set).
    uint32_t flags = 0;
    int32_t health = 0;
};

class PlayerPony : public RootEntity {
public:
    // The hitbox size until the player's own code sets it.
    static constexpr float kBoxWidth = 16.0f;
    static constexpr float kBoxHeight = 30.0f;

    PlayerPony();

    // The player outlives every level: a destruction request (from a script,
    // say) is refused, so the update walk never removes it.
    void SetDestruct(bool destruct) override;

    void GetPosition(float& x, float& y, float& z) override;
    bool HasHitbox() override { return true; }
    void GetHitbox(HitboxRecord& out) override;
    // Centres the hitbox on (x, y).
    void SetPositionAutoCenter(float x, float y, float z) override;

    // The point the camera centres on.
    void GetCameraTarget(float& x, float& y) const;

    void GetLogState(PlayerLogState& out) const;

private:
    HitboxRecord box_;
};
