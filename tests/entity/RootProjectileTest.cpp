// Projectiles in C++ against a real entity manager: the siphon's steps, the
// follow-player ride, the hitbox kept on its position, the despawn and
// off-screen rules, the hit passes, the cached hit queries, the player's
// projectile hits and the enemy's bounding-box hit test.

#include "support/Owned.h"
#include "entity/RootProjectile.h"

#include "actor/Enemy.h"
#include "actor/PlayerPony.h"
#include "core/GlobalState.h"
#include "entity/EntityManager.h"
#include "script/DataLibrary.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using H = HitboxRecord;

// A player the test moves by hand: its box, facing and horizontal speed.
class FakePlayer : public PlayerEntity {
public:
    bool HasHitbox() override { return true; }
    void GetHitbox(HitboxRecord& out) override { out = box; }
    bool IsFacingLeft() const override { return facingLeft; }
    float GetVelocityX() const override { return vx; }
    void Place(float left, float top) {
        box[H::kLeft] = left;
        box[H::kTop] = top;
        box[H::kRight] = left + 19;
        box[H::kBottom] = top + 52;
    }
    HitboxRecord box;
    bool facingLeft = false;
    float vx = 0.0f;
};

// Records which of its slots ran.
class Recorder : public RootProjectile {
public:
    void OnBlocked() override { log.push_back("blocked"); }
    void OnImpact() override { log.push_back("impact"); }
    void OnBusterTargetHit() override {
        log.push_back("target hit by " + std::to_string(GetCurrentShot() ? GetCurrentShot()->GetId() : 0));
        RootProjectile::OnBusterTargetHit();
    }
    void OnTouchProjectile(RootProjectile* other) override { log.push_back("touch " + std::to_string(other->GetId())); }
    std::vector<std::string> log;
};

class ProjectileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobalState();
        RootProjectile::ResetProgramState();
        Global().headless = true;
        Global().drawingEnabled = false;
        Global().dataLibrary = &library_;
        auto player = std::make_unique<FakePlayer>();
        player_ = player.get();
        // Far from everything the tests place.
        player_->Place(-1000, -1000);
        manager_ = std::make_unique<EntityManager>(std::move(player));
        Global().entityManager = manager_.get();
    }
    void TearDown() override {
        manager_.reset();
        RootProjectile::ResetProgramState();
        ResetGlobalState();
    }
    template <class T = RootProjectile>
    T* Make(float x, float y, uint8_t flags = 0, float w = 8, float h = 8) {
        auto* p = new T();
        p->SetPosition(x, y);
        p->SetOffsets(0, 0, w, h);
        p->SetTargetFlags(flags);
        manager_->RegisterProjectile("Test", Owned(p));
        return p;
    }
    static H Box(float l, float t, float r, float b) {
        H box;
        box[H::kLeft] = l;
        box[H::kTop] = t;
        box[H::kRight] = r;
        box[H::kBottom] = b;
        return box;
    }
    std::vector<RootProjectile*> Query(uint8_t flag, const H& box) {
        std::vector<RootProjectile*> out;
        manager_->QueryTargets(flag, box, out);
        return out;
    }

    DataLibrary library_;
    FakePlayer* player_ = nullptr;
    std::unique_ptr<EntityManager> manager_;
};

// --- Hitbox and movement ------------------------------------------------------------

TEST_F(ProjectileTest, HitboxFollowsPositionOffsetsAndMoves) {
    RootProjectile p;
    p.SetOffsets(-2, -3, 6, 5);
    p.SetPosition(10, 20);
    const H& b = p.Hitbox();
    EXPECT_EQ(b[H::kLeft], 8);
    EXPECT_EQ(b[H::kTop], 17);
    EXPECT_EQ(b[H::kRight], 16);
    EXPECT_EQ(b[H::kBottom], 25);
    p.Move(1.5f, -2, 0);  // ignores clips from birth: plain translation
    EXPECT_EQ(p.GetX(), 11.5f);
    EXPECT_EQ(b[H::kLeft], 9.5f);
    EXPECT_EQ(b[H::kBottom], 23);
    // Logic may move the position alone; the rectangle catches up.
    p.MutableHitbox()[H::kX] = 0;
    p.RunLogic();
    EXPECT_EQ(b[H::kLeft], -2);
    EXPECT_EQ(b[H::kRight], 6);
}

