// An enemy's movement and attack handlers: the path of each movement kind
// tick by tick, the handler's one-at-a-time queue with looping, the attack
// queue with its delays, the lemon shot and the spawned enemy, the limits of
// both lists, scripts that change a list while it runs, and the Lua families
// with hostile arguments.

#include "actor/AIAttack.h"
#include "actor/AIMovement.h"
#include "actor/Enemy.h"

#include "app/ScriptFamilies.h"
#include "core/GlobalState.h"
#include "entity/EntityManager.h"
#include "entity/RootProjectile.h"
#include "physics/Collision.h"
#include "physics/CollisionGeometry.h"
#include "physics/Solidity.h"
#include "script/DataLibrary.h"
#include "script/LuaBinding.h"
#include "script/LuaManager.h"
#include "support/Process.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using H = HitboxRecord;

// A line-art level of one chunk, solid where the test fills it.
struct MaskLevel {
    CollisionGeometry geometry;
    std::vector<uint8_t> mask;
    int stride;

    MaskLevel(int width, int height) : stride((width + 7) / 8) {
        geometry.kind = CollisionGeometry::Kind::kLineart;
        geometry.widthPixels = width;
        geometry.heightPixels = height;
        geometry.columns = 1;
        geometry.rows = 1;
        geometry.chunkWidth = width;
        geometry.chunkHeight = height;
        mask.assign(static_cast<size_t>(stride) * height, 0);
        geometry.chunkMasks = {mask.data()};
        geometry.maskStrides = {stride};
        geometry.maskWidths = {width};
        geometry.maskHeights = {height};
    }
    // Columns x0..x1-1, rows y0..y1-1.
    void Fill(int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                mask[static_cast<size_t>(y) * stride + x / 8] |= static_cast<uint8_t>(1u << (x % 8));
    }
};

class AIHandlersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobalState();
        Global().headless = true;
        Global().drawingEnabled = false;
        Global().dataLibrary = &library_;
        engine_.Boot({Managed::Lua, Managed::Entities});
        RegisterAllScriptFamilies(GetLuaManager()->GetLuaState());
        dir_ = MakeTempDir("aihandlers");
    }
    void TearDown() override {
        SetWorldGeometry(nullptr);
        engine_.ShutDown();
        ResetGlobalState();
    }

    // An enemy with a 16 x 16 box (or the size given) at (x, y).
    Enemy* MakeEnemy(const char* name, float x, float y, float w = 16.0f, float h = 16.0f) {
        Enemy* enemy = Enemy::CreateRegistered(name, *GetEntityManager());
        EXPECT_NE(enemy, nullptr);
        enemy->SetBoundingBoxOffsets(0.0f, 0.0f, w, h);
        enemy->SetPositionAutoCenter(x, y, 0.0f);
        return enemy;
    }
    std::string Script(const std::string& name, const std::string& body) {
        const std::string path = dir_ + "/" + name + ".lua";
        std::ofstream(path) << body;
        return path;
    }
    // Runs Lua with `active` as the active object; what it printed.
    std::string Run(const std::string& code, RootObject* active = nullptr) {
        if (active) library_.SetActiveObject(active);
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(GetLuaManager()->ExecuteString(code.c_str())) << code;
        return ::testing::internal::GetCapturedStderr();
    }
    std::string LuaText(const std::string& expression) {
        lua_State* L = GetLuaManager()->GetLuaState();
        EXPECT_EQ(luaL_dostring(L, ("return " + expression).c_str()), 0);
        const std::string text = ValueText(L, -1);
        lua_pop(L, 1);
        return text;
    }
    int CountNamed(const char* name) {
        int count = 0;
        for (auto walk = GetEntityManager()->GetMainList().StartWalk(); walk.Next();)
            if (std::string(walk.Name()) == name) ++count;
        return count;
    }
    static std::string Pointer(const void* p) {
        char text[64];
        std::snprintf(text, sizeof(text), "%p", p);
        return text;
    }

    DataLibrary library_;
    TestEngine engine_;
    std::string dir_;
};

// --- Movements ---------------------------------------------------------------

