/*
 * Tracks hover, press and release for a rectangle and runs a list of executors when a press and a
 * release both land inside it. Update gets one call per tick (-1) and one per button event (0
 * down, 1 up), and SetState restarts the tick counter whenever a flag changes. Each executor sits
 * in a slot that either owns it or borrows it, and Click runs the slots in list order.
 */
#include "gui/GUIButton.h"

#include <GL/gl.h>

#include "core/GlobalState.h"
#include "gui/GUIManager.h"

GUIButton::GUIButton() {
    type = kType;
    name_ = "Unnamed Button";
}

GUIButton::~GUIButton() = default;

// Mouse coordinates are compared as floats and the edges count, so a point at exactly (left, top)
// is inside.
bool GUIButton::ContainsPoint(int32_t x, int32_t y) const {
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    return fx >= rect_.left && fx <= rect_.right && fy >= rect_.top && fy <= rect_.bottom;
}

void GUIButton::SetState(bool& flag, bool value) {
    if (flag != value) stateTicks_ = 0;
    flag = value;
}

bool GUIButton::Update(int32_t clickState, int32_t, int32_t) {
    // This count runs on every call, even while input is blocked, so StateTicks keeps growing
    // while a modal screen holds the input.
    ++stateTicks_;
    GUIManager* gui = GetGUIManager();
    if (gui && gui->IsInputBlocked()) return false;
    const bool over = IsMouseOver();
    switch (clickState) {
        case -1:
            SetState(hover_, over);
            return false;
        case 0:
            SetState(pressed_, over);
            return pressed_;
        case 1:
            SetState(released_, over);
            // A click needs both flags: the press from the 0 event and the release from this one,
            // each inside the rect.
            if (!(pressed_ && released_)) return false;
            // Both flags are cleared before Click runs, so a second release with no new press does
            // nothing.
            pressed_ = released_ = false;
            toggled_ = !toggled_;
            Click();
            return true;
        default:
            return false;
    }
}

void GUIButton::Render() {
    const bool drawing = Global().drawingEnabled;
    if (drawing) {
        glPushMatrix();
        glTranslatef(rect_.left, rect_.top, 0.0f);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_ALPHA_TEST);
    }
    RenderChildren();
    if (drawing) glPopMatrix();
}

// A null executor is ignored. An owned executor is deleted with its slot, by RemoveAllExecutors or
// when the button is destroyed.
void GUIButton::AddExecutor(RootExecutor* executor, bool owned) {
    if (!executor) return;
    Slot slot;
    if (owned)
        slot.owned.reset(executor);
    else
        slot.borrowed = executor;
    executors_.push_back(std::move(slot));
}

void GUIButton::AddExecutor(std::unique_ptr<RootExecutor> executor) { AddExecutor(executor.release(), true); }

void GUIButton::RemoveAllExecutors() { executors_.clear(); }

RootExecutor* GUIButton::ExecutorAt(int32_t i) const {
    return i >= 0 && i < ExecutorCount() ? executors_[static_cast<size_t>(i)].Get() : nullptr;
}

void GUIButton::Click() {
    // By index: an executor may add to the list while it runs.
    for (size_t i = 0; i < executors_.size(); ++i)
        if (RootExecutor* executor = executors_[i].Get()) executor->Run();
}
