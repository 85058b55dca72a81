// The console window drawn in a real window: a white frame around a black
// panel, and the console's rows in the system font where they belong.

#include "gui/GUIConsole.h"

#include "core/GlobalState.h"
#include "gui/VirtualConsole.h"
#include "gui/GUIWindowFixture.h"
#include "resource/Font.h"
#include "script/DataLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// The window is the virtual screen's size: one virtual pixel, one pixel.
constexpr int kW = 480, kH = 360;

class ConsoleWindow : public GUIWindowTest {
protected:
    void SetUp() override {
        GUIWindowTest::SetUp();
        ASSERT_TRUE(InitFontLibrary());
        ASSERT_NE(Open(kW, kH, ""), nullptr);
        ::testing::internal::CaptureStderr();
        engine_.Boot({Managed::Library});
        font_ = std::make_unique<Font>(IRONVALE_GAME_DIR "/Data/RodavAvevo.ttf", -30);
        ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(font_->IsLoaded());
        Global().drawingEnabled = true;
        window_.SetRect(0.0f, 0.0f, 480.0f, 160.0f);
    }
    void TearDown() override {
        engine_.ShutDown();
        font_.reset();
        GUIWindowTest::TearDown();
        ShutdownFontLibrary();
    }
    void RegisterFont() {
        DataLibrary* library = Global().dataLibrary;
        library->AddPath("Root/Fonts/All/All/");
        ASSERT_TRUE(library->AddEntry("Root/Fonts/All/All/SystemFont", font_.get(), nullptr));
    }
    // Drawn the way the GUI manager draws its objects, over `clear`.
    void Draw(float clear = 0.0f) {
        DrawGUIFrame(window_, clear, clear, clear);
        pixels_.assign(static_cast<size_t>(kW) * kH * 4, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    }
    // Red of the pixel at (x, y), y down.
    int Red(int x, int y) const { return pixels_[(static_cast<size_t>(kH - 1 - y) * kW + x) * 4]; }
    struct Lit {
        int count = 0, minX = kW, maxX = -1, minY = kH, maxY = -1;
    };
    // Pixels brighter than dark grey inside the panel's black area (x 3 to
    // 476, y 3 to 156), between rows `top` and `bottom` (inclusive).
    Lit LitIn(int top, int bottom) const {
        Lit lit;
        for (int y = top; y <= bottom; ++y) {
            for (int x = 3; x < kW - 3; ++x) {
                if (Red(x, y) <= 64) continue;
                ++lit.count;
                lit.minX = std::min(lit.minX, x);
                lit.maxX = std::max(lit.maxX, x);
                lit.minY = std::min(lit.minY, y);
                lit.maxY = std::max(lit.maxY, y);
            }
        }
        return lit;
    }

    std::unique_ptr<Font> font_;
    GUIConsole window_;
    std::vector<uint8_t> pixels_;
};

TEST_F(ConsoleWindow, AWhiteFrameAroundABlackPanelWithTheTextInItsRows) {
    RegisterFont();
    VirtualConsole& console = *window_.GetVirtualConsole();
    console.WriteLine("Welcome, Hg!");
    console.WriteLine("");
    console.WriteLine("third row");
    Draw(0.5f);
    // The frame: 2.5 pixels inside the rect's edges are white.
    for (auto [x, y] : {std::pair{1, 80}, {478, 80}, {240, 1}, {240, 158}, {0, 0}, {479, 159}})
        EXPECT_GT(Red(x, y), 240) << x << ", " << y;
    // Black inside, away from the text; the rest of the screen untouched.
    for (auto [x, y] : {std::pair{4, 80}, {475, 80}, {240, 156}, {400, 30}})
        EXPECT_LT(Red(x, y), 10) << x << ", " << y;
    EXPECT_NEAR(Red(240, 200), 128, 2);
    EXPECT_NEAR(Red(240, 163), 128, 2);

    // Rows are 10 pixels apart from y 8, the text from x 12; capitals reach
    // a pixel or two above a row's top, descenders stay in it.
    const Lit first = LitIn(3, 17);
    ASSERT_GT(first.count, 20);
    EXPECT_GE(first.minX, 12);
    EXPECT_LT(first.minX, 16);
    EXPECT_GE(first.minY, 6);
    EXPECT_LE(first.maxY, 17);
    EXPECT_EQ(LitIn(18, 25).count, 0);  // the empty second row
    const Lit third = LitIn(26, 37);
    EXPECT_GT(third.count, 10);
    EXPECT_GE(third.minY, 26);
    EXPECT_EQ(LitIn(38, 156).count, 0);
}

TEST_F(ConsoleWindow, AnEightyColumnLogLineFitsAcrossAndTheInputRowIsAtTheBottom) {
    RegisterFont();
    VirtualConsole& console = *window_.GetVirtualConsole();
    const std::string line = "Lua Error during Execution: [string \"Passed Chunk\"]:1: attempt to call a nil val";
    ASSERT_EQ(line.size(), 80u);
    console.WriteLine(line.c_str());
    window_.Show();
    Draw();
    const Lit row = LitIn(3, 17);
    EXPECT_GT(row.maxX, 300);
    EXPECT_LT(row.maxX, kW - 3);
    // Entry shows the prompt and the blinking cursor in the last row.
    const Lit input = LitIn(146, 156);
    EXPECT_GT(input.count, 5);
    EXPECT_GE(input.minY, 146);
    EXPECT_EQ(LitIn(18, 145).count, 0);
}

TEST_F(ConsoleWindow, AChangedRowIsDrawnAgain) {
    RegisterFont();
    VirtualConsole& console = *window_.GetVirtualConsole();
    console.Write("ab");
    Draw();
    const Lit before = LitIn(3, 17);
    Draw();
    EXPECT_EQ(LitIn(3, 17).count, before.count);
    console.Write("cdefgh");
    Draw();
    const Lit after = LitIn(3, 17);
    EXPECT_GT(after.maxX, before.maxX + 20);
}

TEST_F(ConsoleWindow, WithoutTheSystemFontOnlyThePanelIsDrawn) {
    window_.GetVirtualConsole()->WriteLine("no font, no text");
    Draw();
    EXPECT_GT(Red(1, 80), 240);
    EXPECT_EQ(LitIn(3, 156).count, 0);
}

TEST_F(ConsoleWindow, NothingIsDrawnWhileDrawingIsOff) {
    RegisterFont();
    window_.GetVirtualConsole()->WriteLine("hidden");
    Global().drawingEnabled = false;
    Draw(0.5f);
    EXPECT_NEAR(Red(1, 80), 128, 2);
    EXPECT_NEAR(Red(100, 12), 128, 2);
}

}  // namespace
