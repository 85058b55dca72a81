// The frame-rate counter drawn in a real window: near the top right corner
// and wholly inside the screen, whatever the figure's width.

#include "app/Gears.h"

#include "core/GlobalState.h"
#include "platform/GLWindowFixture.h"
#include "platform/OptionsManager.h"
#include "resource/Font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The readback and every bound in the tests are in these window pixels, with y counted from the
// top.
constexpr int kW = 480, kH = 360;

struct Lit {
    // Each bound starts past its far edge, so a frame with nothing lit keeps maxX at -1, which the
    // tests read as "nothing drawn".
    int minX = kW, maxX = -1, minY = kH, maxY = -1;
};

// The box around every pixel brighter than the black background.
Lit GrabLit() {
    std::vector<uint8_t> rows(static_cast<size_t>(kW) * kH * 4);
    // Waits for the draw calls to finish and reads the back buffer, since the frame is never
    // swapped.
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    Lit lit;
    for (int glY = 0; glY < kH; ++glY) {
        for (int x = 0; x < kW; ++x) {
            // The text is drawn white on black, so the red byte alone tells lit from unlit; 64
            // leaves out faint edge pixels.
            if (rows[(static_cast<size_t>(glY) * kW + x) * 4] <= 64) continue;
            const int y = kH - 1 - glY;  // GL counts rows from the bottom
            lit.minX = std::min(lit.minX, x);
            lit.maxX = std::max(lit.maxX, x);
            lit.minY = std::min(lit.minY, y);
            lit.maxY = std::max(lit.maxY, y);
        }
    }
    return lit;
}

class FpsTextWindow : public GLWindowTest {
protected:
    void SetUp() override {
        GLWindowTest::SetUp();
        ASSERT_TRUE(InitFontLibrary());
        ASSERT_NE(Open(kW, kH, ""), nullptr);
        ::testing::internal::CaptureStderr();
        font_ = std::make_unique<Font>(IRONVALE_GAME_DIR "/Data/RodavAvevo.ttf", -30);
        options_ = std::make_unique<OptionsManager>();
        ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(font_->IsLoaded());
        Global().systemFont = font_.get();
        Global().optionsManager = options_.get();
        Global().drawingEnabled = true;
    }
    void TearDown() override {
        // The global pointers are cleared before the objects they point to are destroyed.
        Global().systemFont = nullptr;
        Global().optionsManager = nullptr;
        font_.reset();
        options_.reset();
        GLWindowTest::TearDown();
        // The font library is shut last, the reverse of the order SetUp opened things in.
        ShutdownFontLibrary();
    }
    Lit Draw(float fps) {
        // The counter shows this value, so each call can draw a different figure.
        Global().measuredFps = fps;
        DisplayManager* dm = Global().displayManager;
        dm->ComputeViewport();
        ClearBlack();
        dm->BeginVirtualProjection();
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        DrawFpsText(40);
        dm->EndVirtualProjection();
        return GrabLit();
    }

    std::unique_ptr<Font> font_;
    std::unique_ptr<OptionsManager> options_;
};

TEST_F(FpsTextWindow, TheCounterFitsInsideTheTopRightCorner) {
    // The usual figure, and the widest the format gives in practice.
    for (float fps : {60.0f, 999.9f, 0.0f}) {
        SCOPED_TRACE(fps);
        const Lit lit = Draw(fps);
        ASSERT_GE(lit.maxX, 0) << "nothing drawn";
        EXPECT_LE(lit.maxX, kW - 3);
        // minX above 240 keeps the counter in the right half, and maxY below 40 keeps it in the
        // top rows.
        EXPECT_GT(lit.minX, kW / 2);
        EXPECT_LT(lit.maxY, 40);
    }
    // "60.0" stands centred on x 450.
    const Lit lit = Draw(60.0f);
    // The box's midpoint, e.g. minX 438 and maxX 462, gives 450.
    EXPECT_NEAR((lit.minX + lit.maxX) / 2.0, 450.0, 3.0);
}

TEST_F(FpsTextWindow, NothingWhileTheOptionIsOff) {
    // With the option off nothing is lit, so maxX stays -1.
    options_->SetBool("ShowFPS", false);
    EXPECT_LT(Draw(60.0f).maxX, 0);
}

}  // namespace
