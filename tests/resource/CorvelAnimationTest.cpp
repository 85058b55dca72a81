// Animations: which frame shows at which tick under uniform and manual
// timing, cycles too short to show anything, counts changed after manual
// timing, and the Anim_ family driving it all from scripts.

#include "resource/CorvelAnimation.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/GlobalState.h"
#include "resource/Bitmap.h"
#include "script/DataLibrary.h"
#include "script/LuaBinding.h"
#include "support/LuaFixture.h"
#include "support/TestEngine.h"

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// One probe for a test: a tick and the frame index expected there.
struct TickCase {
    int32_t tick;
    int32_t frame;
};

// An animation with `count` distinct bitmaps in its frames.
class AnimationFrames : public ::testing::Test {
protected:
    // This ASSERT leaves only Fill, not the test. Four is the number of bitmaps in the fixture.
    void Fill(int32_t count) {
        ASSERT_LE(count, 4);
        animation_.SetFrameCount(count);
        for (int32_t i = 0; i < count; ++i) animation_.SetFrame(i, &bitmaps_[static_cast<size_t>(i)]);
    }
    void ExpectFrames(const std::vector<TickCase>& cases) {
        for (const TickCase& c : cases) {
            EXPECT_EQ(animation_.FrameIndexAt(c.tick), c.frame) << "tick " << c.tick;
            // The pointer is checked too, so a right index that maps to the wrong bitmap still
            // fails.
            EXPECT_EQ(animation_.FrameAt(c.tick), &bitmaps_[static_cast<size_t>(c.frame)]) << "tick " << c.tick;
        }
    }

    Bitmap bitmaps_[4];
    CorvelAnimation animation_;
};

TEST_F(AnimationFrames, StartsEmptyWithOneTickCycle) {
    EXPECT_EQ(animation_.type, ObjectType::kAnimation);
    EXPECT_EQ(animation_.GetFrameCount(), 0);
    // With no frames the cycle is still one tick long, and no frame is shown.
    EXPECT_EQ(animation_.GetTotalTicks(), 1);
    EXPECT_EQ(animation_.GetTicksPerFrame(), 1.0f);
    EXPECT_FALSE(animation_.IsManualTiming());
    EXPECT_EQ(animation_.FrameAt(0), nullptr);
}

// Fractional frame lengths: each tick belongs to the frame its start time
// falls in, in single precision.
TEST_F(AnimationFrames, UniformTimingWithFractionalTicksPerFrame) {
    Fill(4);
    animation_.SetTicksPerFrame(2.5f);
    EXPECT_EQ(animation_.GetTotalTicks(), 10);
    // 4 * 2.5 gives a cycle of 10 ticks. Tick 3 is 1.2 frames in, so it shows frame 1. Tick 5 is
    // exactly 2.0, so it shows frame 2. Tick 29 wraps to 9, which is 3.6, so it shows frame 3.
    // Negative ticks show frame 0 rather than wrapping back from the end.
    ExpectFrames({{-7, 0}, {0, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 2}, {7, 2}, {8, 3}, {9, 3}, {10, 0}, {13, 1}, {29, 3}});
}

TEST_F(AnimationFrames, ManualTimingWalksTheDurations) {
    Fill(3);
    animation_.SetManualTiming(true);
    const int32_t durations[] = {3, 1, 4};
    for (int32_t i = 0; i < 3; ++i) animation_.SetFrame(i, &bitmaps_[static_cast<size_t>(i)], durations[i]);
    EXPECT_EQ(animation_.GetTotalTicks(), 8);
    // The durations 3, 1 and 4 sum to 8. Frame 0 covers ticks 0-2, frame 1 tick 3, and frame 2
    // ticks 4-7. Tick 11 wraps to 3, which is frame 1.
    ExpectFrames({{-1, 0}, {0, 0}, {2, 0}, {3, 1}, {4, 2}, {7, 2}, {8, 0}, {11, 1}});
}

