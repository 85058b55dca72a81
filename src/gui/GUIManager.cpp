/*
 * Keeps the GUI's named object tree, a focus stack, named alpha animations and a full-screen fade,
 * and drives them all each tick. Update runs the animations and records the click position, then
 * offers the click state to the top-level objects front to back until one takes it. Render draws
 * them back to front. A destroyed-object hook drops dead objects from the focus stack.
 * CheckHotKeys reads the controls for pause, console, speed, warp and debug keys, and
 * CreateDefaultObjects builds the standard screens, each one hidden.
 */
#include "gui/GUIManager.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <strings.h>

#include "core/CorvelBeatsLink.h"
#include "core/DebugPrint.h"
#include "core/GlobalState.h"
#include "entity/CameraView.h"
#include "entity/EntityManager.h"
#include "entity/PlayerEntity.h"
#include "gui/GUIConsole.h"
#include "gui/GUISBossHealthBar.h"
#include "gui/GUISBrisaHealthBar.h"
#include "gui/GUISDebugMenu.h"
#include "gui/GUISLevelSelectScreen.h"
#include "gui/GUISPauseScreen.h"
#include "gui/GUISTitleScreen.h"
#include "gui/VirtualConsole.h"
#include "platform/ControlManager.h"
#include "platform/DisplayManager.h"
#include "platform/OptionsManager.h"
#include "world/MapLinks.h"
#include "world/MapManager.h"

namespace {

void DeleteAnimation(GUIAnimation* animation) { delete animation; }

// Reads the named control's pressed flag. A missing control manager or an unknown name reads as
// false, as it does in ControlHeld.
bool ControlPressed(const char* name) {
    ControlManager* controls = GetControlManager();
    if (!controls) return false;
    const Control* control = controls->GetControl(name);
    return control && control->pressed;
}

bool ControlHeld(const char* name) {
    ControlManager* controls = GetControlManager();
    if (!controls) return false;
    const Control* control = controls->GetControl(name);
    return control && control->held;
}

PlayerEntity* CurrentPlayer() {
    EntityManager* entities = GetEntityManager();
    return entities ? entities->GetPlayer() : nullptr;
}

// A GUI object on the focus stack that is destroyed (a screen dropping its
// children) leaves the stack with it.
// By the time the hook runs the object is only a RootObject, so the entries
// are compared as RootObjects.
void FocusObjectDestroyed(void* context, RootObject* object) {
    auto* stack = static_cast<LinkedList<GUIBaseObject>*>(context);
    // Keeps every entry except the destroyed object, so each copy of it on the stack is removed.
    stack->RemoveUnless([object](GUIBaseObject* entry, auto) { return static_cast<RootObject*>(entry) != object; });
}

}  // namespace

// The hook is tied to this manager's stack. The destructor removes the same hook-and-context pair.
GUIManager::GUIManager() { AddObjectDestroyedHook(FocusObjectDestroyed, &focusStack_); }

GUIManager::~GUIManager() {
    // The hook is removed before the lists are cleared, so destroying the GUI objects in objects_
    // no longer touches the focus stack.
    RemoveObjectDestroyedHook(FocusObjectDestroyed, &focusStack_);
    focusStack_.Clear();
    objects_.Clear();
}

// Names the object after its key and hands it to objects_, which deletes it with DeleteGUIObject;
// the stored pointer is returned. A null name or object returns null, and the unique_ptr then
// destroys any object that was passed.
GUIBaseObject* GUIManager::AddObject(const char* name, std::unique_ptr<GUIBaseObject> object) {
    if (!name || !object) return nullptr;
    object->SetName(name);
    return objects_.Add(name, object.release(), DeleteGUIObject);
}

namespace {

// The search is depth-first and case-insensitive. An entry is checked before its children, and its
// children before its next sibling, so the first match in that order wins; for example "console"
// finds "Console".
GUIBaseObject* FindIn(const LinkedList<GUIBaseObject>& list, const char* name) {
    for (int i = 0; i < list.Count(); ++i) {
        GUIBaseObject* object = list.ValueAt(i);
        const char* entryName = list.NameAt(i);
        if (entryName && strcasecmp(entryName, name) == 0) return object;
        if (GUIBaseObject* found = FindIn(object->Children(), name)) return found;
    }
    return nullptr;
}

}  // namespace

