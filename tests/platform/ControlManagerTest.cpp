/*
 * Tests ControlManager, which turns device snapshots into per-control pressed, released, held and
 * heldTicks records. The Controls fixture feeds it the way the event handler does: a key event
 * edits the single keyboard snapshot, hands it over with SetKeyboardState and, for presses, calls
 * HandleInput. One tick is Update followed by EndTick, which clears the tick's raw input. Cases
 * also cover the typed-character queue, joystick codes against a layout, Rebind's binding strings,
 * binding names, snapshots, letterboxed mouse positions, and the key name table. The
 * ControlFunctions fixture drives CM_Rebind and the Profile_ functions from Lua against the
 * manager held in the global state.
 */
#include "platform/ControlManager.h"

#include "core/DebugPrint.h"
#include "core/GlobalState.h"
#include "platform/DisplayManager.h"
#include "platform/KeyNames.h"
#include "support/LuaFixture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// A manager with the default controls, fed the way the event handler feeds
// it: each event refreshes the one snapshot of its device kind and hands it
// over; each tick is one Update. No input driver is installed here, exactly
// like a headless run.
class Controls : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobalState();
        Debug_ResetForTests();
        cm_ = std::make_unique<ControlManager>();
        // False skips the joystick boot dump that DefineDefaultControls(true) writes in
        // JoystickBootDumpWithoutAJoystick.
        cm_->DefineDefaultControls(false);
    }

    void KeyDown(int key) {
        SetKeyInState(keyboard_, key, true);
        cm_->SetKeyboardState(&keyboard_);
        // Minus one for mouse and joystick means no input of those kinds arrived with this key.
        cm_->HandleInput(key, -1, -1);
    }
    void KeyUp(int key) {
        SetKeyInState(keyboard_, key, false);
        // A release only hands the snapshot over, without HandleInput; the next Update then sees
        // the key up.
        cm_->SetKeyboardState(&keyboard_);
    }
    void Tick() {
        cm_->Update(1, 0);
        // EndTick resets the tick's last input and the per-tick flags, as
        // RawInputOfTheTickAndEndTick checks.
        cm_->EndTick();
    }
    // GetControl returns a zeroed null control for unknown names, so the dereference has an object
    // for any name.
    const Control& Get(const char* name) { return *cm_->GetControl(name); }

    std::unique_ptr<ControlManager> cm_;
    // The manager is given these snapshots' addresses, so they must stay alive until the Update
    // that reads them.
    ALLEGRO_KEYBOARD_STATE keyboard_{};
    ALLEGRO_MOUSE_STATE mouse_{};
    ALLEGRO_JOYSTICK_STATE joystick_{};
};

// The expected record of one control after a tick; heldTicks is -1 while the control is not held.
struct Expect {
    bool pressed, released, held;
    int heldTicks;
    bool releasedSincePress;
};

void ExpectState(const Control& c, const Expect& e, const std::string& where) {
    EXPECT_EQ(c.pressed, e.pressed) << where;
    EXPECT_EQ(c.released, e.released) << where;
    EXPECT_EQ(c.held, e.held) << where;
    EXPECT_EQ(c.heldTicks, e.heldTicks) << where;
    EXPECT_EQ(c.releasedSincePress, e.releasedSincePress) << where;
}