// Flying straight: each axis steps its speed toward the point and lands on
// it once less than a step (truncated) is left; the tick after arriving the
// movement is done. A negative speed flees the point.
TEST_F(AIHandlersTest, AirMovementPaths) {
    struct Case {
        const char* name;
        float destX, destY, speedX, speedY, accelX;
        std::vector<std::pair<float, float>> path;  // position after each tick
        int doneAfter;                              // 0: still running at the end
    } cases[] = {
        {"3, 3, then 1", 7, 0, 3, 3, 0, {{3, 0}, {6, 0}, {7, 0}, {7, 0}}, 4},
        {"both axes", 7, 2, 3, 1, 0, {{3, 1}, {6, 2}, {7, 2}, {7, 2}}, 4},
        {"fraction left lands", 7.5f, -2.5f, 3, 3, 0, {{3, -2.5f}, {6, -2.5f}, {7.5f, -2.5f}}, 0},
        // 3.4 truncates to 3, below the speed: it lands rather than step 3.2.
        {"truncated distance", 3.4f, 0, 3.2f, 0, 0, {{3.4f, 0}, {3.4f, 0}}, 2},
        {"flees with a negative speed", 7, 0, -2, 0, 0, {{-2, 0}, {-4, 0}, {-6, 0}}, 0},
        {"accelerates", 20, 0, 1, 0, 1, {{1, 0}, {3, 0}, {6, 0}, {10, 0}, {15, 0}, {20, 0}}, 0},
    };
    for (const Case& c : cases) {
        Enemy* enemy = MakeEnemy(c.name, 0, 0);
        AIMovement* air = enemy->Movement().AddMovement(AIMovement::kAir);
        ASSERT_NE(air, nullptr);
        EXPECT_TRUE(air->GetIgnoreEnvironment()) << "flying passes through walls by default";
        air->SetDestination(c.destX, c.destY);
        air->SetSpeed(c.speedX, c.speedY);
        air->SetAcceleration(c.accelX, 0);
        for (size_t tick = 0; tick < c.path.size(); ++tick) {
            enemy->Movement().Update();
            EXPECT_FLOAT_EQ(enemy->GetX(), c.path[tick].first) << c.name << " tick " << tick + 1;
            EXPECT_FLOAT_EQ(enemy->GetY(), c.path[tick].second) << c.name << " tick " << tick + 1;
            EXPECT_EQ(air->IsDone(), static_cast<int>(tick + 1) == c.doneAfter) << c.name << " tick " << tick + 1;
        }
    }
}

// The handler runs one movement a tick; a done one is dropped and the next
// starts on the same tick. The delay holds a movement still, the duration
// ends it.
TEST_F(AIHandlersTest, QueueRunsOneMovementAtATime) {
    Enemy* enemy = MakeEnemy("Flier", 0, 0);
    AIMovementHandler& handler = enemy->Movement();
    EXPECT_TRUE(handler.IsDoneMoving());
    AIMovement* first = handler.AddMovement(AIMovement::kAir);
    first->SetDestination(4, 0);
    first->SetSpeed(2, 0);
    AIMovement* second = handler.AddMovement(AIMovement::kAir);
    second->SetDestination(4, 10);
    second->SetSpeed(0, 1);
    second->SetDelay(2);
    second->SetDuration(3);
    const float expectedY[] = {0, 0, 0, 0, 0, 1, 2, 3, 3};
    const float expectedX[] = {2, 4, 4, 4, 4, 4, 4, 4, 4};
    for (int tick = 0; tick < 9; ++tick) {
        handler.Update();
        EXPECT_FLOAT_EQ(enemy->GetX(), expectedX[tick]) << "tick " << tick + 1;
        EXPECT_FLOAT_EQ(enemy->GetY(), expectedY[tick]) << "tick " << tick + 1;
    }
    // The second ended by its duration, 7 short of its point.
    EXPECT_TRUE(handler.IsDoneMoving());
    handler.Update();
    EXPECT_EQ(handler.Count(), 0);
}

// A wavy flight of 60 ticks at speed 2 covers 120 pixels along the line to
// the destination with one sideways wave of 5, back on the line at the end.
TEST_F(AIHandlersTest, WavyFlightCoversTicksTimesSpeedAndEndsOnTheLine) {
    Enemy* enemy = MakeEnemy("Wave", 100, 100);
    AIMovement* wave = enemy->Movement().AddMovement(AIMovement::kAirSin);
    wave->SetDuration(60);  // before the destination: the flight's length is taken from it
    wave->SetDestination(400, 100);
    wave->SetSpeed(2, 0);
    for (int tick = 1; tick <= 60; ++tick) {
        EXPECT_FALSE(wave->IsDone()) << tick;
        enemy->Movement().Update();
        if (tick == 15) {  // a quarter of the way: the wave's crest, 5 to the left of the heading
            EXPECT_NEAR(enemy->GetX(), 130.0f, 1e-3f);
            EXPECT_NEAR(enemy->GetY(), 95.0f, 1e-3f);
        }
        if (tick == 45) {  // three quarters: the trough, 5 to the right
            EXPECT_NEAR(enemy->GetY(), 105.0f, 1e-3f);
        }
    }
    EXPECT_TRUE(wave->IsDone());
    EXPECT_NEAR(enemy->GetX(), 220.0f, 1e-3f);
    EXPECT_NEAR(enemy->GetY(), 100.0f, 1e-3f);

    // A flight whose length is 0 or less (the destination set while the
    // duration was still -1, or a duration of 0) is done at once, unmoved.
    for (int duration : {-1, 0}) {
        Enemy* still = MakeEnemy("Still", 50, 50);
        AIMovement* flat = still->Movement().AddMovement(AIMovement::kAirSin);
        flat->SetDuration(duration);
        flat->SetDestination(400, 100);
        flat->SetSpeed(2, 0);
        still->Movement().Update();
        EXPECT_TRUE(flat->IsDone()) << duration;
        EXPECT_FLOAT_EQ(still->GetX(), 50.0f);
        EXPECT_FLOAT_EQ(still->GetY(), 50.0f);
    }
}

