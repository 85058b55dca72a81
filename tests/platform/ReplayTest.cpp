/*
 * Checks the replay text format, the player that reads it and the recorder that writes it.
 * FormatReplayTick and ParseReplayTick turn one tick's input records into a line and back.
 * ReplayPlayer reads a header (version, seed, joystick layout) and then gives the events for ticks
 * 1, 2, 3… in order; it prints a single stderr message naming the file and the tick when it stops,
 * and gives empty ticks after that. ReplayRecorder is opened with a seed and layout, collects
 * events with AddInput, writes a line per WriteTick and finishes the file on Close. The playback
 * test wires a player, a recorder and scripted device events into the global state, runs the main
 * loop for seven ticks, and checks the controls each tick and the file recorded.
 */
#include "platform/Replay.h"

#include "core/DebugPrint.h"
#include "core/EventSource.h"
#include "app/Gears.h"
#include "core/GlobalState.h"
#include "app/MainLoop.h"
#include "support/Process.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// The keyboard field holds the whole snapshot of keys down after the event, not just the key that
// changed, so a key-up record usually has an empty list.
InputRecord Key(InputRecord::Kind kind, int code, std::initializer_list<int> down) {
    InputRecord r;
    r.kind = kind;
    r.code = code;
    for (int k : down) SetKeyInState(r.keyboard, k, true);
    return r;
}

// Keys come out in ascending code order, so expected vectors must list them that way; the format
// line below shows Z as 26 before left shift as 215.
std::vector<int> DownKeys(const ALLEGRO_KEYBOARD_STATE& state) {
    std::vector<int> keys;
    for (int k = 0; k < ALLEGRO_KEY_MAX; ++k)
        if (KeyInState(state, k)) keys.push_back(k);
    return keys;
}

// Exercises every field form: "-" for an empty key list, a negative mouse coordinate, and buttons
// -1 written as its unsigned 32-bit value 4294967295; joystick buttons appear as index=value and
// axes as stick.axis=value, and only the entries set here appear.
TEST(ReplayFormat, TickLinesReadBackExactly) {
    std::vector<InputRecord> inputs;
    inputs.push_back(Key(InputRecord::Kind::KeyDown, ALLEGRO_KEY_Z, {ALLEGRO_KEY_Z, ALLEGRO_KEY_LSHIFT}));
    inputs.push_back(Key(InputRecord::Kind::KeyUp, ALLEGRO_KEY_Z, {}));
    InputRecord move;
    move.kind = InputRecord::Kind::MouseMove;
    move.x = -3;
    move.y = 359;
    move.z = -2;
    inputs.push_back(move);
    InputRecord click;
    click.kind = InputRecord::Kind::MouseDown;
    click.code = 2;
    click.mouse.buttons = 3;
    inputs.push_back(click);
    InputRecord all;
    all.kind = InputRecord::Kind::MouseUp;
    all.code = 32;
    all.mouse.buttons = -1;
    inputs.push_back(all);
    InputRecord pad;
    pad.kind = InputRecord::Kind::JoyAxis;
    pad.code = 0;
    pad.joystick.button[31] = 32767;
    pad.joystick.stick[15].axis[2] = 0.1f;
    pad.joystick.stick[0].axis[1] = -0.30000001f;
    inputs.push_back(pad);

    // Axis values are written with nine significant digits (0.1f becomes 0.100000001), enough for
    // the float to read back with the same bits.
    const std::string line = FormatReplayTick(12, inputs);
    EXPECT_EQ(line,
              "12 kd 26 26,215 ku - mm -3 359 -2 md 2 3 mu 32 4294967295 "
              "ja 0 31=32767 0.1=-0.300000012,15.2=0.100000001");
    uint32_t tick = 0;
    std::vector<InputRecord> back;
    std::string why;
    ASSERT_TRUE(ParseReplayTick(line, tick, back, why)) << why;
    EXPECT_EQ(tick, 12u);
    ASSERT_EQ(back.size(), inputs.size());
    EXPECT_EQ(DownKeys(back[0].keyboard), (std::vector<int>{ALLEGRO_KEY_Z, ALLEGRO_KEY_LSHIFT}));
    EXPECT_EQ(back[0].code, ALLEGRO_KEY_Z);
    EXPECT_TRUE(DownKeys(back[1].keyboard).empty());
    EXPECT_EQ(back[2].x, -3);
    EXPECT_EQ(back[2].y, 359);
    EXPECT_EQ(back[2].z, -2);
    EXPECT_EQ(back[3].mouse.buttons, 3);
    EXPECT_EQ(back[4].mouse.buttons, -1);
    // A bytewise compare of the whole joystick state: any float digit lost in the text, or any
    // entry not written back as zero, would fail here.
    EXPECT_EQ(std::memcmp(&back[5].joystick, &pad.joystick, sizeof(pad.joystick)), 0);
    // Formatting the parsed records gives the identical line, so the format round-trips in both
    // directions.
    EXPECT_EQ(FormatReplayTick(12, back), line);

    // A bare tick number is a tick with no events; `back` held six records before, so this also
    // shows that parsing replaces the vector's contents rather than appending.
    ASSERT_TRUE(ParseReplayTick("7", tick, back, why));
    EXPECT_EQ(tick, 7u);
    EXPECT_TRUE(back.empty());
}

