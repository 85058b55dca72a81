// The zones near a box (EntityManager::ZonesNear, through each special
// list's zone grid) against a walk over the whole list: for each of the
// player's zone tests (an area overlapping the box, water counted from 20
// below its top, a ladder less its bottom 32, a death pit) the members found
// near the box and tested are exactly the walk's matches, in the walk's
// order, while zones are added mid-level, moved, disabled, marked and
// destroyed, and for boxes across cell edges and below zero.

#include "support/Owned.h"
#include "entity/EntityManager.h"
#include "entity/Zones.h"

#include "core/GlobalState.h"
#include "physics/Collision.h"
#include "script/DataLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using H = HitboxRecord;

H Box(float left, float top, float right, float bottom) {
    H box;
    box[H::kLeft] = left;
    box[H::kTop] = top;
    box[H::kRight] = right;
    box[H::kBottom] = bottom;
    return box;
}

// Not a zone, but with an area of its own that may change at any time:
// asked by every query.
class Blob : public RootEntity {
public:
    explicit Blob(H box) : box_(box) {}
    bool HasHitbox() override { return true; }
    void GetHitbox(H& out) override { out = box_; }
    H box_;
};

// The player's zone tests, as PlayerPony runs them on each member.
bool HasArea(RootEntity* e) { return IsZoneType(e->GetType()) || e->HasHitbox(); }

bool AreaTest(RootEntity* e, const H& box) {
    if (!HasArea(e)) return false;
    H zone;
    e->GetHitbox(zone);
    return HitboxesOverlap(zone, box);
}

bool WaterTest(RootEntity* e, const H& box) {
    if (!HasArea(e)) return false;
    H zone;
    e->GetHitbox(zone);
    zone[H::kTop] += 20.0f;
    return HitboxesOverlap(zone, box);
}

bool LadderTest(RootEntity* e, const H& box) {
    auto* ladder = dynamic_cast<LadderZone*>(e);
    if (!ladder) return false;
    H zone;
    ladder->GetHitbox(zone);
    zone[H::kBottom] -= 32.0f;
    return HitboxesOverlap(zone, box);
}

bool DeathPitTest(RootEntity* e, const H& box) {
    auto* zone = dynamic_cast<DamageZone*>(e);
    return zone && zone->IsDeathPit() && zone->DeathPitTest(box);
}

struct ZoneTest {
    const char* name;
    bool (*test)(RootEntity*, const H&);
};
constexpr ZoneTest kZoneTests[] = {
    {"area", AreaTest}, {"water", WaterTest}, {"ladder", LadderTest}, {"death pit", DeathPitTest}};

constexpr SpecialList kZoneLists[] = {SpecialList::kWater, SpecialList::kLadder, SpecialList::kDamageZone,
                                      SpecialList::kSlide, SpecialList::kPush,   SpecialList::kSlip};

const char* NameOf(SpecialList list) { return EntityManager::kSpecialListNames[static_cast<int>(list)]; }

std::string Describe(const H& box) {
    return "box " + std::to_string(box[H::kLeft]) + ", " + std::to_string(box[H::kTop]) + ", " +
           std::to_string(box[H::kRight]) + ", " + std::to_string(box[H::kBottom]);
}

// Player-sized boxes swept over both sides of zero at a step that lands on
// every offset from a cell edge over the sweep, thin and inside-out boxes,
// fractions either side of zero (both truncate to 0) and one box over all.
std::vector<H> SweepBoxes() {
    std::vector<H> boxes;
    for (float y : {-700.0f, -300.0f, -53.0f, -1.0f, 0.0f, 203.0f, 255.0f, 256.0f, 511.0f, 700.0f}) {
        for (float x = -900.0f; x <= 1500.0f; x += 37.0f) {
            boxes.push_back(Box(x, y, x + 19.0f, y + 52.0f));
            boxes.push_back(Box(x + 0.5f, y - 0.5f, x + 0.5f, y - 0.5f));
        }
    }
    for (float v : {-256.0f, -255.0f, -1.0f, -0.5f, 0.0f, 0.5f, 255.0f, 256.0f, 257.0f, 511.0f, 512.0f}) {
        boxes.push_back(Box(v, v, v, v));
        boxes.push_back(Box(v - 1.0f, -1000.0f, v, 1000.0f));
    }
    boxes.push_back(Box(300.0f, 300.0f, -300.0f, -300.0f));
    boxes.push_back(Box(-1.0e9f, -1.0e9f, 1.0e9f, 1.0e9f));
    return boxes;
}

class ZoneGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobalState();
        Global().headless = true;
        Global().drawingEnabled = false;
        Global().dataLibrary = &library_;
        manager_ = std::make_unique<EntityManager>();
        Global().entityManager = manager_.get();
    }
    void TearDown() override {
        Global().entityManager = nullptr;
        manager_.reset();
        ResetGlobalState();
    }

    template <class Zone>
    Zone* Add(SpecialList list, float l, float t, float r, float b) {
        auto* zone = new Zone();
        zone->SetRectangle(l, t, r, b);
        EXPECT_TRUE(manager_->RegisterSpecialObject(NameOf(list), "Zone", Owned(zone)));
        return zone;
    }

    std::vector<RootEntity*> Walk(SpecialList which) {
        std::vector<RootEntity*> all;
        if (EntityList* list = manager_->GetSpecialList(which))
            for (auto walk = list->StartWalk(); RootEntity* e = walk.Next();) all.push_back(e);
        return all;
    }

    // Every box against every zone list and every test: the members near
    // the box come in list order, and tested they are the walk's matches.
    void ExpectSameAsWalk(const std::vector<H>& boxes, const char* when) {
        for (SpecialList which : kZoneLists) {
            const std::vector<RootEntity*> all = Walk(which);
            for (const H& box : boxes) {
                std::vector<RootEntity*> near;
                manager_->ZonesNear(which, box, near);
                size_t at = 0;
                for (RootEntity* e : near) {
                    while (at < all.size() && all[at] != e) ++at;
                    ASSERT_LT(at, all.size()) << when << ": " << NameOf(which) << " out of list order, "
                                              << Describe(box);
                    ++at;
                }
                for (const ZoneTest& test : kZoneTests) {
                    std::vector<RootEntity*> walked, found;
                    for (RootEntity* e : all)
                        if (test.test(e, box)) walked.push_back(e);
                    for (RootEntity* e : near)
                        if (test.test(e, box)) found.push_back(e);
                    ASSERT_EQ(found, walked) << when << ": " << NameOf(which) << ", " << test.name << " test, "
                                             << Describe(box);
                }
            }
        }
    }

    DataLibrary library_;
    std::unique_ptr<EntityManager> manager_;
};

