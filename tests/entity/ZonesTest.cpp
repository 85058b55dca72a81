// The zone classes in C++: their type numbers, names and defaults, the
// rectangle operations, the ladder as a one-way platform, damage and death
// pits, expiry through the entity manager's update, water's update and the
// water test, and headless rendering.

#include "support/Owned.h"
#include "support/TestEngine.h"
#include "actor/PlayerPony.h"
#include "entity/Zones.h"

#include "core/GlobalState.h"
#include "entity/EntityManager.h"
#include "script/DataLibrary.h"
#include "physics/Collision.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace {

HitboxRecord Rect(float left, float top, float right, float bottom) {
    HitboxRecord box;
    box[HitboxRecord::kLeft] = left;
    box[HitboxRecord::kTop] = top;
    box[HitboxRecord::kRight] = right;
    box[HitboxRecord::kBottom] = bottom;
    return box;
}

TEST(Zones, TypesNamesAndDefaults) {
    struct Case {
        std::unique_ptr<RootZone> zone;
        int32_t type;
        const char* name;
    };
    Case cases[] = {
        {std::make_unique<RootZone>(), 500, "Unnamed Zone"},
        {std::make_unique<Checkpoint>(), 501, "Checkpoint"},
        {std::make_unique<DamageZone>(), 502, "Unnamed Damage Zone"},
        {std::make_unique<LadderZone>(), 503, "Unnamed Ladder"},
        {std::make_unique<PushZone>(), 504, "Unnamed Pusher"},
        {std::make_unique<SlideZone>(), 505, "Unnamed Slider"},
        {std::make_unique<SlipZone>(), 506, "Unnamed Slipper"},
        {std::make_unique<WaterZone>(), 507, "Unnamed Water"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.zone->type, c.type) << c.name;
        EXPECT_EQ(c.zone->GetName(), c.name);
        EXPECT_TRUE(IsZoneType(c.zone->type));
        // Only ladders claim a hitbox.
        EXPECT_EQ(c.zone->HasHitbox(), c.type == ObjectType::kLadderZone) << c.name;
    }
    EXPECT_FALSE(IsZoneType(499));
    EXPECT_FALSE(IsZoneType(508));

    Checkpoint checkpoint;
    EXPECT_FALSE(checkpoint.IsActivated());
    EXPECT_EQ(checkpoint.GetRespawnX(), 0.0f);
    EXPECT_EQ(checkpoint.GetRespawnY(), 0.0f);
    EXPECT_EQ(checkpoint.GetCameraX(), -1.0f);
    EXPECT_EQ(checkpoint.GetCameraY(), -1.0f);
    DamageZone damage;
    EXPECT_EQ(damage.GetDamageToPlayer(), 0);
    EXPECT_FALSE(damage.IsDeathPit());
    PushZone push;
    EXPECT_EQ(push.GetPushX(), 0.0f);
    EXPECT_EQ(push.GetPushY(), 0.0f);
    SlideZone slide;
    EXPECT_EQ(slide.GetExpiryTick(), -1);
    EXPECT_EQ(slide.GetFrictionLeft(), 1.0f);
    EXPECT_EQ(slide.GetFrictionRight(), 1.0f);
    EXPECT_FALSE(slide.IsSuperIcy());
    SlipZone slip;
    EXPECT_EQ(slip.GetExpiryTick(), -1);
    WaterZone water;
    EXPECT_EQ(water.GetAnimationTimer(), 0);
}

TEST(Zones, RectangleCentreAndHitbox) {
    RootZone zone;
    zone.SetRectangle(10, 20, 40, 80);
    EXPECT_EQ(zone.GetCentreX(), 25.0f);
    EXPECT_EQ(zone.GetCentreY(), 50.0f);
    float x = -1, y = -1, z = -1;
    zone.GetPosition(x, y, z);
    EXPECT_EQ(x, 25.0f);
    EXPECT_EQ(y, 50.0f);
    EXPECT_EQ(z, 0.0f);
    // Only the four edges are written.
    HitboxRecord box;
    for (int i = 0; i < 12; ++i) box[i] = 99.0f;
    zone.GetHitbox(box);
    EXPECT_EQ(box[HitboxRecord::kLeft], 10.0f);
    EXPECT_EQ(box[HitboxRecord::kTop], 20.0f);
    EXPECT_EQ(box[HitboxRecord::kRight], 40.0f);
    EXPECT_EQ(box[HitboxRecord::kBottom], 80.0f);
    for (int i = 4; i < 12; ++i) EXPECT_EQ(box[i], 99.0f) << i;
}

