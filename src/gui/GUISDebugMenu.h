#pragma once
// "DebugMenu": the developers' menu, opened by its hot key. Six pages of
// plain text entries: leaving the level, upgrades, movement tuning, progress
// bits, owned weapons and tanks. Freezes the world while open.

#include <cstdint>

#include "gui/GUIBaseObject.h"

class GUISDebugMenu : public GUIBaseObject {
public:
    GUISDebugMenu();
    ~GUISDebugMenu() override;

    // Takes the system font (at boot).
    void Setup();
    void Show() override;
    void Hide() override;
    void SetPage(int32_t page);

    bool Update(int32_t clickState, int32_t x, int32_t y) override;
    void Render() override;

    int32_t Page() const { return page_; }
    int32_t Cursor() const { return cursor_; }

private:
    int32_t page_ = 0;
    int32_t cursor_ = 0;
    int32_t entryCount_ = 13;
};
