#include "actor/PlayerPony.h"

PlayerPony::PlayerPony() {
    type = ObjectType::kPlayer;
    name_ = "Player";
    SetPositionAutoCenter(0.0f, 0.0f, 0.0f);
}

void PlayerPony::SetDestruct(bool destruct) {
    if (!destruct) RootEntity::SetDestruct(false);
}

void PlayerPony::GetPosition(float& x, float& y, float& z) {
    x = box_[HitboxRecord::kX];
    y = box_[HitboxRecord::kY];
    z = box_[HitboxRecord::kZ];
}

void PlayerPony::GetHitbox(HitboxRecord& out) { out = box_; }

void PlayerPony::SetPositionAutoCenter(float x, float y, float z) {
    box_[HitboxRecord::kLeft] = x - kBoxWidth / 2.0f;
    box_[HitboxRecord::kRight] = x + kBoxWidth / 2.0f;
    box_[HitboxRecord::kTop] = y - kBoxHeight / 2.0f;
    box_[HitboxRecord::kBottom] = y + kBoxHeight / 2.0f;
    box_[HitboxRecord::kX] = x;
    box_[HitboxRecord::kY] = y;
    box_[HitboxRecord::kZ] = z;
    box_[HitboxRecord::kCarryX] = 0.0f;
    box_[HitboxRecord::kCarryY] = 0.0f;
}

void PlayerPony::GetCameraTarget(float& x, float& y) const {
    x = box_[HitboxRecord::kX];
    y = box_[HitboxRecord::kY];
}

void PlayerPony::GetLogState(PlayerLogState& out) const {
    out = PlayerLogState{};
    out.x = box_[HitboxRecord::kX];
    out.y = box_[HitboxRecord::kY];
}
