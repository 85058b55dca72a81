#include "actor/PermafrostShield.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>

#include "actor/Enemy.h"
#include "actor/PlayerPony.h"
#include "actor/WeaponSupport.h"
#include "core/GlobalState.h"
#include "entity/EntityManager.h"
#include "physics/Collision.h"

using H = HitboxRecord;

namespace {

constexpr float kShotSpeed = 18.0f * 1.5f;
constexpr int32_t kChargedShot = 30;
constexpr int kWallScanStride = 12;

// The player's box centre, less half a piece, so a piece's corner put there
// centres the piece on the player.
void OrbitCentre(const PlayerPony& player, float& cx, float& cy) {
    const H& box = player.GetBox();
    cx = (box[H::kLeft] + box[H::kRight]) / 2.0f - 6.0f;
    cy = (box[H::kTop] + box[H::kBottom]) / 2.0f - 6.0f;
}

}  // namespace

// --- The weapon --------------------------------------------------------------------

std::unique_ptr<PlayerWeapon> MakePermafrostShield() { return std::make_unique<PermafrostShield>(); }

bool PermafrostShield::CanFire(PlayerPony&) { return energy_ > 0 || LivePieces() > 0; }

PermafrostShieldProjectile* PermafrostShield::Piece(int slot) const {
    if (slot < 0 || slot >= kSlots || slots_[static_cast<size_t>(slot)].piece == 0) return nullptr;
    EntityManager* manager = GetEntityManager();
    if (!manager) return nullptr;
    auto* piece = dynamic_cast<PermafrostShieldProjectile*>(manager->FindById(slots_[static_cast<size_t>(slot)].piece));
    // A piece that hit something or was launched no longer holds its slot.
    if (!piece || piece->GetDestruct() || piece->GetMode() != PermafrostShieldProjectile::Mode::kOrbit) return nullptr;
    return piece;
}

int PermafrostShield::LivePieces() const {
    int n = 0;
    for (int slot = 0; slot < kSlots; ++slot)
        if (Piece(slot)) ++n;
    return n;
}

void PermafrostShield::ResetShield() {
    slots_ = {};
    emptyTicks_ = {};
    orbitAngle_ = 0.0f;
    orbitRadius_ = kOrbitRadius;
    shieldFull_ = 0;
    piecesAdded_ = 0;
    addTimer_ = 0;
    chargeCounter_ = 0;
}

int PermafrostShield::LaunchPieces(PlayerPony& player) {
    float cx = 0.0f, cy = 0.0f;
    OrbitCentre(player, cx, cy);
    int launched = 0;
    for (int slot = 0; slot < kSlots; ++slot) {
        PermafrostShieldProjectile* piece = Piece(slot);
        if (!piece) continue;
        const float age = static_cast<float>(slots_[static_cast<size_t>(slot)].age);
        piece->LaunchSpiral(cx, cy, static_cast<float>(slot) * kSlotSpacing + orbitAngle_,
                            age / static_cast<float>(kFullAge) * orbitRadius_);
        ++launched;
    }
    return launched;
}

void PermafrostShield::Fire(PlayerPony& player) {
    // A shield in orbit goes first; the shot waits for the next press.
    if (LaunchPieces(player) > 0) {
        launched_ = 1;
        ResetShield();
        return;
    }
    if (!SpendOrShowEmpty(player, 1, 1)) return;
    bool right = true;
    float mx = 0.0f, my = 0.0f;
    player.GetMuzzle(right, mx, my);
    const H& box = player.GetBox();
    const float x = right ? box[H::kLeft] + mx + 20.0f : box[H::kLeft] - 10.0f - mx;
    const float y = box[H::kTop] + my + 8.0f;
    using Shot = PermafrostShieldProjectile;
    auto shot = std::make_unique<Shot>(Shot::Mode::kPlain, x, y, right ? kShotSpeed : -kShotSpeed,
                                       chargeCounter_ >= kChargedShot);
    shot->SetBlockScript("Data/Scripts/Enemies/Buster/Rank2Blocked.lua");
    if (PlayerShotCooldown() == 0) weapon::PlaySound("Rank1BusterShot");
    weapon::Launch("PermafrostShield", std::move(shot));
    chargeCounter_ = 0;
    tickCounter_ = 0;
}

