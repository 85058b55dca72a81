// An enemy's appearance: the animation index and its warning, the facing
// and its flip toggle, the tick count and the held frame, slots that find
// their animation again after the library destroyed it, overlays and the
// puppet stand-in, and the Enemy_Appearance_ and overlay functions under
// hostile arguments.

#include "actor/EnemyAppearance.h"

#include "actor/Enemy.h"
#include "app/ScriptFamilies.h"
#include "core/GlobalState.h"
#include "entity/EntityManager.h"
#include "entity/RootProjectile.h"
#include "resource/Bitmap.h"
#include "resource/CorvelAnimation.h"
#include "script/DataLibrary.h"
#include "script/LuaBinding.h"
#include "script/LuaManager.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr int32_t kLeft = EnemyAppearance::kFacingLeft;
constexpr int32_t kRight = EnemyAppearance::kFacingRight;
constexpr const char* kWalk = "Root/Animations/Enemies/Tester/Walk";
constexpr const char* kPath = "Root/Animations/Enemies/Tester/";

class EnemyAppearanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobalState();
        RootProjectile::ResetProgramState();
        SetSilenced(false);
        Global().headless = true;
        Global().drawingEnabled = false;
        Global().dataLibrary = &library_;
        engine_.Boot({Managed::Lua, Managed::Entities});
        // Three frames of two ticks each, 24 x 32.
        for (Bitmap& frame : frames_) frame.SetFrameSize(24, 32);
        walk_.SetFrameCount(3);
        walk_.SetTicksPerFrame(2.0f);
        for (int i = 0; i < 3; ++i) walk_.SetFrame(i, &frames_[i]);
        library_.AddPath(kPath);
        ASSERT_TRUE(library_.AddEntry(kWalk, &walk_, nullptr));
        enemy_ = Enemy::CreateRegistered("Tester", *GetEntityManager());
        ASSERT_NE(enemy_, nullptr);
    }
    void TearDown() override {
        engine_.ShutDown();
        RootProjectile::ResetProgramState();
        ResetGlobalState();
    }
    EnemyAppearance& Look() { return enemy_->Appearance(); }
    void Step() { Look().Step(enemy_->Box()); }
    std::string Run(const std::string& code) {
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(GetLuaManager()->ExecuteString(code.c_str())) << code;
        return ::testing::internal::GetCapturedStderr();
    }
    // The call's results as "count:value,value".
    std::string Results(const std::string& call) {
        lua_State* L = GetLuaManager()->GetLuaState();
        EXPECT_EQ(luaL_dostring(L, ("return Join(" + call + ")").c_str()), 0) << call;
        const std::string text = lua_tostring(L, -1) ? lua_tostring(L, -1) : "(none)";
        lua_pop(L, 1);
        return text;
    }

    DataLibrary library_;
    Bitmap frames_[3];
    CorvelAnimation walk_;
    TestEngine engine_;
    Enemy* enemy_ = nullptr;
};

// -1 changes nothing; an index outside the table warns and changes nothing;
// otherwise the old index becomes the previous one (the first index set is
// its own previous one).
TEST_F(EnemyAppearanceTest, AnimationIndexAndItsWarning) {
    EXPECT_EQ(Look().GetAnimationIndex(), -1);
    ASSERT_TRUE(Look().SetAnimationCount(3));
    EXPECT_EQ(Look().GetAnimationIndex(), 0);
    const struct {
        int32_t asked, current, previous;
        const char* message;
    } steps[] = {
        {2, 2, 2, ""},
        {-1, 2, 2, ""},
        {1, 1, 2, ""},
        {3, 1, 2, "EnemyAppearance::SetAnimationIndex warning, Animation index out of bounds, 3.\n"},
        {-7, 1, 2, "EnemyAppearance::SetAnimationIndex warning, Animation index out of bounds, -7.\n"},
        {1, 1, 1, ""},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.asked);
        ::testing::internal::CaptureStderr();
        Look().SetAnimationIndex(s.asked);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), s.message);
        EXPECT_EQ(Look().GetAnimationIndex(), s.current);
        EXPECT_EQ(Look().GetPreviousAnimationIndex(), s.previous);
    }
    EXPECT_FALSE(Look().SetAnimationCount(EnemyAppearance::kMaxAnimations + 1));
    EXPECT_EQ(Look().GetAnimationCount(), 3);
    ASSERT_TRUE(Look().SetAnimationCount(-4));
    EXPECT_EQ(Look().GetAnimationCount(), 0);
}

