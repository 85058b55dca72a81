// The pause screen headless: its item graphs in a level and on the title,
// opening and the page cycle, a sub tank emptied into health, the key-binding
// capture (Escape unbinds, the menus' keys are never left unbound), the
// password digits and a save that fails.

#include "gui/GUISPauseScreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "core/GlobalState.h"
#include "gui/GUIManager.h"
#include "gui/PauseScreenFakes.h"
#include "platform/ControlManager.h"
#include "support/TestEngine.h"
#include "world/SaveManager.h"

namespace {

using pause_screen_fakes::ProgressPlayer;
using Screen = GUISPauseScreen;

class PauseScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobalState();
        Global().drawingEnabled = false;
        engine_.Boot({Managed::Controls, Managed::Options});
        auto player = std::make_unique<ProgressPlayer>();
        player_ = player.get();
        engine_.BootEntities(std::move(player));
        engine_.Boot({Managed::GUI});
        GetControlManager()->DefineDefaultControls(false);
        gui_ = GetGUIManager();
        gui_->SetGameGearActive(true);
        auto screen = std::make_unique<GUISPauseScreen>();
        screen->Setup();
        screen->Hide();
        screen->SetAlpha(0.0f);
        screen_ = static_cast<GUISPauseScreen*>(gui_->AddObject("PauseScreen", std::move(screen)));
    }
    void TearDown() override {
        Global().saveManager = nullptr;
        engine_.ShutDown();
        ResetGlobalState();
    }

    // One tick as the gears run it: the hot keys, then the GUI, with only
    // `pressed` down (pressed and held).
    void Tick(std::initializer_list<const char*> pressed = {}) {
        ControlManager* controls = GetControlManager();
        for (int i = 0; i < controls->GetControlList().Count(); ++i) {
            Control* c = controls->GetControlList().ValueAt(i);
            c->pressed = c->held = false;
        }
        for (const char* name : pressed) {
            controls->GetControl(name)->pressed = true;
            controls->GetControl(name)->held = true;
        }
        gui_->CheckHotKeys();
        gui_->Update(-1);
    }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) Tick();
    }
    // Opens the screen and lets it fade in, so Pause and Escape act.
    void OpenAndWait() {
        gui_->PushFocus(screen_);
        Ticks(30);
    }
    const Control& Get(const char* name) { return *GetControlManager()->GetControlList().Find(name); }

    TestEngine engine_;
    ProgressPlayer* player_ = nullptr;
    GUIManager* gui_ = nullptr;
    GUISPauseScreen* screen_ = nullptr;
};

