#pragma once
// The player on a small tiled level loaded the way the game loads one,
// driven tick by tick through the control manager's records. Expected
// values in the tests are the rules worked out in the same float
// arithmetic: run 2 x 1.55, dash 3.5 x 1.55, gravity 0.25 x 1.55, jump
// -5.2 x 1.55.

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/Owned.h"
#include "actor/PlayerPony.h"
#include "camera/CameraManager.h"
#include "core/GlobalState.h"
#include "app/ScriptFamilies.h"
#include "entity/EntityManager.h"
#include "platform/ControlManager.h"
#include "platform/OptionsManager.h"
#include "resource/CorvelLumpManager.h"
#include "script/DataLibrary.h"
#include "script/LuaManager.h"
#include "support/Process.h"
#include "support/TestEngine.h"
#include "world/LevelFixture.h"
#include "world/MapManager.h"
#include "physics/Solidity.h"
#include "entity/Zones.h"

namespace player_fixture {

const float kRun = 2.0f * 1.55f;
const float kDash = 3.5f * 1.55f;
const float kGravity = 0.25f * 1.55f;
const float kJump = -5.2f * 1.55f;
const float kFallCap = 4.5f * 1.55f;
const float kSlideCap = 1.75f * 1.55f;

// The level, 40 x 20 tiles of 24 pixels: floor from y 360 down, walls at
// both ends, a platform (x 120..311, top y 240), a shaft of one tile
// (x 816..839) between two walls from the top to y 312, and a pillar at
// x 720..743 from the top to the floor.
constexpr int kTilesW = 40;
constexpr int kTilesH = 20;
constexpr float kFloor = 360.0f;
constexpr float kPlatformTop = 240.0f;
constexpr float kPillarLeft = 720.0f;

inline Lumps MovementLevel() {
    std::vector<int16_t> tiles(kTilesW * kTilesH, -1);
    auto set = [&](int tx, int ty) { tiles[static_cast<size_t>(tx) * kTilesH + ty] = 0; };
    for (int tx = 0; tx < kTilesW; ++tx)
        for (int ty = 15; ty < kTilesH; ++ty) set(tx, ty);
    for (int ty = 0; ty < kTilesH; ++ty) {
        set(0, ty);
        set(kTilesW - 1, ty);
        set(30, ty);  // pillar
    }
    for (int tx = 5; tx <= 12; ++tx) set(tx, 10);  // platform
    for (int ty = 0; ty <= 12; ++ty) {
        set(33, ty);  // shaft walls
        set(35, ty);
    }
    return {
        {"AMapInfo", TiledInfo({{"Shapes", 20}})},
        {"Layer 00", TileLayer('1', "Clips", {{"Collision", "1"}}, kTilesW, kTilesH, tiles)},
    };
}

// Builds the managers the player needs, writes the level `Level()` gives
// and loads it. Managers a derived fixture adds (camera, options) boot
// into the same engine record and go with it. `Base` is the test class
// below it: a window test's fixture puts the player in front of a real
// window.
template <class Base = ::testing::Test>
class PlayerFixtureT : public Base {
protected:
    // Derived fixtures name it as they name any base.
    using PlayerFixture = PlayerFixtureT;
    virtual Lumps Level() const { return MovementLevel(); }
    void SetUp() override {
        Base::SetUp();
        if (::testing::Test::HasFatalFailure()) return;
        ResetGlobalState();
        Global().headless = true;
        Global().drawingEnabled = false;
        dir_ = MakeTempDir("player");
        ASSERT_EQ(getcwd(savedCwd_, sizeof savedCwd_), savedCwd_);
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        std::filesystem::create_directories("Data/Maps");
        std::filesystem::create_directories("Data/Scripts/Maps");
        Global().dataLibrary = &library_;
        Global().lumpManager = &lumps_;
        engine_.Boot({Managed::Lua, Managed::Entities, Managed::Maps, Managed::Controls});
        RegisterAllScriptFamilies(Global().luaManager->GetLuaState());
        ::testing::internal::CaptureStderr();
        Global().controlManager->DefineDefaultControls(false);
        WriteLevelFile("Data/Maps/Move.clf", Level());
        const bool loaded = Global().mapManager->LoadMap("Move");
        ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(loaded);
    }
    void TearDown() override {
        engine_.ShutDown();
        SetWorldGeometry(nullptr);
        EXPECT_EQ(chdir(savedCwd_), 0);
        Base::TearDown();
        ResetGlobalState();
    }

    PlayerPony& Player() { return *static_cast<PlayerPony*>(Global().entityManager->GetPlayer()); }

    // Feet on `floor` at x.
    void StandAt(float x, float floor = kFloor) { Player().SetPositionAutoCenter(x, floor - 52.0f, 0.0f); }

    // One tick with exactly these controls down; edges from the last tick.
    PlayerLogState Tick(const std::set<std::string>& down = {}) {
        for (const char* name : {"Up", "Down", "Left", "Right", "Jump", "Shoot", "AltShot", "Dash", "ShoulderL",
                                 "ShoulderR", "Weapon1", "Weapon2", "Weapon3", "Weapon4", "Weapon5", "Weapon6",
                                 "Weapon7", "Weapon8", "Weapon9"}) {
            Control* c = Global().controlManager->GetControl(name);
            const bool now = down.count(name) > 0;
            c->pressed = now && !c->held;
            c->released = !now && c->held;
            c->held = now;
        }
        Player().Update();
        // The end of the game's tick, where a respawn loads the level again.
        if (Global().mapManager) Global().mapManager->PerformPendingChange();
        PlayerLogState s;
        Player().GetLogState(s);
        return s;
    }
    // Ticks until the player stands (at most `limit`).
    PlayerLogState Settle(int limit = 120) {
        PlayerLogState s;
        for (int i = 0; i < limit; ++i) {
            s = Tick();
            if (std::string(s.mode) == "ground" && s.vy == kGravity) break;
        }
        return s;
    }
    template <class Z>
    Z* AddZone(const char* list, const char* name, float l, float t, float r, float b) {
        auto* zone = new Z();
        zone->SetRectangle(l, t, r, b);
        EXPECT_TRUE(Global().entityManager->RegisterSpecialObject(list, name, Owned(zone)));
        return zone;
    }
    static bool Flag(const PlayerLogState& s, PlayerLogFlag f) { return (s.flags >> f) & 1u; }

    std::string dir_;
    char savedCwd_[4096];
    DataLibrary library_;
    CorvelLumpManager lumps_;
    // The player's managers. A window test's base keeps the display manager
    // in a record of its own, which goes after this one: the window
    // outlives everything drawn in it.
    TestEngine engine_;
};
using PlayerFixture = PlayerFixtureT<>;
}  // namespace player_fixture
