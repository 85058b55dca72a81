// The player drawn in a real window: its body animation's frame at the box
// corner plus the drawing offsets (-40, -30), upright.

#include "actor/PlayerPony.h"

#include "platform/GLWindowFixture.h"
#include "resource/Bitmap.h"
#include "resource/CorvelAnimation.h"
#include "script/DataLibrary.h"

#include <vector>

namespace {

class PlayerDrawWindow : public GLWindowTest {};

// A 100 x 90 frame: red, with its left 10 columns green. Rows go bottom
// first as in IMAGE lumps, so the top 10 rows (stored last) are blue.
GLuint FrameTexture() {
    std::vector<uint8_t> texels;
    for (int stored = 0; stored < 90; ++stored) {
        const int y = 89 - stored;
        for (int x = 0; x < 100; ++x) {
            uint8_t r = 255, g = 0, b = 0;
            if (x < 10) r = 0, g = 255;
            if (y < 10) r = 0, g = 0, b = 255;
            texels.insert(texels.end(), {r, g, b, 255});
        }
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 100, 90, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texture;
}

TEST_F(PlayerDrawWindow, TheBodyFrameStandsAtTheBoxCornerPlusTheOffsets) {
    DisplayManager* dm = Open(480, 360);
    ASSERT_NE(dm, nullptr);
    Global().drawingEnabled = true;
    DataLibrary library;
    Global().dataLibrary = &library;
    Bitmap frame(FrameTexture());
    CorvelAnimation animation;
    // Frames chosen by the state go up to 7 (the landing frames of slot 4).
    animation.SetFrameCount(8);
    for (int i = 0; i < 8; ++i) animation.SetFrame(i, &frame);
    library.AddPath("Root/Animations/Test/All/");
    ASSERT_TRUE(library.AddEntry("Root/Animations/Test/All/Body", &animation, nullptr));

    PlayerPony player;
    // Every slot a standing or airborne player may choose.
    for (int32_t slot = 0; slot < 28; ++slot)
        ASSERT_TRUE(player.SetLayerAnimation(PlayerPony::kLayerBody, slot, "Root/Animations/Test/All/Body"));
    player.SetPositionAutoCenter(100.0f, 100.0f, 0.0f);

    dm->ComputeViewport();
    ClearBlack();
    dm->BeginVirtualProjection();
    // The state the entity pass draws entities in.
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    player.Render();
    dm->EndVirtualProjection();

    // The frame covers (60, 70) to (160, 160): green left edge, blue top.
    EXPECT_TRUE(RgbNear(ReadPixel(65, 120), {0, 255, 0, 255}));
    EXPECT_TRUE(RgbNear(ReadPixel(100, 75), {0, 0, 255, 255}));
    EXPECT_TRUE(RgbNear(ReadPixel(100, 120), {255, 0, 0, 255}));
    EXPECT_TRUE(RgbNear(ReadPixel(158, 158), {255, 0, 0, 255}));
    EXPECT_TRUE(RgbNear(ReadPixel(55, 120), {0, 0, 0, 255}));
    EXPECT_TRUE(RgbNear(ReadPixel(100, 165), {0, 0, 0, 255}));
    EXPECT_TRUE(RgbNear(ReadPixel(165, 120), {0, 0, 0, 255}));
    Global().dataLibrary = nullptr;
}

}  // namespace