// Each row is a line that must be refused, together with the exact reason. Tick 0 is refused, and
// so is a trailing space, because it leaves an empty event name. The refused fields are key code
// 227, key code -1, a fractional code, a negative button mask and a coordinate beyond 32 bits. For
// joysticks they are button index 32, stick 16, axis 3, a nan value and an axis entry with no
// "=value"; an empty item in a key list is refused too.
TEST(ReplayFormat, DamagedLinesSayWhatIsWrong) {
    const struct {
        const char* line;
        const char* why;
    } rows[] = {
        {"", "\"\" is not a tick number"},
        {"0", "\"0\" is not a tick number"},
        {"x1", "\"x1\" is not a tick number"},
        {"3 zz 1", "unknown event \"zz\""},
        {"3 kd 26 26 ", "unknown event \"\""},
        {"3 kd 26", "event \"kd\" is missing fields"},
        {"3 mm 1 2", "event \"mm\" is missing fields"},
        {"3 kd 26 227", "event \"kd\" has a bad field"},
        {"3 kd 26 -1", "event \"kd\" has a bad field"},
        {"3 kd 2.5 26", "event \"kd\" has a bad field"},
        {"3 md 1 -1", "event \"md\" has a bad field"},
        {"3 mm 1 2 99999999999", "event \"mm\" has a bad field"},
        {"3 jd 0 32=1 -", "event \"jd\" has a bad field"},
        {"3 jd 0 - 16.0=0.5", "event \"jd\" has a bad field"},
        {"3 jd 0 - 0.3=0.5", "event \"jd\" has a bad field"},
        {"3 jd 0 - 0.1=nan", "event \"jd\" has a bad field"},
        {"3 jd 0 - 0.1", "event \"jd\" has a bad field"},
        {"3 ku 1,,2", "event \"ku\" has a bad field"},
    };
    // Fresh outputs on each row, so one row's leftovers cannot make another pass.
    for (const auto& r : rows) {
        uint32_t tick = 0;
        std::vector<InputRecord> inputs;
        std::string why;
        EXPECT_FALSE(ParseReplayTick(r.line, tick, inputs, why)) << r.line;
        EXPECT_EQ(why, r.why) << r.line;
    }
}

const char kHeader[] = "IVREPLAY 1\nseed 77\njoystick none\n";

// `count` key-up events, each with its leading space.
std::string KeyUps(size_t count) {
    std::string out;
    // Each event is "ku -", a key-up with no keys down, the shortest valid event.
    for (size_t i = 0; i < count; ++i) out += " ku -";
    return out;
}

