// The player's game state on a small tiled level loaded the way the game
// loads one: zone damage, the hit and death timeline, checkpoints and the
// respawn through the map manager's reload, the password hand-over, the
// camera target and the Player_ script family. Expected values are worked
// out from the rules: injury 24 ticks, invincibility 120 with its first 15
// ticks early, death 168 ticks, teleport-in 180, Boots halve zone damage.

#include "support/Owned.h"
#include "actor/PlayerFixture.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "camera/CameraManager.h"
#include "platform/AudioManager.h"
#include "support/RecordingAudioBackend.h"
#include <lua.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "core/GlobalState.h"
#include "app/ScriptFamilies.h"
#include "entity/EntityManager.h"
#include "platform/ControlManager.h"
#include "platform/OptionsManager.h"
#include "resource/CorvelLumpManager.h"
#include "script/DataLibrary.h"
#include "script/LuaBinding.h"
#include "script/LuaManager.h"
#include "support/Process.h"
#include "world/LevelFixture.h"
#include "world/MapManager.h"
#include "physics/Solidity.h"
#include "entity/Zones.h"

namespace {

constexpr int kTilesW = 40;
constexpr int kTilesH = 20;
constexpr float kFloor = 360.0f;  // the floor's top row
constexpr float kStandY = kFloor - 52.0f;

// 40 x 20 tiles of 24 pixels: a floor from y 360 down and a wall at each end.
Lumps StateLevel() {
    std::vector<int16_t> tiles(kTilesW * kTilesH, -1);
    auto set = [&](int tx, int ty) { tiles[static_cast<size_t>(tx) * kTilesH + ty] = 0; };
    for (int tx = 0; tx < kTilesW; ++tx)
        for (int ty = 15; ty < kTilesH; ++ty) set(tx, ty);
    for (int ty = 0; ty < kTilesH; ++ty) {
        set(0, ty);
        set(kTilesW - 1, ty);
    }
    return {
        {"AMapInfo", TiledInfo({{"Shapes", 20}})},
        {"Layer 00", TileLayer('1', "Clips", {{"Collision", "1"}}, kTilesW, kTilesH, tiles)},
    };
}

class PlayerStateTest : public player_fixture::PlayerFixture {
protected:
    Lumps Level() const override { return StateLevel(); }
    void SetUp() override {
        PlayerFixture::SetUp();
        engine_.Boot({Managed::Options});
        Global().optionsManager->DefineOwnedBool("GodMode", false);
        StandAt(200.0f);
        Settle();
    }

    lua_State* L() { return Global().luaManager->GetLuaState(); }
    void StandAt(float x) { Player().SetPositionAutoCenter(x, kStandY, 0.0f); }
    float X() {
        HitboxRecord b;
        Player().GetHitbox(b);
        return b[HitboxRecord::kX];
    }
    float Y() {
        HitboxRecord b;
        Player().GetHitbox(b);
        return b[HitboxRecord::kY];
    }
    // One tick with the named control pressed on it (and nothing else down).
    void Tick(const char* pressed = nullptr) {
        for (const char* name : {"Up", "Down", "Left", "Right", "Jump", "Shoot", "AltShot", "Dash", "SlapMe",
                                 "KillMe"}) {
            Control* c = Global().controlManager->GetControl(name);
            const bool now = pressed && std::string(pressed) == name;
            c->pressed = now && !c->held;
            c->released = !now && c->held;
            c->held = now;
        }
        Player().Update();
        // The end of the game's tick, where a respawn loads the level again.
        Global().mapManager->PerformPendingChange();
    }
    void Settle() {
        for (int i = 0; i < 60; ++i) Tick();
    }
    DamageZone* AddDamageZone(float l, float t, float r, float b, int32_t damage, bool pit = false) {
        auto* zone = new DamageZone();
        zone->SetRectangle(l, t, r, b);
        zone->SetDamageToPlayer(damage);
        zone->SetDeathPit(pit);
        EXPECT_TRUE(Global().entityManager->RegisterSpecialObject("Damage Zone List", "Z", Owned(zone)));
        return zone;
    }
    // Runs Lua and returns what it printed on standard error.
    std::string Lua(const std::string& code) {
        ::testing::internal::CaptureStderr();
        const int status = luaL_dostring(L(), code.c_str());
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 0) << code;
        if (status != 0) lua_pop(L(), 1);
        return err;
    }
    std::string Global_(const char* name) {
        lua_getglobal(L(), name);
        std::string out = ValueText(L(), -1);
        lua_pop(L(), 1);
        return out;
    }
};

// --- Zone damage -------------------------------------------------------------------

