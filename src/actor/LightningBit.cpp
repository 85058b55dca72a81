/*
 * Implements the lightning weapon and its projectiles. A normal press throws one bit that arcs
 * under gravity. When it lands, hits something or gets a second press, Strike drops it to the
 * floor and turns it into a tall damaging column, which destructs after kStrikeTicks ticks. A
 * charged press spends energy and launches a rising bolt, an aura fitted to the player, a square
 * blast, and either a downward bolt (airborne with ground within reach) or two ground crawlers.
 * These charged pieces share LightningBitTimedProjectile's age counter, which sets destruct when
 * their fixed lifetime runs out.
 */
#include "actor/LightningBit.h"

#include <cmath>
#include <memory>
#include <utility>

#include "actor/PlayerPony.h"
#include "actor/WeaponSupport.h"
#include "core/GlobalState.h"
#include "entity/EntityManager.h"
#include "entity/Particle.h"
#include "physics/Collision.h"
#include "physics/CollisionGeometry.h"
#include "physics/Solidity.h"

using H = HitboxRecord;

namespace {

// Folder for every image kind; LitImage appends the kind name to it.
constexpr const char* kImages = "Root/Images/Projectiles/LitWeapon/";

// How far below the level a falling bit may still be lowered or scanned:
// the level's height when one is loaded, else a bound no level reaches.
int LevelBottom() {
    // With no geometry loaded the bound is 65536 pixels, which still keeps Strike's one-pixel drop
    // loop finite.
    const CollisionGeometry* geometry = GetWorldGeometry();
    return geometry ? geometry->heightPixels : 1 << 16;
}

// Joins folder and kind, e.g. "Aura" gives ".../LitWeapon/Aura", then asks weapon::Image for that
// prefix with the frame number; snprintf cuts anything past 95 characters.
Bitmap* LitImage(const char* kind, int number) {
    char prefix[96];
    std::snprintf(prefix, sizeof prefix, "%s%s", kImages, kind);
    return weapon::Image(prefix, number);
}

}  // namespace

// --- The weapon --------------------------------------------------------------------

std::unique_ptr<PlayerWeapon> MakeLightningBit() { return std::make_unique<LightningBit>(); }

// A flying bit allows a press even at zero energy, because Fire then only strikes that bit and
// spends nothing.
bool LightningBit::CanFire(PlayerPony&) {
    EntityManager* manager = GetEntityManager();
    return (manager && manager->FindByNamePrefix(kBitPrefix)) || energy_ > 0;
}

// The ammo upgrade halves the charged cost from 4 to 2.
int32_t LightningBit::ChargedCost(PlayerPony& player) { return player.HasUpgrade(PlayerPony::kAmmo) ? 2 : 4; }

void LightningBit::Fire(PlayerPony& player) {
    EntityManager* manager = GetEntityManager();
    // Without an entity manager no bit can be found or launched, so the press does nothing.
    if (!manager) return;
    // A second press while the bit flies makes it strike where it is.
    if (auto* bit = dynamic_cast<LightningBitProjectile*>(manager->FindByNamePrefix(kBitPrefix))) {
        bit->Strike();
        return;
    }
    // Only a fresh throw costs energy, 1 unit; if spending fails nothing is thrown.
    if (!SpendOrShowEmpty(player, 1, 1)) return;
    bool right = true;
    float x = 0.0f, y = 0.0f;
    // MuzzlePoint fills the start point and facing; the facing picks a horizontal speed of +3 or
    // -3.
    weapon::MuzzlePoint(player, right, x, y);
    // The shot sound plays only when the player's shot cooldown is zero.
    if (PlayerShotCooldown() == 0) weapon::PlaySound("Rank1BusterShot");
    weapon::Launch("Lightning Bit", std::make_unique<LightningBitProjectile>(x, y, right ? 3.0f : -3.0f));
}

