// The debug menu headless, driven through the GUI manager with the
// controls' pressed flags: the pages and their entries, the cursor's wrap,
// confirm and back on every page, leaving for the title and the stage
// select (and not while the cut-scene still is up), the movement values
// with their floors, and the player's progress bits, weapons and tanks.

#include "gui/GUISDebugMenu.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "actor/PlayerPony.h"
#include "app/Gears.h"
#include "core/GlobalState.h"
#include "entity/EntityManager.h"
#include "gui/GUIManager.h"
#include "platform/ControlManager.h"
#include "platform/OptionsManager.h"
#include "support/TestEngine.h"
#include "world/SaveManager.h"

namespace {

int gTitleSwitches = 0;
int gStageSelectSwitches = 0;

// Counts the updates that reach it.
class Probe : public GUIBaseObject {
public:
    bool Update(int32_t, int32_t, int32_t) override {
        ++updates;
        return false;
    }
    int updates = 0;
};

class DebugMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobalState();
        Global().headless = true;
        Global().drawingEnabled = false;
        tunables_ = GetPlayerTunables();
        gTitleSwitches = gStageSelectSwitches = 0;
        GearTable gears;
        gears.toTitle = [] { ++gTitleSwitches; };
        gears.toStageSelect = [] { ++gStageSelectSwitches; };
        InstallGearTable(gears);
        engine_.Boot({Managed::Controls, Managed::Options, Managed::Entities, Managed::GUI});
        GetControlManager()->DefineDefaultControls(false);
        GetOptionsManager()->DefineOwnedBool("NewLevelSelect", true);
        saves_ = std::make_unique<SaveManager>(::testing::TempDir() + "DebugMenuTestSaves/");
        Global().saveManager = saves_.get();
        gui_ = GetGUIManager();
        // Behind the menu, as the game's other objects are.
        behind_ = static_cast<Probe*>(gui_->AddObject("Behind", std::make_unique<Probe>()));
        auto menu = std::make_unique<GUISDebugMenu>();
        menu->Setup();
        menu->Hide();
        menu_ = static_cast<GUISDebugMenu*>(gui_->AddObject("DebugMenu", std::move(menu)));
        gui_->MoveToFront(menu_);
        menu_->Show();
    }
    void TearDown() override {
        engine_.ShutDown();
        saves_.reset();
        // The program's own gears again, as the test environment left them.
        InstallGears();
        ResetGlobalState();
        GetPlayerTunables() = tunables_;
    }

    PlayerPony& Player() { return *static_cast<PlayerPony*>(GetEntityManager()->GetPlayer()); }

    // One GUI tick with exactly these controls pressed.
    void Press(std::initializer_list<const char*> names, int32_t clickState = -1) {
        for (const char* name : names) GetControlManager()->GetControl(name)->pressed = true;
        gui_->Update(clickState);
        for (const char* name : names) GetControlManager()->GetControl(name)->pressed = false;
    }
    // The cursor to entry `i` of the current page, from the top.
    void GoTo(int32_t i) {
        ASSERT_TRUE(menu_->IsVisible());
        for (int n = 0; n < 13 && menu_->Cursor() != i; ++n) Press({"Down"});
        ASSERT_EQ(menu_->Cursor(), i);
    }
    // Confirms entry `i` of page `page` (reached from the main page).
    void Choose(int32_t page, int32_t i) {
        menu_->SetPage(page);
        GoTo(i);
        Press({"Shoot"});
    }
    const char* Current() const { return GUISDebugMenu::EntryText(menu_->Page(), menu_->Cursor()); }
    GUIBaseObject* AddProbe(const char* name, bool visible) {
        GUIBaseObject* object = gui_->AddObject(name, std::make_unique<Probe>());
        object->SetVisible(visible);
        return object;
    }

    TestEngine engine_;
    std::unique_ptr<SaveManager> saves_;
    PlayerMovementTunables tunables_;
    GUIManager* gui_ = nullptr;
    GUISDebugMenu* menu_ = nullptr;
    Probe* behind_ = nullptr;
};