TEST_F(PlayerStateTest, DamageZoneTable) {
    struct Case {
        const char* what;
        int32_t health;
        int32_t damage;      // of the first zone
        int32_t second;      // a second overlapping zone, 0 = none
        bool pit;            // the first zone is a death pit the player stands in
        bool boots, godMode, invincible, injured;
        int32_t healthAfter;
        bool dying, hit;
    };
    const Case cases[] = {
        {"plain damage", 10, 3, 0, false, false, false, false, false, 7, false, true},
        {"the largest zone wins", 10, 2, 5, false, false, false, false, false, 5, false, true},
        {"boots halve, rounding down", 10, 3, 0, false, true, false, false, false, 9, false, true},
        {"boots: 1 of 3 at health 1 kills", 1, 3, 0, false, true, false, false, false, 0, true, false},
        {"exactly the health kills", 3, 3, 0, false, false, false, false, false, 0, true, false},
        {"invincible: no zone damage", 10, 3, 0, false, false, false, true, false, 10, false, false},
        {"injured: no zone damage", 10, 3, 0, false, false, false, false, true, 10, false, true},
        {"a pit kills through invincibility", 10, 0, 0, true, false, false, true, false, -190, true, false},
        {"boots halve the pit too", 150, 0, 0, true, true, false, false, false, 50, false, true},
        {"god mode keeps the health", 10, 3, 0, false, false, true, false, false, 10, false, true},
        {"god mode survives a pit", 10, 0, 0, true, false, true, true, false, 10, false, true},
        {"a zone of 0 does nothing", 10, 0, 0, false, false, false, false, false, 10, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Global().entityManager->ResetSpecialLists();
        Player().ResetToBaseState();
        StandAt(200.0f);
        Settle();
        Player().SetHealth(c.health);
        if (c.boots) Player().GiveUpgrade(PlayerPony::kBoots);
        Global().optionsManager->SetBool("GodMode", c.godMode);
        if (c.invincible) Player().SetInvincibility(60);
        if (c.injured) {
            Player().SetInjuryTimer(5);
            Player().AddControlLock("Injury");
        }
        // A pit's test wants the player's top at or below the zone's top.
        if (c.pit) AddDamageZone(150.0f, kStandY - 10.0f, 260.0f, kFloor + 40.0f, 0, true);
        else AddDamageZone(150.0f, kStandY - 10.0f, 260.0f, kFloor, c.damage);
        if (c.second) AddDamageZone(190.0f, kStandY, 230.0f, kFloor, c.second);
        Player().DamageZoneTest();
        EXPECT_EQ(Player().GetHealth(), c.healthAfter);
        EXPECT_EQ(Player().IsDying(), c.dying);
        EXPECT_EQ(Player().HasControlLock("Injury"), c.hit);
        EXPECT_EQ(Player().HasControlLock("Death"), c.dying);
    }
    Global().optionsManager->SetBool("GodMode", false);
}

TEST_F(PlayerStateTest, NoZoneListOrCutsceneBypassMeansNoDamage) {
    Player().SetHealth(10);
    DamageZone* zone = AddDamageZone(150.0f, kStandY - 10.0f, 260.0f, kFloor, 4);
    Player().SetCutsceneBypass(true);
    Player().DamageZoneTest();
    EXPECT_EQ(Player().GetHealth(), 10);
    Player().SetCutsceneBypass(false);
    (void)zone;
    Player().DamageZoneTest();
    EXPECT_EQ(Player().GetHealth(), 6);
}

// --- Invincibility phases ----------------------------------------------------------

TEST_F(PlayerStateTest, InvincibilityHasNoPhasesUntilItRuns) {
    // A new player: length -1, timer 0. Neither early nor late.
    EXPECT_EQ(Player().GetInvincibilityLength(), -1);
    EXPECT_EQ(Player().GetInvincibilityTimer(), 0);
    EXPECT_FALSE(Player().IsEarlyInvincible());
    EXPECT_FALSE(Player().IsLateInvincible());
    EXPECT_FALSE(Player().IsInvincible());
    // The same once an invincibility has run out: late does not last.
    Player().SetInvincibility(20);
    for (int i = 0; i < 20; ++i) Tick();
    EXPECT_EQ(Player().GetInvincibilityTimer(), 0);
    EXPECT_FALSE(Player().IsEarlyInvincible());
    EXPECT_FALSE(Player().IsLateInvincible());
}

TEST_F(PlayerStateTest, HitInjuresFor24TicksThenInvincibleEarlyThenLate) {
    Player().SetHealth(10);
    DamageZone* zone = AddDamageZone(150.0f, kStandY - 10.0f, 260.0f, kFloor, 2);
    Tick();  // the hit; the injury timer counts its first tick in the same update
    EXPECT_EQ(Player().GetHealth(), 8);
    zone->SetDamageToPlayer(0);
    EXPECT_TRUE(Player().HasControlLock("Injury"));
    EXPECT_EQ(Player().GetInjuryTimer(), 1);
    for (int t = 2; t < 24; ++t) Tick();
    EXPECT_EQ(Player().GetInjuryTimer(), 23);
    Tick();  // 24: the injury ends, 120 ticks of invincibility start (and tick once)
    EXPECT_EQ(Player().GetInjuryTimer(), -1);
    EXPECT_FALSE(Player().HasControlLock("Injury"));
    EXPECT_EQ(Player().GetInvincibilityLength(), 120);
    EXPECT_EQ(Player().GetInvincibilityTimer(), 119);
    // Early: timer 119 down to 105, fifteen ticks.
    for (int t = 0; t < 14; ++t) Tick();
    EXPECT_EQ(Player().GetInvincibilityTimer(), 105);
    EXPECT_TRUE(Player().IsEarlyInvincible());
    Tick();
    EXPECT_EQ(Player().GetInvincibilityTimer(), 104);
    EXPECT_FALSE(Player().IsEarlyInvincible());
    EXPECT_TRUE(Player().IsLateInvincible());
    // A zone does nothing while invincible, and hurts again once it ends.
    zone->SetDamageToPlayer(3);
    for (int t = 0; t < 103; ++t) Tick();
    EXPECT_EQ(Player().GetInvincibilityTimer(), 1);
    EXPECT_EQ(Player().GetHealth(), 8);
    Tick();  // the test runs before the countdown: still invincible this tick
    EXPECT_EQ(Player().GetHealth(), 8);
    EXPECT_FALSE(Player().IsLateInvincible());
    Tick();
    EXPECT_EQ(Player().GetHealth(), 5);
}

// --- Script damage, death and respawn ----------------------------------------------

TEST_F(PlayerStateTest, DamageFiveAtHealthFiveDiesNextTickWithoutKnockBack) {
    Player().SetHealth(5);
    Lua("Player_Damage(5)");
    EXPECT_EQ(Player().GetPendingDamage(), 5);
    EXPECT_EQ(Player().GetHealth(), 5);
    Tick();
    EXPECT_EQ(Player().GetHealth(), 0);
    EXPECT_EQ(Player().GetPendingDamage(), 0);
    EXPECT_TRUE(Player().IsDying());
    EXPECT_EQ(Player().GetDyingCounter(), 0);
    EXPECT_EQ(Player().GetInjuryTimer(), -1);
    EXPECT_FALSE(Player().HasControlLock("Injury"));
    EXPECT_TRUE(Player().HasControlLock("Death"));
    Lua("dying = Player_GetProperty('IsDying')");
    EXPECT_EQ(Global_("dying"), "true");
}

TEST_F(PlayerStateTest, PendingDamageThatLeavesHealthHasNoKnockBack) {
    Player().SetHealth(9);
    Lua("Player_Damage(4)");
    Tick();
    EXPECT_EQ(Player().GetHealth(), 5);
    EXPECT_FALSE(Player().IsDying());
    EXPECT_EQ(Player().GetInjuryTimer(), -1);
}

TEST_F(PlayerStateTest, DebugKeysSlapAndKill) {
    Player().SetHealth(3);
    Tick("SlapMe");
    EXPECT_EQ(Player().GetHealth(), 2);
    EXPECT_TRUE(Player().HasControlLock("Injury"));
    Tick("KillMe");
    EXPECT_EQ(Player().GetHealth(), 0);
    EXPECT_TRUE(Player().IsDying());
}

TEST_F(PlayerStateTest, DeathLasts168TicksThenRespawnsAtTheCheckpoint) {
    auto* checkpoint = new Checkpoint();
    checkpoint->SetRectangle(150.0f, 200.0f, 260.0f, kFloor);
    ASSERT_TRUE(checkpoint->SetRespawnLocation(500.0f, 100.0f));
    checkpoint->SetCameraLocation(300.0f, 40.0f);
    ASSERT_TRUE(Global().entityManager->RegisterSpecialObject("Checkpoint List", "CP", Owned(checkpoint)));
    Tick();
    EXPECT_TRUE(checkpoint->IsActivated());
    EXPECT_EQ(Player().GetCurrentCheckpoint(), checkpoint);

    Player().SetHealth(2);
    Lua("Player_Damage(2)");
    Tick();
    ASSERT_TRUE(Player().IsDying());
    for (int t = 1; t <= 167; ++t) {
        Tick();
        ASSERT_TRUE(Player().IsDying()) << t;
        ASSERT_EQ(Player().GetDyingCounter(), t);
    }
    ::testing::internal::CaptureStderr();
    Tick();  // 168: death ends, the level loads again, teleport-in starts
    ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(Player().IsDying());
    EXPECT_EQ(Player().GetDyingCounter(), -1);
    EXPECT_FALSE(Player().HasControlLock("Death"));
    EXPECT_TRUE(Player().IsSpawning());
    EXPECT_EQ(Player().GetSpawnCounter(), 0);
    // The load reset the player for the level (health = maximum), and the
    // teleport-in started from the checkpoint and dropped onto the floor.
    EXPECT_EQ(Player().GetHealth(), Player().GetMaxHealth());
    EXPECT_EQ(X(), 500.0f);
    EXPECT_EQ(Y(), kStandY);
    float rx = 0, ry = 0;
    Player().GetRespawnPoint(rx, ry);
    EXPECT_EQ(rx, 500.0f);
    EXPECT_EQ(ry, kStandY);
    // The load took the checkpoint's camera position; it is asked for once.
    float cx = 0, cy = 0;
    EXPECT_FALSE(Player().TakeCameraRequest(cx, cy));
    // The checkpoint survived the respawn load (same level: lists kept).
    EXPECT_EQ(Player().GetCurrentCheckpoint(), checkpoint);
    for (int t = 1; t < 180; ++t) {
        Tick();
        ASSERT_TRUE(Player().IsSpawning()) << t;
    }
    Tick();
    EXPECT_FALSE(Player().IsSpawning());
    EXPECT_TRUE(Player().IsOnGround());
}

TEST_F(PlayerStateTest, WithoutCheckpointRespawnIsAtTheLevelStart) {
    // 208 pixels above the standing place: within the 256-step drop.
    Lua("MapM_SetPlayerStart(640, 100, 0)");
    Player().SetHealth(1);
    Lua("Player_Damage(1)");
    Tick();
    ::testing::internal::CaptureStderr();
    for (int t = 0; t < 168; ++t) Tick();
    ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(Player().IsSpawning());
    EXPECT_EQ(X(), 640.0f);
    EXPECT_EQ(Y(), kStandY);
}

TEST_F(PlayerStateTest, ALevelChangeForgetsTheRespawnPointAndCheckpoint) {
    auto* checkpoint = new Checkpoint();
    checkpoint->SetRectangle(150.0f, 200.0f, 260.0f, kFloor);
    ASSERT_TRUE(Global().entityManager->RegisterSpecialObject("Checkpoint List", "CP", Owned(checkpoint)));
    Tick();
    ASSERT_EQ(Player().GetCurrentCheckpoint(), checkpoint);
    Player().SetRespawnPoint(10.0f, 20.0f);
    Global().mapManager->RequestChange("State", false, -1);
    ::testing::internal::CaptureStderr();
    Global().mapManager->PerformPendingChange();
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Player().GetCurrentCheckpoint(), nullptr);
    float rx = 0, ry = 0;
    Player().GetRespawnPoint(rx, ry);
    EXPECT_EQ(rx, -1.0f);
    EXPECT_EQ(ry, -1.0f);
}

