// The display manager without a window: modes, the mouse mapping, the GL
// constant table for scripts, and the calls that must stay harmless when
// there is no context.

#include "platform/DisplayManager.h"

#include "core/DebugPrint.h"
#include "core/GlobalState.h"
#include "platform/GLEntryPoints.h"
#include "platform/OptionsManager.h"
#include "support/LuaFixture.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A headless manager, as in a -headless run.
class HeadlessDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobalState();
        Debug_ResetForTests();
        Global().headless = true;
        display_ = std::make_unique<DisplayManager>();
    }
    void TearDown() override {
        display_.reset();
        ResetGlobalState();
        Debug_ResetForTests();
    }
    std::unique_ptr<DisplayManager> display_;
};

TEST_F(HeadlessDisplay, ModeIndexOutsideTheListGivesTheErrorRecord) {
    for (int index : {-1, 0, 1, 1000}) {
        DisplayMode mode = display_->GetMode(index);
        SCOPED_TRACE(index);
        EXPECT_EQ(mode.width, 0);
        EXPECT_EQ(mode.height, 0);
        EXPECT_EQ(mode.format, 0);
        EXPECT_EQ(mode.name, "ERROR");
    }
    int index = -1;
    EXPECT_EQ(display_->GetCurrentMode(&index).name, "ERROR");
    EXPECT_EQ(index, 0);
}

TEST_F(HeadlessDisplay, GLCallsWithoutAContextDoNothing) {
    // None of these may reach OpenGL: there is no context to reach.
    display_->UseProgram("XPaletteSwap");
    display_->UseProgram(nullptr);
    display_->PushModelView();
    display_->PopModelView();
    display_->PushAllAttributes();
    display_->PopAllAttributes();
    display_->BeginVirtualProjection();
    display_->EndVirtualProjection();
    EXPECT_EQ(display_->GetActiveProgram(), 0u);
    EXPECT_EQ(display_->FindProgram("XPaletteSwap"), 0u);
    EXPECT_FALSE(GLEntryPointsReady());
}

TEST_F(HeadlessDisplay, ToggleFullscreenFlipsTheFlagAndKeepsTheSize) {
    Global().windowWidth = 1024;
    Global().windowHeight = 768;
    ASSERT_FALSE(display_->IsFullscreen());
    display_->ToggleFullscreen();
    EXPECT_TRUE(display_->IsFullscreen());
    display_->ToggleFullscreen();
    EXPECT_FALSE(display_->IsFullscreen());
    EXPECT_EQ(Global().windowWidth, 1024);
    EXPECT_EQ(Global().windowHeight, 768);
}

// --- Window to virtual coordinates: the bar is taken off, then the
// viewport is scaled onto the virtual screen.

struct MouseCase {
    int winW, winH;
    bool wholeNumbers;
    float x, y;
    float expectedX, expectedY;
};

TEST(WindowToVirtual, Table) {
    const MouseCase cases[] = {
        {800, 600, false, 0, 0, 0, 0},
        {800, 600, false, 400, 300, 240, 180},
        {800, 600, false, 800, 600, 480, 360},
        // 1280x720: 160-pixel bars left and right, 960x720 picture.
        {1280, 720, false, 160, 0, 0, 0},
        {1280, 720, false, 1120, 720, 480, 360},
        {1280, 720, false, 640, 360, 240, 180},
        {1280, 720, false, 0, 360, -80, 180},     // on the left bar: outside the screen
        // 800x800: 100-pixel bars above and below.
        {800, 800, false, 400, 100, 240, 0},
        {800, 800, false, 400, 700, 240, 360},
        // Whole-number scaling: 1000x700 shows the screen at scale 1 at (260, 170).
        {1000, 700, true, 260, 170, 0, 0},
        {1000, 700, true, 740, 530, 480, 360},
        // 1500x1200 at scale 3 from (30, 60).
        {1500, 1200, true, 750, 600, 240, 180},
        {1500, 1200, true, 1470, 1140, 480, 360},
    };
    for (const MouseCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.winW << "x" << c.winH << " whole=" << c.wholeNumbers << " at ("
                                          << c.x << ", " << c.y << ")");
        int32_t rw = 0, rh = 0;
        Viewport vp = ComputeViewportFor(c.winW, c.winH, 480, 360, c.wholeNumbers, &rw, &rh);
        float x = c.x, y = c.y;
        WindowToVirtualFor(&x, &y, vp, 480, 360);
        EXPECT_FLOAT_EQ(x, c.expectedX);
        EXPECT_FLOAT_EQ(y, c.expectedY);
    }
}

TEST(WindowToVirtual, EmptyViewportLeavesThePointAlone) {
    float x = 12.5f, y = 7.0f;
    WindowToVirtualFor(&x, &y, Viewport{}, 480, 360);
    EXPECT_EQ(x, 12.5f);
    EXPECT_EQ(y, 7.0f);
    WindowToVirtualFor(&x, &y, Viewport{0, 0, 0, 600}, 480, 360);
    EXPECT_EQ(x, 12.5f);
}