TEST_F(Controls, DefaultsInTheirOrderWithTheirKeys) {
    struct Row {
        const char* name;
        int key1, key2, mouse1;
    };
    const Row rows[] = {
        {"Up", ALLEGRO_KEY_UP, ALLEGRO_KEY_W, -1},        {"Down", ALLEGRO_KEY_DOWN, ALLEGRO_KEY_S, -1},
        {"Jump", ALLEGRO_KEY_Z, ALLEGRO_KEY_SPACE, -1},   {"Shoot", ALLEGRO_KEY_X, ALLEGRO_KEY_LCTRL, -1},
        {"AltShot", ALLEGRO_KEY_S, -1, -1},               {"MouseLft", -1, -1, 1},
        {"MouseRgt", -1, -1, 2},                          {"Weapon9", ALLEGRO_KEY_9, -1, -1},
        {"Toggle Debug Menu", ALLEGRO_KEY_I, -1, -1},     {"Warp8", ALLEGRO_KEY_F9, -1, -1},
    };
    for (const Row& r : rows) {
        const Control& c = Get(r.name);
        EXPECT_EQ(c.key1, r.key1) << r.name;
        EXPECT_EQ(c.key2, r.key2) << r.name;
        EXPECT_EQ(c.mouse1, r.mouse1) << r.name;
        EXPECT_EQ(c.mouse2, -1) << r.name;
        EXPECT_EQ(c.joy1, -1) << r.name;
        EXPECT_EQ(c.joy2, -1) << r.name;
        // Every default control starts with heldTicks -1, not 0.
        EXPECT_EQ(c.heldTicks, -1) << r.name;
    }
    auto list = cm_->SnapshotControls();
    // SnapshotControls keeps definition order; the 48 controls run from Up at index 0 to Warp8 at
    // index 47.
    ASSERT_EQ(list->Count(), 48);
    const std::vector<std::string> order = {"Up", "Down", "Left", "Right", "Jump", "Shoot", "AltShot", "Dash",
                                            "Pause", "ShoulderL", "ShoulderR", "GUI_Lf", "GUI_Up", "GUI_Rg"};
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(list->NameAt(static_cast<int>(i)), order[i]);
    EXPECT_STREQ(list->NameAt(47), "Warp8");
}

// What one tick brings: key events before it, then Jump's record after it.
struct TickStep {
    // The sign encodes the kind of event: a positive code is pressed, a negative code is released.
    std::vector<int> events;  // key code to press, minus key code to release
    Expect jump;
};

struct TimingCase {
    const char* name;
    std::vector<TickStep> ticks;
};

constexpr int Z = ALLEGRO_KEY_Z;
constexpr int SPACE = ALLEGRO_KEY_SPACE;
constexpr int X = ALLEGRO_KEY_X;

// heldTicks rises only on ticks that carry a keyboard event. For example, Z pressed in tick 1
// gives 0, two quiet ticks keep 0, and X pressed then released gives 1 and then 2. Releasing Z
// sets released, sets releasedSincePress, and puts the count back to -1.
TEST_F(Controls, HeldStateChangesOnlyInTicksWithKeyboardEvents) {
    const TimingCase cases[] = {
        {"press and release within one tick registers nothing",
         {{{Z, -Z}, {false, false, false, -1, false}}, {{}, {false, false, false, -1, false}}}},
        {"a held key stays at its count until the next keyboard event",
         {{{Z}, {true, false, true, 0, false}},
          {{}, {false, false, true, 0, false}},
          {{}, {false, false, true, 0, false}},
          {{X}, {false, false, true, 1, false}},
          {{-X}, {false, false, true, 2, false}},
          {{-Z}, {false, true, false, -1, true}},
          {{}, {false, false, false, -1, true}}}},
        {"either binding holds the control",
         {{{Z}, {true, false, true, 0, false}},
          {{SPACE}, {false, false, true, 1, false}},
          {{-Z}, {false, false, true, 2, false}},
          {{-SPACE}, {false, true, false, -1, true}},
          {{SPACE}, {true, false, true, 0, false}}}},
        {"release and press again between two ticks reads as still held",
         {{{Z}, {true, false, true, 0, false}}, {{-Z, Z}, {false, false, true, 1, false}}}},
    };
    for (const TimingCase& tc : cases) {
        // SetUp is rerun for each case to get a fresh manager; it leaves keyboard_ alone, so the
        // snapshot is cleared by hand.
        SetUp();
        keyboard_ = {};
        for (size_t t = 0; t < tc.ticks.size(); ++t) {
            for (int e : tc.ticks[t].events) e > 0 ? KeyDown(e) : KeyUp(-e);
            Tick();
            ExpectState(Get("Jump"), tc.ticks[t].jump, std::string(tc.name) + ", tick " + std::to_string(t + 1));
        }
    }
}