// Values with no sensible meaning as a frame length all read as one tick.
TEST_F(AnimationFrames, TicksPerFrameWithoutAMeaningCountsAsOne) {
    const float cases[] = {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN(),
                           -std::numeric_limits<float>::infinity()};
    for (float ticks : cases) {
        SCOPED_TRACE(ticks);
        // Fill inside the loop sets the count afresh for each value tried.
        Fill(3);
        animation_.SetTicksPerFrame(ticks);
        // The getter reports the value used, 1, and not the value passed in.
        EXPECT_EQ(animation_.GetTicksPerFrame(), 1.0f);
        EXPECT_EQ(animation_.GetTotalTicks(), 3);
        ExpectFrames({{0, 0}, {1, 1}, {2, 2}, {3, 0}});
    }
}

// Lengths that do not fit a tick counter saturate instead of wrapping.
TEST_F(AnimationFrames, HugeFrameLengthsSaturate) {
    Fill(4);
    animation_.SetTicksPerFrame(std::numeric_limits<float>::infinity());
    EXPECT_EQ(animation_.GetTotalTicks(), INT32_MAX);
    // Tick INT32_MAX-1 is still inside the first frame, which alone spans the whole saturated
    // cycle.
    ExpectFrames({{0, 0}, {INT32_MAX - 1, 0}});

    animation_.SetTicksPerFrame(1e30f);
    EXPECT_EQ(animation_.GetTotalTicks(), INT32_MAX);

    animation_.SetManualTiming(true);
    // The count is still 4, so frames 2 and 3 keep their duration of 1. Without saturation the sum
    // would overflow.
    animation_.SetFrame(0, &bitmaps_[0], INT32_MAX);
    animation_.SetFrame(1, &bitmaps_[1], INT32_MAX);
    EXPECT_EQ(animation_.GetTotalTicks(), INT32_MAX);
    ExpectFrames({{5, 0}});
}

