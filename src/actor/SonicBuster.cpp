/*
 * Runs the sonic weapon and its two kinds of shot. A plain press launches a generation-0 pair that
 * fly straight, bounce off solid level pixels and split into weaker pieces, and the press sets a
 * busy timer that holds off the next one. A charged press launches one sight and twelve missiles
 * at the muzzle. The sight keeps the missiles' ids, scans ahead every third tick and writes
 * targets into free missiles. Each missile weaves until it has a target and then turns toward it,
 * and sight and missiles reach each other only by id through the entity manager.
 */
#include "actor/SonicBuster.h"

#include <cmath>
#include <memory>
#include <utility>

#include "actor/Enemy.h"
#include "actor/PlayerPony.h"
#include "actor/WeaponSupport.h"
#include "core/GlobalState.h"
#include "entity/EntityManager.h"
#include "physics/Collision.h"
#include "physics/Solidity.h"

using H = HitboxRecord;

namespace {

constexpr float kPi = 3.1415925f;
constexpr float kTwoPi = 6.283185f;
// 7 units per tick at 22.5 degrees.
constexpr float kPairX = 6.467175f;
constexpr float kPairY = 2.6787415f;
constexpr float kVolleySpeed = 6.0f;
// The second piece of a split leaves a little off the reflected line.
constexpr float kSplitUp = 0.383966f;
constexpr float kSplitDown = 0.3926925f;

void Outline(const RootProjectile& p, float x1, float y1, float x2, float y2) {
    weapon::DrawOutline(p, x1, y1, x2, y2, 0.6f, 0.6f, 0.7f, 3.0f);
}

}  // namespace

// --- The weapon --------------------------------------------------------------------

std::unique_ptr<PlayerWeapon> MakeSonicBuster() { return std::make_unique<SonicBuster>(); }

// After a plain shot the busy timer blocks firing for 15 ticks, even with energy left.
bool SonicBuster::CanFire(PlayerPony&) { return energy_ > 0 && busy_ <= 0; }

// FireCharged needs only 1 energy, so without Ammo a weapon with 3 energy still fires its volley
// and ends at 0.
int32_t SonicBuster::ChargedCost(PlayerPony& player) { return player.HasUpgrade(PlayerPony::kAmmo) ? 2 : 4; }

void SonicBuster::TickUpdate(PlayerPony&) {
    if (busy_ > 0) --busy_;
}

void SonicBuster::Fire(PlayerPony& player) {
    if (!SpendAlternatingOrShowEmpty(player, ammoToggle_)) return;
    // This is set only after the energy was paid, so an empty press leaves IsBusy false.
    busy_ = kBusyTicks;
    bool right = true;
    float x = 0.0f, y = 0.0f;
    weapon::MuzzlePoint(player, right, x, y);
    // Both pieces share the horizontal speed and take opposite vertical speeds.
    const float vx = right ? kPairX : -kPairX;
    weapon::Launch("SonicBuster", std::make_unique<SonicBusterProjectile>(x, y, vx, kPairY, 0));
    weapon::Launch("SonicBuster", std::make_unique<SonicBusterProjectile>(x, y, vx, -kPairY, 0));
}

void SonicBuster::FireCharged(PlayerPony& player) {
    // One unit of energy is enough to fire; the cost then takes what is
    // left, down to 0.
    if (!SpendOrShowEmpty(player, ChargedCost(player), 1)) return;
    bool right = true;
    float x = 0.0f, y = 0.0f;
    weapon::MuzzlePoint(player, right, x, y);
    const float vx = right ? kVolleySpeed : -kVolleySpeed;
    using Missile = SonicBusterProjectileMissile;
    Missile* sight =
        weapon::Launch("SonicBusterSight", std::make_unique<Missile>(Missile::Role::kSight, x, y, vx, 0.0f, y));
    for (int i = 0; i < kMissiles; ++i) {
        const float mx = x + static_cast<float>(weapon::RandomBelow(11) - 5);
        // Phases step by kPi / 6: missile 0 starts at 0, missile 3 at kPi / 2 and missile 11 at 11
        // kPi / 6, which spreads the weaves over nearly a whole cycle.
        const float phase = static_cast<float>(i) * kPi / 3.0f * 0.5f;
        Missile* missile = weapon::Launch("SonicBusterMissile",
                                          std::make_unique<Missile>(Missile::Role::kMissile, mx, y, vx, phase, y));
        // If either launch failed, that slot's id stays 0 in the sight.
        if (sight && missile) sight->SetMissile(i, missile->id);
    }
}

