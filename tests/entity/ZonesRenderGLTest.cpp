// Zones drawn in a real window: water's translucent body and its waterline
// animation repeated along the top edge, and the red debug outline of a
// damage zone with "ShowHitboxes" on.

#include "entity/Zones.h"

#include "platform/GLWindowFixture.h"
#include "platform/OptionsManager.h"
#include "resource/Bitmap.h"
#include "resource/CorvelAnimation.h"
#include "script/DataLibrary.h"

namespace {

class ZonesRenderWindow : public GLWindowTest {
protected:
    // Red within a pixel of (x, y): lines on pixel edges may land either side.
    static bool RedNear(int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (RgbNear(ReadPixel(x + dx, y + dy), {255, 0, 0, 255}, 8)) return true;
        return false;
    }
};

TEST_F(ZonesRenderWindow, WaterBodyAndWaterline) {
    DisplayManager* dm = Open(480, 360);
    ASSERT_NE(dm, nullptr);
    DataLibrary library;
    Global().dataLibrary = &library;
    // An 8 x 1 opaque red waterline frame.
    uint8_t texels[8 * 4];
    for (int i = 0; i < 8; ++i) {
        texels[4 * i] = 255;
        texels[4 * i + 1] = 0;
        texels[4 * i + 2] = 0;
        texels[4 * i + 3] = 255;
    }
    Bitmap frame(MakeRowTexture(texels, 8));
    ASSERT_EQ(frame.GetFrameWidth(), 8);
    CorvelAnimation waterline;
    waterline.SetFrameCount(1);
    waterline.SetFrame(0, &frame);
    library.AddPath("Root/Animations/Environmental/Waterline");
    ASSERT_TRUE(library.AddEntry(WaterZone::kWaterlineAnimation, &waterline, nullptr));

    WaterZone water;
    water.SetRectangle(100, 100, 124, 150);
    dm->ComputeViewport();
    ClearBlack();
    dm->BeginVirtualProjection();
    water.Render();
    dm->EndVirtualProjection();

    // Frames at x = 100, 108, 116 (while x < right), on row 100.
    for (int x : {100, 107, 108, 116, 123}) EXPECT_TRUE(RgbNear(ReadPixel(x, 100), {255, 0, 0, 255})) << x;
    EXPECT_TRUE(RgbNear(ReadPixel(124, 100), {0, 0, 0, 255}));
    EXPECT_TRUE(RgbNear(ReadPixel(110, 101), {0, 0, 0, 255}));  // the body starts 3 below the top
    // (0.15, 0.7, 1) at alpha 0.15 over black.
    const Pixel tint{6, 27, 38, 255};
    for (int y : {104, 120, 148}) EXPECT_TRUE(RgbNear(ReadPixel(110, y), tint)) << y;
    EXPECT_TRUE(RgbNear(ReadPixel(130, 120), {0, 0, 0, 255}));
    EXPECT_TRUE(RgbNear(ReadPixel(110, 152), {0, 0, 0, 255}));

    // Without the animation only the body is drawn.
    library.RemoveEntry(WaterZone::kWaterlineAnimation);
    ClearBlack();
    dm->BeginVirtualProjection();
    ::testing::internal::CaptureStderr();
    water.Render();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");  // the miss is quiet
    dm->EndVirtualProjection();
    EXPECT_TRUE(RgbNear(ReadPixel(104, 100), {0, 0, 0, 255}));
    EXPECT_TRUE(RgbNear(ReadPixel(110, 120), tint));
    Global().dataLibrary = nullptr;
}

TEST_F(ZonesRenderWindow, DamageZoneOutlineWithShowHitboxes) {
    DisplayManager* dm = Open(480, 360);
    ASSERT_NE(dm, nullptr);
    OptionsManager options;
    Global().optionsManager = &options;
    options.DefineOwnedBool("ShowHitboxes", true);
    DamageZone zone;
    zone.SetRectangle(200, 50, 240, 80);
    dm->ComputeViewport();
    ClearBlack();
    dm->BeginVirtualProjection();
    zone.Render();
    dm->EndVirtualProjection();
    EXPECT_TRUE(RedNear(220, 50)) << "top edge";
    EXPECT_TRUE(RedNear(200, 65)) << "left edge";
    EXPECT_TRUE(RedNear(240, 65)) << "right edge";
    EXPECT_TRUE(RedNear(220, 80)) << "bottom edge";
    EXPECT_TRUE(RgbNear(ReadPixel(220, 65), {0, 0, 0, 255})) << "inside stays clear";

    options.SetBool("ShowHitboxes", false);
    ClearBlack();
    dm->BeginVirtualProjection();
    zone.Render();
    dm->EndVirtualProjection();
    EXPECT_FALSE(RedNear(220, 50));
    Global().optionsManager = nullptr;
}

}  // namespace
