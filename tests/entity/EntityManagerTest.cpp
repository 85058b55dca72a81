// The entity manager's passes and queries with small C++ entities: removal
// timing, the two requests, queries and their sentinels, particles, the
// target-list cache and the path-node iteration.

#include "support/Owned.h"
#include "support/TestEngine.h"
#include "actor/PlayerPony.h"
#include "entity/EntityManager.h"

#include "actor/Enemy.h"
#include "core/GlobalState.h"
#include "entity/RootProjectile.h"
#include "script/DataLibrary.h"
#include "util/Random.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_log;

int g_probesDestroyed = 0;

// Logs its passes; optionally destroys itself in its own update, or runs
// something (nested lookups, say) during it.
class Probe : public RootEntity {
public:
    explicit Probe(const char* label, float x = 0, float y = 0) : label_(label), x_(x), y_(y) {}
    ~Probe() override { ++g_probesDestroyed; }
    void Update() override {
        g_log.push_back(label_ + ".update");
        if (duringUpdate) duringUpdate();
        if (selfDestruct) SetDestruct(true);
    }
    void PostUpdate() override { g_log.push_back(label_ + ".post"); }
    void Render() override { g_log.push_back(label_ + ".render"); }
    void OnDestroy() override { g_log.push_back(label_ + ".destroy"); }
    void GetPosition(float& x, float& y, float& z) override {
        x = x_;
        y = y_;
        z = 0;
    }
    // Solid ground from y 100 down.
    bool IsSolidAt(int, int y) override { return solidFloor && y >= 100; }
    bool MayBeSolid() const override { return true; }
    bool HasHitbox() override { return true; }
    void GetHitbox(HitboxRecord& out) override {
        out = HitboxRecord{};
        out[HitboxRecord::kLeft] = x_;
        out[HitboxRecord::kTop] = y_;
        out[HitboxRecord::kRight] = x_ + 10;
        out[HitboxRecord::kBottom] = y_ + 10;
    }
    bool selfDestruct = false;
    bool solidFloor = false;
    std::function<void()> duringUpdate;

private:
    std::string label_;
    float x_, y_;
};

class EntityManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobalState();
        g_log.clear();
        g_probesDestroyed = 0;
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
    Probe* Add(const char* name, float x = 0, float y = 0) {
        auto* probe = new Probe(name, x, y);
        manager_->RegisterEntity(name, Owned(probe));
        return probe;
    }
    RootProjectile* Shot(const char* source, uint8_t flags, bool buster = false, int32_t owner = 0) {
        auto* shot = new RootProjectile();
        shot->SetTargetFlags(flags);
        shot->SetBuster(buster);
        shot->SetOwnerId(owner);
        manager_->RegisterProjectile(source, Owned(shot));
        return shot;
    }
    int MainCount() { return manager_->GetMainList().Count(); }

    DataLibrary library_;
    TestEngine engine_;
    EntityManager* manager_ = nullptr;
};

TEST_F(EntityManagerTest, PlayerHeadsTheListAndSurvivesEverything) {
    RootEntity* player = manager_->GetPlayer();
    EXPECT_EQ(manager_->GetMainList().FirstValue(), player);
    EXPECT_EQ(manager_->FindByName("Player"), player);
    Add("A");
    player->SetDestruct(true);  // refused for the player
    manager_->Update();
    manager_->WipeLevelEntities();
    EXPECT_EQ(MainCount(), 1);
    EXPECT_EQ(manager_->GetMainList().FirstValue(), player);
}

// A self-destroying entity is gone right after its own update, after its
// OnDestroy; the next one still updates. Disabled entities skip only the
// update.
TEST_F(EntityManagerTest, UpdateRemovesRightAfterOwnUpdateAndDisabledStillDrawAndPostUpdate) {
    Add("A")->selfDestruct = true;
    Add("B")->SetEnabled(false);
    Add("C");
    manager_->Update();
    manager_->PostUpdate();
    manager_->Render();
    EXPECT_EQ(g_log, (std::vector<std::string>{"A.update", "A.destroy", "C.update", "B.post", "C.post", "B.render",
                                               "C.render"}));
    EXPECT_EQ(manager_->FindByName("A"), nullptr);
}

