// The title screen headless: the intro timed by ticks alone (it reaches the
// menu with nothing drawn), the menu's wrap-around, and what each choice
// does 120 ticks after it is made.

#include "gui/GUISTitleScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/GlobalState.h"
#include "gui/GUIManager.h"
#include "gui/GUISLevelSelectScreen.h"
#include "gui/GUISPauseScreen.h"
#include "gui/MenuScreenFakes.h"
#include "gui/TransitionExecutors.h"
#include "gui/TransitionManager.h"
#include "platform/ControlManager.h"
#include "support/Process.h"
#include "support/TestEngine.h"
#include "world/MapManager.h"
#include "world/SaveManager.h"

namespace {

using namespace menu_fakes;

class TitleScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobalState();
        Global().drawingEnabled = false;
        engine_.Boot({Managed::Controls, Managed::Options});
        auto player = std::make_unique<FakePlayer>();
        player_ = player.get();
        engine_.BootEntities(std::move(player));
        engine_.BootAudio(audio_.TakeManager());
        engine_.Boot({Managed::Maps, Managed::Transitions, Managed::GUI});
        GetControlManager()->DefineDefaultControls(false);
        gui_ = GetGUIManager();
        // As start-up makes them: the stage select, the title, the pause
        // screen, each hidden.
        auto select = std::make_unique<GUISLevelSelectScreen>();
        select->Setup();
        select->Hide();
        select_ = static_cast<GUISLevelSelectScreen*>(gui_->AddObject("LevelSelectScreen", std::move(select)));
        auto title = std::make_unique<GUISTitleScreen>();
        title->Setup();
        title->Hide();
        title_ = static_cast<GUISTitleScreen*>(gui_->AddObject("TitleScreen", std::move(title)));
        auto pause = std::make_unique<GUISPauseScreen>();
        pause->Hide();
        pause->SetAlpha(0.0f);
        pause_ = gui_->AddObject("PauseScreen", std::move(pause));
    }
    void TearDown() override {
        engine_.ShutDown();
        ResetGlobalState();
    }

    // One tick of the GUI with `control` (if any) pressed during it.
    void Tick(const char* control = nullptr) {
        if (control) GetControlManager()->GetControl(control)->pressed = true;
        gui_->Update(-1);
        if (control) GetControlManager()->GetControl(control)->pressed = false;
    }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) Tick();
    }
    // The title as SwitchToTitle leaves it, in its menu.
    void OpenMenu() {
        SwitchToTitle();
        if (!title_->MenuActive()) Tick("Shoot");
        ASSERT_TRUE(title_->MenuActive());
        ASSERT_FALSE(title_->Confirming());
    }
    // Down (at most once round) to `entry`.
    void MoveTo(int32_t entry) {
        for (int i = 0; i < 5 && title_->Selected() != entry; ++i) Tick("Down");
        ASSERT_EQ(title_->Selected(), entry);
    }
    void Choose(int32_t entry) {
        MoveTo(entry);
        Tick("Shoot");
        ASSERT_TRUE(title_->Confirming());
    }

    AudioLog audio_{{"TitleTheme", "StageSelect"}, {"MenuChange", "Rank2BusterShot", "StageSelected"}};
    TestEngine engine_;
    FakePlayer* player_ = nullptr;
    GUIManager* gui_ = nullptr;
    GUISLevelSelectScreen* select_ = nullptr;
    GUISTitleScreen* title_ = nullptr;
    GUIBaseObject* pause_ = nullptr;
};

TEST_F(TitleScreenTest, TheIntroRunsOnTicksAloneAndShootOrEnterCutsItShort) {
    EXPECT_TRUE(audio_.TakePlayed().empty()) << "no music at creation";
    SwitchToTitle();
    EXPECT_EQ(audio_.TakePlayed(), std::vector<std::string>{"TitleTheme"});
    // Nothing is drawn: the menu still takes over after the intro's last
    // tick.
    Ticks(GUISTitleScreen::kIntroEnd);
    EXPECT_FALSE(title_->MenuActive());
    Tick();
    EXPECT_TRUE(title_->MenuActive());
    EXPECT_EQ(title_->Ticks(), 0);

    for (const char* control : {"Shoot", "Enter"}) {
        SCOPED_TRACE(control);
        title_->ResetState();
        title_->Open();
        Ticks(10);
        EXPECT_FALSE(title_->MenuActive());
        Tick(control);
        EXPECT_TRUE(title_->MenuActive());
        EXPECT_FALSE(title_->Confirming()) << "the press that ends the intro chooses nothing";
    }
}

