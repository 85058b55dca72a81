#include "actor/PlayerPony.h"

PlayerPony::PlayerPony() {
    type = ObjectType::kPlayer;
    name_ = "Player";
}

void PlayerPony::SetDestruct(bool destruct) {
    if (!destruct) RootEntity::SetDestruct(false);
}
