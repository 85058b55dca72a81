// Numbers from scripts that no level holds: huge, infinite and NaN targets,
// positions and lengths handed to the camera, the player, the checkpoints
// and the map manager. Each one used to reach a float-to-int conversion out
// of range (a sanitized build stops there; a plain one goes on with a wrong
// value). Now each is clamped, or a NaN keeps what was there, and the game
// goes on: the view moves at most its steps per tick and stays finite, the
// player stays within the level range and keeps colliding.

#include "actor/PlayerFixture.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <string>

#include "camera/CameraManager.h"
#include "physics/Collision.h"

namespace {

using H = HitboxRecord;
using player_fixture::kFloor;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kFar = kMaxWorldCoordinate;

class ScriptNumbersTest : public player_fixture::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        if (HasFatalFailure()) return;
        engine_.Boot({Managed::Cameras, Managed::Options});
        Global().optionsManager->DefineOwnedBool("GodMode", false);
        StandAt(200.0f);
        Settle();
    }

    // Runs Lua and returns what it printed on standard error.
    std::string Lua(const std::string& code) {
        ::testing::internal::CaptureStderr();
        const bool ran = Global().luaManager->ExecuteString(code.c_str());
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(ran) << code << "\n" << err;
        return err;
    }
    CorvelCamera2D& Camera() { return *ActiveCamera2D(); }
    HitboxRecord View() {
        HitboxRecord view;
        Camera().GetView(view);
        return view;
    }
    HitboxRecord Box() {
        HitboxRecord box;
        Player().GetHitbox(box);
        return box;
    }
    static bool Finite(const HitboxRecord& r) {
        for (int i : {H::kX, H::kY, H::kLeft, H::kTop, H::kRight, H::kBottom})
            if (!std::isfinite(r[i])) return false;
        return true;
    }
    // A few game ticks of the player and the camera following it.
    void Play(int ticks) {
        for (int i = 0; i < ticks; ++i) {
            Tick();
            Camera().Update();
        }
    }
};

// Each call moves the view toward its target by at most the camera's seven
// steps per axis; the follow afterwards goes on as usual.
TEST_F(ScriptNumbersTest, CameraTargetsFarOutMoveTheViewBySteps) {
    const char* const calls[] = {
        "Camera_CallFunc('CenterOnTarget', -1e300, 0)",
        "Camera_CallFunc('CenterOnTarget', 1e300, -1/0)",
        "Camera_CallFunc('CenterOnTarget', 0/0, 0/0)",
        "Camera_CallFunc('CenterOnBox', 2147483647, 2147483647, 2147483647, 2147483647)",
        "Camera_CallFunc('CenterOnBox', -2147483648, -2147483648, 2147483647, 2147483647)",
        "Camera_CallFunc('CenterOnBox', -1e300, 0, 1e300, 0, false, true, true)",
    };
    for (const char* call : calls) {
        // Bounds far beyond any level are clamped to the level range.
        Lua("Camera_SetProperty('Boundaries', -1e300, -1e300, 1e300, 1e300)");
        float l = 0, t = 0, r = 0, b = 0;
        Camera().GetBoundaries(l, t, r, b);
        EXPECT_EQ(l, -kFar);
        EXPECT_EQ(b, kFar);
        Camera().SetPosition(100.0f, 50.0f);
        Lua(call);
        const HitboxRecord view = View();
        ASSERT_TRUE(Finite(view)) << call;
        EXPECT_LE(std::fabs(view[H::kLeft] - 100.0f), 7.0f) << call;
        EXPECT_LE(std::fabs(view[H::kTop] - 50.0f), 7.0f) << call;
        const float zoom = Global().mapManager->GetViewZoom();
        EXPECT_GE(zoom, 0.4f) << call;
        EXPECT_LE(zoom, 2.0f) << call;
        Play(3);
        EXPECT_TRUE(Finite(View())) << call;
    }
}

// A NaN lead distance used to turn the eased lead's offset, and so the
// camera target, into NaN: it counts as 0, the target is the plain one.
TEST_F(ScriptNumbersTest, CameraLeadDistancesThatAreNoNumberCountAsZero) {
    Lua("Player_SetCameraVars(3, 0/0, 0/0, 3, 0/0, 0/0)");
    Play(3);
    const HitboxRecord box = Box();
    float x = 0, y = 0;
    Player().GetCameraTarget(x, y);
    EXPECT_EQ(x, (box[H::kLeft] + box[H::kRight]) / 2.0f);
    EXPECT_EQ(y, (box[H::kTop] + box[H::kBottom]) / 2.0f - 20.0f);
    EXPECT_TRUE(Finite(View()));
    // Infinite ones are clamped: the eased lead still moves 3 a read.
    Lua("Player_SetCameraVars(2, -1/0, 1/0, 3, -1/0, 1/0)");
    Play(3);
    Player().GetCameraTarget(x, y);
    EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
    EXPECT_TRUE(Finite(View()));
}

