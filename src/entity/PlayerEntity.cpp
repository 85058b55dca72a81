/*
 * Gives the base player's camera target as the midpoint of its hitbox, or the origin without one.
 */
#include "entity/PlayerEntity.h"

void PlayerEntity::GetCameraTarget(float& x, float& y) {
    x = y = 0.0f;
    if (!HasHitbox()) return;
    HitboxRecord box;
    GetHitbox(box);
    x = (box[HitboxRecord::kLeft] + box[HitboxRecord::kRight]) / 2.0f;
    y = (box[HitboxRecord::kTop] + box[HitboxRecord::kBottom]) / 2.0f;
}