void LightningBit::FireCharged(PlayerPony& player) {
    const int32_t cost = ChargedCost(player);
    if (!SpendOrShowEmpty(player, cost, cost)) return;
    // The player stands still while the burst goes off.
    player.SetMoveLockTimer(6);
    weapon::Launch("Lightning Bit Vert", std::make_unique<LightningBitProjectileVert>(player, false));
    weapon::Launch("Lightning Bit Shield", std::make_unique<LightningBitProjectileShield>(player));
    const H& box = player.GetBox();
    const bool airborne = !player.IsOnGround();
    if (airborne) {
        // A second bolt downward, only when there is ground below to meet.
        const int x = TruncPixel(box[H::kLeft] + 4.0f);
        const int y0 = TruncPixel(box[H::kBottom]);
        const int y1 = y0 + static_cast<int>(LightningBitProjectileVert::kReach);
        bool ground = false;
        for (int y = y0; y < y1 && !ground; ++y) ground = IsWorldPixelSolid(x, y);
        if (ground) {
            auto down = std::make_unique<LightningBitProjectileVert>(player, true);
            // Flip flag 2 is handed to DrawImage in the bolt's Render, so this column is drawn
            // with that flip.
            down->SetFlipFlag(2);
            weapon::Launch("Lightning Bit Vert B", std::move(down));
        }
    } else {
        // On the ground two crawlers go out instead: direction 0 crawls left, 1 crawls right.
        weapon::Launch("Lightning Bit Crawl L", std::make_unique<LightningBitProjectileCrawl>(player, 0));
        weapon::Launch("Lightning Bit Crawl R", std::make_unique<LightningBitProjectileCrawl>(player, 1));
    }
    // The blast square starts 41 left of the player position, and on the ground also 51 up: a
    // grounded player at (100, 200) gives a blast at (59, 149).
    float px = 0.0f, py = 0.0f, pz = 0.0f;
    player.GetPosition(px, py, pz);
    weapon::Launch("Lightning Bit Blast",
                   std::make_unique<LightningBitProjectileBlast>(px - 41.0f, airborne ? py : py - 51.0f, airborne));
}

// --- The thrown bit ----------------------------------------------------------------

LightningBitProjectile::LightningBitProjectile(float x, float y, float speedX) {
    weapon::SetUpShot(*this, 1, 3.0f, 3.0f);
    SetPosition(x, y);
    SetSpeeds(speedX, 0.0f);
    // A random phase in 0..99 offsets the animation frames, so bits thrown together don't animate
    // in step.
    phase_ = weapon::RandomBelow(100);
}

void LightningBitProjectile::Update() {
    RootProjectile::Update();
    // Once marked for destruction or siphoned, the bit does nothing more after the base update.
    if (GetDestruct() || IsSiphoned()) return;
    if (struck_) {
        // After the strike the bit only counts ticks. It destructs when strikeTicks_ reaches 6,
        // and PiercesOnHit turns true from 5.
        if (++strikeTicks_ >= kStrikeTicks) SetDestruct(true);
        return;
    }
    Fly();
}

void LightningBitProjectile::Fly() {
    float vx = GetSpeedX(), vy = GetSpeedY();
    // On the first flight tick the speed is scaled and the bit is thrown upward at 5 per tick. A
    // player vx of 5 gives a factor of 1 + 5/2.5 = 3, so a base speed of 3 becomes 9. A vx of 10
    // would give 5, which is capped to 4.
    if (!started_) {
        // A running throw carries the run: 1 + |vx| / 2.5 times as fast.
        started_ = true;
        PlayerPony* player = weapon::CurrentPlayer();
        float factor = 1.0f + std::fabs(player ? player->GetVX() : 0.0f) / 2.5f;
        if (factor > kMaxThrowFactor) factor = kMaxThrowFactor;
        vx *= factor;
        vy = -5.0f;
    }
    const H& box = Hitbox();
    // A ceiling stops only upward motion.
    if (vy < 0.0f && IsHitboxSideBlocked(box, kSideTop)) vy = 0.0f;
    // A wall reverses the horizontal speed and keeps three quarters of it, e.g. 9 becomes -6.75.
    if ((vx > 0.0f && IsHitboxSideBlocked(box, kSideRight)) || (vx < 0.0f && IsHitboxSideBlocked(box, kSideLeft)))
        vx = -vx * 0.75f;
    SetSpeeds(vx, vy);
    // Touching ground, or falling past the level bottom, strikes instead of moving this tick.
    if (IsHitboxSideBlocked(box, kSideBottom) || box[H::kTop] >= static_cast<float>(LevelBottom())) {
        Strike();
        return;
    }
    // Gravity of 0.25 per tick, capped at a fall speed of 5. From -5 the bit rises for 20 ticks
    // before it falls.
    vy += 0.25f;
    if (vy > 5.0f) vy = 5.0f;
    SetSpeeds(vx, vy);
    GetMovementSwitches().freeMove = true;
    MoveHitbox(vx, vy, 0.0f, MutableHitbox());
}