// Opens `text` and asks for ticks 1..`ticks`; returns what was printed and
// how many events each tick gave.
std::string Play(const std::string& text, uint32_t ticks, std::vector<size_t>* counts = nullptr) {
    // Capture starts before the player exists, so messages printed while opening are part of the
    // returned text.
    CaptureStderr();
    ReplayPlayer player;
    player.OpenText("test.ivr", text);
    // Ticks are always asked in order from 1, as the main loop does; a tick after the player has
    // stopped counts 0.
    for (uint32_t t = 1; t <= ticks; ++t) {
        size_t n = player.InputsForTick(t).size();
        if (counts) counts->push_back(n);
    }
    return GetCapturedStderr();
}

TEST(ReplayPlayer, StopsWithOneMessageNamingTheFileAndTheTick) {
    const std::string tail = " The game goes on with no input.\n";
    const struct {
        const char* what;
        std::string text;
        std::string message;
        std::vector<size_t> counts;
    } rows[] = {
        {"complete", std::string(kHeader) + "1 kd 26 26\n2\nend 2\n",
         "Replay test.ivr ended after tick 2; no more input.\n", {1, 0, 0, 0}},
        {"cut at a line end", std::string(kHeader) + "1 kd 26 26\n2\n",
         "Replay test.ivr stops before tick 3: the file ends after tick 2 without its end line (cut off?)." + tail,
         {1, 0, 0, 0}},
        {"cut inside a line", std::string(kHeader) + "1\n2 kd 26 26",
         "Replay test.ivr stops before tick 2: line 5 is cut off (the file ends in the middle of it)." + tail,
         {0, 0, 0, 0}},
        {"damaged line", std::string(kHeader) + "1\n2 kd 26 2x6\n3\n",
         "Replay test.ivr stops before tick 2: line 5 is damaged (event \"kd\" has a bad field)." + tail,
         {0, 0, 0, 0}},
        {"skipped tick", std::string(kHeader) + "1\n3\n",
         "Replay test.ivr stops before tick 2: line 5 is damaged (it is for tick 3)." + tail, {0, 0, 0, 0}},
        {"wrong end", std::string(kHeader) + "1\nend 5\n",
         "Replay test.ivr stops before tick 2: line 5 is damaged (an end line that does not match the last tick 1)." +
             tail,
         {0, 0, 0, 0}},
        {"empty file", "", "Replay test.ivr stops before tick 1: line 1 is not \"IVREPLAY 1\" (not a replay file)." + tail,
         {0, 0, 0, 0}},
        {"other version", "IVREPLAY 2\nseed 1\njoystick none\n1\n",
         "Replay test.ivr stops before tick 1: format version 2 is not supported (this program reads version 1)." + tail,
         {0, 0, 0, 0}},
        {"no seed", "IVREPLAY 1\nseed -4\njoystick none\n1\n",
         "Replay test.ivr stops before tick 1: line 2 is not \"seed N\"." + tail, {0, 0, 0, 0}},
        {"bad joystick", "IVREPLAY 1\nseed 4\njoystick 33 1\n1\n",
         "Replay test.ivr stops before tick 1: line 3 is not \"joystick none\" or \"joystick BUTTONS STICKS\"." + tail,
         {0, 0, 0, 0}},
        // Each event read is a full device record kept until its tick runs:
        // a line is refused at its 65th, however long it goes on (a million
        // here, which used to take gigabytes).
        {"64 events", std::string(kHeader) + "1" + KeyUps(64) + "\nend 1\n",
         "Replay test.ivr ended after tick 1; no more input.\n", {64, 0, 0, 0}},
        {"65 events", std::string(kHeader) + "1\n2" + KeyUps(65) + "\n3\nend 3\n",
         "Replay test.ivr stops before tick 2: line 5 is damaged (more than 64 events for one tick)." + tail,
         {0, 0, 0, 0}},
        {"a million events", std::string(kHeader) + "1" + KeyUps(1000000) + "\nend 1\n",
         "Replay test.ivr stops before tick 1: line 4 is damaged (more than 64 events for one tick)." + tail,
         {0, 0, 0, 0}},
        {"a line after the end", std::string(kHeader) + "1\nend 1\n2\n",
         "Replay test.ivr stops before tick 2: line 6 comes after the end line." + tail, {0, 0, 0, 0}},
        {"an empty line after the end", std::string(kHeader) + "1\nend 1\n\n",
         "Replay test.ivr stops before tick 2: line 6 comes after the end line." + tail, {0, 0, 0, 0}},
    };
    // `what` labels the row in failures, since several rows share messages.
    for (const auto& r : rows) {
        std::vector<size_t> counts;
        EXPECT_EQ(Play(r.text, 4, &counts), r.message) << r.what;
        EXPECT_EQ(counts, r.counts) << r.what;
    }
}

