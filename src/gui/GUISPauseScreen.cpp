#include "gui/GUISPauseScreen.h"

GUISPauseScreen::GUISPauseScreen() = default;
GUISPauseScreen::~GUISPauseScreen() = default;
void GUISPauseScreen::Setup() {}
void GUISPauseScreen::SetOptionsRequested(bool) {}
void GUISPauseScreen::OnFocusPush() {}
void GUISPauseScreen::OnFocusPop() {}
bool GUISPauseScreen::Update(int32_t, int32_t, int32_t) { return false; }
void GUISPauseScreen::Render() {}
void GUISPauseScreen::NextPage() {}
void GUISPauseScreen::PreviousPage() {}
