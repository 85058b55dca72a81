/*
 * Implements the cutter's fire check and its blade, which moves itself by its speed each tick
 * after the base update. A small blade ends once its lifetime reaches kSmallLifetime. A large one
 * lives on and, every kShedTicks ticks of lifetime, launches two small blades at half its
 * horizontal speed, one moving up at 4 and one down at 4.
 */
#include "actor/NightmareCutter.h"

#include <memory>

#include "actor/WeaponSupport.h"
#include "core/GlobalState.h"
#include "entity/EntityManager.h"

using H = HitboxRecord;

// --- The weapon --------------------------------------------------------------------

std::unique_ptr<PlayerWeapon> MakeNightmareCutter() { return std::make_unique<NightmareCutter>(); }

bool NightmareCutter::CanFire(PlayerPony&) {
    EntityManager* manager = GetEntityManager();
    // Needs energy and no large cutter already out; with no manager only energy counts.
    return energy_ > 0 && !(manager && manager->CountProjectilesOf(kLargeSource) > 0);
}

// --- The blade ---------------------------------------------------------------------

NightmareCutterProjectile::NightmareCutterProjectile(float x, float y, float vx, float vy, bool large)
    : large_(large) {
    const float size = large ? 24.0f : 10.0f;
    weapon::SetUpShot(*this, large ? 2 : 1, size, size);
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
        // Small blades start 7 in from the large blade's top-left corner.
        const float x = Hitbox()[H::kLeft] + 7.0f, y = Hitbox()[H::kTop] + 7.0f;
        const float vx = GetSpeedX() * 0.5f;
        for (float vy : {-4.0f, 4.0f})
            weapon::Launch("NCutter Small", std::make_unique<NightmareCutterProjectile>(x, y, vx, vy, false));
    }
}

void NightmareCutterProjectile::Render() {
    const H& box = Hitbox();
    // The large blade is drawn with a 3-pixel outline, the small with 2.
    weapon::DrawOutline(*this, box[H::kLeft], box[H::kTop], box[H::kRight], box[H::kBottom], 0.7f, 0.3f, 0.8f,
                        large_ ? 3.0f : 2.0f);
}
