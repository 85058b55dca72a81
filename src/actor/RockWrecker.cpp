/*
 * Builds the rock weapon and its thrown rock. Each tick the rock moves by its speeds, gains 0.3 of
 * vertical speed, and removes itself once that speed is positive and its box's bottom side is
 * blocked; an enemy hit decides whether it passes through.
 */
#include "actor/RockWrecker.h"

#include <memory>

#include "actor/WeaponSupport.h"
#include "physics/Collision.h"

using H = HitboxRecord;

// --- The weapon --------------------------------------------------------------------

std::unique_ptr<PlayerWeapon> MakeRockWrecker() { return std::make_unique<RockWrecker>(); }

// --- The rock ----------------------------------------------------------------------

RockWreckerProjectile::RockWreckerProjectile(float x, float y, float vx, float vy) {
    weapon::SetUpShot(*this, 2, 16.0f, 16.0f);
    SetPosition(x, y);
    SetSpeeds(vx, vy);
}

void RockWreckerProjectile::Update() {
    RootProjectile::Update();
    if (GetDestruct() || IsSiphoned()) return;
    // The move uses the speed from before gravity is added, so gravity shows in the position one
    // tick later.
    Translate(GetSpeedX(), GetSpeedY());
    SetSpeeds(GetSpeedX(), GetSpeedY() + kGravity);
    // It shatters where it lands.
    if (GetSpeedY() > 0.0f && IsHitboxSideBlocked(Hitbox(), kSideBottom)) SetDestruct(true);
}

void RockWreckerProjectile::OnHitEnemy(RootEntity* enemy) {
    // Each hit overwrites the flag, so the rock pierces only while the last enemy hit has a
    // nonzero bCanBeThrown; a null enemy clears it.
    passThrough_ = enemy && enemy->GetData().GetDataFloat("bCanBeThrown") != 0.0f;
}

void RockWreckerProjectile::Render() {
    const H& box = Hitbox();
    weapon::DrawOutline(*this, box[H::kLeft], box[H::kTop], box[H::kRight], box[H::kBottom], 0.5f, 0.4f, 0.3f, 3.0f);
}