TEST_F(ProjectileTest, DespawnTimerCountsDownOnlyWhenSet) {
    // Made between ticks, as a level script makes them: timer 1 goes during
    // the next update, 3 during the third; 0 never counts.
    RootProjectile* first = Make(100, 100);
    first->SetDespawnTimer(1);
    const int32_t once = first->GetId();
    const int32_t never = Make(110, 100)->GetId();
    RootProjectile* three = Make(120, 100);
    three->SetDespawnTimer(3);
    const int32_t threeId = three->GetId();
    std::vector<int> alive;
    for (int tick = 0; tick < 4; ++tick) {
        manager_->Update();
        alive.push_back((manager_->FindById(once) ? 100 : 0) + (manager_->FindById(threeId) ? 10 : 0) +
                        (manager_->FindById(never) ? 1 : 0));
    }
    EXPECT_EQ(alive, (std::vector<int>{11, 11, 1, 1}));
}

TEST_F(ProjectileTest, OffscreenRulesAroundTheView) {
    // The view is the virtual screen (0, 0)-(480, 360) without a camera.
    struct Case {
        float x, y, leftOffset, topOffset;
        bool buster, blocked, destroyed;
    } cases[] = {
        {-150, 100, 0, 0, false, false, false},  // 150 outside: stays
        {-160, 100, 0, 0, false, false, false},  // exactly the margin
        {-161, 100, 0, 0, false, false, true},
        {-161, 100, 0, 0, false, true, false},  // blocked: stays
        {641, 100, 0, 0, false, false, true},
        {640, 100, 0, 0, false, false, false},
        {100, -161, 0, 0, false, false, true},
        {100, 521, 0, 0, false, false, true},
        // The point that counts is the one the rectangle hangs from, however
        // far off it the rectangle is: a column reaching 400 up from the
        // floor, or a box hung left of a point still in range.
        {100, 300, -5, -397, false, false, false},
        {-150, 100, -30, 0, false, false, false},
        {-161, 100, 20, 0, false, false, true},
        // A buster shot goes as soon as its box leaves the view.
        {-20, 100, 0, 0, true, false, true},
        {-8, 100, 0, 0, true, false, false},
        {-20, 100, 0, 0, false, false, false},
    };
    for (const Case& c : cases) {
        auto* p = new RootProjectile();
        p->SetOffsets(c.leftOffset, c.topOffset, c.leftOffset + 8, 8);
        p->SetPosition(c.x, c.y);
        p->SetBuster(c.buster);
        p->SetBlockOffscreenDestruction(c.blocked);
        manager_->RegisterProjectile("Edge", Owned(p));
        p->Update();
        EXPECT_EQ(p->GetDestruct(), c.destroyed) << c.x << "," << c.y << " offsets " << c.leftOffset << ","
                                                 << c.topOffset;
        manager_->Update();  // removes it when flagged
        if (!c.destroyed) p->SetDestruct(true);
        manager_->Update();
    }
}

// --- Siphon -------------------------------------------------------------------------

TEST_F(ProjectileTest, SiphonDrawsBusterShotsInAndEndsThem) {
    RootProjectile* shot = Make(100, 0, ProjectileTarget::kEnemies);
    shot->SetBuster(true);
    RootProjectile* hostile = Make(100, 20, ProjectileTarget::kPlayer);
    hostile->SetSpeeds(1, 0);
    auto& siphon = RootProjectile::GetSiphon();
    siphon = {true, 0.0f, 0.0f};

    // First update: caught (100 / 5 = 20 ticks), not moved.
    shot->Update();
    EXPECT_TRUE(shot->IsSiphoned());
    EXPECT_EQ(shot->GetX(), 100);
    // No longer a threat to anything.
    EXPECT_TRUE(Query(ProjectileTarget::kEnemies, Box(0, 0, 200, 200)).empty());
    // Only buster shots are drawn in.
    hostile->Update();
    EXPECT_FALSE(hostile->IsSiphoned());
    EXPECT_EQ(hostile->GetX(), 101);

    // Then 5 pixels a tick towards the point, kept alive by the despawn timer.
    shot->Update();
    EXPECT_FLOAT_EQ(shot->GetX(), 95);
    EXPECT_EQ(shot->GetDespawnTimer(), 2);
    // A point that moves 10 pixels further away lengthens that tick's step.
    siphon.x = -10;
    shot->Update();
    EXPECT_FLOAT_EQ(shot->GetX(), 80);
    // One that comes 12 pixels closer: -7 is raised by fives to 8.
    siphon.x = 2;
    shot->Update();
    EXPECT_FLOAT_EQ(shot->GetX(), 72);
    EXPECT_FALSE(shot->GetDestruct());
    // The siphon stops: the shot goes.
    siphon.active = false;
    shot->Update();
    EXPECT_TRUE(shot->GetDestruct());
}

