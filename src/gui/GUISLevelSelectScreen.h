#pragma once
// "LevelSelectScreen": between stages the player picks the next one. Grid
// mode (option "NewLevelSelect" true) shows the four boss stages and the
// final stage over a panning background; list mode lists every entry under
// "Data/Maps/" as buttons, the developers' route to any level.

#include <cstdint>
#include <string>

#include "gui/GUIBaseObject.h"

class GUISLevelSelectScreen : public GUIBaseObject {
public:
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
    bool ListMode() const { return listMode_; }
    int32_t SelectedItem() const { return selectedItem_; }

private:
    bool listMode_ = false;
    int32_t selectedItem_ = 0;
};