// Walking ends only standing on the ground at or past the destination's x:
// passing it in the air does not count.
TEST_F(AIHandlersTest, GroundMovementEndsOnlyOnTheGroundPastTheDestination) {
    MaskLevel level(400, 200);
    level.Fill(0, 100, 400, 200);
    SetWorldGeometry(&level.geometry);

    struct Case {
        const char* name;
        float startX;
        float startY;  // 0: dropped onto the floor first
        float destX;
    } cases[] = {
        {"on the ground, right", 40, 0, 60},
        {"on the ground, left", 60, 0, 40},
        {"airborne past the point", 40, 20, 42},
    };
    for (const Case& c : cases) {
        const float startX = c.startX;
        Enemy* enemy = MakeEnemy(c.name, startX, c.startY == 0 ? 40.0f : c.startY);
        if (c.startY == 0) enemy->SweepBy(0, 48, false, false, false, false);
        // Off the ground a walker moves across only with "AllowAirWalk".
        else enemy->SetMoveFlag(Enemy::kAllowAirWalk, true);
        const bool startedOnGround = enemy->IsSideBlocked(kSideBottom);
        EXPECT_EQ(startedOnGround, c.startY == 0) << c.name;
        AIMovement* walk = enemy->Movement().AddMovement(AIMovement::kGround);
        EXPECT_FALSE(walk->GetIgnoreEnvironment());
        EXPECT_FLOAT_EQ(walk->GetGravity(), 0.25f);
        EXPECT_FLOAT_EQ(walk->GetSpeedCapY(), 4.5f);
        walk->SetDestination(c.destX, 0);
        walk->SetSpeed(2, 0);
        bool passedInAir = false;
        int tick = 0;
        for (; tick < 200 && !walk->IsDone(); ++tick) {
            const bool passed = c.destX < startX ? enemy->GetX() <= c.destX : enemy->GetX() >= c.destX;
            const bool grounded = enemy->IsSideBlocked(kSideBottom);
            if (passed && !grounded) passedInAir = true;
            enemy->Movement().Update();
            // Done exactly when, before the tick, it stood past the point.
            EXPECT_EQ(walk->IsDone(), passed && grounded) << c.name << " tick " << tick + 1;
        }
        EXPECT_TRUE(walk->IsDone()) << c.name;
        EXPECT_TRUE(enemy->IsSideBlocked(kSideBottom)) << c.name;
        if (c.startY == 0) {
            EXPECT_FLOAT_EQ(enemy->GetX(), c.destX) << c.name;
            EXPECT_EQ(tick, 11) << c.name;  // 10 steps of 2, then the check
        } else {
            EXPECT_TRUE(passedInAir) << c.name;
            EXPECT_GT(enemy->GetX(), c.destX + 2) << c.name;
        }
    }
}

// Looping: when every movement is done the list starts over, each with its
// first delay and duration.
TEST_F(AIHandlersTest, LoopingRestoresDelaysAndDurations) {
    Enemy* enemy = MakeEnemy("Pacer", 0, 0);
    AIMovementHandler& handler = enemy->Movement();
    AIMovement* out = handler.AddMovement(AIMovement::kAir);
    out->SetDestination(6, 0);
    out->SetSpeed(3, 0);
    out->SetDelay(1);
    AIMovement* back = handler.AddMovement(AIMovement::kAir);
    back->SetDestination(0, 0);
    back->SetSpeed(3, 0);
    back->SetDelay(1);
    back->SetDuration(1);
    handler.SetLoop(true);
    // Tick 1 waits, 2-3 fly out, 4 arrives, 5 waits, 6 flies back one step
    // (its duration), 7 starts over; from then on it repeats every 6 ticks.
    const float expected[] = {0, 3, 6, 6, 6, 3, 3, 3, 6, 6, 6, 3, 3, 3, 6, 6, 6, 3, 3};
    for (int tick = 0; tick < 19; ++tick) {
        handler.Update();
        EXPECT_FLOAT_EQ(enemy->GetX(), expected[tick]) << "tick " << tick + 1;
        if (tick + 1 == 7) {
            EXPECT_EQ(out->GetDelay(), 1);
            EXPECT_EQ(back->GetDelay(), 1);
            EXPECT_EQ(back->GetDuration(), 1);
            EXPECT_FALSE(out->IsDone());
            EXPECT_FALSE(back->IsDone());
        }
    }
    EXPECT_EQ(handler.Count(), 2);
    EXPECT_FALSE(handler.IsDoneMoving());
}

// A movement with a target name flies to where that entity is when it
// starts; without destination or target, or with a missing target, it ends
// with a warning.
TEST_F(AIHandlersTest, TargetsAndMissingDestinations) {
    MakeEnemy("Beacon", 5, -4);
    Enemy* enemy = MakeEnemy("Homer", 0, 0);
    AIMovementHandler& handler = enemy->Movement();
    AIMovement* none = handler.AddMovement(AIMovement::kAir);
    AIMovement* missing = handler.AddMovement(AIMovement::kAir);
    ASSERT_TRUE(missing->SetDestinationTarget("Nobody"));
    AIMovement* homing = handler.AddMovement(AIMovement::kAir);
    EXPECT_FALSE(homing->SetDestinationTarget(""));
    ASSERT_TRUE(homing->SetDestinationTarget("Beacon"));
    homing->SetSpeed(10, 10);
    ::testing::internal::CaptureStderr();
    handler.Update();
    EXPECT_TRUE(none->IsDone());
    handler.Update();
    EXPECT_TRUE(missing->IsDone());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "AIMovement::Update warning, no destination position or target name was sets.\n"
              "AIMovement::Update warning, target name does not exist.\n");
    EXPECT_EQ(handler.Count(), 2) << "the first was dropped as the second started";
    handler.Update();
    EXPECT_FLOAT_EQ(enemy->GetX(), 5.0f);
    EXPECT_FLOAT_EQ(enemy->GetY(), -4.0f);
}