// --- The splitting shot ------------------------------------------------------------

SonicBusterProjectile::SonicBusterProjectile(float x, float y, float vx, float vy, int32_t generation)
    : generation_(generation) {
    weapon::SetUpShot(*this, 4, 8.0f, 8.0f);
    SetPosition(x, y);
    SetSpeeds(vx, vy);
}

void SonicBusterProjectile::Update() {
    RootProjectile::Update();
    if (GetDestruct() || IsSiphoned()) return;
    Translate(GetSpeedX(), GetSpeedY());
    // Because of the pre-decrement, a piece moves on 55 updates and is removed on the 55th, before
    // it can bounce on that tick.
    if (--countdown_ <= 0) {
        SetDestruct(true);
        return;
    }
    Bounce();
}

bool SonicBusterProjectile::Bounce() {
    const H& box = Hitbox();
    const float vx = GetSpeedX(), vy = GetSpeedY();
    const float left = box[H::kLeft], top = box[H::kTop], right = box[H::kRight], bottom = box[H::kBottom];
    const int midY = TruncPixel(top + (bottom - top) / 2.0f);
    const int midX = TruncPixel(left + (right - left) / 2.0f);
    float e = 0.0f, d = 0.0f;
    // Edge midpoints are tested in the order left, right, top, bottom. Only the first solid one
    // counts, and the piece is pushed 3 units back out of it.
    if (IsWorldPixelSolid(TruncPixel(left), midY)) {
        Translate(3.0f, 0.0f);
        e = std::atan2(vy, -vx);
        d = vy >= 0.0f ? e + kSplitUp : e - kSplitDown;
    } else if (IsWorldPixelSolid(TruncPixel(right), midY)) {
        Translate(-3.0f, 0.0f);
        // Against a side wall, e mirrors the horizontal speed and d leans off that line. For
        // example, vx 6.467 and vy 2.679 into a right wall give e = atan2(2.679, -6.467), about
        // 2.749, and d = e - kSplitUp, about 2.365.
        e = std::atan2(vy, -vx);
        d = vy >= 0.0f ? e - kSplitUp : e + kSplitDown;
    } else if (IsWorldPixelSolid(midX, TruncPixel(top))) {
        Translate(0.0f, 3.0f);
        // Against a ceiling or floor the vertical speed is mirrored instead, and the horizontal
        // direction picks the lean.
        e = std::atan2(-vy, vx);
        d = vx >= 0.0f ? e + kSplitUp : e - kSplitDown;
    } else if (IsWorldPixelSolid(midX, TruncPixel(bottom))) {
        Translate(0.0f, -3.0f);
        e = std::atan2(-vy, vx);
        d = vx >= 0.0f ? e - kSplitUp : e + kSplitDown;
    } else {
        return false;
    }
    // The bouncing piece is always removed, but only pieces below generation 2 leave children, so
    // one pair ends as at most 2 + 4 + 8 = 14 pieces.
    SetDestruct(true);
    if (generation_ < kLastGeneration) {
        const int32_t next = generation_ + 1;
        // Children start at the top-left of the already pushed-out box, each with a fresh 55-tick
        // countdown.
        const float x = Hitbox()[H::kLeft], y = Hitbox()[H::kTop];
        for (float angle : {e, d}) {
            auto piece =
                std::make_unique<SonicBusterProjectile>(x, y, kSpeed * std::cos(angle), kSpeed * std::sin(angle), next);
            // Class 2 for the first split, 1 for the second.
            piece->SetDamage(1 << (kLastGeneration - next));
            weapon::Launch("SonicBuster", std::move(piece));
        }
    }
    return true;
}

void SonicBusterProjectile::Render() {
    const H& box = Hitbox();
    Outline(*this, box[H::kLeft], box[H::kTop], box[H::kRight], box[H::kBottom]);
}

