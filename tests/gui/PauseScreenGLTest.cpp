// The pause screen drawn in a real window, with a plain colour for each
// image it looks up: each page's base picture over the whole screen, the
// reticule's four corners round the current item, the password digits cut
// from the number strip with the cursor under the current one, the black
// band of the title's settings page, and the fade in from black.

#include "gui/GUISPauseScreen.h"

#include <memory>
#include <string>
#include <vector>

#include "entity/EntityManager.h"
#include "gui/GUIManager.h"
#include "gui/PauseScreenFakes.h"
#include "platform/ControlManager.h"
#include "gui/GUIWindowFixture.h"
#include "resource/Bitmap.h"
#include "script/DataLibrary.h"

namespace {

using pause_screen_fakes::ProgressPlayer;
using Pixel = GLWindowTest::Pixel;
using Screen = GUISPauseScreen;

const Pixel kClear{0, 0, 64, 255};
const Pixel kBlack{0, 0, 0, 255};
const Pixel kStatusBase{40, 80, 40, 255};
const Pixel kSettingsBase{40, 40, 120, 255};
const Pixel kSaveBase{120, 80, 40, 255};
const Pixel kPasswordBase{80, 40, 120, 255};
const Pixel kCornerTL{255, 0, 0, 255};
const Pixel kCornerTR{0, 255, 0, 255};
const Pixel kCornerBL{0, 0, 255, 255};
const Pixel kCornerBR{255, 255, 0, 255};
const Pixel kCursor{255, 255, 255, 255};
// Digit d of the number strip.
Pixel DigitColour(int d) { return {25 * d, 250 - 25 * d, 128, 255}; }

class PauseScreenWindow : public GUIWindowTest {
protected:
    void SetUp() override {
        GLWindowTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NE(Open(480, 360, ""), nullptr);
        Global().drawingEnabled = true;
        library_ = std::make_unique<DataLibrary>();
        Global().dataLibrary = library_.get();
        engine_.Boot({Managed::Controls, Managed::Options});
        auto player = std::make_unique<ProgressPlayer>();
        player_ = player.get();
        engine_.BootEntities(std::move(player));
        engine_.Boot({Managed::GUI});
        GetControlManager()->DefineDefaultControls(false);

        const std::string folder = Screen::kImageFolder;
        AddImage(folder + "Sta|StatusBase", 480, 360, kStatusBase);
        AddImage(folder + "Set|SettingsBase", 480, 360, kSettingsBase);
        AddImage(folder + "Sav|SaveBase", 480, 360, kSaveBase);
        AddImage(folder + "Pas|PasswordBase", 480, 360, kPasswordBase);
        AddImage(folder + "Com|ReticuleTL", 8, 5, kCornerTL);
        AddImage(folder + "Com|ReticuleTR", 8, 5, kCornerTR);
        AddImage(folder + "Com|ReticuleBL", 8, 5, kCornerBL);
        AddImage(folder + "Com|ReticuleBR", 8, 5, kCornerBR);
        AddImage(folder + "Pas|Cursor", 6, 4, kCursor);
        std::vector<uint8_t> strip;
        for (int d = 0; d < 10; ++d) {
            const Pixel p = DigitColour(d);
            strip.insert(strip.end(), {static_cast<uint8_t>(p[0]), static_cast<uint8_t>(p[1]),
                                       static_cast<uint8_t>(p[2]), 255});
        }
        AddImage(folder + "Sta|NumberStrip", 10, 1, strip);

        screen_ = static_cast<Screen*>(GetGUIManager()->AddObject("PauseScreen", std::make_unique<Screen>()));
        screen_->Setup();
        GetGUIManager()->PushFocus(screen_);
    }
    void TearDown() override {
        // The images' textures go while the window is still there.
        Global().dataLibrary = nullptr;
        library_.reset();
        GUIWindowTest::TearDown();
    }

    Bitmap* AddImage(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba) {
        return GUIWindowTest::AddImage(*library_, path, w, h, rgba);
    }
    Bitmap* AddImage(const std::string& path, int w, int h, const Pixel& colour) {
        return GUIWindowTest::AddImage(*library_, path, w, h, colour);
    }