TEST_F(ProjectileTest, SiphonEndsTheShotWhenItsTicksRunOut) {
    RootProjectile* shot = Make(12, 0, ProjectileTarget::kEnemies);
    shot->SetBuster(true);
    RootProjectile::GetSiphon() = {true, 0.0f, 0.0f};
    shot->Update();  // 12 / 5 = 2 ticks
    shot->Update();  // 1 left: steps
    EXPECT_FALSE(shot->GetDestruct());
    EXPECT_FLOAT_EQ(shot->GetX(), 7);
    shot->Update();  // 0 left
    EXPECT_TRUE(shot->GetDestruct());
}

TEST_F(ProjectileTest, SiphonPointJumpingFromFarAwayEndsTheShotWithoutHanging) {
    RootProjectile* shot = Make(100, 0, ProjectileTarget::kEnemies);
    shot->SetBuster(true);
    auto& siphon = RootProjectile::GetSiphon();
    siphon = {true, 1.0e30f, 0.0f};
    shot->Update();  // caught, with ticks to spare
    siphon.x = 0.0f;
    shot->Update();  // the point came 1e30 closer: every tick is spent
    shot->Update();
    EXPECT_TRUE(shot->GetDestruct());
}

// --- Follow-player ------------------------------------------------------------------

TEST_F(ProjectileTest, FollowPlayerRidesUntilEachAxisIsReleased) {
    player_->Place(100, 50);
    player_->vx = 2;
    RootProjectile* shot = Make(0, 0, ProjectileTarget::kEnemies);
    shot->SetSpeeds(6, 0);
    shot->StartFollowPlayer(6, false, 50, 10, -5);

    shot->Update();  // rides along
    EXPECT_EQ(shot->GetX(), 110);
    EXPECT_EQ(shot->GetY(), 45);
    EXPECT_EQ(shot->Hitbox()[H::kLeft], 110);
    player_->Place(103, 50);
    shot->Update();
    EXPECT_EQ(shot->GetX(), 113);
    // The player stops: x lets go for good, y still follows.
    player_->vx = 0;
    player_->Place(103, 50);
    shot->Update();
    EXPECT_EQ(shot->GetX(), 113);
    player_->vx = 3;
    player_->Place(120, 50);
    shot->Update();
    EXPECT_EQ(shot->GetX(), 113);
    EXPECT_EQ(shot->GetY(), 45);
    // The player's top moves off the recorded row: y lets go too. No speed
    // is applied while the follow ticks last.
    player_->Place(120, 40);
    shot->Update();
    EXPECT_EQ(shot->GetY(), 45);
    EXPECT_EQ(shot->GetX(), 113);
    shot->Update();  // the sixth and last follow tick
    EXPECT_EQ(shot->GetX(), 113);
    EXPECT_FALSE(shot->IsFollowingPlayer());
    shot->Update();  // flies on by its speed
    EXPECT_EQ(shot->GetX(), 119);
}

TEST_F(ProjectileTest, FollowPlayerReleasesBothAxesWhenThePlayerTurns) {
    player_->Place(100, 50);
    player_->vx = 2;
    RootProjectile* shot = Make(0, 0, ProjectileTarget::kEnemies);
    shot->StartFollowPlayer(5, false, 50, 10, 0);
    player_->facingLeft = true;
    shot->Update();
    EXPECT_EQ(shot->GetX(), 0);
    player_->facingLeft = false;
    shot->Update();  // released for good
    EXPECT_EQ(shot->GetX(), 0);
}

