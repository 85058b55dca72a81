// The stage select headless. Grid mode: the navigation table, the input
// held back while the panels slide in, the final stage's rules by progress
// bit. List mode over a folder of files: only level files are listed, the
// scrolling at the list's ends, and a lone level entered at once.

#include "gui/GUISLevelSelectScreen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/GlobalState.h"
#include "gui/GUIButton.h"
#include "gui/GUIManager.h"
#include "gui/MenuScreenFakes.h"
#include "gui/TransitionExecutors.h"
#include "gui/TransitionManager.h"
#include "platform/ControlManager.h"
#include "platform/OptionsManager.h"
#include "support/TestEngine.h"

namespace {

using namespace menu_fakes;
namespace fs = std::filesystem;

class LevelSelectTest : public ::testing::Test {
protected:
    // Controls and options come first, then the entity manager with a FakePlayer, then audio from
    // the AudioLog, and finally transitions and the GUI. NewLevelSelect is defined true, which is
    // grid mode.
    void SetUp() override {
        ResetGlobalState();
        Global().drawingEnabled = false;
        engine_.Boot({Managed::Controls, Managed::Options});
        auto player = std::make_unique<FakePlayer>();
        // The raw pointer is kept before ownership moves to the engine.
        player_ = player.get();
        engine_.BootEntities(std::move(player));
        engine_.BootAudio(audio_.TakeManager());
        engine_.Boot({Managed::Transitions, Managed::GUI});
        GetControlManager()->DefineDefaultControls(false);
        GetOptionsManager()->DefineOwnedBool("NewLevelSelect", true);
        auto select = std::make_unique<GUISLevelSelectScreen>();
        select_ = static_cast<GUISLevelSelectScreen*>(GetGUIManager()->AddObject("LevelSelectScreen",
                                                                                 std::move(select)));
    }
    void TearDown() override {
        engine_.ShutDown();
        ResetGlobalState();
        // Only a folder made by MakeFolder is removed.
        if (!folder_.empty()) fs::remove_all(folder_);
    }

    // Set up and opened, as the stage-select transition does.
    void Open(bool grid = true) {
        // The option picks the mode: true for grid, false for list. Setup reads the mode, and Hide
        // before Open lets a test open the screen again.
        GetOptionsManager()->SetBool("NewLevelSelect", grid);
        select_->Setup();
        select_->Hide();
        select_->Open();
        // The sounds played while opening are discarded, so the checks see only what follows.
        audio_.TakePlayed();
    }
    void Tick(const char* control = nullptr) {
        // The control is held for exactly one GUI update and released afterwards.
        if (control) GetControlManager()->GetControl(control)->pressed = true;
        GetGUIManager()->Update(-1);
        if (control) GetControlManager()->GetControl(control)->pressed = false;
    }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) Tick();
    }
    // The map of the transition started, empty when none is.
    static std::string TransitionMap() {
        // The result is null when no transition is running or when it is a different kind.
        auto* executor = dynamic_cast<TransExec_AnyToMap*>(GetTransitionManager()->GetExecutor());
        return executor ? executor->GetMapPath() : std::string();
    }
    // A folder holding `files` (a trailing "/" makes a folder), listed by
    // the screen from now on.
    void MakeFolder(const std::vector<std::string>& files) {
        // The process id in the folder name keeps separate runs apart; removing it first clears
        // anything left over.
        folder_ = fs::temp_directory_path() / ("ironvale-maps-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        for (const std::string& file : files) {
            if (file.ends_with("/"))
                fs::create_directories(folder_ / file);
            else
                std::ofstream(folder_ / file) << "x";
        }
        // The screen is given the path with a trailing "/".
        select_->SetMapFolder(folder_.string() + "/");
    }
    void MakeLevels(int n) {
        std::vector<std::string> files;
        // Numbers below 10 are zero-padded (L00 to L09, then L10 and on), so the sorted list
        // follows numeric order, as in L00 to L29 for 30 levels.
        for (int i = 0; i < n; ++i) files.push_back((i < 10 ? "L0" : "L") + std::to_string(i) + ".clf");
        MakeFolder(files);
    }

    AudioLog audio_{{"StageSelect"}, {"MenuChange", "StageSelected"}};
    TestEngine engine_;
    FakePlayer* player_ = nullptr;
    GUISLevelSelectScreen* select_ = nullptr;
    fs::path folder_;
};

