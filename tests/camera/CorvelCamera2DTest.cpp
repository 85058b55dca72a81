// The 2D camera's moves: the bounded follow, blockers, zones, polygons,
// the clamp to the boundaries, the map's view zoom, pushers, the mouse
// mode and the wheel zoom.

#include "camera/CorvelCamera2D.h"

#include <gtest/gtest.h>

#include "camera/CameraFixture.h"
#include "app/Gears.h"
#include "app/MainLoop.h"
#include "platform/OptionsManager.h"

namespace {

using H = HitboxRecord;

class CorvelCamera2DTest : public CameraFixture {};

TEST_F(CorvelCamera2DTest, AFreshCameraCoversTheVirtualScreen) {
    const HitboxRecord view = View();
    EXPECT_EQ(view[H::kLeft], 0.0f);
    EXPECT_EQ(view[H::kTop], 0.0f);
    EXPECT_EQ(view[H::kRight], 480.0f);
    EXPECT_EQ(view[H::kBottom], 360.0f);
    EXPECT_EQ(view[H::kX], 240.0f);
    EXPECT_EQ(view[H::kY], 180.0f);
    EXPECT_EQ(Camera().GetMoveSpeed(), 7);
    EXPECT_EQ(Camera().GetZoom(), 1.0f);
    EXPECT_FALSE(Camera().BoundariesSet());
}

// 7 pixels a tick: 98 after 14 ticks, the last 2 in the 15th, then still.
TEST_F(CorvelCamera2DTest, ATargetAHundredPixelsRightIsReachedAfterFifteenTicks) {
    WideBounds();
    for (int tick = 1; tick <= 17; ++tick) {
        Camera().CenterOn(340.0f, 180.0f);
        const float expected = tick < 15 ? 7.0f * static_cast<float>(tick) : 100.0f;
        EXPECT_EQ(Left(), expected) << "tick " << tick;
        EXPECT_EQ(Top(), 0.0f) << "tick " << tick;
        EXPECT_EQ(View()[H::kX], expected + 240.0f) << "the centre follows the edges";
    }
}

// The per-tick update follows the player's camera target the same way.
TEST_F(CorvelCamera2DTest, UpdateFollowsThePlayerUnlessLocked) {
    WideBounds();
    PlacePlayer(340.0f, 180.0f);
    Camera().SetLocked(true);
    Camera().Update();
    EXPECT_EQ(Left(), 0.0f);
    Camera().SetLocked(false);
    for (int tick = 0; tick < 15; ++tick) Camera().Update();
    EXPECT_EQ(View()[H::kX], 340.0f);
    Camera().SetMoveSpeed(0);  // not positive: back to 7
    EXPECT_EQ(Camera().GetMoveSpeed(), 7);
    Camera().SetMoveSpeed(50);
    PlacePlayer(1340.0f, 180.0f);
    Camera().Update();
    EXPECT_EQ(View()[H::kX], 390.0f);
}

// A blocker with bit 0 keeps the left edge from crossing its x going left
// while the player is right of it; bit 1 the right edge going right while
// the player is left of it. A player on the other side frees the view.
TEST_F(CorvelCamera2DTest, BlockersStopTheViewEdgeWhileThePlayerIsBeyondThem) {
    struct Case {
        const char* what;
        uint8_t flags;
        float blockerX, playerX, startLeft, targetX, expectedLeft;
    } cases[] = {
        {"bit 0, player right: stops at 500", 1, 500.0f, 600.0f, 520.0f, -2000.0f, 500.0f},
        {"bit 0, player left: no stop", 1, 500.0f, 400.0f, 520.0f, 240.0f, 0.0f},
        {"bit 0 does not stop rightward moves", 1, 500.0f, 600.0f, 520.0f, 1000.0f, 760.0f},
        {"bit 1, player left: right edge stops at 1000", 2, 1000.0f, 900.0f, 400.0f, 3000.0f, 520.0f},
        {"bit 1, player right: no stop", 2, 1000.0f, 1100.0f, 400.0f, 1240.0f, 1000.0f},
    };
    for (const Case& c : cases) {
        Camera().Reset();
        WideBounds();
        Camera().AddBlocker("B", c.blockerX, c.flags);
        PlacePlayer(c.playerX, 180.0f);
        Camera().SetPosition(c.startLeft, 0.0f);
        for (int tick = 0; tick < 200; ++tick) Camera().CenterOn(c.targetX, 180.0f);
        EXPECT_EQ(Left(), c.expectedLeft) << c.what;
    }
    Camera().AddBlocker("None", 500.0f, 0);
    EXPECT_EQ(Camera().GetBlockerCount(), 1) << "flags 0 add no blocker";
}

// With polygon mode on every step must keep the view's corners inside one
// polygon: none holding the view freezes it.
TEST_F(CorvelCamera2DTest, PolygonsHoldTheViewAndNoneFreezesIt) {
    WideBounds();
    Camera().SetPosition(100.0f, 100.0f);
    Camera().SetPolygonsEnabled(true);
    Camera().AddPolygon({5000.0f, 5000.0f, 5100.0f, 5000.0f, 5100.0f, 5100.0f, 5000.0f, 5100.0f});
    for (int tick = 0; tick < 30; ++tick) Camera().CenterOn(5050.0f, 5050.0f);
    EXPECT_EQ(Left(), 100.0f);
    EXPECT_EQ(Top(), 100.0f);

    // A polygon round the view: it moves until its right corners reach the
    // polygon's right edge (R - 1 = 1000).
    Camera().AddPolygon({0.0f, 0.0f, 1000.0f, 0.0f, 1000.0f, 400.0f, 0.0f, 400.0f});
    Camera().SetPosition(100.0f, 20.0f);
    for (int tick = 0; tick < 200; ++tick) Camera().CenterOn(3000.0f, 220.0f);
    EXPECT_EQ(Left(), 521.0f);
    EXPECT_EQ(Top(), 40.0f);
    EXPECT_EQ(Camera().GetPolygonCount(), 2);

    // Off, the polygons go and the view is free.
    Camera().SetPolygonsEnabled(false);
    EXPECT_EQ(Camera().GetPolygonCount(), 0);
    for (int tick = 0; tick < 400; ++tick) Camera().CenterOn(3000.0f, 220.0f);
    EXPECT_EQ(View()[H::kX], 3000.0f);
}

// Zone mode: a step passes when some active zone and the view contain one
// another; with no active zone nothing moves.
TEST_F(CorvelCamera2DTest, ZonesHoldTheViewWhileActive) {
    WideBounds();
    Camera().SetZonesEnabled(true);
    Camera().SetZoneCount(2);
    Camera().SetZone(0, 0.0f, 0.0f, 1000.0f, 400.0f);
    for (int tick = 0; tick < 200; ++tick) Camera().CenterOn(3000.0f, 3000.0f);
    EXPECT_EQ(Left(), 520.0f);
    EXPECT_EQ(Top(), 40.0f);

    // A zone inside the view passes too (the view contains it).
    Camera().SetZone(1, 600.0f, 100.0f, 700.0f, 200.0f);
    Camera().SetZoneActive(0, false);
    Camera().CenterOn(0.0f, 0.0f);
    EXPECT_EQ(Left(), 513.0f);

    Camera().SetZoneActive(1, false);
    for (int tick = 0; tick < 10; ++tick) Camera().CenterOn(0.0f, 0.0f);
    EXPECT_EQ(Left(), 513.0f) << "no active zone: frozen";

    // Zone mode off: free again.
    Camera().SetZonesEnabled(false);
    Camera().CenterOn(0.0f, 0.0f);
    EXPECT_EQ(Left(), 506.0f);
}

// Counts and indices from scripts: negatives and indices past the end are
// ignored, so nothing outside the zone array is read or written.
TEST_F(CorvelCamera2DTest, ZoneCountsAndIndicesOutOfRangeAreIgnored) {
    EXPECT_EQ(Run("Camera_SetProperty('ZonesTotal', 2)"), "");
    EXPECT_EQ(Camera().GetZoneCount(), 2);
    const char* ignored[] = {
        "Camera_SetProperty('ZonesTotal', -1)",
        "Camera_SetProperty('ZonesTotal', -2147483648)",
        "Camera_SetProperty('ZonesTotal', 2147483647)",
        "Camera_SetProperty('ZonesTotal', 1e12)",
        "Camera_SetProperty('ZoneData', -1, 0, 0, 10, 10)",
        "Camera_SetProperty('ZoneData', 2, 0, 0, 10, 10)",
        "Camera_SetProperty('ZoneData', 2147483647, 0, 0, 10, 10)",
        "Camera_SetProperty('ZoneData', -2147483648, 0, 0, 10, 10)",
        "Camera_SetProperty('ZoneActivity', -1, true)",
        "Camera_SetProperty('ZoneActivity', 2, true)",
    };
    for (const char* call : ignored) {
        EXPECT_EQ(Run(call), "") << call;
        EXPECT_EQ(Camera().GetZoneCount(), 2) << call;
        for (int i = 0; i < 2; ++i) {
            EXPECT_FALSE(Camera().GetZone(i)->active) << call;
            EXPECT_EQ(Camera().GetZone(i)->right, 0.0f) << call;
        }
    }
    Run("Camera_SetProperty('ZoneData', 1, 1, 2, 30, 40)");
    ASSERT_NE(Camera().GetZone(1), nullptr);
    EXPECT_TRUE(Camera().GetZone(1)->active);
    EXPECT_EQ(Camera().GetZone(1)->bottom, 40.0f);
    Run("Camera_SetProperty('ZoneActivity', 1, false)");
    EXPECT_FALSE(Camera().GetZone(1)->active);
    EXPECT_EQ(Camera().GetZone(2), nullptr);
    EXPECT_EQ(Camera().GetZone(-1), nullptr);

    // A new total replaces the zones with inactive zeroed ones; 0 drops them.
    Run("Camera_SetProperty('ZonesTotal', 3)");
    EXPECT_EQ(Camera().GetZoneCount(), 3);
    EXPECT_FALSE(Camera().GetZone(1)->active);
    Run("Camera_SetProperty('ZonesTotal', 0)");
    EXPECT_EQ(Camera().GetZoneCount(), 0);
    // With zone mode on and no zones, nothing constrains the view.
    Run("Camera_SetProperty('PositiveActivity', true)\n"
        "Camera_SetProperty('Boundaries', 0, 0, 2000, 2000)");
    Camera().CenterOn(1000.0f, 180.0f);
    EXPECT_EQ(Left(), 7.0f);
}

// After the steps the view is moved inside the bounds with its size kept;
// a level smaller than the view leaves it at the right and bottom bounds.
TEST_F(CorvelCamera2DTest, TheViewIsClampedToTheBoundaries) {
    struct Case {
        float bounds[4];
        float startLeft, startTop;
        float left, top;
    } cases[] = {
        {{0, 0, 1000, 800}, 900, 700, 520, 440},
        {{0, 0, 1000, 800}, -50, -60, 0, 0},
        {{100, 50, 1000, 800}, 0, 0, 100, 50},
        {{0, 0, 300, 200}, 0, 0, -180, -160},
    };
    for (const Case& c : cases) {
        Camera().SetBoundaries(c.bounds[0], c.bounds[1], c.bounds[2], c.bounds[3]);
        Camera().SetPosition(c.startLeft, c.startTop);
        Camera().Move(0, 0);
        EXPECT_EQ(Left(), c.left) << c.startLeft;
        EXPECT_EQ(Top(), c.top) << c.startTop;
        EXPECT_EQ(View()[H::kRight] - Left(), 480.0f);
        EXPECT_EQ(View()[H::kY], Top() + 180.0f);
    }
}

// The view is the virtual screen divided by the map's view zoom, truncated.
TEST_F(CorvelCamera2DTest, TheMapViewZoomSizesTheView) {
    WideBounds();
    struct Case {
        float zoom, width, height;
    } cases[] = {{2.0f, 240.0f, 180.0f}, {1.0f, 480.0f, 360.0f}, {0.4f, 1200.0f, 900.0f}, {1.3f, 369.0f, 276.0f}};
    for (const Case& c : cases) {
        Global().mapManager->SetViewZoom(c.zoom);
        Camera().CenterOn(View()[H::kX], View()[H::kY]);
        EXPECT_EQ(View()[H::kRight] - Left(), c.width) << c.zoom;
        EXPECT_EQ(View()[H::kBottom] - Top(), c.height) << c.zoom;
    }
}

// A pusher the player stands in steers the view's top-left to its target
// (here only the horizontal axis, at its own speed) for one move.
TEST_F(CorvelCamera2DTest, APusherSteersTheNextMoveOnly) {
    WideBounds();
    Camera().AddPusher("Far", 300.0f, -1.0f, 10, 2000.0f, 0.0f, 2100.0f, 100.0f);
    Camera().AddPusher("Here", 50.0f, -1.0f, 5, 0.0f, 0.0f, 100.0f, 100.0f);
    Camera().AddPusher("Also here", 400.0f, 400.0f, 5, 0.0f, 0.0f, 100.0f, 100.0f);
    EXPECT_EQ(Camera().GetPusherCount(), 3);
    PlacePlayer(50.0f, 50.0f);
    for (int tick = 1; tick <= 12; ++tick) {
        Camera().FindPusher(PlayerBox());
        ASSERT_NE(Camera().GetPusher(), nullptr);
        EXPECT_EQ(Camera().GetPusher()->targetLeft, 50.0f) << "the first overlapping pusher, in list order";
        // The vertical axis keeps following the target, at the pusher's
        // step count.
        Camera().CenterOn(5000.0f, 5000.0f);
        EXPECT_EQ(Left(), tick < 10 ? 5.0f * static_cast<float>(tick) : 50.0f) << tick;
        EXPECT_EQ(Top(), 5.0f * static_cast<float>(tick)) << "vertical steps are the pusher's too";
        EXPECT_EQ(Camera().GetPusher(), nullptr) << "cleared by the move";
    }
    // Out of every region: no pusher, the normal follow.
    PlacePlayer(1000.0f, 1000.0f);
    Camera().FindPusher(PlayerBox());
    EXPECT_EQ(Camera().GetPusher(), nullptr);
    Camera().CenterOn(5000.0f, 5000.0f);
    EXPECT_EQ(Left(), 57.0f);
    // A pusher given no steps moves at the default speed rather than never.
    Camera().AddPusher("Stuck", 0.0f, -1.0f, 0, 900.0f, 900.0f, 1100.0f, 1100.0f);
    Camera().FindPusher(PlayerBox());
    Camera().CenterOn(5000.0f, 5000.0f);
    EXPECT_EQ(Left(), 50.0f);
}

// Mouse mode: a drag with the right button pans by 1.5 times the mouse
// movement; the left button alone follows the player; both drag through
// the constraints for that tick; leaving puts the view back.
TEST_F(CorvelCamera2DTest, MouseModePansAndReturns) {
    WideBounds();
    Camera().SetPosition(100.0f, 100.0f);
    RegisterCameraConsoleCommands();
    ::testing::internal::CaptureStderr();
    OptionsManager::ExecuteCommand("Cam_MouseMode 1");
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(Camera().IsMouseMode());
    EXPECT_TRUE(Camera().IsLocked());

    ControlManager& controls = *Global().controlManager;
    Control& left = *controls.GetControl("MouseLft");
    Control& right = *controls.GetControl("MouseRgt");
    PlacePlayer(5000.0f, 5000.0f);
    controls.SetVirtualMousePosition(100, 100, 0);
    Camera().Update();  // no button: only the mouse position is noted
    EXPECT_EQ(Left(), 100.0f);

    right.held = true;
    controls.SetVirtualMousePosition(110, 104, 0);
    Camera().Update();
    EXPECT_EQ(Left(), 115.0f);
    EXPECT_EQ(Top(), 106.0f);

    // Polygon mode with no polygon round the view holds it, except while
    // both buttons are down.
    Camera().SetPolygonsEnabled(true);
    Camera().AddPolygon({5000.0f, 5000.0f, 5100.0f, 5000.0f, 5100.0f, 5100.0f, 5000.0f, 5100.0f});
    controls.SetVirtualMousePosition(120, 104, 0);
    Camera().Update();
    EXPECT_EQ(Left(), 115.0f);
    left.held = true;
    controls.SetVirtualMousePosition(130, 104, 0);
    Camera().Update();
    EXPECT_EQ(Left(), 130.0f);
    EXPECT_FALSE(Camera().PolygonsEnabled()) << "off for this tick";
    left.held = false;
    right.held = false;
    Camera().Update();
    EXPECT_TRUE(Camera().PolygonsEnabled()) << "restored on the next tick";
    EXPECT_EQ(Left(), 130.0f);
    Camera().SetPolygonsEnabled(false);

    left.held = true;
    Camera().Update();
    EXPECT_EQ(Left(), 137.0f) << "the left button alone follows the player";

    ::testing::internal::CaptureStderr();
    OptionsManager::ExecuteCommand("Cam_MouseMode 0");
    ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(Camera().IsMouseMode());
    EXPECT_FALSE(Camera().IsLocked());
    EXPECT_EQ(Left(), 100.0f);
    EXPECT_EQ(Top(), 100.0f);
}

// The wheel zooms out by its movement, within 1 to 10; the stage-select
// screen hides the wheel.
TEST_F(CorvelCamera2DTest, TheWheelZoomsWithinItsLimits) {
    ControlManager& controls = *Global().controlManager;
    Camera().SetLocked(true);
    struct Step {
        int32_t wheel;
        bool stageSelect;
        float zoom;
    } steps[] = {
        {5, false, 1.0f},    // the first reading only sets the start
        {2, false, 4.0f},    // three notches down: zoom out by 3
        {-20, false, 10.0f}, // clamped
        {-10, false, 1.0f},  // back up by 10, clamped at 1
        {-13, false, 4.0f},
        {50, true, 4.0f},    // stage select: the wheel is not read
        {50, true, 4.0f},
        {50, false, 4.0f},   // back: the first reading only sets the start
        {48, false, 6.0f},
    };
    for (const Step& s : steps) {
        Global().stageSelectActive = s.stageSelect;
        controls.SetVirtualMousePosition(0, 0, s.wheel);
        Camera().Update();
        EXPECT_EQ(Camera().GetZoom(), s.zoom) << s.wheel;
    }
    Camera().ResetZoom();
    EXPECT_EQ(Camera().GetZoom(), 1.0f);
}

// The game gear runs the active camera once per tick; the menus' gear
// switch puts it back to a fresh camera's state.
TEST_F(CorvelCamera2DTest, TheGameGearUpdatesAndTheMenusReset) {
    WideBounds();
    Camera().SetPolygonsEnabled(true);
    Camera().AddPolygon({0.0f, 0.0f, 3000.0f, 0.0f, 3000.0f, 3000.0f, 0.0f, 3000.0f});
    Camera().AddBlocker("B", 10.0f, 1);
    Camera().AddPusher("P", 1.0f, 1.0f, 7, 0.0f, 0.0f, 1.0f, 1.0f);
    Camera().SetZoneCount(3);
    PlacePlayer(1000.0f, 180.0f);
    FrameState frame;
    ::testing::internal::CaptureStderr();
    GameGearUpdate(frame);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Left(), 7.0f);

