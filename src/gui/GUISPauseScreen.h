#pragma once
// "PauseScreen": the in-game menu (status, settings, save and password
// pages), and the title screen's options and load menu. A focus screen:
// pushing it on the GUI focus stack opens it and freezes the world; popping
// it closes it.

#include <cstdint>

#include "gui/GUIBaseObject.h"

class GUISPauseScreen : public GUIBaseObject {
public:
    GUISPauseScreen();
    ~GUISPauseScreen() override;

    // Looks up the images and the font (at boot).
    void Setup();
    // On the title screen the next opening starts on the settings page
    // (true) or on the save page for loading (false).
    void SetOptionsRequested(bool options);

    void OnFocusPush() override;
    void OnFocusPop() override;
    bool Update(int32_t clickState, int32_t x, int32_t y) override;
    void Render() override;

    void NextPage();
    void PreviousPage();

    // --- State, for tests.
    int32_t Page() const { return page_; }

private:
    int32_t page_ = 0;
};
