/*
 * Turns raw Allegro keyboard, mouse and joystick snapshots into per-control pressed, released and
 * held records, and parses the binding strings scripts use to rebind controls. The event handler
 * hands over snapshot pointers and raw input through the setters and HandleInput. Update then
 * tests each control's bindings against whichever snapshots are present, updates its record, and
 * drops the pointers, so a device that sent no event leaves its controls untouched. EndTick
 * afterwards forgets the tick's raw input and flags. Rebind either parses strings into codes
 * through ParseBinding or, while a profile is being recorded, stores them for ActivateProfile to
 * replay.
 */
#include "platform/ControlManager.h"

#include "core/DebugPrint.h"
#include "core/GlobalState.h"
#include "platform/DisplayManager.h"
#include "platform/KeyNames.h"

#include <array>
#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// Typed characters nobody reads (no text field open) are dropped oldest
// first beyond this many, so a long session cannot grow the queue forever.
constexpr size_t kMaxTypedChars = 1024;

using CharMap = std::array<std::array<uint8_t, 2>, kKeyNameCount>;

// Built on first call and shared afterwards. The row is the key code; column 0 is without Shift
// and column 1 is with it. Keys never set stay 0, which means no character.
const CharMap& Chars() {
    static const CharMap map = [] {
        CharMap m{};
        auto set = [&m](int key, char plain, char shifted) {
            m[key][0] = static_cast<uint8_t>(plain);
            m[key][1] = static_cast<uint8_t>(shifted);
        };
        // Relies on Allegro's letter key codes being consecutive: ALLEGRO_KEY_A + 2 is C, mapped
        // to 'c' and 'C'.
        for (int i = 0; i < 26; ++i) set(ALLEGRO_KEY_A + i, static_cast<char>('a' + i), static_cast<char>('A' + i));
        // Indexed by digit, so Shift+1 gives shiftedDigits[1], '!'.
        const char shiftedDigits[] = ")!@#$%^&*(";
        for (int i = 0; i < 10; ++i) set(ALLEGRO_KEY_0 + i, static_cast<char>('0' + i), shiftedDigits[i]);
        set(ALLEGRO_KEY_TILDE, '`', '~');
        set(ALLEGRO_KEY_MINUS, '-', '_');
        set(ALLEGRO_KEY_EQUALS, '=', '+');
        set(ALLEGRO_KEY_OPENBRACE, '[', '{');
        set(ALLEGRO_KEY_CLOSEBRACE, ']', '}');
        set(ALLEGRO_KEY_SEMICOLON, ';', ':');
        set(ALLEGRO_KEY_QUOTE, '\'', '"');
        set(ALLEGRO_KEY_BACKSLASH, '\\', '|');
        set(ALLEGRO_KEY_COMMA, ',', '<');
        set(ALLEGRO_KEY_FULLSTOP, '.', '>');
        set(ALLEGRO_KEY_SLASH, '/', '?');
        set(ALLEGRO_KEY_SPACE, ' ', ' ');
        // Non-printing keys get the same text-entry code with or without Shift, so Shift+Enter
        // still queues kTypedEnter.
        auto code = [&m](int key, uint8_t c) { m[key][0] = m[key][1] = c; };
        code(ALLEGRO_KEY_BACKSPACE, kTypedBackspace);
        code(ALLEGRO_KEY_ENTER, kTypedEnter);
        code(ALLEGRO_KEY_ESCAPE, kTypedEscape);
        code(ALLEGRO_KEY_UP, kTypedUp);
        code(ALLEGRO_KEY_DOWN, kTypedDown);
        code(ALLEGRO_KEY_PGUP, kTypedPageUp);
        code(ALLEGRO_KEY_PGDN, kTypedPageDown);
        code(ALLEGRO_KEY_LEFT, kTypedLeft);
        code(ALLEGRO_KEY_RIGHT, kTypedRight);
        code(ALLEGRO_KEY_HOME, kTypedHome);
        code(ALLEGRO_KEY_END, kTypedEnd);
        code(ALLEGRO_KEY_DELETE, kTypedDelete);
        return m;
    }();
    return map;
}