// A cycle of no ticks shows nothing at any tick and never divides by it.
TEST_F(AnimationFrames, EmptyCycleShowsNoFrame) {
    struct Case {
        const char* what;
        // Captureless lambdas convert to this plain function pointer.
        void (*build)(CorvelAnimation&, Bitmap*);
    };
    const Case cases[] = {
        {"no frames", [](CorvelAnimation& a, Bitmap*) { a.SetFrameCount(0); }},
        {"one frame of half a tick",
         [](CorvelAnimation& a, Bitmap* b) {
             a.SetFrameCount(1);
             a.SetFrame(0, b);
             a.SetTicksPerFrame(0.5f);
         }},
        {"three frames of a quarter tick",
         [](CorvelAnimation& a, Bitmap* b) {
             a.SetTicksPerFrame(0.25f);
             a.SetFrameCount(3);
             a.SetFrame(0, b);
         }},
        {"frames too short for a float tick",
         [](CorvelAnimation& a, Bitmap* b) {
             a.SetFrameCount(2);
             a.SetFrame(0, b);
             a.SetTicksPerFrame(1e-30f);
         }},
        {"manual durations of zero",
         [](CorvelAnimation& a, Bitmap* b) {
             a.SetFrameCount(2);
             a.SetManualTiming(true);
             a.SetFrame(0, b, 0);
             a.SetFrame(1, b, 0);
         }},
        {"manual durations summing below zero",
         [](CorvelAnimation& a, Bitmap* b) {
             a.SetFrameCount(2);
             a.SetManualTiming(true);
             a.SetFrame(0, b, 2);
             a.SetFrame(1, b, -5);
         }},
        {"manual timing with no frames",
         [](CorvelAnimation& a, Bitmap*) {
             a.SetManualTiming(true);
             a.SetFrameCount(0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bitmap bitmap;
        CorvelAnimation animation;
        c.build(animation, &bitmap);
        EXPECT_LE(animation.GetTotalTicks(), 0);
        // The extremes and zero prove that no tick reaches a division or modulo by the empty
        // cycle.
        for (int32_t tick : {INT32_MIN, -1, 0, 1, 7, INT32_MAX}) {
            EXPECT_EQ(animation.FrameIndexAt(tick), CorvelAnimation::kNoFrame) << "tick " << tick;
            EXPECT_EQ(animation.FrameAt(tick), nullptr) << "tick " << tick;
        }
    }
}

// Writes outside the frames change nothing; reads outside give null.
// Images purged from the library while an animation still shows them.
TEST_F(AnimationFrames, ADestroyedBitmapLeavesItsFramesEmpty) {
    // A local animation is used so the fixture's bitmaps play no part.
    CorvelAnimation animation;
    animation.SetFrameCount(3);
    auto* gone = new Bitmap;
    Bitmap kept;
    animation.SetFrame(0, gone);
    animation.SetFrame(1, &kept);
    animation.SetFrame(2, gone);
    // Deleting the bitmap empties both slots that held it, while slot 1 is untouched.
    delete gone;
    EXPECT_EQ(animation.GetFrame(0), nullptr);
    EXPECT_EQ(animation.GetFrame(1), &kept);
    EXPECT_EQ(animation.GetFrame(2), nullptr);
}

TEST_F(AnimationFrames, OutOfRangeIndicesAreIgnored) {
    Fill(2);
    Bitmap stray;
    animation_.SetFrame(-1, &stray);
    animation_.SetFrame(2, &stray);
    animation_.SetManualTiming(true);
    // Manual-timing writes out of range add nothing. The total stays 2, one tick for each of the
    // two frames.
    animation_.SetFrame(2, &stray, 50);
    animation_.SetFrame(INT32_MIN, &stray, 50);
    EXPECT_EQ(animation_.GetTotalTicks(), 2);
    EXPECT_EQ(animation_.GetFrame(-1), nullptr);
    EXPECT_EQ(animation_.GetFrame(2), nullptr);
    EXPECT_EQ(animation_.GetFrame(0), &bitmaps_[0]);
    EXPECT_EQ(animation_.GetFrame(1), &bitmaps_[1]);
}

TEST_F(AnimationFrames, DurationIsIgnoredWithoutManualTiming) {
    Fill(2);
    Bitmap other;
    // Without manual timing, the three-argument call drops the bitmap as well as the duration.
    animation_.SetFrame(0, &other, 9);
    EXPECT_EQ(animation_.GetFrame(0), &bitmaps_[0]);
    EXPECT_EQ(animation_.GetTotalTicks(), 2);
    EXPECT_TRUE(animation_.GetDurations().empty());
}

// Scripts should set the count first; when they do not, the durations still
// cover every frame and the cycle is their sum.
TEST_F(AnimationFrames, FrameCountChangedUnderManualTimingKeepsDurationsInStep) {
    Fill(2);
    animation_.SetManualTiming(true);
    animation_.SetFrame(0, &bitmaps_[0], 3);
    animation_.SetFrame(1, &bitmaps_[1], 4);

    // Growing the count keeps 3 and 4 and pads the new slots with 1, giving a total of 9. All
    // frames are cleared.
    animation_.SetFrameCount(4);
    EXPECT_EQ(std::vector<int32_t>(animation_.GetDurations().begin(), animation_.GetDurations().end()),
              (std::vector<int32_t>{3, 4, 1, 1}));
    EXPECT_EQ(animation_.GetTotalTicks(), 9);
    EXPECT_EQ(animation_.GetFrame(0), nullptr) << "a new count starts with empty frames";
    for (int32_t i = 0; i < 4; ++i) animation_.SetFrame(i, &bitmaps_[static_cast<size_t>(i)]);
    animation_.SetFrame(3, &bitmaps_[3], 2);
    EXPECT_EQ(animation_.GetTotalTicks(), 10);
    // 3+4+1+2 = 10. Frame 1 covers ticks 3-6, frame 2 tick 7, frame 3 ticks 8-9, and tick 10 wraps
    // to frame 0.
    ExpectFrames({{2, 0}, {3, 1}, {7, 2}, {8, 3}, {9, 3}, {10, 0}});

    animation_.SetFrameCount(1);
    EXPECT_EQ(animation_.GetDurations().size(), 1u);
    // Shrinking to one frame keeps only the first duration, 3.
    EXPECT_EQ(animation_.GetTotalTicks(), 3);
    EXPECT_EQ(animation_.FrameIndexAt(2), 0);

    // Back to uniform timing: the count sets the cycle from the frame length.
    animation_.SetManualTiming(false);
    animation_.SetTicksPerFrame(2.5f);
    animation_.SetFrameCount(3);
    EXPECT_TRUE(animation_.GetDurations().empty());
    // 3 * 2.5 = 7.5 is truncated to 7, and the manual durations are dropped.
    EXPECT_EQ(animation_.GetTotalTicks(), 7);
}

TEST_F(AnimationFrames, FrameCountIsBounded) {
    animation_.SetFrameCount(-3);
    EXPECT_EQ(animation_.GetFrameCount(), 0);
    animation_.SetFrameCount(INT32_MAX);
    // An oversized count is clamped, and the last slot it allows exists and starts empty.
    EXPECT_EQ(animation_.GetFrameCount(), CorvelAnimation::kMaxFrameCount);
    EXPECT_EQ(animation_.GetFrame(CorvelAnimation::kMaxFrameCount - 1), nullptr);
}

// --- Anim_ from scripts ------------------------------------------------------

// A library in Global() with two bitmaps and a script variable registered,
// the heading for animations made, and the DL_ and Anim_ families.
class AnimationScripts : public LuaFixture {
protected:
    void SetUp() override {
        // Messages are not silenced, so the tests can capture them.
        SetSilenced(false);
        // The library is booted before LuaFixture::SetUp, so the Lua state is created over a live
        // global library. The DL_ functions get the address of the global slot, not the library
        // itself.
        engine_.Boot({Managed::Library});
        library_ = Global().dataLibrary;
        LuaFixture::SetUp();
        RegisterDataLibraryFunctions(L_, &Global().dataLibrary);
        RegisterAnimationFunctions(L_);
        run0_ = Register("Root/Images/Sprites/Hero/Run0", new Bitmap);
        run1_ = Register("Root/Images/Sprites/Hero/Run1", new Bitmap);
        Register("Root/Vars/Hero/Stats/Speed", new ScriptVariable);
        // Built like Register's paths, ending in a name, so the headings Anim_Create needs under
        // Root/Anims exist.
        library_->AddPath("Root/Anims/Sprites/Hero/x");
    }
    void TearDown() override {
        // Teardown runs in reverse order: the Lua state goes before the engine.
        LuaFixture::TearDown();
        engine_.ShutDown();
        SetSilenced(false);
    }

    template <class T>
    T* Register(const char* path, T* object) {
        library_->AddPath(path);
        // The library owns each entry and frees it through DeleteObject. EXPECT is used because
        // this helper returns a value.
        EXPECT_TRUE(library_->AddEntry(path, object, &DeleteObject));
        return object;
    }
    CorvelAnimation* AnimationAt(const char* path) {
        // Yields null for a missing entry or one that is not an animation.
        return dynamic_cast<CorvelAnimation*>(library_->GetEntry(path));
    }

    TestEngine engine_;
    DataLibrary* library_ = nullptr;
    Bitmap* run0_ = nullptr;
    Bitmap* run1_ = nullptr;
};

TEST_F(AnimationScripts, CreateRegistersFillsAndPops) {
    std::string err = RunCapturing(R"lua(
        Anim_Create("Root/Anims/Sprites/Hero/Run")
        Anim_SetProperty("TotalFrames", 3)
        Anim_SetProperty("TicksPerFrame", 2.5)
        Anim_SetProperty("Frame", 0, "Root/Images/Sprites/Hero/Run0")
        Anim_SetProperty("Frame", 1, "Root/Images/Sprites/Hero/Run1")
        Anim_SetProperty("Frame", 2, "Root/Images/Sprites/Hero/Run0")
        DL_PopActiveEntity()
    )lua");
    EXPECT_EQ(err, "");

    CorvelAnimation* animation = AnimationAt("Root/Anims/Sprites/Hero/Run");
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->type, 101);
    EXPECT_EQ(animation->GetFrameCount(), 3);
    // 3 * 2.5 truncates to 7. Tick 3 is 1.2 frames in, which shows Run1. Tick 5 is 2.0, which
    // shows Run0.
    EXPECT_EQ(animation->GetTotalTicks(), 7);
    EXPECT_EQ(animation->FrameAt(0), run0_);
    EXPECT_EQ(animation->FrameAt(3), run1_);
    EXPECT_EQ(animation->FrameAt(5), run0_);
    EXPECT_EQ(library_->GetActiveObject(), nullptr) << "the pop restores what was active before";
    EXPECT_EQ(library_->StackSize(), 0);
}

TEST_F(AnimationScripts, ManualTimingFromScripts) {
    Run(R"lua(
        Anim_Create("Root/Anims/Sprites/Hero/Blink")
        Anim_SetProperty("TotalFrames", 2)
        Anim_SetProperty("ManualTiming", true)
        Anim_SetProperty("Frame", 0, "Root/Images/Sprites/Hero/Run0", 30)
        Anim_SetProperty("Frame", 1, "Root/Images/Sprites/Hero/Run1", 4)
    )lua");
    CorvelAnimation* animation = AnimationAt("Root/Anims/Sprites/Hero/Blink");
    ASSERT_NE(animation, nullptr);
    // With no pop, the created animation stays active.
    EXPECT_EQ(library_->GetActiveObject(), animation);
    EXPECT_TRUE(animation->IsManualTiming());
    // 30 + 4 = 34, and tick 29 is the last tick of frame 0.
    EXPECT_EQ(animation->GetTotalTicks(), 34);
    EXPECT_EQ(animation->FrameAt(29), run0_);
    EXPECT_EQ(animation->FrameAt(30), run1_);
}

// Only bitmaps go into frames: a missing path, another kind of object or a
// non-path argument leaves the frame empty; bad indices change nothing.
TEST_F(AnimationScripts, FramesTakeOnlyBitmaps) {
    Run(R"lua(
        Anim_Create("Root/Anims/Sprites/Hero/Run")
        Anim_SetProperty("TotalFrames", 3)
        for i = 0, 2 do Anim_SetProperty("Frame", i, "Root/Images/Sprites/Hero/Run1") end
    )lua");
    // All three frames start as Run1. Each bad value below clears its frame, and indices 3, -1 and
    // 1e300 fall outside the three frames. Only the missing path prints anything, and that message
    // comes from the library lookup.
    std::string err = RunCapturing(R"lua(
        Anim_SetProperty("Frame", 0, "Root/Images/Sprites/Hero/Missing")
        Anim_SetProperty("Frame", 1, "Root/Vars/Hero/Stats/Speed")
        Anim_SetProperty("Frame", 2, {})
        Anim_SetProperty("Frame", 3, "Root/Images/Sprites/Hero/Run0")
        Anim_SetProperty("Frame", -1, "Root/Images/Sprites/Hero/Run0")
        Anim_SetProperty("Frame", 1e300, "Root/Images/Sprites/Hero/Run0")
    )lua");
    EXPECT_EQ(err, "[DataLibrary] GetEntry(N):  Error, Root/Images/Sprites/Hero/Missing not found\n");
    CorvelAnimation* animation = AnimationAt("Root/Anims/Sprites/Hero/Run");
    ASSERT_NE(animation, nullptr);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(animation->GetFrame(i), nullptr) << "frame " << i;
}

// A failed create still pushes (the script's pop stays balanced) and leaves
// nothing active, so the following property calls change nothing.
TEST_F(AnimationScripts, FailedCreatePushesAndLeavesNothingActive) {
    auto* before = Register("Root/Anims/Sprites/Hero/Other", new CorvelAnimation);
    for (const char* code : {R"lua(Anim_Create("Root/Nowhere/At/All/Run"))lua", "Anim_Create()"}) {
        // A different animation is active before each attempt, so the test can tell a restore from
        // a leftover.
        library_->SetActiveObject(before);
        RunCapturing(code);
        EXPECT_EQ(library_->GetActiveObject(), nullptr) << code;
        // The failed create still pushed the previous active object, so the following pop restores
        // `before`.
        EXPECT_EQ(library_->StackSize(), 1) << code;
        EXPECT_EQ(RunCapturing("Anim_SetProperty('TotalFrames', 4) DL_PopActiveEntity()"),
                  "Anim_SetProperty: Failed, invalid object\n");
        EXPECT_EQ(library_->GetActiveObject(), before) << code;
        EXPECT_EQ(before->GetFrameCount(), 0);
    }
}

// Failures print their message even when silenced and change nothing.
TEST_F(AnimationScripts, FailureMessages) {
    // The impostor carries the animation type number but is a plain RootObject.
    enum class Active { kAnimation, kNone, kProjectile, kOtherWithAnimationNumber };
    struct Case {
        Active active;
        const char* code;
        const char* message;
    };
    // Property names are matched case-sensitively, and a wrong argument count fails to resolve.
    // The double space in those messages is part of the expected text.
    const Case cases[] = {
        {Active::kAnimation, "Anim_Create()", "Anim_Create: Failed, invalid argument list\n"},
        {Active::kAnimation, "Anim_Create('Root/Anims/Sprites/Hero/A', 'Root/Anims/Sprites/Hero/B')",
         "Anim_Create: Failed, invalid argument list\n"},
        {Active::kAnimation, "Anim_Create({})", "Anim_Create: Failed, invalid argument list\n"},
        {Active::kAnimation, "Anim_SetProperty()", "Anim_SetProperty: Failed, invalid argument list\n"},
        {Active::kNone, "Anim_SetProperty('TotalFrames', 4)", "Anim_SetProperty: Failed, invalid object\n"},
        {Active::kProjectile, "Anim_SetProperty('TotalFrames', 4)", "Anim_SetProperty: Failed, invalid object\n"},
        {Active::kOtherWithAnimationNumber, "Anim_SetProperty('TotalFrames', 4)",
         "Anim_SetProperty: Failed, invalid object\n"},
        {Active::kAnimation, "Anim_SetProperty('Bogus', 4)", "Anim_SetProperty:  Failed to resolve Bogus\n"},
        {Active::kAnimation, "Anim_SetProperty('totalframes', 4)",
         "Anim_SetProperty:  Failed to resolve totalframes\n"},
        {Active::kAnimation, "Anim_SetProperty('TotalFrames')", "Anim_SetProperty:  Failed to resolve TotalFrames\n"},
        {Active::kAnimation, "Anim_SetProperty('TotalFrames', 4, 5)",
         "Anim_SetProperty:  Failed to resolve TotalFrames\n"},
        {Active::kAnimation, "Anim_SetProperty('Frame', 0)", "Anim_SetProperty:  Failed to resolve Frame\n"},
        {Active::kAnimation, "Anim_SetProperty('Frame', 0, 'Root/Images/Sprites/Hero/Run0', 3, 4)",
         "Anim_SetProperty:  Failed to resolve Frame\n"},
    };
    auto* animation = Register("Root/Anims/Sprites/Hero/Idle", new CorvelAnimation);
    animation->SetFrameCount(2);
    animation->SetFrame(0, run0_);
    auto* projectile = Register("Root/Entities/Shots/Live/Bolt", new RootObject);
    projectile->type = ObjectType::kProjectile;
    // Right number, wrong class: the number alone must not let it through.
    auto* impostor = Register("Root/Entities/Shots/Live/Impostor", new RootObject);
    impostor->type = ObjectType::kAnimation;

    // Silencing is on, yet each message below is still expected in the captured output.
    SetSilenced(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        RootObject* active = c.active == Active::kAnimation    ? animation
                             : c.active == Active::kProjectile ? projectile
                             : c.active == Active::kNone       ? nullptr
                                                               : impostor;
        library_->SetActiveObject(active);
        EXPECT_EQ(RunCapturing(c.code), c.message);
        // A failed create pushes (see FailedCreatePushesAndLeavesNothingActive).
        if (std::string(c.code).rfind("Anim_Create", 0) == 0) {
            EXPECT_EQ(library_->StackSize(), 1);
            library_->PopActiveEntity();
        }
        // After each case the active object and stack are back as set, and the Idle animation
        // keeps its two frames and its first bitmap.
        EXPECT_EQ(library_->GetActiveObject(), active);
        EXPECT_EQ(library_->StackSize(), 0);
        EXPECT_EQ(animation->GetFrameCount(), 2);
        EXPECT_EQ(animation->GetFrame(0), run0_);
    }
}

// Whatever scripts pass, the family prints and returns: no Lua error and
// nothing the sanitizers object to.
TEST_F(AnimationScripts, OddArgumentsNeverRaise) {
    SetSilenced(true);
    // Every argument list is passed to both functions under pcall, so any Lua error is collected
    // rather than stopping the script.
    std::string err = RunCapturing(R"lua(
        local P = table.pack
        local calls = {
            P("Root/Anims/Sprites/Hero/Odd"),
            P("TotalFrames", 1e300), P("TotalFrames", -1e300), P("TotalFrames", 0/0),
            P("TicksPerFrame", 0/0), P("TicksPerFrame", -1/0), P("TicksPerFrame", 1e-300),
            P("ManualTiming", {}), P("TotalFrames", 3),
            P("Frame", 0/0, "x"), P("Frame", {}, {}), P("Frame", 1, nil, "y"),
            P("Frame", 2, "Root/Images/Sprites/Hero/Run0", 1e300), P("Frame", 1, "", -1e300),
            P({}, 1), P(nil), P(), P(true, false, 1, 2, 3, 4, 5, 6, 7),
        }
        failures = {}
        for _, f in ipairs({ Anim_Create, Anim_SetProperty }) do
            for _, args in ipairs(calls) do
                local ok, message = pcall(f, table.unpack(args, 1, args.n))
                if not ok then failures[#failures + 1] = message end
            end
        end
        failures = table.concat(failures, "\n")
    )lua");
    // Some messages were printed, as expected.
    EXPECT_NE(err, "");
    // This is how LuaGlobal renders an empty string: no call raised.
    EXPECT_EQ(LuaGlobal("failures"), "string ");
    CorvelAnimation* animation = AnimationAt("Root/Anims/Sprites/Hero/Odd");
    ASSERT_NE(animation, nullptr);
    // The results are not checked. The lookups only have to run without fault on whatever state
    // the odd calls left.
    for (int32_t tick : {INT32_MIN, 0, 1, INT32_MAX}) animation->FrameAt(tick);
}

// The library's deletion callback frees the animation, never its bitmaps.
TEST_F(AnimationScripts, PurgingTheAnimationLeavesItsBitmaps) {
    Run(R"lua(
        Anim_Create("Root/Anims/Sprites/Hero/Run")
        Anim_SetProperty("TotalFrames", 1)
        Anim_SetProperty("Frame", 0, "Root/Images/Sprites/Hero/Run0")
        DL_PopActiveEntity()
        DL_Purge("Root/Anims", false)
    )lua");
    // Errors are suppressed so that the expected miss prints nothing.
    library_->SetSuppressErrors(true);
    EXPECT_EQ(library_->GetEntry("Root/Anims/Sprites/Hero/Run"), nullptr);
    library_->SetSuppressErrors(false);
    EXPECT_EQ(library_->GetEntry("Root/Images/Sprites/Hero/Run0"), run0_);
    // Reading a field touches the object, which AddressSanitizer would flag if it had been freed.
    EXPECT_EQ(run0_->GetWidth(), 0);  // still a live object under ASan
}

// VM_RemVar removes whatever its path names; an animation that borrowed the
// removed bitmap lets go of it, as after a purge.
TEST_F(AnimationScripts, RemovingABitmapEmptiesTheFramesThatShowedIt) {
    Run(R"lua(
        Anim_Create("Root/Anims/Sprites/Hero/Run")
        Anim_SetProperty("TotalFrames", 2)
        Anim_SetProperty("Frame", 0, "Root/Images/Sprites/Hero/Run0")
        Anim_SetProperty("Frame", 1, "Root/Images/Sprites/Hero/Run1")
        DL_PopActiveEntity()
        VM_RemVar("Root/Images/Sprites/Hero/Run0")
    )lua");
    auto* animation = dynamic_cast<CorvelAnimation*>(library_->GetEntry("Root/Anims/Sprites/Hero/Run"));
    ASSERT_NE(animation, nullptr);
    // Only the slot that held the removed bitmap is emptied.
    EXPECT_EQ(animation->GetFrame(0), nullptr);
    EXPECT_EQ(animation->GetFrame(1), run1_);
    // Exists is used here because it checks the path without the error a failed GetEntry prints.
    EXPECT_FALSE(library_->Exists("Root/Images/Sprites/Hero/Run0"));
}

}  // namespace