    void Ticks(int n) {
        for (int i = 0; i < n; ++i) screen_->Update(-1, 0, 0);
    }
    // One frame with the GUI's drawing state, over a dark blue clear.
    void Draw() { DrawGUIFrame(*screen_, 0.0f, 0.0f, 0.25f); }
    // The four corners just inside the item's box, and the base just
    // outside it.
    void ExpectReticule(int32_t page, int32_t item, const Pixel& base) {
        Screen::Box box;
        ASSERT_TRUE(Screen::ItemBox(page, item, box));
        const int x1 = static_cast<int>(box.x1), y1 = static_cast<int>(box.y1);
        const int x2 = static_cast<int>(box.x2), y2 = static_cast<int>(box.y2);
        EXPECT_TRUE(RgbNear(ReadPixel(x1 + 1, y1 + 1), kCornerTL));
        EXPECT_TRUE(RgbNear(ReadPixel(x2 - 2, y1 + 1), kCornerTR));
        EXPECT_TRUE(RgbNear(ReadPixel(x1 + 1, y2 - 2), kCornerBL));
        EXPECT_TRUE(RgbNear(ReadPixel(x2 - 2, y2 - 2), kCornerBR));
        EXPECT_TRUE(RgbNear(ReadPixel(x1 - 2, y1 + 1), base));
        EXPECT_TRUE(RgbNear(ReadPixel((x1 + x2) / 2, y1 + 1), base)) << "the corners only";
    }

    std::unique_ptr<DataLibrary> library_;
    ProgressPlayer* player_ = nullptr;
    Screen* screen_ = nullptr;
};

TEST_F(PauseScreenWindow, EachPageDrawsItsBaseAndTheReticuleRoundTheCurrentItem) {
    Ticks(45);
    struct Case {
        int32_t page, item;
        Pixel base;
    };
    for (const Case c : {Case{Screen::kStatusPage, Screen::kStaBuster, kStatusBase},
                         Case{Screen::kStatusPage, Screen::kStaTank0 + 1, kStatusBase},
                         Case{Screen::kSettingsPage, 12, kSettingsBase},
                         Case{Screen::kSettingsPage, Screen::kSetSave, kSettingsBase},
                         Case{Screen::kSavePage, Screen::kSavToTitle, kSaveBase}}) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << " item " << c.item);
        screen_->ShowPage(c.page, c.item);
        Draw();
        EXPECT_TRUE(RgbNear(ReadPixel(5, 5), c.base));
        EXPECT_TRUE(RgbNear(ReadPixel(470, 350), c.base));
        ExpectReticule(c.page, c.item, c.base);
    }
    // The buster's corners sit on the pixels (274, 37) and (385, 60).
    screen_->ShowPage(Screen::kStatusPage, Screen::kStaBuster);
    Draw();
    EXPECT_TRUE(RgbNear(ReadPixel(274, 37), kCornerTL));
    EXPECT_TRUE(RgbNear(ReadPixel(273, 37), kStatusBase));
    EXPECT_TRUE(RgbNear(ReadPixel(385, 60), kCornerBR));
    EXPECT_TRUE(RgbNear(ReadPixel(386, 60), kStatusBase));
    EXPECT_TRUE(RgbNear(ReadPixel(385, 61), kStatusBase));

    // On the title the settings page has a black band along its bottom.
    Global().titleScreenActive = true;
    screen_->ShowPage(Screen::kSettingsPage, 0);
    Draw();
    EXPECT_TRUE(RgbNear(ReadPixel(10, 328), kSettingsBase));
    EXPECT_TRUE(RgbNear(ReadPixel(10, 330), kBlack));
    EXPECT_TRUE(RgbNear(ReadPixel(470, 358), kBlack));
}