// --- The volley --------------------------------------------------------------------

SonicBusterProjectileMissile::SonicBusterProjectileMissile(Role role, float x, float y, float vx, float phase,
                                                           float baseLine)
    : role_(role), phase_(phase), baseLine_(baseLine) {
    if (role == Role::kSight) {
        // The sight only looks: no buster shot, no damage, no targets.
        SetNoAutoMove(true);
        SetBuster(false);
        SetTargetFlags(ProjectileTarget::kNone);
        SetDamage(0);
        SetOffsets(0.0f, 0.0f, 5.0f, 5.0f);
    } else {
        weapon::SetUpShot(*this, 1);
        // The missile's position is the middle of its box vertically: the
        // weave places the box's top, the position follows half way down.
        SetOffsets(0.0f, -2.5f, 5.0f, 2.5f);
    }
    SetPosition(x, y);
    SetSpeeds(vx, 0.0f);
    // Steer turns from this heading once a target is set: 0 for positive vx, kPi otherwise.
    heading_ = vx < 0.0f ? kPi : 0.0f;
}

void SonicBusterProjectileMissile::SetMissile(int slot, int32_t id) {
    // Out-of-range slots are ignored on write and read back as 0.
    if (slot >= 0 && slot < static_cast<int>(missiles_.size())) missiles_[static_cast<size_t>(slot)] = id;
}

int32_t SonicBusterProjectileMissile::GetMissile(int slot) const {
    return slot >= 0 && slot < static_cast<int>(missiles_.size()) ? missiles_[static_cast<size_t>(slot)] : 0;
}

int32_t SonicBusterProjectileMissile::GetAssignedTarget(int slot) const {
    return slot >= 0 && slot < static_cast<int>(assigned_.size()) ? assigned_[static_cast<size_t>(slot)] : 0;
}

void SonicBusterProjectileMissile::Update() {
    RootProjectile::Update();
    if (GetDestruct() || IsSiphoned()) return;
    if (role_ == Role::kSight) {
        Translate(GetSpeedX(), GetSpeedY());
        ++counter_;
        // The counter counts ticks, so scans come on ticks 3, 6, 9 and so on, each over a wider
        // area.
        if (counter_ % 3 == 0) Scan();
    } else {
        Steer();
    }
}

void SonicBusterProjectileMissile::ScanArea(float& x0, float& y0, float& x1, float& y1) const {
    const H& box = Hitbox();
    const float vx = GetSpeedX();
    const int start = TruncPixel(vx > 0.0f ? box[H::kLeft] + 50.0f : box[H::kLeft] - 50.0f);
    x0 = static_cast<float>(start);
    // For example, box left 100 and vx 6 give x0 = 150 and x1 = 168. Moving left with vx -6 gives
    // x0 = 50 and x1 = 32, so Scan has to order them.
    x1 = static_cast<float>(TruncPixel(static_cast<float>(start) + 3.0f * vx));
    // The area widens as the sight travels.
    const float h = static_cast<float>(32 + 4 * counter_ / 3);
    // Integer division gives h 36 at counter 3 and 72 at counter 30, and the band spans h above
    // and below the box top.
    y0 = box[H::kTop] - h;
    y1 = box[H::kTop] + h;
}

void SonicBusterProjectileMissile::Scan() {
    EntityManager* manager = GetEntityManager();
    if (!manager) return;
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    ScanArea(x0, y0, x1, y1);
    H area;
    area[H::kLeft] = std::fmin(x0, x1);
    area[H::kRight] = std::fmax(x0, x1);
    area[H::kTop] = y0;
    area[H::kBottom] = y1;
    auto enemies = manager->ListOfType(ObjectType::kEnemy);
    for (auto walk = enemies->StartWalk(); RootEntity* entity = walk.Next();) {
        if (!entity->HasHitbox()) continue;
        H box;
        entity->GetHitbox(box);
        if (!HitboxesOverlap(area, box)) continue;
        // At least one missile for each enemy seen, at most its health.
        const auto* enemy = dynamic_cast<const Enemy*>(entity);
        // An entity that is not an Enemy counts as health 1. n drops by 1 per assignment and the
        // loop stops once it falls below 1, so health 3 takes three free missiles and health 0.5
        // still takes one.
        float n = enemy ? enemy->GetHealth() : 1.0f;
        for (size_t slot = 0; slot < missiles_.size(); ++slot) {
            // Assigned slots are skipped, but seen enemies are not remembered, so an enemy still
            // in the area on a later scan takes further free slots.
            if (assigned_[slot] != 0) continue;
            auto* missile = dynamic_cast<SonicBusterProjectileMissile*>(manager->FindById(missiles_[slot]));
            // A slot whose missile is gone or being removed stays unassigned and is checked and
            // skipped again on each scan.
            if (!missile || missile->GetDestruct()) continue;
            assigned_[slot] = entity->id;
            missile->SetTarget(entity->id);
            n -= 1.0f;
            if (n < 1.0f) break;
        }
    }
}

