#pragma once
// Recording and playing back the input of a session, so that a play session
// can be repeated exactly, with or without a window (-record FILE,
// -replay FILE).
//
// What is recorded is what the control manager saw: every input event with
// the device snapshot taken for it, grouped by the tick they arrived before,
// plus the seed of the program's random generator. Played back, the same
// events reach the controls at the same ticks through the same code as live
// ones, and the generator gets the same seed, so the game repeats tick for
// tick. During playback the real devices do not reach the controls.
//
// File format, version 1. Plain text, one record per line, fields separated
// by single spaces, every line ended by "\n":
//
//   IVREPLAY 1                      magic word and format version
//   seed 1733412345                 seed of the random generator
//   joystick none                   or "joystick BUTTONS STICKS": the layout
//                                   of joystick 0 when the run was recorded
//   1                               one line per tick, in order from 1: the
//   2 kd 26 26 mm 240 180 0         tick number, then the events that
//   3 ku -                          arrived before that tick, oldest first
//   ...
//   end 600                         the last tick of the recording; nothing
//                                   may follow it
//
// A tick line holds at most kMaxReplayEventsPerTick (64) events, far more
// than a person can give in a sixtieth of a second: each event read back is
// a full device record, so a line of millions of them would take gigabytes
// before its tick ran. The recorder keeps only the last of a run of events
// of one kind (each replaces the device state the one before it set; key
// downs stay, each types a character), and of a tick with more events than
// the limit even so, the last ones.
//
// Events (lists are comma-separated, "-" when empty):
//
//   kd KEY DOWN        key down: its key code and the keys down in the
//                      snapshot (Allegro key codes)
//   ku DOWN            key up: the keys still down
//   mm X Y Z           mouse moved or entered the window: position in
//                      virtual-screen pixels, wheel position
//   md BUTTON MASK     mouse button down / up: the button (1 = left) and the
//   mu BUTTON MASK     buttons down in the snapshot (bit 0 = button 1)
//   ja BUTTON BTNS AXES   joystick axis moved / button down / button up: the
//   jd BUTTON BTNS AXES   event's button field, the snapshot's buttons that
//   ju BUTTON BTNS AXES   are not 0 as INDEX=VALUE and its axes that are not
//                         0 as STICK.AXIS=VALUE (floats printed so they read
//                         back exactly)
//
// A file that cannot be read, a damaged line (one with too many events
// included), a file that stops before its end line or has anything after it
// gives one message naming the file, the tick where the input stops and
// the line at fault, if any; the game goes on with no input from then on.

#include <allegro5/allegro.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/ControlManager.h"

// One input event as the control manager saw it.
struct InputRecord {
    enum class Kind : uint8_t {
        KeyDown,    // code: key code; keyboard: snapshot
        KeyUp,      // keyboard: snapshot
        MouseMove,  // x, y: virtual-screen pixels; z: wheel
        MouseDown,  // code: button; mouse: snapshot (buttons)
        MouseUp,    // code: button; mouse: snapshot (buttons)
        JoyAxis,    // code: the event's button field; joystick: snapshot
        JoyDown,
        JoyUp,
    };
    Kind kind = Kind::KeyDown;
    int32_t code = -1;
    int32_t x = 0, y = 0, z = 0;
    ALLEGRO_KEYBOARD_STATE keyboard{};
    ALLEGRO_MOUSE_STATE mouse{};
    ALLEGRO_JOYSTICK_STATE joystick{};
};

// The most events one tick line may hold.
inline constexpr size_t kMaxReplayEventsPerTick = 64;

// One tick's line without its "\n": "7 kd 26 26 mm 240 180 0".
std::string FormatReplayTick(uint32_t tick, const std::vector<InputRecord>& inputs);
// Reads a tick line back. On failure returns false and says why in `why`.
bool ParseReplayTick(const std::string& line, uint32_t& tick, std::vector<InputRecord>& inputs, std::string& why);

class ReplayRecorder {
public:
    ReplayRecorder() = default;
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // Creates the file and writes the header. False, with a message, when
    // the file cannot be created (the run then goes unrecorded).
    bool Open(const std::string& path, uint32_t seed, const JoystickLayout& joystick);
    bool IsOpen() const { return file_ != nullptr; }
    // An input event of the tick in progress; one of the same kind as the
    // event before it (a key down excepted) takes that one's place.
    void AddInput(const InputRecord& input);
    // Writes the line of `tick` with the events added since the last line
    // (the last kMaxReplayEventsPerTick of them, with a message, when there
    // are more).
    // Each line is flushed, so a run that dies leaves a replay that plays up
    // to its last tick.
    void WriteTick(uint32_t tick);
    // Writes the end line and closes the file.
    void Close(uint32_t lastTick);

private:
    FILE* file_ = nullptr;
    std::string path_;
    std::vector<InputRecord> pending_;
};

class ReplayPlayer {
public:
    // Reads the whole file (so -record may name the same file) and its
    // header. A file that cannot be used prints its message here; the
    // player then gives no input at all.
    bool Open(const std::string& path);
    // From a text already in memory (tests); `name` stands for the file.
    bool OpenText(const std::string& name, std::string text);

    bool HeaderOk() const { return headerOk_; }
    uint32_t Seed() const { return seed_; }
    const JoystickLayout& Joystick() const { return joystick_; }

    // The events recorded before `tick`, oldest first. Ticks are asked for
    // in order from 1. Empty once the recording has ended or stopped.
    const std::vector<InputRecord>& InputsForTick(uint32_t tick);
    // True once no more input will come (ended, damaged or never opened).
    bool Finished() const { return finished_; }

private:
    // Stops playback with the message for a problem at `tick`.
    void Stop(uint32_t tick, const std::string& why);
    // The next line (without "\n"); false at the end of the text. `complete`
    // is false for a last line that lacks its "\n" (a cut-off file).
    bool NextLine(std::string& line, bool& complete);

    std::string name_;
    std::string text_;
    size_t cursor_ = 0;
    uint32_t lineNumber_ = 0;
    bool headerOk_ = false;
    bool finished_ = true;
    uint32_t seed_ = 0;
    JoystickLayout joystick_;
    uint32_t lastTick_ = 0;
    std::vector<InputRecord> inputs_;
};