TEST_F(Controls, EveryUpdateForgetsTheSnapshots) {
    KeyDown(Z);
    Tick();
    // The key goes up in the snapshot without an event: the update no
    // longer looks at it.
    SetKeyInState(keyboard_, Z, false);
    // The snapshot was changed without SetKeyboardState, so this Update does not read it, and Jump
    // stays held.
    Tick();
    EXPECT_TRUE(Get("Jump").held);
    cm_->SetKeyboardState(&keyboard_);
    // Clearing the handed-over pointers before the tick also hides the released key from Update.
    cm_->ClearStatePointers();
    Tick();
    EXPECT_TRUE(Get("Jump").held);
}

TEST_F(Controls, UnknownNamesGiveTheZeroedNullControl) {
    Control* c = cm_->GetControl("NoSuchControl");
    ASSERT_NE(c, nullptr);
    // These writes land in the null control and are wiped by the next lookup, which gives key1 0
    // and heldTicks 0.
    c->held = true;
    c->key1 = 99;
    const Control& again = Get("NoSuchControl");
    EXPECT_FALSE(again.held);
    EXPECT_EQ(again.key1, 0);
    EXPECT_EQ(again.heldTicks, 0);
    EXPECT_EQ(cm_->GetControl(nullptr), &again);
    // Names are case-sensitive.
    EXPECT_EQ(cm_->GetControl("jump"), &again);
}

TEST_F(Controls, RawInputOfTheTickAndEndTick) {
    // False before any input arrives. After KeyDown and Update, GetLastInput reports X with -1 for
    // mouse and joystick, and EndTick resets all three.
    EXPECT_FALSE(cm_->InputThisTick());
    KeyDown(X);
    cm_->Update();
    int32_t key = 0, mouse = 0, joy = 0;
    cm_->GetLastInput(key, mouse, joy);
    EXPECT_EQ(key, X);
    EXPECT_EQ(mouse, -1);
    EXPECT_EQ(joy, -1);
    EXPECT_TRUE(cm_->InputThisTick());
    EXPECT_TRUE(cm_->ControlDownThisTick());
    cm_->EndTick();
    cm_->GetLastInput(key, mouse, joy);
    EXPECT_EQ(key, -1);
    EXPECT_FALSE(cm_->InputThisTick());
    EXPECT_FALSE(cm_->ControlDownThisTick());
}

TEST_F(Controls, TypedCharacters) {
    struct Row {
        int key;
        int shift;  // 0, or the Shift key held with it
        int expected;  // 0: nothing queued
    };
    const Row rows[] = {
        {ALLEGRO_KEY_A, 0, 'a'},
        {ALLEGRO_KEY_A, ALLEGRO_KEY_LSHIFT, 'A'},
        {ALLEGRO_KEY_1, ALLEGRO_KEY_LSHIFT, '!'},
        {ALLEGRO_KEY_0, ALLEGRO_KEY_RSHIFT, ')'},
        {ALLEGRO_KEY_1, 0, '1'},
        {ALLEGRO_KEY_QUOTE, ALLEGRO_KEY_LSHIFT, '"'},
        {ALLEGRO_KEY_BACKSLASH, 0, '\\'},
        {ALLEGRO_KEY_SPACE, ALLEGRO_KEY_LSHIFT, ' '},
        {ALLEGRO_KEY_BACKSPACE, 0, 255},
        {ALLEGRO_KEY_BACKSPACE, ALLEGRO_KEY_LSHIFT, 255},
        {ALLEGRO_KEY_ENTER, 0, 254},
        {ALLEGRO_KEY_ESCAPE, 0, 253},
        {ALLEGRO_KEY_UP, 0, 252},
        {ALLEGRO_KEY_DOWN, 0, 251},
        {ALLEGRO_KEY_F1, 0, 0},
        {ALLEGRO_KEY_PAD_1, 0, 0},
        {ALLEGRO_KEY_LSHIFT, 0, 0},
    };
    for (const Row& r : rows) {
        keyboard_ = {};
        cm_->ClearTypedChars();
        // Shift is pressed first and its own output cleared, so the queue holds only what r.key
        // types.
        if (r.shift) KeyDown(r.shift);
        cm_->ClearTypedChars();
        KeyDown(r.key);
        EXPECT_EQ(cm_->PopTypedChar(), r.expected) << KeyName(r.key) << " shift " << r.shift;
        EXPECT_EQ(cm_->PopTypedChar(), 0);
    }
    // First in, first out; codes out of range queue nothing.
    keyboard_ = {};
    KeyDown(ALLEGRO_KEY_H);
    KeyDown(ALLEGRO_KEY_I);
    // Zero, 500 and -7 queue nothing, so 'h' and 'i' come out in the order they were pressed.
    cm_->HandleInput(0, -1, -1);
    cm_->HandleInput(500, -1, -1);
    cm_->HandleInput(-7, -1, -1);
    EXPECT_EQ(cm_->PopTypedChar(), 'h');
    EXPECT_EQ(cm_->PopTypedChar(), 'i');
    EXPECT_EQ(cm_->PopTypedChar(), 0);
}

