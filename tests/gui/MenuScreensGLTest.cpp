// The title menu, the stage-select grid and its list drawn in a real
// window, with a plain colour for each image so every pixel says which
// piece lies there: the menu's parts, the selected entry cut at the entry
// window's edge, the portrait's poses and the fade to black; the grid's
// panels sliding in, the reticule once input is taken, a beaten boss greyed;
// the list's rows of text and the outline round the highlighted row.

#include "gui/GUISLevelSelectScreen.h"
#include "gui/GUISTitleScreen.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "entity/EntityManager.h"
#include "gui/MenuScreenFakes.h"
#include "platform/ControlManager.h"
#include "gui/GUIWindowFixture.h"
#include "platform/OptionsManager.h"
#include "resource/Bitmap.h"
#include "resource/Font.h"
#include "script/DataLibrary.h"

namespace {

using namespace menu_fakes;
using Pixel = GLWindowTest::Pixel;
namespace fs = std::filesystem;

const Pixel kBlack{0, 0, 0, 255};
const Pixel kWhite{255, 255, 255, 255};
const Pixel kBackground{0, 0, 96, 255};
const Pixel kLogo{200, 0, 0, 255};
const Pixel kMenuBG{0, 80, 80, 255};
const Pixel kBorder{0, 150, 0, 255};
const Pixel kDark{60, 60, 60, 255};
const Pixel kLight{250, 250, 120, 255};
const Pixel kContinue{255, 128, 0, 255};
const Pixel kPose[3] = {{255, 0, 255, 255}, {0, 255, 255, 255}, {255, 255, 0, 255}};
const Pixel kXPlode{128, 0, 128, 255};
const Pixel kPanel{0, 160, 0, 255};
const Pixel kPortrait{255, 128, 0, 255};
const Pixel kBase{90, 90, 90, 255};
const Pixel kHarp{0, 255, 255, 255};
const Pixel kOverA{255, 0, 0, 255};

class MenuWindow : public GUIWindowTest {
protected:
    void SetUp() override {
        GLWindowTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(InitFontLibrary());
        ASSERT_NE(Open(480, 360, ""), nullptr);
        Global().drawingEnabled = true;
        ::testing::internal::CaptureStderr();
        engine_.Boot({Managed::Controls, Managed::Options, Managed::Library});
        ::testing::internal::GetCapturedStderr();
        auto player = std::make_unique<FakePlayer>();
        player_ = player.get();
        engine_.BootEntities(std::move(player));
        GetControlManager()->DefineDefaultControls(false);
        GetOptionsManager()->DefineOwnedBool("NewLevelSelect", true);
    }
    void TearDown() override {
        engine_.ShutDown();
        font_.reset();
        GUIWindowTest::TearDown();
        ShutdownFontLibrary();
        if (!folder_.empty()) fs::remove_all(folder_);
    }

    // A solid image placed at (x, y) within its frame.
    void AddImage(const std::string& path, int w, int h, const Pixel& colour, int x = 0, int y = 0) {
        GUIWindowTest::AddImage(*Global().dataLibrary, path, w, h, colour)->SetOffset(x, y);
    }

    // One frame with the GUI's drawing state, as the GUI manager sets it up.
    void Draw(GUIBaseObject& object) { DrawGUIFrame(object); }
    void Tick(GUIBaseObject& object, const char* control = nullptr, int n = 1) {
        for (int i = 0; i < n; ++i) {
            if (control) GetControlManager()->GetControl(control)->pressed = true;
            object.Update(-1, 0, 0);
            if (control) GetControlManager()->GetControl(control)->pressed = false;
        }
    }