GUIBaseObject* GUIManager::FindObject(const char* name) const {
    if (!name) return nullptr;
    return FindIn(objects_, name);
}

bool GUIManager::IsShown(const char* name) const {
    const GUIBaseObject* object = FindObject(name);
    return object && object->IsVisible();
}

// Moves the object to the head of its own sibling list: its parent's children, or objects_ at the
// top level. The head is updated first and drawn last. An object not found in that list is left
// where it is.
void GUIManager::MoveToFront(GUIBaseObject* object) {
    if (!object) return;
    LinkedList<GUIBaseObject>& list = object->GetParent() ? object->GetParent()->Children() : objects_;
    const int index = list.IndexOfValue(object);
    if (index < 0) return;
    // The name is copied so it does not depend on the entry that the next line removes.
    const std::string name = list.NameAt(index);
    list.RemoveValueKeep(object);
    list.AddAsHead(name.c_str(), object, DeleteGUIObject);
}

// OnFocusPush runs before the object is on the stack. Every entry is named "X", because the stack
// is only searched by value.
void GUIManager::PushFocus(GUIBaseObject* object) {
    if (!object) return;
    object->OnFocusPush();
    focusStack_.AddAsHead("X", object);
}

void GUIManager::PopFocus() {
    GUIBaseObject* top = focusStack_.FirstValue();
    if (!top) return;
    // The entry is removed before OnFocusPop runs, so the callback sees the stack without it.
    focusStack_.RemoveHead();
    top->OnFocusPop();
}

bool GUIManager::RemoveFocus(GUIBaseObject* object) {
    // Takes the object out wherever it sits in the stack, not only at the top. Returns false when
    // it was not on the stack.
    if (!object || !focusStack_.RemoveValueKeep(object)) return false;
    object->OnFocusPop();
    return true;
}

bool GUIManager::IsFocused(const GUIBaseObject* object) const { return focusStack_.ContainsValue(object); }

GUIBaseObject* GUIManager::TopFocus() const { return focusStack_.FirstValue(); }

int32_t GUIManager::FocusCount() const { return focusStack_.Count(); }

bool GUIManager::IsInputBlocked() const {
    // focusActive_ is cleared at the start of each Update. While it stays false, a modal object at
    // the top of the focus stack blocks input for every caller that asks.
    if (focusActive_) return false;
    const GUIBaseObject* top = TopFocus();
    return top && top->IsModal();
}

bool GUIManager::AnyPausesGame() const {
    for (int i = 0; i < objects_.Count(); ++i)
        if (objects_.ValueAt(i)->PausesGame()) return true;
    return false;
}

void GUIManager::SetFade(int32_t counter, int32_t length, int32_t step, const float colour[4]) {
    fadeCounter_ = counter;
    fadeLength_ = length;
    fadeStep_ = step;
    if (colour)
        for (int i = 0; i < 4; ++i) fadeColour_[i] = colour[i];
    // The alpha is counter over length: a counter of 15 with a length of 30 gives 0.5, and a zero
    // length gives 0.
    fadeAlpha_ = length != 0 ? static_cast<float>(counter) / static_cast<float>(length) : 0.0f;
}

void GUIManager::AddFade(const char* name, float endAlpha, int32_t frames, GUIBaseObject* object, bool hideWhenDone,
                         int32_t delay) {
    if (!name || !object) return;
    // Drops every animation already stored under this name, so each name runs at most one
    // animation.
    while (animations_.RemoveByName(name)) {
    }
    auto* fade = new GUIAnimation;
    // The target is kept by id and looked up again on each tick, so a destroyed object ends its
    // animation without being touched.
    fade->targetId = object->GetId();
    fade->startAlpha = object->EffectiveAlpha();
    fade->endAlpha = endAlpha;
    fade->frames = frames;
    fade->hideWhenDone = hideWhenDone;
    fade->delay = delay;
    animations_.Add(name, fade, DeleteAnimation);
}

namespace {

// The object of `id` in the tree, or null once it is gone.
GUIBaseObject* FindById(const LinkedList<GUIBaseObject>& list, int32_t id) {
    for (int i = 0; i < list.Count(); ++i) {
        GUIBaseObject* object = list.ValueAt(i);
        if (object->GetId() == id) return object;
        if (GUIBaseObject* found = FindById(object->Children(), id)) return found;
    }
    return nullptr;
}

}  // namespace