TEST_F(Controls, MouseButtonsAndOutOfRangeButtons) {
    // Bit 0 of buttons is button 1, which is MouseLft's first binding.
    mouse_.buttons = 1;  // left
    cm_->SetMouseState(&mouse_);
    cm_->HandleInput(-1, 1, -1);
    Tick();
    EXPECT_TRUE(Get("MouseLft").pressed);
    EXPECT_FALSE(Get("MouseRgt").held);
    // A keyboard-only tick leaves mouse controls as they are.
    KeyDown(Z);
    Tick();
    EXPECT_TRUE(Get("MouseLft").held);
    // The keyboard-only tick did not move the mouse control's count, so it stays at 0.
    EXPECT_EQ(Get("MouseLft").heldTicks, 0);

    cm_->SetBinding("MouseRgt", false, -1, 40, -1);
    // Button 40 does not read as pressed even with every bit set, and the second binding -3 adds
    // nothing; MouseLft stays held through button 1.
    cm_->SetBinding("MouseLft", true, -1, -3, -1);
    mouse_.buttons = -1;  // every bit
    cm_->SetMouseState(&mouse_);
    Tick();
    EXPECT_FALSE(Get("MouseRgt").held);
    EXPECT_TRUE(Get("MouseLft").held);
}

struct JoyCase {
    const char* what;
    int32_t code;
    JoystickLayout layout;
    int button;  // -1: none pressed
    int stick, axis;
    float value;
    bool down;
};

TEST_F(Controls, JoystickCodesCountWithinTheJoysticksLayout) {
    // The layout fields are present, button count and stick count.
    const JoystickLayout pad{true, 8, 2};
    // Codes under 100 are buttons. From 100, the code is 100 + 10 × stick + 2 × axis, plus 1 for
    // the positive side. For example, 103 is stick 0, axis 1 positive and 110 is stick 1, axis 0
    // negative. An axis value of 0.3 is inside the dead zone, while 0.31 is not.
    const JoyCase cases[] = {
        {"button", 3, pad, 3, 0, 0, 0.0f, true},
        {"button beyond the count", 3, {true, 3, 2}, 3, 0, 0, 0.0f, false},
        {"no joystick", 3, {false, 8, 2}, 3, 0, 0, 0.0f, false},
        {"stick 0 axis 1 positive", 103, pad, -1, 0, 1, 0.5f, true},
        {"inside the dead zone", 103, pad, -1, 0, 1, 0.3f, false},
        {"negative side", 102, pad, -1, 0, 1, -0.31f, true},
        {"wrong side", 102, pad, -1, 0, 1, 0.9f, false},
        {"stick 1 axis 0 negative", 110, pad, -1, 1, 0, -1.0f, true},
        {"stick beyond the count", 120, pad, -1, 2, 0, -1.0f, false},
        {"axis digit beyond three axes", 109, pad, -1, 0, 2, 1.0f, false},
        {"button code past the state's buttons", 99, {true, 99, 2}, -1, 0, 0, 0.0f, false},
        {"stick code past the state's sticks", 100 + 10 * 40, {true, 8, 99}, -1, 0, 0, 0.0f, false},
    };
    for (const JoyCase& c : cases) {
        SetUp();
        // The override replaces the joystick layout the manager would otherwise read, so each case
        // can set its own counts.
        cm_->SetJoystickLayoutOverride(c.layout);
        // The arguments after the name are: second slot, key, mouse button, joystick code; -1
        // leaves that kind unbound.
        cm_->SetBinding("Jump", false, -1, -1, c.code);
        joystick_ = {};
        if (c.button >= 0) joystick_.button[c.button] = 32767;
        joystick_.stick[c.stick].axis[c.axis] = c.value;
        cm_->SetJoystickState(&joystick_);
        cm_->HandleInput(-1, -1, c.button);
        Tick();
        EXPECT_EQ(Get("Jump").held, c.down) << c.what;
    }
}