// --- Mech link ---------------------------------------------------------------------

TEST_F(PlayerStateTest, WipesClearTheMechLinkFirst) {
    for (int path = 0; path < 2; ++path) {
        SCOPED_TRACE(path == 0 ? "entity wipe" : "level change");
        auto* mech = new RootEntity();
        ASSERT_TRUE(Global().entityManager->RegisterEntity("Mech", Owned(mech)));
        ::testing::internal::CaptureStderr();
        Player().EnterMech(mech);
        ::testing::internal::GetCapturedStderr();
        ASSERT_EQ(Player().GetMech(), mech);
        Lua("inMech = Player_GetProperty('IsInMech')");
        EXPECT_EQ(Global_("inMech"), "true");
        ::testing::internal::CaptureStderr();
        if (path == 0) {
            Global().entityManager->WipeLevelEntities();
        } else {
            Global().mapManager->RequestChange("State", false, -1);
            Global().mapManager->PerformPendingChange();
        }
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(Player().GetMech(), nullptr);
        EXPECT_FALSE(Player().HasControlLock("Vuverired"));
        Lua("inMech = Player_GetProperty('IsInMech')");
        EXPECT_EQ(Global_("inMech"), "false");
        Tick();  // the player's tick runs without the mech
    }
}

// A destroyed checkpoint or mech is forgotten, however its memory is used
// again: the player remembers both by id.
TEST_F(PlayerStateTest, ADestroyedCheckpointOrMechIsForgotten) {
    auto* first = new Checkpoint();
    first->SetRectangle(150.0f, 200.0f, 260.0f, kFloor);
    ASSERT_TRUE(first->SetRespawnLocation(500.0f, 100.0f));
    ASSERT_TRUE(Global().entityManager->RegisterSpecialObject("Checkpoint List", "CP", Owned(first)));
    auto* mech = new RootEntity();
    ASSERT_TRUE(Global().entityManager->RegisterEntity("Mech", Owned(mech)));
    ::testing::internal::CaptureStderr();
    Player().EnterMech(mech);
    Tick();
    ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(Player().GetCurrentCheckpoint(), first);
    ASSERT_EQ(Player().GetMech(), mech);

    // Both destroyed by the update walks, as scripts destroy entities.
    first->SetDestruct(true);
    mech->SetDestruct(true);
    Global().entityManager->Update();
    EXPECT_EQ(Player().GetCurrentCheckpoint(), nullptr);
    EXPECT_EQ(Player().GetMech(), nullptr);
    Lua("inMech = Player_GetProperty('IsInMech')");
    EXPECT_EQ(Global_("inMech"), "false");
    Tick();
    EXPECT_FALSE(Player().HasControlLock("Vuverired"));

    // A new checkpoint the player has not reached is not the one it had.
    auto* second = new Checkpoint();
    second->SetRectangle(900.0f, 200.0f, 960.0f, kFloor);
    ASSERT_TRUE(second->SetRespawnLocation(920.0f, 100.0f));
    ASSERT_TRUE(Global().entityManager->RegisterSpecialObject("Checkpoint List", "CP2", Owned(second)));
    ::testing::internal::CaptureStderr();
    Player().Respawn();
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Player().GetCurrentCheckpoint(), nullptr);
    float rx = 0, ry = 0;
    Player().GetRespawnPoint(rx, ry);
    EXPECT_NE(rx, 920.0f);
}