    FakePlayer* player_ = nullptr;
    std::unique_ptr<Font> font_;
    fs::path folder_;
};

TEST_F(MenuWindow, TheTitleMenuItsEntryWindowAndItsFadeToBlack) {
    const std::string parts = "Root/Images/GUI/TitleAnimParts/", title = "Root/Images/GUI/TitleScreen/";
    AddImage(parts + "Background", 480, 360, kBackground);
    AddImage(parts + "Logo", 60, 20, kLogo, 20, 20);
    AddImage(parts + "FrameFlash", 480, 360, kWhite);
    AddImage(parts + "MenuBorderTop", 160, 6, kBorder, 260, 190);
    AddImage(parts + "MenuBorderBot", 160, 6, kBorder, 260, 300);
    AddImage(parts + "MenuBorderBtnTopDark", 20, 8, kDark, 330, 180);
    AddImage(parts + "MenuBorderBtnTopLight", 20, 8, kLight, 330, 180);
    AddImage(parts + "MenuBorderBtnBotDark", 20, 8, kDark, 330, 310);
    AddImage(parts + "MenuBorderBtnBotLight", 20, 8, kLight, 330, 310);
    AddImage("Root/Images/GUI/MenuBG/34", 80, 40, kMenuBG, 380, 20);
    AddImage("Root/Images/GUI/TitleAnimXPlode/00", 480, 360, kXPlode);
    // Taller than a row, so the window's lower edge cuts it.
    AddImage(title + "Continue", 120, 60, kContinue);
    for (int i = 0; i < 3; ++i) AddImage(title + "Player" + std::to_string(i), 40, 40, kPose[i]);

    GUISTitleScreen screen;
    screen.Setup();
    ASSERT_TRUE(screen.PartsLoaded());
    screen.Open();
    // The intro: nothing for 119 ticks, then the first explosion frame.
    Tick(screen, nullptr, 119);
    Draw(screen);
    EXPECT_TRUE(RgbNear(ReadPixel(240, 180), kBlack));
    Tick(screen);
    Draw(screen);
    EXPECT_TRUE(RgbNear(ReadPixel(240, 180), kXPlode));

    Tick(screen, "Shoot");
    Tick(screen, nullptr, 30);  // the entries and the portrait fade in
    Draw(screen);
    EXPECT_TRUE(RgbNear(ReadPixel(5, 5), kBackground));
    EXPECT_TRUE(RgbNear(ReadPixel(25, 25), kLogo));
    EXPECT_TRUE(RgbNear(ReadPixel(400, 30), kMenuBG));
    EXPECT_TRUE(RgbNear(ReadPixel(300, 192), kBorder));
    EXPECT_TRUE(RgbNear(ReadPixel(335, 183), kDark));
    EXPECT_TRUE(RgbNear(ReadPixel(335, 313), kDark));
    // The selected entry: top at 235, centred on 340, cut at the window's
    // lower edge (287).
    EXPECT_TRUE(RgbNear(ReadPixel(340, 235), kContinue));
    EXPECT_TRUE(RgbNear(ReadPixel(281, 286), kContinue));
    EXPECT_TRUE(RgbNear(ReadPixel(340, 234), kBackground));
    EXPECT_TRUE(RgbNear(ReadPixel(279, 250), kBackground));
    EXPECT_TRUE(RgbNear(ReadPixel(340, 288), kBackground));
    EXPECT_TRUE(RgbNear(ReadPixel(110, 205), kPose[0]));

    // Down lights the lower button while its flash runs.
    Tick(screen, "Down");
    Draw(screen);
    EXPECT_TRUE(RgbNear(ReadPixel(335, 313), kLight));
    EXPECT_TRUE(RgbNear(ReadPixel(335, 183), kDark));
    Tick(screen, "Up");
    Tick(screen, nullptr, 20);

    // The choice: the firing pose, then the recoil, then darkening from
    // tick 60 (half way at 90).
    Tick(screen, "Shoot");
    Draw(screen);
    EXPECT_TRUE(RgbNear(ReadPixel(110, 205), kPose[1]));
    Tick(screen, nullptr, 5);
    Draw(screen);
    EXPECT_TRUE(RgbNear(ReadPixel(110, 205), kPose[2]));
    Tick(screen, nullptr, 85);
    Draw(screen);
    EXPECT_TRUE(RgbNear(ReadPixel(5, 5), {0, 0, 48, 255}, 3));
    EXPECT_TRUE(RgbNear(ReadPixel(110, 205), {128, 0, 128, 255}, 3));
}

TEST_F(MenuWindow, TheStageGridSlidesItsPanelsInAndShowsTheReticuleOnceInputIsTaken) {
    const std::string folder = "Root/Images/GUI/StageSelect/";
    for (const char* layer : {"Background", "BackgroundPurple", "BackgroundMoon"})
        AddImage(folder + layer, 1000, 1000, kBackground);
    AddImage(folder + "Logo", 40, 20, kLogo, 220, 100);
    AddImage(folder + "DedidLogo", 40, 20, kBorder, 220, 100);
    AddImage(folder + "Panel0", 100, 80, kPanel);
    AddImage(folder + "Portrait0", 50, 50, kPortrait);
    AddImage(folder + "Base", 480, 10, kBase, 0, 350);
    for (int i = 0; i < 6; ++i) AddImage(folder + "Reticule" + std::to_string(i), 30, 30, kWhite);
    AddImage(folder + "ReticuleOverA", 4, 4, kOverA);
    for (int i = 0; i < 8; ++i) AddImage(folder + "Harp" + std::to_string(i), 20, 20, kHarp);

    // A boss beaten: its portrait greyed, and the other logo.
    struct Case {
        uint16_t flags;
        Pixel portrait, logo;
    };
    for (const Case c : {Case{0, kPortrait, kLogo}, Case{16, {128, 64, 0, 255}, kBorder}}) {
        SCOPED_TRACE(c.flags);
        player_->flags = c.flags;
        GUISLevelSelectScreen screen;
        screen.Setup();
        screen.Open();
        // Before the slide: the top panel still 84 pixels up, out of sight.
        Tick(screen, nullptr, 30);
        Draw(screen);
        EXPECT_TRUE(RgbNear(ReadPixel(10, 10), kBackground));
        EXPECT_TRUE(RgbNear(ReadPixel(40, 30), kBackground)) << "no reticule yet";
        EXPECT_TRUE(RgbNear(ReadPixel(230, 110), c.logo));
        EXPECT_TRUE(RgbNear(ReadPixel(240, 355), kBase));
        EXPECT_TRUE(RgbNear(ReadPixel(205, 265), kHarp));

        Tick(screen, nullptr, GUISLevelSelectScreen::kInputDelay + 1 - 30);
        Draw(screen);
        EXPECT_TRUE(RgbNear(ReadPixel(10, 10), kPanel));
        EXPECT_TRUE(RgbNear(ReadPixel(65, 52), c.portrait, 3));
        // Item 0's reticule at (25, 17) with its overlay in the corner.
        EXPECT_TRUE(RgbNear(ReadPixel(40, 30), kWhite));
        EXPECT_TRUE(RgbNear(ReadPixel(26, 18), kOverA));
    }
}

TEST_F(MenuWindow, TheStageListShowsItsLevelsAndOutlinesTheHighlightedRow) {
    ::testing::internal::CaptureStderr();
    font_ = std::make_unique<Font>(IRONVALE_GAME_DIR "/Data/RodavAvevo.ttf", -30);
    ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(font_->IsLoaded());
    Global().dataLibrary->AddPath("Root/Fonts/All/All/");
    ASSERT_TRUE(Global().dataLibrary->AddEntry("Root/Fonts/All/All/SystemFont", font_.get(), nullptr));
    folder_ = fs::temp_directory_path() / ("ironvale-list-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    for (const char* file : {"Alpha.clf", "Beta.clf"}) std::ofstream(folder_ / file) << "x";

    GetOptionsManager()->SetBool("NewLevelSelect", false);
    GUISLevelSelectScreen screen;
    screen.SetMapFolder(folder_.string() + "/");
    screen.Setup();
    screen.Open();
    ASSERT_EQ(screen.FileCount(), 2);
    Draw(screen);
    // Lit pixels by row band: the text of rows 0 and 1 within their
    // buttons' 15-pixel bands, nothing below them.
    auto litIn = [this](int top, int bottom) {
        int count = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = 30; x < 270; ++x)
                if (ReadPixel(x, y)[0] > 128) ++count;
        return count;
    };
    EXPECT_GT(litIn(40, 54), 10) << "row 1's text";
    EXPECT_EQ(litIn(56, 340), 0) << "the empty rows";
    // The outline round row 0's button, (25, 25) to (281, 34).
    bool top = false, bottom = false;
    for (int y = 23; y <= 27; ++y) top = top || RgbNear(ReadPixel(150, y), kWhite, 40);
    for (int y = 32; y <= 36; ++y) bottom = bottom || RgbNear(ReadPixel(150, y), kWhite, 40);
    EXPECT_TRUE(top);
    EXPECT_TRUE(bottom);
}

}  // namespace
