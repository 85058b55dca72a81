/*
 * Builds the acid weapon and its three projectile kinds. Fire spends ammo and one unit of gauge_,
 * then launches seven droplets at FanAngle, mirrored for a left-facing player. FireCharged spends
 * its cost and launches two blobs, or falls back to Fire when energy_ is short. TickUpdate refills
 * the gauge, which IsBusy and CanFire read. Blobs bounce and throw falling bits on each bounce and
 * in OnDestroy.
 */
#include "actor/CausticSpray.h"

#include <cmath>
#include <memory>

#include "actor/PlayerPony.h"
#include "actor/WeaponSupport.h"
#include "physics/Collision.h"

using H = HitboxRecord;

namespace {

constexpr float kFanSpeed = 13.0f;
// Edges are sampled 14 pixels apart rather than scanned pixel by pixel.
constexpr int kEdgeScanStride = 14;

// Whether any side of the box touches the level, scanning every 14th pixel.
bool AnySideTouches(const H& box, bool horizontal, bool vertical) {
    // The stride is a shared setting read by IsHitboxSideBlocked, so it is saved and put back;
    // otherwise later collision checks would also scan at 14.
    const int saved = GetScanStride();
    SetScanStride(kEdgeScanStride);
    const bool touches = (horizontal && (IsHitboxSideBlocked(box, kSideLeft) || IsHitboxSideBlocked(box, kSideRight))) ||
                         (vertical && (IsHitboxSideBlocked(box, kSideTop) || IsHitboxSideBlocked(box, kSideBottom)));
    SetScanStride(saved);
    return touches;
}

// Rounds toward zero, so -3.6 becomes -3 and 3.6 becomes 3.
float Trunc(float v) { return std::trunc(v); }

}  // namespace

// --- The weapon --------------------------------------------------------------------

std::unique_ptr<PlayerWeapon> MakeCausticSpray() { return std::make_unique<CausticSpray>(); }

// After a shot from the full 1.6 the gauge is 0.6, so IsBusy stays true until refills bring it
// back to 1.0.
bool CausticSpray::CanFire(PlayerPony&) { return energy_ > 0 && gauge_ >= 1.0f; }

int32_t CausticSpray::ChargedCost(PlayerPony& player) { return player.HasUpgrade(PlayerPony::kAmmo) ? 2 : 3; }

void CausticSpray::TickUpdate(PlayerPony&) {
    // From 0.6, 20 calls reach 1.0000008 (0.6 + 20 × 0.02000004), the first value that passes
    // CanFire.
    gauge_ += kGaugeRefill;
    if (gauge_ > kGaugeFull) gauge_ = kGaugeFull;
}

// i = 0 gives -0.436325, i = 3 about -0.0336 and i = 6 about 0.3692, short of +0.436325.
float CausticSpray::FanAngle(int i) {
    // Spread over 6.5 steps, not 6: the fan leans a little upward.
    return -0.436325f + 0.87265f * static_cast<float>(i) / 6.5f;
}

void CausticSpray::Fire(PlayerPony& player) {
    if (!SpendAlternatingOrShowEmpty(player, ammoToggle_)) return;
    gauge_ -= 1.0f;
    bool right = true;
    float x = 0.0f, y = 0.0f;
    weapon::MuzzlePoint(player, right, x, y);
    for (int i = 0; i < kDroplets; ++i) {
        const float a = FanAngle(i);
        // Only vx is mirrored for a left-facing player; vy = 13·sin(a) keeps its sign, so the fan
        // tilts the same way on both sides.
        const float vx = kFanSpeed * std::cos(a);
        weapon::Launch("CausticSpray",
                       std::make_unique<CausticSprayProjectile>(x, y, right ? vx : -vx, kFanSpeed * std::sin(a)));
    }
    if (PlayerShotCooldown() == 0) weapon::PlaySound("Rank1BusterShot");
}