// The respawn loads the level again after the update walk, not from inside
// the player's update: an auto-script that runs after the player in the
// walk sees the old level on the tick the death ends, the reloaded one on
// the next, and the level's script runs once.
TEST_F(PlayerStateTest, ARespawnLoadsTheLevelBetweenWalks) {
    std::ofstream("Data/Scripts/Maps/Move.lua") << "loads = (loads or 0) + 1\n";
    std::ofstream("listen.lua") << "seen = seen or {} seen[#seen + 1] = loads or 0\n";
    Lua("AIAutoScript_Create('Listener', 'listen.lua', 1, false) DL_PopActiveEntity()");
    Player().SetHealth(1);
    Lua("Player_Damage(1)");
    int deathEnded = 0;
    ::testing::internal::CaptureStderr();
    for (int t = 1; t <= 400 && !deathEnded; ++t) {
        const bool dyingBefore = Player().IsDying() || t == 1;
        Global().entityManager->Update();
        Global().mapManager->PerformPendingChange();
        if (dyingBefore && !Player().IsDying() && Player().IsSpawning()) deathEnded = t;
    }
    Global().entityManager->Update();
    ::testing::internal::GetCapturedStderr();
    ASSERT_GT(deathEnded, 0);
    const std::string tick = std::to_string(deathEnded);
    Lua("atDeathEnd = seen[" + tick + "] nextTick = seen[" + std::to_string(deathEnded + 1) + "]");
    EXPECT_EQ(Global_("loads"), "1");
    EXPECT_EQ(Global_("atDeathEnd"), "0");
    EXPECT_EQ(Global_("nextTick"), "1");
}

