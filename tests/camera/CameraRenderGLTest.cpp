// The camera in a real window: the entities' render pass draws through the
// view's translation and the wheel zoom scales about the screen's centre;
// with "ShowHitboxes" on the camera outlines its view, zones and polygons.

#include "actor/PlayerPony.h"
#include "camera/CameraManager.h"

#include "entity/EntityManager.h"
#include "platform/ControlManager.h"
#include "platform/GLWindowFixture.h"
#include "platform/OptionsManager.h"
#include "script/DataLibrary.h"

namespace {

// Fixture that puts a data library and a fresh camera manager into Global before each test and
// takes them out again afterwards, so each test starts with its own default camera.
class CameraRenderWindow : public GLWindowTest {
protected:
    void SetUp() override {
        GLWindowTest::SetUp();
        Global().dataLibrary = &library_;
        cameras_ = std::make_unique<CameraManager>();
        Global().cameraManager = cameras_.get();
        // Clears the stored wheel reading, so the first Update in a test only records where the
        // wheel starts instead of zooming.
        CorvelCamera2D::ForgetWheelPosition();
    }
    void TearDown() override {
        // Global stops pointing at the manager before it is destroyed, so nothing reaches a freed
        // camera.
        Global().cameraManager = nullptr;
        cameras_.reset();
        Global().dataLibrary = nullptr;
        GLWindowTest::TearDown();
    }
    CorvelCamera2D& Camera() { return *ActiveCamera2D(); }

    DataLibrary library_;
    std::unique_ptr<CameraManager> cameras_;
};

TEST_F(CameraRenderWindow, EntitiesDrawThroughTheViewAndTheZoom) {
    DisplayManager* dm = Open(480, 360);
    ASSERT_NE(dm, nullptr);
    EntityManager manager{std::make_unique<PlayerPony>()};
    auto particle = Particle::MakeSnow(600.5f, 150.5f, 0.0f, 0.0f, 0.0f);
    particle->r = 1.0f;
    particle->g = particle->b = 0.0f;
    particle->a = 1.0f;
    manager.AddParticle(std::move(particle));
    Camera().SetPosition(500.0f, 100.0f);

    dm->ComputeViewport();
    ClearBlack();
    dm->BeginVirtualProjection();
    manager.Render();
    dm->EndVirtualProjection();
    // With the view's top-left at (500, 100), the particle at world (600, 150) lands on screen at
    // (600 - 500, 150 - 100) = (100, 50).
    EXPECT_TRUE(RgbNear(ReadPixel(100, 50), {255, 0, 0, 255})) << "world (600, 150) less the view's top-left";

    // One wheel notch down: zoom 2, the world halved about (240, 180).
    ControlManager controls;
    Global().controlManager = &controls;
    // Locked, Update does not follow the player, so only the wheel changes the view.
    Camera().SetLocked(true);
    controls.SetVirtualMousePosition(0, 0, 0);
    Camera().Update();
    // The first reading of 0 only set the start; moving to -1 is one notch down, so the zoom goes
    // from 1 to 2.
    controls.SetVirtualMousePosition(0, 0, -1);
    Camera().Update();
    ASSERT_EQ(Camera().GetZoom(), 2.0f);
    ClearBlack();
    dm->BeginVirtualProjection();
    Camera().BeginZoom();
    manager.Render();
    Camera().EndZoom();
    dm->EndVirtualProjection();
    // Halving about (240, 180) moves screen (100, 50) to (240 + (100 - 240) / 2, 180 + (50 - 180)
    // / 2) = (170, 115).
    EXPECT_TRUE(RgbNear(ReadPixel(170, 115), {255, 0, 0, 255}));
    EXPECT_TRUE(RgbNear(ReadPixel(100, 50), {0, 0, 0, 255}));
    // Cleared before the local control manager goes out of scope.
    Global().controlManager = nullptr;
}

TEST_F(CameraRenderWindow, DebugOutlinesWithShowHitboxes) {
    DisplayManager* dm = Open(480, 360);
    ASSERT_NE(dm, nullptr);
    OptionsManager options;
    Global().optionsManager = &options;
    options.DefineOwnedBool("ShowHitboxes", true);
    Camera().SetPosition(500.0f, 100.0f);
    Camera().SetZoneCount(1);
    // With the view at (500, 100), this zone covers screen (100, 50)-(200, 150), and the polygon's
    // top edge at world y 300, x 520..560, lands at screen y 200, x 20..60.
    Camera().SetZone(0, 600.0f, 150.0f, 700.0f, 250.0f);
    Camera().SetPolygonsEnabled(true);
    Camera().AddPolygon({520.0f, 300.0f, 560.0f, 300.0f, 560.0f, 340.0f, 520.0f, 340.0f});

    dm->ComputeViewport();
    ClearBlack();
    dm->BeginVirtualProjection();
    Camera().DebugRender();
    dm->EndVirtualProjection();
    EXPECT_TRUE(RgbNear(ReadPixel(240, 0), {255, 128, 25, 255}, 3)) << "the view's outline along the top";
    EXPECT_TRUE(RgbNear(ReadPixel(0, 180), {255, 128, 25, 255}, 3)) << "and down the left side";
    EXPECT_TRUE(RgbNear(ReadPixel(150, 50), {255, 255, 0, 255}, 3)) << "the zone's top edge, in world space";
    EXPECT_TRUE(RgbNear(ReadPixel(40, 200), {255, 191, 0, 255}, 3)) << "the polygon's top edge, in world space";
    EXPECT_TRUE(RgbNear(ReadPixel(150, 100), {0, 0, 0, 255})) << "inside the zone stays clear";

    // With the option off, DebugRender draws no outlines, so the zone's edge pixel stays black.
    options.SetBool("ShowHitboxes", false);
    ClearBlack();
    dm->BeginVirtualProjection();
    Camera().DebugRender();
    dm->EndVirtualProjection();
    EXPECT_TRUE(RgbNear(ReadPixel(150, 50), {0, 0, 0, 255}));
    Global().optionsManager = nullptr;
}

}  // namespace