TEST_F(PauseScreenTest, ItemGraphsInALevelAndOnTheTitle) {
    using D = GUIBaseObject::Direction;
    struct Case {
        bool title;
        int32_t page, from;
        D direction;
        int32_t to;
    };
    // Weapons of slots 1 and 3 (items 2 and 4) and 5 (item 6, the second
    // column, which has no links) are owned.
    player_->gauges.owned[1] = player_->gauges.owned[3] = player_->gauges.owned[5] = true;
    const Case cases[] = {
        // Status.
        {false, 0, 0, D::kDown, 2}, {false, 0, 0, D::kUp, 15}, {false, 0, 2, D::kUp, 0}, {false, 0, 2, D::kDown, 4},
        {false, 0, 4, D::kUp, 2}, {false, 0, 4, D::kDown, 9}, {false, 0, 9, D::kUp, 4}, {false, 0, 12, D::kUp, 4},
        {false, 0, 9, D::kRight, 10}, {false, 0, 12, D::kRight, 12}, {false, 0, 11, D::kLeft, 10},
        {false, 0, 10, D::kDown, 13}, {false, 0, 13, D::kRight, 14}, {false, 0, 14, D::kUp, 9},
        {false, 0, 14, D::kDown, 15}, {false, 0, 15, D::kUp, 13}, {false, 0, 15, D::kDown, 0},
        {false, 0, 6, D::kDown, 6}, {false, 0, 6, D::kLeft, 6},
        // Settings in a level.
        {false, 4, 0, D::kUp, 33}, {false, 4, 0, D::kRight, 8}, {false, 4, 3, D::kUp, 2}, {false, 4, 3, D::kRight, 11},
        {false, 4, 7, D::kDown, 28}, {false, 4, 7, D::kRight, 15}, {false, 4, 8, D::kUp, 31}, {false, 4, 8, D::kLeft, 0},
        {false, 4, 12, D::kLeft, 4}, {false, 4, 12, D::kRight, 22}, {false, 4, 16, D::kLeft, 7},
        {false, 4, 17, D::kDown, 29}, {false, 4, 18, D::kUp, 31}, {false, 4, 22, D::kRight, 22},
        {false, 4, 27, D::kDown, 30}, {false, 4, 28, D::kDown, 31}, {false, 4, 29, D::kUp, 17},
        {false, 4, 30, D::kRight, 34}, {false, 4, 34, D::kUp, 27}, {false, 4, 34, D::kDown, 32},
        {false, 4, 31, D::kDown, 33}, {false, 4, 32, D::kUp, 30}, {false, 4, 33, D::kDown, 0},
        // Settings on the title: the bottom row is cut off.
        {true, 4, 0, D::kUp, 0}, {true, 4, 8, D::kUp, 8}, {true, 4, 18, D::kUp, 18}, {true, 4, 28, D::kDown, 28},
        {true, 4, 29, D::kDown, 29}, {true, 4, 30, D::kDown, 30}, {true, 4, 34, D::kDown, 34},
        {true, 4, 0, D::kRight, 8}, {true, 4, 7, D::kDown, 28},
        // Save in a level.
        {false, 6, 0, D::kDown, 3}, {false, 6, 0, D::kUp, 7}, {false, 6, 3, D::kDown, 4}, {false, 6, 4, D::kDown, 5},
        {false, 6, 5, D::kRight, 6}, {false, 6, 6, D::kUp, 4}, {false, 6, 7, D::kDown, 0},
        // Save on the title: load, password, back to the title.
        {true, 6, 1, D::kDown, 2}, {true, 6, 2, D::kDown, 3}, {true, 6, 3, D::kDown, 3}, {true, 6, 3, D::kUp, 2},
        {true, 6, 1, D::kUp, 1},
        // Password.
        {false, 8, 0, D::kRight, 1}, {false, 8, 3, D::kRight, 3}, {false, 8, 0, D::kLeft, 0}, {false, 8, 5, D::kUp, 1},
        {false, 8, 0, D::kDown, 4}, {false, 8, 13, D::kDown, 16}, {false, 8, 14, D::kDown, 17},
        {false, 8, 16, D::kUp, 12}, {false, 8, 17, D::kUp, 14}, {false, 8, 16, D::kRight, 17},
        {false, 8, 17, D::kLeft, 16}, {false, 8, 16, D::kDown, 16},
    };
    for (const Case& c : cases) {
        Global().titleScreenActive = c.title;
        screen_->ShowPage(c.page, c.from);
        screen_->MoveNav(c.direction);
        EXPECT_EQ(screen_->CurrentItem(), c.to)
            << (c.title ? "title" : "level") << " page " << c.page << " from " << c.from << " direction "
            << static_cast<int>(c.direction);
    }

    // Without weapons the buster and the first tank link to each other;
    // down from the buster goes to the first owned weapon of either column.
    // On the title the save page starts on "load".
    Global().titleScreenActive = false;
    player_->gauges.owned[1] = player_->gauges.owned[3] = player_->gauges.owned[5] = false;
    screen_->ShowPage(0, 0);
    screen_->MoveNav(D::kDown);
    EXPECT_EQ(screen_->CurrentItem(), 9);
    screen_->MoveNav(D::kUp);
    EXPECT_EQ(screen_->CurrentItem(), 0);
    player_->gauges.owned[6] = true;
    screen_->ShowPage(0, 0);
    screen_->MoveNav(D::kDown);
    EXPECT_EQ(screen_->CurrentItem(), 7);
    Global().titleScreenActive = true;
    screen_->ShowPage(6, 0);
    EXPECT_EQ(screen_->CurrentItem(), 1);
}