void GUIManager::RunAnimations() {
    for (LinkedList<GUIAnimation>::Walk walk(animations_); GUIAnimation* animation = walk.Next();) {
        GUIBaseObject* target = FindById(objects_, animation->targetId);
        if (animation->delay > 0) {
            --animation->delay;
        } else if (!target) {
            animation->done = true;
        } else {
            ++animation->counter;
            // With zero frames the end alpha is set on the first tick after the delay.
            if (animation->frames == 0 || animation->counter >= animation->frames) {
                target->SetAlpha(animation->endAlpha);
                animation->done = true;
            } else {
                // Linear steps: with a start of 1.0, an end of 0.0 and 4 frames, counters 1, 2 and
                // 3 give 0.75, 0.5 and 0.25, and counter 4 sets 0.0 and finishes.
                target->SetAlpha(animation->startAlpha + (animation->endAlpha - animation->startAlpha) *
                                                             static_cast<float>(animation->counter) /
                                                             static_cast<float>(animation->frames));
            }
        }
        if (animation->done) {
            const bool hide = animation->hideWhenDone;
            // hideWhenDone is read before the animation is removed, and the target is hidden only
            // if it still exists.
            walk.RemoveCurrent();
            if (hide && target) target->Hide();
        }
    }
}

void GUIManager::Update(int32_t clickState) {
    Debug_PushPrint(false, "[GUI] Begin Update %i\n", clickState);
    clickState_ = clickState;
    if (fadeStep_ != 0) {
        fadeCounter_ += fadeStep_;
        // The fade stops once the counter leaves 0 to length-1, and the alpha keeps its last value
        // from inside that range. For example, with counter 0, length 30 and step 1, the 29th
        // Update gives 29/30 and the 30th stops the fade.
        if (fadeCounter_ < 0 || fadeCounter_ >= fadeLength_)
            fadeStep_ = 0;
        else if (fadeLength_ != 0)
            fadeAlpha_ = static_cast<float>(fadeCounter_) / static_cast<float>(fadeLength_);
    }
    int32_t mouseX = 0, mouseY = 0;
    if (ControlManager* controls = GetControlManager()) controls->GetMousePosition(mouseX, mouseY);
    // -1 is the per-tick call. Animations advance only on these ticks, and while the button is
    // held the click position follows the mouse.
    if (clickState == -1) {
        Debug_Print("Animation List\n");
        RunAnimations();
        if (mouseHeld_) {
            clickX_ = mouseX;
            clickY_ = mouseY;
        }
    } else {
        // A button event (0 down, 1 up) records the click position and whether the button is now
        // held.
        mouseHeld_ = clickState == 0;
        clickX_ = mouseX;
        clickY_ = mouseY;
    }
    focusActive_ = false;
    Debug_Print("Sub-Objects\n");
    // Objects are visited front to back. The first whose HandleUpdate returns true takes the
    // event, and the rest are skipped.
    for (LinkedList<GUIBaseObject>::Walk walk(objects_); GUIBaseObject* object = walk.Next();)
        if (object->HandleUpdate(clickState, mouseX, mouseY)) break;
    Debug_PopPrint("[GUI] Completed Update\n");
}

void GUIManager::Render() {
    Debug_PushPrint(false, "[GUI] Begin rendering\n");
    const bool drawing = Global().drawingEnabled;
    if (drawing) {
        glPushMatrix();
        glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0.0f);
        glDisable(GL_DEPTH_TEST);
    }
    int32_t visited = 0;
    // The walk runs from the tail to the head, so the front object is drawn last, on top. Each
    // object's alpha is set as the current colour while it draws.
    for (GUIBaseObject* object = objects_.CursorToTail(); object; object = objects_.CursorPrevious()) {
        ++visited;
        if (!object->IsVisible()) continue;
        if (drawing) glColor4f(1.0f, 1.0f, 1.0f, object->GetAlpha());
        object->Render();
        if (drawing) glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }
    if (drawing) {
        glPopAttrib();
        glPopMatrix();
    }
    Debug_Print("Rendered %i objects\n", visited);
    Debug_PopPrint("[GUI] Finished rendering\n");
}

