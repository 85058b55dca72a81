#include "gui/GUISDebugMenu.h"

GUISDebugMenu::GUISDebugMenu() = default;
GUISDebugMenu::~GUISDebugMenu() = default;
void GUISDebugMenu::Setup() {}
void GUISDebugMenu::Show() { GUIBaseObject::Show(); }
void GUISDebugMenu::Hide() { GUIBaseObject::Hide(); }
void GUISDebugMenu::SetPage(int32_t) {}
bool GUISDebugMenu::Update(int32_t, int32_t, int32_t) { return false; }
void GUISDebugMenu::Render() {}
