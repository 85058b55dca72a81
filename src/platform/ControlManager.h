#pragma once
// Named input controls ("Jump", "Shoot", "Pause", ...) on top of the raw
// keyboard, mouse and joystick. Each control has two bindings, and each
// binding one key, one mouse button and one joystick code. Once per tick the
// gears call Update, which turns the device snapshots taken by the event
// handler into pressed / released / held records per control.
//
// The snapshots are only handed over when an event of that device kind
// arrives, and every Update forgets them again. So a control's held state
// can only change in a tick in which its device sent an event; between
// events it stays as it was, and so does its tick count. A key pressed and
// released between two ticks is never seen: only the state at the tick
// counts.
//
// The manager also keeps the last raw input of the tick, the mouse position
// in virtual-screen pixels, a queue of typed characters for text entry, and
// named profiles of bindings that scripts record and activate.

#include <allegro5/allegro.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "util/LinkedList.h"

struct lua_State;

// Joystick codes (joystick 0 only): 0..99 are buttons; from 100 on,
// 100 + 10 * stick + 2 * axis + direction is one side of a stick axis
// (direction 0 negative, 1 positive).
constexpr int32_t kJoyStickCodeBase = 100;
// A stick axis counts as down beyond this value on its side.
constexpr float kJoyDeadZone = 0.3f;

// Text-entry codes queued for keys that type no character. Codes 128 and up
// are never text: the character map gives only ASCII, and the fonts draw
// nothing for them.
constexpr uint8_t kTypedPageUp = 244;
constexpr uint8_t kTypedPageDown = 245;
constexpr uint8_t kTypedLeft = 246;
constexpr uint8_t kTypedRight = 247;
constexpr uint8_t kTypedHome = 248;
constexpr uint8_t kTypedEnd = 249;
constexpr uint8_t kTypedDelete = 250;
constexpr uint8_t kTypedDown = 251;
constexpr uint8_t kTypedUp = 252;
constexpr uint8_t kTypedEscape = 253;
constexpr uint8_t kTypedEnter = 254;
constexpr uint8_t kTypedBackspace = 255;

struct Control {
    // First binding (key1, mouse1, joy1) and second (key2, mouse2, joy2);
    // -1 where unbound.
    int32_t key1 = 0, key2 = 0;
    int32_t mouse1 = 0, mouse2 = 0;
    int32_t joy1 = 0, joy2 = 0;
    // Went down in this tick / went up in this tick / is down.
    bool pressed = false;
    bool released = false;
    bool held = false;
    // Ticks since the press (0 on the press tick); -1 when not held.
    int32_t heldTicks = 0;
    // Set on release; cleared on press and by a rebind.
    bool releasedSincePress = false;

    // Nothing bound, never pressed. (A value-initialised Control is all
    // zero instead: that is what lookups of unknown names hand out.)
    static Control Unbound();
};

// What the controls need to know about joystick 0: whether there is one and
// how many buttons and sticks it has. Codes beyond those never count.
struct JoystickLayout {
    bool present = false;
    int32_t buttons = 0;
    int32_t sticks = 0;
};

class ControlManager {
public:
    // Names of the keys, mouse buttons and joystick 0's buttons, and the
    // character map. No controls yet: boot adds the defaults.
    ControlManager();
    ~ControlManager();
    ControlManager(const ControlManager&) = delete;
    ControlManager& operator=(const ControlManager&) = delete;

    // The engine's default controls, in their fixed order. With
    // `dumpJoystick` (-bootjoystick) the joystick report is printed part way.
    void DefineDefaultControls(bool dumpJoystick);

    // The control of that name. An unknown name gives the all-zero null
    // control, cleared on every such lookup, so it never reads as pressed.
    // Never null.
    Control* GetControl(const char* name);
    // Appends a copy under `name`.
    void AddControl(const char* name, const Control& control);
    int ControlCount() const { return controls_.Count(); }
    // All controls in order (the player copies their states every tick).
    LinkedList<Control>& GetControlList() { return controls_; }

    // --- From the event handler.
    // The snapshot just taken for a key, mouse-button or joystick event.
    // Held until the next Update.
    void SetKeyboardState(const ALLEGRO_KEYBOARD_STATE* state) { keyboardState_ = state; }
    void SetMouseState(const ALLEGRO_MOUSE_STATE* state) { mouseState_ = state; }
    void SetJoystickState(const ALLEGRO_JOYSTICK_STATE* state) { joystickState_ = state; }
    // An input event: a key code, mouse button or joystick button, -1 for
    // the kinds not involved. Queues the typed character of a key.
    void HandleInput(int32_t key, int32_t mouseButton, int32_t joyButton);
    // A mouse position in window pixels, kept in virtual-screen pixels.
    void SetMousePosition(float x, float y, int32_t z);
    // A position already in virtual-screen pixels (replays).
    void SetVirtualMousePosition(int32_t x, int32_t y, int32_t z);