// A script-control movement runs its script every tick with itself active:
// "Timer" counts the ticks, defined values keep from tick to tick, the
// owner is reachable, and it never ends by itself.
TEST_F(AIHandlersTest, ScriptControlRunsEveryTickWithItsValues) {
    Enemy* enemy = MakeEnemy("Puppet", 0, 0);
    const std::string path = Script("control", R"(
        AISC_DefineProperty('count', 'I', 100)
        AISC_SetProperty('count', AISC_GetProperty('count') + 1)
        timer = AISC_GetProperty('Timer')
        count = AISC_GetProperty('count')
        AISC_PushOwner()
        owner = Enemy_GetProperty('Name')
    )");
    const int depth = library_.StackSize();
    Run("Enemy_PushPropertyAsActiveObject('AIMovementHandler') AIMovementHandler_AddMovement('SCRIPT CONTROL')"
        "AISC_SetScript('" + path + "') DL_PopActiveEntity() DL_PopActiveEntity()",
        enemy);
    EXPECT_EQ(library_.StackSize(), depth);
    EXPECT_EQ(library_.GetActiveObject(), enemy);
    // The run at once leaves the timer at 0.
    EXPECT_EQ(LuaText("timer"), "0");
    EXPECT_EQ(LuaText("count"), "101");
    EXPECT_EQ(LuaText("owner"), "Puppet");
    for (int tick = 1; tick <= 3; ++tick) {
        enemy->Movement().Update();
        EXPECT_EQ(LuaText("timer"), std::to_string(tick));
        EXPECT_EQ(library_.StackSize(), depth);
        EXPECT_EQ(library_.GetActiveObject(), enemy);
    }
    EXPECT_EQ(LuaText("count"), "104");
    EXPECT_FALSE(enemy->Movement().IsDoneMoving());
}

// A script may empty the list its own movement (or attack) is in, or keep
// adding to it: the handler neither reads a destroyed entry nor runs forever.
TEST_F(AIHandlersTest, ScriptsThatChangeTheRunningList) {
    Enemy* enemy = MakeEnemy("Spawner", 0, 0);
    const std::string clearMovements = Script("clearmoves", R"(
        AISC_PushOwner()
        Enemy_PushPropertyAsActiveObject('AIMovementHandler')
        AIMovementHandler_ClearAllMovements()
        for i = 1, 1000 do AIMovementHandler_AddMovement('AIR_MOVEMENT') AIMovementHandler_ClearAllMovements() end
        AIMovementHandler_AddMovement('AIR_MOVEMENT')
        DL_PopActiveEntity()
    )");
    Run("Enemy_PushPropertyAsActiveObject('AIMovementHandler') AIMovementHandler_AddMovement('SCRIPT CONTROL')"
        "DL_PopActiveEntity() DL_PopActiveEntity()",
        enemy);
    auto* control = dynamic_cast<AIScriptControl*>(enemy->Movement().At(0));
    ASSERT_NE(control, nullptr);
    control->SetScript(clearMovements);
    const int depth = library_.StackSize();
    enemy->Movement().Update();
    EXPECT_EQ(library_.StackSize(), depth);
    ASSERT_EQ(enemy->Movement().Count(), 1);
    EXPECT_EQ(enemy->Movement().At(0)->GetKind(), AIMovement::kAir);

    // A constructor that empties the spawner's queue, and one that keeps
    // queueing new attacks on it.
    const std::string clearAttacks = Script("clearattacks", R"(
        EM_PushEntity('Spawner') Enemy_PushPropertyAsActiveObject('AIAttackHandler')
        AIAttackHandler_ClearAllAttacks()
        DL_PopActiveEntity() DL_PopActiveEntity()
    )");
    const std::string addAttacks = Script("addattacks", R"(
        EM_PushEntity('Spawner') Enemy_PushPropertyAsActiveObject('AIAttackHandler')
        AIAttackHandler_CreateAttack('SPAWN_ENEMY')
        AISpawnEnemyAttack_SetProperty('PathToEnemyConstructorScript', LM_GetCallStack(0))
        DL_PopActiveEntity() DL_PopActiveEntity() DL_PopActiveEntity()
    )");
    for (const std::string& constructor : {clearAttacks, addAttacks}) {
        AIAttackHandler& attacks = enemy->Attacks();
        attacks.ClearAllAttacks();
        for (int i = 0; i < 2; ++i) {
            auto* spawn = dynamic_cast<AISpawnEnemyAttack*>(attacks.CreateAttack(AIAttack::kSpawnEnemy));
            ASSERT_NE(spawn, nullptr);
            spawn->SetConstructorScript(constructor);
        }
        attacks.SetCreateAllAtOnce(true);
        ::testing::internal::CaptureStderr();
        attacks.Update();
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(library_.StackSize(), depth);
        if (constructor == clearAttacks) {
            EXPECT_EQ(attacks.Count(), 0);
        } else {
            // Each of the two fired and queued one more, which waits for the
            // next tick.
            EXPECT_EQ(attacks.Count(), 2);
            for (int i = 0; i < 2; ++i) EXPECT_FALSE(attacks.At(i)->IsCreated());
        }
    }
}