// --- Password and resets -----------------------------------------------------------

TEST_F(PlayerStateTest, PasswordResetsThenAddsTanksUpgradesAndClampedFills) {
    Player().GiveUpgrade(PlayerPony::kChest);
    Player().SetHealth(14);
    Player().AddControlLock("Cutscene Lock");
    Global().mapManager->RequestChange("Elsewhere", false, -1);
    PlayerPony::PasswordRecord record;
    record.subTankBits = 0x05 | 0x10;  // slots 0 and 2; bit 4 is no slot
    record.subTankFills[0] = 1.5f;
    record.subTankFills[1] = -0.25f;
    record.subTankFills[2] = 0.25f;
    record.subTankFills[3] = std::numeric_limits<float>::quiet_NaN();
    record.heartTankBits = 0x0F;
    record.upgradeBits = 0x11;  // slots 0 and 4: Buster and Wings
    record.progressFlags = 0xBEEF;
    ::testing::internal::CaptureStderr();
    Player().ApplyPassword(record);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(log,
              "Player is handling a password:\n Has sub tank in slot 0\n Has sub tank in slot 2\n"
              " Has heart tank in slot 0\n Has heart tank in slot 1\n Has heart tank in slot 2\n"
              " Has heart tank in slot 3\n Has upgrade in slot 0\n Has upgrade in slot 4\n");
    EXPECT_FALSE(Global().mapManager->HasPendingChange());
    // From the base state: health 1 and maximum 18, each heart +2 to both.
    EXPECT_EQ(Player().GetMaxHealth(), 26);
    EXPECT_EQ(Player().GetHealth(), 9);
    EXPECT_EQ(Player().GetSubTanksOwned(), 2);
    EXPECT_EQ(Player().GetSubTankFill(0), 1.0f);
    EXPECT_EQ(Player().GetSubTankFill(1), 0.0f);
    EXPECT_EQ(Player().GetSubTankFill(2), 0.25f);
    EXPECT_EQ(Player().GetSubTankFill(3), 0.0f);
    EXPECT_TRUE(Player().HasUpgrade(PlayerPony::kBuster));
    EXPECT_TRUE(Player().HasUpgrade(PlayerPony::kWings));
    EXPECT_FALSE(Player().HasUpgrade(PlayerPony::kChest));
    EXPECT_FALSE(Player().HasControlLock("Cutscene Lock"));
    EXPECT_EQ(Player().GetProgressFlags(), 0xBEEF);
    // The base state's box.
    EXPECT_EQ(X(), 100.0f);
    EXPECT_EQ(Y(), 100.0f);
    // The level reset fills the health to the new maximum.
    Player().ResetForLevel();
    EXPECT_EQ(Player().GetHealth(), 26);
}

