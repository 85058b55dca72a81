/*
 * Counts down the beam weapon's cooldown once per tick and drives the beam shot. The beam
 * lengthens each tick up to its cap, keeps its box on the side it faces, and fades and removes
 * itself after its lifetime.
 */
#include "actor/PrismaticBeam.h"

#include <memory>

#include "actor/WeaponSupport.h"

using H = HitboxRecord;

// --- The weapon --------------------------------------------------------------------

std::unique_ptr<PlayerWeapon> MakePrismaticBeam() { return std::make_unique<PrismaticBeam>(); }

// Firing needs energy above 0 and the cooldown run down to 0 or below; nothing here raises the
// cooldown, only SetCooldown does.
bool PrismaticBeam::CanFire(PlayerPony&) { return energy_ > 0 && cooldown_ <= 0; }

void PrismaticBeam::TickUpdate(PlayerPony&) {
    if (cooldown_ > 0) --cooldown_;
}

// --- The beam ----------------------------------------------------------------------

PrismaticBeamProjectile::PrismaticBeamProjectile(float x, float y, bool right) : right_(right) {
    type = kTypeNumber;
    weapon::SetUpShot(*this, 2, 0.0f, 8.0f);
    SetAlwaysPersist(true);
    SetPosition(x, y);
}

void PrismaticBeamProjectile::Update() {
    RootProjectile::Update();
    if (GetDestruct() || IsSiphoned()) return;
    // Full length comes on the tenth tick, since 24 x 10 = 240.
    length_ += kGrowth;
    if (length_ > kLength) length_ = kLength;
    // The beam grows away from where it started.
    if (right_)
        SetOffsets(0.0f, 0.0f, length_, 8.0f);
    else
        SetOffsets(-length_, 0.0f, 0.0f, 8.0f);
    if (GetLifetime() >= kLifetime) SetDestruct(true);
}

void PrismaticBeamProjectile::Render() {
    const H& box = Hitbox();
    // The fade runs from 1 at lifetime 0 to 0.5 at 10 and 0 at 20, darkening red and green while
    // blue stays at 1.
    const float fade = 1.0f - static_cast<float>(GetLifetime()) / static_cast<float>(kLifetime);
    weapon::DrawOutline(*this, box[H::kLeft], box[H::kTop], box[H::kRight], box[H::kBottom], fade, fade, 1.0f, 2.0f);
}
