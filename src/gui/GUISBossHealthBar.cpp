#include "gui/GUISBossHealthBar.h"

#include <GL/gl.h>

#include <algorithm>

#include "core/GlobalState.h"
#include "entity/EntityManager.h"
#include "entity/HealthBarSubject.h"
#include "gui/GUIManager.h"
#include "resource/Bitmap.h"

namespace {

enum : size_t { kFrame, kChip };

// Chips drawn at most, whatever health a script gives the target.
constexpr int32_t kMaxChipsDrawn = 1000;

}  // namespace

GUISBossHealthBar::GUISBossHealthBar() = default;

void GUISBossHealthBar::OnSignal(int32_t code) {
    if (code != 255) return;
    ClearTarget();
    Hide();
}

void GUISBossHealthBar::Render() {
    if (targetId_ == 0) return;
    GUIManager* gui = GetGUIManager();
    if (gui && gui->IsShown("PauseScreen")) return;
    // Looked up by id each time: a target that is gone is not found.
    EntityManager* entities = GetEntityManager();
    const auto* target = entities ? dynamic_cast<const HealthBarSubject*>(entities->FindById(targetId_)) : nullptr;
    if (!target) return;
    if (!images_.IsLoaded()) images_.Load({kFramePath, kChipPath});
    Bitmap* frame = images_.Get(kFrame);
    Bitmap* chip = images_.Get(kChip);
    if (!frame || !chip) return;
    const int32_t chips = std::clamp(target->BarHealth(), 0, kMaxChipsDrawn);
    if (!Global().drawingEnabled) return;

    // The frame stands where its own offset puts it; the chips are laid
    // out from the frame's corner, filling from the bottom of its 32.
    glPushMatrix();
    glTranslatef(static_cast<float>(frame->GetOffsetX()), static_cast<float>(frame->GetOffsetY()), 0.0f);
    DrawImageStretched(*frame, 0.0f, 0.0f, static_cast<float>(frame->GetWidth()),
                       static_cast<float>(frame->GetHeight()));
    const float first = 6.0f + static_cast<float>(kFrameChips - chips) * 3.0f;
    for (int32_t k = 0; k < chips; ++k) chip->Draw(6.0f, first + 3.0f * static_cast<float>(k), 0);
    glPopMatrix();
}
