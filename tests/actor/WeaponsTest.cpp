// The special weapons and their projectiles on a small tiled level, with the
// player set up headless as the game does. Expected values are the weapons'
// rules worked out here in the same float arithmetic; projectiles are
// stepped either one at a time (their own Update) or through the entity
// manager's walk when what they spawn must run as well.

#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/Owned.h"
#include "actor/CausticSpray.h"
#include "actor/Enemy.h"
#include "actor/LightningBit.h"
#include "actor/OtherWeapons.h"
#include "actor/PermafrostShield.h"
#include "actor/PlayerFixture.h"
#include "actor/SonicBuster.h"
#include "camera/CameraManager.h"
#include "camera/CorvelCamera2D.h"
#include "core/GlobalState.h"
#include "app/ScriptFamilies.h"
#include "entity/EntityManager.h"
#include "platform/ControlManager.h"
#include "resource/CorvelLumpManager.h"
#include "script/DataLibrary.h"
#include "script/LuaManager.h"
#include "support/Process.h"
#include "util/Random.h"
#include "world/LevelFixture.h"
#include "world/MapManager.h"
#include "physics/Solidity.h"

namespace {

using H = HitboxRecord;

const float kRun = 2.0f * 1.55f;

// 40 x 20 tiles of 24 pixels: floor from y 360 down, walls at both ends
// (x 0..23 and 936..959), a platform x 120..311, y 240..263, and a pillar
// x 720..743 from top to floor.
constexpr int kTilesW = 40;
constexpr int kTilesH = 20;
constexpr float kFloor = 360.0f;
constexpr float kPlatformBottom = 264.0f;

Lumps WeaponLevel() {
    std::vector<int16_t> tiles(kTilesW * kTilesH, -1);
    auto set = [&](int tx, int ty) { tiles[static_cast<size_t>(tx) * kTilesH + ty] = 0; };
    for (int tx = 0; tx < kTilesW; ++tx)
        for (int ty = 15; ty < kTilesH; ++ty) set(tx, ty);
    for (int ty = 0; ty < kTilesH; ++ty) {
        set(0, ty);
        set(kTilesW - 1, ty);
        set(30, ty);
    }
    for (int tx = 5; tx <= 12; ++tx) set(tx, 10);
    return {
        {"AMapInfo", TiledInfo({{"Shapes", 20}})},
        {"Layer 00", TileLayer('1', "Clips", {{"Collision", "1"}}, kTilesW, kTilesH, tiles)},
    };
}

// An enemy with a box, for the sight's scan.
class BoxEnemy : public Enemy {
public:
    BoxEnemy(float l, float t, float r, float b, float health) {
        box_[H::kLeft] = l;
        box_[H::kTop] = t;
        box_[H::kRight] = r;
        box_[H::kBottom] = b;
        SetHealth(health);
    }
    bool HasHitbox() override { return true; }
    void GetHitbox(H& out) override { out = box_; }

private:
    H box_;
};

template <class T>
std::vector<T*> AllOf() {
    std::vector<T*> found;
    for (auto walk = GetEntityManager()->GetMainList().StartWalk(); RootEntity* e = walk.Next();)
        if (auto* t = dynamic_cast<T*>(e); t && !e->GetDestruct()) found.push_back(t);
    return found;
}

class WeaponsTest : public player_fixture::PlayerFixture {
protected:
    Lumps Level() const override { return WeaponLevel(); }
    void SetUp() override {
        RootProjectile::ResetProgramState();
        PlayerShotCooldown() = 0;
        RandomSeed(1);
        PlayerFixture::SetUp();
        // A view over the whole level, so no shot counts as off screen.
        engine_.Boot({Managed::Cameras});
        CorvelCamera2D* camera = Global().cameraManager->AddCamera("WeaponView");
        Global().cameraManager->SetActive("WeaponView");
        camera->SetPosition(0.0f, 0.0f);
        camera->SetSize(960.0f, 480.0f);
    }

    template <class W>
    W& Weapon(int index) {
        return *dynamic_cast<W*>(Player().GetWeapon(index));
    }

    // Feet on the floor at x, standing still.
    void StandAt(float x) {
        Player().SetPositionAutoCenter(x, kFloor - 52.0f, 0.0f);
        for (int i = 0; i < 60 && !Player().IsOnGround(); ++i) Tick();
        for (int i = 0; i < 10; ++i) Tick();
        ASSERT_TRUE(Player().IsOnGround());
    }
    // The entity manager's whole walk, n times.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) GetEntityManager()->Update();
    }
    int Count(const char* source) { return GetEntityManager()->CountProjectilesOf(source); }
    // Where a plain shot leaves the arm, by the firing rule.
    void Muzzle(bool& right, float& x, float& y) {
        float mx = 0.0f, my = 0.0f;
        Player().GetMuzzle(right, mx, my);
        const H& box = Player().GetBox();
        x = right ? box[H::kLeft] + mx + 15.0f : box[H::kLeft] - 3.0f - mx;
        y = box[H::kTop] + my + 8.0f;
    }
};

// --- Weapon family -----------------------------------------------------------------

TEST_F(WeaponsTest, FamilyOrderNamesPalettesAndAmmoEnergy) {
    struct Row {
        const char* name;
        const char* palette;
        int32_t energy, ammoEnergy;
    };
    const Row rows[PlayerWeapon::kCount] = {
        {"Lightning Bit", "Palette2", 28, 56},    {"SonicBuster", "Palette4", 28, 56},
        {"PermafrostShield", "Palette7", 28, 56}, {"CausticSpray", "Palette9", 28, 28},
        {"Nightmare Cutter", "Palette3", 14, 28}, {"Prismatic Beam", "Palette8", 14, 28},
        {"ChaosBlaster", "Palette5", 28, 56},     {"Rock Wrecker", "Palette6", 28, 56}};
    auto weapons = CreatePlayerWeapons();
    for (int i = 0; i < PlayerWeapon::kCount; ++i) {
        PlayerWeapon& w = *weapons[static_cast<size_t>(i)];
        EXPECT_EQ(w.GetName(), rows[i].name) << i;
        EXPECT_EQ(w.GetPaletteName(), rows[i].palette) << i;
        EXPECT_EQ(w.GetEnergy(), rows[i].energy) << i;
        EXPECT_EQ(w.GetMaxEnergy(), rows[i].energy) << i;
        w.ApplyAmmoUpgrade();
        EXPECT_EQ(w.GetEnergy(), rows[i].ammoEnergy) << i;
        EXPECT_EQ(w.GetMaxEnergy(), rows[i].ammoEnergy) << i;
    }
}

