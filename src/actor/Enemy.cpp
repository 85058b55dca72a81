#include "actor/Enemy.h"

#include <strings.h>

#include <algorithm>

#include "core/DebugPrint.h"
#include "core/GlobalState.h"
#include "entity/CameraView.h"
#include "entity/EntityManager.h"
#include "entity/RootProjectile.h"

using H = HitboxRecord;

namespace {

// Class 0 -> 1, 1 -> 2, 2..4 -> 3, then 2 and 3 alternating up to 20 -> 3,
// and 1 from 21 on.
std::array<uint8_t, Enemy::kDamageClasses> DefaultDamageTable() {
    std::array<uint8_t, Enemy::kDamageClasses> table{};
    table[0] = 1;
    table[1] = 2;
    table[2] = table[3] = table[4] = 3;
    for (int i = 5; i <= 20; ++i) table[static_cast<size_t>(i)] = (i % 2 == 1) ? 2 : 3;
    for (int i = 21; i < Enemy::kDamageClasses; ++i) table[static_cast<size_t>(i)] = 1;
    return table;
}

}  // namespace

Enemy::Enemy() : damageTaken_(DefaultDamageTable()) {
    type = ObjectType::kEnemy;
    name_ = "Unnamed Enemy";
}

Enemy::~Enemy() = default;

void Enemy::OnHostilesCleaned() {
    if (type == ObjectType::kEnemy && !isBoss_) health_ = 0;
}

void Enemy::SetDamageTaken(int32_t damageClass, int32_t amount) {
    if (damageClass < 0 || damageClass >= kDamageClasses) return;
    damageTaken_[static_cast<size_t>(damageClass)] = static_cast<uint8_t>(amount);
}

int32_t Enemy::DamageFrom(int32_t damage) const {
    if (damage >= kDirectDamage) return damage;
    // A negative class is nothing the table holds.
    if (damage < 0) return 0;
    return damageTaken_[static_cast<size_t>(damage)];
}

void Enemy::SetBoundingBoxOffsets(float left, float top, float right, float bottom) {
    offsets_[0] = left;
    offsets_[1] = top;
    offsets_[2] = right;
    offsets_[3] = bottom;
    RebuildBox();
}

void Enemy::RebuildBox() {
    box_[H::kLeft] = box_[H::kX] + offsets_[0];
    box_[H::kTop] = box_[H::kY] + offsets_[1];
    box_[H::kRight] = box_[H::kX] + offsets_[2];
    box_[H::kBottom] = box_[H::kY] + offsets_[3];
}

void Enemy::GetPosition(float& x, float& y, float& z) {
    x = box_[H::kX];
    y = box_[H::kY];
    z = box_[H::kZ];
}

void Enemy::SetPositionAutoCenter(float x, float y, float z) {
    box_[H::kX] = x;
    box_[H::kY] = y;
    box_[H::kZ] = z;
    // Hand-over: the contact projectile moves here too.
    RebuildBox();
}

bool Enemy::IsOnScreen() const {
    HitboxRecord view;
    GetCameraView(view[H::kLeft], view[H::kTop], view[H::kRight], view[H::kBottom]);
    return HitboxesOverlap(view, box_);
}

int32_t Enemy::BoundingBoxHitTest(bool& timedHit) {
    timedHit = false;
    damageThisTick_ = 0;
    EntityManager* entities = GetEntityManager();
    if (ignoreDamage_ || !entities) return 0;
    std::vector<RootProjectile*> shots;
    entities->QueryTargets(ProjectileTarget::kEnemies, box_, shots);

    RootProjectile* winner = nullptr;
    int32_t best = 0;
    for (RootProjectile* shot : shots) {
        if (ignoreUncharged_) {
            if (strcasecmp(shot->GetName().c_str(), "LemonBuster") == 0) {
                // Hand-over: the uncharged shot is deflected here.
                continue;
            }
            shot->ImpactAndDestroy();
            best = std::max(best, 1);
            continue;
        }
        if (shot->HasHit(id)) continue;
        const auto recent = std::find(recentHits_.begin(), recentHits_.end(), shot->GetShotId());
        if (recent != recentHits_.end()) {
            recentHits_.erase(recent);
            continue;
        }
        if (shot->GetRemembersHits()) shot->RememberHit(id);
        const int32_t damage = DamageFrom(shot->GetDamage());
        bool impacts;
        if (shot->GetAlwaysPersist()) {
            impacts = false;
        } else if (shot->GetPierces()) {
            impacts = emulatedInvincibility_ <= 0 && damage < health_ && !shot->PiercesOnHit();
        } else {
            impacts = damage < health_ || emulatedInvincibility_ > 0 || damage <= 1;
        }
        if (impacts) shot->ImpactAndDestroy();
        if (damage > best) {
            best = damage;
            winner = shot;
        }
    }
    if (winner) {
        winner->OnHitEnemy(this);
        recentHits_.push_back(winner->GetShotId());
        timedHit = winner->GetInvincibleTimerOn();
    }
    damageThisTick_ = best;
    return best;
}

void Enemy::Update() {
    Debug_Print("Updating %s\n", name_.c_str());
    // Hand-over: the wait countdown ("Wait time %d before %s enabled\n").
    if (logicScript_.empty()) {
        Debug_Print("No logic script\n");
        return;
    }
    if (GetDestruct()) {
        Debug_Print("Self destructing\n");
        return;
    }
    // Hand-over: the despawn 125 units outside the view ("Boundaries exceeded\n").
    Debug_Print("Hitbox checking.\n");
    bool timedHit = false;
    // Hand-over: puppet hitboxes and the hitbox tables give the damage when
    // the box is not the hitbox.
    int32_t damage = IsOnScreen() ? BoundingBoxHitTest(timedHit) : 0;
    Debug_Print("Offscreen checking.\n");
    // Hand-over: a reflecting contact projectile or hitbox takes the damage to 0 here.
    if (emulatedInvincibility_ > 0 && --emulatedInvincibility_ > 0) damage = 0;
    if (hitTimer_ > 0) --hitTimer_;
    if (damage > 0) health_ -= damage;
    if (health_ <= 0) {
        if (allowDeath_) {
            SetDestruct(true);
            // Hand-over: the contact projectile goes too, the destruction script runs and the spawn point's "RespawnTimer" is set.
        }
    } else if (damage > 0 && emulatedInvincibility_ <= 0 && hitTimer_ <= 0) {
        // Hand-over: "DamageSoundEffect" plays and the hit-reaction script runs here.
        if (timedHit) hitTimer_ = invincibleMaxTime_;
        else emulatedInvincibility_ = invincibleMaxTime_;
    }
    // Hand-over: damage while a timer runs plays "InvincibleSoundEffect".
    // Hand-over: the logic script, the movement and attack handlers, the contact projectile and the appearance.
    Debug_Print("Done\n");
}