TEST_F(LevelSelectTest, GridNavigationGoesRoundTheRowsAndSwapsThem) {
    struct Row {
        int32_t from;
        const char* control;
        int32_t to;
    };
    // Items 0, 8 and 3 form a row that Left and Right go round in both directions. Up and Down
    // swap 0 and 8 with 4, and 3 with 7. The GUI_ controls move just like the plain ones.
    const Row table[] = {
        {0, "Left", 3},  {0, "Right", 8}, {0, "Up", 4},    {0, "Down", 4}, {8, "Left", 0},  {8, "Right", 3},
        {8, "Up", 4},    {8, "Down", 4},  {3, "Left", 8},  {3, "Right", 0}, {3, "Up", 7},   {3, "Down", 7},
        {4, "Left", 7},  {4, "Right", 7}, {4, "Up", 0},    {4, "Down", 0}, {7, "Left", 4},  {7, "Right", 4},
        {7, "Up", 3},    {7, "Down", 3},  {0, "GUI_Lf", 3}, {0, "GUI_Rg", 8}, {0, "GUI_Up", 4}, {0, "GUI_Dn", 4},
    };
    Open();
    // Input is accepted only after the opening delay has passed.
    Ticks(GUISLevelSelectScreen::kInputDelay);
    for (const Row& row : table) {
        SCOPED_TRACE(std::to_string(row.from) + " " + row.control);
        select_->SetCurrentNav(row.from);
        Tick(row.control);
        EXPECT_EQ(select_->SelectedItem(), row.to);
        // Each move plays exactly one MenuChange.
        EXPECT_EQ(audio_.TakePlayed(), std::vector<std::string>{"MenuChange"});
    }
}

TEST_F(LevelSelectTest, GridInputWaitsForThePanelsThenConfirmEntersTheStage) {
    Open();
    EXPECT_EQ(select_->SelectedItem(), 0);
    // After kInputDelay-1 ticks, the tick that brings ShownTicks to kInputDelay still ignores
    // Shoot; only the tick after it takes input.
    Ticks(GUISLevelSelectScreen::kInputDelay - 1);
    Tick("Shoot");
    EXPECT_EQ(select_->ShownTicks(), GUISLevelSelectScreen::kInputDelay);
    EXPECT_EQ(TransitionMap(), "") << "the 104th tick takes no input";
    EXPECT_TRUE(audio_.TakePlayed().empty());
    Tick("Right");
    EXPECT_EQ(select_->SelectedItem(), 8) << "the 105th does";

    Open();
    Ticks(GUISLevelSelectScreen::kInputDelay);
    Tick("Shoot");
    EXPECT_EQ(TransitionMap(), "D1 Lake");
    EXPECT_FALSE(select_->IsVisible());
    EXPECT_EQ(audio_.TakePlayed(), std::vector<std::string>{"StageSelected"});
    // Entering a grid stage leaves a last progress call of "SelectWeapon -1" and a respawn X of
    // -1.
    EXPECT_EQ(player_->progress.calls.back(), "SelectWeapon -1");
    EXPECT_EQ(player_->progress.respawnX, -1.0f);
}

TEST_F(LevelSelectTest, TheFinalStageOpensWithAllFourBossesAndAloneOnceItsFirstHalfIsDone) {
    struct Case {
        uint16_t flags;
        int32_t openedOn;
        float zoom;
        const char* map;  // "" when the confirm does nothing
    };
    constexpr uint16_t kBosses = GUISLevelSelectScreen::kAllBossBits;
    // Without all four boss bits (here with bit 8 cleared), confirming item 8 does nothing. With
    // all four it enters the first map. Once bit 256 is set, the screen opens on item 8 at zoom
    // 0.75 and enters the second map, with or without the boss bits.
    for (const Case c : {Case{0, 0, 1.0f, ""}, Case{kBosses & ~8, 0, 1.0f, ""}, Case{kBosses, 0, 1.0f, "F Dedid1"},
                         Case{kBosses | 256, 8, 0.75f, "F Dedid2"}, Case{256, 8, 0.75f, "F Dedid2"}}) {
        SCOPED_TRACE(c.flags);
        player_->flags = c.flags;
        Open();
        EXPECT_EQ(select_->SelectedItem(), c.openedOn);
        Ticks(GUISLevelSelectScreen::kInputDelay);
        // Alone, item 8 keeps the highlight whatever is pressed.
        Tick(c.openedOn == 8 ? "Left" : "Right");
        ASSERT_EQ(select_->SelectedItem(), 8);
        Ticks(30);
        EXPECT_EQ(select_->Zoom(), c.zoom);
        Tick("Enter");
        EXPECT_EQ(TransitionMap(), c.map);
        // The screen stays visible only when the confirm did nothing.
        EXPECT_EQ(select_->IsVisible(), std::string(c.map).empty());
    }
}

