#pragma once
// "DebugMenu": the developers' menu, opened by its hot key. Six pages of
// plain text entries: leaving the level, upgrades, movement tuning, progress
// bits, owned weapons and tanks. Freezes the world while open.

#include <cstdint>

#include "gui/GUIBaseObject.h"

class Font;

class GUISDebugMenu : public GUIBaseObject {
public:
    GUISDebugMenu();
    ~GUISDebugMenu() override;

    // At boot; nothing to prepare (the system font is found when drawing).
    void Setup();
    void Show() override;
    void Hide() override;
    void SetPage(int32_t page);

    bool Update(int32_t clickState, int32_t x, int32_t y) override;
    void Render() override;

    int32_t Page() const { return page_; }
    int32_t Cursor() const { return cursor_; }

    // The pages, in order.
    enum PageNumber : int32_t { kMain, kUpgrades, kVariables, kProgress, kWeapons, kTanks, kPageCount };
    int32_t EntryCount() const { return entryCount_; }
    // Entry `i` of page `page` as drawn; null outside the page.
    static const char* EntryText(int32_t page, int32_t i);
    static int32_t PageEntryCount(int32_t page);

private:
    // The page's confirm and back actions.
    void MainPage(bool confirm, bool back);
    void UpgradesPage(bool confirm, bool back);
    void VariablesPage(bool confirm, bool back);
    void ProgressPage(bool confirm, bool back);
    void WeaponsPage(bool confirm, bool back);
    void TanksPage(bool confirm, bool back);
    // Leaving the level for a menu screen: the menu, the player's control
    // locks, the dialogue box and the cut-scene still all go.
    void LeaveLevel();
    // The value column's text of entry `i` (null: none).
    const char* ValueText(int32_t i) const;
    void RenderVariables(Font& font, float shadowY, float alpha) const;

    int32_t page_ = 0;
    int32_t cursor_ = 0;
    int32_t entryCount_ = 13;
};
