// The debug menu drawn in a real window: its rows 15 pixels apart in the top
// left, upright, the highlighted row red and the others white, each with a
// black shadow, the value column at its place, and nothing elsewhere.

#include "gui/GUISDebugMenu.h"

#include "actor/PlayerPony.h"
#include "core/GlobalState.h"
#include "entity/EntityManager.h"
#include "gui/GUIWindowFixture.h"
#include "resource/Font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The window is the virtual screen's size: one virtual pixel, one pixel.
constexpr int kW = 480, kH = 360;
constexpr int kGrey = 128;

class DebugMenuWindow : public GUIWindowTest {
protected:
    void SetUp() override {
        GUIWindowTest::SetUp();
        ASSERT_TRUE(InitFontLibrary());
        ASSERT_NE(Open(kW, kH, ""), nullptr);
        ::testing::internal::CaptureStderr();
        engine_.Boot({Managed::Entities});
        font_ = std::make_unique<Font>(IRONVALE_GAME_DIR "/Data/RodavAvevo.ttf", -30);
        ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(font_->IsLoaded());
        Global().systemFont = font_.get();
        Global().drawingEnabled = true;
        menu_.Setup();
        menu_.Show();
    }
    void TearDown() override {
        engine_.ShutDown();
        Global().systemFont = nullptr;
        font_.reset();
        GUIWindowTest::TearDown();
        ShutdownFontLibrary();
    }
    PlayerPony& Player() { return *static_cast<PlayerPony*>(GetEntityManager()->GetPlayer()); }

    // Drawn the way the GUI manager draws its objects, over mid grey.
    void Draw() {
        DrawGUIFrame(menu_, 0.5f, 0.5f, 0.5f);
        pixels_.assign(static_cast<size_t>(kW) * kH * 4, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    }
    int At(int x, int y, int channel) const {
        return pixels_[(static_cast<size_t>(kH - 1 - y) * kW + x) * 4 + static_cast<size_t>(channel)];
    }
    struct Count {
        int red = 0, white = 0, black = 0, other = 0, minX = kW, maxX = -1;
    };
    // What is drawn over the grey in x [left, right), y [top, bottom].
    Count In(int left, int right, int top, int bottom) const {
        Count c;
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x < right; ++x) {
                const int r = At(x, y, 0), g = At(x, y, 1), b = At(x, y, 2);
                if (std::abs(r - kGrey) <= 2 && std::abs(g - kGrey) <= 2 && std::abs(b - kGrey) <= 2) continue;
                if (r > 200 && g < 60 && b < 60) ++c.red;
                else if (r > 200 && g > 200 && b > 200) ++c.white;
                else if (r < 40 && g < 40 && b < 40) ++c.black;
                else ++c.other;
                c.minX = std::min(c.minX, x);
                c.maxX = std::max(c.maxX, x);
            }
        }
        return c;
    }
    // The caps of row i: its baseline is 15 + 15 i pixels down; the rows
    // above and below reach no further than this band's edges.
    Count Row(int i, int left = 0, int right = kW) const {
        const int baseline = 15 + 15 * i;
        return In(left, right, baseline - 10, baseline - 1);
    }

    std::unique_ptr<Font> font_;
    GUISDebugMenu menu_;
    std::vector<uint8_t> pixels_;
};

TEST_F(DebugMenuWindow, RowsInTheTopLeftWithTheCursorRedAndAValueColumn) {
    Player().SetHeartTankBits(0x1);
    menu_.SetPage(GUISDebugMenu::kTanks);
    Draw();
    // "Heart 1" and "Collected" under the cursor, red; the rest white; every
    // row with its shadow.
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        const Count text = Row(i, 0, 110);
        EXPECT_GT(i == 0 ? text.red : text.white, 15);
        EXPECT_EQ(i == 0 ? text.white : text.red, 0);
        EXPECT_GT(text.black, 5);
        EXPECT_LE(text.minX, 4);
        EXPECT_LT(text.maxX, 100);
        const Count value = Row(i, 110, kW);
        if (i == 8) {  // "Back" has none
            EXPECT_EQ(value.maxX, -1);
            continue;
        }
        EXPECT_GT(i == 0 ? value.red : value.white, 15);
        EXPECT_GE(value.minX, 120);
        EXPECT_LE(value.minX, 124);
    }
    // Nothing right of the values or below the last row.
    EXPECT_EQ(In(0, kW, 15 + 15 * 8 + 6, kH - 1).maxX, -1);
    EXPECT_EQ(In(250, kW, 0, kH - 1).maxX, -1);
}

// The upgrades page puts its values at 128; the variables page reads its six
// values out below the entries.
TEST_F(DebugMenuWindow, UpgradeValuesAt128AndTheVariablesBelowTheEntries) {
    menu_.SetPage(GUISDebugMenu::kUpgrades);
    Draw();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const Count value = Row(i, 115, kW);
        EXPECT_GT(value.red + value.white, 15);
        EXPECT_GE(value.minX, 128);
        EXPECT_LE(value.minX, 132);
    }
    EXPECT_EQ(In(0, kW, 15 + 15 * 4 + 6, kH - 1).maxX, -1);

    menu_.SetPage(GUISDebugMenu::kVariables);
    Draw();
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        const Count value = Row(13 + k);
        EXPECT_GT(value.white, 15);
        EXPECT_EQ(value.red, 0);
        EXPECT_LE(value.minX, 4);
    }
    EXPECT_EQ(In(0, kW, 15 + 15 * 18 + 6, kH - 1).maxX, -1);
    // The font is left at its own scale for the other text.
    EXPECT_EQ(font_->GetScale(), 1.0f);
}

}  // namespace