    // --- Per tick.
    // The gears pass (1, 0); the update does the same whatever they are.
    void Update(int32_t mode = 1, int32_t flags = 0);
    // After the game gear's tick: forgets the tick's raw input.
    void EndTick();
    // Forgets the snapshots (before the main loop starts).
    void ClearStatePointers();
    // Clears pressed, released, held and releasedSincePress of every control.
    void ResetAllControls();

    // --- Queries.
    void GetLastInput(int32_t& key, int32_t& mouseButton, int32_t& joyButton) const;
    // Forgets the last raw input, so a key-binding capture waits for a fresh
    // one (the menus' gear never ends its ticks with EndTick).
    void ClearLastInput() { lastKey_ = lastMouseButton_ = lastJoyButton_ = -1; }
    bool InputThisTick() const { return inputThisTick_; }
    bool ControlDownThisTick() const { return controlDownThisTick_; }
    void GetMousePosition(int32_t& x, int32_t& y) const;
    void GetMousePosition(float& x, float& y) const;
    int32_t GetMouseZ() const { return mouseZ_; }
    // The oldest typed character, removed; 0 when there is none.
    uint8_t PopTypedChar();
    void ClearTypedChars() { typedChars_.clear(); }
    size_t TypedCharCount() const { return typedChars_.size(); }
    // Copies of all controls, in order, in a list that owns them.
    std::unique_ptr<LinkedList<Control>> SnapshotControls() const;
    // Display name of the first (second = false) or second binding: the
    // key's name, else "Mouse N", else the joystick button's name; null when
    // the binding has none of them.
    const char* BindingName(const char* name, bool second) const;

    // --- Bindings.
    // Sets one binding's three codes directly and resets the control's
    // state as a rebind does. Unknown names are ignored.
    void SetBinding(const char* name, bool second, int32_t key, int32_t mouseButton, int32_t joyCode);
    // Binds from binding strings ("KEY_Z", "JOYBTN3", "JOYSTK_0_1_P",
    // "NULL"). While a profile is being recorded the strings are stored in
    // it instead. A null string counts as "NULL".
    void Rebind(const char* name, const char* first, const char* second);
    // Starts recording a new profile under `name` (a null name stops
    // recording). An older profile of the same name stays and is the one
    // later lookups find.
    void BeginProfile(const char* name);
    void EndProfile();
    // Replays the stored rebinds of the first profile of that name.
    void ActivateProfile(const char* name);
    bool IsRecordingProfile() const { return recording_; }

    // --- Joystick.
    // Replays bring the layout of the joystick they were recorded with;
    // without an override the layout is read from the global joystick.
    void SetJoystickLayoutOverride(const JoystickLayout& layout);
    JoystickLayout CurrentJoystickLayout() const;

    // The character a key types, without or with Shift; 0 for none.
    static uint8_t CharFor(int32_t key, bool shift);

private:
    // Whether any binding of `control` could be checked against a snapshot
    // this tick, and whether one of them is down.
    void Test(const Control& control, const JoystickLayout& layout, bool& tested, bool& down) const;
    static void ResetState(Control& control);
    void PrintJoystickDump() const;

    // A profile: its rebinds in the order they were recorded.
    struct ProfileRebind {
        std::string control, first, second;
    };
    using Profile = std::vector<ProfileRebind>;
    bool recording_ = false;
    Profile* recordingProfile_ = nullptr;  // owned by profiles_
    // By name; a name recorded again adds a second profile, found after the
    // first.
    LinkedList<Profile> profiles_{true};
    bool inputThisTick_ = false;
    bool controlDownThisTick_ = false;
    int32_t lastKey_ = -1, lastMouseButton_ = -1, lastJoyButton_ = -1;
    LinkedList<Control> controls_{true};
    Control nullControl_{};
    int32_t mouseX_ = 0, mouseY_ = 0, mouseZ_ = 0;
    // "Mouse N" for buttons 1..count, as bindings number them.
    std::vector<std::string> mouseButtonNames_;
    std::vector<std::string> joyButtonNames_;
    std::deque<uint8_t> typedChars_;
    const ALLEGRO_KEYBOARD_STATE* keyboardState_ = nullptr;
    const ALLEGRO_MOUSE_STATE* mouseState_ = nullptr;
    const ALLEGRO_JOYSTICK_STATE* joystickState_ = nullptr;
    bool layoutOverridden_ = false;
    JoystickLayout layoutOverride_;
};

// Marks `key` down or up in a keyboard snapshot (replays, tests). Codes
// outside Allegro's range are ignored.
void SetKeyInState(ALLEGRO_KEYBOARD_STATE& state, int32_t key, bool down);
// Whether `key` is down in the snapshot; false outside Allegro's range.
bool KeyInState(const ALLEGRO_KEYBOARD_STATE& state, int32_t key);

// The Profile_ family and CM_Rebind.
void RegisterControlFunctions(lua_State* L, ControlManager* const* controls);