// --- Hit passes ---------------------------------------------------------------------

TEST_F(ProjectileTest, ShieldBlocksShotsWhateverItsFlags) {
    // flags of the shield: none, player, enemies
    for (uint8_t flags : {uint8_t{0}, ProjectileTarget::kPlayer, ProjectileTarget::kEnemies}) {
        RootProjectile* shield = Make(100, 100, flags, 20, 40);
        shield->SetBusterBlocker(true);
        auto* shot = Make<Recorder>(95, 110, ProjectileTarget::kEnemies);
        shot->SetBuster(true);
        shot->SetImmuneToInterception(true);
        shot->Update();
        EXPECT_EQ(shot->log, (std::vector<std::string>{"blocked"})) << int(flags);
        shield->SetDestruct(true);
        shot->SetDestruct(true);
        manager_->Update();
    }
}

TEST_F(ProjectileTest, FrameBlockingStateStopsOneShotAndIsReset) {
    RootProjectile* hitbox = Make(100, 100, ProjectileTarget::kPlayer, 20, 40);
    hitbox->SetBlockerState(2);
    auto* first = Make<Recorder>(95, 110, ProjectileTarget::kEnemies);
    first->SetBuster(true);
    first->SetImmuneToInterception(true);
    auto* second = Make<Recorder>(95, 120, ProjectileTarget::kEnemies);
    second->SetBuster(true);
    second->SetImmuneToInterception(true);
    first->Update();
    second->Update();
    EXPECT_EQ(first->log, (std::vector<std::string>{"blocked"}));
    EXPECT_TRUE(second->log.empty());
    EXPECT_EQ(hitbox->GetBlockerState(), -1);
}

TEST_F(ProjectileTest, BusterTargetMeetsTheFirstBusterShotOnly) {
    auto* target = Make<Recorder>(100, 100, 0, 20, 40);
    target->SetBusterTarget(true, "");
    RootProjectile* notBuster = Make(105, 105, ProjectileTarget::kEnemies);
    auto* shot = Make<Recorder>(105, 110, ProjectileTarget::kEnemies);
    shot->SetBuster(true);
    auto* piercing = Make<Recorder>(105, 120, ProjectileTarget::kEnemies);
    piercing->SetBuster(true);
    target->Update();
    EXPECT_EQ(target->log[0], "target hit by " + std::to_string(shot->GetId()));
    EXPECT_TRUE(target->GetDestruct());
    EXPECT_EQ(RootProjectile::GetCurrentShot(), nullptr);
    EXPECT_EQ(shot->log, (std::vector<std::string>{"impact"}));
    EXPECT_TRUE(piercing->log.empty());
    EXPECT_TRUE(notBuster != nullptr);

    // A piercing shot survives the target.
    auto* target2 = Make<Recorder>(300, 100, 0, 20, 40);
    target2->SetBusterTarget(true, "");
    auto* pierce = Make<Recorder>(305, 110, ProjectileTarget::kEnemies);
    pierce->SetBuster(true);
    pierce->SetPierces(true);
    target2->Update();
    EXPECT_TRUE(target2->GetDestruct());
    EXPECT_TRUE(pierce->log.empty());
}

TEST_F(ProjectileTest, PlayerTouchBreakablesAndInterception) {
    player_->Place(100, 100);
    auto* bullet = Make<Recorder>(110, 110, ProjectileTarget::kPlayer);
    auto* shot = Make<Recorder>(110, 115, ProjectileTarget::kPlayer);
    shot->SetBuster(true);
    auto* block = Make<Recorder>(300, 100, 0, 24, 24);
    block->SetBreakable(true);
    block->SetImmuneToInterception(true);
    auto* breaker = Make<Recorder>(310, 110, ProjectileTarget::kObstacles);
    bullet->Update();
    shot->Update();
    block->Update();
    breaker->Update();
    // The bullet touches the player and sees the shot it overlaps (any flag).
    EXPECT_EQ(bullet->log, (std::vector<std::string>{"impact", "touch " + std::to_string(shot->GetId())}));
    // A buster shot never impacts on the player.
    EXPECT_EQ(shot->log, (std::vector<std::string>{"touch " + std::to_string(bullet->GetId())}));
    // The breakable block breaks on what hits obstacles, and is immune to
    // the interception pass.
    EXPECT_EQ(block->log, (std::vector<std::string>{"impact"}));
    EXPECT_TRUE(block->GetDestruct());
    // The block has no target flags, so the interception pass never sees it.
    EXPECT_TRUE(breaker->log.empty());
}