TEST_F(EntityManagerTest, WipedProjectilesGoAtTheNextUpdateSparingBusterAndOwnedShots) {
    RootProjectile* plain = Shot("Bee", ProjectileTarget::kPlayer);
    Shot("Hero", ProjectileTarget::kEnemies, true);
    Shot("Boss", ProjectileTarget::kPlayer, false, 7);
    manager_->RequestWipeProjectiles();
    manager_->PostUpdate();
    EXPECT_TRUE(plain->GetDestruct());
    EXPECT_EQ(MainCount(), 4);  // marked, not yet removed
    manager_->Update();
    EXPECT_EQ(MainCount(), 3);
    EXPECT_EQ(manager_->CountProjectilesOf("Hero"), 1);
    EXPECT_EQ(manager_->CountProjectilesOf("Boss"), 1);
    manager_->PostUpdate();  // the request was consumed
    manager_->Update();
    EXPECT_EQ(MainCount(), 3);
}

TEST_F(EntityManagerTest, CleanHostilesDisarmsShotsAndEmptiesNonBossEnemies) {
    RootProjectile* hostile = Shot("Bee", ProjectileTarget::kPlayer | ProjectileTarget::kObstacles);
    RootProjectile* friendly = Shot("Hero", ProjectileTarget::kEnemies);
    auto* grunt = new Enemy();
    auto* boss = new Enemy();
    boss->SetBoss(true);
    manager_->RegisterEntity("Grunt", Owned(grunt));
    manager_->RegisterEntity("Boss", Owned(boss));
    manager_->RequestCleanHostiles();
    manager_->Update();
    EXPECT_EQ(hostile->GetTargetFlags(), 0);
    EXPECT_FALSE(hostile->GetDestruct());
    EXPECT_EQ(friendly->GetTargetFlags(), ProjectileTarget::kEnemies);
    EXPECT_EQ(grunt->GetHealth(), 0);
    EXPECT_EQ(boss->GetHealth(), 1);
}

TEST_F(EntityManagerTest, ProjectileCountsMatchWholeSourceNames) {
    Shot("Bee", 1);
    Shot("Bee", 1);
    Shot("BeeHive", 1);
    EXPECT_EQ(manager_->CountProjectilesOf("Bee"), 2);
    EXPECT_EQ(manager_->CountProjectilesOf("BeeHive"), 1);
    EXPECT_EQ(manager_->CountProjectilesOf("Be"), 0);
}

TEST_F(EntityManagerTest, AnglesAndDistancesWithTheirSentinels) {
    Probe* origin = Add("Origin", 10, 10);
    struct Case {
        float x, y, angle;
    } cases[] = {{10, 50, 180}, {10, -5, 0}, {40, 10, 90}, {-20, 10, 270}};
    for (const Case& c : cases) {
        Probe* target = Add("T", c.x, c.y);
        EXPECT_NEAR(manager_->AngleBetween(origin, target), c.angle, 1e-3) << c.x << "," << c.y;
        manager_->DetachEntity(target);
        delete target;
    }
    Probe* far = Add("Far", 13, 14);
    EXPECT_FLOAT_EQ(manager_->DistanceBetween(origin, far), 5.0f);
    EXPECT_EQ(manager_->AngleBetween(origin, nullptr), 361.0f);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(manager_->DistanceBetween(nullptr, far), 10000.0f);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("GetDistanceBetweenEntities:  Failed"), std::string::npos);
}