TEST_F(PauseScreenTest, OpeningShowsTheStartPageAndThePagesCycle) {
    gui_->PushFocus(screen_);
    EXPECT_EQ(screen_->Page(), Screen::kSettingsPage);
    EXPECT_TRUE(screen_->IsVisible());
    EXPECT_TRUE(screen_->PausesGame());
    EXPECT_EQ(screen_->FadeCounter(), -15);
    Tick();
    EXPECT_EQ(screen_->CurrentItem(), 0);
    Tick({"ShoulderR"});
    EXPECT_EQ(screen_->Page(), Screen::kSavePage);
    Tick({"ShoulderR"});
    EXPECT_EQ(screen_->Page(), Screen::kStatusPage);
    Tick({"ShoulderL"});
    EXPECT_EQ(screen_->Page(), Screen::kSavePage);
    Tick({"ShoulderR", "ShoulderL"});
    EXPECT_EQ(screen_->Page(), Screen::kSavePage) << "both shoulders together do nothing";

    // The page-arrow items: Left goes back, Right on, each onto its item.
    screen_->ShowPage(Screen::kStatusPage, Screen::kStaArrows);
    Tick({"Left"});
    EXPECT_EQ(screen_->Page(), Screen::kSavePage);
    Tick();
    EXPECT_EQ(screen_->CurrentItem(), 7);
    screen_->ShowPage(Screen::kSettingsPage, Screen::kSetArrows);
    Tick({"Right"});
    Tick();
    EXPECT_EQ(screen_->Page(), Screen::kSavePage);
    EXPECT_EQ(screen_->CurrentItem(), 7);

    struct Step {
        int32_t from, next, previous;
    };
    for (const Step s : {Step{0, 4, 6}, Step{4, 6, 0}, Step{6, 0, 4}, Step{8, 0, 6}}) {
        screen_->ShowPage(s.from, 0);
        screen_->NextPage();
        EXPECT_EQ(screen_->Page(), s.next) << "next from " << s.from;
        screen_->ShowPage(s.from, 0);
        screen_->PreviousPage();
        EXPECT_EQ(screen_->Page(), s.previous) << "previous from " << s.from;
    }

    // Pause closes it once it has faded in: the world goes on.
    screen_->ShowPage(Screen::kSettingsPage, 0);
    Ticks(30);
    Tick({"Pause"});
    EXPECT_EQ(gui_->FocusCount(), 0);
    EXPECT_FALSE(screen_->PausesGame());
    Tick();
    EXPECT_FALSE(screen_->IsVisible());

    // On the title the screen opens on the save page unless the options
    // were asked for, and the shoulders do nothing.
    Global().titleScreenActive = true;
    gui_->PushFocus(screen_);
    EXPECT_EQ(screen_->Page(), Screen::kSavePage);
    Tick({"ShoulderR"});
    EXPECT_EQ(screen_->Page(), Screen::kSavePage);
    EXPECT_EQ(screen_->CurrentItem(), Screen::kSavLoad);
    gui_->PopFocus();
    screen_->SetOptionsRequested(true);
    gui_->PushFocus(screen_);
    EXPECT_EQ(screen_->Page(), Screen::kSettingsPage);
}

TEST_F(PauseScreenTest, ASubTankAddsOneHealthEveryFourTicksUntilFull) {
    player_->gauges.health = 10;
    player_->gauges.maxHealth = 18;
    player_->progress.tanks = 1;
    player_->progress.fills[0] = 1.0f;
    gui_->PushFocus(screen_);
    screen_->ShowPage(Screen::kStatusPage, Screen::kStaTank0);
    Tick({"Shoot"});
    ASSERT_EQ(screen_->SubTankInUse(), 0);
    Ticks(3);
    EXPECT_EQ(player_->gauges.health, 10);
    Tick();
    EXPECT_EQ(player_->gauges.health, 11);
    // While the tank pours, keys do nothing.
    Tick({"Down"});
    EXPECT_EQ(screen_->CurrentItem(), Screen::kStaTank0);
    Ticks(27);
    EXPECT_EQ(player_->gauges.health, 18);
    EXPECT_EQ(screen_->SubTankInUse(), -1);
    EXPECT_EQ(player_->progress.packs, 1);
    EXPECT_EQ(std::lround(player_->progress.fills[0] * 28.0f), 20);
    Ticks(8);
    EXPECT_EQ(player_->gauges.health, 18);

    // At full health, or with a tank not owned, nothing starts.
    screen_->ShowPage(Screen::kStatusPage, Screen::kStaTank0);
    Tick({"Shoot"});
    EXPECT_EQ(screen_->SubTankInUse(), -1);
    player_->gauges.health = 5;
    screen_->ShowPage(Screen::kStatusPage, Screen::kStaTank0 + 2);
    Tick({"Shoot"});
    EXPECT_EQ(screen_->SubTankInUse(), -1);
}