// --- Cached queries -----------------------------------------------------------------

TEST_F(ProjectileTest, CachedQueriesAnswerAsAFreshListWould) {
    const H area = Box(0, 0, 100, 100);
    RootProjectile* a = Make(10, 10, ProjectileTarget::kPlayer);
    RootProjectile* b = Make(20, 20, ProjectileTarget::kEnemies);
    RootProjectile* c = Make(200, 20, ProjectileTarget::kPlayer | ProjectileTarget::kEnemies);
    EXPECT_EQ(Query(1, area), (std::vector<RootProjectile*>{a}));
    EXPECT_EQ(Query(2, area), (std::vector<RootProjectile*>{b}));
    EXPECT_EQ(Query(255, area), (std::vector<RootProjectile*>{a, b}));
    // Flags changed after the lists were made.
    b->SetTargetFlags(ProjectileTarget::kPlayer);
    EXPECT_EQ(Query(1, area), (std::vector<RootProjectile*>{a, b}));
    EXPECT_TRUE(Query(2, area).empty());
    // Moving into the area counts at once; destruct drops at once.
    c->SetPosition(30, 30);
    a->SetDestruct(true);
    EXPECT_EQ(Query(1, area), (std::vector<RootProjectile*>{b, c}));
    // A new projectile joins, in list order.
    RootProjectile* d = Make(5, 5, ProjectileTarget::kEnemies);
    EXPECT_EQ(Query(2, area), (std::vector<RootProjectile*>{c, d}));
    EXPECT_TRUE(Query(0, area).empty());
    // The entity-list forms.
    EXPECT_EQ(manager_->TargetsOverlapping(2, area)->Count(), 2);
    // Polygon: a triangle holding d's top-left corner only.
    std::vector<RootProjectile*> inPolygon;
    manager_->QueryTargetsInPolygon(2, {0, 0, 12, 0, 0, 12}, inPolygon);
    EXPECT_EQ(inPolygon, (std::vector<RootProjectile*>{d}));
    // A mark taken back counts again; a projectile registered as a plain
    // entity (an enemy's body) joins at once.
    c->SetDestruct(true);
    EXPECT_EQ(Query(1, area), (std::vector<RootProjectile*>{b}));
    c->SetDestruct(false);
    auto* body = new RootProjectile();
    body->SetOffsets(0, 0, 8, 8);
    body->SetPosition(50, 50);
    body->SetTargetFlags(ProjectileTarget::kPlayer);
    manager_->RegisterEntity("Body", Owned(body));
    EXPECT_EQ(Query(1, area), (std::vector<RootProjectile*>{b, c, body}));
    // Destroyed projectiles leave every list.
    manager_->Update();
    EXPECT_EQ(Query(1, area), (std::vector<RootProjectile*>{b, c, body}));
    EXPECT_EQ(Query(255, area), (std::vector<RootProjectile*>{b, c, d, body}));
}

TEST_F(ProjectileTest, ObstacleTurnedOnAfterRegistrationIsSolid) {
    RootProjectile* p = Make(10, 10, 0, 10, 10);
    EXPECT_FALSE(manager_->IsSolidAt(12, 12));
    p->SetObstacle(true);
    EXPECT_TRUE(manager_->IsSolidAt(12, 12));
    EXPECT_FALSE(manager_->IsSolidAt(20, 12));  // right edge column is outside
    p->SetObstacle(false);
    EXPECT_FALSE(manager_->IsSolidAt(12, 12));
}

