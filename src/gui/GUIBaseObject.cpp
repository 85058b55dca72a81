/*
 * Implements the base GUI element. It holds a rectangle given in the parent's coordinates, owns
 * its children through a named list whose deleter is DeleteGUIObject, and keeps a menu navigation
 * table of linked indices. HandleUpdate offers an event to the children first, in list order and
 * in this object's coordinates, and then to the object itself; the first one that handles it ends
 * the walk. Render translates to the rectangle's corner and draws the visible children from tail
 * to head.
 */
#include "gui/GUIBaseObject.h"

#include <GL/gl.h>

#include "core/DebugPrint.h"
#include "core/GlobalState.h"
#include "gui/GUIManager.h"

GUIBaseObject::GUIBaseObject() {
    type = ObjectType::kGUIObject;
    name_ = "Unnamed GUI Object";
}

GUIBaseObject::~GUIBaseObject() = default;

void DeleteGUIObject(GUIBaseObject* object) { delete object; }

bool GUIBaseObject::ContainsPoint(int32_t x, int32_t y) const {
    // Each bound is truncated toward zero: a left edge of 10.7 becomes 10, so x = 10 is inside.
    return x >= static_cast<int32_t>(rect_.left) && x <= static_cast<int32_t>(rect_.right) &&
           y >= static_cast<int32_t>(rect_.top) && y <= static_cast<int32_t>(rect_.bottom);
}

void GUIBaseObject::SetRect(float left, float top, float right, float bottom) {
    rect_.left = left;
    rect_.top = top;
    rect_.right = right;
    rect_.bottom = bottom;
    rect_.centreX = (left + right) / 2.0f;
    rect_.centreY = (top + bottom) / 2.0f;
}

void GUIBaseObject::MoveTo(float x, float y) {
    // Keeps the width and height. Going through the virtual SetRect lets subclasses see the move.
    SetRect(x, y, x + (rect_.right - rect_.left), y + (rect_.bottom - rect_.top));
}

void GUIBaseObject::SetPositionAndSize(float x, float y, float w, float h) { SetRect(x, y, x + w, y + h); }

void GUIBaseObject::SetVisible(bool visible) {
    if (visible)
        Show();
    else
        Hide();
}

void GUIBaseObject::AddChild(const char* name, std::unique_ptr<GUIBaseObject> child) {
    // On early return the unique_ptr still owns the child and destroys it.
    if (!name || !child) return;
    child->SetName(name);
    child->parent_ = this;
    // From here the list owns the child, and DeleteGUIObject deletes it when the child is removed
    // or the list is cleared.
    children_.Add(name, child.release(), DeleteGUIObject);
}

void GUIBaseObject::RemoveAllChildren() { children_.Clear(); }

GUIBaseObject* GUIBaseObject::FindChild(const char* name) const { return children_.Find(name); }

float GUIBaseObject::EffectiveAlpha() const {
    // The product runs up the chain of parents: 0.5 under a parent whose effective alpha is 0.5
    // gives 0.25.
    if (inheritAlpha_ && parent_) return alpha_ * parent_->EffectiveAlpha();
    return alpha_;
}

void GUIBaseObject::SetNavigationCount(int32_t count) {
    navigation_.clear();
    // A new table forgets the current entry; a count of zero or less leaves the table empty.
    currentNav_ = -1;
    if (count > 0) navigation_.resize(static_cast<size_t>(count));
}

void GUIBaseObject::LinkByIndex(int32_t index, int32_t left, int32_t up, int32_t right, int32_t down) {
    if (index < 0 || index >= NavigationCount()) return;
    const int32_t links[4] = {left, up, right, down};
    for (int d = 0; d < 4; ++d)
        navigation_[static_cast<size_t>(index)].links[d] =
            links[d] >= 0 && links[d] < NavigationCount() ? links[d] : -1;
}

void GUIBaseObject::SetCurrentNav(int32_t index) {
    currentNav_ = index >= 0 && index < NavigationCount() ? index : -1;
}

void GUIBaseObject::MoveNav(Direction direction) {
    // Does nothing when no entry is current.
    if (currentNav_ < 0 || direction < kLeft || direction > kDown) return;
    const int32_t next = navigation_[static_cast<size_t>(currentNav_)].links[direction];
    if (next >= 0) currentNav_ = next;
}

bool GUIBaseObject::HandleUpdate(int32_t clickState, int32_t x, int32_t y) {
    Debug_PushPrint(false, "%s updates\n", name_.c_str());
    // Recorded even while invisible, before the visibility check.
    mouseOver_ = ContainsPoint(x, y);
    if (!visible_) {
        Debug_PopPrint("Was invisible\n");
        return false;
    }
    // While the top focus object and its children update, the modal test
    // lets them through.
    GUIManager* manager = GetGUIManager();
    const bool focusWas = manager && manager->GetFocusActive();
    // While this object is the top focus, the focus-active flag lets it and its children pass the
    // modal test.
    if (manager && manager->TopFocus() == this) manager->SetFocusActive(true);
    // The children's coordinates are relative to the truncated corner of this object; the object's
    // own Update still receives x and y unchanged.
    const int32_t childX = x - static_cast<int32_t>(rect_.left);
    const int32_t childY = y - static_cast<int32_t>(rect_.top);
    // Each child by its own walk: a child's update may add or remove
    // children of this object.
    for (LinkedList<GUIBaseObject>::Walk walk(children_); GUIBaseObject* child = walk.Next();) {
        Debug_Print("Check object %s\n", walk.Name());
        if (child->HandleUpdate(clickState, childX, childY)) {
            Debug_PopPrint("Sub object handled the event\n");
            return true;
        }
    }
    const bool handled = Update(clickState, x, y);
    // Restores the flag the manager had before this object raised it.
    if (manager) manager->SetFocusActive(focusWas);
    Debug_PopPrint("Event handling status: %i\n", handled ? 1 : 0);
    return handled;
}

void GUIBaseObject::Render() {
    const bool drawing = Global().drawingEnabled;
    if (drawing) {
        glPushMatrix();
        glTranslatef(rect_.left, rect_.top, 0.0f);
    }
    // Children are walked even while drawing is off; only the GL matrix calls are skipped.
    RenderChildren();
    if (drawing) glPopMatrix();
}

void GUIBaseObject::RenderChildren() {
    const bool drawing = Global().drawingEnabled;
    for (GUIBaseObject* child = children_.CursorToTail(); child; child = children_.CursorPrevious()) {
        if (!child->IsVisible()) continue;
        // The child's effective alpha is set as the current colour before it draws, and reset to
        // opaque afterwards so the next sibling starts untinted.
        if (drawing) glColor4f(1.0f, 1.0f, 1.0f, child->EffectiveAlpha());
        child->Render();
        if (drawing) glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }
}
