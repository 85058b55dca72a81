#pragma once
// "LevelSelectScreen": between stages the player picks the next one. Grid
// mode (option "NewLevelSelect" true) shows the four boss stages and the
// final stage over a panning background; list mode lists the levels in
// "Data/Maps/" as buttons, the developers' route to any level.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/GUIBaseObject.h"
#include "gui/GUIImageSet.h"

class GUIButton;
class GUITextLine;
class TransExec_AnyToMap;

class GUISLevelSelectScreen : public GUIBaseObject {
public:
    // List mode's rows on screen at once.
    static constexpr int32_t kRows = 22;
    // Grid items: 0 to 3 the top row, 4 to 7 the bottom row (the boss stages
    // in the corners 0, 3, 4 and 7), 8 the final stage, 9 a spare.
    static constexpr int32_t kFinalItem = 8;
    static constexpr int32_t kGridItems = 10;
    // Grid mode takes no input until the panels have slid in.
    static constexpr int32_t kInputDelay = 104;
    // Progress bits: each corner's boss beaten, and the final stage's first
    // half done.
    static constexpr uint16_t kAllBossBits = 1 | 8 | 16 | 128;
    static constexpr uint16_t kFinalBit = 256;

    GUISLevelSelectScreen();
    ~GUISLevelSelectScreen() override;

    // Builds the mode's contents (at boot, and again by the stage-select
    // transition).
    void Setup();
    // Makes the screen visible and prepares it (SwitchToStageSelect, the
    // stage-select transition, the debug menu).
    void Open();
    // Set by the title screen: the next Show goes straight into the intro
    // stage.
    void SetNewGame(bool flag);

    void Show() override;
    bool Update(int32_t clickState, int32_t x, int32_t y) override;
    void Render() override;

    // The map of grid item 0 to 7 (the corners 0, 3, 4 and 7 are the boss
    // stages).
    static const char* StageMap(int32_t item);
    // The boss-beaten bit of a corner item; 0 for the others.
    static uint16_t BossBit(int32_t item);
    bool ListMode() const { return listMode_; }
    int32_t SelectedItem() const { return selectedItem_; }

    // --- State, for tests.
    bool NewGamePending() const { return newGameFlag_; }
    bool FinalUnlocked() const { return finalUnlocked_; }
    float Zoom() const { return zoom_; }
    int32_t ShownTicks() const { return shownTicks_; }
    int32_t ScrollOffset() const { return scrollOffset_; }
    // Levels listed by the last refill.
    int32_t FileCount() const { return fileCount_; }
    // Row `row`'s text (" " for an empty row) and its button.
    std::string RowText(int32_t row) const;
    GUIButton* RowButton(int32_t row) const;
    // The folder list mode lists (tests point it elsewhere).
    void SetMapFolder(std::string folder) { mapFolder_ = std::move(folder); }

private:
    void SetupList();
    void SetupGrid();
    void DropRows();
    void AttachRowExecutors(int32_t row);
    void LinkGrid();
    // List mode: the rows from `scrollOffset_` on.
    void RefillRows();
    // The listed level names, sorted.
    std::vector<std::string> ListLevels() const;
    int32_t LastListedRow() const;
    // True when the update is over (a scroll reopened the list).
    bool ListScrollUp(bool moved);
    bool ListScrollDown(bool moved);
    void MoveCamera();
    void Confirm();
    void EnterStage(const std::string& map);

    void RenderList();
    void RenderGrid();

    bool suppressMusicOnce_ = false;
    bool listMode_ = false;
    // The mode Setup built, so Open can tell when the option changed since.
    bool builtListMode_ = false;
    bool built_ = false;
    bool newGameFlag_ = false;
    bool finalUnlocked_ = false;
    int32_t selectedItem_ = 0;
    float zoom_ = 1.0f, zoomTarget_ = 1.0f;
    int32_t scrollOffset_ = 0;
    int32_t lastWheel_ = 0;
    int32_t fileCount_ = 0;
    std::array<GUITextLine*, kRows> rows_{};
    std::array<GUIButton*, kRows> rowButtons_{};
    // The rows' map executors: the buttons' transitions borrow them, so the
    // buttons go first whenever these go.
    std::array<std::unique_ptr<TransExec_AnyToMap>, kRows> rowMapExecutors_;
    int32_t animTicks_ = 0;
    int32_t shownTicks_ = 0;
    float panCurrent_[2] = {340.0f, 550.0f};
    float panStart_[2] = {340.0f, 550.0f};
    float panTarget_[2] = {0.0f, 0.0f};
    int32_t panTicks_ = 0;
    std::string mapFolder_ = "Data/Maps/";
    GUIImageSet images_;
};