void PermafrostShield::FireCharged(PlayerPony& player) {
    LaunchPieces(player);
    launched_ = 1;
    ResetShield();
}

void PermafrostShield::TickUpdate(PlayerPony&) {
    if (tickCounter_ < INT32_MAX) ++tickCounter_;
}

void PermafrostShield::OnDeselect(PlayerPony&) {
    for (int slot = 0; slot < kSlots; ++slot)
        if (PermafrostShieldProjectile* piece = Piece(slot)) piece->SetDestruct(true);
    tickCounter_ = 1000;
    ResetShield();
}

// Through the player's own firing, which fires the selected weapon (this
// one, when the hook runs): the orbiting pieces fly off, or with none a
// plain shot goes, and the shot pose and empty indicator follow as for a
// press.
void PermafrostShield::OnOwnerDying(PlayerPony& player) { player.FireBuster(); }

void PermafrostShield::ChargeEffect(PlayerPony& player) {
    if (chargeCounter_ < kChargeFull) {
        ++chargeCounter_;
        return;
    }
    orbitAngle_ += kTurnPerTick;
    // A new piece every 16 ticks while the energy lasts, slot 4 first.
    if (addTimer_ > 0) --addTimer_;
    if (addTimer_ <= 0 && piecesAdded_ < kSlots && energy_ > 0) {
        const int slot = kSlots - 1 - piecesAdded_;
        float cx = 0.0f, cy = 0.0f;
        OrbitCentre(player, cx, cy);
        using Shot = PermafrostShieldProjectile;
        Shot* piece =
            weapon::Launch("PermafrostShield", std::make_unique<Shot>(Shot::Mode::kOrbit, cx, cy, 0.0f, false));
        if (piece) {
            Spend(1, 1);
            slots_[static_cast<size_t>(slot)] = Slot{piece->id, 0};
            ++piecesAdded_;
            launched_ = 0;
            if (piecesAdded_ == kSlots) shieldFull_ = 1;
        }
        addTimer_ = kAddTicks;
    }
    float cx = 0.0f, cy = 0.0f;
    OrbitCentre(player, cx, cy);
    bool allGone = true;
    for (int slot = 0; slot < kSlots; ++slot) {
        Slot& s = slots_[static_cast<size_t>(slot)];
        PermafrostShieldProjectile* piece = Piece(slot);
        if (!piece) {
            s = Slot{};
            if (shieldFull_) ++emptyTicks_[static_cast<size_t>(slot)];
            continue;
        }
        allGone = false;
        if (s.age < kFullAge) ++s.age;
        // The pieces grow out to the full radius over their first 30 ticks.
        const float r = orbitRadius_ * (static_cast<float>(s.age) / static_cast<float>(kFullAge));
        const float angle = static_cast<float>(slot) * kSlotSpacing + orbitAngle_;
        piece->SetPosition(cx + r * std::cos(angle), cy + r * std::sin(angle));
    }
    // A full shield that has lost every piece starts over.
    if (shieldFull_ && allGone) ResetShield();
}

// --- The projectile ----------------------------------------------------------------

PermafrostShieldProjectile::PermafrostShieldProjectile(Mode mode, float x, float y, float vx, bool charged)
    : mode_(mode) {
    // Its targets depend on its mode and age: UpdateTargets settles them.
    weapon::SetUpShot(*this, 2, ProjectileTarget::kNone);
    SetNeverPersist(true);
    if (charged)
        SetOffsets(-3.0f, -3.0f, 15.0f, 15.0f);
    else
        SetOffsets(0.0f, 0.0f, 12.0f, 12.0f);
    SetPosition(x, y);
    SetSpeeds(vx, 0.0f);
    if (mode == Mode::kOrbit) {
        SetIgnoreClips(true);
        SetBlockOffscreenDestruction(true);
    }
    UpdateTargets();
}

