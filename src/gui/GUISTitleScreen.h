#pragma once
// "TitleScreen": the timed intro built from numbered frames, then the
// scrolling five-entry menu (continue, new game, load, settings, quit). It
// runs under the menus' gear; SwitchToTitle opens it.

#include <cstdint>

#include "gui/GUIBaseObject.h"

class GUISTitleScreen : public GUIBaseObject {
public:
    GUISTitleScreen();
    ~GUISTitleScreen() override;

    // Looks up every image (at boot, from CreateDefaultObjects).
    void Setup();
    // Shown again by SwitchToTitle: the menu starts on its first entry and a
    // confirmed choice ends; the intro does not restart.
    void Open();
    // The intro plays again at the next Open (GUI_ForceToTitle).
    void ResetState();

    bool Update(int32_t clickState, int32_t x, int32_t y) override;
    void Render() override;

    // --- State, for tests and the state log.
    bool MenuActive() const { return menuActive_; }
    int32_t Selected() const { return selected_; }
    bool Confirming() const { return confirming_; }

private:
    bool menuActive_ = false;
    int32_t selected_ = 0;
    bool confirming_ = false;
};