// A level's worth of zones on both sides of zero, on and across cell edges,
// inside out, thinner than the water's 20 and the ladder's 32, one too large
// to file, one given NaN and one far beyond any level, and a non-zone member
// with an area: then one change at a time, each checked against the walk.
TEST_F(ZoneGridTest, SameMembersAsTheWalkThroughChanges) {
    const std::vector<H> boxes = SweepBoxes();
    std::vector<RootZone*> zones;
    for (int i = 0; i < 14; ++i) {
        const float x = -800.0f + static_cast<float>(i) * 160.0f;
        zones.push_back(Add<WaterZone>(SpecialList::kWater, x, 200.0f, x + 60.0f, 700.0f));
        zones.push_back(Add<LadderZone>(SpecialList::kLadder, x + 20.0f, -300.0f, x + 44.0f, 260.0f));
        Add<DamageZone>(SpecialList::kDamageZone, x, -600.0f, x + 100.0f, -520.0f)->SetDeathPit(i % 2 == 0);
        Add<SlideZone>(SpecialList::kSlide, x + 40.0f, -1000.0f, x + 90.0f, 1000.0f);
        Add<PushZone>(SpecialList::kPush, x + 80.0f, 0.0f, x + 130.0f, 255.0f);
        Add<SlipZone>(SpecialList::kSlip, x + 100.0f, -256.0f, x + 150.0f, -1.0f);
    }
    Add<WaterZone>(SpecialList::kWater, -256.0f, -256.0f, 255.0f, 255.0f);   // cell edges
    Add<WaterZone>(SpecialList::kWater, 256.0f, 10.0f, 255.5f, 20.0f);       // inside out
    Add<WaterZone>(SpecialList::kWater, -0.5f, 600.0f, 0.5f, 610.0f);        // thinner than 20
    Add<LadderZone>(SpecialList::kLadder, 300.0f, 100.0f, 324.0f, 120.0f);   // shorter than 32
    Add<DamageZone>(SpecialList::kDamageZone, -1.0e6f, 800.0f, 1.0e6f, 900.0f)->SetDeathPit(true);  // too large
    Add<PushZone>(SpecialList::kPush, std::nanf(""), 0.0f, 10.0f, std::nanf(""));
    Add<SlipZone>(SpecialList::kSlip, 3.0e9f, 3.0e9f, 3.0e9f + 1.0f, 3.0e9f);
    auto* blob = new Blob(Box(0.0f, 0.0f, 30.0f, 30.0f));
    ASSERT_TRUE(manager_->RegisterSpecialObject("Water List", "Blob", Owned(blob)));
    ExpectSameAsWalk(boxes, "as loaded");

    // Added mid-level: inside the zones' area, far outside it, under zero.
    Add<WaterZone>(SpecialList::kWater, 500.0f, 300.0f, 540.0f, 340.0f);
    Add<LadderZone>(SpecialList::kLadder, 90000.0f, 0.0f, 90024.0f, 500.0f);
    Add<DamageZone>(SpecialList::kDamageZone, -5000.0f, -5000.0f, -4000.0f, -4990.0f)->SetDeathPit(true);
    ExpectSameAsWalk(boxes, "after additions");

    // Moved: to other cells, far away, inside out, over everything, and
    // back; a non-zone member moves without telling anyone.
    zones[3]->SetRectangle(-300.0f, -300.0f, -250.0f, -250.0f);
    zones[4]->SetRectangle(1.0e7f, 0.0f, 1.0e7f + 10.0f, 10.0f);
    zones[5]->SetRectangle(400.0f, 400.0f, 300.0f, 300.0f);
    zones[6]->SetRectangle(-1.0e8f, -1.0e8f, 1.0e8f, 1.0e8f);
    blob->box_ = Box(-700.0f, -700.0f, -600.0f, -600.0f);
    ExpectSameAsWalk(boxes, "after moves");
    zones[6]->SetRectangle(100.0f, 100.0f, 120.0f, 120.0f);
    zones[4]->SetRectangle(-40.0f, -40.0f, 40.0f, 40.0f);
    ExpectSameAsWalk(boxes, "after moving back");

    // Disabled and marked for destruction: still members, still found.
    zones[0]->SetEnabled(false);
    zones[1]->SetDestruct(true);
    zones[2]->SetDestruct(true);
    ExpectSameAsWalk(boxes, "disabled and marked");
    // The update's special walk destroys the marked ones.
    manager_->Update();
    ASSERT_EQ(Walk(SpecialList::kLadder).size(), 15u);
    ExpectSameAsWalk(boxes, "after the update destroyed two");

    // Many destroyed at once, more than the grid carries dead.
    EntityList* slides = manager_->GetSpecialList(SpecialList::kSlide);
    for (int i = 0; i < 80; ++i) Add<SlideZone>(SpecialList::kSlide, i * 30.0f, 0.0f, i * 30.0f + 20.0f, 20.0f);
    ExpectSameAsWalk(boxes, "with 80 more slides");
    while (slides->Count() > 5) slides->RemoveAt(1);
    ExpectSameAsWalk(boxes, "after destroying all but 5 slides");

    // A zone put in a list behind the manager's back is asked live.
    auto* stray = new WaterZone();
    stray->SetRectangle(10.0f, 10.0f, 20.0f, 20.0f);
    manager_->GetSpecialList(SpecialList::kWater)->Add("Stray", stray, DeleteEntity);
    ExpectSameAsWalk(boxes, "with a stray");
    stray->SetRectangle(-500.0f, 600.0f, -480.0f, 640.0f);
    ExpectSameAsWalk(boxes, "with the stray moved");
}