// Plain and charged costs with and without the Ammo upgrade. With the
// upgrade the plain shots of the sonic and acid weapons alternate free and
// 1; energy never goes below 0.
TEST_F(WeaponsTest, EnergyCostsWithAndWithoutAmmo) {
    StandAt(400.0f);
    struct Case {
        int weapon;
        bool ammo;
        bool charged;
        int32_t start;
        std::vector<int32_t> after;  // energy after each shot
    };
    const Case cases[] = {
        {1, false, false, 10, {9, 8, 7}},     // SonicBuster plain
        {1, true, false, 10, {10, 9, 9, 8}},  // alternating
        {3, false, false, 10, {9, 8, 7}},     // CausticSpray plain
        {3, true, false, 10, {10, 9, 9, 8}},
        {0, false, false, 10, {9}},           // LightningBit thrown bit
        {0, false, true, 10, {6, 2}},         // charged 4
        {0, true, true, 10, {8, 6}},          // charged 2 with Ammo
        {1, false, true, 10, {6, 2}},
        {1, true, true, 10, {8, 6}},
        {1, false, true, 1, {0}},             // one unit fires; ends at 0, not -3
        {1, true, true, 1, {0}},
        {3, false, true, 10, {7, 4}},         // charged 3
        {3, true, true, 10, {8, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "weapon " << c.weapon << " ammo " << c.ammo << " charged " << c.charged
                                        << " start " << c.start);
        auto weapons = CreatePlayerWeapons();
        PlayerWeapon& w = *weapons[static_cast<size_t>(c.weapon)];
        if (c.ammo) {
            if (!Player().HasUpgrade(PlayerPony::kAmmo)) Player().GiveUpgrade(PlayerPony::kAmmo);
            w.ApplyAmmoUpgrade();
        } else if (Player().HasUpgrade(PlayerPony::kAmmo)) {
            Player().ToggleUpgrade(PlayerPony::kAmmo);
        }
        ASSERT_EQ(Player().HasUpgrade(PlayerPony::kAmmo), c.ammo);
        w.SetEnergy(c.start);
        for (int32_t expected : c.after) {
            // Let the busy timer and the gauge run out between shots.
            for (int t = 0; t < 60; ++t) w.TickUpdate(Player());
            ASSERT_TRUE(w.CanFire(Player()));
            if (c.charged)
                w.FireCharged(Player());
            else
                w.Fire(Player());
            EXPECT_EQ(w.GetEnergy(), expected);
        }
    }
    EXPECT_GE(Count("SonicBusterSight"), 1);
}

TEST_F(WeaponsTest, ChargedCostsAndTheWeaponsThatCannotFireYet) {
    StandAt(400.0f);
    EXPECT_EQ(Player().GetWeapon(0)->ChargedCost(Player()), 4);
    EXPECT_EQ(Player().GetWeapon(1)->ChargedCost(Player()), 4);
    EXPECT_EQ(Player().GetWeapon(2)->ChargedCost(Player()), 0);
    EXPECT_EQ(Player().GetWeapon(3)->ChargedCost(Player()), 3);
    EXPECT_EQ(Player().GetWeapon(4)->ChargedCost(Player()), 1);
    Player().GiveUpgrade(PlayerPony::kAmmo);
    EXPECT_EQ(Player().GetWeapon(0)->ChargedCost(Player()), 2);
    EXPECT_EQ(Player().GetWeapon(1)->ChargedCost(Player()), 2);
    EXPECT_EQ(Player().GetWeapon(3)->ChargedCost(Player()), 2);

    // A large cutter in flight blocks the nightmare cutter; the beam waits
    // for its cooldown; the chaos and rock weapons always answer yes.
    auto& cutter = Weapon<NightmareCutter>(4);
    EXPECT_TRUE(cutter.CanFire(Player()));
    GetEntityManager()->RegisterProjectile("NCutter Large", Owned(new NightmareCutterProjectile(100, 100, 1, 0, true)));
    EXPECT_FALSE(cutter.CanFire(Player()));
    auto& beam = Weapon<PrismaticBeam>(5);
    beam.SetCooldown(2);
    EXPECT_FALSE(beam.CanFire(Player()));
    beam.TickUpdate(Player());
    beam.TickUpdate(Player());
    EXPECT_TRUE(beam.CanFire(Player()));
    beam.SetEnergy(0);
    EXPECT_FALSE(beam.CanFire(Player()));
    Player().GetWeapon(6)->SetEnergy(0);
    EXPECT_TRUE(Player().GetWeapon(6)->CanFire(Player()));
    EXPECT_TRUE(Player().GetWeapon(7)->CanFire(Player()));
}

// --- LightningBit ------------------------------------------------------------------

// The bit flies 1 + |player vx| / 2.5 times as fast as thrown: 2.24 times
// for a player running at 3.1. It rises at 5, gravity 0.25 a tick, and the
// collision mover carries fractions from tick to tick.
TEST_F(WeaponsTest, LightningBitThrowCarriesTheRun) {
    StandAt(300.0f);
    Tick({"Right"});
    ASSERT_EQ(Player().GetVX(), kRun);
    auto& weapon = Weapon<LightningBit>(0);
    bool right = false;
    float x = 0.0f, y = 0.0f;
    Muzzle(right, x, y);
    ASSERT_TRUE(right);
    weapon.Fire(Player());
    EXPECT_EQ(weapon.GetEnergy(), 27);
    auto bits = AllOf<LightningBitProjectile>();
    ASSERT_EQ(bits.size(), 1u);
    LightningBitProjectile& bit = *bits[0];
    EXPECT_EQ(GetEntityManager()->FindByNamePrefix(LightningBit::kBitPrefix), &bit);
    EXPECT_EQ(bit.GetX(), x);
    EXPECT_EQ(bit.GetY(), y);
    EXPECT_EQ(bit.GetSpeedX(), 3.0f);
    EXPECT_EQ(bit.GetDamage(), 1);
    EXPECT_EQ(bit.GetTargetFlags(), ProjectileTarget::kEnemies);
    EXPECT_GE(bit.GetPhase(), 0);
    EXPECT_LT(bit.GetPhase(), 100);

    const float factor = 1.0f + kRun / 2.5f;
    EXPECT_NEAR(factor, 2.24f, 1e-6f);
    bit.Update();
    EXPECT_EQ(bit.GetSpeedX(), 3.0f * factor);
    EXPECT_EQ(bit.GetSpeedY(), -4.75f);
    // 6.72 and -4.75: whole pixels now, the fractions carried.
    EXPECT_EQ(bit.GetX(), x + 6.0f);
    EXPECT_EQ(bit.GetY(), y - 4.0f);
    bit.Update();
    EXPECT_EQ(bit.GetSpeedX(), 3.0f * factor);  // only the first tick speeds it up
    EXPECT_EQ(bit.GetSpeedY(), -4.5f);
    EXPECT_EQ(bit.GetX(), x + 13.0f);  // 0.72 + 0.72 carries one more pixel
    EXPECT_EQ(bit.GetY(), y - 9.0f);   // -0.75 - 0.5 carries one more
}

TEST_F(WeaponsTest, LightningBitSecondPressStrikesAtOnce) {
    StandAt(300.0f);
    auto& weapon = Weapon<LightningBit>(0);
    weapon.Fire(Player());
    auto bits = AllOf<LightningBitProjectile>();
    ASSERT_EQ(bits.size(), 1u);
    LightningBitProjectile* bit = bits[0];
    Step(3);
    ASSERT_FALSE(bit->HasStruck());
    const float x = bit->GetX();
    ASSERT_LT(bit->Hitbox()[H::kBottom], kFloor - 20.0f);  // well up in the air

    // Even without energy the press is the bit's, not a new throw.
    weapon.SetEnergy(0);
    EXPECT_TRUE(weapon.CanFire(Player()));
    weapon.Fire(Player());
    EXPECT_EQ(weapon.GetEnergy(), 0);
    EXPECT_EQ(Player().GetWeaponEmptyTimer(), -1);
    ASSERT_TRUE(bit->HasStruck());
    EXPECT_EQ(AllOf<LightningBitProjectile>().size(), 1u);
    // Lowered to the floor, then a tall column standing on it.
    EXPECT_EQ(bit->GetX(), x);
    EXPECT_EQ(bit->GetY(), kFloor - 3.0f);
    EXPECT_EQ(bit->Hitbox()[H::kLeft], x - 5.0f);
    EXPECT_EQ(bit->Hitbox()[H::kRight], x + 5.0f);
    EXPECT_EQ(bit->Hitbox()[H::kTop], kFloor - 3.0f - 397.0f);
    EXPECT_EQ(bit->Hitbox()[H::kBottom], kFloor);
    EXPECT_EQ(bit->GetDamage(), 2);
    EXPECT_EQ(bit->GetSpeedX(), 0.0f);
    EXPECT_EQ(GetEntityManager()->GetParticleCount(), 7);
    // Striking happens once.
    weapon.Fire(Player());
    EXPECT_EQ(GetEntityManager()->GetParticleCount(), 7);

    // Six ticks later it is gone; on its last tick it pierces.
    for (int t = 1; t <= 5; ++t) {
        Step();
        ASSERT_EQ(AllOf<LightningBitProjectile>().size(), 1u) << t;
        EXPECT_EQ(bit->PiercesOnHit(), t == 5) << t;
    }
    Step();
    EXPECT_EQ(Count("Lightning Bit"), 0);
}

TEST_F(WeaponsTest, LightningBitBouncesOffWallsAndStrikesWhereItLands) {
    // Thrown at the right wall (x 936) from close by: it comes back at 0.75.
    StandAt(900.0f);
    auto& weapon = Weapon<LightningBit>(0);
    weapon.Fire(Player());
    LightningBitProjectile* bit = AllOf<LightningBitProjectile>().at(0);
    int ticks = 0;
    while (bit->GetSpeedX() > 0.0f && ticks < 20) {
        bit->Update();
        ++ticks;
    }
    EXPECT_EQ(bit->GetSpeedX(), -3.0f * 0.75f);
    // It stopped against the wall (right edge 936) and has come back the 2
    // whole pixels of 2.25.
    EXPECT_EQ(bit->Hitbox()[H::kRight], 934.0f);

    // Left alone it falls back down and strikes on the floor by itself.
    for (int t = 0; t < 120 && !bit->HasStruck(); ++t) bit->Update();
    ASSERT_TRUE(bit->HasStruck());
    EXPECT_EQ(bit->Hitbox()[H::kBottom], kFloor);
    EXPECT_EQ(bit->GetDamage(), 2);
}

TEST_F(WeaponsTest, LightningBitChargedOnTheGroundAndInTheAir) {
    struct Case {
        bool airborne;
        std::vector<const char*> made, notMade;
    };
    // In the air first: a fresh player has not landed yet.
    const Case cases[] = {
        {true,
         {"Lightning Bit Vert", "Lightning Bit Shield", "Lightning Bit Vert B", "Lightning Bit Blast"},
         {"Lightning Bit Crawl L", "Lightning Bit Crawl R"}},
        {false,
         {"Lightning Bit Vert", "Lightning Bit Shield", "Lightning Bit Crawl L", "Lightning Bit Crawl R",
          "Lightning Bit Blast"},
         {"Lightning Bit Vert B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.airborne ? "airborne" : "on the ground");
        GetEntityManager()->WipeLevelEntities();
        if (c.airborne) {
            // 200 above the floor.
            Player().SetPositionAutoCenter(400.0f, 108.0f, 0.0f);
            ASSERT_FALSE(Player().IsOnGround());
        } else {
            StandAt(200.0f);  // under the platform
        }
        auto& weapon = Weapon<LightningBit>(0);
        weapon.SetEnergy(5);
        weapon.FireCharged(Player());
        EXPECT_EQ(weapon.GetEnergy(), 1);
        for (const char* name : c.made) EXPECT_EQ(Count(name), 1) << name;
        for (const char* name : c.notMade) EXPECT_EQ(Count(name), 0) << name;

        float px = 0.0f, py = 0.0f, pz = 0.0f;
        Player().GetPosition(px, py, pz);
        const H box = Player().GetBox();
        auto blasts = AllOf<LightningBitProjectileBlast>();
        ASSERT_EQ(blasts.size(), 1u);
        EXPECT_EQ(blasts[0]->Hitbox()[H::kLeft], px - 41.0f);
        EXPECT_EQ(blasts[0]->Hitbox()[H::kTop], c.airborne ? py : py - 51.0f);
        EXPECT_EQ(blasts[0]->Hitbox()[H::kRight], px - 41.0f + 144.0f);
        EXPECT_EQ(blasts[0]->IsAirborne(), c.airborne);

        // The aura hugs the player's box, 3 wider on every side.
        auto shields = AllOf<LightningBitProjectileShield>();
        ASSERT_EQ(shields.size(), 1u);
        EXPECT_EQ(shields[0]->Hitbox()[H::kLeft], box[H::kLeft] - 3.0f);
        EXPECT_EQ(shields[0]->Hitbox()[H::kBottom], box[H::kBottom] + 3.0f);

        // The bolts measure their columns on their first tick.
        const float centre = (box[H::kLeft] + box[H::kRight]) / 2.0f;
        for (LightningBitProjectileVert* vert : AllOf<LightningBitProjectileVert>()) {
            vert->Update();
            const bool down = vert->GetFlipFlag() == 2;
            EXPECT_EQ(vert->Hitbox()[H::kLeft], centre - 1.5f - 7.0f);
            EXPECT_EQ(vert->Hitbox()[H::kRight], centre - 1.5f + 10.0f);
            if (down) {
                EXPECT_TRUE(c.airborne);
                EXPECT_EQ(vert->Hitbox()[H::kTop], box[H::kBottom]);
                EXPECT_EQ(vert->GetColumnHeight(), 360.0f);
            } else if (c.airborne) {
                // Up to the top of the level, where everything is solid.
                EXPECT_EQ(vert->Hitbox()[H::kTop], 0.0f);
                EXPECT_EQ(vert->GetColumnHeight(), box[H::kBottom]);
            } else {
                // Up to the platform's underside.
                EXPECT_EQ(vert->Hitbox()[H::kTop], kPlatformBottom);
                EXPECT_EQ(vert->GetColumnHeight(), kFloor - kPlatformBottom);
            }
        }
        // The sparks run along the floor 5 a tick either way.
        for (LightningBitProjectileCrawl* crawl : AllOf<LightningBitProjectileCrawl>()) {
            const float before = crawl->GetX();
            crawl->Update();
            EXPECT_EQ(before, (box[H::kLeft] + box[H::kRight]) / 2.0f - 6.0f);
            const bool left = crawl->GetDirection() == 0;
            EXPECT_EQ(crawl->GetX(), before + (left ? -5.0f : 5.0f));
            EXPECT_EQ(crawl->Hitbox()[H::kBottom], kFloor);
        }
        // Not enough energy: nothing, and the empty timer.
        const int before = static_cast<int>(AllOf<RootProjectile>().size());
        weapon.FireCharged(Player());
        EXPECT_EQ(static_cast<int>(AllOf<RootProjectile>().size()), before);
        EXPECT_EQ(Player().GetWeaponEmptyTimer(), 5);
        Player().SetWeaponEmptyTimer(-1);
    }
}

TEST_F(WeaponsTest, LightningBitChargedPiecesExpireOnTime) {
    StandAt(400.0f);
    Weapon<LightningBit>(0).FireCharged(Player());
    struct Life {
        const char* name;
        int ticks;
    };
    for (const Life& life : {Life{"Lightning Bit Vert", 19}, Life{"Lightning Bit Shield", 36},
                             Life{"Lightning Bit Blast", 36}, Life{"Lightning Bit Crawl R", 61}}) {
        SCOPED_TRACE(life.name);
        GetEntityManager()->WipeLevelEntities();
        Weapon<LightningBit>(0).Refill();
        Weapon<LightningBit>(0).FireCharged(Player());
        Step(life.ticks - 1);
        EXPECT_EQ(Count(life.name), 1);
        Step();
        EXPECT_EQ(Count(life.name), 0);
    }
}

// --- SonicBuster -------------------------------------------------------------------

TEST_F(WeaponsTest, SonicBusterFiresAPairAndStaysBusy) {
    StandAt(400.0f);
    auto& weapon = Weapon<SonicBuster>(1);
    bool right = false;
    float x = 0.0f, y = 0.0f;
    Muzzle(right, x, y);
    weapon.Fire(Player());
    auto pair = AllOf<SonicBusterProjectile>();
    ASSERT_EQ(pair.size(), 2u);
    // 7 a tick at +-22.5 degrees.
    EXPECT_EQ(pair[0]->GetSpeedX(), 6.467175f);
    EXPECT_EQ(pair[0]->GetSpeedY(), 2.6787415f);
    EXPECT_EQ(pair[1]->GetSpeedY(), -2.6787415f);
    for (SonicBusterProjectile* p : pair) {
        EXPECT_EQ(p->GetX(), x);
        EXPECT_EQ(p->GetY(), y);
        EXPECT_EQ(p->GetDamage(), 4);
        EXPECT_EQ(p->GetGeneration(), 0);
        EXPECT_EQ(p->Hitbox()[H::kRight] - p->Hitbox()[H::kLeft], 8.0f);
    }
    EXPECT_TRUE(weapon.IsBusy());
    EXPECT_FALSE(weapon.CanFire(Player()));
    for (int t = 0; t < SonicBuster::kBusyTicks; ++t) weapon.TickUpdate(Player());
    EXPECT_FALSE(weapon.IsBusy());
    EXPECT_TRUE(weapon.CanFire(Player()));
}

// The first solid edge point bounces a piece: it is pushed 3 back out and
// replaced by two pieces at its corner, along the reflected angle e and the
// second angle d.
TEST_F(WeaponsTest, SonicBusterBounceAngles) {
    const float up = 0.383966f, down = 0.3926925f;
    struct Case {
        const char* what;
        float x, y, vx, vy;
        float pushX, pushY;
        float e, d;
    };
    const float vx = 6.467175f, vy = 2.6787415f;
    const float eSide1 = std::atan2(vy, vx), eSide2 = std::atan2(-vy, -vx);
    const float eFlat1 = std::atan2(vy, -vx), eFlat2 = std::atan2(-vy, vx);
    const Case cases[] = {
        // Into the left wall (x 0..23), falling: left edge, d = e + 0.383966.
        {"left wall", 30.0f, 300.0f, -vx, vy, 3.0f, 0.0f, eSide1, eSide1 + up},
        // Into the right wall (x 936..), rising: right edge, d = e + 0.3926925.
        {"right wall", 925.0f, 300.0f, vx, -vy, -3.0f, 0.0f, eSide2, eSide2 + down},
        // Up into the platform's underside going left: top edge, d = e - 0.3926925.
        {"ceiling", 200.0f, 266.0f, -vx, -vy, 0.0f, 3.0f, eFlat1, eFlat1 - down},
        // Down onto the floor going right: bottom edge, d = e - 0.383966.
        {"floor", 400.0f, 350.0f, vx, vy, 0.0f, -3.0f, eFlat2, eFlat2 - up},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GetEntityManager()->WipeLevelEntities();
        auto* p = new SonicBusterProjectile(c.x, c.y, c.vx, c.vy, 0);
        ASSERT_TRUE(GetEntityManager()->RegisterProjectile("SonicBuster", Owned(p)));
        p->Update();
        ASSERT_TRUE(p->GetDestruct());
        auto pieces = AllOf<SonicBusterProjectile>();
        ASSERT_EQ(pieces.size(), 2u);
        for (SonicBusterProjectile* piece : pieces) {
            EXPECT_EQ(piece->GetX(), c.x + c.vx + c.pushX);
            EXPECT_EQ(piece->GetY(), c.y + c.vy + c.pushY);
        }
        EXPECT_FLOAT_EQ(pieces[0]->GetSpeedX(), 7.0f * std::cos(c.e));
        EXPECT_FLOAT_EQ(pieces[0]->GetSpeedY(), 7.0f * std::sin(c.e));
        EXPECT_FLOAT_EQ(pieces[1]->GetSpeedX(), 7.0f * std::cos(c.d));
        EXPECT_FLOAT_EQ(pieces[1]->GetSpeedY(), 7.0f * std::sin(c.d));
    }
}

// Each generation splits into two of the next, with damage 2 then 1; the
// third bounce only removes the piece. So one shot ends as at most four.
TEST_F(WeaponsTest, SonicBusterSplitsTwiceAtMost) {
    struct Case {
        int32_t generation;
        size_t pieces;
        int32_t damage;
    };
    for (const Case& c : {Case{0, 2, 2}, Case{1, 2, 1}, Case{2, 0, 0}}) {
        SCOPED_TRACE(c.generation);
        GetEntityManager()->WipeLevelEntities();
        auto* p = new SonicBusterProjectile(400.0f, 350.0f, 6.467175f, 2.6787415f, c.generation);
        ASSERT_TRUE(GetEntityManager()->RegisterProjectile("SonicBuster", Owned(p)));
        p->Update();
        EXPECT_TRUE(p->GetDestruct());
        auto pieces = AllOf<SonicBusterProjectile>();
        ASSERT_EQ(pieces.size(), c.pieces);
        for (SonicBusterProjectile* piece : pieces) {
            EXPECT_EQ(piece->GetGeneration(), c.generation + 1);
            EXPECT_EQ(piece->GetDamage(), c.damage);
            EXPECT_EQ(piece->GetCountdown(), SonicBusterProjectile::kLifetime);
        }
    }
    // A piece that meets nothing is gone after 55 ticks.
    GetEntityManager()->WipeLevelEntities();
    auto* p = new SonicBusterProjectile(400.0f, 100.0f, 0.0f, 0.0f, 0);
    ASSERT_TRUE(GetEntityManager()->RegisterProjectile("SonicBuster", Owned(p)));
    Step(54);
    EXPECT_EQ(Count("SonicBuster"), 1);
    Step();
    EXPECT_EQ(Count("SonicBuster"), 0);
}

TEST_F(WeaponsTest, SonicBusterChargedSightAssignsMissiles) {
    StandAt(100.0f);
    bool right = false;
    float x = 0.0f, y = 0.0f;
    Muzzle(right, x, y);
    ASSERT_TRUE(right);
    // On its third tick the sight, 18 along, scans from its left + 50 for
    // 3 x 6 = 18 more, 36 above and below its top (32 + 4 x 3 / 3).
    const float scanLeft = std::trunc(x + 18.0f + 50.0f);
    auto* strong = new BoxEnemy(scanLeft + 2.0f, y - 10.0f, scanLeft + 12.0f, y + 10.0f, 3.0f);
    auto* weak = new BoxEnemy(scanLeft + 10.0f, y + 20.0f, scanLeft + 16.0f, y + 30.0f, 0.5f);
    auto* away = new BoxEnemy(scanLeft + 40.0f, y - 10.0f, scanLeft + 50.0f, y + 10.0f, 5.0f);
    ASSERT_TRUE(GetEntityManager()->RegisterEntity("Strong", Owned(strong)));
    ASSERT_TRUE(GetEntityManager()->RegisterEntity("Weak", Owned(weak)));
    ASSERT_TRUE(GetEntityManager()->RegisterEntity("Away", Owned(away)));

    auto& weapon = Weapon<SonicBuster>(1);
    weapon.FireCharged(Player());
    EXPECT_EQ(weapon.GetEnergy(), 24);
    auto volley = AllOf<SonicBusterProjectileMissile>();
    ASSERT_EQ(volley.size(), 13u);
    SonicBusterProjectileMissile& sight = *volley[0];
    ASSERT_EQ(sight.GetRole(), SonicBusterProjectileMissile::Role::kSight);
    EXPECT_FALSE(sight.IsBuster());
    EXPECT_EQ(sight.GetTargetFlags(), 0);
    EXPECT_EQ(sight.GetDamage(), 0);
    for (int i = 0; i < SonicBuster::kMissiles; ++i) {
        SonicBusterProjectileMissile& m = *volley[static_cast<size_t>(i) + 1];
        EXPECT_EQ(sight.GetMissile(i), m.id) << i;
        EXPECT_EQ(m.GetDamage(), 1);
        EXPECT_GE(m.GetX(), x - 5.0f);
        EXPECT_LE(m.GetX(), x + 5.0f);
        EXPECT_EQ(m.GetSpeedX(), 6.0f);
    }

    Step(2);
    for (int i = 0; i < SonicBuster::kMissiles; ++i) EXPECT_EQ(sight.GetAssignedTarget(i), 0);
    Step();
    // Three missiles for the enemy with 3 health, one for the one with 0.5,
    // none for the one outside the area; the rest stay free.
    for (int i = 0; i < SonicBuster::kMissiles; ++i) {
        const int32_t expected = i < 3 ? strong->id : i == 3 ? weak->id : 0;
        EXPECT_EQ(sight.GetAssignedTarget(i), expected) << i;
        EXPECT_EQ(volley[static_cast<size_t>(i) + 1]->GetTarget(), expected) << i;
    }
}

TEST_F(WeaponsTest, SonicBusterMissileWeavesThenHomes) {
    // Missile 1 of a volley: phase pi / 6, base line 200.
    const float phase = 1.0f * 3.1415925f / 3.0f * 0.5f;
    auto* m = new SonicBusterProjectileMissile(SonicBusterProjectileMissile::Role::kMissile, 300.0f, 200.0f, 6.0f,
                                               phase, 200.0f);
    ASSERT_TRUE(GetEntityManager()->RegisterProjectile("SonicBusterMissile", Owned(m)));
    m->Update();
    // t = 1: the top at 200 + sin(phase + pi / 32) x 33, the position half
    // way down the 5-unit box.
    const float top1 = 200.0f + std::sin(phase + 1.0f * 0.03125f * 3.1415925f) * 33.0f;
    EXPECT_EQ(m->GetX(), 306.0f);
    EXPECT_FLOAT_EQ(m->Hitbox()[H::kTop], top1);
    EXPECT_FLOAT_EQ(m->GetY(), top1 + 2.5f);
    m->Update();
    const float top2 = 200.0f + std::sin(phase + 2.0f * 0.03125f * 3.1415925f) * 34.0f;
    EXPECT_FLOAT_EQ(m->Hitbox()[H::kTop], top2);
    EXPECT_FLOAT_EQ(m->GetHeading(), std::atan2(top2 - top1, 6.0f));

    // Given a target straight ahead it turns onto it and flies 3 x |vx|.
    const float cy = m->Hitbox()[H::kTop] + 2.5f;
    auto* enemy = new BoxEnemy(400.0f, cy - 10.0f, 420.0f, cy + 10.0f, 1.0f);
    ASSERT_TRUE(GetEntityManager()->RegisterEntity("Target", Owned(enemy)));
    m->SetTarget(enemy->id);
    const float x = m->GetX();
    m->Update();
    EXPECT_NEAR(m->GetHeading(), 0.0f, 1e-6f);
    EXPECT_NEAR(m->GetX(), x + 18.0f, 1e-4f);
    // Target gone: straight on at 1.5 x |vx|.
    enemy->SetDestruct(true);
    Step();
    const float x2 = m->GetX();
    m->Update();
    EXPECT_NEAR(m->GetX(), x2 + 9.0f, 1e-4f);
}

TEST_F(WeaponsTest, SonicBusterMissileTurnRule) {
    const float limit = SonicBusterProjectileMissile::kTurnLimit;
    struct Case {
        float heading, target, expected;
    };
    const Case cases[] = {
        {0.1f, 0.5f, 0.5f},                            // within the limit: onto the target
        {0.0f, 3.0f, 0.0f + limit},                    // below the target: up
        {3.0f, 0.5f, 3.0f - limit},                    // above the target: down
        {5.0f, 0.5f, 5.0f + limit},                    // across zero, upward
        {0.5f, 5.0f, 0.5f - limit},                    // across zero, downward
        {-0.1f, 0.1f, (-0.1f + 6.283185f) + limit},    // taken into [0, 2 pi) first
        {7.0f, 0.8f, 0.8f},                            // 7 is 0.7168: within reach
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(SonicBusterProjectileMissile::Turn(c.heading, c.target, limit), c.expected)
            << c.heading << " -> " << c.target;
    }
}

// --- CausticSpray ------------------------------------------------------------------

TEST_F(WeaponsTest, CausticSprayFanAndGauge) {
    StandAt(400.0f);
    auto& weapon = Weapon<CausticSpray>(3);
    bool right = false;
    float x = 0.0f, y = 0.0f;
    Muzzle(right, x, y);
    ASSERT_TRUE(right);
    weapon.Fire(Player());
    auto fan = AllOf<CausticSprayProjectile>();
    ASSERT_EQ(fan.size(), 7u);
    for (int i = 0; i < 7; ++i) {
        // Divided by 6.5: the fan runs from -0.436325 to about 0.369.
        const float a = -0.436325f + 0.87265f * static_cast<float>(i) / 6.5f;
        EXPECT_EQ(CausticSpray::FanAngle(i), a);
        EXPECT_EQ(fan[static_cast<size_t>(i)]->GetSpeedX(), 13.0f * std::cos(a)) << i;
        EXPECT_EQ(fan[static_cast<size_t>(i)]->GetSpeedY(), 13.0f * std::sin(a)) << i;
        EXPECT_EQ(fan[static_cast<size_t>(i)]->GetX(), x);
        EXPECT_TRUE(fan[static_cast<size_t>(i)]->GetAlwaysPersist());
    }
    EXPECT_NEAR(CausticSpray::FanAngle(6), 0.369f, 0.001f);
    // The gauge: 1.6 less 1.0, refilled by 0.02000004 a tick up to 1.6.
    EXPECT_EQ(weapon.GetGauge(), 1.6f - 1.0f);
    EXPECT_TRUE(weapon.IsBusy());
    EXPECT_FALSE(weapon.CanFire(Player()));
    float gauge = 1.6f - 1.0f;
    int ticks = 0;
    while (gauge < 1.0f) {
        gauge += 0.02000004f;
        weapon.TickUpdate(Player());
        ++ticks;
    }
    EXPECT_EQ(weapon.GetGauge(), gauge);
    EXPECT_FALSE(weapon.IsBusy());
    EXPECT_TRUE(weapon.CanFire(Player()));
    for (int t = 0; t < 100; ++t) weapon.TickUpdate(Player());
    EXPECT_EQ(weapon.GetGauge(), 1.6f);

    // A droplet's first tick: it moves by its speed, then splits it into a
    // slow share 0.25 vx and a fast share (player vx + 0.75 vx) x 0.84.
    CausticSprayProjectile& d = *fan[0];
    const float vx = d.GetSpeedX(), vy = d.GetSpeedY();
    d.Update();
    EXPECT_EQ(d.GetX(), x + vx);
    EXPECT_EQ(d.GetSpeedX(), (Player().GetVX() + 0.75f * vx) * 0.84f + 0.25f * vx);
    EXPECT_EQ(d.GetSpeedY(), vy * 0.87f);
    // Gone once it has lived more than 30 ticks.
    Step(29);
    EXPECT_EQ(Count("CausticSpray"), 7);
    Step(2);
    EXPECT_EQ(Count("CausticSpray"), 0);
}

TEST_F(WeaponsTest, CausticSprayFacingLeftMirrorsTheFan) {
    StandAt(400.0f);
    Tick({"Left"});
    Tick();
    ASSERT_TRUE(Player().IsFacingLeft());
    Weapon<CausticSpray>(3).Fire(Player());
    auto fan = AllOf<CausticSprayProjectile>();
    ASSERT_EQ(fan.size(), 7u);
    EXPECT_EQ(fan[0]->GetSpeedX(), -13.0f * std::cos(CausticSpray::FanAngle(0)));
    EXPECT_EQ(fan[0]->GetSpeedY(), 13.0f * std::sin(CausticSpray::FanAngle(0)));
    Weapon<CausticSpray>(3).FireCharged(Player());
    auto blobs = AllOf<CausticSprayProjectileBlob>();
    ASSERT_EQ(blobs.size(), 2u);
    EXPECT_EQ(blobs[0]->GetSpeedX(), -3.25f);
    EXPECT_EQ(blobs[1]->GetSpeedX(), -3.7f);
}

// Charged with less than the charged cost: the plain fan instead.
TEST_F(WeaponsTest, CausticSprayChargedFallsBackToTheFan) {
    StandAt(400.0f);
    struct Case {
        bool ammo;
        int32_t energy;
        int droplets, blobs;
        int32_t after;
    };
    const Case cases[] = {
        {false, 2, 7, 0, 1},  // cost 3: the fan, 1 energy
        {false, 3, 0, 2, 0},
        {true, 2, 0, 2, 0},   // cost 2 with Ammo
        {true, 1, 7, 0, 1},   // the toggle makes this fan free
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ammo " << c.ammo << " energy " << c.energy);
        GetEntityManager()->WipeLevelEntities();
        if (c.ammo && !Player().HasUpgrade(PlayerPony::kAmmo)) Player().GiveUpgrade(PlayerPony::kAmmo);
        CausticSpray weapon;
        weapon.SetEnergy(c.energy);
        weapon.FireCharged(Player());
        EXPECT_EQ(Count("CausticSpray"), c.droplets);
        EXPECT_EQ(Count("CausticSpray Blob A") + Count("CausticSpray Blob B"), c.blobs);
        EXPECT_EQ(weapon.GetEnergy(), c.after);
    }
    // Standing still: factor 1.0.
    auto blobs = AllOf<CausticSprayProjectileBlob>();
    ASSERT_EQ(blobs.size(), 0u);
    CausticSpray weapon;
    weapon.FireCharged(Player());
    blobs = AllOf<CausticSprayProjectileBlob>();
    ASSERT_EQ(blobs.size(), 2u);
    EXPECT_EQ(blobs[0]->GetSpeedX(), 3.2f);
    EXPECT_EQ(blobs[0]->GetSpeedY(), -0.5f);
    EXPECT_EQ(blobs[1]->GetSpeedX(), 3.7f);
    EXPECT_EQ(blobs[1]->GetSpeedY(), -1.5f);
}

TEST_F(WeaponsTest, CausticSprayBlobBouncesAndBursts) {
    // A blob falling onto the floor with one bounce left: vy turns over and
    // 2 to 4 bits fly at (trunc(0.95 vx), trunc(1.1 vy)).
    auto* blob = new CausticSprayProjectileBlob(400.0f, 343.0f, 2.0f, 3.0f, 1.0f);
    ASSERT_TRUE(GetEntityManager()->RegisterProjectile("CausticSpray Blob A", Owned(blob)));
    blob->SetBounces(1);
    blob->Update();
    EXPECT_EQ(blob->Hitbox()[H::kBottom], 360.0f);
    EXPECT_EQ(blob->GetBounces(), 0);
    EXPECT_FLOAT_EQ(blob->GetSpeedY(), -3.11f);
    const int bits = Count("CausticSpray Bit");
    EXPECT_GE(bits, 2);
    EXPECT_LE(bits, 4);
    for (CausticSprayProjectileBit* bit : AllOf<CausticSprayProjectileBit>()) {
        EXPECT_EQ(bit->GetSpeedX(), 1.0f);   // trunc(1.9)
        EXPECT_EQ(bit->GetSpeedY(), -3.0f);  // trunc(-3.421)
        EXPECT_GE(bit->GetX(), 402.0f);
        EXPECT_LE(bit->GetX(), 413.0f);
    }
    // Without bounces it goes on touching the level, and bursts into 4 to 6.
    GetEntityManager()->WipeLevelEntities();
    blob = new CausticSprayProjectileBlob(400.0f, 343.0f, 2.0f, 3.0f, 1.0f);
    ASSERT_TRUE(GetEntityManager()->RegisterProjectile("CausticSpray Blob A", Owned(blob)));
    blob->SetBounces(0);
    Step();
    EXPECT_EQ(Count("CausticSpray Blob A"), 0);
    // The bits thrown during the walk already had their first tick.
    const int burst = Count("CausticSpray Bit");
    EXPECT_GE(burst, 4);
    EXPECT_LE(burst, 6);
}

// --- PermafrostShield --------------------------------------------------------------

TEST_F(WeaponsTest, PermafrostShieldPlainShot) {
    StandAt(400.0f);
    auto& weapon = Weapon<PermafrostShield>(2);
    bool right = false;
    float mx = 0.0f, my = 0.0f;
    Player().GetMuzzle(right, mx, my);
    const H box = Player().GetBox();
    weapon.Fire(Player());
    EXPECT_EQ(weapon.GetEnergy(), 27);
    auto shots = AllOf<PermafrostShieldProjectile>();
    ASSERT_EQ(shots.size(), 1u);
    PermafrostShieldProjectile& shot = *shots[0];
    EXPECT_EQ(shot.GetX(), box[H::kLeft] + mx + 20.0f);
    EXPECT_EQ(shot.GetY(), box[H::kTop] + my + 8.0f);
    EXPECT_EQ(shot.GetSpeedX(), 27.0f);
    EXPECT_EQ(shot.Hitbox()[H::kRight] - shot.Hitbox()[H::kLeft], 12.0f);
    EXPECT_EQ(shot.GetTargetFlags(), ProjectileTarget::kEnemies);
    EXPECT_TRUE(shot.GetNeverPersist());
    // Flying right it meets the pillar at x 720 and is gone.
    for (int t = 0; t < 20 && Count("PermafrostShield") > 0; ++t) Step();
    EXPECT_EQ(Count("PermafrostShield"), 0);

    // A charge of 30 makes the next plain shot the large one.
    for (int t = 0; t < 30; ++t) weapon.ChargeEffect(Player());
    weapon.Fire(Player());
    shots = AllOf<PermafrostShieldProjectile>();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0]->Hitbox()[H::kLeft], shots[0]->GetX() - 3.0f);
    EXPECT_EQ(shots[0]->Hitbox()[H::kRight], shots[0]->GetX() + 15.0f);
    EXPECT_EQ(weapon.GetChargeCounter(), 0);
}

// With 2 energy a charge gathers only 2 orbiting pieces; the next press
// launches them and fires nothing else; the press after that fires nothing
// and sets the weapon-empty timer.
TEST_F(WeaponsTest, PermafrostShieldOrbitWithTwoEnergyThenLaunchThenEmpty) {
    StandAt(400.0f);
    auto& weapon = Weapon<PermafrostShield>(2);
    weapon.SetEnergy(2);
    for (int t = 0; t < PermafrostShield::kChargeFull; ++t) weapon.ChargeEffect(Player());
    EXPECT_EQ(Count("PermafrostShield"), 0);
    // The first tick at full charge adds the first piece, in slot 4.
    weapon.ChargeEffect(Player());
    ASSERT_EQ(weapon.LivePieces(), 1);
    ASSERT_NE(weapon.Piece(4), nullptr);
    EXPECT_EQ(weapon.GetEnergy(), 1);
    // Placed at the box centre less (6, 6), 48 x age / 30 out along its
    // slot's angle.
    const H box = Player().GetBox();
    const float cx = (box[H::kLeft] + box[H::kRight]) / 2.0f - 6.0f;
    const float cy = (box[H::kTop] + box[H::kBottom]) / 2.0f - 6.0f;
    const float angle = 4.0f * 1.256637f + 0.122171f;
    const float r = 48.0f * (1.0f / 30.0f);
    EXPECT_EQ(weapon.Piece(4)->GetX(), cx + r * std::cos(angle));
    EXPECT_EQ(weapon.Piece(4)->GetY(), cy + r * std::sin(angle));
    for (int t = 0; t < 100; ++t) weapon.ChargeEffect(Player());
    EXPECT_EQ(weapon.LivePieces(), 2);
    EXPECT_NE(weapon.Piece(3), nullptr);
    EXPECT_EQ(weapon.GetEnergy(), 0);
    EXPECT_EQ(weapon.GetSlotAge(4), 30);
    EXPECT_FALSE(weapon.IsShieldFull());
    EXPECT_TRUE(weapon.CanFire(Player()));

    PermafrostShieldProjectile* piece = weapon.Piece(4);
    const float startAngle = 4.0f * 1.256637f + weapon.GetOrbitAngle();
    weapon.Fire(Player());
    EXPECT_EQ(Count("PermafrostShield"), 2);  // no plain shot
    EXPECT_TRUE(weapon.IsLaunched());
    EXPECT_EQ(weapon.LivePieces(), 0);
    ASSERT_EQ(piece->GetMode(), PermafrostShieldProjectile::Mode::kLaunched);
    EXPECT_EQ(piece->GetSpiralRadius(), 48.0f);
    piece->Update();
    EXPECT_EQ(piece->GetSpiralRadius(), 51.0f);
    EXPECT_FLOAT_EQ(piece->GetX(), cx + 51.0f * std::cos(startAngle + 0.122171f));
    EXPECT_FLOAT_EQ(piece->GetY(), cy + 51.0f * std::sin(startAngle + 0.122171f));

    EXPECT_FALSE(weapon.CanFire(Player()));
    weapon.Fire(Player());
    EXPECT_EQ(Count("PermafrostShield"), 2);
    EXPECT_EQ(Player().GetWeaponEmptyTimer(), 5);

    // The spiral ends once its radius passes 300: 51 + 3 x 84 for this
    // piece, 48 + 3 x 85 for the other.
    Step(83);
    EXPECT_EQ(Count("PermafrostShield"), 2);
    Step();
    EXPECT_EQ(Count("PermafrostShield"), 1);
    Step();
    EXPECT_EQ(Count("PermafrostShield"), 0);
}

TEST_F(WeaponsTest, PermafrostOrbitingPieceHarmlessUntilTick31AndInBossIntro) {
    StandAt(400.0f);
    auto& weapon = Weapon<PermafrostShield>(2);
    for (int t = 0; t <= PermafrostShield::kChargeFull; ++t) weapon.ChargeEffect(Player());
    PermafrostShieldProjectile* piece = weapon.Piece(4);
    ASSERT_NE(piece, nullptr);
    EXPECT_TRUE(piece->GetBlockOffscreenDestruction());
    EXPECT_EQ(piece->GetTargetFlags(), 0);
    for (int t = 1; t <= 30; ++t) {
        piece->Update();
        EXPECT_EQ(piece->GetTargetFlags(), 0) << t;
    }
    piece->Update();
    EXPECT_EQ(piece->GetCounter(), 31);
    EXPECT_EQ(piece->GetTargetFlags(), ProjectileTarget::kEnemies);
    Player().AddControlLock("BossIntroLock");
    piece->Update();
    EXPECT_EQ(piece->GetTargetFlags(), 0);
    // A plain shot is harmless during the intro as well.
    weapon.OnDeselect(Player());
    EXPECT_TRUE(piece->GetDestruct());
    EXPECT_EQ(weapon.GetTickCounter(), 1000);
    weapon.Fire(Player());
    auto shots = AllOf<PermafrostShieldProjectile>();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0]->GetMode(), PermafrostShieldProjectile::Mode::kPlain);
    EXPECT_EQ(shots[0]->GetTargetFlags(), 0);
    Player().RemoveControlLock("BossIntroLock");
    shots[0]->Update();
    EXPECT_EQ(shots[0]->GetTargetFlags(), ProjectileTarget::kEnemies);
}