// The seed takes the full unsigned 32-bit range, and "end 0" is a complete replay with no ticks.
TEST(ReplayPlayer, HeaderGivesSeedAndJoystick) {
    ReplayPlayer player;
    ASSERT_TRUE(player.OpenText("x", "IVREPLAY 1\nseed 4294967295\njoystick 12 2\nend 0\n"));
    EXPECT_EQ(player.Seed(), 4294967295u);
    EXPECT_TRUE(player.Joystick().present);
    EXPECT_EQ(player.Joystick().buttons, 12);
    EXPECT_EQ(player.Joystick().sticks, 2);

    CaptureStderr();
    ReplayPlayer missing;
    // The message carries the system's error text in parentheses, and a player that failed to open
    // reports Finished and gives empty ticks.
    EXPECT_FALSE(missing.Open("/nonexistent/replay.ivr"));
    EXPECT_EQ(GetCapturedStderr(),
              "Replay /nonexistent/replay.ivr stops before tick 1: cannot open the file (No such file or directory). "
              "The game goes on with no input.\n");
    EXPECT_TRUE(missing.Finished());
    EXPECT_TRUE(missing.InputsForTick(1).empty());
}

// --- Playback through the real event handler.

// Device events the test injects between the timer ticks: during a replay
// they must not reach the controls.
class DeviceEvents : public EventSource {
public:
    // The events are copied into a deque so WaitForEvent can hand them out front first.
    explicit DeviceEvents(std::vector<ALLEGRO_EVENT> events) : events_(events.begin(), events.end()) {}
    void WaitForEvent(ALLEGRO_EVENT& out) override {
        // Once the script runs out, a display-close event is returned rather than blocking the
        // loop for ever.
        if (events_.empty()) {
            std::memset(&out, 0, sizeof(out));
            out.type = ALLEGRO_EVENT_DISPLAY_CLOSE;
            return;
        }
        out = events_.front();
        events_.pop_front();
    }
    // Reports empty whatever is queued, so the loop never drains extra events between ticks.
    bool IsEmpty() override { return true; }
    void DropEvents() override { events_.clear(); }

private:
    std::deque<ALLEGRO_EVENT> events_;
};

ALLEGRO_EVENT Event(ALLEGRO_EVENT_TYPE type, int keycode = 0) {
    ALLEGRO_EVENT ev;
    // Zeroing the whole event keeps every field other than the type and keycode at zero.
    std::memset(&ev, 0, sizeof(ev));
    ev.type = type;
    if (type == ALLEGRO_EVENT_KEY_DOWN) ev.keyboard.keycode = keycode;
    return ev;
}

// Snapshot of the controls seen on one tick, one entry per call of the update gear.
struct Seen {
    bool jumpPressed, jumpHeld;
    int jumpTicks;
    bool shootHeld, mouseHeld, dashHeld;
    int mouseX;
};
// Global because the update gear is a plain function with no place for test state; cleared before
// each run.
std::vector<Seen> g_seen;

void WatchingUpdate(FrameState& frame) {
    // The game update runs first, so the snapshot shows the controls after the tick's input has
    // been applied.
    GameGearUpdate(frame);
    ControlManager* cm = GetControlManager();
    const Control& jump = *cm->GetControl("Jump");
    int32_t x = 0, y = 0;
    cm->GetMousePosition(x, y);
    g_seen.push_back({jump.pressed, jump.held, jump.heldTicks, cm->GetControl("Shoot")->held,
                      cm->GetControl("MouseLft")->held, cm->GetControl("Dash")->held, x});
}

