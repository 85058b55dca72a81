#include "gui/GUISTitleScreen.h"

GUISTitleScreen::GUISTitleScreen() = default;
GUISTitleScreen::~GUISTitleScreen() = default;
void GUISTitleScreen::Setup() {}
void GUISTitleScreen::Open() {
    Show();
    selected_ = 0;
    confirming_ = false;
}
void GUISTitleScreen::ResetState() { menuActive_ = false; }
bool GUISTitleScreen::Update(int32_t, int32_t, int32_t) { return true; }
void GUISTitleScreen::Render() {}