TEST_F(PlayerStateTest, SubTanksFillDrainAndPack) {
    Player().AddSubTank();
    Player().AddSubTank();
    Player().AddSubTank();
    Player().FillSubTanks(14);  // half a tank into the first
    EXPECT_EQ(Player().GetSubTankFill(0), 0.5f);
    Player().FillSubTanks(28);  // the first is not full: it takes it, capped
    EXPECT_EQ(Player().GetSubTankFill(0), 1.0f);
    Player().FillSubTanks(7);
    EXPECT_EQ(Player().GetSubTankFill(1), 0.25f);
    Player().DrainSubTank(0, 14);
    Player().DrainSubTank(3, 14);  // not owned: nothing
    EXPECT_EQ(Player().GetSubTankFill(0), 0.5f);
    Player().PackSubTanks();
    EXPECT_EQ(Player().GetSubTankFill(0), 0.75f);
    EXPECT_EQ(Player().GetSubTankFill(1), 0.0f);
    for (int i = 0; i < 5; ++i) Player().AddSubTank();
    EXPECT_EQ(Player().GetSubTanksOwned(), 4);
}

// --- Script family -----------------------------------------------------------------

TEST_F(PlayerStateTest, SetEmulationMessages) {
    EXPECT_EQ(Lua("Player_SetEmulation('Jump')"), "Player_SetEmulation: Failed, invalid argument list\n");
    Player().AddControlLock("Cutscene Lock");
    EXPECT_EQ(Lua("Player_SetEmulation('Jump', 10)"), "");
    // While something is emulated the locks do not empty the controls.
    EXPECT_FALSE(Player().IsControlLocked());
    EXPECT_EQ(Lua("Player_SetEmulation('wIpEaLl', 0)"), "");
    EXPECT_TRUE(Player().IsControlLocked());
}