TEST_F(Controls, WithoutAJoystickTheGlobalLayoutIsEmpty) {
    // With no joystick connected, the layout is marked absent and reports zero buttons.
    const JoystickLayout layout = cm_->CurrentJoystickLayout();
    EXPECT_FALSE(layout.present);
    EXPECT_EQ(layout.buttons, 0);
}

struct BindingCase {
    const char* text;
    int32_t key, mouse, joy;
    const char* message;  // expected on standard error ("" for none)
};

TEST_F(Controls, BindingStrings) {
    // KEY_ plus a KeyNames name binds that key (the names are case-sensitive). JOYBTN takes one or
    // two digits, and JOYSTK_stick_axis_side encodes as above. NULL, MOS1 and unknown KEY_ names
    // bind nothing silently. Any other text draws a warning and binds nothing.
    const BindingCase cases[] = {
        {"KEY_UP_ARROW", ALLEGRO_KEY_UP, -1, -1, ""},
        {"KEY_LEFT_ARROW", ALLEGRO_KEY_LEFT, -1, -1, ""},
        {"KEY_Z", ALLEGRO_KEY_Z, -1, -1, ""},
        {"KEY_BACKSPACE", ALLEGRO_KEY_BACKSPACE, -1, -1, ""},
        {"KEY_PAD_0", ALLEGRO_KEY_PAD_0, -1, -1, ""},
        {"KEY_LSHIFT", ALLEGRO_KEY_LSHIFT, -1, -1, ""},
        {"KEY_NOPE", -1, -1, -1, ""},
        {"KEY_z", -1, -1, -1, ""},
        {"NULL", -1, -1, -1, ""},
        {"MOS1", -1, -1, -1, ""},
        {"JOYBTN12", -1, -1, 12, ""},
        {"JOYBTN5", -1, -1, 5, ""},
        {"JOYBTN", -1, -1, -1, "Warning, type JOYBTN is not a valid Joystick type.\n"},
        {"JOYBTN123", -1, -1, -1, "Warning, type JOYBTN123 is not a valid Joystick type.\n"},
        {"JOYBTNx", -1, -1, -1, "Warning, type JOYBTNx is not a valid Joystick type.\n"},
        {"JOYSTK_1_0_N", -1, -1, 110, "Successfully bound JOYSTK_1_0_N to 110\n"},
        {"JOYSTK_0_1_P", -1, -1, 103, "Successfully bound JOYSTK_0_1_P to 103\n"},
        {"JOYSTK_1_0_X", -1, -1, 110, "Warning, type JOYSTK_1_0_X should be P or N, assuming N for now.\n"},
        {"JOYSTK_1_0", -1, -1, -1, "Warning, type JOYSTK_1_0 is not a valid Joystick type.\n"},
        {"JOYSTK_1_5_P", -1, -1, -1, "Warning, type JOYSTK_1_5_P is not a valid Joystick type.\n"},
        {"JOYSTK_a_0_P", -1, -1, -1, "Warning, type JOYSTK_a_0_P is not a valid Joystick type.\n"},
        {"JOYPAD", -1, -1, -1, "Warning, type JOYPAD is not a valid Joystick type.\n"},
        {"key_z", -1, -1, -1, "Warning, could not resolve control type key_z\n"},
        {"", -1, -1, -1, "Warning, could not resolve control type \n"},
    };
    for (const BindingCase& c : cases) {
        // Each rebind drops whatever was bound and the control's state.
        cm_->SetBinding("Jump", false, 1, 1, 1);
        KeyDown(ALLEGRO_KEY_A);
        Tick();
        ASSERT_TRUE(Get("Jump").held);
        CaptureStderr();
        // A second slot of "NULL" leaves key2 at -1.
        cm_->Rebind("Jump", c.text, "NULL");
        EXPECT_EQ(GetCapturedStderr(), c.message) << c.text;
        const Control& j = Get("Jump");
        EXPECT_EQ(j.key1, c.key) << c.text;
        EXPECT_EQ(j.mouse1, c.mouse) << c.text;
        EXPECT_EQ(j.joy1, c.joy) << c.text;
        EXPECT_EQ(j.key2, -1) << c.text;
        ExpectState(j, {false, false, false, -1, false}, c.text);
        // Releasing A keeps the next case's KeyDown a fresh press.
        KeyUp(ALLEGRO_KEY_A);
    }
}