void CausticSpray::FireCharged(PlayerPony& player) {
    const int32_t cost = ChargedCost(player);
    if (energy_ < cost) {
        // Not enough for the blobs: the plain fan instead.
        Fire(player);
        return;
    }
    Spend(cost, cost);
    // Above 3.2 of running speed both blobs go 1.5 times faster: facing right, blob A leaves at
    // 4.8 and blob B at 5.55.
    const float factor = std::fabs(player.GetVX()) > 3.2f ? 1.5f : 1.0f;
    bool right = true;
    float x = 0.0f, y = 0.0f;
    weapon::MuzzlePoint(player, right, x, y);
    const float ax = right ? 3.2f * factor : -3.25f * factor;
    const float bx = right ? 3.7f * factor : -3.7f * factor;
    // Blob A's drag of 1.0 keeps its speed; blob B's 0.0 makes it lose speed until its drag
    // reaches 0.5.
    weapon::Launch("CausticSpray Blob A", std::make_unique<CausticSprayProjectileBlob>(x, y, ax, -0.5f, 1.0f));
    weapon::Launch("CausticSpray Blob B", std::make_unique<CausticSprayProjectileBlob>(x, y, bx, -1.5f, 0.0f));
}

// --- The droplets ------------------------------------------------------------------

CausticSprayProjectile::CausticSprayProjectile(float x, float y, float vx, float vy) {
    weapon::SetUpShot(*this, 1, 7.0f, 7.0f);
    // Enemy::JudgeShot never impacts an always-persisting shot, so droplets pass through enemies
    // and end only by lifetime.
    SetAlwaysPersist(true);
    SetPosition(x, y);
    SetSpeeds(vx, vy);
}

void CausticSprayProjectile::Update() {
    RootProjectile::Update();
    if (GetDestruct() || IsSiphoned()) return;
    ++counter_;
    // First own tick only: a launch vx of 13 with a still player splits into slow_ 3.25 and fast_
    // 9.75.
    if (counter_ == 1) {
        // A slow part that lingers and a fast part carrying the player's run
        // that dies away quickly.
        PlayerPony* player = weapon::CurrentPlayer();
        slow_ = 0.25f * GetSpeedX();
        fast_ = (player ? player->GetVX() : 0.0f) + 0.75f * GetSpeedX();
    }
    Translate(GetSpeedX(), GetSpeedY());
    fast_ *= 0.84f;
    // 9.75 × 0.84^n falls below 0.3 at n = 20; after that slow_ halves each tick and the droplet
    // soon stops.
    if (std::fabs(fast_) < 0.3f) slow_ *= 0.5f;
    // No gravity; vertical speed only decays by 13% per tick.
    SetSpeeds(fast_ + slow_, GetSpeedY() * 0.87f);
    if (GetLifetime() > kLifetime) SetDestruct(true);
}

void CausticSprayProjectile::Render() {
    // Frames 0 to 3 last four ticks each, then frame 4 holds.
    const int frame = counter_ / 4 < 4 ? counter_ / 4 : 4;
    const float cx = (Hitbox()[H::kLeft] + Hitbox()[H::kRight]) / 2.0f;
    const float cy = (Hitbox()[H::kTop] + Hitbox()[H::kBottom]) / 2.0f;
    weapon::DrawImage(*this, weapon::Image("Root/Images/Projectiles/AcidNormal/", frame), cx - 16.0f, cy - 16.0f);
}

// --- The blobs ---------------------------------------------------------------------

CausticSprayProjectileBlob::CausticSprayProjectileBlob(float x, float y, float vx, float vy, float drag)
    : drag_(drag) {
    weapon::SetUpShot(*this, 3, 14.0f, 14.0f);
    SetNeverPersist(true);
    SetPosition(x, y);
    SetSpeeds(vx, vy);
    bounces_ = 1 + weapon::RandomBelow(2);
}