TEST_F(EntityManagerTest, ExplosionsMakeThirtyToAHundredParticles) {
    RandomSeed(1234);
    int smallest = 1000, largest = 0;
    for (int i = 0; i < 400; ++i) {
        manager_->ResetSpecialLists();
        manager_->ParticleExplosion(0, 0, 1.0f);
        smallest = std::min(smallest, manager_->GetParticleCount());
        largest = std::max(largest, manager_->GetParticleCount());
    }
    EXPECT_GE(smallest, 30);
    EXPECT_LE(largest, 100);
    EXPECT_LT(smallest, 40);  // the whole range is used
    EXPECT_GT(largest, 90);
}

// Snow falls through the entity that acts as ground and dies touching it.
TEST_F(EntityManagerTest, SnowDiesOnSolidEntityGround) {
    Add("Floor")->solidFloor = true;
    manager_->AddParticle(Particle::MakeSnow(5, 80, 0, 0, 0));
    int ticks = 0;
    while (manager_->GetParticleCount() > 0 && ticks < 100) {
        manager_->Update();
        ++ticks;
    }
    EXPECT_EQ(manager_->GetParticleCount(), 0);
    EXPECT_LT(ticks, 20);
}

// The cached target list never keeps a projectile that has been destroyed.
TEST_F(EntityManagerTest, TargetListIsBuiltPerFlagAndForgetsDestroyedShots) {
    RootProjectile* a = Shot("Bee", ProjectileTarget::kPlayer);
    Shot("Hero", ProjectileTarget::kEnemies);
    manager_->BuildTargetList(ProjectileTarget::kPlayer);
    ASSERT_EQ(manager_->GetTargetList().Count(), 1);
    EXPECT_EQ(manager_->GetTargetList().FirstValue(), a);
    manager_->BuildTargetList(ProjectileTarget::kAll);
    EXPECT_EQ(manager_->GetTargetList().Count(), 2);
    a->SetDestruct(true);
    manager_->Update();
    EXPECT_EQ(manager_->GetTargetFlagInUse(), 0);
    manager_->BuildTargetList(ProjectileTarget::kPlayer);
    EXPECT_EQ(manager_->GetTargetList().Count(), 0);
}

TEST_F(EntityManagerTest, PathNodeIterationAndItsMisuse) {
    // Nothing running: next and done change nothing.
    EXPECT_FALSE(manager_->NextNode());
    manager_->DoneNodes();
    EXPECT_EQ(library_.StackSize(), 0);
    EXPECT_FALSE(manager_->PushNode());  // empty list

    auto* n1 = new Probe("N1");
    auto* n2 = new Probe("N2");
    ASSERT_TRUE(manager_->RegisterSpecialObject("Path Nodes", "N1", Owned(n1)));
    ASSERT_TRUE(manager_->RegisterSpecialObject("Path Nodes", "N2", Owned(n2)));
    ASSERT_TRUE(manager_->PushNode());
    EXPECT_EQ(library_.GetActiveObject(), n1);
    EXPECT_TRUE(manager_->NextNode());
    EXPECT_EQ(library_.GetActiveObject(), n2);
    EXPECT_FALSE(manager_->NextNode());
    EXPECT_EQ(library_.StackSize(), 0);
    EXPECT_FALSE(manager_->NextNode());  // ended: nothing more to pop
    EXPECT_EQ(library_.StackSize(), 0);
}

TEST_F(EntityManagerTest, SpecialListsByName) {
    EXPECT_TRUE(manager_->RegisterSpecialObject("Location List", "Here", Owned(new Probe("Here"))));
    // Refused, it is destroyed: the caller handed it over for good.
    ::testing::internal::CaptureStderr();
    const int destroyedBefore = g_probesDestroyed;
    EXPECT_EQ(manager_->RegisterSpecialObject("Nope List", "Stray", std::make_unique<Probe>("Stray")), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "EM::RegisterSpecialObject:  Error, no sub-list Nope List\n");
    EXPECT_EQ(g_probesDestroyed, destroyedBefore + 1);
    manager_->ResetSpecialLists();
    EXPECT_EQ(manager_->FindSpecialList("Location List")->Count(), 0);
}