TEST_F(AIHandlersTest, CurrentAnimationComesFromTheRunningMovementAndTheFirstAttack) {
    Enemy* enemy = MakeEnemy("Dancer", 0, 0);
    int32_t index = 0, facing = 0;
    EXPECT_FALSE(enemy->Movement().CurrentAnimation(index, facing));
    EXPECT_FALSE(enemy->Attacks().CurrentAnimation(index, facing));
    EXPECT_EQ(index, -1);
    AIMovement* done = enemy->Movement().AddMovement(AIMovement::kAir);
    done->SetAnimationIndex(1);
    done->SetDone(true);
    AIMovement* running = enemy->Movement().AddMovement(AIMovement::kAir);
    running->SetDestination(9, 9);
    running->SetAnimationIndex(2);
    running->SetDirectionFacing(1);
    enemy->Movement().SetLoop(true);
    enemy->Movement().Update();
    EXPECT_TRUE(enemy->Movement().CurrentAnimation(index, facing));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(facing, 1);
    AIAttack* first = enemy->Attacks().CreateAttack(AIAttack::kProjectile);
    first->SetAnimationIndex(4);
    enemy->Attacks().CreateAttack(AIAttack::kSpawnEnemy)->SetAnimationIndex(5);
    EXPECT_TRUE(enemy->Attacks().CurrentAnimation(index, facing));
    EXPECT_EQ(index, 4);
    EXPECT_EQ(facing, -1);
}

// --- Attacks -----------------------------------------------------------------

// Without "CreateAllAttacksAtOnce" a second attack starts only once the
// first is done; with it both run from the first tick.
TEST_F(AIHandlersTest, AttackQueueWaitsForTheFirstUnlessAllAtOnce) {
    for (bool allAtOnce : {false, true}) {
        Enemy* enemy = MakeEnemy(allAtOnce ? "All" : "One", 0, 0);
        AIAttackHandler& attacks = enemy->Attacks();
        AIAttack* first = attacks.CreateAttack(AIAttack::kProjectile);
        first->SetDelayBefore(2);
        first->SetDelayAfter(1);
        attacks.CreateAttack(AIAttack::kProjectile);
        attacks.SetCreateAllAtOnce(allAtOnce);
        // Shots in the world after each tick: the first fires on tick 3 and
        // is done on tick 4, when the second may start (and fires at once).
        const int expected[2][5] = {{0, 0, 1, 2, 2}, {1, 1, 2, 2, 2}};
        const int before = CountNamed(AILemonAttack::kProjectileName);
        for (int tick = 0; tick < 5; ++tick) {
            attacks.Update();
            EXPECT_EQ(CountNamed(AILemonAttack::kProjectileName) - before, expected[allAtOnce][tick])
                << allAtOnce << " tick " << tick + 1;
        }
        EXPECT_EQ(attacks.Count(), 0);
        EXPECT_FALSE(attacks.GetCreateAllAtOnce()) << "an empty queue clears the flag";
    }
}

// The lemon shot set up through Lua while the attack holds it goes into the
// world on execution, placed by the rule, with the attack's damage, aimed at
// the player.
TEST_F(AIHandlersTest, LemonShotIsRegisteredAndPlaced) {
    struct Case {
        const char* facing;
        float x, y;
    } cases[] = {{"Left", 105, 47}, {"Right", 115, 47}};
    for (const Case& c : cases) {
        Enemy* enemy = MakeEnemy(c.facing, 100, 50, 20, 10);
        const std::string printed = Run(
            std::string("Enemy_PushPropertyAsActiveObject('AIAttackHandler') "
                        "AIAttackHandler_CreateAttack('LEMON_PROJECTILE') "
                        "AIAttack_SetProperty('OffsetPosition', 5, -3) AIAttack_SetProperty('Damage', 4) "
                        "AIAttack_SetProperty('DelayAfterCreatingAttack', 1) "
                        "AIAttack_SetProperty('Damage', -2) AIAttack_SetProperty('AnimationDirectionFacing', '") +
                c.facing +
                "') AILemonAttack_PushPropertyAsActiveObject('Projectile') Proj_SetProperty('Speeds', 3, 0, 0) "
                "Proj_SetProperty('TargetFlags', 2) DL_PopActiveEntity() DL_PopActiveEntity() DL_PopActiveEntity()",
            enemy);
        EXPECT_EQ(printed, "");
        auto* lemon = dynamic_cast<AILemonAttack*>(enemy->Attacks().At(0));
        ASSERT_NE(lemon, nullptr);
        RootProjectile* prepared = lemon->Projectile();
        ASSERT_NE(prepared, nullptr);
        enemy->Attacks().Update();
        EXPECT_EQ(lemon->Projectile(), nullptr);
        // Still held by the queue for its delay after, so its record of the
        // shot can be read.
        ASSERT_EQ(enemy->Attacks().At(0), lemon);
        auto* shot = dynamic_cast<RootProjectile*>(GetEntityManager()->FindById(lemon->FiredId()));
        ASSERT_EQ(shot, prepared) << c.facing;
        EXPECT_NE(GetEntityManager()->GetMainList().Find(AILemonAttack::kProjectileName), nullptr);
        EXPECT_FLOAT_EQ(shot->GetX(), c.x) << c.facing;
        EXPECT_FLOAT_EQ(shot->GetY(), c.y) << c.facing;
        EXPECT_EQ(shot->GetDamage(), 4);
        EXPECT_EQ(shot->GetTargetFlags(), ProjectileTarget::kPlayer);
        EXPECT_FLOAT_EQ(shot->GetSpeedX(), 3.0f);
    }
}