// Compares only strlen(prefix) characters, so any text with that start matches, and a shorter text
// fails at its terminator.
bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "JOYBTN" + one or two digits, or "JOYSTK" + separator, stick digit,
// separator, axis digit, separator, "P" or "N". -1 (with a warning) when the
// string is neither.
int32_t ParseJoystickBinding(const char* text) {
    const size_t length = std::strlen(text);
    if (StartsWith(text, "JOYBTN")) {
        const char* digits = text + 6;
        // Only reached after the prefix matched, so length is at least 6 and this cannot wrap.
        const size_t count = length - 6;
        if ((count == 1 || count == 2) && IsDigit(digits[0]) && (count == 1 || IsDigit(digits[1]))) {
            // "JOYBTN7" gives 7 and "JOYBTN12" gives 12; three digits or a non-digit fall through
            // to the warning.
            return count == 1 ? digits[0] - '0' : (digits[0] - '0') * 10 + (digits[1] - '0');
        }
    } else if (StartsWith(text, "JOYSTK") && length >= 12 && IsDigit(text[7]) && IsDigit(text[9])) {
        const int32_t stick = text[7] - '0';
        const int32_t axis = text[9] - '0';
        // A stick has at most three axes; a higher digit would alias the
        // codes of the next stick.
        if (axis < _AL_MAX_JOYSTICK_AXES) {
            int32_t direction = 0;
            const char side = text[11];
            if (side == 'P') direction = 1;
            else if (side != 'N') Debug_ForcePrint("Warning, type %s should be P or N, assuming N for now.\n", text);
            // "JOYSTK_0_1_P" gives 100 + 0 + 2 + 1 = 103; stick 1, axis 2, N gives 100 + 10 + 4 +
            // 0 = 114.
            const int32_t code = kJoyStickCodeBase + 10 * stick + 2 * axis + direction;
            // Only a proper P or N reports success; any other side character was already warned
            // about and binds the negative side.
            if (side == 'P' || side == 'N') Debug_ForcePrint("Successfully bound %s to %i\n", text, code);
            return code;
        }
    }
    Debug_ForcePrint("Warning, type %s is not a valid Joystick type.\n", text);
    return -1;
}

// One binding string into one binding's three codes. Every code is cleared
// first; at most the one kind the string names is then set.
void ParseBinding(const char* text, int32_t& key, int32_t& mouse, int32_t& joy) {
    // Cleared up front, so a string that resolves to nothing, or names a different kind than
    // before, leaves no stale code in this binding.
    key = mouse = joy = -1;
    // A null pointer and the literal "NULL" both leave the binding fully unbound.
    if (!text || std::strcmp(text, "NULL") == 0) return;
    if (StartsWith(text, "KEY_")) {
        std::string name(text + 4);
        // "KEY_LEFT_ARROW" names the key LEFT.
        constexpr size_t kArrow = 6;
        // The suffix is stripped only from a strictly longer name, so the name never becomes
        // empty.
        if (name.size() > kArrow && name.compare(name.size() - kArrow, kArrow, "_ARROW") == 0)
            name.resize(name.size() - kArrow);
        key = KeyCodeFromName(name.c_str());
        return;
    }
    if (StartsWith(text, "JOY")) {
        // Any "JOY" prefix goes to the joystick parser, so a string that is neither JOYBTN nor
        // JOYSTK gets the joystick warning and joy stays -1.
        joy = ParseJoystickBinding(text);
        return;
    }
    // Mouse buttons cannot be bound by string.
    if (StartsWith(text, "MOS")) return;
    Debug_ForcePrint("Warning, could not resolve control type %s\n", text);
}

bool MouseButtonDown(const ALLEGRO_MOUSE_STATE& state, int32_t button) {
    // Bindings number mouse buttons from 1, and bit 0 of buttons is button 1, so button 3 tests
    // bit 2. The upper bound keeps the shift inside the 32-bit word.
    if (button < 1 || button > 32) return false;
    return (static_cast<uint32_t>(state.buttons) >> (button - 1)) & 1u;
}