void PermafrostShieldProjectile::UpdateTargets() {
    PlayerPony* player = weapon::CurrentPlayer();
    if (player && player->HasControlLock("BossIntroLock"))
        SetTargetFlags(ProjectileTarget::kNone);
    else if (mode_ == Mode::kOrbit && counter_ <= kHarmlessOrbitTicks)
        SetTargetFlags(ProjectileTarget::kNone);
    else
        SetTargetFlags(ProjectileTarget::kEnemies);
}

void PermafrostShieldProjectile::LaunchSpiral(float cx, float cy, float angle, float radius) {
    mode_ = Mode::kLaunched;
    SetSpeeds(0.0f, 0.0f);
    SetBlockOffscreenDestruction(true);
    spiralX_ = cx;
    spiralY_ = cy;
    spiralAngle_ = angle;
    spiralRadius_ = radius;
    UpdateTargets();
}

void PermafrostShieldProjectile::Update() {
    RootProjectile::Update();
    if (GetDestruct() || IsSiphoned()) return;
    Translate(GetSpeedX(), GetSpeedY());
    ++counter_;
    UpdateTargets();
    switch (mode_) {
    case Mode::kPlain: {
        const int saved = GetScanStride();
        SetScanStride(kWallScanStride);
        bool blocked = false;
        for (int side = kSideLeft; side <= kSideBottom && !blocked; ++side)
            blocked = IsHitboxSideBlocked(Hitbox(), side);
        SetScanStride(saved);
        if (blocked) {
            SetDestruct(true);
            return;
        }
        if (counter_ >= 6 || counter_ % 2 == 0) {
            // Hand-over: a frost-trail RootSprite ("X") at the box corner + (6, 6), of the box's size, lifetime 12, behaviour "FUNCOVERRIDE_FROSTTRAIL", data "0".."2" = "Root/Images/Projectiles/IceTrail/0".."2".
        }
        break;
    }
    case Mode::kOrbit:
        break;
    case Mode::kLaunched:
        spiralAngle_ += PermafrostShield::kTurnPerTick;
        spiralRadius_ += kSpiralGrowth;
        SetPosition(spiralX_ + spiralRadius_ * std::cos(spiralAngle_), spiralY_ + spiralRadius_ * std::sin(spiralAngle_));
        if (spiralRadius_ > kSpiralEnd) SetDestruct(true);
        break;
    }
}

void PermafrostShieldProjectile::OnHitEnemy(RootEntity* enemy) {
    if (!enemy || enemy->GetType() != ObjectType::kEnemy) return;
    // The enemy freezes for a second (a boss ignores it).
    if (auto* frozen = dynamic_cast<Enemy*>(enemy)) frozen->SetLogicSleep(60);
    // Hand-over: a frost-impact RootSprite ("X") at the box corner, of the box's size, lifetime 22, behaviour "FUNCOVERRIDE_FROSTIMPACT", data "0".."7" = "Root/Images/Projectiles/IceOrbBrk/0".."7" for an orbiting or launched piece, "0".."9" = "Root/Images/Projectiles/IceImpact/0".."9" for a plain shot.
    // Hand-over: 5 to 9 times "Data/Scripts/Sprites/IcePiece.lua" with "IcePiece", a random 0 to 4, x + 30, y + 30.
    SetDestruct(true);
}

void PermafrostShieldProjectile::Render() {
    const float x = Hitbox()[H::kLeft] + 3.5f, y = Hitbox()[H::kTop] + 3.5f;
    if (mode_ == Mode::kPlain)
        weapon::DrawImage(*this, weapon::Image("Root/Images/Projectiles/IceNormal/", (counter_ / 4) % 4), x - 6.0f,
                          y - 6.0f);
    else
        weapon::DrawImage(*this, weapon::Image("Root/Images/Projectiles/IceOrb/0"), x - 12.0f, y - 12.0f);
}