void LightningBitProjectile::Strike() {
    // Second press, impact and blocking can all call this; the flag lets only the first call
    // strike.
    if (struck_) return;
    struck_ = true;
    // Lightning strikes the ground, not the air: drop to the floor first.
    const int bottom = LevelBottom();
    // Lowers one pixel at a time until the bottom side is blocked or the top reaches the level
    // bottom; a bit already on the ground stays put.
    while (!IsHitboxSideBlocked(Hitbox(), kSideBottom) && Hitbox()[H::kTop] < static_cast<float>(bottom))
        Translate(0.0f, 1.0f);
    // The strike deals 2, and its box becomes a column 10 wide and 400 tall, from 397 above the
    // bit's position to 3 below.
    SetDamage(2);
    SetOffsets(-5.0f, -397.0f, 5.0f, 3.0f);
    weapon::PlaySound("LightningStrike");
    if (EntityManager* manager = GetEntityManager()) {
        // Seven sparks fan out at speed 10. Between 235 and 305 degrees, with y growing downward,
        // they all point upward; 270 gives (0, -10).
        static const float kSparkDegrees[7] = {235.0f, 245.0f, 260.0f, 270.0f, 280.0f, 295.0f, 305.0f};
        for (float degrees : kSparkDegrees) {
            const float a = degrees * 3.1415925f / 180.0f;
            auto spark = std::make_unique<Particle>();
            spark->x = GetX();
            spark->y = GetY();
            spark->z = -0.515f;
            spark->r = spark->g = spark->b = 0.55f;
            spark->vx = 10.0f * std::cos(a);
            spark->vy = 10.0f * std::sin(a);
            spark->lifetime = 20;
            spark->mover = ParticleMover::kBouncing;
            manager->AddParticle(std::move(spark));
        }
    }
    // Hand-over: the aura sprite "Root/Animations/Projectiles/All/LitAura" plays once at (x - 25, y - 15).
    SetSpeeds(0.0f, 0.0f);
}

void LightningBitProjectile::Render() {
    const float x = GetX(), y = GetY();
    if (!struck_) {
        // Frames advance every 3 ticks of lifetime_, shifted by phase_, and cycle through 4
        // images.
        const int frame = (lifetime_ + phase_) / 3;
        weapon::DrawImage(*this, LitImage("Aura", frame % 4), x - 15.0f, y - 15.0f);
        weapon::DrawImage(*this, LitImage("Bolt", frame % 4), x - 15.0f, y - 15.0f);
        return;
    }
    // The column from the sky down to the ground, and the burst at its foot.
    const float foot = Hitbox()[H::kBottom];
    // Segments are drawn every 32 pixels up from 32 above the foot while still below the box top;
    // the 400-tall strike box gives 12 segments.
    for (float top = foot - 32.0f; top > Hitbox()[H::kTop]; top -= 32.0f)
        weapon::DrawImage(*this, LitImage("AuraLit", (strikeTicks_ + phase_) % 4), x - 15.0f, top);
    weapon::DrawImage(*this, LitImage("AuraLitImp", strikeTicks_ % 4), x - 15.0f, foot - 32.0f);
    // The ground frame follows strikeTicks_ up to 5, then holds there.
    weapon::DrawImage(*this, LitImage("Ground", strikeTicks_ < 6 ? strikeTicks_ : 5), x - 31.0f, foot - 16.0f);
}

// --- The charged burst -------------------------------------------------------------

LightningBitTimedProjectile::LightningBitTimedProjectile(int32_t lifetime, int32_t damage)
    : lifetimeTicks_(lifetime) {
    weapon::SetUpShot(*this, damage);
}

bool LightningBitTimedProjectile::Age() {
    // A lifetime of 36 sets destruct on the 36th call; later calls keep returning true.
    if (++age_ >= lifetimeTicks_) SetDestruct(true);
    return GetDestruct();
}

LightningBitProjectileBlast::LightningBitProjectileBlast(float x, float y, bool airborne)
    : LightningBitTimedProjectile(36, 2), airborne_(airborne) {
    SetOffsets(0.0f, 0.0f, kSize, kSize);
    SetPosition(x, y);
}

void LightningBitProjectileBlast::Update() {
    RootProjectile::Update();
    // Aging only while not destructing keeps the age from running past the lifetime.
    if (!GetDestruct()) Age();
}

void LightningBitProjectileBlast::Render() {
    // Centred in the blast's square; the airborne blast hangs lower.
    weapon::DrawImage(*this, LitImage("GImpact", (GetAge() / 3) % 4), GetX() + 40.0f,
                      GetY() + (airborne_ ? 16.0f : 72.0f));
}

// Lives 36 ticks and deals 1.
LightningBitProjectileShield::LightningBitProjectileShield(PlayerPony& player) : LightningBitTimedProjectile(36, 1) {
    FitTo(player);
}