// A facing other than the current one toggles the flip, the first one set
// included; the same facing again (or -1) changes nothing.
TEST_F(EnemyAppearanceTest, FacingTogglesTheFlipOnlyWhenItChanges) {
    const struct {
        int32_t facing;
        bool flip;
    } steps[] = {{kLeft, true}, {kLeft, true}, {-1, true}, {kRight, false}, {kRight, false}, {kLeft, true}};
    for (const auto& s : steps) {
        Look().SetDirectionFacing(s.facing);
        EXPECT_EQ(Look().GetHorizontalFlip(), s.flip) << "after " << s.facing;
    }
    EXPECT_EQ(Look().GetDirectionFacing(), kLeft);
    EXPECT_EQ(EnemyAppearance::FacingFromText("Left"), kLeft);
    EXPECT_EQ(EnemyAppearance::FacingFromText("Right"), kRight);
    EXPECT_EQ(EnemyAppearance::FacingFromText("right"), EnemyAppearance::kFacingNone);
}

// The step counts ticks on one index and restarts the count when the index
// changed; a shown frame is on show for one step, and with a hold that step
// keeps the count, so a script asking every tick keeps the frame.
TEST_F(EnemyAppearanceTest, StepCountsTicksAndHoldsAFrame) {
    ASSERT_TRUE(Look().SetAnimationCount(2));
    Look().SetAnimation(0, kWalk);
    Look().SetAnimation(1, kWalk);
    EXPECT_EQ(Look().ShownFrame(), 0);
    const struct {
        const char* what;
        int32_t index;       // asked before the step, -1 none
        int32_t show, hold;  // ShowFrame before the step, show -1 none
        int32_t counter, frame;
    } ticks[] = {
        {"first step", -1, -1, 0, 0, 0},
        {"tick 1", -1, -1, 0, 1, 0},
        {"tick 2", -1, -1, 0, 2, 1},
        {"held frame 2", -1, 2, 1, 2, 2},
        {"held again", -1, 2, 1, 2, 2},
        {"frame 0 shown, not held", -1, 0, 0, 3, 0},
        {"back to the count", -1, -1, 0, 4, 2},
        {"same index asked", 0, -1, 0, 5, 2},
        {"new index", 1, -1, 0, 0, 0},
        {"held with a new index", 0, 1, 1, 0, 1},
        {"the change counts at the next step", -1, -1, 0, 0, 0},
    };
    for (const auto& t : ticks) {
        SCOPED_TRACE(t.what);
        if (t.index >= 0) Look().SetAnimationIndex(t.index);
        if (t.show >= 0) Look().ShowFrame(t.show, t.hold == 1);
        Step();
        EXPECT_EQ(Look().GetFrameCounter(), t.counter);
        EXPECT_EQ(Look().ShownFrame(), t.frame);
    }
}

// A slot keeps its path: when the library destroys the animation the slot
// shows nothing, and an animation registered at the path again is found.
TEST_F(EnemyAppearanceTest, SlotsFindTheirAnimationAgain) {
    ASSERT_TRUE(Look().SetAnimationCount(2));
    const std::string path = std::string(kPath) + "Jump";
    auto* jump = new CorvelAnimation();
    ASSERT_TRUE(library_.AddEntry(path.c_str(), jump, DeleteAnimation));
    Look().SetAnimation(1, path);
    Look().SetAnimation(0, kWalk);
    Look().SetAnimation(2, kWalk);  // outside the table: ignored
    EXPECT_EQ(Look().GetAnimation(1), jump);
    EXPECT_EQ(Look().GetAnimation(0), &walk_);
    EXPECT_EQ(Look().GetAnimation(2), nullptr);
    EXPECT_EQ(Look().GetAnimation(-1), nullptr);

    library_.RemoveEntry(path.c_str());
    EXPECT_EQ(Look().GetAnimation(1), nullptr);
    EXPECT_EQ(Look().GetAnimation(0), &walk_);
    Look().SetAnimationIndex(1);
    Step();
    EXPECT_EQ(Look().ShownFrame(), -1);
    Look().Render();  // nothing to draw, nothing read

    auto* again = new CorvelAnimation();
    again->SetFrameCount(1);
    ASSERT_TRUE(library_.AddEntry(path.c_str(), again, DeleteAnimation));
    // A path that named nothing is asked again.
    EXPECT_EQ(Look().GetAnimation(1), again);
}