TEST_F(PauseScreenTest, EscapeDuringACaptureUnbindsInsteadOfClosing) {
    OpenAndWait();
    ControlManager* controls = GetControlManager();
    // A key pressed before the capture starts is not taken.
    controls->HandleInput(ALLEGRO_KEY_J, -1, -1);
    screen_->ShowPage(Screen::kSettingsPage, Screen::kSetSecondBinding + 1);  // Down, second binding
    Tick({"Shoot"});
    EXPECT_EQ(screen_->CaptureTimer(), Screen::kCaptureTicks - 1);
    Tick();
    EXPECT_GT(screen_->CaptureTimer(), 0);
    controls->HandleInput(ALLEGRO_KEY_K, -1, -1);
    Tick();
    EXPECT_EQ(screen_->CaptureTimer(), 0);
    EXPECT_EQ(Get("Down").key2, ALLEGRO_KEY_K);
    EXPECT_EQ(Get("Down").key1, ALLEGRO_KEY_DOWN);

    // Escape clears the binding being captured; the screen stays.
    screen_->ShowPage(Screen::kSettingsPage, Screen::kSetFirstBinding);  // Up, first binding
    Tick({"Shoot"});
    ASSERT_GT(screen_->CaptureTimer(), 0);
    Tick({"CloseGame"});
    EXPECT_TRUE(screen_->CloseConsumed());
    EXPECT_EQ(screen_->CaptureTimer(), 0);
    EXPECT_EQ(Get("Up").key1, -1);
    EXPECT_EQ(Get("Up").key2, ALLEGRO_KEY_W);
    EXPECT_EQ(gui_->TopFocus(), screen_);
    EXPECT_TRUE(screen_->IsOpen());
    // Without a capture Escape closes it.
    Tick({"CloseGame"});
    EXPECT_EQ(gui_->FocusCount(), 0);
    EXPECT_FALSE(screen_->IsOpen());
}

TEST_F(PauseScreenTest, ACaptureNeverLeavesTheMenusKeysUnbound) {
    struct Case {
        const char* why;
        void (*prepare)();
        int32_t item;
        bool refused;
    };
    const Case cases[] = {
        {"Pause's only key", [] {}, Screen::kSetFirstBinding + 9, true},
        {"Pause's empty second binding", [] {}, Screen::kSetSecondBinding + 9, false},
        {"Shoot's second key, the first stays", [] { GetControlManager()->SetBinding("Enter", false, -1, -1, -1); },
         Screen::kSetSecondBinding + 5, false},
        {"Shoot's last key with Enter unbound",
         [] {
             GetControlManager()->SetBinding("Enter", false, -1, -1, -1);
             GetControlManager()->SetBinding("Shoot", true, -1, -1, -1);
         },
         Screen::kSetFirstBinding + 5, true},
        {"Shoot's last key with Enter bound", [] { GetControlManager()->SetBinding("Shoot", true, -1, -1, -1); },
         Screen::kSetFirstBinding + 5, false},
        {"Up while Pause was left unbound by a script",
         [] { GetControlManager()->SetBinding("Pause", false, -1, -1, -1); }, Screen::kSetFirstBinding, false},
    };
    OpenAndWait();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        GetControlManager()->GetControlList().Clear();
        GetControlManager()->DefineDefaultControls(false);
        c.prepare();
        const std::string control = GUISPauseScreen::kBoundControls[(c.item - 8) % 10];
        const bool second = c.item >= Screen::kSetSecondBinding;
        const int32_t before = second ? Get(control.c_str()).key2 : Get(control.c_str()).key1;
        screen_->ShowPage(Screen::kSettingsPage, c.item);
        Tick({"Shoot"});
        ASSERT_GT(screen_->CaptureTimer(), 0);
        ::testing::internal::CaptureStderr();
        Tick({"CloseGame"});
        const std::string log = ::testing::internal::GetCapturedStderr();
        const int32_t after = second ? Get(control.c_str()).key2 : Get(control.c_str()).key1;
        EXPECT_EQ(after, c.refused ? before : -1);
        EXPECT_EQ(!screen_->Message().empty(), c.refused) << screen_->Message();
        EXPECT_EQ(log.find("not changed") != std::string::npos, c.refused) << log;
        if (c.refused) {
            EXPECT_EQ(screen_->MessagePage(), Screen::kSettingsPage);
        }
        EXPECT_EQ(gui_->TopFocus(), screen_);
        Ticks(Screen::kMessageTicks);
        EXPECT_TRUE(screen_->Message().empty());
    }
}