// The spawned enemy appears at the offset (mirrored when facing right) and
// its constructor runs with it active and only the arguments appended.
TEST_F(AIHandlersTest, SpawnEnemyPassesOnlyAppendedArguments) {
    const std::string constructor = Script("minion", R"(
        count = LM_GetNumOfArgs()
        first = LM_GetScriptArgument(0)
        second = LM_GetScriptArgument(1)
        third = LM_GetScriptArgument(2)
        made = Enemy_GetProperty('Name')
    )");
    struct Case {
        const char* facing;
        float x;
    } cases[] = {{"Left", 60}, {"Right", 40}};
    for (const Case& c : cases) {
        Enemy* enemy = MakeEnemy("Mother", 50, 20);
        const int depth = library_.StackSize();
        const std::string printed =
            Run(std::string("Enemy_PushPropertyAsActiveObject('AIAttackHandler') "
                            "AIAttackHandler_CreateAttack('SPAWN_ENEMY') "
                            "AISpawnEnemyAttack_SetProperty('EnemyName', 'Minion") + c.facing +
                    "') "
                    "AISpawnEnemyAttack_SetProperty('PathToEnemyConstructorScript', '" +
                    constructor +
                    "') AISpawnEnemyAttack_SetProperty('ConstructorArgument', 'early') "
                    "AISpawnEnemyAttack_SetProperty('NumberOfConstructorArguments', 3) "
                    "AISpawnEnemyAttack_SetProperty('ConstructorArgument', 'a') "
                    "AISpawnEnemyAttack_SetProperty('ConstructorArgument', 2) "
                    "AIAttack_SetProperty('OffsetPosition', 10, 5) "
                    "AIAttack_SetProperty('AnimationDirectionFacing', '" +
                    c.facing + "') DL_PopActiveEntity() DL_PopActiveEntity()",
                enemy);
        EXPECT_EQ(printed, "AISpawnEnemyAttack::AddScriptArgument error, no more arguments can be added.\n");
        enemy->Attacks().Update();
        EXPECT_EQ(library_.StackSize(), depth);
        EXPECT_EQ(library_.GetActiveObject(), enemy);
        EXPECT_EQ(LuaText("count"), "2");
        EXPECT_EQ(LuaText("first"), "a");
        EXPECT_EQ(LuaText("second"), "2");
        EXPECT_EQ(LuaText("third"), "nil");
        const std::string name = std::string("Minion") + c.facing;
        EXPECT_EQ(LuaText("made"), name);
        auto* minion = dynamic_cast<Enemy*>(GetEntityManager()->FindByName(name.c_str()));
        ASSERT_NE(minion, nullptr);
        EXPECT_FLOAT_EQ(minion->GetX(), c.x) << c.facing;
        EXPECT_FLOAT_EQ(minion->GetY(), 25.0f);
    }
}

// The 11th attack and the 21st movement are refused with their warnings.
TEST_F(AIHandlersTest, FullListsRefuseWithTheirWarnings) {
    Enemy* enemy = MakeEnemy("Hoarder", 0, 0);
    std::string code = "Enemy_PushPropertyAsActiveObject('AIMovementHandler')\n";
    for (int i = 0; i < 21; ++i) code += "AIMovementHandler_AddMovement('GROUND_MOVEMENT')\n";
    code += "DL_PopActiveEntity() Enemy_PushPropertyAsActiveObject('AIAttackHandler')\n";
    for (int i = 0; i < 11; ++i) code += "AIAttackHandler_CreateAttack('LEMON_PROJECTILE') DL_PopActiveEntity()\n";
    code += "DL_PopActiveEntity()";
    const int depth = library_.StackSize();
    EXPECT_EQ(Run(code, enemy),
              "AIMovementHandler::AddMovement warning, max number of movements that can be created reached. Check "
              "your scripts\n"
              "AIAttackHandler::CreateAttack warning, max number of attacks that can be created reached. Check your "
              "scripts.\n");
    EXPECT_EQ(library_.StackSize(), depth);
    EXPECT_EQ(enemy->Movement().Count(), AIMovementHandler::kMaxMovements);
    EXPECT_EQ(enemy->Attacks().Count(), AIAttackHandler::kMaxAttacks);
    EXPECT_EQ(enemy->Movement().AddMovement(AIMovement::kAir), nullptr);
    EXPECT_EQ(enemy->Attacks().CreateAttack(AIAttack::kSpawnEnemy), nullptr);
}

// --- The Lua families --------------------------------------------------------

