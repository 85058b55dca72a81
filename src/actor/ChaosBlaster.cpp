/*
 * Supplies the chaos weapon's charge effect and its pulse projectile. ChargeEffect walks the
 * entity manager's projectiles and nudges each magnetic one within kPullRange of the player toward
 * the player by editing speed entries in its data list. The pulse travels straight and destroys
 * hostile bullets it touches, counting them in deflected_.
 */
#include "actor/ChaosBlaster.h"

#include <cmath>
#include <memory>

#include "actor/PlayerPony.h"
#include "actor/WeaponSupport.h"
#include "core/GlobalState.h"
#include "entity/EntityManager.h"

using H = HitboxRecord;

namespace {

void Centre(const H& box, float& x, float& y) {
    x = (box[H::kLeft] + box[H::kRight]) / 2.0f;
    y = (box[H::kTop] + box[H::kBottom]) / 2.0f;
}

}  // namespace

// --- The weapon --------------------------------------------------------------------

std::unique_ptr<PlayerWeapon> MakeChaosBlaster() { return std::make_unique<ChaosBlaster>(); }

void ChaosBlaster::ChargeEffect(PlayerPony& player) {
    EntityManager* manager = GetEntityManager();
    if (!manager) return;
    float px = 0.0f, py = 0.0f;
    Centre(player.GetBox(), px, py);
    auto projectiles = manager->ListOfType(ObjectType::kProjectile);
    for (auto walk = projectiles->StartWalk(); RootEntity* entity = walk.Next();) {
        auto* p = dynamic_cast<RootProjectile*>(entity);
        if (!p || !p->IsMagnetic()) continue;
        float x = 0.0f, y = 0.0f;
        Centre(p->Hitbox(), x, y);
        const float dx = x - px, dy = y - py;
        // Distance is centre to centre: one at 150 pixels is still pulled.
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

// --- The pulse ---------------------------------------------------------------------

ChaosBlasterProjectile::ChaosBlasterProjectile(float x, float y, float vx) {
    // type is given the raw value 205 rather than an ObjectType constant.
    type = kTypeNumber;
    weapon::SetUpShot(*this, 1, 12.0f, 12.0f);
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
    // A bullet already marked for destruction is skipped, so it adds to deflected_ only once.
    if (other->GetDestruct()) return;
    other->SetDestruct(true);
    ++deflected_;
    weapon::PlaySound("BusterDeflect");
}

// Draws only an outline of the hitbox, with no image.
void ChaosBlasterProjectile::Render() {
    const H& box = Hitbox();
    weapon::DrawOutline(*this, box[H::kLeft], box[H::kTop], box[H::kRight], box[H::kBottom], 0.9f, 0.2f, 0.2f, 2.0f);
}
