#pragma once
// The player character. For now only what the entity manager needs of it:
// it is built with the manager, heads the main list under "Player" and is
// never destroyed by a walk or a wipe. Movement, weapons and state join it
// with the player's own code.

#include "entity/RootEntity.h"

class PlayerPony : public RootEntity {
public:
    PlayerPony();

    // The player outlives every level: a destruction request (from a script,
    // say) is refused, so the update walk never removes it.
    void SetDestruct(bool destruct) override;
};