// Wrong counts, wrong kinds, wrong active objects and wild values: each
// prints its own message (or nothing) and changes nothing it should not.
TEST_F(AIHandlersTest, HostileArgumentsThroughLua) {
    Enemy* enemy = MakeEnemy("Target", 0, 0);
    AIMovementHandler& movements = enemy->Movement();
    AIAttackHandler& attacks = enemy->Attacks();
    auto* lemon = dynamic_cast<AILemonAttack*>(attacks.CreateAttack(AIAttack::kProjectile));
    auto* spawn = dynamic_cast<AISpawnEnemyAttack*>(attacks.CreateAttack(AIAttack::kSpawnEnemy));
    const std::string enemyAt = Pointer(static_cast<RootObject*>(enemy));
    const std::string tostring = "setmetatable({}, {__tostring = function() return 'x' end})";
    struct Case {
        RootObject* active;
        std::string code;
        std::string printed;
    } cases[] = {
        {&movements, "AIMovementHandler_AddMovement()",
         "AIMovementHandler_AddMovement: Failed, no movement type specified.\n"},
        {&movements, "AIMovementHandler_AddMovement(" + tostring + ")",
         "AIMovementHandler_AddMovement: Failed, no movement type specified.\n"},
        {&movements, "AIMovementHandler_AddMovement('SCRIPT_CONTROL')",
         "AIMovementHandler_AddMovement: Error, invalid movement type specified."},
        {&movements, "AIMovementHandler_SetProperty('Speed', 1, 2)",
         "AIMovementHandler_SetProperty: AIMovementHandler has no AIMovements.\n"},
        {&movements, "delay = AIMovementHandler_GetProperty('GetCurrentMovementDelay')",
         "AIMovementHandler_GetProperty: AIMovementHandler has no AIMovements.\n"},
        {&movements, "AIMovementHandler_GetProperty('Delay')",
         "AIMovementHandler_GetProperty: Failed, Delay does not match any property.\n"},
        {enemy, "AIMovementHandler_ClearAllMovements()",
         "Warning, current active object is not AIMovementHandler type. " + enemyAt + "\n"},
        {enemy, "AIAttackHandler_CreateAttack('LEMON_PROJECTILE')",
         "Warning, current active object is not AIAttackHandler type. " + enemyAt + "\n"},
        {enemy, "AIAttack_SetProperty('Damage', 3)",
         "Warning, current active object is not AIAttack type. " + enemyAt + "\n"},
        {&attacks, "AIAttackHandler_CreateAttack()", "AIAttackHandler_CreateAttack: No attack type specified.\n"},
        {&attacks, "AIAttackHandler_CreateAttack('LEMON', 2)",
         "AIAttackHandler_CreateAttack: Failed, cannot resolve LEMON with 2 args.\n"},
        {&attacks, "AIAttackHandler_SetProperty('CreateAllAttacksAtOnce')",
         "AIAttackHandler_SetProperty: Failed, cannot resolve CreateAllAttacksAtOnce with 1 args.\n"},
        {lemon, "AISpawnEnemyAttack_SetProperty('EnemyName', 'x')",
         "Warning, current AIAttack is not a SPAWN_ENEMY type.\n"},
        {spawn, "AILemonAttack_PushPropertyAsActiveObject('Projectile')",
         "Warning, current AIAttack is not a LEMON_PROJECTILE type.\n"},
        {lemon, "AILemonAttack_PushPropertyAsActiveObject('Shot')",
         "AILemonAttack_PushPropertyAsActiveObject: Failed, Shot does not match any property.\n"},
        {spawn, "AISpawnEnemyAttack_SetProperty('ConstructorArgument', 'x')",
         "AISpawnEnemyAttack::AddScriptArgument error, no more arguments can be added.\n"},
        {spawn,
         "AISpawnEnemyAttack_SetProperty('NumberOfConstructorArguments', 1e300) "
         "AISpawnEnemyAttack_SetProperty('NumberOfConstructorArguments', -5) "
         "AIAttack_SetProperty('DelayBeforeCreatingAttack', -3) AIAttack_SetProperty('OffsetPosition', 0/0, 1/0) "
         "AIAttack_SetProperty('AnimationDirectionFacing', 'Up')",
         "EnemyAppearance::TranslateStringDirectionFacing: Failed, invalid direction given: Up\n"},
        {enemy, "AISC_SetScript('x')", "AISC_SetScript: Failed, rActiveObject was wrong type, or NULL.\n"},
        {enemy, "sc = AISC_GetProperty('Timer')",
         "AISC_GetProperty: Failed, rActiveObject was wrong type, or NULL.\n"},
        {enemy, "sc = AISC_SetScript()", "AISC_SetScript: Failed, invalid argument list\n"},
    };
    for (const Case& c : cases) {
        const int depth = library_.StackSize();
        EXPECT_EQ(Run(c.code, c.active), c.printed) << c.code;
        EXPECT_EQ(library_.StackSize(), depth) << c.code;
    }
    EXPECT_EQ(LuaText("delay"), "0");
    EXPECT_EQ(LuaText("sc"), "nil");
    EXPECT_EQ(attacks.Count(), 2);
    EXPECT_FALSE(attacks.GetCreateAllAtOnce());
    EXPECT_EQ(spawn->GetArgumentCapacity(), INT32_MAX) << "room is promised, never allocated up front";
    EXPECT_TRUE(spawn->GetArguments().empty());
    EXPECT_EQ(spawn->GetDelayBefore(), 0);
    EXPECT_FLOAT_EQ(spawn->GetOffsetX(), 0.0f);
    EXPECT_FLOAT_EQ(spawn->GetOffsetY(), kMaxWorldCoordinate);
    EXPECT_EQ(spawn->GetDirectionFacing(), -1);

    // Wild movement values never leave the world's range or stop the game.
    const int depth = library_.StackSize();
    EXPECT_EQ(Run("AIMovementHandler_AddMovement('AIR_MOVEMENT') AIMovementHandler_AddMovement('GROUND_MOVEMENT')"
                  "AIMovementHandler_SetProperty('DestinationPosition', 0/0, 1e30)"
                  "AIMovementHandler_SetProperty('Speed', 1/0, 0/0) AIMovementHandler_SetProperty('SpeedCap', -1, 0/0)"
                  "AIMovementHandler_SetProperty('Acceleration', 1e38, 1e38)"
                  "AIMovementHandler_SetProperty('DelayBeforeMoving', -4)"
                  "AIMovementHandler_SetProperty('DurationToMove', 1e300)"
                  "AIMovementHandler_SetProperty('DestinationTarget', '')"
                  "AIMovementHandler_SetProperty('AnimationDirectionFacing', 'right')"
                  "AIMovementHandler_SetProperty('IgnoreEnvironmentCollision', true)"
                  "AIMovementHandler_ApplyStandardGravity()"
                  "delay = AIMovementHandler_GetProperty('GetCurrentMovementDelay')",
                  &movements),
              "AIMovement::SetDestinationTarget error, no target name specified.\n"
              "EnemyAppearance::TranslateStringDirectionFacing: Failed, invalid direction given: right\n");
    EXPECT_EQ(library_.StackSize(), depth);
    EXPECT_EQ(LuaText("delay"), "0");
    AIMovement* wild = movements.Last();
    ASSERT_NE(wild, nullptr);
    EXPECT_FLOAT_EQ(wild->GetDestinationY(), kMaxWorldCoordinate);
    EXPECT_FLOAT_EQ(wild->GetSpeedCapX(), 0.0f);
    EXPECT_FLOAT_EQ(wild->GetSpeedCapY(), 0.0f);
    EXPECT_EQ(wild->GetDuration(), INT32_MAX);
    EXPECT_FLOAT_EQ(wild->GetGravity(), AIMovementHandler::kStandardGravity);
    EXPECT_EQ(wild->GetDirectionFacing(), -1);
    for (int tick = 0; tick < 5; ++tick) movements.Update();
    EXPECT_TRUE(std::isfinite(enemy->GetX()));
    EXPECT_TRUE(std::isfinite(enemy->GetY()));
}