void LightningBitProjectileShield::FitTo(const PlayerPony& player) {
    const H& box = player.GetBox();
    // A 20 x 30 player box gives a 26 x 36 shield whose corner sits 3 left of and 3 above the
    // player's.
    SetOffsets(0.0f, 0.0f, box[H::kRight] - box[H::kLeft] + 6.0f, box[H::kBottom] - box[H::kTop] + 6.0f);
    SetPosition(box[H::kLeft] - 3.0f, box[H::kTop] - 3.0f);
}

void LightningBitProjectileShield::Update() {
    // Refitting before the base update keeps the shield on the player each tick. With no current
    // player it stays where it last was.
    if (PlayerPony* player = weapon::CurrentPlayer()) FitTo(*player);
    RootProjectile::Update();
    if (!GetDestruct()) Age();
}

void LightningBitProjectileShield::Render() {
    weapon::DrawImage(*this, LitImage("Aura", (GetAge() / 2) % 4), GetX() - 10.0f, GetY() + 2.0f);
}

LightningBitProjectileVert::LightningBitProjectileVert(PlayerPony& player, bool downward)
    : LightningBitTimedProjectile(19, 2), downward_(downward) {
    const H& box = player.GetBox();
    SetPosition((box[H::kLeft] + box[H::kRight]) / 2.0f - 1.5f, box[H::kBottom]);
}

void LightningBitProjectileVert::Start(const PlayerPony& player) {
    const H& box = player.GetBox();
    const float x = (box[H::kLeft] + box[H::kRight]) / 2.0f - 1.5f;
    const float bottom = box[H::kBottom];
    float top = bottom;
    // The downward bolt takes the full reach, starting at the feet.
    if (downward_) {
        height_ = kReach;
        top = bottom;
    } else {
        // Up through the three columns until something solid, or the reach.
        const int x0 = TruncPixel(x);
        const int yBottom = TruncPixel(bottom);
        // The stride is forced to 1 so the climb checks every row, then restored so other scans
        // keep theirs.
        const int saved = GetScanStride();
        SetScanStride(1);
        int y = yBottom - 1;
        while (y >= yBottom - static_cast<int>(kReach) && RowFree(y, x0, x0 + 3)) --y;
        SetScanStride(saved);
        top = static_cast<float>(y + 1);
        height_ = bottom - top;
    }
    // The box spans 7 left to 10 right of x, 17 wide, down from the column top.
    SetOffsets(-7.0f, 0.0f, 10.0f, height_);
    SetPosition(x, top);
    weapon::PlaySound("LightningStrike");
}

void LightningBitProjectileVert::Update() {
    PlayerPony* player = weapon::CurrentPlayer();
    // Measuring waits for the first update that has a player. After that only x follows the
    // player, and the column's top and height stay fixed.
    if (!started_ && player) {
        started_ = true;
        Start(*player);
    } else if (player) {
        const H& box = player->GetBox();
        SetPosition((box[H::kLeft] + box[H::kRight]) / 2.0f - 1.5f, GetY());
    }
    RootProjectile::Update();
    if (!GetDestruct()) Age();
}

void LightningBitProjectileVert::Render() {
    const float bottom = GetY() + height_;
    // Drawn in 32-pixel pieces from the top; each piece's frame is offset by its row, so the
    // pieces don't flash in step.
    for (float y = GetY(); y < bottom; y += 32.0f)
        weapon::DrawImage(*this, LitImage("CBolt", (GetAge() + static_cast<int>(y) / 32) % 4), GetX() - 14.0f, y,
                          GetFlipFlag());
}

LightningBitProjectileCrawl::LightningBitProjectileCrawl(PlayerPony& player, int direction)
    : LightningBitTimedProjectile(61, 1), direction_(direction) {
    const H& box = player.GetBox();
    SetOffsets(0.0f, 0.0f, 12.0f, 12.0f);
    SetPosition((box[H::kLeft] + box[H::kRight]) / 2.0f - 6.0f, box[H::kBottom] - 12.0f);
    MutableHitbox()[H::kZ] = static_cast<float>(kCrawlFloor);
}

void LightningBitProjectileCrawl::Update() {
    RootProjectile::Update();
    if (GetDestruct() || IsSiphoned()) return;
    // Passes a signed step count: -kStepsPerTick for direction 0, +kStepsPerTick for any other.
    RunWallCrawl(direction_ == 0 ? -kStepsPerTick : kStepsPerTick);
    Age();
}

void LightningBitProjectileCrawl::Render() {
    weapon::DrawImage(*this, LitImage("Shot", (GetAge() / 2) % 4), GetX() - 10.0f, GetY() - 10.0f);
}