bool JoyCodeDown(const ALLEGRO_JOYSTICK_STATE& state, int32_t code, const JoystickLayout& layout) {
    // Negative codes never count, and with no joystick present no code does.
    if (!layout.present || code < 0) return false;
    // A button code must be under both the device's button count and the state array's size before
    // it is used as an index.
    if (code < kJoyStickCodeBase) return code < layout.buttons && code < _AL_MAX_JOYSTICK_BUTTONS && state.button[code] != 0;
    const int32_t offset = code - kJoyStickCodeBase;
    // Decodes the layout from ControlManager.h: code 113 gives offset 13, stick 1, axis (3) / 2 =
    // 1, and the positive side.
    const int32_t stick = offset / 10;
    const int32_t axis = (offset % 10) / 2;
    const bool positive = (offset % 2) == 1;
    if (stick >= layout.sticks || stick >= _AL_MAX_JOYSTICK_STICKS || axis >= _AL_MAX_JOYSTICK_AXES) return false;
    const float value = state.stick[stick].axis[axis];
    // Both sides use the same dead zone: an axis at 0.5 holds the positive code, and one at -0.2
    // holds neither.
    return positive ? value > kJoyDeadZone : value < -kJoyDeadZone;
}

// Window pixels to virtual-screen pixels through the letter-boxed viewport.
// Without a display manager (tools, tests) the numbers pass unchanged.
void ToVirtual(float& x, float& y) {
    if (const DisplayManager* dm = GetDisplayManager()) dm->WindowToVirtual(x, y);
}

}  // namespace

Control Control::Unbound() {
    Control c;
    c.key1 = c.key2 = c.mouse1 = c.mouse2 = c.joy1 = c.joy2 = -1;
    c.heldTicks = -1;
    return c;
}

void SetKeyInState(ALLEGRO_KEYBOARD_STATE& state, int32_t key, bool down) {
    // Guards the array index below; out-of-range codes change nothing.
    if (key < 0 || key >= ALLEGRO_KEY_MAX) return;
    // The same bit layout that al_key_down reads.
    unsigned int& word = state.__key_down__internal__[key / 32];
    // Key 70, for example, sits in word 2, bit 6.
    const unsigned int bit = 1u << (key % 32);
    word = down ? (word | bit) : (word & ~bit);
}

bool KeyInState(const ALLEGRO_KEYBOARD_STATE& state, int32_t key) {
    if (key < 0 || key >= ALLEGRO_KEY_MAX) return false;
    return al_key_down(&state, key);
}

ControlManager::ControlManager() {
    // Allegro aborts on device queries before their driver is installed,
    // and headless runs have no mouse driver at all.
    const int mouseButtons = al_is_mouse_installed() ? static_cast<int>(al_get_mouse_num_buttons()) : 0;
    // Stored in button order, so BindingName finds button N at index N - 1.
    for (int button = 1; button <= mouseButtons; ++button) mouseButtonNames_.push_back("Mouse " + std::to_string(button));

    // Only joystick 0's buttons are named. A null name is stored as an empty string, so each index
    // still matches its button number.
    if (al_is_joystick_installed() && al_get_num_joysticks() > 0) {
        if (ALLEGRO_JOYSTICK* joystick = al_get_joystick(0)) {
            const int buttons = al_get_joystick_num_buttons(joystick);
            for (int i = 0; i < buttons; ++i) {
                const char* name = al_get_joystick_button_name(joystick, i);
                joyButtonNames_.push_back(name ? name : "");
            }
        }
    }
}

ControlManager::~ControlManager() = default;