TEST_F(Controls, RebindOfAnUnknownControlChangesNothing) {
    // An unknown control name adds no control and does not touch the null control.
    cm_->Rebind("NoSuchControl", "KEY_A", "KEY_B");
    EXPECT_EQ(cm_->ControlCount(), 48);
    EXPECT_EQ(Get("NoSuchControl").key1, 0);
}

TEST_F(Controls, BindingNames) {
    struct Row {
        const char* control;
        bool second;
        const char* name;  // null: none
    };
    // Joystick button names need a connected joystick; none is connected at boot here.
    cm_->SetBinding("Dash", true, -1, -1, 2);        // joystick button, no joystick at boot
    cm_->SetBinding("Pause", true, 300, -1, -1);     // key code out of range
    const Row rows[] = {
        {"Jump", false, "Z"}, {"Jump", true, "SPACE"},   {"Weapon1", false, "1"},
        {"Up", false, "UP"},  {"Shoot", true, "LCTRL"},  {"Dash", true, nullptr},
        {"Pause", true, nullptr},
        // No mouse driver in this run: mouse buttons have no names.
        {"MouseLft", false, nullptr}, {"NoSuchControl", false, nullptr},
    };
    for (const Row& r : rows) {
        // Key bindings are named through the KeyNames table. Joystick buttons without a joystick,
        // key codes outside the table and unknown controls give null.
        const char* name = cm_->BindingName(r.control, r.second);
        if (r.name) EXPECT_STREQ(name, r.name) << r.control;
        else EXPECT_EQ(name, nullptr) << r.control << " " << name;
    }
}

TEST_F(Controls, SnapshotIsAnIndependentCopyAndResetKeepsTheCount) {
    KeyDown(Z);
    Tick();
    Tick();
    KeyDown(X);
    Tick();
    // Z is held over three ticks, and only the third tick has an event (X), so the copied Jump has
    // heldTicks 1.
    auto copy = cm_->SnapshotControls();
    // The reset clears the flags but keeps heldTicks at 1, while the copy stays held in separate
    // storage.
    cm_->ResetAllControls();
    const Control& jump = Get("Jump");
    ExpectState(jump, {false, false, false, 1, false}, "after reset");
    const Control* copied = copy->Find("Jump");
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->held);
    EXPECT_NE(copied, &jump);

    // Setting a binding keeps the other slot (key1 stays Z) and puts heldTicks back to -1.
    cm_->SetBinding("Jump", true, ALLEGRO_KEY_J, -1, -1);
    EXPECT_EQ(jump.key2, ALLEGRO_KEY_J);
    EXPECT_EQ(jump.key1, Z);
    EXPECT_EQ(jump.heldTicks, -1);
}

