// The enemy's own rules that scripts cannot see directly: the contact
// projectile following the box and hurting the player, the boss bar's
// target (kept by the GUI's boss bar, by id), the level-load purge, second
// wind, and the despawn margin.

#include "support/Owned.h"

#include "actor/Enemy.h"
#include "core/GlobalState.h"
#include "entity/CameraView.h"
#include "entity/EntityManager.h"
#include "entity/RootProjectile.h"
#include "gui/GUIManager.h"
#include "gui/GUISBossHealthBar.h"
#include "script/DataLibrary.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using H = HitboxRecord;

class EnemyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobalState();
        RootProjectile::ResetProgramState();
        Global().headless = true;
        Global().drawingEnabled = false;
        Global().dataLibrary = &library_;
        manager_ = std::make_unique<EntityManager>();
        Global().entityManager = manager_.get();
        // The boss bar the enemies name as their target, hidden as the GUI
        // makes it.
        savedGui_ = Global().guiManager;
        Global().guiManager = &gui_;
        bossBar_ = static_cast<GUISBossHealthBar*>(
            gui_.AddObject("BossHealthBar", std::make_unique<GUISBossHealthBar>()));
        bossBar_->Hide();
    }
    void TearDown() override {
        manager_.reset();
        Global().guiManager = savedGui_;
        RootProjectile::ResetProgramState();
        ResetGlobalState();
    }
    Enemy* Make(const char* name, float x, float y) {
        Enemy* e = Enemy::CreateRegistered(name, *manager_);
        e->SetBoundingBoxOffsets(0, 0, 20, 10);
        e->SetPositionAutoCenter(x, y, 0);
        e->SetLogicScript("Data/Scripts/None.lua");
        return e;
    }
    // Runs the entity update walk, which destroys what set destruct.
    void Tick() { manager_->Update(); }

    DataLibrary library_;
    std::unique_ptr<EntityManager> manager_;
    GUIManager gui_;
    GUIManager* savedGui_ = nullptr;
    GUISBossHealthBar* bossBar_ = nullptr;
};

TEST_F(EnemyTest, ContactProjectileFollowsTheBoxAndGoesWithTheEnemy) {
    Enemy* e = Make("Grunt", 50, 60);
    e->SetContactDamage(3);
    RootProjectile* contact = e->ContactProjectile();
    ASSERT_NE(contact, nullptr);
    // After the enemy, so a name lookup finds the enemy.
    EXPECT_EQ(manager_->FindByName("Grunt"), e);
    EXPECT_EQ(contact->GetOwnerId(), e->GetId());
    EXPECT_EQ(contact->GetTargetFlags(), ProjectileTarget::kPlayer);
    EXPECT_EQ(contact->GetDamage(), 3);
    e->SetPositionAutoCenter(70, 80, 0);
    EXPECT_FLOAT_EQ(contact->Hitbox()[H::kLeft], 70);
    EXPECT_FLOAT_EQ(contact->Hitbox()[H::kBottom], 90);
    // The box as a hitbox off: the contact projectile stops hurting.
    e->SetUseBoundingBoxAsHitbox(false);
    EXPECT_EQ(contact->GetTargetFlags(), 0);
    // A negative contact damage is ignored.
    e->SetContactDamage(-1);
    EXPECT_EQ(contact->GetDamage(), 3);

    e->SelfDestruct();
    Tick();
    EXPECT_EQ(manager_->FindByName("Grunt"), nullptr);
    EXPECT_EQ(manager_->CountProjectilesOf("Grunt"), 0);
    EXPECT_EQ(manager_->GetMainList().Count(), 1);  // the player alone
}

TEST_F(EnemyTest, BossBarTargetIsClearedWhenItsEnemyGoes) {
    Enemy* boss = Make("Boss", 50, 60);
    Enemy* other = Make("Other", 90, 60);
    boss->BecomeHealthBarTarget();
    EXPECT_EQ(Enemy::HealthBarTargetId(), boss->GetId());
    EXPECT_TRUE(Enemy::HealthBarShown());
    // The bar itself holds the target and is shown.
    EXPECT_EQ(bossBar_->GetTargetId(), boss->GetId());
    EXPECT_TRUE(bossBar_->IsVisible());
    other->SetDestruct(true);
    Tick();
    EXPECT_EQ(Enemy::HealthBarTargetId(), boss->GetId());
    boss->SetDestruct(true);
    Tick();
    EXPECT_EQ(Enemy::HealthBarTargetId(), 0);
    EXPECT_FALSE(Enemy::HealthBarShown());
    EXPECT_FALSE(bossBar_->IsVisible());
    // A wipe too.
    Make("Boss2", 50, 60)->BecomeHealthBarTarget();
    manager_->WipeLevelEntities();
    EXPECT_EQ(Enemy::HealthBarTargetId(), 0);
    EXPECT_FALSE(bossBar_->IsVisible());
}

