/*
 * Holds the energy upgrades and fire rules of several weapons and the movement of their
 * projectiles. MakeShot sets each shot here up as an enemy-targeting player buster with a fixed
 * box and no automatic movement, so moving shots translate themselves after the base update. The
 * chaos blaster's charge pulls nearby magnetic projectiles by editing the speed entries their
 * scripts read, and its shot removes hostile bullets it touches. Rock wrecker shots fall under
 * gravity and end on landing, and prismatic beams grow to a fixed length while fading.
 */
#include "actor/OtherWeapons.h"

#include <cmath>

#include "actor/PlayerPony.h"
#include "actor/WeaponSupport.h"
#include "core/GlobalState.h"
#include "entity/EntityManager.h"
#include "physics/Collision.h"

using H = HitboxRecord;

namespace {

void MakeShot(RootProjectile& p, int32_t damage, float w, float h) {
    p.SetBuster(true);
    p.SetTargetFlags(ProjectileTarget::kEnemies);
    p.SetDamage(damage);
    p.SetNoAutoMove(true);
    p.SetOffsets(0.0f, 0.0f, w, h);
}

// The midpoint of a box, used as both ends of the pull distance.
void Centre(const H& box, float& x, float& y) {
    x = (box[H::kLeft] + box[H::kRight]) / 2.0f;
    y = (box[H::kTop] + box[H::kBottom]) / 2.0f;
}

}  // namespace

// --- The weapons -------------------------------------------------------------------

bool NightmareCutter::CanFire(PlayerPony&) {
    EntityManager* manager = GetEntityManager();
    return energy_ > 0 && !(manager && manager->CountProjectilesOf(kLargeSource) > 0);
}

void NightmareCutter::ApplyAmmoUpgrade() {
    // Each upgrade raises the maximum and refills to it: 28 for the cutter and the beam, 56 for
    // the blaster and the wrecker.
    maxEnergy_ = 28;
    energy_ = 28;
}

// Firing needs energy and the cooldown counted down to zero by TickUpdate.
bool PrismaticBeam::CanFire(PlayerPony&) { return energy_ > 0 && cooldown_ <= 0; }

void PrismaticBeam::ApplyAmmoUpgrade() {
    maxEnergy_ = 28;
    energy_ = 28;
}

void PrismaticBeam::TickUpdate(PlayerPony&) {
    // Counts down by one per tick and stops at zero.
    if (cooldown_ > 0) --cooldown_;
}

void ChaosBlaster::ApplyAmmoUpgrade() {
    maxEnergy_ = 56;
    energy_ = 56;
}

void ChaosBlaster::ChargeEffect(PlayerPony& player) {
    EntityManager* manager = GetEntityManager();
    if (!manager) return;
    float px = 0.0f, py = 0.0f;
    Centre(player.GetBox(), px, py);
    auto projectiles = manager->ListOfType(ObjectType::kProjectile);
    for (auto walk = projectiles->StartWalk(); RootEntity* entity = walk.Next();) {
        auto* p = dynamic_cast<RootProjectile*>(entity);
        // Only magnetic projectiles are pulled; anything else in the list is skipped.
        if (!p || !p->IsMagnetic()) continue;
        float x = 0.0f, y = 0.0f;
        Centre(p->Hitbox(), x, y);
        const float dx = x - px, dy = y - py;
        // Only projectiles within kPullRange are pulled, measured as the straight distance between
        // the two centres.
        if (std::sqrt(dx * dx + dy * dy) > kPullRange) continue;
        // The script that moves the projectile reads its speed from these.
        const float angle = std::atan2(dy, dx);
        p->SetIgnoreClips(true);
        EntityDataList& data = p->GetData();
        data.DefineDataEntry("fSpeedX",
                             DataValue::Number(data.GetDataFloat("fSpeedX") + 1.55f * -0.35f * std::cos(angle)));
        data.DefineDataEntry("fSpeedY",
                             DataValue::Number(data.GetDataFloat("fSpeedY") + 1.55f * -0.35f * std::sin(angle)));
        data.DefineDataEntry("IsMagnetized", DataValue::Number(1.0f));
    }
}

void RockWrecker::ApplyAmmoUpgrade() {
    maxEnergy_ = 56;
    energy_ = 56;
}

// --- Nightmare cutter --------------------------------------------------------------

NightmareCutterProjectile::NightmareCutterProjectile(float x, float y, float vx, float vy, bool large)
    : large_(large) {
    const float size = large ? 24.0f : 10.0f;
    MakeShot(*this, large ? 2 : 1, size, size);
    SetPosition(x, y);
    SetSpeeds(vx, vy);
}

