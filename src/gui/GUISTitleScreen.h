#pragma once
// "TitleScreen": the timed intro built from numbered frames, then the
// scrolling five-entry menu (continue, new game, load, settings, quit). It
// runs under the menus' gear; SwitchToTitle opens it.
//
// Every count is kept in ticks by Update, so a run that draws nothing
// (headless) goes through the intro and the menu exactly as a window does;
// Render only draws.

#include <cstdint>

#include "gui/GUIBaseObject.h"
#include "gui/GUIImageSet.h"

class GUISTitleScreen : public GUIBaseObject {
public:
    // The menu's entries.
    enum Entry : int32_t { kContinue = 0, kNewGame = 1, kLoadGame = 2, kSettings = 3, kQuit = 4 };
    // The intro's last tick: the menu takes over after it.
    static constexpr int32_t kIntroEnd = 623;
    // Ticks from a choice until it is carried out.
    static constexpr int32_t kActAt = 120;

    GUISTitleScreen();
    ~GUISTitleScreen() override;

    // Looks up every image (at boot, from CreateDefaultObjects).
    void Setup();
    // Shown again by SwitchToTitle: the menu starts on its first entry and a
    // confirmed choice ends; the intro does not restart. Starts the title
    // music.
    void Open();
    // The intro plays again at the next Open (GUI_ForceToTitle).
    void ResetState();

    bool Update(int32_t clickState, int32_t x, int32_t y) override;
    void Render() override;

    // --- State, for tests and the state log.
    bool MenuActive() const { return menuActive_; }
    int32_t Selected() const { return selected_; }
    bool Confirming() const { return confirming_; }
    int32_t Ticks() const { return ticks_; }
    int32_t ConfirmTicks() const { return confirmTicks_; }
    int32_t Scroll() const { return scroll_; }
    bool PartsLoaded() const { return partsLoaded_; }

private:
    void LoadImages();
    void ActOnChoice();
    // The load and settings entries: the pause screen on that page.
    void OpenPauseScreen(bool options);
    static bool SavesExist();
    void MenuInput();

    void RenderIntro(float alpha);
    void RenderMenu(float alpha);
    void RenderEntries(float alpha);
    void RenderPortrait(float alpha);

    bool menuActive_ = false;
    int32_t selected_ = 0;
    bool confirming_ = false;
    int32_t ticks_ = 0;
    int32_t previous_ = 0;
    int32_t menuTicks_ = 0;
    int32_t scroll_ = 0;
    int32_t upFlash_ = 0, downFlash_ = 0;
    int32_t confirmTicks_ = 0;
    // The pause screen this screen opened for loading or settings is up (or
    // was, until it closed).
    // Continue chose to open the load page (a save exists).
    bool continueLoads_ = false;
    bool pauseOpened_ = false;
    bool partsLoaded_ = false;
    GUIImageSet images_;
};