TEST_F(TitleScreenTest, UpAndDownGoRoundTheFiveEntries) {
    OpenMenu();
    audio_.TakePlayed();
    struct Case {
        int32_t from;
        const char* control;
        int32_t to;
    };
    for (const Case c : {Case{GUISTitleScreen::kQuit, "Down", GUISTitleScreen::kContinue},
                         Case{GUISTitleScreen::kContinue, "Up", GUISTitleScreen::kQuit},
                         Case{GUISTitleScreen::kLoadGame, "Down", GUISTitleScreen::kSettings},
                         Case{GUISTitleScreen::kNewGame, "Up", GUISTitleScreen::kContinue}}) {
        SCOPED_TRACE(std::string(c.control) + " from " + std::to_string(c.from));
        MoveTo(c.from);
        for (int i = 0; i < 200 && title_->Scroll() != 0; ++i) Tick();  // the wheel settles
        audio_.TakePlayed();
        Tick(c.control);
        EXPECT_EQ(title_->Selected(), c.to);
        EXPECT_EQ(title_->Scroll(), std::string(c.control) == "Up" ? -10 : 10);
        EXPECT_EQ(audio_.TakePlayed(), std::vector<std::string>{"MenuChange"});
    }
}

// Continue and new game both reset the player, clear a pending level change
// and go through the stage select's new-game path: the screen hides at once
// and the transition into the intro stage starts, without the stage-select
// music.
class TitleScreenStartTest : public TitleScreenTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(TitleScreenStartTest, StartsTheIntroStageThroughTheStageSelect) {
    OpenMenu();
    Choose(GetParam());
    GetMapManager()->RequestChange("Somewhere", true, 2);
    audio_.TakePlayed();
    player_->progress.calls.clear();
    Ticks(GUISTitleScreen::kActAt - 1);
    EXPECT_TRUE(title_->IsVisible());
    EXPECT_EQ(GetTransitionManager()->GetExecutor(), nullptr);
    Tick();
    EXPECT_FALSE(title_->IsVisible());
    EXPECT_FALSE(select_->IsVisible());
    EXPECT_FALSE(select_->NewGamePending());
    EXPECT_TRUE(Global().stageSelectActive);
    auto* executor = dynamic_cast<TransExec_AnyToMap*>(GetTransitionManager()->GetExecutor());
    ASSERT_NE(executor, nullptr);
    EXPECT_EQ(executor->GetMapPath(), "A1 Intro");
    EXPECT_EQ(player_->progress.calls, std::vector<std::string>{"ResetToBaseState"});
    EXPECT_EQ(GetMapManager()->GetPendingMapName(), "");
    EXPECT_TRUE(audio_.TakePlayed().empty()) << "no stage-select music";
}

INSTANTIATE_TEST_SUITE_P(ContinueAndNewGame, TitleScreenStartTest,
                         ::testing::Values(GUISTitleScreen::kContinue, GUISTitleScreen::kNewGame));

TEST_F(TitleScreenTest, QuitEndsTheProgram120TicksAfterTheChoice) {
    OpenMenu();
    Tick("Up");
    ASSERT_EQ(title_->Selected(), GUISTitleScreen::kQuit);
    audio_.TakePlayed();
    Tick("Shoot");
    EXPECT_EQ(audio_.TakePlayed(), std::vector<std::string>{"Rank2BusterShot"});
    Ticks(GUISTitleScreen::kActAt - 1);
    EXPECT_FALSE(Global().quit);
    Tick();
    EXPECT_TRUE(Global().quit);
}

// Load and settings open the pause screen (the title hides behind it);
// closing it shows the title again, back in its menu on the same entry.
TEST_F(TitleScreenTest, LoadAndSettingsOpenThePauseScreenAndItsCloseReturnsToTheMenu) {
    for (const int32_t entry : {GUISTitleScreen::kLoadGame, GUISTitleScreen::kSettings}) {
        SCOPED_TRACE(entry);
        OpenMenu();
        Choose(entry);
        Ticks(GUISTitleScreen::kActAt);
        EXPECT_TRUE(gui_->IsFocused(pause_));
        EXPECT_FALSE(title_->IsVisible());

        gui_->RemoveFocus(pause_);
        pause_->Hide();
        title_->Show();
        Tick();
        EXPECT_FALSE(title_->Confirming());
        EXPECT_TRUE(title_->MenuActive());
        EXPECT_EQ(title_->Selected(), entry);
        EXPECT_FALSE(gui_->IsFocused(pause_)) << "the page is not opened again";
        Ticks(GUISTitleScreen::kActAt);
        EXPECT_FALSE(gui_->IsFocused(pause_));
    }
}

TEST_F(TitleScreenTest, ContinueOpensTheLoadPageWhenThereIsASaveToGoOnFrom) {
    SaveManager saves(MakeTempDir("title-continue") + "/Saves/");
    Global().saveManager = &saves;
    ASSERT_TRUE(saves.SaveToNewSlot()) << saves.LastError();
    OpenMenu();
    Choose(GUISTitleScreen::kContinue);
    Ticks(GUISTitleScreen::kActAt);
    EXPECT_TRUE(gui_->IsFocused(pause_));
    EXPECT_FALSE(title_->IsVisible());
    EXPECT_FALSE(Global().stageSelectActive) << "no new game";
    Global().saveManager = nullptr;
}

}  // namespace