void NightmareCutterProjectile::Update() {
    RootProjectile::Update();
    if (GetDestruct() || IsSiphoned()) return;
    Translate(GetSpeedX(), GetSpeedY());
    if (!large_) {
        if (GetLifetime() >= kSmallLifetime) SetDestruct(true);
        return;
    }
    if (GetLifetime() % kShedTicks == 0) {
        const float x = Hitbox()[H::kLeft] + 7.0f, y = Hitbox()[H::kTop] + 7.0f;
        const float vx = GetSpeedX() * 0.5f;
        for (float vy : {-4.0f, 4.0f})
            weapon::Launch("NCutter Small", new NightmareCutterProjectile(x, y, vx, vy, false));
    }
}

void NightmareCutterProjectile::Render() {
    const H& box = Hitbox();
    weapon::DrawOutline(*this, box[H::kLeft], box[H::kTop], box[H::kRight], box[H::kBottom], 0.7f, 0.3f, 0.8f,
                        large_ ? 3.0f : 2.0f);
}

// --- Prismatic beam ----------------------------------------------------------------

PrismaticBeamProjectile::PrismaticBeamProjectile(float x, float y, bool right) : right_(right) {
    type = kTypeNumber;
    // Starts zero wide; Update grows the box by kGrowth per tick up to kLength.
    MakeShot(*this, 2, 0.0f, 8.0f);
    SetAlwaysPersist(true);
    SetPosition(x, y);
}

void PrismaticBeamProjectile::Update() {
    RootProjectile::Update();
    if (GetDestruct() || IsSiphoned()) return;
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
    // The fade runs from 1 at lifetime 0 to 0 at kLifetime, taking the outline from white to blue.
    const float fade = 1.0f - static_cast<float>(GetLifetime()) / static_cast<float>(kLifetime);
    weapon::DrawOutline(*this, box[H::kLeft], box[H::kTop], box[H::kRight], box[H::kBottom], fade, fade, 1.0f, 2.0f);
}

// --- Rock wrecker ------------------------------------------------------------------

RockWreckerProjectile::RockWreckerProjectile(float x, float y, float vx, float vy) {
    MakeShot(*this, 2, 16.0f, 16.0f);
    SetPosition(x, y);
    SetSpeeds(vx, vy);
}

void RockWreckerProjectile::Update() {
    RootProjectile::Update();
    if (GetDestruct() || IsSiphoned()) return;
    Translate(GetSpeedX(), GetSpeedY());
    // Gravity is added after the move, so the new speed applies from the next tick.
    SetSpeeds(GetSpeedX(), GetSpeedY() + kGravity);
    // It shatters where it lands.
    if (GetSpeedY() > 0.0f && IsHitboxSideBlocked(Hitbox(), kSideBottom)) SetDestruct(true);
}

void RockWreckerProjectile::OnHitEnemy(RootEntity* enemy) {
    // Set on every enemy hit: true only when the enemy's bCanBeThrown entry is nonzero, false for
    // a null enemy.
    passThrough_ = enemy && enemy->GetData().GetDataFloat("bCanBeThrown") != 0.0f;
}

void RockWreckerProjectile::Render() {
    const H& box = Hitbox();
    weapon::DrawOutline(*this, box[H::kLeft], box[H::kTop], box[H::kRight], box[H::kBottom], 0.5f, 0.4f, 0.3f, 3.0f);
}

// --- Chaos blaster -----------------------------------------------------------------

ChaosBlasterProjectile::ChaosBlasterProjectile(float x, float y, float vx) {
    type = kTypeNumber;
    MakeShot(*this, 1, 12.0f, 12.0f);
    SetPosition(x, y);
    SetSpeeds(vx, 0.0f);
}

void ChaosBlasterProjectile::Update() {
    RootProjectile::Update();
    if (GetDestruct() || IsSiphoned()) return;
    Translate(GetSpeedX(), GetSpeedY());
}

void ChaosBlasterProjectile::OnTouchProjectile(RootProjectile* other) {
    // Only hostile bullets: not other player shots, not solid props.
    if (!other || other->IsBuster() || other->IsObstacle() || !(other->GetTargetFlags() & ProjectileTarget::kPlayer))
        return;
    // Bullets already destructing are skipped, so deflected_ and the sound count each bullet once.
    if (other->GetDestruct()) return;
    other->SetDestruct(true);
    ++deflected_;
    weapon::PlaySound("BusterDeflect");
}

void ChaosBlasterProjectile::Render() {
    const H& box = Hitbox();
    weapon::DrawOutline(*this, box[H::kLeft], box[H::kTop], box[H::kRight], box[H::kBottom], 0.9f, 0.2f, 0.2f, 2.0f);
}