void ControlManager::DefineDefaultControls(bool dumpJoystick) {
    struct Default {
        const char* name;
        int32_t key1, key2, mouse1;
    };
    // "Down" and "AltShot" share the key S.
    static const Default kBeforeJoystick[] = {
        {"Up", ALLEGRO_KEY_UP, ALLEGRO_KEY_W, -1},
        {"Down", ALLEGRO_KEY_DOWN, ALLEGRO_KEY_S, -1},
        {"Left", ALLEGRO_KEY_LEFT, ALLEGRO_KEY_A, -1},
        {"Right", ALLEGRO_KEY_RIGHT, ALLEGRO_KEY_D, -1},
        {"Jump", ALLEGRO_KEY_Z, ALLEGRO_KEY_SPACE, -1},
        {"Shoot", ALLEGRO_KEY_X, ALLEGRO_KEY_LCTRL, -1},
        {"AltShot", ALLEGRO_KEY_S, -1, -1},
        {"Dash", ALLEGRO_KEY_C, -1, -1},
        {"Pause", ALLEGRO_KEY_ENTER, -1, -1},
        {"ShoulderL", ALLEGRO_KEY_Q, -1, -1},
        {"ShoulderR", ALLEGRO_KEY_E, -1, -1},
    };
    static const Default kAfterJoystick[] = {
        {"GUI_Lf", ALLEGRO_KEY_LEFT, -1, -1},
        {"GUI_Up", ALLEGRO_KEY_UP, -1, -1},
        {"GUI_Rg", ALLEGRO_KEY_RIGHT, -1, -1},
        {"GUI_Dn", ALLEGRO_KEY_DOWN, -1, -1},
        {"Enter", ALLEGRO_KEY_ENTER, -1, -1},
        {"ToggleFullscreen", ALLEGRO_KEY_F11, -1, -1},
        {"MouseLft", -1, -1, 1},
        {"MouseRgt", -1, -1, 2},
        {"Weapon1", ALLEGRO_KEY_1, -1, -1},
        {"Weapon2", ALLEGRO_KEY_2, -1, -1},
        {"Weapon3", ALLEGRO_KEY_3, -1, -1},
        {"Weapon4", ALLEGRO_KEY_4, -1, -1},
        {"Weapon5", ALLEGRO_KEY_5, -1, -1},
        {"Weapon6", ALLEGRO_KEY_6, -1, -1},
        {"Weapon7", ALLEGRO_KEY_7, -1, -1},
        {"Weapon8", ALLEGRO_KEY_8, -1, -1},
        {"Weapon9", ALLEGRO_KEY_9, -1, -1},
        {"Console", ALLEGRO_KEY_TAB, -1, -1},
        {"SpeedUp", ALLEGRO_KEY_TILDE, -1, -1},
        {"SlowDown", ALLEGRO_KEY_BACKSPACE, -1, -1},
        {"CloseGame", ALLEGRO_KEY_ESCAPE, -1, -1},
        {"RerunMapLua", ALLEGRO_KEY_PGUP, -1, -1},
        {"ConnectToCorvelBeats", ALLEGRO_KEY_F10, -1, -1},
        {"ToggleHitboxes", ALLEGRO_KEY_F12, -1, -1},
        {"DisplayCameraTopLeft", ALLEGRO_KEY_BACKSLASH, -1, -1},
        {"SlapMe", ALLEGRO_KEY_P, -1, -1},
        {"KillMe", ALLEGRO_KEY_O, -1, -1},
        {"Toggle Debug Menu", ALLEGRO_KEY_I, -1, -1},
        {"Warp0", ALLEGRO_KEY_F1, -1, -1},
        {"Warp1", ALLEGRO_KEY_F2, -1, -1},
        {"Warp2", ALLEGRO_KEY_F3, -1, -1},
        {"Warp3", ALLEGRO_KEY_F4, -1, -1},
        {"Warp4", ALLEGRO_KEY_F5, -1, -1},
        {"Warp5", ALLEGRO_KEY_F6, -1, -1},
        {"Warp6", ALLEGRO_KEY_F7, -1, -1},
        {"Warp7", ALLEGRO_KEY_F8, -1, -1},
        {"Warp8", ALLEGRO_KEY_F9, -1, -1},
    };
    // Each default starts from Unbound, so the second mouse button and both joystick codes stay -1
    // and heldTicks starts at -1.
    auto add = [this](const Default& d) {
        Control c = Control::Unbound();
        c.key1 = d.key1;
        c.key2 = d.key2;
        c.mouse1 = d.mouse1;
        AddControl(d.name, c);
    };
    for (const Default& d : kBeforeJoystick) add(d);
    // Printed between the two groups, so in the log the dump falls after the gameplay controls are
    // added and before the rest.
    if (dumpJoystick) PrintJoystickDump();
    for (const Default& d : kAfterJoystick) add(d);
}