TEST_F(HeadlessDisplay, WindowToVirtualFollowsTheWindowAndTheOption) {
    GlobalState& g = Global();
    g.windowWidth = 1280;
    g.windowHeight = 720;
    float x = 160, y = 720;
    display_->WindowToVirtual(x, y);
    EXPECT_FLOAT_EQ(x, 0.0f);
    EXPECT_FLOAT_EQ(y, 360.0f);

    OptionsManager options;
    options.forceDirectAspectRatios = true;
    g.optionsManager = &options;
    g.windowWidth = 1000;
    g.windowHeight = 700;
    x = 500;
    y = 350;
    display_->WindowToVirtual(x, y);
    EXPECT_FLOAT_EQ(x, 240.0f);
    EXPECT_FLOAT_EQ(y, 180.0f);
    g.optionsManager = nullptr;
}

// --- DM_GetEnumeration.

class DisplayScript : public LuaFixture {
protected:
    void SetUp() override {
        LuaFixture::SetUp();
        ResetGlobalState();
        Debug_ResetForTests();
        SetSilenced(false);
        RegisterDisplayFunctions(L_, &Global().displayManager);
    }
    void TearDown() override {
        engine_.ShutDown();
        ResetGlobalState();
        LuaFixture::TearDown();
    }
    void CreateHeadlessManager() {
        Global().headless = true;
        engine_.Boot({Managed::Display});
    }
    TestEngine engine_;
};

TEST_F(DisplayScript, EveryConstantHasItsStandardValue) {
    CreateHeadlessManager();
    const std::pair<const char*, int> cases[] = {
        {"GL_LINEAR", 0x2601},
        {"GL_NEAREST", 0x2600},
        {"GL_LINEAR_MIPMAP_LINEAR", 0x2703},
        {"GL_LINEAR_MIPMAP_NEAREST", 0x2701},
        {"GL_NEAREST_MIPMAP_LINEAR", 0x2702},
        {"GL_NEAREST_MIPMAP_NEAREST", 0x2700},
        {"GL_CLAMP_TO_EDGE", 0x812F},
        {"GL_CLAMP_TO_BORDER", 0x812D},
        {"GL_MIRRORED_REPEAT", 0x8370},
        {"GL_REPEAT", 0x2901},
    };
    for (const auto& [name, value] : cases) {
        std::string err = RunCapturing(std::string("v = DM_GetEnumeration(\"") + name + "\")");
        EXPECT_EQ(LuaGlobal("v"), "number " + std::to_string(value)) << name;
        EXPECT_EQ(err, "") << name;
    }
}

TEST_F(DisplayScript, FailuresGiveZero) {
    struct Case {
        bool withManager;
        const char* call;
        const char* message;
    };
    const Case cases[] = {
        {true, "DM_GetEnumeration(\"GL_WRAP_R\")", "Error locating enumeration GL_WRAP_R\n"},
        // Names are exact: the table is not case-blind.
        {true, "DM_GetEnumeration(\"gl_repeat\")", "Error locating enumeration gl_repeat\n"},
        {true, "DM_GetEnumeration(nil)", "Error locating enumeration nil\n"},
        {true, "DM_GetEnumeration()", "DM_GetEnumeration: Failed, invalid argument list\n"},
        {true, "DM_GetEnumeration(\"GL_REPEAT\", 1)", "DM_GetEnumeration: Failed, invalid argument list\n"},
        // Before the display exists there is no table: quietly 0.
        {false, "DM_GetEnumeration(\"GL_REPEAT\")", ""},
        {false, "DM_GetEnumeration(\"GL_WRAP_R\")", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        engine_.ShutDown(Managed::Display);
        if (c.withManager) CreateHeadlessManager();
        std::string err = RunCapturing(std::string("v = ") + c.call);
        EXPECT_EQ(LuaGlobal("v"), "number 0");
        EXPECT_EQ(err, c.message);
    }
}

TEST_F(DisplayScript, UnknownNameIsReportedEvenWhenSilenced) {
    CreateHeadlessManager();
    SetSilenced(true);
    std::string err = RunCapturing("v = DM_GetEnumeration(\"GL_WRAP_R\")");
    SetSilenced(false);
    EXPECT_EQ(err, "Error locating enumeration GL_WRAP_R\n");
}

// A script's message is a log line of its own, not part of whatever engine
// trace is open around the call: it is not indented by the debug depth.
TEST_F(DisplayScript, UnknownNameIsNotIndentedByAnOpenTrace) {
    CreateHeadlessManager();
    ::testing::internal::CaptureStderr();
    Debug_PushPrint(true, "[Outer]\n");
    Debug_PushPrint(true, "[Inner]\n");
    ::testing::internal::GetCapturedStderr();
    std::string err = RunCapturing("v = DM_GetEnumeration(\"GL_WRAP_R\")");
    Debug_ResetForTests();
    EXPECT_EQ(err, "Error locating enumeration GL_WRAP_R\n");
}

}  // namespace