TEST_F(Controls, MousePositionWithoutAWindowIsTruncated) {
    // With no display manager, the coordinates are truncated toward zero and z is passed through
    // unchanged.
    cm_->SetMousePosition(10.7f, 20.2f, 3);
    int32_t x = 0, y = 0;
    cm_->GetMousePosition(x, y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    EXPECT_EQ(cm_->GetMouseZ(), 3);
}

TEST_F(Controls, MousePositionGoesThroughTheLetterBox) {
    Global().headless = true;
    DisplayManager display;
    Global().displayManager = &display;
    struct Row {
        int windowW, windowH;
        float x, y;
        int32_t vx, vy;
    };
    // At 800×600 both axes scale by 0.6: 400 gives 240, and 799.9 gives 479 after truncation. At
    // 1000×600 the left bar is subtracted first: (550 − 100) × 0.6 = 270.
    const Row rows[] = {
        {800, 600, 400.0f, 300.0f, 240, 180},
        {800, 600, 799.9f, 0.0f, 479, 0},
        // 1000x600: bars of 100 pixels left and right.
        {1000, 600, 100.0f, 600.0f, 0, 360},
        {1000, 600, 550.0f, 150.0f, 270, 90},
    };
    for (const Row& r : rows) {
        Global().windowWidth = r.windowW;
        Global().windowHeight = r.windowH;
        cm_->SetMousePosition(r.x, r.y, 0);
        int32_t x = -1, y = -1;
        cm_->GetMousePosition(x, y);
        EXPECT_EQ(x, r.vx) << r.windowW << " " << r.x;
        EXPECT_EQ(y, r.vy) << r.windowW << " " << r.y;
    }
    // The display is a local object, so its pointer must not outlive this test.
    Global().displayManager = nullptr;
}

TEST_F(Controls, JoystickBootDumpWithoutAJoystick) {
    ControlManager fresh;
    CaptureStderr();
    // With the dump on and no joystick, the dump reports slot 0 unreadable, yet all 48 controls
    // are still defined.
    fresh.DefineDefaultControls(true);
    EXPECT_EQ(GetCapturedStderr(),
              "[Joystick Boot] Begin dump\n"
              " Total Joysticks connected: 0\n"
              "  Error:  Could not read joystick in slot 0.\n"
              "[Joystick Boot] End dump\n");
    EXPECT_EQ(fresh.ControlCount(), 48);
}

TEST(KeyNames, FixedTable) {
    struct Row {
        int code;
        const char* name;
    };
    // Code 0 is named "(none)", and codes without a key name read as KEY plus the number, such as
    // 150. The lookup back is exact and case-sensitive.
    const Row rows[] = {{0, "(none)"},    {ALLEGRO_KEY_A, "A"},       {ALLEGRO_KEY_0, "0"},
                        {ALLEGRO_KEY_PAD_9, "PAD_9"}, {ALLEGRO_KEY_F12, "F12"}, {ALLEGRO_KEY_TILDE, "TILDE"},
                        {ALLEGRO_KEY_SPACE, "SPACE"}, {ALLEGRO_KEY_PGUP, "PGUP"}, {ALLEGRO_KEY_UP, "UP"},
                        {ALLEGRO_KEY_PAUSE, "PAUSE"}, {ALLEGRO_KEY_UNKNOWN, "UNKNOWN"}, {150, "KEY150"},
                        {ALLEGRO_KEY_LSHIFT, "LSHIFT"}, {ALLEGRO_KEY_CAPSLOCK, "CAPSLOCK"}};
    for (const Row& r : rows) {
        EXPECT_STREQ(KeyName(r.code), r.name);
        EXPECT_EQ(KeyCodeFromName(r.name), r.code) << r.name;
    }
    EXPECT_EQ(KeyName(-1), nullptr);
    EXPECT_EQ(KeyName(227), nullptr);
    EXPECT_EQ(KeyCodeFromName("up"), -1);
    EXPECT_EQ(KeyCodeFromName(nullptr), -1);
    // Every name is distinct, so every name finds its own code.
    for (int code = 0; code < kKeyNameCount; ++code) EXPECT_EQ(KeyCodeFromName(KeyName(code)), code);
}

// The Lua family against a manager reached through the global state.
class ControlFunctions : public LuaFixture {
protected:
    void SetUp() override {
        LuaFixture::SetUp();
        ResetGlobalState();
        Debug_ResetForTests();
        SetSilenced(false);
        cm_ = std::make_unique<ControlManager>();
        cm_->DefineDefaultControls(false);
        Global().controlManager = cm_.get();
        // The functions are given the address of the global slot rather than the manager; TearDown
        // clears the slot before the Lua fixture is torn down.
        RegisterControlFunctions(L_, &Global().controlManager);
    }
    void TearDown() override {
        Global().controlManager = nullptr;
        LuaFixture::TearDown();
    }
    std::unique_ptr<ControlManager> cm_;
};

TEST_F(ControlFunctions, RebindJumpToTheUpArrowOnly) {
    EXPECT_EQ(RunCapturing("CM_Rebind('Jump', 'KEY_UP_ARROW', 'NULL')"), "");
    const Control* jump = cm_->GetControl("Jump");
    EXPECT_EQ(jump->key1, ALLEGRO_KEY_UP);
    EXPECT_EQ(jump->key2, -1);
    ALLEGRO_KEYBOARD_STATE keys{};
    SetKeyInState(keys, ALLEGRO_KEY_Z, true);
    cm_->SetKeyboardState(&keys);
    // After the rebind, Z alone no longer holds Jump, while the up arrow presses it on the next
    // Update.
    cm_->Update();
    EXPECT_FALSE(jump->held);
    SetKeyInState(keys, ALLEGRO_KEY_UP, true);
    cm_->SetKeyboardState(&keys);
    cm_->Update();
    EXPECT_TRUE(jump->pressed);
}

TEST_F(ControlFunctions, ArgumentCounts) {
    // Wrong argument counts print an invalid-argument message, except Profile_End, which accepts
    // extra arguments. A nil binding is warned about as the text nil and leaves key1 at -1.
    const struct {
        const char* call;
        const char* message;
    } rows[] = {
        {"CM_Rebind('Jump', 'KEY_A')", "CM_Rebind: Failed, invalid argument list\n"},
        {"Profile_Begin()", "Profile_Begin: Failed, invalid argument list\n"},
        {"Profile_SetActive('a', 'b')", "Profile_SetActive: Failed, invalid argument list\n"},
        {"Profile_End(1, 2, 3)", ""},
        {"CM_Rebind('Jump', nil, 'NULL')", "Warning, could not resolve control type nil\n"},
    };
    for (const auto& r : rows) EXPECT_EQ(RunCapturing(r.call), r.message) << r.call;
    EXPECT_EQ(cm_->GetControl("Jump")->key1, -1);
}

TEST_F(ControlFunctions, ProfilesRecordRebindsAndTheFirstOfANameWins) {
    // Rebinds inside Profile_Begin and Profile_End are recorded, not applied. A second profile
    // with the same name is ignored, so activating Pad gives J, not Q. The JOYBTN2 in the second
    // slot lands in joy2.
    Run("Profile_Begin('Pad')\n"
        "CM_Rebind('Jump', 'KEY_J', 'NULL')\n"
        "CM_Rebind('Shoot', 'KEY_K', 'JOYBTN2')\n"
        "Profile_End()\n"
        "Profile_Begin('Pad')\n"
        "CM_Rebind('Jump', 'KEY_Q', 'NULL')\n"
        "Profile_End()\n");
    // Recording binds nothing.
    EXPECT_EQ(cm_->GetControl("Jump")->key1, ALLEGRO_KEY_Z);
    Run("Profile_SetActive('Pad')");
    EXPECT_EQ(cm_->GetControl("Jump")->key1, ALLEGRO_KEY_J);
    EXPECT_EQ(cm_->GetControl("Shoot")->key1, ALLEGRO_KEY_K);
    EXPECT_EQ(cm_->GetControl("Shoot")->joy2, 2);
    // Unknown profiles do nothing.
    EXPECT_EQ(RunCapturing("Profile_SetActive('Nope')"), "");
    EXPECT_EQ(cm_->GetControl("Jump")->key1, ALLEGRO_KEY_J);
}

TEST_F(ControlFunctions, ActivatingTheProfileBeingRecordedCopiesItOnce) {
    // Activating Loop while it is being recorded applies J, and activating it again after
    // Profile_End leaves J.
    Run("Profile_Begin('Loop')\n"
        "CM_Rebind('Jump', 'KEY_J', 'NULL')\n"
        "Profile_SetActive('Loop')\n"
        "Profile_End()\n"
        "Profile_SetActive('Loop')\n");
    EXPECT_FALSE(cm_->IsRecordingProfile());
    EXPECT_EQ(cm_->GetControl("Jump")->key1, ALLEGRO_KEY_J);
    // A profile begun without a name records nothing.
    Run("Profile_Begin(nil)");
    EXPECT_FALSE(cm_->IsRecordingProfile());
    Run("CM_Rebind('Jump', 'KEY_M', 'NULL')");
    EXPECT_EQ(cm_->GetControl("Jump")->key1, ALLEGRO_KEY_M);
}

}  // namespace