void GUIManager::RenderFadeOverlay() {
    if (!Global().drawingEnabled) return;
    const bool fade = fadeStep_ != 0;
    const bool level = levelFade_ >= 0.0f;
    if (!fade && !level) return;
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    auto quad = [](float r, float gr, float b, float a) {
        glColor4f(r, gr, b, a);
        DrawVirtualScreenQuad();
    };
    // The level fade is drawn first in black, clamped to 1, and the coloured fade goes over it.
    if (level) quad(0.0f, 0.0f, 0.0f, levelFade_ > 1.0f ? 1.0f : levelFade_);
    if (fade) quad(fadeColour_[0], fadeColour_[1], fadeColour_[2], fadeAlpha_);
    glPopAttrib();
    // The colour is set after the pop, so later drawing starts from opaque white.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

bool GUIManager::HotKeysBlocked() const {
    PlayerEntity* player = CurrentPlayer();
    // Hotkeys are blocked while the player holds any control lock (the console adds one) or while
    // the credits are shown.
    return (player && player->HoldsControlLocks()) || IsShown("Credits");
}

void GUIManager::OpenPauseScreen() {
    // Until the pause screen exists this finds nothing and does nothing.
    GUIBaseObject* pause = FindObject("PauseScreen");
    if (pause && !IsFocused(pause)) PushFocus(pause);
}

void GUIManager::ToggleConsole() {
    GUIBaseObject* console = FindObject("Console");
    if (!console) return;
    PlayerEntity* player = CurrentPlayer();
    if (!console->IsVisible()) {
        PushFocus(console);
        console->Show();
        if (player) player->AddControlLock("ConsoleLock");
    } else {
        // Only the console's own entry: a screen pushed over it stays.
        RemoveFocus(console);
        console->Hide();
        if (player) player->RemoveControlLock("ConsoleLock");
    }
}

void GUIManager::CheckHotKeys() {
    Debug_PushPrint(false, "[GUI] Update hotkeys\n");
    // While any animation runs, no hotkey is read at all, fullscreen included.
    if (animations_.Count() > 0) {
        Debug_PopPrint("[GUI] Animation is blocking hotkeys\n");
        return;
    }
    GlobalState& g = Global();
    const bool blocked = HotKeysBlocked();
    const bool consoleOpen = IsShown("Console");

    if (ControlPressed("Pause") && !blocked && gameGearActive_ && !consoleOpen) OpenPauseScreen();
    if (ControlPressed("ToggleFullscreen"))
        if (DisplayManager* display = GetDisplayManager()) display->ToggleFullscreen();

    // The speed keys share keys with typing (Backspace, the tilde), so they
    // wait while the console is open. A haste rate that is not a positive
    // number leaves the game at its normal speed.
    float fps = 60.0f;
    // fps is worked out again on every call, so releasing a speed key returns it to 60. SpeedUp
    // held with a HasteRate of 120 gives 120, SlowDown gives 10, and SpeedUp wins when both are
    // held.
    if (!consoleOpen) {
        if (ControlHeld("SpeedUp")) {
            const OptionsManager* options = GetOptionsManager();
            const float haste = options ? options->GetFloat("HasteRate") : -700.0f;
            if (std::isfinite(haste) && haste > 0.0f) fps = haste;
        } else if (ControlHeld("SlowDown")) {
            fps = 10.0f;
        }
    }
    // The timer is reset only when the rate changes; its period is 1/fps seconds.
    if (fps != g.targetFps) {
        g.targetFps = fps;
        if (g.frameTimer) al_set_timer_speed(g.frameTimer, 1.0 / static_cast<double>(fps));
    }

    // The top focus object is popped unless it ignores this key. With nothing focused and
    // gameGearActive_ set, the pause screen opens instead.
    if (ControlPressed("CloseGame") && !blocked) {
        if (GUIBaseObject* top = TopFocus()) {
            if (!top->IgnoresCloseKey()) PopFocus();
        } else if (gameGearActive_) {
            OpenPauseScreen();
        }
    }
    if (!blocked && !consoleOpen) {
        static const char* const kWarps[] = {"Warp0", "Warp1", "Warp2", "Warp3", "Warp4",
                                             "Warp5", "Warp6", "Warp7", "Warp8"};
        MapManager* maps = GetMapManager();
        // The nine warp keys map to warp slots 0 to 8. With no current map nothing happens, and a
        // slot the level leaves unused is only reported.
        for (int slot = 0; slot < 9; ++slot) {
            if (!ControlPressed(kWarps[slot]) || !maps) continue;
            const WarpSlot* warp = maps->GetWarpSlot(slot);
            if (maps->GetCurrentMapName().empty()) continue;
            if (!warp || !warp->used) {
                Debug_ForcePrint("Warp %i: this level sets no warp point %i\n", slot, slot);
                continue;
            }
            maps->RequestChange(maps->GetCurrentMapName(), false, slot);
        }
    }
    // Page Up scrolls the open console back, so the map's script is run again
    // only while the console is closed.
    if (ControlPressed("RerunMapLua") && !consoleOpen)
        if (MapManager* maps = GetMapManager()) maps->RerunMapScript();
    if (ControlPressed("ToggleHitboxes"))
        if (OptionsManager* options = GetOptionsManager())
            options->SetBool("ShowHitboxes", !options->GetBool("ShowHitboxes"));
    if (ControlPressed("ConnectToCorvelBeats"))
        if (CorvelBeatsLink* link = GetBeatsLink()) link->enabled = true;
    if (ControlPressed("DisplayCameraTopLeft") && !consoleOpen) {
        float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
        GetCameraView(left, top, right, bottom);
        std::fprintf(stderr, "Camera %f %f\n", static_cast<double>(left), static_cast<double>(top));
    }
    // The console key works even while hotkeys are blocked; otherwise the console's own lock would
    // stop it from closing.
    if (ControlPressed("Console")) ToggleConsole();
    // The debug menu toggles only while the console is closed and the level select screen is
    // hidden.
    if (ControlPressed("Toggle Debug Menu") && !consoleOpen && !IsShown("LevelSelectScreen"))
        if (GUIBaseObject* menu = FindObject("DebugMenu")) menu->SetVisible(!menu->IsVisible());
    Debug_PopPrint("[GUI] Hotkey check finished\n");
}

void GUIManager::CreateDefaultObjects() {
    auto console = std::make_unique<GUIConsole>();
    console->SetRect(0.0f, 0.0f, 480.0f, 160.0f);
    console->SetVirtualConsole(&MasterVirtualConsole());
    console->Hide();
    AddObject("Console", std::move(console));
    MasterVirtualConsole().WriteLine("Welcome to CorvelConsole v1.0!");
    MasterVirtualConsole().NewLine();

    auto boss = std::make_unique<GUISBossHealthBar>();
    boss->Hide();
    AddObject("BossHealthBar", std::move(boss));
    // Hand-over: "DialogueBox" is made here, set up and hidden, between the
    // two bars.
    auto bar = std::make_unique<GUISBrisaHealthBar>();
    bar->Hide();
    AddObject("BrisaHealthBar", std::move(bar));

    auto select = std::make_unique<GUISLevelSelectScreen>();
    select->Setup();
    select->Hide();
    AddObject("LevelSelectScreen", std::move(select));
    // Hand-over: "CutsceneStill" is made here, set up and hidden; then it and
    // the dialogue box move to the front.
    auto title = std::make_unique<GUISTitleScreen>();
    title->Setup();
    title->Hide();
    AddObject("TitleScreen", std::move(title));
    auto pause = std::make_unique<GUISPauseScreen>();
    pause->Setup();
    pause->Hide();
    pause->SetAlpha(0.0f);
    AddObject("PauseScreen", std::move(pause));
    // The debug menu goes in front: updated first, drawn last.
    auto debugMenu = std::make_unique<GUISDebugMenu>();
    debugMenu->Setup();
    debugMenu->Hide();
    // MoveToFront takes the pointer that AddObject returns, which objects_ now owns.
    MoveToFront(AddObject("DebugMenu", std::move(debugMenu)));
    // Hand-over: "Credits" is made here, hidden.
}

namespace {

// Lets map code show or reset the HUD bars without knowing the GUI. Each call looks its bar up by
// name and does nothing if the manager or the bar is missing.
class GUIHudLinks final : public map_links::HudLinks {
public:
    void ShowPlayerHealthBar() override {
        GUIManager* gui = GetGUIManager();
        if (GUIBaseObject* bar = gui ? gui->FindObject("BrisaHealthBar") : nullptr) bar->Show();
    }
    void ResetBossHealthBar() override {
        GUIManager* gui = GetGUIManager();
        if (GUIBaseObject* bar = gui ? gui->FindObject("BossHealthBar") : nullptr) bar->OnSignal(255);
    }
};

GUIHudLinks gHudLinks;

}  // namespace

map_links::HudLinks& HudMapLinks() { return gHudLinks; }
