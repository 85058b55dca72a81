#include "gui/GUISLevelSelectScreen.h"

GUISLevelSelectScreen::GUISLevelSelectScreen() = default;
GUISLevelSelectScreen::~GUISLevelSelectScreen() = default;
void GUISLevelSelectScreen::Setup() {}
void GUISLevelSelectScreen::Open() { SetVisible(true); }
void GUISLevelSelectScreen::SetNewGame(bool) {}
void GUISLevelSelectScreen::Show() { GUIBaseObject::Show(); }
bool GUISLevelSelectScreen::Update(int32_t, int32_t, int32_t) { return false; }
void GUISLevelSelectScreen::Render() {}
const char* GUISLevelSelectScreen::StageMap(int32_t) { return ""; }