void SonicBusterProjectileMissile::Steer() {
    const float vx = GetSpeedX();
    if (target_ == 0) {
        // Weave about the base line, wider the longer it flies.
        const float oldTop = Hitbox()[H::kTop];
        Translate(vx, 0.0f);
        ++counter_;
        const float t = static_cast<float>(counter_);
        // The amplitude uses the same 32 + 4 * counter / 3 as the sight's scan half-height, and t
        // * 0.03125 * kPi completes one full swing every 64 ticks.
        const float top = baseLine_ + std::sin(phase_ + t * 0.03125f * kPi) * static_cast<float>(32 + 4 * counter_ / 3);
        // Adding 2.5 puts the box's top on the computed line, given the offsets set in the
        // constructor.
        SetPosition(GetX(), top + 2.5f);
        // The heading follows the weave's slope, so a later target turn starts from the direction
        // the missile was really moving.
        heading_ = std::atan2(Hitbox()[H::kTop] - oldTop, vx);
        return;
    }
    // Both speeds come from the launch speed. With vx 6, a missile whose target cannot be found
    // coasts at 9 along its last heading, and one that finds its target flies at 18.
    float speed = 1.5f * std::fabs(vx);
    EntityManager* manager = GetEntityManager();
    RootEntity* target = manager ? manager->FindById(target_) : nullptr;
    if (target && target->HasHitbox()) {
        H box;
        target->GetHitbox(box);
        const float tx = (box[H::kLeft] + box[H::kRight]) / 2.0f;
        const float ty = (box[H::kTop] + box[H::kBottom]) / 2.0f;
        const float mx = Hitbox()[H::kLeft] + 2.5f;
        const float my = Hitbox()[H::kTop] + 2.5f;
        // Aims from the missile's centre to the target box's centre, turning by at most kTurnLimit
        // per tick.
        heading_ = Turn(heading_, std::atan2(ty - my, tx - mx), kTurnLimit);
        speed = 3.0f * std::fabs(vx);
    }
    Translate(speed * std::cos(heading_), speed * std::sin(heading_));
}

float SonicBusterProjectileMissile::Turn(float heading, float target, float limit) {
    auto wrap = [](float a) {
        a = std::fmod(a, kTwoPi);
        if (a < 0.0f) a += kTwoPi;
        return a;
    };
    heading = wrap(heading);
    target = wrap(target);
    // Within the limit it snaps to the target; otherwise it steps by exactly the limit.
    if (std::fabs(heading - target) < limit) return target;
    // For example, heading 6.0 and target 0.5 leave a gap of 5.5, more than 2.2689278. This test
    // then holds and returns 8.2689278, and the next call wraps that to about 1.986.
    if (heading > 4.712389f && target < 1.5707963f) return heading + limit;
    if (heading < 1.5707963f && target > 4.712389f) return heading - limit;
    return heading > target ? heading - limit : heading + limit;
}

void SonicBusterProjectileMissile::Render() {
    if (role_ == Role::kSight) {
        float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
        ScanArea(x0, y0, x1, y1);
        // The sight draws its current scan area rather than its own box.
        Outline(*this, x0, y0, x1, y1);
        return;
    }
    const H& box = Hitbox();
    Outline(*this, box[H::kLeft], box[H::kTop], box[H::kRight], box[H::kBottom]);
}