TEST_F(ProjectileTest, DrawDepthAndFlameBehaviour) {
    RootProjectile p;
    EXPECT_EQ(p.DrawDepth(), 0.0f);
    p.SetDepth(-1.5f);
    EXPECT_EQ(p.DrawDepth(), -1.5f);

    RootProjectile flame;
    // An entity's data list is strict: scripts define the values first.
    flame.GetData().DefineDataEntry("fAngle", DataValue::Number(0.0f));
    flame.GetData().DefineDataEntry("iLifetime", DataValue::Int(2));
    flame.SetLogicScript("OVERRIDE_DRAGONFLAME");
    flame.RunLogic();
    EXPECT_FLOAT_EQ(flame.GetX(), 5);
    EXPECT_FALSE(flame.GetDestruct());
    flame.RunLogic();
    EXPECT_TRUE(flame.GetDestruct());
    EXPECT_EQ(flame.GetData().GetDataInt("iLifetime"), 0);
}

// --- The enemy's hit test -----------------------------------------------------------

class EnemyHitTest : public ProjectileTest {
protected:
    Enemy* MakeEnemy(int32_t health) {
        auto* e = new Enemy();
        e->SetPositionAutoCenter(100, 100, 0);
        e->SetBoundingBoxOffsets(0, 0, 30, 30);
        e->SetHealth(health);
        manager_->RegisterEntity("Grunt", Owned(e));
        return e;
    }
    RootProjectile* Shot(int32_t damage, bool pierces = false) {
        RootProjectile* s = Make(110, 110, ProjectileTarget::kEnemies);
        s->SetBuster(true);
        s->SetDamage(damage);
        s->SetPierces(pierces);
        return s;
    }
};

TEST_F(EnemyHitTest, DamageTableAndWhoImpacts) {
    struct Case {
        int32_t health, damageClass;
        bool pierces;
        int32_t damage;
        bool impacts;
    } cases[] = {
        {3, 0, false, 1, true},    // rank 1 always impacts
        {1, 0, false, 1, true},    // even when it kills (damage 1)
        {3, 1, false, 2, true},    // leaves it alive
        {2, 1, false, 2, false},   // kills: flies on
        {3, 2, false, 3, false},
        {5, 2, false, 3, true},
        {5, 7, false, 2, true},
        {5, 20, false, 3, true},
        {5, 25, false, 1, true},
        {50, 40, false, 40, true},  // 32 and up deal themselves
        {5, 1, true, 2, true},      // a pierce shot impacts on what it leaves alive
        {2, 1, true, 2, false},
        {5, -3, false, 0, true},    // no class below 0
    };
    for (const Case& c : cases) {
        Enemy* enemy = MakeEnemy(c.health);
        RootProjectile* shot = Shot(c.damageClass, c.pierces);
        bool timed = true;
        EXPECT_EQ(enemy->BoundingBoxHitTest(timed), c.damage) << c.health << "/" << c.damageClass;
        EXPECT_EQ(shot->GetDestruct(), c.impacts) << c.health << "/" << c.damageClass;
        EXPECT_FALSE(timed);
        enemy->SetDestruct(true);
        shot->SetDestruct(true);
        manager_->Update();
    }
}

TEST_F(EnemyHitTest, RecentHitsSkipEveryOtherTickAndPersistentShotsNeverImpact) {
    Enemy* enemy = MakeEnemy(100);
    RootProjectile* beam = Shot(1);
    beam->SetAlwaysPersist(true);
    beam->SetInvincibleTimer(true, 30);
    bool timed = false;
    EXPECT_EQ(enemy->BoundingBoxHitTest(timed), 2);
    EXPECT_TRUE(timed);
    EXPECT_FALSE(beam->GetDestruct());
    EXPECT_EQ(enemy->GetRecentHits(), (std::vector<int32_t>{beam->GetShotId()}));
    // Found among the recent hits: skipped and forgotten.
    EXPECT_EQ(enemy->BoundingBoxHitTest(timed), 0);
    EXPECT_TRUE(enemy->GetRecentHits().empty());
    EXPECT_EQ(enemy->BoundingBoxHitTest(timed), 2);
    // A shot that remembers what it hit hits once.
    RootProjectile* once = Shot(0);
    once->SetRemembersHits(true);
    once->SetAlwaysPersist(true);
    Enemy* other = MakeEnemy(100);
    beam->SetDestruct(true);
    EXPECT_EQ(other->BoundingBoxHitTest(timed), 1);
    EXPECT_EQ(other->BoundingBoxHitTest(timed), 0);
    EXPECT_EQ(other->BoundingBoxHitTest(timed), 0);
    // Ignoring damage ignores everything.
    Enemy* stone = MakeEnemy(100);
    stone->SetIgnoreDamage(true);
    EXPECT_EQ(stone->BoundingBoxHitTest(timed), 0);
}