void ControlManager::PrintJoystickDump() const {
    Debug_PushPrint(true, "[Joystick Boot] Begin dump\n");
    const bool installed = al_is_joystick_installed();
    // Joystick queries are made only once the driver is installed; otherwise the count is reported
    // as 0.
    const int count = installed ? al_get_num_joysticks() : 0;
    Debug_Print("Total Joysticks connected: %i\n", count);
    ALLEGRO_JOYSTICK* joystick = count > 0 ? al_get_joystick(0) : nullptr;
    if (joystick) {
        const char* name = al_get_joystick_name(joystick);
        Debug_Print(" Joystick name: %s\n", name ? name : "");
        Debug_Print(" Buttons: %i\n", al_get_joystick_num_buttons(joystick));
        Debug_Print(" Sticks: %i\n", al_get_joystick_num_sticks(joystick));
    } else {
        Debug_Print(" Error:  Could not read joystick in slot 0.\n");
    }
    Debug_PopPrint("[Joystick Boot] End dump\n");
}

Control* ControlManager::GetControl(const char* name) {
    if (Control* c = controls_.Find(name)) return c;
    // Re-zeroed on every miss, so anything a caller wrote into the null control cannot carry over
    // into the next failed lookup.
    nullControl_ = Control{};
    return &nullControl_;
}

void ControlManager::AddControl(const char* name, const Control& control) {
    if (!name) return;
    controls_.Add(name, new Control(control));
}

void ControlManager::HandleInput(int32_t key, int32_t mouseButton, int32_t joyButton) {
    // Recorded for every event, even ones that type nothing, so InputThisTick and GetLastInput
    // also see mouse and joystick input.
    inputThisTick_ = true;
    lastKey_ = key;
    lastMouseButton_ = mouseButton;
    lastJoyButton_ = joyButton;
    // Mouse-only and joystick-only events pass -1 and stop here; key 0 stops here as well.
    if (key < 1 || key >= kKeyNameCount) return;
    // Shift is read from the keyboard snapshot already handed over, so SetKeyboardState must come
    // before HandleInput for capitals. Without a snapshot the unshifted character is queued.
    const bool shift = keyboardState_ &&
                       (KeyInState(*keyboardState_, ALLEGRO_KEY_LSHIFT) || KeyInState(*keyboardState_, ALLEGRO_KEY_RSHIFT));
    const uint8_t c = CharFor(key, shift);
    if (c == 0) return;
    // With kMaxTypedChars queued, the next character evicts the oldest one.
    if (typedChars_.size() >= kMaxTypedChars) typedChars_.pop_front();
    typedChars_.push_back(c);
}

void ControlManager::SetMousePosition(float x, float y, int32_t z) {
    // Converted as floats first, then truncated toward zero to whole virtual pixels.
    ToVirtual(x, y);
    SetVirtualMousePosition(static_cast<int32_t>(x), static_cast<int32_t>(y), z);
}

void ControlManager::SetVirtualMousePosition(int32_t x, int32_t y, int32_t z) {
    mouseX_ = x;
    mouseY_ = y;
    mouseZ_ = z;
}

// tested stays false when none of the control's bound devices handed in a snapshot this tick;
// Update then leaves its held state alone.
void ControlManager::Test(const Control& c, const JoystickLayout& layout, bool& tested, bool& down) const {
    tested = false;
    down = false;
    if (keyboardState_) {
        for (int32_t key : {c.key1, c.key2}) {
            if (key == -1) continue;
            tested = true;
            // down is ORed over every bound input, so either binding is enough to hold the
            // control.
            down = down || KeyInState(*keyboardState_, key);
        }
    }
    if (mouseState_) {
        for (int32_t button : {c.mouse1, c.mouse2}) {
            if (button == -1) continue;
            tested = true;
            down = down || MouseButtonDown(*mouseState_, button);
        }
    }
    if (joystickState_) {
        for (int32_t code : {c.joy1, c.joy2}) {
            if (code == -1) continue;
            tested = true;
            down = down || JoyCodeDown(*joystickState_, code, layout);
        }
    }
}