TEST_F(WeaponsTest, PermafrostHitFreezesOnlyEnemies) {
    auto* shot = new PermafrostShieldProjectile(PermafrostShieldProjectile::Mode::kPlain, 300, 300, 0, false);
    ASSERT_TRUE(GetEntityManager()->RegisterProjectile("PermafrostShield", Owned(shot)));
    RootProjectile other;
    shot->OnHitEnemy(&other);
    EXPECT_FALSE(shot->GetDestruct());
    BoxEnemy enemy(0, 0, 10, 10, 1.0f);
    shot->OnHitEnemy(&enemy);
    EXPECT_TRUE(shot->GetDestruct());
}

// --- ChaosBlaster ------------------------------------------------------------------

TEST_F(WeaponsTest, ChaosBlasterDrawsMagneticProjectilesIn) {
    StandAt(400.0f);
    const H box = Player().GetBox();
    const float cx = (box[H::kLeft] + box[H::kRight]) / 2.0f;
    const float cy = (box[H::kTop] + box[H::kBottom]) / 2.0f;
    auto make = [&](float dx, bool magnetic) {
        auto* p = new RootProjectile();
        p->SetOffsets(-2.0f, -2.0f, 2.0f, 2.0f);
        p->SetPosition(cx + dx, cy);
        p->SetMagnetic(magnetic);
        p->SetIgnoreClips(false);
        EXPECT_TRUE(GetEntityManager()->RegisterProjectile("Scrap", Owned(p)));
        return p;
    };
    RootProjectile* near = make(100.0f, true);
    RootProjectile* behind = make(-150.0f, true);
    RootProjectile* far = make(151.0f, true);
    RootProjectile* plain = make(50.0f, false);
    Weapon<ChaosBlaster>(6).ChargeEffect(Player());
    // Straight right of the player: pulled left by 1.55 x 0.35.
    EXPECT_TRUE(near->GetIgnoreClips());
    EXPECT_FLOAT_EQ(near->GetData().GetDataFloat("fSpeedX"), 1.55f * -0.35f);
    EXPECT_NEAR(near->GetData().GetDataFloat("fSpeedY"), 0.0f, 1e-6f);
    EXPECT_EQ(near->GetData().GetDataFloat("IsMagnetized"), 1.0f);
    EXPECT_FLOAT_EQ(behind->GetData().GetDataFloat("fSpeedX"), -1.55f * -0.35f);
    for (RootProjectile* p : {far, plain}) {
        EXPECT_FALSE(p->GetIgnoreClips());
        EXPECT_EQ(p->GetData().GetDataEntry("IsMagnetized"), nullptr);
    }
}

}  // namespace