// Dash gets two bindings, joystick button 2 and the stick direction code 100, so tick 6 presses it
// through the button and tick 7 holds it through the axis after the button is released.
TEST(ReplayPlayback, DrivesTheControlsThroughTheEventHandlerAndRecordsTheSame) {
    const std::string replay =
        "IVREPLAY 1\nseed 5\njoystick 4 1\n"
        "1\n"
        "2 kd 26 26\n"
        "3\n"
        "4 ku - mm 100 50 0\n"
        "5 md 1 1\n"
        "6 jd 2 2=32767 -\n"
        "7 ja 0 - 0.0=-0.75 mu 1 0\n"
        "end 7\n";
    ResetGlobalState();
    Debug_ResetForTests();
    GlobalState& g = Global();
    g.headless = true;
    g.drawingEnabled = false;
    // Seven ticks, matching the seven timer events and the "end 7" line.
    g.tickLimit = 7;
    g.updateGear = WatchingUpdate;
    ControlManager cm;
    cm.DefineDefaultControls(false);
    cm.SetBinding("Dash", false, -1, -1, 2);
    cm.SetBinding("Dash", true, -1, -1, 100);  // stick 0, axis 0, negative
    g.controlManager = &cm;
    ReplayPlayer player;
    ASSERT_TRUE(player.OpenText("in.ivr", replay));
    // The controls take the joystick layout from the replay header (4 buttons, 1 stick), not from
    // any device present.
    cm.SetJoystickLayoutOverride(player.Joystick());
    g.replayPlayer = &player;
    const std::string dir = MakeTempDir("replay");
    ReplayRecorder recorder;
    // The recorder gets the player's seed and layout so its header matches the input file's.
    ASSERT_TRUE(recorder.Open(dir + "/out.ivr", player.Seed(), player.Joystick()));
    g.replayRecorder = &recorder;

    // A real key (X, "Shoot") goes down before every tick.
    std::vector<ALLEGRO_EVENT> events;
    // Each timer is preceded by an X key-down; X drives Shoot, and shootHeld stays false on every
    // tick, showing that real devices are ignored while a replay plays.
    for (int t = 0; t < 7; ++t) {
        events.push_back(Event(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_X));
        events.push_back(Event(ALLEGRO_EVENT_TIMER));
    }
    DeviceEvents source(events);
    g.eventSource = &source;
    g_seen.clear();
    FrameState frame;
    RunMainLoop(frame);
    // Close with the tick count ran writes the end line; with seven ticks it must match "end 7".
    recorder.Close(g.tickCount);
    // The pointers are cleared because they refer to locals of this test that are about to be
    // destroyed.
    g.eventSource = nullptr;
    g.replayPlayer = nullptr;
    g.replayRecorder = nullptr;
    g.controlManager = nullptr;

    // Jump's heldTicks is -1 when not held and 0 on the tick Z goes down; on tick 3 the key is
    // still held with no event, so pressed drops to false while held stays true.
    const std::vector<Seen> expected = {
        {false, false, -1, false, false, false, 0},  // 1
        {true, true, 0, false, false, false, 0},     // 2: Z down
        {false, true, 0, false, false, false, 0},    // 3: no event, count held
        {false, false, -1, false, false, false, 100},  // 4: Z up, mouse moved
        {false, false, -1, false, true, false, 100},   // 5: left button
        {false, false, -1, false, true, true, 100},    // 6: joystick button 2
        {false, false, -1, false, false, true, 100},   // 7: stick pushed left, button up
    };
    ASSERT_EQ(g_seen.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const Seen& s = g_seen[i];
        const Seen& e = expected[i];
        EXPECT_EQ(s.jumpPressed, e.jumpPressed) << "tick " << i + 1;
        EXPECT_EQ(s.jumpHeld, e.jumpHeld) << "tick " << i + 1;
        EXPECT_EQ(s.jumpTicks, e.jumpTicks) << "tick " << i + 1;
        EXPECT_EQ(s.shootHeld, e.shootHeld) << "tick " << i + 1;
        EXPECT_EQ(s.mouseHeld, e.mouseHeld) << "tick " << i + 1;
        EXPECT_EQ(s.dashHeld, e.dashHeld) << "tick " << i + 1;
        EXPECT_EQ(s.mouseX, e.mouseX) << "tick " << i + 1;
    }
    // What the controls saw is written back as it was read.
    EXPECT_EQ(ReadFile(dir + "/out.ivr"), replay);
}