// Every entity has one owner: registering it a second time, in the main
// list or a special list, is refused with a message and leaves it where it
// was, so it is destroyed exactly once.
TEST_F(EntityManagerTest, AnEntityHasOneOwningList) {
    Probe* a = Add("A");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(manager_->RegisterSpecialObject("Ladder List", "Again", Owned(a)));
    EXPECT_FALSE(manager_->RegisterEntity("Again", Owned(a)));
    EXPECT_FALSE(manager_->RegisterSpecialObject("Water List", "Player", Owned(manager_->GetPlayer())));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("already belongs to a list; not added to Ladder List as Again"), std::string::npos) << log;
    EXPECT_NE(log.find("not added to the main list as Again"), std::string::npos) << log;
    EXPECT_EQ(manager_->FindSpecialList("Ladder List")->Count(), 0);
    EXPECT_EQ(MainCount(), 2);

    // Detached, it is the caller's again and may go to a special list.
    manager_->DetachEntity(a);
    EXPECT_EQ(a->GetOwner(), nullptr);
    EXPECT_TRUE(manager_->RegisterSpecialObject("Ladder List", "A", Owned(a)));
    manager_->WipeLevelEntities();
    manager_->ResetSpecialLists();
    EXPECT_EQ(g_probesDestroyed, 1);
}

// Lookups that leave their walk early (a match found) and full nested
// walks, started from inside the update walk, never move it: every entity
// is still updated once, in order, and no walk is left running.
TEST_F(EntityManagerTest, WalksLeftEarlyNeverMoveTheWalkAroundThem) {
    Probe* a = Add("A");
    Probe* b = Add("B");
    Add("C")->solidFloor = true;
    Add("D");
    a->duringUpdate = [this, b] {
        EXPECT_EQ(manager_->FindById(b->id), b);      // returns from inside its walk
        EXPECT_TRUE(manager_->IsSolidAt(0, 200));      // likewise, on C
        EXPECT_EQ(manager_->FindByName("D"), manager_->GetMainList().LastValue());
        EXPECT_EQ(manager_->ListOfType(ObjectType::kNone)->Count(), 4);  // a full nested walk
    };
    b->duringUpdate = [this] { EXPECT_EQ(manager_->MainListWalkCount(), 1); };
    manager_->Update();
    EXPECT_EQ(g_log, (std::vector<std::string>{"A.update", "B.update", "C.update", "D.update"}));
    EXPECT_EQ(manager_->MainListWalkCount(), 0);
}

// The path-node iteration only borrows its nodes: a node destroyed under it
// steps it back, so the next step lands on the node that followed.
TEST_F(EntityManagerTest, NodeIterationSurvivesItsCurrentNodeBeingDestroyed) {
    Probe* nodes[3] = {new Probe("N1"), new Probe("N2"), new Probe("N3")};
    for (Probe* node : nodes) ASSERT_TRUE(manager_->RegisterSpecialObject("Path Nodes", "N", Owned(node)));
    ASSERT_TRUE(manager_->PushNode());
    ASSERT_TRUE(manager_->NextNode());
    ASSERT_EQ(library_.GetActiveObject(), nodes[1]);
    nodes[1]->SetDestruct(true);
    manager_->Update();
    EXPECT_EQ(g_probesDestroyed, 1);
    EXPECT_EQ(library_.GetActiveObject(), nullptr);
    EXPECT_TRUE(manager_->NextNode());
    EXPECT_EQ(library_.GetActiveObject(), nodes[2]);
    EXPECT_FALSE(manager_->NextNode());
    EXPECT_EQ(library_.StackSize(), 0);
}

// Wipes destroy entities, which must never happen under a running walk.
TEST_F(EntityManagerTest, AWipeDuringAWalkStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Add("A")->duringUpdate = [this] { manager_->WipeLevelEntities(); };
    EXPECT_DEATH(manager_->Update(), "A wipe of entities while a walk over them runs");
}

}  // namespace