void ControlManager::Update(int32_t /*mode*/, int32_t /*flags*/) {
    Debug_PushPrintS("Debug_ControlManager", "[ControlManager Begin Update]\n");
    Debug_Print("Begin iteration of %i controls\n", controls_.Count());
    // Read once per Update, so every control is tested against the same layout.
    const JoystickLayout layout = CurrentJoystickLayout();
    for (auto walk = controls_.StartWalk(); Control* c = walk.Next();) {
        bool tested = false, down = false;
        Test(*c, layout, tested, down);
        // pressed and released last a single tick: they are cleared for every control, tested or
        // not.
        c->pressed = false;
        c->released = false;
        if (tested) {
            if (down) {
                controlDownThisTick_ = true;
                c->releasedSincePress = false;
                if (c->held) {
                    // Saturates at INT32_MAX instead of overflowing on a very long hold.
                    if (c->heldTicks < INT32_MAX) ++c->heldTicks;
                } else {
                    c->pressed = true;
                    // If the control is down on ticks 5, 6 and 7, tick 5 sets pressed with
                    // heldTicks 0, ticks 6 and 7 give 1 and 2, and the first up tick sets released
                    // and heldTicks -1.
                    c->heldTicks = 0;
                }
            } else if (c->held) {
                c->released = true;
                c->heldTicks = -1;
                c->releasedSincePress = true;
            }
            // Only tested controls change held; an untested one keeps held and heldTicks as they
            // were.
            c->held = down;
        }
        Debug_Print("State of %s is %i\n", walk.Name(), c->held ? 1 : 0);
    }
    // Dropped after every Update, so the next tick tests only devices whose events hand in a new
    // snapshot.
    ClearStatePointers();
    Debug_PopPrint("[ControlManager Complete Update]\n");
}

void ControlManager::EndTick() {
    // Cleared once the game has read them, so the next tick starts with no raw input recorded.
    lastKey_ = lastMouseButton_ = lastJoyButton_ = -1;
    inputThisTick_ = false;
    controlDownThisTick_ = false;
}

void ControlManager::ClearStatePointers() {
    keyboardState_ = nullptr;
    mouseState_ = nullptr;
    joystickState_ = nullptr;
}

void ControlManager::ResetAllControls() {
    for (auto walk = controls_.StartWalk(); Control* c = walk.Next();) {
        c->pressed = false;
        c->released = false;
        c->held = false;
        c->releasedSincePress = false;
    }
}

void ControlManager::GetLastInput(int32_t& key, int32_t& mouseButton, int32_t& joyButton) const {
    key = lastKey_;
    mouseButton = lastMouseButton_;
    joyButton = lastJoyButton_;
}

void ControlManager::GetMousePosition(int32_t& x, int32_t& y) const {
    x = mouseX_;
    y = mouseY_;
}

void ControlManager::GetMousePosition(float& x, float& y) const {
    x = static_cast<float>(mouseX_);
    y = static_cast<float>(mouseY_);
}

uint8_t ControlManager::PopTypedChar() {
    // 0 can also mean an empty queue because 0 is never queued: HandleInput drops keys whose
    // character is 0.
    if (typedChars_.empty()) return 0;
    const uint8_t c = typedChars_.front();
    typedChars_.pop_front();
    return c;
}

std::unique_ptr<LinkedList<Control>> ControlManager::SnapshotControls() const {
    auto copy = std::make_unique<LinkedList<Control>>(true);
    // Index walk rather than the list's own iterator: this is const.
    const int count = controls_.Count();
    // Each entry is a new Control copied from the live one, so later changes to the live controls
    // do not reach the snapshot.
    for (int i = 0; i < count; ++i) copy->Add(controls_.NameAt(i), new Control(*controls_.ValueAt(i)));
    return copy;
}

const char* ControlManager::BindingName(const char* name, bool second) const {
    const Control* c = controls_.Find(name);
    if (!c) return nullptr;
    const int32_t key = second ? c->key2 : c->key1;
    const int32_t mouse = second ? c->mouse2 : c->mouse1;
    const int32_t joy = second ? c->joy2 : c->joy1;
    // A key name comes first, then a mouse button, then a joystick code, which is named only when
    // it indexes joyButtonNames_.
    if (const char* keyName = KeyName(key)) return keyName;
    if (mouse >= 1 && mouse <= static_cast<int32_t>(mouseButtonNames_.size()))
        return mouseButtonNames_[static_cast<size_t>(mouse - 1)].c_str();
    if (joy >= 0 && joy < static_cast<int32_t>(joyButtonNames_.size())) return joyButtonNames_[static_cast<size_t>(joy)].c_str();
    return nullptr;
}

