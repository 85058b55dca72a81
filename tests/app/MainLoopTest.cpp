#include "core/EventSource.h"
#include "app/Gears.h"
#include "core/GlobalState.h"
#include "app/MainLoop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <ostream>
#include <string>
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
        std::memset(&out, 0, sizeof(out));
        if (events_.empty()) {
            out.type = ALLEGRO_EVENT_DISPLAY_CLOSE;  // never block a test
        } else {
            out.type = events_.front().type;
            events_.pop_front();
        }
    }
    bool IsEmpty() override { return events_.empty() || events_.front().later; }
    void DropEvents() override { events_.clear(); }

private:
    std::deque<Scripted> events_;
};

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
    g.eventSource = nullptr;
    return {g_updates, g_framesAfterEvent, g.tickCount};
}

constexpr ALLEGRO_EVENT_TYPE kTimer = ALLEGRO_EVENT_TIMER;
constexpr ALLEGRO_EVENT_TYPE kKey = ALLEGRO_EVENT_KEY_DOWN;
constexpr ALLEGRO_EVENT_TYPE kClose = ALLEGRO_EVENT_DISPLAY_CLOSE;

// A scripted run: the events, then how many updates ran and how many frames
// had been drawn after each event.
struct LoopCase {
    const char* name;
    std::vector<Scripted> events;
    int updates;
    std::vector<uint64_t> framesAfterEvent;
};
void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

class MainLoopScript : public ::testing::TestWithParam<LoopCase> {};

TEST_P(MainLoopScript, UpdatesPerTickAndFramesOnlyOnceTheQueueIsEmpty) {
    const LoopCase& c = GetParam();
    LoopResult r = RunScript(c.events);
    EXPECT_EQ(r.updates, c.updates);
    EXPECT_EQ(r.ticks, static_cast<uint32_t>(c.updates)) << "one update per tick";
    EXPECT_EQ(r.framesAfterEvent, c.framesAfterEvent);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MainLoopScript,
    ::testing::Values(
        // Nothing drawn while the second tick waits; one frame once the
        // queue is empty.
        LoopCase{"TwoQueuedTicksGiveOneFrame", {{kTimer, false}, {kTimer, false}, {kClose, true}}, 2, {0, 1, 1}},
        LoopCase{"KeyBetweenTicksRendersNothing",
                 {{kTimer, true}, {kKey, true}, {kTimer, true}, {kClose, true}},
                 2,
                 {1, 1, 2, 2}},
        // The close arrives while a tick's frame is still owed (it was
        // queued behind the tick); the loop's last iteration draws it.
        LoopCase{"DisplayCloseEndsTheLoopAfterAPendingFrame",
                 {{kTimer, false}, {kClose, false}, {kTimer, true}},
                 1,
                 {0, 1}},
        LoopCase{"JoystickEventWithoutJoystickIsIgnored",
                 {{ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN, true}, {kClose, true}},
                 0,
                 {0, 0}}),
    [](const ::testing::TestParamInfo<LoopCase>& info) { return std::string(info.param.name); });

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
    HeadlessEventSource source(nullptr);
    g.eventSource = &source;
    FrameState frame;
    RunMainLoop(frame);
    g.eventSource = nullptr;
    EXPECT_EQ(g.tickCount, 5u);
    EXPECT_EQ(g.framesRendered, 5u);
}

// The clock frames are counted against, stepped by the test.
double g_now = 0.0;
double SteppedClock() { return g_now; }

// The measured rate is the frames of an interval of at least a second over
// that interval's real length; the frame that ends an interval opens the
// next. With -logfps each new rate is printed as it is measured.
TEST(FrameCounting, RateIsTheFramesOfAtLeastASecondOverItsLength) {
    for (const bool logFps : {false, true}) {
        SCOPED_TRACE(logFps ? "-logfps" : "no -logfps");
        ResetGlobalState();
        GlobalState& g = Global();
        g.logFps = logFps;
        FrameState frame;
        frame.clock = SteppedClock;
        frame.intervalStart = 10.0;
        ::testing::internal::CaptureStderr();
        // Sixteen frames in the first second (steps of 1/16 s are exact).
        for (int k = 0; k < 16; ++k) {
            g_now = 10.0 + k / 16.0;
            CountFrame(frame);
        }
        const float beforeASecond = g.measuredFps;
        g_now = 11.0;
        CountFrame(frame);
        const float firstSecond = g.measuredFps;
        // A stall: the frame at 11 and one at 11.5, measured at 12.25.
        g_now = 11.5;
        CountFrame(frame);
        g_now = 12.25;
        CountFrame(frame);
        const std::string log = ::testing::internal::GetCapturedStderr();

        EXPECT_EQ(beforeASecond, 0.0f) << "no rate before a second has passed";
        EXPECT_EQ(firstSecond, 16.0f);
        EXPECT_FLOAT_EQ(g.measuredFps, 2.0f / 1.25f);
        EXPECT_EQ(frame.now, 12.25);
        EXPECT_EQ(frame.intervalStart, 12.25);
        EXPECT_EQ(frame.framesInInterval, 1);
        EXPECT_EQ(g.framesRendered, 19u);
        EXPECT_EQ(log, logFps ? "FPS: 16.000000\nFPS: 1.600000\n" : "");
    }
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
    SwitchToGameGear();
    EXPECT_EQ(g.updateGear, &GameGearUpdate);
    EXPECT_EQ(g.renderGear, &GameGearRender);
    EXPECT_EQ(g.eventHandler, &DefaultEventHandler);
    EXPECT_FALSE(g.titleScreenActive || g.stageSelectActive);
}

}  // namespace