void CausticSprayProjectileBlob::Update() {
    RootProjectile::Update();
    if (GetDestruct() || IsSiphoned()) return;
    ++counter_;
    float vx = GetSpeedX(), vy = GetSpeedY();
    // While drag_ is under 0.5, vx moves 0.005 toward zero per tick without crossing it; blob B
    // does this for about 100 ticks.
    if (drag_ < 0.5f) {
        drag_ += 0.005f;
        if (vx > 0.0f)
            vx = vx > 0.005f ? vx - 0.005f : 0.0f;
        else if (vx < 0.0f)
            vx = vx < -0.005f ? vx + 0.005f : 0.0f;
    }
    Translate(vx, vy);
    vy += 0.11f;
    SetSpeeds(vx, vy);
    if (bounces_ <= 0) {
        if (AnySideTouches(Hitbox(), true, true)) SetDestruct(true);
        return;
    }
    // Side walls are tested before floor and ceiling, so at most one bounce is spent per tick.
    if (AnySideTouches(Hitbox(), true, false)) {
        --bounces_;
        vx = -vx;
        SetSpeeds(vx, vy);
        // A wall hit at 4.8 throws 2 to 4 bits at trunc(-3.6) = -3 across and 1.0 vertically.
        ThrowBits(2 + weapon::RandomBelow(3), Trunc(0.75f * vx), 1.0f);
    } else if (AnySideTouches(Hitbox(), false, true)) {
        --bounces_;
        vy = -vy;
        SetSpeeds(vx, vy);
        ThrowBits(2 + weapon::RandomBelow(3), Trunc(0.95f * vx), Trunc(1.1f * vy));
    }
}

void CausticSprayProjectileBlob::OnDestroy() {
    // Horizontal speeds run from -3 to 2 (r = 3 and r = 4 both truncate to 0); vertical speeds are
    // -3, -4 or -5.
    const int count = 4 + weapon::RandomBelow(3);
    for (int i = 0; i < count; ++i) {
        const float r = static_cast<float>(weapon::RandomBelow(7));
        const float vx = Trunc(r - 3.5f);
        const float vy = -3.0f - static_cast<float>(weapon::RandomBelow(3));
        ThrowBit(vx, vy);
    }
}

void CausticSprayProjectileBlob::ThrowBits(int count, float vx, float vy) {
    for (int i = 0; i < count; ++i) ThrowBit(vx, vy);
}

void CausticSprayProjectileBlob::ThrowBit(float vx, float vy) {
    // Bits start at whole pixels within the 12 by 12 square at the box's top-left corner.
    const float x = Trunc(Hitbox()[H::kLeft] + static_cast<float>(weapon::RandomBelow(12)));
    const float y = Trunc(Hitbox()[H::kTop] + static_cast<float>(weapon::RandomBelow(12)));
    weapon::Launch("CausticSpray Bit", std::make_unique<CausticSprayProjectileBit>(x, y, vx, vy));
}

void CausticSprayProjectileBlob::Render() {
    // Counter 0 to 2 shows frame 0 and 3 to 5 frame 1; from 6, frames 2 and 3 alternate every
    // three ticks.
    const int frame = counter_ < 6 ? counter_ / 3 : 2 + (counter_ / 3) % 2;
    weapon::DrawImage(*this, weapon::Image("Root/Images/Projectiles/AcidCharged/", frame), Hitbox()[H::kLeft] - 9.0f,
                      Hitbox()[H::kTop] - 9.0f);
}

// --- The bits ----------------------------------------------------------------------

CausticSprayProjectileBit::CausticSprayProjectileBit(float x, float y, float vx, float vy) {
    weapon::SetUpShot(*this, 1, 2.0f, 2.0f);
    SetPosition(x, y);
    SetSpeeds(vx, vy);
}

void CausticSprayProjectileBit::Update() {
    RootProjectile::Update();
    if (GetDestruct() || IsSiphoned()) return;
    ++counter_;
    // On every third tick the bit neither moves, gains gravity nor tests the level.
    if (counter_ % 3 == 0) return;
    Translate(GetSpeedX(), GetSpeedY());
    SetSpeeds(GetSpeedX(), GetSpeedY() + 0.415f);
    if (AnySideTouches(Hitbox(), true, true)) SetDestruct(true);
}

void CausticSprayProjectileBit::Render() {
    const int frame = (counter_ / 4) % 2 == 0 ? 3 : 4;
    weapon::DrawImage(*this, weapon::Image("Root/Images/Projectiles/AcidNormal/", frame), Hitbox()[H::kLeft] - 15.0f,
                      Hitbox()[H::kTop] - 15.0f);
}