TEST_F(PauseScreenWindow, StatusPageWeaponCellsAndTankFill) {
    const std::string folder = Screen::kImageFolder;
    const Pixel cell{200, 120, 0, 255}, fill{0, 200, 200, 255};
    AddImage(folder + "Sta|WeaponSelection", 110, 25, cell);
    AddImage(folder + "Sta|TankFill", 30, 1, fill);
    player_->gauges.owned[2] = player_->gauges.owned[5] = true;
    player_->progress.tanks = 2;
    player_->progress.fills[1] = 0.5f;
    Ticks(45);
    screen_->ShowPage(Screen::kStatusPage, Screen::kStaBuster);
    Draw();
    // Slot 2 in the first column at (215, 69 + 2 x 27), slot 5 in the
    // second at (342, 69 + 27); nothing for the slots not owned.
    EXPECT_TRUE(RgbNear(ReadPixel(215, 123), cell));
    EXPECT_TRUE(RgbNear(ReadPixel(324, 147), cell));
    EXPECT_TRUE(RgbNear(ReadPixel(214, 123), kStatusBase));
    EXPECT_TRUE(RgbNear(ReadPixel(342, 96), cell));
    EXPECT_TRUE(RgbNear(ReadPixel(216, 70), kStatusBase));
    // Tank 1 half full: 16 rows from row 237 up, at the tank's x (255).
    EXPECT_TRUE(RgbNear(ReadPixel(255 + 15, 237), fill));
    EXPECT_TRUE(RgbNear(ReadPixel(255 + 15, 222), fill));
    EXPECT_TRUE(RgbNear(ReadPixel(255 + 15, 221), kStatusBase));
    EXPECT_TRUE(RgbNear(ReadPixel(255 + 15, 238), kStatusBase));
    EXPECT_TRUE(RgbNear(ReadPixel(213 + 15, 237), kStatusBase)) << "tank 0 is empty";
}

TEST_F(PauseScreenWindow, PasswordDigitsComeFromTheStripWithTheCursorUnderTheCurrentOne) {
    Ticks(45);
    screen_->ShowPage(Screen::kPasswordPage, 5);
    // Digit 5 counted up to 3.
    for (int i = 0; i < 3; ++i) {
        GetControlManager()->GetControl("Shoot")->pressed = true;
        Ticks(1);
    }
    ASSERT_EQ(screen_->PasswordDigits()[5], '3');
    Draw();
    EXPECT_TRUE(RgbNear(ReadPixel(5, 5), kPasswordBase));
    // Cells of 53 x 38 from (132, 33), 54 and 39 apart.
    EXPECT_TRUE(RgbNear(ReadPixel(132 + 26, 33 + 19), DigitColour(0)));
    EXPECT_TRUE(RgbNear(ReadPixel(186 + 26, 72 + 10), DigitColour(3)));
    EXPECT_TRUE(RgbNear(ReadPixel(186 + 1, 72 + 1), DigitColour(3)));
    EXPECT_TRUE(RgbNear(ReadPixel(186 + 52, 72 + 37), DigitColour(3)));
    EXPECT_TRUE(RgbNear(ReadPixel(132 + 54 * 3 + 26, 33 + 39 * 3 + 19), DigitColour(0)));
    // The cursor at (153 + 54c, 68 + 39r) on digit 5 (column 1, row 1).
    EXPECT_TRUE(RgbNear(ReadPixel(207 + 1, 107 + 1), kCursor));
    EXPECT_FALSE(RgbNear(ReadPixel(153 + 1, 68 + 1), kCursor));
}

TEST_F(PauseScreenWindow, ThePageFadesInFromBlack) {
    // Opened 15 ticks before it starts to show: nothing is drawn.
    Ticks(10);
    Draw();
    EXPECT_TRUE(RgbNear(ReadPixel(100, 100), kClear));
    // Half way in, the page shows at half strength over black.
    Ticks(20);
    ASSERT_EQ(screen_->FadeCounter(), 15);
    Draw();
    EXPECT_TRUE(RgbNear(ReadPixel(100, 100), {20, 20, 60, 255}, 3));
    Ticks(15);
    Draw();
    EXPECT_TRUE(RgbNear(ReadPixel(100, 100), kSettingsBase));
}

}  // namespace
