// The transition in a real window: the frame being drawn is captured the
// way it stands (upright, from the back buffer), then shown frozen under
// the darkening black.

#include "gui/TransitionManager.h"

#include "platform/GLWindowFixture.h"

namespace {

class TransitionWindow : public GLWindowTest {};

TEST_F(TransitionWindow, TheFrozenFrameIsUprightAndDarkens) {
    DisplayManager* dm = Open(480, 360);
    ASSERT_NE(dm, nullptr);
    Global().drawingEnabled = true;
    TransitionManager tm;
    tm.SetFadeSpeeds(0.5f, 0.5f);
    tm.Start(std::make_unique<RootExecutor>());

    // The last live frame: a red top-left quarter on black.
    dm->ComputeViewport();
    ClearBlack();
    dm->BeginVirtualProjection();
    glDisable(GL_TEXTURE_2D);
    glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
    glBegin(GL_QUADS);
    glVertex2f(0.0f, 0.0f);
    glVertex2f(240.0f, 0.0f);
    glVertex2f(240.0f, 180.0f);
    glVertex2f(0.0f, 180.0f);
    glEnd();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    tm.Render();  // captures it
    dm->EndVirtualProjection();
    EXPECT_EQ(tm.GetPhase(), TransitionManager::kFadeOut);
    EXPECT_TRUE(RgbNear(ReadPixel(60, 60), {255, 0, 0, 255}));

    // The next frames draw nothing of their own: only the frozen frame under
    // half, then full black.
    tm.Update();
    EXPECT_TRUE(tm.Covers());
    ClearBlack();
    dm->BeginVirtualProjection();
    tm.Render();
    dm->EndVirtualProjection();
    EXPECT_TRUE(RgbNear(ReadPixel(60, 60), {128, 0, 0, 255}, 6));
    EXPECT_TRUE(RgbNear(ReadPixel(60, 300), {0, 0, 0, 255}));
    EXPECT_TRUE(RgbNear(ReadPixel(400, 60), {0, 0, 0, 255}));

    tm.Update();
    ClearBlack();
    dm->BeginVirtualProjection();
    tm.Render();
    dm->EndVirtualProjection();
    EXPECT_EQ(tm.GetPhase(), TransitionManager::kAct);
    EXPECT_TRUE(RgbNear(ReadPixel(60, 60), {0, 0, 0, 255}));
}

}  // namespace