TEST_F(PlayerStateTest, GetPropertyTable) {
    Player().SetHealth(7);
    Lua("function Join(...) local t = {} for i = 1, select('#', ...) do t[i] = tostring((select(i, ...))) end "
        "return table.concat(t, ',') end");
    struct Case {
        const char* call;
        const char* result;  // the results joined by ","
        const char* message;
    };
    // Standing at x 200 on the floor: box 200..219 x 308..360.
    const Case cases[] = {
        {"Player_GetProperty('Dimensions')", "200,308,219,360", ""},
        {"Player_GetProperty('Center')", "209.5,334", ""},
        {"Player_GetProperty('Health')", "7", ""},
        {"Player_GetProperty('IsDying')", "false", ""},
        {"Player_GetProperty('IsFrozen')", "false", ""},
        {"Player_GetProperty('Facing')", "0", ""},
        {"Player_GetProperty('PressedJump')", "false", ""},
        // The first four weapons are owned from the start.
        {"Player_GetProperty('AtLeastOneWeapon')", "true", ""},
        {"Player_GetProperty('NeedsAmmo')", "false", ""},
        {"Player_GetProperty('Health', 1)", "", "Player_GetProperty: Failed, cannot resolve Health with 2 args.\n"},
        {"Player_GetProperty('health')", "", "Player_GetProperty: Failed, cannot resolve health with 1 args.\n"},
        {"Player_GetProperty()", "", "Player_GetProperty: Failed, invalid argument list\n"},
        {"Player_GetPosition()", "200,308", ""},
        {"Player_GetCenter()", "209.5,334", ""},
        {"Player_GetProgressFlags()", "0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        const std::string err = Lua(std::string("r = Join(") + c.call + ")");
        EXPECT_EQ(err, c.message);
        EXPECT_EQ(Global_("r"), c.result);
    }
}

TEST_F(PlayerStateTest, SetPropertyTable) {
    Lua("DL_AddPath('Root/Animations/T/H/') Anim_Create('Root/Animations/T/H/A') DL_PopActiveEntity()");
    struct Case {
        const char* call;
        const char* message;
    };
    const Case cases[] = {
        {"Player_SetProperty('Animation', 3, 'Root/Animations/T/H/A')", ""},
        {"Player_SetProperty('Animation', 4, 'Root/Nowhere')", "Player_SetProperty:  Error setting Animation Root/Nowhere\n"},
        {"Player_SetProperty('BootsAnimation', 4, 'Root/Nowhere')",
         "Player_SetProperty:  Error setting Boots Animation Root/Nowhere\n"},
        {"Player_SetProperty('ChestAnimation', 4, 'Root/Nowhere')",
         "Player_SetProperty:  Error setting Chest Animation Root/Nowhere\n"},
        {"Player_SetProperty('busterANIMATION', 4, 'Root/Nowhere')",
         "Player_SetProperty:  Error setting Buster Animation Root/Nowhere\n"},
        {"Player_SetProperty('HELMETAnimation', 4, 'Root/Nowhere')",
         "Player_SetProperty:  Error setting Helmet Animation Root/Nowhere\n"},
        {"Player_SetProperty('ProtoAnimation', 4, 'Root/Nowhere')",
         "Player_SetProperty:  Error setting Animation Root/Nowhere\n"},
        {"Player_SetProperty('ChargeAnim', 1, 'Root/Nowhere')",
         "Player_SetProperty:  Error setting charge Animation Root/Nowhere\n"},
        {"Player_SetProperty('chestanimation', 4, 'Root/Nowhere')",
         "Player_SetProperty: Failed, cannot resolve chestanimation with 3 args.\n"},
        // Slots out of range are ignored without a word.
        {"Player_SetProperty('Animation', 28, 'Root/Nowhere')", ""},
        {"Player_SetProperty('Animation', -1, 'Root/Nowhere')", ""},
        {"Player_SetProperty('ChargeAnim', 2, 'Root/Nowhere')", ""},
        {"Player_SetProperty('Health', 12)", ""},
        {"Player_SetProperty('Health')", "Player_SetProperty: Failed, cannot resolve Health with 1 args.\n"},
        {"Player_SetProperty('Upgrade_Boots', true)", ""},
        {"Player_SetProperty('Upgrade_Chest', true)", ""},
        {"Player_SetProperty('Upgrade_Chest', false)", ""},
        {"Player_SetProperty('Nonsense', 1)", "Player_SetProperty: Failed, cannot resolve Nonsense with 2 args.\n"},
        {"Player_SetProperty()", "Player_SetProperty: Failed, invalid argument list\n"},
        {"Player_SetPosition(1, 2)", "Player_SetPosition:  Failed, invalid argument lmIst\n"},
        {"Player_SetCameraVars(1, 2, 3)", "Player_SetCameraVars: Failed, invalid argument list\n"},
        {"Player_Damage()", "Player_Damage: Failed, invalid argument list\n"},
        {"Player_SetProgressFlags(0x1FFFF)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(Lua(c.call), c.message);
    }
    EXPECT_EQ(Player().GetLayerAnimationPath(PlayerPony::kLayerBody, 3), "Root/Animations/T/H/A");
    EXPECT_EQ(Player().GetLayerAnimationPath(PlayerPony::kLayerBody, 4), "");
    EXPECT_EQ(Player().GetHealth(), 12);
    EXPECT_TRUE(Player().HasUpgrade(PlayerPony::kBoots));
    EXPECT_FALSE(Player().HasUpgrade(PlayerPony::kChest));
    EXPECT_EQ(Player().GetProgressFlags(), 0xFFFF);
    // "NULL" clears a slot.
    EXPECT_EQ(Lua("Player_SetProperty('Animation', 3, 'NULL')"), "");
    EXPECT_EQ(Player().GetLayerAnimationPath(PlayerPony::kLayerBody, 3), "");
    // The position is placed whole, the box's corner there.
    EXPECT_EQ(Lua("Player_SetPosition(300.7, 120.2, 0)"), "");
    EXPECT_EQ(X(), 300.0f);
    EXPECT_EQ(Y(), 120.0f);
    // Freeze once; a second freeze does not restart the mashes.
    EXPECT_EQ(Lua("Player_Freeze() frozen = Player_GetProperty('IsFrozen')"), "");
    EXPECT_EQ(Global_("frozen"), "true");
}

// --- Camera target -----------------------------------------------------------------

TEST_F(PlayerStateTest, CameraLeadModes) {
    // Running right for a few ticks gives vx > 0; vy is the standing gravity.
    for (int i = 0; i < 5; ++i) {
        for (const char* name : {"Right"}) {
            Control* c = Global().controlManager->GetControl(name);
            c->pressed = i == 0;
            c->held = true;
        }
        Player().Update();
    }
    ASSERT_GT(Player().GetVX(), 0.0f);
    HitboxRecord b;
    Player().GetHitbox(b);
    const float cx = (b[HitboxRecord::kLeft] + b[HitboxRecord::kRight]) / 2.0f;
    const float cy = (b[HitboxRecord::kTop] + b[HitboxRecord::kBottom]) / 2.0f - 20.0f;
    float x = 0, y = 0;

    // Mode 0 (any other): the box centre, 20 above.
    Player().SetCameraVars(0, 0, 0, 7, 0, 0);
    Player().GetCameraTarget(x, y);
    EXPECT_EQ(x, cx);
    EXPECT_EQ(y, cy);

    // Linear lead: 1 a read toward the velocity, up to b = 3.
    Lua("Player_SetCameraVars(2, 0, 3, 0, 0, 0)");
    for (float expected : {1.0f, 2.0f, 3.0f, 3.0f}) {
        Player().GetCameraTarget(x, y);
        EXPECT_EQ(x, cx + expected);
    }
    // A negative mode keeps the offset; a positive one starts again at 0.
    Player().SetCameraVars(-2, 0, 3, 0, 0, 0);
    Player().GetCameraTarget(x, y);
    EXPECT_EQ(x, cx + 3.0f);
    Player().SetCameraVars(2, 0, 3, 0, 0, 0);
    Player().GetCameraTarget(x, y);
    EXPECT_EQ(x, cx + 1.0f);

    // Eased lead toward +b: 3% of what remains, at most 3 a read.
    Player().SetCameraVars(3, 0, 200, 0, 0, 0);
    float offset = 0.0f;
    for (int i = 0; i < 4; ++i) {
        float step = (200.0f - offset) * 0.03f;
        if (step > 3.0f) step = 3.0f;
        offset += step;
        Player().GetCameraTarget(x, y);
        EXPECT_EQ(x, cx + offset) << i;
    }
    EXPECT_EQ(offset, 12.0f);  // capped at 3 while 3% is more
    Player().SetCameraVars(3, 0, 50, 0, 0, 0);
    Player().GetCameraTarget(x, y);
    EXPECT_EQ(x, cx + 50.0f * 0.03f);
}

// The death's sounds by tick: "BrisaDying" as the dying counter reaches 30,
// "TeleportOut" at 54, each once.
TEST_F(PlayerStateTest, DyingPlaysItsSoundsAtThirtyAndFiftyFour) {
    std::vector<std::string> calls;
    auto backend = std::make_unique<RecordingAudioBackend>();
    backend->mirror = &calls;
    AudioManager audio(std::move(backend), AudioManager::Blocks{});
    audio.Boot();
    const std::string dyingSample = "PlaySample 1 ", teleportSample = "PlaySample 2 ";
    audio.Register("BrisaDying", "AsSound", "AsSample", "dying.wav");
    audio.Register("TeleportOut", "AsSound", "AsSample", "out.wav");
    Global().audioManager = &audio;
    ::testing::internal::CaptureStderr();
    Player().StartDying();
    std::vector<int> dyingAt, teleportAt;
    for (int tick = 0; tick < 60; ++tick) {
        calls.clear();
        Player().DyingTick();
        for (const std::string& call : calls) {
            if (call.rfind(dyingSample, 0) == 0) dyingAt.push_back(Player().GetDyingCounter());
            if (call.rfind(teleportSample, 0) == 0) teleportAt.push_back(Player().GetDyingCounter());
        }
    }
    ::testing::internal::GetCapturedStderr();
    Global().audioManager = nullptr;
    EXPECT_EQ(dyingAt, std::vector<int>{30});
    EXPECT_EQ(teleportAt, std::vector<int>{54});
}

// Mode 1, a window around the camera's centre c: a target inside
// [c + a, c + b] stays at c; outside, it is c moved by the whole pixels by
// which it left the window.
TEST_F(PlayerStateTest, CameraWindowMode) {
    engine_.Boot({Managed::Cameras});
    CorvelCamera2D* camera = ActiveCamera2D();
    ASSERT_NE(camera, nullptr);
    HitboxRecord view;
    camera->GetView(view);
    const float c = view[HitboxRecord::kX];
    Player().SetCameraVars(1, -50, 50, 0, 0, 0);
    float x = 0, y = 0;
    struct Case {
        float centre;  // the box's centre x (box 19 wide: corner = centre - 9.5)
        float target;
    } cases[] = {{c + 30.5f, c}, {c - 49.5f, c}, {c + 80.5f, c + 30.0f}, {c - 60.5f, c - 10.0f}};
    for (const Case& k : cases) {
        Player().SetPositionAutoCenter(k.centre - 9.5f, 100.0f, 0.0f);
        Player().GetCameraTarget(x, y);
        EXPECT_EQ(x, k.target) << k.centre - c;
    }
}

}  // namespace

namespace {

// Weapon properties and projectile functions handed hostile values: huge,
// infinite and NaN numbers, nil, tables with metamethods. Nothing crashes,
// and what is kept stays in range.
TEST_F(PlayerStateTest, WeaponAndProjectileFunctionsTakeHostileArguments) {
    Lua(R"(
        local evil = setmetatable({}, {__tostring = function() error("ran") end,
                                       __index = function() error("ran") end})
        local inf, nan = 1/0, 0/0
        for _, v in ipairs({1e300, -1e300, inf, -inf, nan, evil, "7", true}) do
            Player_SetProperty("SelectWeapon", v)
            Player_SetProperty("WeaponOwned", v, v)
            Player_SetProperty("WeaponEnergy", 0, v)
            Player_SetProperty("WeaponEnergy", v, 3)
            Player_GetProperty("WeaponEnergy", v)
            Proj_Create("Hostile")
            Proj_SetProperty("Position", v, v)
            Proj_SetProperty("Dimensions", v, v, v, v)
            Proj_SetProperty("Speeds", v, v, v)
            Proj_SetProperty("TargetFlags", v)
            Proj_SetProperty("DespawnTimer", v)
            Proj_SetProperty("IgnoreClips", false)
            Proj_RunMove(v, v, v)
            Proj_RunWallCrawl(v)
            Proj_SetProperty("RenderFrame", v, v, v, v)
            Proj_SetProperty("LogicScript", v)
            Proj_GetProperty("IsSideBlocked", v)
            DL_PopActiveEntity()
        end
        Proj_SetProperty(nil)
        Proj_GetProperty(evil)
    )");
    const int32_t selected = Player().GetSelectedWeapon();
    EXPECT_GE(selected, -1);
    EXPECT_LE(selected, 7);
    for (int i = 0; i < PlayerWeapon::kCount; ++i) {
        const int32_t energy = Player().GetWeapon(i)->GetEnergy();
        EXPECT_GE(energy, 0) << i;
        EXPECT_LE(energy, Player().GetWeapon(i)->GetMaxEnergy()) << i;
    }
    // The projectiles run their ticks and leave without trouble.
    for (int i = 0; i < 5; ++i) GetEntityManager()->Update();
}

}  // namespace