// A pusher steering toward 1e30 moves the view its steps a tick; a NaN
// target leaves that axis to the normal follow, like -1.
TEST_F(ScriptNumbersTest, PusherTargetsAreClampedAndNaNFollows) {
    const struct {
        const char* what;
        std::function<void()> add;
        float targetLeft, targetTop;
        float left, top;  // after one move of no distance of its own
    } rows[] = {
        {"1e30, NaN", [this] { Lua("Camera_SetProperty('NewPusher', 'Far', 1e30, 0/0, 0, 0, 960, 480)"); }, kFar,
         -1.0f, 7.0f, 0.0f},
        {"NaN, -1e30", [this] { Camera().AddPusher("Wild", kNaN, -1e30f, 0, -10.0f, -10.0f, 2000.0f, 2000.0f); },
         -1.0f, -kFar, 0.0f, -7.0f},
    };
    for (const auto& r : rows) {
        Camera().Reset();
        Camera().SetBoundaries(-kFar, -kFar, kFar, kFar);
        r.add();
        ASSERT_EQ(Camera().GetPusherCount(), 1) << r.what;
        Camera().SetPosition(0.0f, 0.0f);
        Camera().FindPusher(Box());
        ASSERT_NE(Camera().GetPusher(), nullptr) << r.what;
        EXPECT_EQ(Camera().GetPusher()->targetLeft, r.targetLeft) << r.what;
        EXPECT_EQ(Camera().GetPusher()->targetTop, r.targetTop) << r.what;
        Camera().Move(0, 0);
        EXPECT_EQ(View()[H::kLeft], r.left) << r.what;
        EXPECT_EQ(View()[H::kTop], r.top) << r.what;
    }
    Play(3);
    EXPECT_TRUE(Finite(View()));
}

// Positions from Player_SetPosition: each coordinate clamped to the level
// range, a NaN one kept. The player then goes on colliding like anywhere.
TEST_F(ScriptNumbersTest, PlayerPositionsAreClampedAndNaNKeepsTheCoordinate) {
    const struct {
        const char* call;
        bool keepX, keepY;
        float x, y;
    } rows[] = {
        {"Player_SetPosition(0/0, 0, 0)", true, false, 0.0f, 0.0f},
        {"Player_SetPosition(1e30, 0, 0)", false, false, kFar, 0.0f},
        {"Player_SetPosition(1/0, -1/0, 0)", false, false, kFar, -kFar},
        {"Player_SetPosition(-1e30, 0/0, 0/0)", false, true, -kFar, 0.0f},
        {"Player_SetPosition(300.7, 100.2, 0)", false, false, 300.0f, 100.0f},
    };
    for (const auto& r : rows) {
        StandAt(200.0f);
        const HitboxRecord before = Box();
        Lua(r.call);
        const HitboxRecord after = Box();
        EXPECT_EQ(after[H::kX], r.keepX ? before[H::kX] : r.x) << r.call;
        EXPECT_EQ(after[H::kY], r.keepY ? before[H::kY] : r.y) << r.call;
        EXPECT_EQ(after[H::kZ], before[H::kZ]) << r.call;
        Play(5);
        EXPECT_TRUE(Finite(Box())) << r.call;
        EXPECT_TRUE(Finite(View())) << r.call;
    }
    // Back in the level, the player lands on the floor as ever.
    StandAt(200.0f);
    Settle();
    EXPECT_TRUE(Player().IsOnGround());
}

// A level script's start, the drop point the level places the player at:
// NaN keeps the map's own start, far values are clamped.
TEST_F(ScriptNumbersTest, ALevelScriptsPlayerStartIsClampedAndNaNKeepsTheMapsStart) {
    const struct {
        const char* script;
        float x, y;
    } rows[] = {
        {"MapM_SetPlayerStart(0/0, 0/0, 0)", 50.0f, 50.0f},
        {"MapM_SetPlayerStart(1e30, -1/0, 0/0)", kFar, -kFar},
        {"MapM_SetPlayerStart(0/0, 120, 0)", 50.0f, 120.0f},
    };
    for (const auto& r : rows) {
        std::ofstream("Data/Scripts/Maps/Move.lua") << r.script << "\n";
        // Another level first, so the load is a fresh entry, not a respawn.
        Global().mapManager->RequestChange("Move", true, -1);
        ::testing::internal::CaptureStderr();
        Global().mapManager->PerformPendingChange();
        ::testing::internal::GetCapturedStderr();
        float x = 0, y = 0, z = 0;
        Global().mapManager->GetPlayerDrop(x, y, z);
        EXPECT_EQ(x, r.x) << r.script;
        EXPECT_EQ(y, r.y) << r.script;
        EXPECT_EQ(Box()[H::kX], r.x) << r.script;
        EXPECT_EQ(Box()[H::kY], r.y) << r.script;
        Play(5);
        EXPECT_TRUE(Finite(Box())) << r.script;
        EXPECT_TRUE(Finite(View())) << r.script;
    }
}