TEST_F(LevelSelectTest, ListModeListsOnlyTheLevelFilesAtTheTopOfTheFolder) {
    // Only "a" and "b" survive. Other extensions and the upper-case ".CLF" are dropped, as are a
    // bare ".clf", a folder whose name ends in ".clf", and files inside subfolders. The rest are
    // sorted and shown without the extension.
    MakeFolder({"b.clf", "a.clf", "notes.txt", "Upper.CLF", ".clf", "dir.clf/", "sub/", "sub/deep.clf"});
    Open(false);
    ASSERT_TRUE(select_->ListMode());
    EXPECT_EQ(select_->FileCount(), 2);
    EXPECT_EQ(select_->RowText(0), "a");
    EXPECT_EQ(select_->RowText(1), "b");
    EXPECT_EQ(select_->RowText(2), " ");
    // A row past the last file shows a blank and leads nowhere.
    EXPECT_EQ(select_->RowButton(2)->ExecutorCount(), 0);
    // The last row leads nowhere further down; Down there goes round.
    select_->SetCurrentNav(1);
    Tick("Down");
    EXPECT_EQ(select_->CurrentNavIndex(), 0);
    // The highlighted row's button darkens into its level.
    Tick("Down");
    Tick("Shoot");
    EXPECT_EQ(TransitionMap(), "b");
    // A list level fades out over 30 steps, removes the WeaponScreen lock and leaves rirudarur
    // false.
    EXPECT_FLOAT_EQ(GetTransitionManager()->GetFadeOutSpeed(), 1.0f / 30.0f);
    EXPECT_FALSE(select_->IsVisible());
    EXPECT_EQ(player_->locksRemoved, std::vector<std::string>{"WeaponScreen"});
    EXPECT_FALSE(player_->progress.rirudarur);
}

TEST_F(LevelSelectTest, ListModeScrollsAtItsEnds) {
    struct Step {
        const char* control;  // null: the mouse wheel turns one notch down
        int32_t offset, row;
    };
    MakeLevels(30);
    Open(false);
    ASSERT_EQ(select_->FileCount(), 30);
    // With 30 files, 18 Downs reach row 18. From there Down scrolls the list while the row stays
    // put; Up moves the row without scrolling, and one wheel notch scrolls by one and returns to
    // row 0.
    for (int i = 0; i < 18; ++i) Tick("Down");
    ASSERT_EQ(select_->CurrentNavIndex(), 18);
    for (const Step s : {Step{"Down", 1, 18}, Step{"Down", 2, 18}, Step{"Up", 2, 17}, Step{nullptr, 3, 0}}) {
        SCOPED_TRACE(s.control ? s.control : "wheel");
        if (s.control) {
            Tick(s.control);
        } else {
            // Lowering the mouse Z by one is one notch down.
            GetControlManager()->SetVirtualMousePosition(0, 0, GetControlManager()->GetMouseZ() - 1);
            Tick();
        }
        EXPECT_EQ(select_->ScrollOffset(), s.offset);
        EXPECT_EQ(select_->CurrentNavIndex(), s.row);
    }
    // Up from the first row at the top goes to the end; Down from the end
    // comes back.
    Open(false);
    // The list shows 22 rows, so Up from the top scrolls to the last page: offset 30-22=8, row 21,
    // and 8+21=29 gives L29.
    Tick("Up");
    EXPECT_EQ(select_->ScrollOffset(), 8);
    EXPECT_EQ(select_->CurrentNavIndex(), 21);
    EXPECT_EQ(select_->RowText(21), "L29");
    Tick("Down");
    EXPECT_EQ(select_->ScrollOffset(), 0);
    EXPECT_EQ(select_->CurrentNavIndex(), 0);
    EXPECT_EQ(select_->RowText(0), "L00");

    // Fewer levels than rows: the wheel leaves the list where it is.
    MakeLevels(10);
    Open(false);
    // Ten levels fit in the 22 rows, so even three notches leave the offset at 0.
    GetControlManager()->SetVirtualMousePosition(0, 0, GetControlManager()->GetMouseZ() - 3);
    Tick();
    EXPECT_EQ(select_->ScrollOffset(), 0);
    EXPECT_EQ(select_->FileCount(), 10);
}

TEST_F(LevelSelectTest, AListOfOneLevelIsEnteredAtOnce) {
    MakeFolder({"Only.clf", "readme.txt"});
    Open(false);
    // With a single level, the first tick enters it, with no input and no opening delay, playing
    // StageSelected.
    Tick();
    EXPECT_EQ(TransitionMap(), "Only");
    EXPECT_FALSE(select_->IsVisible());
    EXPECT_EQ(audio_.TakePlayed(), std::vector<std::string>{"StageSelected"});
}

}  // namespace
