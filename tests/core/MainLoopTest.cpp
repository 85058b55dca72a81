/*
 * Drives RunMainLoop with a scripted event source to show when the loop updates and when it draws.
 * An event marked "later" makes the queue look empty while the event before it is handled, which
 * is when an owed frame gets drawn. CountingUpdate and RecordingRender wrap the game gear
 * functions and record into file-scope variables. RunScript resets the global state, installs
 * these hooks and the source, runs the loop, and detaches the source before it goes out of scope.
 * Other tests cover falling back to the default handlers, quitting at a tick limit, and the gear
 * switch functions.
 */
#include "core/EventSource.h"
#include "core/Gears.h"
#include "core/GlobalState.h"
#include "core/MainLoop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <vector>

namespace {

// Events handed out one by one. An event marked `later` has not arrived yet
// while the one before it is handled: the queue looks empty until then.
struct Scripted {
    ALLEGRO_EVENT_TYPE type;
    bool later;
};

class ScriptedEventSource : public EventSource {
public:
    explicit ScriptedEventSource(std::vector<Scripted> events) : events_(events.begin(), events.end()) {}
    void WaitForEvent(ALLEGRO_EVENT& out) override {
        // Zeroing the event leaves every field other than type defined.
        std::memset(&out, 0, sizeof(out));
        if (events_.empty()) {
            // Once the script is used up, a close event is returned so the loop ends instead of
            // waiting.
            out.type = ALLEGRO_EVENT_DISPLAY_CLOSE;  // never block a test
        } else {
            out.type = events_.front().type;
            events_.pop_front();
        }
    }
    // A queue whose next event is marked later counts as empty, as if that event had not arrived
    // yet.
    bool IsEmpty() override { return events_.empty() || events_.front().later; }
    void DropEvents() override { events_.clear(); }

private:
    std::deque<Scripted> events_;
};

// These live at file scope because the gear hooks are plain function pointers that cannot capture;
// RunScript clears them before each run.
int g_updates = 0;
std::vector<uint64_t> g_framesAfterEvent;

void CountingUpdate(FrameState& frame) {
    ++g_updates;
    GameGearUpdate(frame);
}

// Records, after every event, how many frames had been drawn.
void RecordingRender(FrameState& frame) {
    GameGearRender(frame);
    g_framesAfterEvent.push_back(Global().framesRendered);
}

struct LoopResult {
    int updates;
    std::vector<uint64_t> framesAfterEvent;
    uint32_t ticks;
};

LoopResult RunScript(std::vector<Scripted> events) {
    ResetGlobalState();
    GlobalState& g = Global();
    // Headless with drawing off, so no display is needed.
    g.headless = true;
    g.drawingEnabled = false;
    g.updateGear = CountingUpdate;
    g.renderGear = RecordingRender;
    ScriptedEventSource source(std::move(events));
    g.eventSource = &source;
    g_updates = 0;
    g_framesAfterEvent.clear();
    FrameState frame;
    RunMainLoop(frame);
    // The source is a local that is about to be destroyed, so the global pointer to it is cleared
    // first.
    g.eventSource = nullptr;
    return {g_updates, g_framesAfterEvent, g.tickCount};
}

constexpr ALLEGRO_EVENT_TYPE kTimer = ALLEGRO_EVENT_TIMER;
constexpr ALLEGRO_EVENT_TYPE kKey = ALLEGRO_EVENT_KEY_DOWN;
constexpr ALLEGRO_EVENT_TYPE kClose = ALLEGRO_EVENT_DISPLAY_CLOSE;

TEST(MainLoop, TwoQueuedTicksGiveTwoUpdatesAndOneFrame) {
    LoopResult r = RunScript({{kTimer, false}, {kTimer, false}, {kClose, true}});
    EXPECT_EQ(r.updates, 2);
    EXPECT_EQ(r.ticks, 2u);
    // Nothing drawn while the second tick waits; one frame once the queue is empty.
    EXPECT_EQ(r.framesAfterEvent, (std::vector<uint64_t>{0, 1, 1}));
}

TEST(MainLoop, KeyBetweenTicksRendersNothing) {
    // Every event is later, so each tick gets its own frame at once; the key causes no update and
    // no frame.
    LoopResult r = RunScript({{kTimer, true}, {kKey, true}, {kTimer, true}, {kClose, true}});
    EXPECT_EQ(r.updates, 2);
    EXPECT_EQ(r.framesAfterEvent, (std::vector<uint64_t>{1, 1, 2, 2}));
}

TEST(MainLoop, DisplayCloseEndsTheLoopAfterAPendingFrame) {
    // The close arrives while a tick's frame is still owed (the close was
    // queued behind the tick); the loop's last iteration draws it.
    LoopResult r = RunScript({{kTimer, false}, {kClose, false}, {kTimer, true}});
    EXPECT_EQ(r.updates, 1);
    EXPECT_EQ(r.framesAfterEvent, (std::vector<uint64_t>{0, 1}));
}

TEST(MainLoop, JoystickEventWithoutJoystickIsIgnored) {
    // With no joystick, the button event causes neither an update nor a frame.
    LoopResult r = RunScript({{ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN, true}, {kClose, true}});
    EXPECT_EQ(r.updates, 0);
    EXPECT_EQ(r.framesAfterEvent, (std::vector<uint64_t>{0, 0}));
}

TEST(MainLoop, NullHandlersFallBackToDefaults) {
    ResetGlobalState();
    GlobalState& g = Global();
    g.drawingEnabled = false;
    g.eventHandler = nullptr;
    g.updateGear = nullptr;
    g.renderGear = nullptr;
    ScriptedEventSource source({{kTimer, true}, {kClose, true}});
    g.eventSource = &source;
    FrameState frame;
    RunMainLoop(frame);
    g.eventSource = nullptr;
    // The loop replaced each null hook with its default.
    EXPECT_EQ(g.eventHandler, &DefaultEventHandler);
    EXPECT_EQ(g.updateGear, &GameGearUpdate);
    EXPECT_EQ(g.renderGear, &GameGearRender);
    EXPECT_EQ(g.framesRendered, 1u);
}

TEST(MainLoop, TickLimitQuitsAfterTheLastTicksFrame) {
    ResetGlobalState();
    GlobalState& g = Global();
    g.drawingEnabled = false;
    g.tickLimit = 5;
    // This source never sends a close, so only the tick limit can end the loop; five ticks with
    // five frames show that the last tick's frame is drawn before quitting.
    HeadlessEventSource source(nullptr);
    g.eventSource = &source;
    FrameState frame;
    RunMainLoop(frame);
    g.eventSource = nullptr;
    EXPECT_EQ(g.tickCount, 5u);
    EXPECT_EQ(g.framesRendered, 5u);
}

TEST(Gears, SwitchesSetFunctionsAndScreenFlags) {
    ResetGlobalState();
    GlobalState& g = Global();
    SwitchToTitle();
    EXPECT_EQ(g.updateGear, &LevelSelectGearUpdate);
    EXPECT_EQ(g.renderGear, &LevelSelectGearRender);
    EXPECT_TRUE(g.titleScreenActive);
    EXPECT_FALSE(g.stageSelectActive);
    SwitchToStageSelect();
    EXPECT_FALSE(g.titleScreenActive);
    EXPECT_TRUE(g.stageSelectActive);
    // Switching to the game gear also restores the default event handler and clears both screen
    // flags.
    SwitchToGameGear();
    EXPECT_EQ(g.updateGear, &GameGearUpdate);
    EXPECT_EQ(g.renderGear, &GameGearRender);
    EXPECT_EQ(g.eventHandler, &DefaultEventHandler);
    EXPECT_FALSE(g.titleScreenActive || g.stageSelectActive);
}

}  // namespace