// Named values of a script-control movement follow the typed-value rules:
// integers truncate, unsigned integers wrap like a cast, numbers narrow to
// float, a text keeps its value through writes, an unknown type reads nil,
// and "Timer" is the tick counter itself.
TEST_F(AIHandlersTest, ScriptControlValuesTable) {
    Enemy* enemy = MakeEnemy("Keeper", 0, 0);
    auto* control = dynamic_cast<AIScriptControl*>(enemy->Movement().AddMovement(AIMovement::kScript));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->type, ObjectType::kNone);
    struct Case {
        const char* define;  // run first, with the movement active
        const char* read;    // the value read back
        const char* expected;
    } cases[] = {
        {"AISC_DefineProperty('i', 'I', 7.9)", "AISC_GetProperty('i')", "7"},
        {"AISC_DefineProperty('big', 'I', 1e20)", "AISC_GetProperty('big')", "2147483647"},
        {"AISC_DefineProperty('u', 'UI', -1)", "AISC_GetProperty('u')", "4294967295"},
        {"AISC_SetProperty('u', 4294967296 + 5)", "AISC_GetProperty('u')", "5"},
        {"AISC_DefineProperty('n', 'N', 0.1)", "AISC_GetProperty('n') == 0.1", "false"},
        {"AISC_SetProperty('n', 2.5)", "AISC_GetProperty('n')", "2.5"},
        {"AISC_DefineProperty('s', 'S', 5)", "AISC_GetProperty('s')", "5"},
        {"AISC_SetProperty('s', 9)", "type(AISC_GetProperty('s'))", "string"},
        {"AISC_DefineProperty('q', 'Q', 1)", "AISC_GetProperty('q')", "nil"},
        {"AISC_DefineProperty('i', 'S', 'again')", "AISC_GetProperty('i')", "7"},
        {"AISC_SetProperty('nobody', 3)", "AISC_GetProperty('nobody')", "nil"},
        {"AISC_SetProperty('Timer', 40)", "AISC_GetProperty('Timer')", "40"},
        {"AISC_SetProperty('Timer', 0/0)", "AISC_GetProperty('Timer')", "0"},
    };
    for (const Case& c : cases) {
        library_.SetActiveObject(control);
        EXPECT_EQ(Run(std::string(c.define) + " v = tostring(" + c.read + ")", control), "") << c.define;
        EXPECT_EQ(LuaText("v"), c.expected) << c.define;
    }
    EXPECT_EQ(control->ValueCount(), 7);  // Timer, i, big, u, n, s and q: the second i was not added
    EXPECT_EQ(control->GetTimer(), 0);
}

}  // namespace