// A reset makes the lists anew: the numbered lists are the named ones
// again, and what was there is gone from the answers.
TEST_F(ZoneGridTest, ResetKeepsNumberedListsAndEmptiesTheGrids) {
    for (int i = 0; i < kSpecialListCount; ++i)
        EXPECT_EQ(manager_->GetSpecialList(static_cast<SpecialList>(i)),
                  manager_->FindSpecialList(EntityManager::kSpecialListNames[i]));
    Add<WaterZone>(SpecialList::kWater, 0.0f, 0.0f, 100.0f, 100.0f);
    std::vector<RootEntity*> near;
    manager_->ZonesNear(SpecialList::kWater, Box(10.0f, 10.0f, 20.0f, 20.0f), near);
    EXPECT_EQ(near.size(), 1u);

    manager_->ResetSpecialLists();
    for (int i = 0; i < kSpecialListCount; ++i) {
        EntityList* list = manager_->GetSpecialList(static_cast<SpecialList>(i));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list, manager_->FindSpecialList(EntityManager::kSpecialListNames[i]));
    }
    manager_->ZonesNear(SpecialList::kWater, Box(10.0f, 10.0f, 20.0f, 20.0f), near);
    EXPECT_TRUE(near.empty());
    auto* water = Add<WaterZone>(SpecialList::kWater, 0.0f, 0.0f, 100.0f, 100.0f);
    manager_->ZonesNear(SpecialList::kWater, Box(10.0f, 10.0f, 20.0f, 20.0f), near);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(near[0], water);
}

// A solid block registered among the ladders: asked as it is, not filed.
class Block : public RootEntity {
public:
    bool HasHitbox() override { return true; }
    void GetHitbox(H& out) override { out = Box(left, top, left + 9.0f, top + 9.0f); }
    bool IsSolidAt(int x, int y) override { return x >= left && x <= left + 9.0f && y >= top && y <= top + 9.0f; }
    float left = 0.0f, top = 0.0f;
};

// Ladder tops in the solidity query (read through the ladder list's grid)
// against every ladder asked in turn, at every pixel around each top row:
// ladders with fractional and negative edges, beyond float's whole
// numbers, inside out, too large to file, moved, added and destroyed.
TEST_F(ZoneGridTest, LadderTopsSolidAsAskingEveryLadder) {
    MovementSwitches& sw = GetMovementSwitches();
    const MovementSwitches saved = sw;
    auto expectSame = [&](const char* when) {
        std::vector<RootEntity*> members = Walk(SpecialList::kLadder);
        for (bool movingDown : {false, true}) {
            sw.ladderTopsSolid = true;
            sw.movingDown = movingDown;
            for (RootEntity* member : members) {
                H area;
                member->GetHitbox(area);
                const int x0 = TruncPixel(std::min(area[H::kLeft], area[H::kRight])) - 2;
                const int x1 = TruncPixel(std::max(area[H::kLeft], area[H::kRight])) + 2;
                const int y = TruncPixel(area[H::kTop]);
                for (int x = x0; x <= x1 && x - x0 < 80; ++x) {
                    for (int dy = -1; dy <= 1; ++dy) {
                        bool walked = false;
                        for (RootEntity* e : members) walked = walked || (e->HasHitbox() && e->IsSolidAt(x, y + dy));
                        ASSERT_EQ(manager_->IsSolidAt(x, y + dy), walked)
                            << when << ": pixel " << x << ", " << y + dy << (movingDown ? " moving down" : "");
                    }
                }
            }
        }
        sw = saved;
    };
    std::vector<LadderZone*> ladders;
    for (int i = 0; i < 12; ++i) {
        const float x = -900.0f + static_cast<float>(i) * 170.0f;
        ladders.push_back(Add<LadderZone>(SpecialList::kLadder, x, x / 3.0f, x + 24.0f, x / 3.0f + 200.0f));
    }
    Add<LadderZone>(SpecialList::kLadder, 5.5f, 40.0f, 20.5f, 90.0f);
    Add<LadderZone>(SpecialList::kLadder, -20.5f, -256.0f, -5.5f, -200.0f);
    Add<LadderZone>(SpecialList::kLadder, 16777216.0f, 0.0f, 16777216.0f, 40.0f);
    Add<LadderZone>(SpecialList::kLadder, 60.0f, 300.0f, 40.0f, 250.0f);
    Add<LadderZone>(SpecialList::kLadder, -1.0e6f, 500.0f, 1.0e6f, 600.0f);
    auto* block = new Block();
    block->left = 100.0f;
    block->top = 100.0f;
    ASSERT_TRUE(manager_->RegisterSpecialObject("Ladder List", "Block", Owned(block)));
    expectSame("as loaded");

    ladders[2]->SetRectangle(3000.0f, -3000.0f, 3024.0f, -2800.0f);
    ladders[3]->SetRectangle(-0.5f, -0.5f, 23.5f, 100.0f);
    block->left = -300.0f;
    Add<LadderZone>(SpecialList::kLadder, 255.0f, 255.0f, 257.0f, 300.0f);
    manager_->GetSpecialList(SpecialList::kLadder)->RemoveValue(ladders[4]);
    ladders[5]->SetDestruct(true);
    manager_->Update();
    expectSame("after changes");
    // Also the pixels where ladders were and no longer are.
    Add<LadderZone>(SpecialList::kLadder, ladders[6]->GetLeft(), ladders[6]->GetTop(), ladders[6]->GetRight(),
                    ladders[6]->GetBottom());
    ladders[6]->SetRectangle(0.0f, 0.0f, 1.0f, 1.0f);
    expectSame("after a move");
}