TEST_F(EnemyHitTest, IgnoreUnchargedTakesOneFromEverythingElse) {
    Enemy* enemy = MakeEnemy(10);
    enemy->SetIgnoreUncharged(true);
    RootProjectile* lemon = Shot(0);
    lemon->SetName("lemonbuster");
    RootProjectile* big = Shot(2);
    bool timed = false;
    EXPECT_EQ(enemy->BoundingBoxHitTest(timed), 1);
    EXPECT_FALSE(lemon->GetDestruct());
    EXPECT_TRUE(big->GetDestruct());
}

TEST_F(EnemyHitTest, UpdateTakesHealthStartsInvincibilityAndDies) {
    Enemy* enemy = MakeEnemy(4);
    enemy->SetLogicScript("Data/Scripts/None.lua");
    enemy->SetInvincibleMaxTime(3);
    Shot(1);  // 2 per tick, persists once it kills
    enemy->Update();
    EXPECT_EQ(enemy->GetHealth(), 2);
    EXPECT_EQ(enemy->GetEmulatedInvincibility(), 3);
    Shot(1);
    enemy->Update();  // invincible: nothing taken
    EXPECT_EQ(enemy->GetHealth(), 2);
    manager_->Update();
    manager_->Update();
    Shot(1);
    enemy->Update();
    EXPECT_EQ(enemy->GetHealth(), 0);
    EXPECT_TRUE(enemy->GetDestruct());
}

// --- The player's projectile hits ---------------------------------------------------

class PlayerHitTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobalState();
        RootProjectile::ResetProgramState();
        Global().headless = true;
        Global().drawingEnabled = false;
        Global().dataLibrary = &library_;
        manager_ = std::make_unique<EntityManager>(std::make_unique<PlayerPony>());
        Global().entityManager = manager_.get();
        player_ = dynamic_cast<PlayerPony*>(manager_->GetPlayer());
        player_->SetHealth(20);
        const H& box = player_->GetBox();
        x_ = box[H::kLeft] + 2;
        y_ = box[H::kTop] + 2;
    }
    void TearDown() override {
        manager_.reset();
        RootProjectile::ResetProgramState();
        ResetGlobalState();
    }
    RootProjectile* Hostile(int32_t damage, uint8_t flags = ProjectileTarget::kPlayer) {
        auto* p = new RootProjectile();
        p->SetOffsets(0, 0, 8, 8);
        p->SetPosition(x_, y_);
        p->SetTargetFlags(flags);
        p->SetDamage(damage);
        manager_->RegisterProjectile("Hostile", Owned(p));
        return p;
    }

    DataLibrary library_;
    std::unique_ptr<EntityManager> manager_;
    PlayerPony* player_ = nullptr;
    float x_ = 0, y_ = 0;
};

TEST_F(PlayerHitTest, LargestDamageWinsAndIsMarkedUsed) {
    RootProjectile* small = Hostile(2);
    RootProjectile* big = Hostile(5);
    big->SetInvincibleTimer(false, 60);
    RootProjectile* friendly = Hostile(9, ProjectileTarget::kEnemies);
    player_->ProjectileTest();
    EXPECT_EQ(player_->GetHealth(), 15);
    EXPECT_TRUE(big->GetDestruct());
    EXPECT_FALSE(small->GetDestruct());
    EXPECT_FALSE(friendly->GetDestruct());
    EXPECT_EQ(RootProjectile::LastPlayerHitId(), big->GetId());
    EXPECT_EQ(player_->GetCustomInvincibility(), 60);
    EXPECT_EQ(player_->GetInjuryTimer(), 0);  // a hit
}