TEST_F(DebugMenuTest, PagesHaveTheirEntriesAndOtherPagesChangeNothing) {
    const int32_t counts[] = {13, 5, 13, 13, 9, 9};
    const char* const last[] = {"Close this menu", "Wings", "Back", "Back", "Back", "Back"};
    for (int32_t page = 0; page < 6; ++page) {
        SCOPED_TRACE(page);
        menu_->SetPage(page);
        GoTo(2);
        menu_->SetPage(page);
        EXPECT_EQ(menu_->Page(), page);
        EXPECT_EQ(menu_->Cursor(), 0);
        EXPECT_EQ(menu_->EntryCount(), counts[page]);
        EXPECT_STREQ(GUISDebugMenu::EntryText(page, counts[page] - 1), last[page]);
        EXPECT_EQ(GUISDebugMenu::EntryText(page, counts[page]), nullptr);
    }
    menu_->SetPage(4);
    GoTo(3);
    for (int32_t bad : {-1, 6, 100}) menu_->SetPage(bad);
    EXPECT_EQ(menu_->Page(), 4);
    EXPECT_EQ(menu_->Cursor(), 3);
    EXPECT_EQ(menu_->EntryCount(), 9);
}

// Up and Down wrap at both ends, the GUI keys count as well, both at once
// cancel out, and a click in a tick with a key pressed repeats the key.
TEST_F(DebugMenuTest, TheCursorWrapsOnEveryPage) {
    struct Case {
        int32_t page, from;
        std::initializer_list<const char*> keys;
        int32_t to;
    };
    const Case cases[] = {
        {0, 0, {"Up"}, 12},       {0, 12, {"Down"}, 0},   {0, 5, {"GUI_Up"}, 4},
        {0, 5, {"GUI_Dn"}, 6},    {1, 0, {"Up"}, 4},      {1, 4, {"Down"}, 0},
        {4, 0, {"GUI_Up"}, 8},    {5, 8, {"GUI_Dn"}, 0},  {2, 0, {"Up", "Down"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << " from " << c.from);
        menu_->SetPage(c.page);
        GoTo(c.from);
        Press(c.keys);
        EXPECT_EQ(menu_->Cursor(), c.to);
    }
    menu_->SetPage(0);
    Press({"Up"});
    EXPECT_STREQ(Current(), "Close this menu");

    GetControlManager()->GetControl("Down")->pressed = true;
    gui_->Update(-1);
    gui_->Update(0);
    GetControlManager()->GetControl("Down")->pressed = false;
    EXPECT_EQ(menu_->Cursor(), 1);
}

// Open, the menu holds the world and keeps every update from the objects
// behind it; the player holds its lock. Closed, all of that lets go, and the
// page is where it was while the cursor starts at the top again.
TEST_F(DebugMenuTest, OpenItHoldsTheWorldAndTheKeys) {
    Press({});
    EXPECT_TRUE(menu_->PausesGame());
    EXPECT_EQ(behind_->updates, 0);
    EXPECT_TRUE(Player().HasControlLock("DebugMenu"));

    menu_->SetPage(3);
    GoTo(5);
    Press({"Jump"});  // back to the main page
    EXPECT_EQ(menu_->Page(), 0);
    EXPECT_TRUE(menu_->IsVisible());
    Press({"CloseGame"});  // back on the main page closes
    EXPECT_FALSE(menu_->IsVisible());
    EXPECT_FALSE(menu_->PausesGame());
    EXPECT_FALSE(Player().HasControlLock("DebugMenu"));
    // Closed, it hands on the very update that closed it.
    EXPECT_EQ(behind_->updates, 1);
    Press({});
    EXPECT_EQ(behind_->updates, 2);

    menu_->Show();
    menu_->SetPage(5);
    GoTo(4);
    menu_->Hide();
    menu_->Show();
    EXPECT_EQ(menu_->Page(), 5);
    EXPECT_EQ(menu_->Cursor(), 0);
    // Shown twice, the lock is held once.
    menu_->Show();
    EXPECT_EQ(Player().ControlLockCount(), 1);
}

// Where each entry of the main page leads: a page, or closing (after its
// own work), or staying open.
TEST_F(DebugMenuTest, MainPageEntriesOpenPagesOrClose) {
    struct Case {
        int32_t entry;
        int32_t page;  // -1: the menu closes
    };
    const Case cases[] = {{3, 1}, {5, 2}, {7, 3}, {10, 4}, {11, 5}, {8, 0}, {9, -1}, {12, -1}, {4, -1}, {6, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(GUISDebugMenu::EntryText(0, c.entry));
        menu_->Show();
        Choose(0, c.entry);
        EXPECT_EQ(menu_->IsVisible(), c.page >= 0);
        if (c.page > 0) {
            EXPECT_EQ(menu_->Page(), c.page);
            EXPECT_EQ(menu_->Cursor(), 0);
            // Back from every page but the main one returns to it.
            Press({"Jump"});
            EXPECT_EQ(menu_->Page(), 0);
            EXPECT_TRUE(menu_->IsVisible());
        }
        menu_->SetPage(0);
    }
    EXPECT_EQ(gTitleSwitches + gStageSelectSwitches, 0);
}

TEST_F(DebugMenuTest, RestoreWeaponsSaveAndRirudarurReachThePlayer) {
    for (int32_t i = 0; i < PlayerWeapon::kCount; ++i) Player().GetWeapon(i)->SetEnergy(1);
    Choose(0, 4);
    for (int32_t i = 0; i < PlayerWeapon::kCount; ++i)
        EXPECT_EQ(Player().GetWeapon(i)->GetEnergy(), Player().GetWeapon(i)->GetMaxEnergy()) << "weapon " << i;

    Player().GiveUpgrade(PlayerPony::kWings);
    Player().SetProgressFlags(0x0011);
    menu_->Show();
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    Choose(0, 6);
    ::testing::internal::GetCapturedStdout();
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(saves_->CurrentPassword(), SaveManager::EncodePassword(Player().TakeProgressRecord()));
    EXPECT_NE(saves_->CurrentPassword(), SaveManager::EncodePassword(ProgressRecord{}));
    EXPECT_FALSE(menu_->IsVisible());

    // Without a save manager the entry only closes the menu.
    Global().saveManager = nullptr;
    menu_->Show();
    Choose(0, 6);
    EXPECT_FALSE(menu_->IsVisible());

    menu_->Show();
    Choose(0, 8);
    EXPECT_TRUE(Player().IsRirudarur());
    Press({"Shoot"});
    EXPECT_FALSE(Player().IsRirudarur());
    EXPECT_TRUE(menu_->IsVisible());
}

// Leaving for the title: the controls start clean, every lock the player
// holds goes, and so do the dialogue box and the still. With the still up,
// nothing happens at all.
TEST_F(DebugMenuTest, ExitToTitleWaitsForTheCutsceneStill) {
    GUIBaseObject* still = AddProbe("CutsceneStill", true);
    GUIBaseObject* dialogue = AddProbe("DialogueBox", true);
    Player().AddControlLock("Cutscene Lock");
    Choose(0, 0);
    EXPECT_EQ(gTitleSwitches, 0);
    EXPECT_TRUE(menu_->IsVisible());
    EXPECT_TRUE(dialogue->IsVisible());
    EXPECT_TRUE(Player().HasControlLock("Cutscene Lock"));

    still->Hide();
    GetControlManager()->GetControl("Left")->held = true;
    Press({"Shoot"});
    EXPECT_EQ(gTitleSwitches, 1);
    EXPECT_FALSE(menu_->IsVisible());
    EXPECT_FALSE(menu_->PausesGame());
    EXPECT_FALSE(dialogue->IsVisible());
    EXPECT_EQ(Player().ControlLockCount(), 0);
    EXPECT_FALSE(GetControlManager()->GetControl("Left")->held);
}

// The two ways to the stage select differ only in the option that picks
// the screen's mode: the debug one leaves it false (the list of levels).
TEST_F(DebugMenuTest, ExitToStageSelectSetsTheScreensMode) {
    struct Case {
        int32_t entry;
        bool optionBefore, optionAfter;
    };
    const Case cases[] = {{1, false, true}, {2, true, false}, {2, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(GUISDebugMenu::EntryText(0, c.entry));
        GetOptionsManager()->SetBool("NewLevelSelect", c.optionBefore);
        gStageSelectSwitches = 0;
        Player().AddControlLock("Cutscene Lock");
        menu_->Show();
        Choose(0, c.entry);
        EXPECT_EQ(GetOptionsManager()->GetBool("NewLevelSelect"), c.optionAfter);
        EXPECT_EQ(gStageSelectSwitches, 1);
        EXPECT_FALSE(menu_->IsVisible());
        EXPECT_EQ(Player().ControlLockCount(), 0);
    }

    AddProbe("CutsceneStill", true);
    GetOptionsManager()->SetBool("NewLevelSelect", true);
    gStageSelectSwitches = 0;
    menu_->Show();
    Choose(0, 2);
    EXPECT_TRUE(GetOptionsManager()->GetBool("NewLevelSelect"));
    EXPECT_EQ(gStageSelectSwitches, 0);
    EXPECT_TRUE(menu_->IsVisible());
}

TEST_F(DebugMenuTest, UpgradeEntriesToggleTheirUpgrade) {
    const int32_t upgrades[] = {PlayerPony::kBuster, PlayerPony::kAmmo, PlayerPony::kBoots, PlayerPony::kChest,
                                PlayerPony::kWings};
    for (int32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(GUISDebugMenu::EntryText(1, i));
        Choose(1, i);
        for (int32_t n = 1; n <= 5; ++n) EXPECT_EQ(Player().HasUpgrade(n), n == upgrades[i]) << "upgrade " << n;
        Press({"Enter"});
        EXPECT_FALSE(Player().HasUpgrade(upgrades[i]));
        EXPECT_EQ(menu_->Page(), 1);
    }
}

// Each variable entry moves its own value by its step and stops at its
// floor; leaving the page hands the speeds to the player.
TEST_F(DebugMenuTest, VariablesMoveByTheirStepsAndStopAtTheirFloors) {
    PlayerMovementTunables& t = GetPlayerTunables();
    struct Case {
        int32_t entry;
        float PlayerMovementTunables::*field;  // null: the lockout
        float before, after;
    };
    using T = PlayerMovementTunables;
    const Case cases[] = {
        {0, nullptr, 12.0f, 13.0f},
        {1, nullptr, 12.0f, 11.0f},
        {1, nullptr, 0.0f, 0.0f},
        {2, &T::groundReductionKey, 0.15f, 0.15f + 0.005f},
        {3, &T::groundReductionKey, 0.003f, 0.0f},
        {4, &T::airReduction, 0.075f, 0.075f + 0.005f},
        {5, &T::airReduction, 0.075f, 0.075f - 0.005f},
        {6, &T::groundReductionNoKey, 0.0f, 0.005f},
        {7, &T::groundReductionNoKey, 0.0f, 0.0f},
        {8, &T::runningSpeed, 3.1f, 3.1f + 0.05f},
        {9, &T::runningSpeed, 0.05f, 0.05f},
        {9, &T::runningSpeed, 0.08f, 0.05f},
        {10, &T::dashingSpeed, 0.05f, 0.1f},
        {11, &T::dashingSpeed, 0.05f, 0.05f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(GUISDebugMenu::EntryText(2, c.entry));
        const T others = t;
        if (c.field)
            t.*c.field = c.before;
        else
            Player().SetWallKickLockout(static_cast<int32_t>(c.before));
        Choose(2, c.entry);
        if (c.field) {
            EXPECT_FLOAT_EQ(t.*c.field, c.after);
            T expected = others;
            expected.*c.field = t.*c.field;
            for (float T::*f : {&T::airReduction, &T::groundReductionKey, &T::groundReductionNoKey, &T::runningSpeed,
                                &T::dashingSpeed})
                EXPECT_EQ(t.*f, expected.*f);
        } else {
            EXPECT_EQ(Player().GetWallKickLockout(), static_cast<int32_t>(c.after));
        }
        EXPECT_EQ(menu_->Page(), 2);
    }

    t.runningSpeed = 1.5f;
    t.dashingSpeed = 2.5f;
    Choose(2, 12);
    EXPECT_EQ(menu_->Page(), 0);
    EXPECT_EQ(Player().GetRunSpeed(), 1.5f);
    EXPECT_EQ(Player().GetDashSpeed(), 2.5f);
    t.runningSpeed = 1.75f;
    menu_->SetPage(2);
    Press({"Jump"});
    EXPECT_EQ(menu_->Page(), 0);
    EXPECT_EQ(Player().GetRunSpeed(), 1.75f);
}

TEST_F(DebugMenuTest, ProgressAndWeaponEntriesFlipTheirBit) {
    Player().SetProgressFlags(0x8000);
    for (int32_t i : {0, 4, 11}) {
        SCOPED_TRACE(GUISDebugMenu::EntryText(3, i));
        Choose(3, i);
        EXPECT_EQ(Player().GetProgressFlags(), 0x8000 | (1 << i));
        Press({"Shoot"});
        EXPECT_EQ(Player().GetProgressFlags(), 0x8000);
    }
    Choose(3, 12);
    EXPECT_EQ(menu_->Page(), 0);
    EXPECT_EQ(Player().GetProgressFlags(), 0x8000);

    for (int32_t i : {0, 3, 7}) {
        SCOPED_TRACE(GUISDebugMenu::EntryText(4, i));
        bool before[PlayerWeapon::kCount];
        for (int32_t k = 0; k < PlayerWeapon::kCount; ++k) before[k] = Player().IsWeaponOwned(k);
        const bool owned = before[i];
        Choose(4, i);
        for (int32_t k = 0; k < PlayerWeapon::kCount; ++k)
            EXPECT_EQ(Player().IsWeaponOwned(k), k == i ? !owned : before[k]) << "slot " << k;
        Press({"Enter"});
        EXPECT_EQ(Player().IsWeaponOwned(i), owned);
    }
    Choose(4, 8);
    EXPECT_EQ(menu_->Page(), 0);
}

// A tank is collected once: a second confirm changes nothing, and no entry
// takes one back.
TEST_F(DebugMenuTest, TankEntriesCollectEachTankOnce) {
    ASSERT_EQ(Player().MaxHealth(), 18);
    Choose(5, 0);  // Heart 1
    Press({"Shoot"});
    EXPECT_EQ(Player().MaxHealth(), 20);
    EXPECT_EQ(Player().GetHeartTankBits(), 0x1);
    Choose(5, 3);  // Heart 8
    EXPECT_EQ(Player().MaxHealth(), 22);
    EXPECT_EQ(Player().GetHeartTankBits(), 0x9);

    Choose(5, 5);  // Sub 2
    Press({"Shoot"});
    EXPECT_EQ(Player().GetSubTankBits(), 0x2);
    EXPECT_EQ(Player().GetSubTanksOwned(), 1);
    Choose(5, 7);  // Sub 8
    EXPECT_EQ(Player().GetSubTankBits(), 0xA);
    EXPECT_EQ(Player().GetSubTanksOwned(), 2);
    EXPECT_EQ(Player().GetHeartTankBits(), 0x9);

    Choose(5, 8);
    EXPECT_EQ(menu_->Page(), 0);
}

// Nothing to act on: every entry of every page is safe without a player.
TEST_F(DebugMenuTest, EveryEntryIsSafeWithoutAPlayer) {
    engine_.ShutDown(Managed::Entities);
    GetOptionsManager()->SetBool("NewLevelSelect", true);
    for (int32_t page = 0; page < 6; ++page) {
        for (int32_t i = 0; i < GUISDebugMenu::PageEntryCount(page); ++i) {
            SCOPED_TRACE(GUISDebugMenu::EntryText(page, i));
            menu_->Show();
            Choose(page, i);
            Press({"Jump"});
        }
    }
    EXPECT_EQ(gTitleSwitches, 1);
    EXPECT_EQ(gStageSelectSwitches, 2);
}

}  // namespace