TEST(Zones, ContainsPointEdgesInclusive) {
    RootZone zone;
    zone.SetRectangle(10, 20, 40, 80);
    struct Case {
        float x, y;
        bool inside;
    } cases[] = {{10, 20, true},  {40, 80, true},   {25, 50, true},  {9.99f, 50, false},
                 {40.01f, 50, false}, {25, 19.9f, false}, {25, 80.1f, false}};
    for (const Case& c : cases) EXPECT_EQ(zone.ContainsPoint(c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST(Zones, CheckpointRespawnRefusesNegatives) {
    Checkpoint checkpoint;
    checkpoint.SetName("Gate");
    EXPECT_TRUE(checkpoint.SetRespawnLocation(30, 40));
    struct Case {
        float x, y;
        const char* message;
    } cases[] = {
        {-1, 5, "Error, checkpoint Gate was given negative X value.\n"},
        {5, -0.5f, "Error, checkpoint Gate was given negative Y value.\n"},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(checkpoint.SetRespawnLocation(c.x, c.y));
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.message);
        EXPECT_EQ(checkpoint.GetRespawnX(), 30.0f);
        EXPECT_EQ(checkpoint.GetRespawnY(), 40.0f);
    }
    EXPECT_TRUE(checkpoint.SetRespawnLocation(0, 0));  // zero is allowed
    checkpoint.Activate();
    EXPECT_TRUE(checkpoint.IsActivated());
}

// Overlap by the entity rule (truncated, touching counts); the death-pit
// test also wants the box's top at or below the zone's top.
TEST(Zones, DamageZoneOverlapDeathPitAndDamage) {
    DamageZone zone;
    zone.SetRectangle(100, 200, 200, 260);
    struct Case {
        const char* label;
        HitboxRecord box;
        bool overlaps, fellIn;
    } cases[] = {
        {"above, touching the top edge", Rect(120, 170, 136, 200), true, false},
        {"above, a pixel off", Rect(120, 169, 136, 199.9f), false, false},
        {"top level with the zone's", Rect(120, 200, 136, 230), true, true},
        {"deep inside", Rect(120, 220, 136, 250), true, true},
        {"beside it", Rect(201, 220, 217, 250), false, false},
        {"touching its right edge", Rect(200.9f, 220, 217, 250), true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zone.Overlaps(c.box), c.overlaps) << c.label;
        EXPECT_EQ(zone.DeathPitTest(c.box), c.fellIn) << c.label;
    }
    zone.SetDamageToPlayer(3);
    EXPECT_EQ(zone.DamageQuery(), 3);
    zone.SetDeathPit(true);
    EXPECT_EQ(zone.DamageQuery(), 100);
}

TEST(Zones, SlideFrictionNeverNegative) {
    SlideZone zone;
    struct Case {
        float given, stored;
    } cases[] = {{0.5f, 0.5f}, {2.0f, 2.0f}, {0.0f, 0.0f}, {-1.0f, 0.0f},
                 {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const Case& c : cases) {
        zone.SetFrictionLeft(c.given);
        zone.SetFrictionRight(c.given);
        EXPECT_EQ(zone.GetFrictionLeft(), c.stored) << c.given;
        EXPECT_EQ(zone.GetFrictionRight(), c.stored) << c.given;
    }
}

TEST(Zones, LadderTopIsAPlatformOnlyWithBothSwitches) {
    LadderZone ladder;
    ladder.SetRectangle(100, 60, 124, 140);
    struct Case {
        bool ladderTops, movingDown;
        int x, y;
        bool solid;
    } cases[] = {
        {true, true, 110, 60, true},   {true, true, 100, 60, true},  {true, true, 124, 60, true},
        {true, true, 99, 60, false},   {true, true, 125, 60, false}, {true, true, 110, 61, false},
        {true, true, 110, 59, false},  {true, false, 110, 60, false}, {false, true, 110, 60, false},
    };
    for (const Case& c : cases) {
        GetMovementSwitches().ladderTopsSolid = c.ladderTops;
        GetMovementSwitches().movingDown = c.movingDown;
        EXPECT_EQ(ladder.IsSolidAt(c.x, c.y), c.solid)
            << c.ladderTops << c.movingDown << " at " << c.x << "," << c.y;
    }
    GetMovementSwitches() = MovementSwitches{};
}

// A zone with a box, for the water test.
class Swimmer : public RootEntity {
public:
    explicit Swimmer(HitboxRecord box) : box_(box) {}
    bool HasHitbox() override { return true; }
    void GetHitbox(HitboxRecord& out) override { out = box_; }
    HitboxRecord box_;
};

class ZoneManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobalState();
        Global().headless = true;
        Global().drawingEnabled = false;
        Global().dataLibrary = &library_;
        engine_.Boot({Managed::Entities});
        manager_ = Global().entityManager;
    }
    void TearDown() override {
        engine_.ShutDown();
        ResetGlobalState();
    }
    template <class Zone>
    Zone* Add(const char* list, const char* name, float l, float t, float r, float b) {
        auto* zone = new Zone();
        zone->SetName(name);
        zone->SetRectangle(l, t, r, b);
        EXPECT_TRUE(manager_->RegisterSpecialObject(list, name, Owned(zone)));
        return zone;
    }
    // One game tick as the main loop runs it: the count first, then the
    // entity update.
    void Tick() {
        ++Global().tickCount;
        manager_->Update();
    }
    bool Has(const char* list, const char* name) { return manager_->FindSpecialList(list)->Find(name) != nullptr; }

    DataLibrary library_;
    TestEngine engine_;
    EntityManager* manager_ = nullptr;
};

// Made at tick 100 with a lifetime of 60: there through tick 159, gone in
// the update of tick 160. Zones without a lifetime stay.
TEST_F(ZoneManagerTest, ExpiryThroughTheUpdate) {
    Global().tickCount = 100;
    auto* slide = Add<SlideZone>("Slide List", "Ice", 0, 0, 10, 10);
    slide->SetExpiryTick(ZoneExpiryAfter(60));
    auto* slip = Add<SlipZone>("Slip List", "Wet", 0, 0, 10, 10);
    slip->SetExpiryTick(ZoneExpiryAfter(30));
    Add<SlideZone>("Slide List", "Forever", 0, 0, 10, 10);
    EXPECT_EQ(slide->GetExpiryTick(), 160);
    while (Global().tickCount < 129) Tick();
    EXPECT_TRUE(Has("Slip List", "Wet"));
    Tick();  // 130
    EXPECT_FALSE(Has("Slip List", "Wet"));
    while (Global().tickCount < 159) Tick();
    EXPECT_TRUE(Has("Slide List", "Ice"));
    Tick();  // 160
    EXPECT_FALSE(Has("Slide List", "Ice"));
    for (int i = 0; i < 100; ++i) Tick();
    EXPECT_TRUE(Has("Slide List", "Forever"));
    // Lifetimes past the int range are clamped, never wrapped.
    EXPECT_EQ(ZoneExpiryAfter(INT32_MAX), INT32_MAX);
}

// The water pass advances each enabled water zone once a tick.
TEST_F(ZoneManagerTest, WaterAnimatesInTheWaterPass) {
    auto* pool = Add<WaterZone>("Water List", "Pool", 0, 100, 100, 200);
    auto* still = Add<WaterZone>("Water List", "Still", 0, 300, 100, 400);
    still->SetEnabled(false);
    for (int i = 0; i < 5; ++i) Tick();
    EXPECT_EQ(pool->GetAnimationTimer(), 5);
    EXPECT_EQ(still->GetAnimationTimer(), 0);
    // Without drawing, rendering touches no GL and changes nothing.
    pool->Render();
    EXPECT_EQ(pool->GetAnimationTimer(), 5);
}

// The entity's hitbox is raised 20 pixels and compared by the overlap rule
// (touching counts) with every member of the Water List.
TEST_F(ZoneManagerTest, WaterTestRaisesTheHitbox) {
    Add<WaterZone>("Water List", "Pool", 0, 100, 100, 200);
    struct Case {
        const char* label;
        HitboxRecord box;
        bool inWater;
    } cases[] = {
        {"feet 19 pixels below the surface: raised, it misses", Rect(10, 89, 26, 119), false},
        {"feet 20 pixels below: raised, it touches", Rect(10, 90, 26, 120), true},
        {"deep down", Rect(10, 150, 26, 180), true},
        {"below the pool, raised into it", Rect(10, 220, 26, 250), true},
        {"below the pool, raised still below", Rect(10, 221, 26, 251), false},
        {"beside it", Rect(101, 150, 117, 180), false},
    };
    for (const Case& c : cases) {
        Swimmer swimmer(c.box);
        EXPECT_EQ(manager_->IsInWater(&swimmer), c.inWater) << c.label;
    }
    EXPECT_FALSE(manager_->IsInWater(nullptr));
}

// The entity side of the solidity query: ladders count only while the
// switch is on, and with nothing solid and the switch off the query has
// nothing to ask.
TEST_F(ZoneManagerTest, LaddersInTheSolidityQuery) {
    Add<LadderZone>("Ladder List", "Ladder", 100, 60, 124, 140);
    MovementSwitches& sw = GetMovementSwitches();
    sw.movingDown = true;
    EXPECT_FALSE(manager_->IsSolidAt(110, 60));
    sw.ladderTopsSolid = true;
    EXPECT_TRUE(manager_->IsSolidAt(110, 60));
    // The lists are made anew on a level change: the query follows.
    manager_->ResetSpecialLists();
    EXPECT_FALSE(manager_->IsSolidAt(110, 60));
    Add<LadderZone>("Ladder List", "Ladder", 0, 10, 20, 40);
    EXPECT_TRUE(manager_->IsSolidAt(5, 10));
    sw = MovementSwitches{};
    EXPECT_TRUE(manager_->GetSolidEntities().empty());
}

}  // namespace