TEST_F(PlayerHitTest, HalvingAndLateInvincibility) {
    struct Case {
        bool chest;
        int32_t invincibleLeft;  // of a 120-tick invincibility; 0 none
        bool timedShot;
        int32_t damage, lost;
    } cases[] = {
        {false, 0, false, 5, 5},
        {true, 0, false, 5, 2},
        {true, 0, false, 1, 1},     // at least 1
        {false, 100, false, 5, 0},  // late invincibility shields...
        {false, 100, true, 5, 2},   // ...except from a timed shot, halved
        {true, 100, true, 4, 2},    // halved once, not twice
        {false, 110, true, 5, 0},   // early invincibility: nothing at all
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        if (c.chest) player_->GiveUpgrade(PlayerPony::kChest);
        if (c.invincibleLeft > 0) {
            player_->SetInvincibility(120);
            player_->SetInvincibilityTimer(c.invincibleLeft);
        }
        Hostile(c.damage)->SetInvincibleTimer(c.timedShot, 0);
        player_->ProjectileTest();
        EXPECT_EQ(20 - player_->GetHealth(), c.lost) << c.chest << " " << c.invincibleLeft << " " << c.timedShot;
    }
}

TEST_F(PlayerHitTest, PickupsStopTheScan) {
    struct Case {
        int32_t value;
        bool damageFirst;  // a damaging projectile comes before the pickup
        int32_t lost, heal, energy, subBits, heartBits;
    } cases[] = {
        {-1200, false, 0, 0, 0, 1 << 2, 0},  // sub tank, "SubCode" 2
        {-1050, false, 0, 0, 0, 0, 1 << 3},  // heart tank, "HeartCode" 3
        {-130, true, 0, 0, 30, 0, 0},        // weapon energy: no damage
        {-7, true, 0, 7, 0, 0, 0},           // healing cancels the damage
        {-100, false, 0, 100, 0, 0, 0},
        {-1200, true, 4, 0, 0, 1 << 2, 0},   // a tank does not stop damage
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        RootProjectile* before = c.damageFirst ? Hostile(4) : nullptr;
        RootProjectile* pickup = Hostile(c.value);
        pickup->GetData().DefineDataEntry("SubCode", DataValue::Int(2));
        pickup->GetData().DefineDataEntry("HeartCode", DataValue::Int(3));
        RootProjectile* after = Hostile(6);
        player_->ProjectileTest();
        EXPECT_EQ(20 - player_->GetHealth(), c.lost) << c.value;
        EXPECT_TRUE(pickup->GetDestruct());
        EXPECT_FALSE(after->GetDestruct()) << "the scan went past the pickup";
        EXPECT_EQ(player_->GetHealAmount(), c.heal) << c.value;
        EXPECT_EQ(player_->GetWeaponEnergyAmount(), c.energy) << c.value;
        EXPECT_EQ(player_->GetSubTankBits(), c.subBits) << c.value;
        EXPECT_EQ(player_->GetHeartTankBits(), c.heartBits) << c.value;
        EXPECT_EQ(player_->GetSubTankTimer(), c.subBits ? 0 : -1);
        EXPECT_EQ(player_->GetHeartTankTimer(), c.heartBits ? 0 : -1);
        if (before) {
            EXPECT_TRUE(before->GetDestruct());
        }
    }
}

TEST_F(PlayerHitTest, OwnedAndPersistentProjectilesStay) {
    auto* enemy = new Enemy();
    manager_->RegisterEntity("Grunt", Owned(enemy));
    RootProjectile* body = Hostile(3);
    body->SetOwnerId(enemy->GetId());
    player_->ProjectileTest();
    EXPECT_TRUE(enemy->GetHitPlayer());
    EXPECT_FALSE(body->GetDestruct());
    EXPECT_EQ(RootProjectile::LastPlayerHitId(), body->GetId());
    enemy->PostUpdate();
    EXPECT_FALSE(enemy->GetHitPlayer());

    TearDown();
    SetUp();
    RootProjectile* spikes = Hostile(3);
    spikes->SetAlwaysPersist(true);
    player_->ProjectileTest();
    EXPECT_EQ(player_->GetHealth(), 17);
    EXPECT_FALSE(spikes->GetDestruct());
}

}  // namespace
