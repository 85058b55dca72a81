// The player's movement on a small tiled level loaded the way the game
// loads one, driven tick by tick through the control manager's records (or
// the player's emulation). Expected values are the movement rules worked
// out here, in the same float arithmetic: run 2 x 1.55, dash 3.5 x 1.55,
// gravity 0.25 x 1.55, jump -5.2 x 1.55.

#include "actor/PlayerFixture.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/GlobalState.h"
#include "app/ScriptFamilies.h"
#include "entity/EntityManager.h"
#include "platform/ControlManager.h"
#include "resource/CorvelLumpManager.h"
#include "script/DataLibrary.h"
#include "script/LuaManager.h"
#include "support/Process.h"
#include "world/LevelFixture.h"
#include "world/MapManager.h"
#include "physics/Solidity.h"
#include "entity/Zones.h"

namespace {

using namespace player_fixture;

class PlayerMovementTest : public PlayerFixture {};

TEST_F(PlayerMovementTest, CreationStateAndPlacement) {
    PlayerPony fresh;
    HitboxRecord box;
    fresh.GetHitbox(box);
    EXPECT_EQ(box[HitboxRecord::kLeft], 100.0f);
    EXPECT_EQ(box[HitboxRecord::kTop], 100.0f);
    EXPECT_EQ(box[HitboxRecord::kRight], 119.0f);
    EXPECT_EQ(box[HitboxRecord::kBottom], 152.0f);
    EXPECT_EQ(fresh.GetHealth(), 1);
    EXPECT_EQ(fresh.GetMaxHealth(), 18);
    EXPECT_EQ(fresh.GetRunSpeed(), kRun);
    EXPECT_EQ(fresh.GetDashSpeed(), kDash);
    EXPECT_EQ(fresh.GetWallKickLockout(), 12);
    // Placing truncates toward zero and puts the corner there.
    fresh.SetPositionAutoCenter(10.7f, 20.9f, -3.5f);
    fresh.GetHitbox(box);
    EXPECT_EQ(box[HitboxRecord::kX], 10.0f);
    EXPECT_EQ(box[HitboxRecord::kY], 20.0f);
    EXPECT_EQ(box[HitboxRecord::kZ], -3.0f);
    EXPECT_EQ(box[HitboxRecord::kBottom], 72.0f);
    float cx, cy;
    fresh.GetCameraTarget(cx, cy);
    EXPECT_EQ(cx, 19.5f);
    EXPECT_EQ(cy, 26.0f);
    // Upgrades by number.
    EXPECT_FALSE(fresh.HasUpgrade(PlayerPony::kWings));
    fresh.GiveUpgrade(5);
    EXPECT_TRUE(fresh.HasUpgrade(5));
    EXPECT_FALSE(fresh.HasUpgrade(1));
    EXPECT_FALSE(fresh.HasUpgrade(6));
}

TEST_F(PlayerMovementTest, RunsAndTurnsOnTheGround) {
    StandAt(200.0f);
    PlayerLogState s = Settle();
    ASSERT_STREQ(s.mode, "ground");
    const float startX = s.x;
    for (int i = 0; i < 10; ++i) {
        s = Tick({"Right"});
        EXPECT_EQ(s.vx, kRun) << i;
    }
    EXPECT_GE(s.x, startX + 30.0f);
    EXPECT_LE(s.x, startX + 31.0f);
    EXPECT_EQ(s.y, kFloor - 52.0f);
    // Turning: the first tick only turns.
    s = Tick({"Left"});
    EXPECT_EQ(s.vx, kRun);
    EXPECT_TRUE(Flag(s, kLogFacingLeft));
    EXPECT_EQ(Tick({"Left"}).vx, 0.0f);
    EXPECT_EQ(Tick({"Left"}).vx, -kRun);
    // Both directions held count as none.
    EXPECT_EQ(Tick({"Left", "Right"}).vx, 0.0f);
    EXPECT_TRUE(Flag(Tick(), kLogStandingIdle));
}

TEST_F(PlayerMovementTest, JumpRisesUnderGravityAndShortHopsAfterThreeTicks) {
    struct Case {
        int heldTicks;
        int risingTicks;  // ticks logged with vy < 0
    } cases[] = {{30, 20}, {1, 3}, {2, 3}, {5, 5}};  // -8.06 + 20 x 0.3875 < 0
    for (const Case& c : cases) {
        StandAt(400.0f);
        Settle();
        float v = kJump;
        int rising = 0;
        bool cut = false;
        for (int t = 1; t <= 40; ++t) {
            PlayerLogState s = Tick(t <= c.heldTicks ? std::set<std::string>{"Jump"} : std::set<std::string>{});
            if (std::string(s.mode) == "ground") break;
            if (!cut && t > c.heldTicks && t > 3 && v < 0.0f) {
                v = 0.0f;  // released (after the minimum hold): the rise stops
                cut = true;
            }
            v += kGravity;
            if (v > kFallCap) v = kFallCap;
            EXPECT_EQ(s.vy, v) << c.heldTicks << " tick " << t;
            if (s.vy < 0.0f) ++rising;
        }
        EXPECT_EQ(rising, c.risingTicks) << c.heldTicks;
    }
}

TEST_F(PlayerMovementTest, GroundDashLastsThirtySixTicksThenWaitsFour) {
    for (int pressTick = 38; pressTick <= 42; ++pressTick) {
        StandAt(100.0f);
        Settle();
        for (int t = 0; t < 10; ++t) Tick();  // clear of the previous round's dash
        for (int t = 1; t <= 36; ++t) {
            PlayerLogState s = Tick({"Dash"});
            ASSERT_EQ(s.vx, kDash) << t;
            ASSERT_EQ(Flag(s, kLogDashing), t < 36) << t;
        }
        EXPECT_EQ(Tick().vx, 0.0f);  // tick 37
        for (int t = 38; t < pressTick; ++t) Tick();
        // Counted from the dash's end, more than 4 ground ticks must pass.
        const PlayerLogState s = Tick({"Dash"});
        EXPECT_EQ(Flag(s, kLogDashing), pressTick >= 41) << pressTick;
        EXPECT_EQ(s.vx, pressTick >= 41 ? kDash : 0.0f) << pressTick;
    }
}

TEST_F(PlayerMovementTest, DashJumpKeepsDashSpeedAndALedgeDropsToRunSpeed) {
    StandAt(100.0f);
    Settle();
    for (int t = 0; t < 3; ++t) EXPECT_EQ(Tick({"Right", "Dash"}).vx, kDash);
    PlayerLogState s = Tick({"Right", "Dash", "Jump"});
    EXPECT_TRUE(Flag(s, kLogDashJump));
    for (int t = 0; t < 10; ++t) {
        s = Tick({"Right", "Dash", "Jump"});
        ASSERT_STREQ(s.mode, "air");
        EXPECT_EQ(s.vx, kDash) << t;
    }
    // Reversing in the air drops to run speed.
    s = Tick({"Left", "Dash", "Jump"});
    EXPECT_EQ(s.vx, -kRun);

    // Off the platform's right edge (x 311) during a ground dash.
    StandAt(280.0f, kPlatformTop);
    s = Settle();
    ASSERT_STREQ(s.mode, "ground");
    bool sawAir = false;
    for (int t = 0; t < 20 && !sawAir; ++t) {
        s = Tick({"Right", "Dash"});
        if (std::string(s.mode) == "air") {
            // The tick that crossed the edge was still a ground tick; the
            // first airborne one drops the dash.
            sawAir = true;
            s = Tick({"Right", "Dash"});
            EXPECT_EQ(s.vx, kRun);
            EXPECT_FALSE(Flag(s, kLogDashing));
        } else {
            EXPECT_EQ(s.vx, kDash);
        }
    }
    EXPECT_TRUE(sawAir);
    EXPECT_EQ(Tick({"Right", "Dash"}).vx, kRun);
}

TEST_F(PlayerMovementTest, WallSlideStartsOnTheThirdTickAndFallsCapped) {
    // Right side against the pillar, in the air.
    Player().SetPositionAutoCenter(kPillarLeft - 19.0f, 40.0f, 0.0f);
    float v = 0.0f;
    for (int t = 1; t <= 40; ++t) {
        const PlayerLogState s = Tick({"Right"});
        ASSERT_STREQ(s.mode, "air") << t;
        // Tick 1 starts at vy 0 (not yet falling); the slide counter is 0
        // on tick 2, and from 2 (tick 4) the player slides.
        const int counter = t - 2;
        if (counter >= 2 && counter < 12) v = 0.001f - kGravity;
        v += kGravity;
        const float cap = counter >= 2 ? kSlideCap : kFallCap;
        if (v > cap) v = cap;
        EXPECT_EQ(s.vy, v) << t;
        EXPECT_EQ(Flag(s, kLogWallSliding), counter >= 2) << t;
        EXPECT_TRUE(Flag(s, kLogRightBlocked)) << t;
    }
    EXPECT_EQ(v, kSlideCap);
    // Letting go turns the player away from the wall.
    const PlayerLogState s = Tick();
    EXPECT_FALSE(Flag(s, kLogWallSliding));
    EXPECT_TRUE(Flag(s, kLogFacingLeft));
}

TEST_F(PlayerMovementTest, WallKickHoversFiveTicksThenLeapsAndLocksOut) {
    struct Case {
        int lockout, pressTick;
        bool kicks;
    } cases[] = {{12, 12, false}, {12, 13, true}, {16, 16, false}, {16, 17, true}};
    for (const Case& c : cases) {
        // Face right on the floor, then into the shaft (x 816..839): walls
        // near on both sides; facing right, the kick goes off the right wall.
        StandAt(400.0f);
        Settle();
        Tick({"Right"});
        Tick();
        Player().SetPositionAutoCenter(818.0f, 150.0f, 0.0f);
        Player().SetWallKickLockout(c.lockout);
        for (int t = 1; t <= 6; ++t) {
            const PlayerLogState s = Tick(t == 1 ? std::set<std::string>{"Jump"} : std::set<std::string>{});
            EXPECT_TRUE(Flag(s, kLogWallKicking)) << t;
            if (t <= 5) {
                EXPECT_EQ(s.vx, 0.0f) << t;
                EXPECT_EQ(s.vy, -kGravity) << t;
            } else {
                EXPECT_EQ(s.vx, -2.0f * kRun);
                EXPECT_EQ(s.vy, kJump + kGravity);  // the kick's -8.06, then gravity
            }
        }
        for (int t = 7; t < c.pressTick; ++t) Tick();
        // The kick itself ends on its 12th tick.
        PlayerLogState s = Tick({"Jump"});
        EXPECT_EQ(Flag(s, kLogWallKicking), c.kicks) << c.lockout << " at " << c.pressTick;
        for (int i = 0; i < 40; ++i) Tick();
    }
}

TEST_F(PlayerMovementTest, LadderDownFromTheTopAndBackUpOntoIt) {
    // A ladder from y 264 to the floor at x 480..504.
    AddZone<LadderZone>("Ladder List", "L", 480.0f, 264.0f, 504.0f, kFloor);
    // Standing on its top.
    StandAt(484.0f, 264.0f);
    PlayerLogState s = Settle();
    ASSERT_STREQ(s.mode, "ground");
    ASSERT_EQ(s.y, 212.0f);
    s = Tick({"Down"});
    EXPECT_STREQ(s.mode, "ladder");
    EXPECT_EQ(s.y, 212.0f + 16.0f);
    // x centred on the ladder: round(492 - 9.5 + 2)
    EXPECT_EQ(s.x, 485.0f);
    // Up again: the player ends standing exactly on the top.
    for (int t = 0; t < 60 && std::string(s.mode) == "ladder"; ++t) s = Tick({"Up"});
    EXPECT_STREQ(s.mode, "ground");
    EXPECT_EQ(s.y, 264.0f - 52.0f);

    // From the floor: Up grabs, 12 ticks pass, then 2 pixels a tick.
    StandAt(484.0f);
    Settle();
    s = Tick({"Up"});
    ASSERT_STREQ(s.mode, "ladder");
    const float grabbedY = s.y;
    for (int t = 1; t <= 11; ++t) EXPECT_EQ(Tick({"Up"}).y, grabbedY) << t;
    EXPECT_EQ(Tick({"Up"}).y, grabbedY - 2.0f);
    for (int t = 0; t < 80 && std::string(s.mode) == "ladder"; ++t) s = Tick({"Up"});
    EXPECT_STREQ(s.mode, "ground");
    EXPECT_EQ(s.y, 264.0f - 52.0f);
    // Jump lets go.
    StandAt(484.0f);
    Settle();
    ASSERT_STREQ(Tick({"Up"}).mode, "ladder");
    Tick({"Up"});
    EXPECT_STRNE(Tick({"Up", "Jump"}).mode, "ladder");
}

TEST_F(PlayerMovementTest, WaterSlowsTheFall) {
    AddZone<WaterZone>("Water List", "W", 400.0f, 0.0f, 700.0f, kFloor);
    Player().SetPositionAutoCenter(500.0f, 30.0f, 0.0f);
    const float waterGravity = 0.55f * kGravity;
    const float waterCap = 0.55f * kFallCap;
    float v = 0.0f;
    float highest = 0.0f;
    for (int t = 1; t <= 60; ++t) {
        const PlayerLogState s = Tick();
        if (std::string(s.mode) != "air") break;
        EXPECT_TRUE(Flag(s, kLogInWater)) << t;
        // Gravity in water applies from the first air tick; the cap once falling.
        v += waterGravity;
        if (v > waterCap) v = waterCap;
        EXPECT_EQ(s.vy, v) << t;
        if (s.vy > highest) highest = s.vy;
    }
    EXPECT_EQ(highest, waterCap);
}

TEST_F(PlayerMovementTest, HighFrictionSlideZoneHoldsTheDashBack) {
    SlideZone* zone = AddZone<SlideZone>("Slide List", "S", 24.0f, 300.0f, 900.0f, kFloor);
    zone->SetFrictionLeft(2.0f);
    zone->SetFrictionRight(2.0f);
    StandAt(300.0f);
    Settle();
    PlayerLogState s;
    for (int t = 0; t < 4; ++t) s = Tick({"Right", "Dash"});
    EXPECT_EQ(s.vx, 0.25f * kDash);
    for (int t = 0; t < 10; ++t) Tick();
    for (int t = 0; t < 4; ++t) s = Tick({"Left", "Dash"});
    EXPECT_EQ(s.vx, -0.5f * kDash);
    // Walking: run speed / f a tick, at most 0.75 x run speed.
    for (int t = 0; t < 40; ++t) Tick();
    EXPECT_EQ(Tick({"Right"}).vx, 0.0f);  // turning
    EXPECT_EQ(Tick({"Right"}).vx, kRun / 2.0f);
    EXPECT_EQ(Tick({"Right"}).vx, 0.75f * kRun);
}

TEST_F(PlayerMovementTest, PushZoneAndApplyPushMoveTheStandingPlayer) {
    PushZone* push = AddZone<PushZone>("Push List", "P", 24.0f, 200.0f, 400.0f, kFloor);
    push->SetPush(1.5f, 0.0f);
    StandAt(200.0f);
    PlayerLogState s = Settle();
    const float x0 = s.x;
    for (int t = 0; t < 4; ++t) s = Tick();
    EXPECT_EQ(s.vx, 1.5f);
    EXPECT_EQ(s.x, x0 + 6.0f);
    // A script push adds on top for one tick.
    Player().ApplyPush(2.0f, 0.0f, 0.0f);
    EXPECT_EQ(Tick().vx, 3.5f);
    EXPECT_EQ(Tick().vx, 1.5f);
}

TEST_F(PlayerMovementTest, FrozenPlayerMashesFree) {
    struct Case {
        std::set<std::string> mash;
        int pressesToEscape;
    } cases[] = {{{"Jump"}, 30}, {{"Left", "Right"}, 30}, {{"Left", "Jump", "Dash", "Shoot"}, 8}};
    for (const Case& c : cases) {
        StandAt(200.0f);
        Settle();
        Player().Freeze(30);
        int presses = 0;
        PlayerLogState s;
        for (int t = 0; t < 200 && Player().IsFrozen(); ++t) {
            // Press on even ticks, release on odd ones.
            s = Tick(t % 2 == 0 ? c.mash : std::set<std::string>{});
            if (t % 2 == 0) ++presses;
            if (Player().IsFrozen()) {
                EXPECT_EQ(s.vx, 0.0f);
            }
        }
        EXPECT_EQ(presses, c.pressesToEscape);
        EXPECT_STRNE(s.mode, "frozen");
    }
}

TEST_F(PlayerMovementTest, LocksEmptyTheControlsAndEmulationOverridesThem) {
    StandAt(200.0f);
    Settle();
    Player().AddControlLock("Cutscene Lock");
    Player().AddControlLock("Cutscene Lock");
    Player().AddControlLock("Injury");
    EXPECT_EQ(Player().ControlLockCount(), 2);
    PlayerLogState s = Tick({"Right"});
    EXPECT_EQ(s.vx, 0.0f);
    EXPECT_TRUE(Flag(s, kLogControlLocked));

    // Emulation wins over the locks; n ticks hold for n - 1.
    Player().SetEmulation("Right", 4);
    EXPECT_FALSE(Player().IsControlLocked());
    for (int t = 1; t <= 3; ++t) {
        s = Tick();
        EXPECT_EQ(s.vx, kRun) << t;
        EXPECT_FALSE(Flag(s, kLogControlLocked));
    }
    s = Tick();
    EXPECT_EQ(s.vx, 0.0f);
    EXPECT_TRUE(Player().GetControlRecord(PlayerPony::kRight).released);
    EXPECT_TRUE(Flag(Tick({"Right"}), kLogControlLocked));

    Player().RemoveControlLocksByPrefix("Cut");
    EXPECT_FALSE(Player().HasControlLock("Cutscene Lock"));
    EXPECT_TRUE(Player().HasControlLock("Injury"));
    Player().RemoveControlLocksByPrefix("*");
    EXPECT_EQ(Player().ControlLockCount(), 0);
    // Past the double-tap window of the emulated press.
    for (int t = 0; t < 25; ++t) Tick();
    EXPECT_EQ(Tick({"Right"}).vx, kRun);
    // Emulated jump from the ground.
    Player().SetEmulation("Jump", 2);
    s = Tick();
    EXPECT_EQ(s.vy, kJump + kGravity);
    Player().ClearEmulation();
}

TEST_F(PlayerMovementTest, TeleportInHoldsHealthAndEndsAfter180Ticks) {
    StandAt(200.0f);
    Settle();
    Player().AddControlLock("Cutscene Lock");
    Player().AddControlLock("Spawn");
    Player().StartTeleportIn();
    PlayerLogState s;
    for (int t = 1; t < 180; ++t) {
        s = Tick({"Right"});
        ASSERT_STREQ(s.mode, "teleport") << t;
        EXPECT_EQ(s.health, 18);
        EXPECT_EQ(s.vx, 0.0f);
    }
    s = Tick();
    EXPECT_STREQ(s.mode, "ground");
    EXPECT_TRUE(Flag(s, kLogStandingIdle));
    EXPECT_TRUE(Player().HasControlLock("Cutscene Lock"));
    EXPECT_FALSE(Player().HasControlLock("Spawn"));
}

TEST_F(PlayerMovementTest, KnockBackPushesAwayFromTheFacing) {
    StandAt(200.0f);
    Settle();
    Player().StartKnockBack();
    Player().SetInjuryTimer(0);
    PlayerLogState s = Tick();
    EXPECT_EQ(s.vx, -1.0f);
    EXPECT_EQ(s.vy, -2.9f + kGravity);
    EXPECT_TRUE(Flag(s, kLogMomentumCarry));
    // Knock-back lasts while the injury timer runs (24 ticks).
    for (int t = 2; t < 24; ++t) EXPECT_EQ(Tick().vx, -1.0f) << t;
    for (int t = 0; t < 3; ++t) s = Tick();
    EXPECT_NE(s.vx, -1.0f);
}

}  // namespace