void ControlManager::ResetState(Control& c) {
    c.pressed = false;
    c.released = false;
    c.held = false;
    c.heldTicks = -1;
    c.releasedSincePress = false;
}

void ControlManager::SetBinding(const char* name, bool second, int32_t key, int32_t mouseButton, int32_t joyCode) {
    Control* c = controls_.Find(name);
    if (!c) return;
    (second ? c->key2 : c->key1) = key;
    (second ? c->mouse2 : c->mouse1) = mouseButton;
    (second ? c->joy2 : c->joy1) = joyCode;
    // Reset after the new codes are set, so the control must be seen down again before it reads as
    // pressed.
    ResetState(*c);
}

void ControlManager::Rebind(const char* name, const char* first, const char* second) {
    // Defaulted before the recording branch, so a stored profile never holds a null binding
    // string.
    if (!first) first = "NULL";
    if (!second) second = "NULL";
    if (recording_) {
        // With no profile to record into, or no control name to store, the rebind is dropped with
        // an error rather than applied.
        if (!recordingProfile_ || !name) {
            std::fprintf(stderr, "[ControlManager] Error storing control, no active profile\n");
            return;
        }
        // The strings are copied into the profile, so the caller's buffers need not outlive the
        // call.
        recordingProfile_->push_back(ProfileRebind{name, first, second});
        return;
    }
    Control* c = controls_.Find(name);
    if (!c) return;
    // Each binding string sets all three codes of its slot, so rebinding a slot to a key clears
    // any mouse button or joystick code it had.
    ParseBinding(first, c->key1, c->mouse1, c->joy1);
    ParseBinding(second, c->key2, c->mouse2, c->joy2);
    ResetState(*c);
}

void ControlManager::BeginProfile(const char* name) {
    if (!name) {
        recordingProfile_ = nullptr;
        recording_ = false;
        return;
    }
    // The new profile stays owned by profiles_. A second BeginProfile without EndProfile simply
    // switches recording to the newer profile.
    recordingProfile_ = profiles_.Add(name, new Profile());
    recording_ = true;
}

void ControlManager::EndProfile() {
    recordingProfile_ = nullptr;
    recording_ = false;
}

void ControlManager::ActivateProfile(const char* name) {
    const Profile* profile = profiles_.Find(name);
    if (!profile) return;
    // Copied first: activating a profile while it is being recorded appends
    // to it, and walking it live would never end.
    const Profile rebinds = *profile;
    // Each stored rebind goes through Rebind, so activating a profile while recording stores these
    // rebinds again instead of applying them.
    for (const ProfileRebind& r : rebinds) Rebind(r.control.c_str(), r.first.c_str(), r.second.c_str());
}

void ControlManager::SetJoystickLayoutOverride(const JoystickLayout& layout) {
    // Once set, the override is used for every later layout query; nothing here turns it off.
    layoutOverridden_ = true;
    layoutOverride_ = layout;
}

JoystickLayout ControlManager::CurrentJoystickLayout() const {
    if (layoutOverridden_) return layoutOverride_;
    JoystickLayout layout;
    ALLEGRO_JOYSTICK* joystick = Global().joystick;
    // Without a global joystick or an installed driver, the default layout reports no joystick,
    // and every joystick code reads as up.
    if (!joystick || !al_is_joystick_installed()) return layout;
    layout.present = true;
    layout.buttons = al_get_joystick_num_buttons(joystick);
    layout.sticks = al_get_joystick_num_sticks(joystick);
    return layout;
}

uint8_t ControlManager::CharFor(int32_t key, bool shift) {
    if (key < 0 || key >= kKeyNameCount) return 0;
    // Keys outside the map's kKeyNameCount rows give 0 instead of indexing past the table.
    return Chars()[static_cast<size_t>(key)][shift ? 1 : 0];
}
