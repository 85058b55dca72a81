#pragma once
// The GUI tree's owner: top-level objects by name (updated head to tail,
// drawn tail to head, so the head is on top), the focus stack of modal
// screens, small timed animations (fades), the full-screen fade overlay and
// the developer and system hot keys.

#include <cstdint>
#include <memory>
#include <string>

#include "gui/GUIBaseObject.h"
#include "util/LinkedList.h"

struct lua_State;
class GUIManager;

// A running GUI animation. The only kind is the fade of an object's alpha.
struct GUIAnimation {
    bool done = false;
    bool hideWhenDone = false;
    // The target is found by id: an object destroyed while its fade runs
    // ends the fade instead of being written to.
    int32_t targetId = 0;
    float startAlpha = 0.0f, endAlpha = 0.0f;
    int32_t counter = 0, frames = 0;
    int32_t delay = 0;
};

class GUIManager {
public:
    GUIManager();
    ~GUIManager();
    GUIManager(const GUIManager&) = delete;
    GUIManager& operator=(const GUIManager&) = delete;

    // The list owns the object from here on; gives it back borrowed.
    GUIBaseObject* AddObject(const char* name, std::unique_ptr<GUIBaseObject> object);
    // Depth first: each top-level object, then its children.
    GUIBaseObject* FindObject(const char* name) const;
    template <class T>
    T* Find(const char* name) const {
        return dynamic_cast<T*>(FindObject(name));
    }
    // Whether `name` exists and is visible.
    bool IsShown(const char* name) const;
    void MoveToFront(GUIBaseObject* object);

    void PushFocus(GUIBaseObject* object);
    void PopFocus();
    // Takes `object` off the focus stack wherever it is (its OnFocusPop runs);
    // false when it was not on it.
    bool RemoveFocus(GUIBaseObject* object);
    bool IsFocused(const GUIBaseObject* object) const;
    GUIBaseObject* TopFocus() const;
    int32_t FocusCount() const;
    bool IsInputBlocked() const;
    // True while the top focus object (and its children) is being updated.
    bool GetFocusActive() const { return focusActive_; }
    void SetFocusActive(bool active) { focusActive_ = active; }
    bool AnyPausesGame() const;

    // The overlay: counter, length and step as written; the overlay runs
    // while the step is not 0. `colour` is RGBA (its alpha is replaced).
    void SetFade(int32_t counter, int32_t length, int32_t step, const float colour[4]);
    bool FadeRunning() const { return fadeStep_ != 0; }
    float FadeAlpha() const { return fadeAlpha_; }
    // A black overlay at a fixed opacity that levels use while the player
    // teleports in; below 0 turns it off.
    void SetLevelFade(float alpha) { levelFade_ = alpha; }
    float GetLevelFade() const { return levelFade_; }
    // Removes every fade of `name`, then adds one from the object's effective
    // opacity to `endAlpha` over `frames` ticks.
    void AddFade(const char* name, float endAlpha, int32_t frames, GUIBaseObject* object, bool hideWhenDone = false,
                 int32_t delay = 0);
    int32_t AnimationCount() const { return animations_.Count(); }

    void GetClickCoords(int32_t& x, int32_t& y) const {
        x = clickX_;
        y = clickY_;
    }
    bool GetForceToTitle() const { return forceToTitle_; }
    void SetForceToTitle(bool force) { forceToTitle_ = force; }

    // -1 each tick, 0 on a mouse button down, 1 on a mouse button up.
    void Update(int32_t clickState);
    void Render();
    void RenderFadeOverlay();
    void CheckHotKeys();
    // The objects start-up makes, hidden, in their fixed order.
    void CreateDefaultObjects();

    // Whether the game gear is running (the pause key only opens the pause
    // screen there). Set by the gear switches.
    void SetGameGearActive(bool active) { gameGearActive_ = active; }

private:
    void RunAnimations();
    bool HotKeysBlocked() const;
    void OpenPauseScreen();
    void ToggleConsole();

    int32_t clickState_ = -1;
    LinkedList<GUIBaseObject> objects_{true};
    LinkedList<GUIAnimation> animations_{true};
    bool focusActive_ = false;
    LinkedList<GUIBaseObject> focusStack_{false};
    float fadeColour_[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int32_t fadeCounter_ = 0, fadeLength_ = 0, fadeStep_ = 0;
    float fadeAlpha_ = 0.0f;
    float levelFade_ = -1.0f;
    bool mouseHeld_ = false;
    int32_t clickX_ = 0, clickY_ = 0;
    bool forceToTitle_ = false;
    bool gameGearActive_ = false;
};

// What the level loader asks of the head-up display (world/MapLinks.h).
namespace map_links {
class HudLinks;
}
map_links::HudLinks& HudMapLinks();

// The GUI_ script family, acting on the manager in `manager`.
void RegisterGUIFunctions(lua_State* L, GUIManager* const* manager);