// Random additions, moves, marks, disabling and destruction (by the update
// and straight from the list) with a fixed seed, each step checked against
// the walk for boxes anywhere in and around the zones' area.
TEST_F(ZoneGridTest, RandomChangesAgreeWithTheWalk) {
    std::mt19937 random(77);
    auto uniform = [&](float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random);
    };
    auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
    auto randomRect = [&](float& l, float& t, float& r, float& b) {
        l = uniform(-3000.0f, 3000.0f);
        t = uniform(-1500.0f, 1500.0f);
        const int shape = static_cast<int>(random() % 10);
        r = l + (shape == 0 ? uniform(-40.0f, 0.0f) : shape == 1 ? uniform(2000.0f, 30000.0f) : uniform(0.0f, 300.0f));
        b = t + (shape == 2 ? uniform(-40.0f, 0.0f) : uniform(0.0f, 400.0f));
    };
    auto zonesOf = [&](SpecialList which) {
        std::vector<RootZone*> zones;
        for (RootEntity* e : Walk(which))
            if (auto* zone = dynamic_cast<RootZone*>(e)) zones.push_back(zone);
        return zones;
    };
    for (int step = 0; step < 300; ++step) {
        const SpecialList which = kZoneLists[pick(std::size(kZoneLists))];
        float l = 0, t = 0, r = 0, b = 0;
        randomRect(l, t, r, b);
        std::vector<RootZone*> zones = zonesOf(which);
        const int op = zones.empty() ? 0 : static_cast<int>(random() % 6);
        if (op <= 1) {
            switch (which) {
            case SpecialList::kLadder: Add<LadderZone>(which, l, t, r, b); break;
            case SpecialList::kDamageZone: Add<DamageZone>(which, l, t, r, b)->SetDeathPit(random() % 2 == 0); break;
            default: Add<RootZone>(which, l, t, r, b); break;
            }
        } else if (op == 2) {
            zones[pick(zones.size())]->SetRectangle(l, t, r, b);
        } else if (op == 3) {
            zones[pick(zones.size())]->SetEnabled(random() % 2 == 0);
        } else if (op == 4) {
            zones[pick(zones.size())]->SetDestruct(true);
            if (random() % 2 == 0) manager_->Update();
        } else {
            manager_->GetSpecialList(which)->RemoveValue(zones[pick(zones.size())]);
        }
        std::vector<H> boxes;
        for (int i = 0; i < 12; ++i) {
            const float x = uniform(-3500.0f, 3500.0f), y = uniform(-2000.0f, 2000.0f);
            boxes.push_back(Box(x, y, x + uniform(0.0f, 60.0f), y + uniform(0.0f, 60.0f)));
        }
        ExpectSameAsWalk(boxes, ("step " + std::to_string(step)).c_str());
        if (HasFatalFailure()) return;
    }
}

}  // namespace