TEST_F(EnemyTest, BossBarPurgeAndTheLevelResetSignalClearAndHideIt) {
    Enemy* boss = Make("Boss", 50, 60);
    boss->BecomeHealthBarTarget();
    Enemy::PurgeHealthBarTarget();
    EXPECT_EQ(bossBar_->GetTargetId(), 0);
    EXPECT_FALSE(Enemy::HealthBarShown());
    boss->BecomeHealthBarTarget();
    bossBar_->OnSignal(254);  // other codes leave it alone
    EXPECT_EQ(Enemy::HealthBarTargetId(), boss->GetId());
    bossBar_->OnSignal(255);
    EXPECT_EQ(Enemy::HealthBarTargetId(), 0);
    EXPECT_FALSE(Enemy::HealthBarShown());
    // The bar follows its current target only: a former target's end
    // leaves the new one alone.
    Enemy* next = Make("Next", 90, 60);
    boss->BecomeHealthBarTarget();
    next->BecomeHealthBarTarget();
    boss->SetDestruct(true);
    Tick();
    EXPECT_EQ(Enemy::HealthBarTargetId(), next->GetId());
    EXPECT_TRUE(Enemy::HealthBarShown());
}

TEST_F(EnemyTest, WithoutABossBarTheTargetCallsDoNothing) {
    Global().guiManager = nullptr;
    Enemy* boss = Make("Boss", 50, 60);
    boss->BecomeHealthBarTarget();
    EXPECT_EQ(Enemy::HealthBarTargetId(), 0);
    EXPECT_FALSE(Enemy::HealthBarShown());
    Enemy::PurgeHealthBarTarget();
    boss->SetDestruct(true);
    Tick();
    Global().guiManager = &gui_;
    EXPECT_EQ(bossBar_->GetTargetId(), 0);
    EXPECT_FALSE(bossBar_->IsVisible());
}

TEST_F(EnemyTest, LevelLoadAndKillAllSpareOnlyTheImmune) {
    Enemy* doomed = Make("Doomed", 50, 60);
    Enemy* immune = Make("Immune", 90, 60);
    immune->SetIgnoreDoorDespawn(true);
    EXPECT_TRUE(immune->ContactProjectile()->GetIgnoreDoorDespawn());
    manager_->MapLoaded();
    EXPECT_TRUE(doomed->GetDestruct());
    EXPECT_FALSE(immune->GetDestruct());
    Tick();
    Enemy* again = Make("Again", 50, 60);
    Enemy::KillAllEnemies();
    EXPECT_TRUE(again->GetDestruct());
    EXPECT_FALSE(immune->GetDestruct());
}

TEST_F(EnemyTest, SecondWindAndInvincibleHealth) {
    EnemyHealth health;
    health.health = 3;
    health.secondWind = true;
    health.ApplyDamage(5);
    EXPECT_EQ(health.health, 1);
    EXPECT_TRUE(health.damagedThisTick);
    health.ApplyDamage(5);
    EXPECT_EQ(health.health, -4);
    health.invincible = true;
    health.ApplyDamage(5);
    EXPECT_EQ(health.health, -4);
    EXPECT_FALSE(health.damagedThisTick);
}

TEST_F(EnemyTest, DespawnsOnlyMoreThan125BeyondTheView) {
    // With no camera the view is the virtual screen from the origin.
    float l = 0, t = 0, r = 0, b = 0;
    GetCameraView(l, t, r, b);
    struct Case {
        float x;
        bool kept;
        bool gone;
    } cases[] = {{r + 125, false, false}, {r + 126, false, true}, {r + 126, true, false}, {l - 20 - 126, false, true}};
    for (const Case& c : cases) {
        Enemy* e = Make("Far", c.x, 60);
        e->SetDoNotDespawnOffScreen(c.kept);
        e->Update();
        EXPECT_EQ(e->GetDestruct(), c.gone) << c.x << " kept " << c.kept;
        e->SetDestruct(true);
        Tick();
    }
}

}  // namespace