TEST_F(EnemyAppearanceTest, OverlaysAndPuppet) {
    ASSERT_TRUE(Look().SetAnimationCount(2));
    Look().AllocateOverlays(1000);
    EXPECT_EQ(Look().GetOverlayCount(), 256);
    Look().AllocateOverlays(-1);
    EXPECT_EQ(Look().GetOverlayCount(), 0);
    Look().AllocateOverlays(2);
    using R = EnemyAppearance::OverlayResult;
    EXPECT_EQ(Look().SetOverlay(1, 1, 0), R::kSet);
    EXPECT_EQ(Look().SetOverlay(2, 1, 0), R::kNoSlot);
    EXPECT_EQ(Look().SetOverlay(-1, 1, 0), R::kNoSlot);
    EXPECT_EQ(Look().SetOverlay(0, 2, 0), R::kBadAnimation);

    EXPECT_FALSE(Look().BootPuppet("Robot"));
    EXPECT_FALSE(Look().GetPuppetMode());
    EXPECT_TRUE(Look().BootPuppet("DragonTank"));
    EXPECT_TRUE(Look().GetPuppetMode());
}

// The appearance functions on the active enemy, with the arguments a
// careless or hostile script gives.
TEST_F(EnemyAppearanceTest, AppearanceFunctionsUnderHostileArguments) {
    RegisterAllScriptFamilies(GetLuaManager()->GetLuaState());
    Run("function Join(...) local t = {} for i = 1, select('#', ...) do t[i] = tostring((select(i, ...))) end "
        "return select('#', ...) .. ':' .. table.concat(t, ',') end");
    library_.SetActiveObject(enemy_);
    EXPECT_EQ(Run(std::string("Enemy_Appearance_SetProperty('AnimationsTotal', 2) "
                              "Enemy_Appearance_SetProperty('Animation', 1, '") +
                  kWalk +
                  "') Enemy_Appearance_SetProperty('AnimationIndex', 1) "
                  "Enemy_Appearance_SetProperty('AnimationOffsets', -4, 0/0) Enemy_AllocateOverlays(3)"),
              "");
    EXPECT_EQ(Look().GetAnimation(1), &walk_);
    float x = 1.0f, y = 1.0f;
    Look().GetDrawOffset(x, y);
    EXPECT_EQ(x, -4.0f);
    EXPECT_EQ(y, 0.0f);  // NaN keeps the old offset

    const struct {
        const char* call;
        const char* results;
        const char* message;
    } cases[] = {
        {"Enemy_Appearance_GetProperty('AnimationDirectionFacing')", "1:nil",
         "Enemy_Appearance_GetProperty(AnimationDirectionFacing): Error, returned a direction that is not currently "
         "translateable: -1\n"},
        {"Enemy_Appearance_SetProperty('AnimationDirectionFacing', 'Left')", "0:", ""},
        {"Enemy_Appearance_SetProperty('AnimationDirectionFacing', 'Left')", "0:", ""},
        {"Enemy_Appearance_GetProperty('AnimationDirectionFacing')", "1:Left", ""},
        {"Enemy_Appearance_SetProperty('AnimationDirectionFacing', 'Sideways')", "0:",
         "EnemyAppearance::TranslateStringDirectionFacing: Failed, invalid direction given: Sideways\n"},
        {"Enemy_Appearance_SetProperty('AnimationsTotal', 1e9)", "0:",
         "EnemyAppearance::SetAnimationsTotal error, number of Animations specified is more than 4096.\n"},
        {"Enemy_Appearance_SetProperty('Animation', 0, 'Root/Animations/Enemies/Tester/Nothing')", "0:",
         "Enemy_Appearance_SetProperty: Error, Animation Root/Animations/Enemies/Tester/Nothing failed to resolve.\n"},
        {"Enemy_Appearance_SetProperty('Animation', 2^40, 'Root/Animations/Enemies/Tester/Walk')", "0:", ""},
        {"Enemy_Appearance_SetProperty('AnimationIndex', 5)", "0:",
         "EnemyAppearance::SetAnimationIndex warning, Animation index out of bounds, 5.\n"},
        {"Enemy_Appearance_SetProperty('AnimationIndex', -1)", "0:", ""},
        {"Enemy_Appearance_SetProperty('PuppetMode', 'Robot')", "0:",
         "EnemyAppearance: Failed to boot puppet, no type Robot\n"},
        {"Enemy_Appearance_SetProperty('Rotation', 0/0)", "0:", ""},
        {"Enemy_Appearance_SetProperty('Rotation')", "0:",
         "Enemy_Appearance_SetProperty: Failed, cannot resolve Rotation with 1 args.\n"},
        {"Enemy_Appearance_SetProperty()", "0:", "Enemy_Appearance_SetProperty: Failed, invalid argument list\n"},
        {"Enemy_Appearance_GetProperty('AnimationIndex')", "1:1", ""},
        {"Enemy_Appearance_GetProperty('AnimationSize', 1)", "2:24,32", ""},
        {"Enemy_Appearance_GetProperty('AnimationSize', 0)", "2:0,0", ""},
        {"Enemy_Appearance_GetProperty('AnimationSize', -2^31)", "2:0,0", ""},
        {"Enemy_Appearance_GetProperty('PositionOf', 3)", "2:0,0", ""},
        {"Enemy_Appearance_GetProperty('RotationOf', 3)", "1:0", ""},
        {"Enemy_Appearance_GetProperty('Nothing')", "1:nil",
         "Enemy_Appearance_GetProperty: Failed, Nothing does not match any property.\n"},
        {"Enemy_Appearance_GetProperty('AnimationSize', 1, 2)", "1:nil",
         "Enemy_Appearance_GetProperty: Failed, invalid argument list\n"},
        {"Enemy_SetOverlay(300, 1, 0)", "0:", ""},
        {"Enemy_SetOverlay(0, 99, 0)", "0:", "EnemyAppearance::SetOverlay - Warning, Animation index out of bounds, 99.\n"},
        {"Enemy_SetOverlay(0, 1, 2^53)", "0:", ""},
        {"Enemy_AllocateOverlays(1e300)", "0:", ""},
        {"Enemy_AllocateOverlays()", "0:", "Enemy_AllocateOverlays: Failed, invalid argument list\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        ::testing::internal::CaptureStderr();
        const std::string results = Results(c.call);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.message);
        EXPECT_EQ(results, c.results);
    }
    // Left twice flipped once; the refused calls changed nothing.
    EXPECT_TRUE(Look().GetHorizontalFlip());
    EXPECT_EQ(Look().GetAnimationCount(), 2);
    EXPECT_EQ(Look().GetAnimationIndex(), 1);
    EXPECT_FALSE(Look().GetPuppetMode());
    EXPECT_EQ(Look().GetRotation(), 0.0f);
    EXPECT_EQ(Look().GetOverlayCount(), 256);

    // Not an enemy: the warning (nothing active prints a null address).
    library_.SetActiveObject(static_cast<RootObject*>(nullptr));
    const std::string warning = "Warning, current active object is not Enemy type. (nil)\n";
    EXPECT_EQ(Run("Enemy_Appearance_SetProperty('AnimationIndex', 0)"), warning);
    EXPECT_EQ(Run("Enemy_SetOverlay(0, 0, 0)"), warning);
    EXPECT_EQ(Run("Enemy_AllocateOverlays(0)"), warning);
    EXPECT_EQ(Look().GetOverlayCount(), 256);
}

}  // namespace