TEST_F(PauseScreenTest, PasswordDigitsWrapAndARefusedPasswordSaysSo) {
    SaveManager saves(::testing::TempDir() + "pause_password_saves/");
    Global().saveManager = &saves;
    Global().titleScreenActive = true;
    OpenAndWait();
    screen_->ShowPage(Screen::kPasswordPage, 5);
    EXPECT_EQ(screen_->PasswordDigits(), std::string(16, '0'));
    // Shoot, Enter and Pause count a digit up; Jump does not on this page.
    const char* keys[] = {"Shoot", "Enter", "Pause", "Jump"};
    std::string seen;
    for (int i = 0; i < 13; ++i) {
        Tick({keys[i % 4]});
        seen += screen_->PasswordDigits()[5];
    }
    EXPECT_EQ(seen, "1233456678990");
    EXPECT_EQ(screen_->Page(), Screen::kPasswordPage);

    // A number of 2^48 or more is no password: the page stays and says so.
    screen_->ShowPage(Screen::kPasswordPage, 0);
    Tick({"Shoot"});
    screen_->SetCurrentNav(Screen::kPasAccept);
    Tick({"Shoot"});
    EXPECT_EQ(screen_->Page(), Screen::kPasswordPage);
    EXPECT_EQ(screen_->MessagePage(), Screen::kPasswordPage);
    EXPECT_FALSE(screen_->Message().empty());
    EXPECT_EQ(screen_->PasswordDigits(), "1000000000000000");
    // Cancel goes back to the save page's password item.
    screen_->SetCurrentNav(Screen::kPasCancel);
    Tick({"Enter"});
    Tick();
    EXPECT_EQ(screen_->Page(), Screen::kSavePage);
    EXPECT_EQ(screen_->CurrentItem(), Screen::kSavPassword);
}

TEST_F(PauseScreenTest, AFailedSaveShowsWhyOnTheSavePage) {
    // The save folder lies under a plain file, so it cannot be made.
    const std::string blocker = ::testing::TempDir() + "pause_save_blocker";
    std::FILE* f = std::fopen(blocker.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    SaveManager saves(blocker + "/Saves/");
    Global().saveManager = &saves;
    OpenAndWait();
    screen_->ShowPage(Screen::kSavePage, Screen::kSavSave);
    Tick({"Shoot"});
    ASSERT_TRUE(screen_->FileListMode());
    EXPECT_EQ(screen_->FileIndex(), 0);
    Tick({"Up"});
    EXPECT_EQ(screen_->FileIndex(), 0);
    Tick({"Shoot"});
    EXPECT_FALSE(screen_->FileListMode());
    EXPECT_EQ(screen_->MessagePage(), Screen::kSavePage);
    EXPECT_FALSE(screen_->Message().empty());
    EXPECT_FALSE(std::filesystem::exists(blocker + "/Saves"));
    std::filesystem::remove(blocker);
}

}  // namespace