    ::testing::internal::CaptureStderr();
    SwitchToTitle();
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Left(), 0.0f);
    EXPECT_EQ(View()[H::kRight], 480.0f);
    EXPECT_EQ(Camera().GetPolygonCount(), 0);
    EXPECT_FALSE(Camera().PolygonsEnabled());
    EXPECT_EQ(Camera().GetBlockerCount(), 0);
    EXPECT_EQ(Camera().GetPusherCount(), 0);
    EXPECT_EQ(Camera().GetZoneCount(), 0);
    float l, t, r, b;
    Camera().GetBoundaries(l, t, r, b);
    EXPECT_EQ(r, 480.0f);
    EXPECT_EQ(b, 360.0f);
}

TEST_F(CorvelCamera2DTest, ViewOverlapsUsesTheInclusiveTruncatedRule) {
    struct Case {
        float l, t, r, b;
        bool overlaps;
    } cases[] = {
        {480, 0, 500, 10, true},       // touching the right edge
        {481, 0, 500, 10, false},
        {-20, -20, 0, 0, true},        // touching the top-left corner
        {-20, -20, -0.5f, -0.5f, true},  // truncated to 0
        {-20, -20, -1, -1, false},
        {100, 100, 200, 200, true},
    };
    for (const Case& c : cases) EXPECT_EQ(Camera().ViewOverlaps(c.l, c.t, c.r, c.b), c.overlaps) << c.l << "," << c.t;
}

}  // namespace