// x and the button mask carry the same value, so each record can be told apart by either field in
// the written line.
InputRecord Mouse(InputRecord::Kind kind, int x) {
    InputRecord r;
    r.kind = kind;
    r.x = x;
    r.code = 1;
    r.mouse.buttons = x;
    return r;
}

// A run of events of one kind keeps its last (each replaces the device
// state the one before set), key downs excepted; a tick with more events
// than a line may hold keeps its last 64, with a message, so the recorder
// never writes a line the player refuses.
TEST(ReplayRecorder, RunsOfOneKindKeepTheLastAndALineAtMost64) {
    const std::string path = MakeTempDir("replay") + "/out.ivr";
    ReplayRecorder recorder;
    ASSERT_TRUE(recorder.Open(path, 9, {}));
    for (int x : {1, 2, 3}) recorder.AddInput(Mouse(InputRecord::Kind::MouseMove, x));
    recorder.AddInput(Key(InputRecord::Kind::KeyDown, 26, {26}));
    recorder.AddInput(Key(InputRecord::Kind::KeyDown, 27, {26, 27}));
    recorder.AddInput(Key(InputRecord::Kind::KeyUp, 26, {27}));
    recorder.AddInput(Key(InputRecord::Kind::KeyUp, 27, {}));
    recorder.AddInput(Mouse(InputRecord::Kind::MouseDown, 1));
    recorder.AddInput(Mouse(InputRecord::Kind::MouseDown, 3));
    recorder.AddInput(Mouse(InputRecord::Kind::MouseMove, 4));
    recorder.WriteTick(1);
    // Alternating kinds leave nothing to merge, so tick 2 has 100 events; keeping the last 64
    // drops 36, and index 36 is a key down.
    for (int i = 0; i < 50; ++i) {
        recorder.AddInput(Key(InputRecord::Kind::KeyDown, 26, {26}));
        recorder.AddInput(Key(InputRecord::Kind::KeyUp, 26, {}));
    }
    CaptureStderr();
    recorder.WriteTick(2);
    EXPECT_EQ(GetCapturedStderr(), "Replay " + path + ": tick 2 had 100 input events; only the last 64 are recorded.\n");
    recorder.Close(2);

    const std::string text = ReadFile(path);
    EXPECT_NE(text.find("\n1 mm 3 0 0 kd 26 26 kd 27 26,27 ku - md 1 3 mm 4 0 0\n"), std::string::npos) << text;
    ReplayPlayer player;
    ASSERT_TRUE(player.OpenText(path, text));
    EXPECT_EQ(player.InputsForTick(1).size(), 6u);
    const std::vector<InputRecord>& second = player.InputsForTick(2);
    ASSERT_EQ(second.size(), kMaxReplayEventsPerTick);
    EXPECT_EQ(second.front().kind, InputRecord::Kind::KeyDown);
    EXPECT_EQ(second.back().kind, InputRecord::Kind::KeyUp);
    CaptureStderr();
    // Asking past the last tick prints the normal end message, showing that Close(2) wrote a valid
    // end line.
    player.InputsForTick(3);
    EXPECT_EQ(GetCapturedStderr(), "Replay " + path + " ended after tick 2; no more input.\n");
}

TEST(ReplayRecorder, UnwritablePathIsReportedAndNothingIsWritten) {
    ReplayRecorder recorder;
    CaptureStderr();
    // The failed Open prints one message; the AddInput, WriteTick and Close that follow are
    // accepted without effect, and the recorder stays closed.
    EXPECT_FALSE(recorder.Open("/nonexistent/dir/out.ivr", 1, {}));
    EXPECT_EQ(GetCapturedStderr(),
              "Cannot record to /nonexistent/dir/out.ivr (No such file or directory); this run is not recorded.\n");
    recorder.AddInput(InputRecord{});
    recorder.WriteTick(1);
    recorder.Close(1);
    EXPECT_FALSE(recorder.IsOpen());
}

}  // namespace
