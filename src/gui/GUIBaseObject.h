#pragma once
// Every on-screen element that is not part of the world (health bars, the
// console window, the screens) is a GUIBaseObject in the GUI manager's tree:
// a rectangle in its parent's coordinates, visibility and opacity, owned
// children by name, and the menu navigation table the screens use.

#include <cstdint>
#include <memory>
#include <vector>

#include "entity/RootEntity.h"
#include "script/DataList.h"
#include "util/LinkedList.h"

class GUIBaseObject : public RootEntity, public DataList {
public:
    GUIBaseObject();
    ~GUIBaseObject() override;

    struct Rect {
        float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f, centreX = 0.0f, centreY = 0.0f;
    };

    // --- Virtual operations after RootEntity's.
    // Inclusive of all four bounds, each truncated to an integer.
    virtual bool ContainsPoint(int32_t x, int32_t y) const;
    virtual void SetRect(float left, float top, float right, float bottom);
    virtual void OnSignal(int32_t /*code*/) {}
    virtual void Show() { visible_ = true; }
    virtual void Hide() { visible_ = false; }
    virtual void OnFocusPush() {}
    virtual void OnFocusPop() {}
    // Once a tick (click state -1) and on each mouse button change (0 down,
    // 1 up), in the parent's coordinates. True: the update was handled and
    // no later object is offered it.
    virtual bool Update(int32_t /*clickState*/, int32_t /*x*/, int32_t /*y*/) { return false; }
    // Translates to the rect's corner and draws the children.
    void Render() override;

    void MoveTo(float x, float y);
    void SetPositionAndSize(float x, float y, float w, float h);
    void SetVisible(bool visible);
    // The list owns the child from here on.
    void AddChild(const char* name, std::unique_ptr<GUIBaseObject> child);
    void RemoveAllChildren();
    GUIBaseObject* FindChild(const char* name) const;

    const Rect& GetRect() const { return rect_; }
    bool IsVisible() const { return visible_; }
    float GetAlpha() const { return alpha_; }
    void SetAlpha(float alpha) { alpha_ = alpha; }
    bool GetInheritAlpha() const { return inheritAlpha_; }
    void SetInheritAlpha(bool inherit) { inheritAlpha_ = inherit; }
    // alpha x the parent's effective opacity when inheriting and parented.
    float EffectiveAlpha() const;
    bool PausesGame() const { return pausesGame_; }
    void SetPausesGame(bool pauses) { pausesGame_ = pauses; }
    bool IsModal() const { return modal_; }
    void SetModal(bool modal) { modal_ = modal; }
    bool IgnoresCloseKey() const { return ignoresCloseKey_; }
    void SetIgnoresCloseKey(bool ignores) { ignoresCloseKey_ = ignores; }
    GUIBaseObject* GetParent() const { return parent_; }
    bool IsMouseOver() const { return mouseOver_; }
    LinkedList<GUIBaseObject>& Children() { return children_; }
    const LinkedList<GUIBaseObject>& Children() const { return children_; }

    // --- Menu navigation: entries linked left, up, right and down (-1: no
    // link). A link outside the table is dropped when stored.
    enum Direction : int { kLeft = 0, kUp = 1, kRight = 2, kDown = 3 };
    void SetNavigationCount(int32_t count);
    int32_t NavigationCount() const { return static_cast<int32_t>(navigation_.size()); }
    void LinkByIndex(int32_t index, int32_t left, int32_t up, int32_t right, int32_t down);
    // The index of the current entry, 0 when there is none.
    int32_t CurrentNavIndex() const { return currentNav_ < 0 ? 0 : currentNav_; }
    bool HasCurrentNav() const { return currentNav_ >= 0; }
    void SetCurrentNav(int32_t index);
    // Follows the current entry's link in `direction` when it has one.
    void MoveNav(Direction direction);

    // Offers the update to the children (in their order, translated into
    // this object's coordinates) and then to the object itself. Invisible
    // objects report false without updating anything.
    bool HandleUpdate(int32_t clickState, int32_t x, int32_t y);

protected:
    // The children drawn tail to head, each with its colour's alpha.
    void RenderChildren();
    Rect rect_;
    bool visible_ = true;

private:
    struct NavEntry {
        int32_t links[4] = {-1, -1, -1, -1};
    };
    float alpha_ = 1.0f;
    bool inheritAlpha_ = true;
    LinkedList<GUIBaseObject> children_{true};
    bool pausesGame_ = false;
    bool modal_ = false;
    bool ignoresCloseKey_ = false;
    std::vector<NavEntry> navigation_;
    int32_t currentNav_ = -1;
    GUIBaseObject* parent_ = nullptr;
    bool mouseOver_ = false;
};

// The deleter of GUI objects in the manager's and the objects' lists.
void DeleteGUIObject(GUIBaseObject* object);