// A checkpoint's camera position that is no number used to become the
// view's position at the respawn, and the next follow step converted NaN.
// NaN keeps the old value; a NaN respawn point is refused like a negative
// one; far values are clamped.
TEST_F(ScriptNumbersTest, ACheckpointTakesNoNaNAndTheRespawnPlacesTheView) {
    Checkpoint loose;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(loose.SetRespawnLocation(kNaN, 100.0f));
    EXPECT_FALSE(loose.SetRespawnLocation(500.0f, kNaN));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Error, checkpoint Checkpoint was given X value nan.\n"
              "Error, checkpoint Checkpoint was given Y value nan.\n");
    EXPECT_TRUE(loose.SetRespawnLocation(1e30f, 100.0f));
    EXPECT_EQ(loose.GetRespawnX(), kFar);
    loose.SetCameraLocation(kNaN, kNaN);
    EXPECT_EQ(loose.GetCameraX(), -1.0f);
    EXPECT_EQ(loose.GetCameraY(), -1.0f);
    loose.SetCameraLocation(-1e30f, 40.0f);
    loose.SetCameraLocation(kNaN, kNaN);
    EXPECT_EQ(loose.GetCameraX(), -kFar);
    EXPECT_EQ(loose.GetCameraY(), 40.0f);

    // Through the script family, then the respawn.
    const std::string err = Lua(
        "Checkpoint_Create('CP', 150, 200, 110, 160)\n"
        "Checkpoint_SetProperty('Respawn Location', 0/0, 100)\n"
        "Checkpoint_SetProperty('Respawn Location', 500, 100)\n"
        "Checkpoint_SetProperty('Camera', 300, 40)\n"
        "Checkpoint_SetProperty('Camera', 0/0, 0/0)");
    EXPECT_NE(err.find("Error, checkpoint CP was given X value nan."), std::string::npos) << err;
    Tick();
    auto* checkpoint = dynamic_cast<Checkpoint*>(Player().GetCurrentCheckpoint());
    ASSERT_NE(checkpoint, nullptr);
    EXPECT_EQ(checkpoint->GetRespawnX(), 500.0f);
    EXPECT_EQ(checkpoint->GetCameraX(), 300.0f);
    EXPECT_EQ(checkpoint->GetCameraY(), 40.0f);
    ::testing::internal::CaptureStderr();
    Player().Respawn();
    ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(Finite(View()));
    EXPECT_EQ(View()[H::kLeft], 300.0f);
    EXPECT_EQ(View()[H::kTop], 40.0f);
    EXPECT_EQ(Box()[H::kX], 500.0f);
    Play(5);
    EXPECT_TRUE(Finite(View()));
}

// Seconds become ticks: clamped to the int range, none for NaN; a NaN
// magnitude shakes nothing, an infinite one is clamped.
TEST_F(ScriptNumbersTest, ShakeLengthsBecomeClampedTicks) {
    const struct {
        const char* call;
        bool shaking;
    } rows[] = {
        {"MapM_Shake(1, 1e9)", true},     {"MapM_Shake(1, 1/0)", true},  {"MapM_Shake(1, 0/0)", false},
        {"MapM_Shake(1, -1/0)", false},   {"MapM_Shake(0/0, 2)", false}, {"MapM_Shake(1/0, 2)", true},
        {"MapM_Shake(1e30, 1e30)", true}, {"MapM_Shake(2, 0.5)", true},
    };
    MapManager& maps = *Global().mapManager;
    for (const auto& r : rows) {
        // A one-tick shake ends the one before.
        maps.Shake(1.0f, 0.02f);
        maps.Update();
        ASSERT_FALSE(maps.IsShaking()) << r.call;
        Lua(r.call);
        EXPECT_EQ(maps.IsShaking(), r.shaking) << r.call;
        for (int i = 0; i < 3; ++i) {
            maps.Update();
            float x = 0, y = 0;
            maps.GetShakeOffset(x, y);
            EXPECT_TRUE(std::isfinite(x) && std::isfinite(y)) << r.call;
            EXPECT_LE(std::fabs(x), kFar) << r.call;
        }
        EXPECT_EQ(maps.IsShaking(), r.shaking) << r.call;
    }
}

}  // namespace
