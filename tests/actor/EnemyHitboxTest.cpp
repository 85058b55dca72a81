// An enemy's per-frame hitboxes against a real entity manager: the table's
// mirrored facings, the hitbox projectiles placed on the frame on show or
// parked, the player's shots hitting and missing as the frame changes, every
// access checked against the table as built after the counts change, the
// projectiles leaving with their hitbox object, and the Hitbox_ functions
// under hostile arguments.

#include "actor/EnemyHitbox.h"

#include "actor/Enemy.h"
#include "actor/EnemyAppearance.h"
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
#include <vector>

namespace {

using H = HitboxRecord;
using E = EnemyHitbox::Error;
constexpr int32_t kLeft = EnemyAppearance::kFacingLeft;
constexpr int32_t kRight = EnemyAppearance::kFacingRight;
constexpr const char* kWalk = "Root/Animations/Enemies/Tester/Walk";

class EnemyHitboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobalState();
        RootProjectile::ResetProgramState();
        SetSilenced(false);
        Global().headless = true;
        Global().drawingEnabled = false;
        Global().dataLibrary = &library_;
        engine_.Boot({Managed::Lua, Managed::Entities});
        // A two-frame walk, one tick a frame, 40 x 30.
        for (Bitmap& frame : frames_) frame.SetFrameSize(40, 30);
        walk_.SetFrameCount(2);
        walk_.SetFrame(0, &frames_[0]);
        walk_.SetFrame(1, &frames_[1]);
        library_.AddPath(kWalk);
        ASSERT_TRUE(library_.AddEntry(kWalk, &walk_, nullptr));

        enemy_ = Enemy::CreateRegistered("Tester", *GetEntityManager());
        ASSERT_NE(enemy_, nullptr);
        enemy_->SetHealth(10);
        enemy_->SetPositionAutoCenter(100.0f, 200.0f, 0.0f);
        EnemyAppearance& look = enemy_->Appearance();
        look.SetAnimationCount(1);
        look.SetAnimation(0, kWalk);
        look.SetAnimationIndex(0);
        look.SetDirectionFacing(kRight);
        look.SetDrawOffset(-4.0f, -6.0f);
    }
    void TearDown() override {
        engine_.ShutDown();
        RootProjectile::ResetProgramState();
        ResetGlobalState();
    }

    EnemyHitbox& Hitboxes() { return enemy_->Hitboxes(); }
    // `hitboxes` per frame, one animation of `frames` frames, table built.
    void Build(int32_t hitboxes, int32_t frames) {
        ASSERT_EQ(Hitboxes().SetNumberOfHitboxes(hitboxes), E::kOk);
        ASSERT_EQ(Hitboxes().SetNumberOfAnimations(1), E::kOk);
        ASSERT_EQ(Hitboxes().SetNumberOfFrames(0, frames), E::kOk);
        ASSERT_EQ(Hitboxes().AllocateHitboxData(), E::kOk);
    }
    static EnemyHitbox::Entry Rect(float x, float y, float w, float h) { return {x, y, w, h, true}; }
    // One tick of the appearance: the frame on show moves on.
    void Step() { enemy_->Appearance().Step(enemy_->Box()); }
    // A player's shot (it hits enemies) of 4 x 4 at (x, y).
    RootProjectile* Shot(float x, float y) {
        auto shot = std::make_unique<RootProjectile>();
        shot->SetPosition(x, y);
        shot->SetOffsets(0.0f, 0.0f, 4.0f, 4.0f);
        shot->SetTargetFlags(ProjectileTarget::kEnemies);
        return GetEntityManager()->RegisterProjectile("Shot", std::move(shot));
    }
    static void ExpectAt(const RootProjectile* p, float left, float top, float right, float bottom) {
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Hitbox()[H::kLeft], left);
        EXPECT_EQ(p->Hitbox()[H::kTop], top);
        EXPECT_EQ(p->Hitbox()[H::kRight], right);
        EXPECT_EQ(p->Hitbox()[H::kBottom], bottom);
    }
    // Runs Lua; what it printed on the log.
    std::string Run(const std::string& code) {
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(GetLuaManager()->ExecuteString(code.c_str())) << code;
        return ::testing::internal::GetCapturedStderr();
    }

    DataLibrary library_;
    Bitmap frames_[2];
    CorvelAnimation walk_;
    TestEngine engine_;
    Enemy* enemy_ = nullptr;
};

// Set for one facing only, an entry's other facing becomes its mirror image
// inside the animation width (x' = width - |x| - w); set for neither, it is
// reported unless missing data is ignored.
TEST_F(EnemyHitboxTest, MissingFacingsAreMirrored) {
    Build(2, 2);
    EnemyHitbox& h = Hitboxes();
    ASSERT_EQ(h.SetAnimationSize(40, 30), E::kOk);
    ASSERT_EQ(h.SetHitboxData(0, 0, kRight, 0, Rect(5, 6, 10, 12)), E::kOk);
    ASSERT_EQ(h.SetHitboxData(0, 0, kRight, 1, Rect(-3, 1, 8, 2)), E::kOk);
    ASSERT_EQ(h.SetHitboxData(0, 1, kLeft, 0, Rect(0, 0, 40, 30)), E::kOk);
    // Both facings given: left alone.
    ASSERT_EQ(h.SetHitboxData(0, 1, kLeft, 1, Rect(1, 2, 3, 4)), E::kOk);
    ASSERT_EQ(h.SetHitboxData(0, 1, kRight, 1, Rect(9, 9, 9, 9)), E::kOk);

    const std::vector<EnemyHitbox::Missing> missing = h.CalculateMissingHitboxes();
    EXPECT_TRUE(missing.empty());
    const struct {
        int32_t frame, facing, hitbox;
        float x, y, w, ht;
    } want[] = {
        {0, kLeft, 0, 25, 6, 10, 12},  // 40 - 5 - 10
        {0, kLeft, 1, 29, 1, 8, 2},    // 40 - |-3| - 8
        {1, kRight, 0, 0, 0, 40, 30},  // mirrored the other way
        {1, kLeft, 1, 1, 2, 3, 4},
        {1, kRight, 1, 9, 9, 9, 9},
    };
    for (const auto& w : want) {
        SCOPED_TRACE(testing::Message() << "frame " << w.frame << " facing " << w.facing << " hitbox " << w.hitbox);
        const EnemyHitbox::Entry* e = h.GetEntry(0, w.frame, w.facing, w.hitbox);
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(e->set);
        EXPECT_EQ(e->x, w.x);
        EXPECT_EQ(e->y, w.y);
        EXPECT_EQ(e->width, w.w);
        EXPECT_EQ(e->height, w.ht);
    }

    // A fresh table: every entry is set for neither facing.
    ASSERT_EQ(h.AllocateHitboxData(), E::kOk);
    const std::vector<EnemyHitbox::Missing> all = h.CalculateMissingHitboxes();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[3].frame, 1);
    EXPECT_EQ(all[3].hitbox, 1);
    h.SetIgnoreMissingHitboxData(true);
    EXPECT_TRUE(h.CalculateMissingHitboxes().empty());
}

// Each tick the projectiles take the rectangles of the frame on show, from
// the position plus the draw offset (100 - 4, 200 - 6); a hitbox without a
// rectangle in that frame is parked far outside the level.
TEST_F(EnemyHitboxTest, ProjectilesFollowTheFrameOrPark) {
    Build(2, 2);
    EnemyHitbox& h = Hitboxes();
    ASSERT_EQ(h.SetHitboxData(0, 0, kRight, 0, Rect(5, 6, 10, 12)), E::kOk);
    ASSERT_EQ(h.SetHitboxData(0, 0, kRight, 1, Rect(20, 0, 4, 4)), E::kOk);
    ASSERT_EQ(h.SetHitboxData(0, 1, kRight, 1, Rect(0, 0, 8, 8)), E::kOk);
    bool timed = true;

    Step();  // frame 0
    EXPECT_EQ(h.Update(timed), 0);
    EXPECT_FALSE(timed);
    ExpectAt(h.GetProjectile(0), 101, 200, 111, 212);
    ExpectAt(h.GetProjectile(1), 116, 194, 120, 198);

    Step();  // frame 1: hitbox 0 has no rectangle
    h.Update(timed);
    ExpectAt(h.GetProjectile(0), -1000, -1000, -1000, -1000);
    ExpectAt(h.GetProjectile(1), 96, 194, 104, 202);

    // Turned left, where nothing is set: both park.
    enemy_->Appearance().SetDirectionFacing(kLeft);
    h.Update(timed);
    ExpectAt(h.GetProjectile(1), -1000, -1000, -1000, -1000);
}

// A player's shot over where frame 0 has its rectangle hits on the ticks
// frame 0 shows and passes untouched on those of frame 1, whose rectangle
// is elsewhere. The winning shot's invincible-timer flag is reported.
TEST_F(EnemyHitboxTest, ShotsHitOnlyTheFrameOnShow) {
    Build(1, 2);
    EnemyHitbox& h = Hitboxes();
    ASSERT_EQ(h.SetHitboxData(0, 0, kRight, 0, Rect(0, 0, 10, 10)), E::kOk);   // 96..106, 194..204
    ASSERT_EQ(h.SetHitboxData(0, 1, kRight, 0, Rect(30, 0, 10, 10)), E::kOk);  // 126..136
    const struct {
        const char* what;
        float x, y;
        bool timer;
        int32_t damage;  // class 0 deals 1
    } ticks[] = {
        {"frame 0, over its rectangle", 100, 198, false, 1},
        {"frame 1, over frame 0's rectangle", 100, 198, false, 0},
        {"frame 0 again, timed shot", 100, 198, true, 1},
        {"frame 1, over its own rectangle", 128, 198, false, 1},
        {"frame 0, far away", 300, 300, false, 0},
    };
    for (const auto& tick : ticks) {
        SCOPED_TRACE(tick.what);
        Step();
        RootProjectile* shot = Shot(tick.x, tick.y);
        shot->SetInvincibleTimer(tick.timer, 30);
        bool timed = !tick.timer;
        EXPECT_EQ(h.Update(timed), tick.damage);
        EXPECT_EQ(timed, tick.damage > 0 && tick.timer);
        // A hit used the shot up; a miss left it flying.
        EXPECT_EQ(shot->GetDestruct(), tick.damage > 0);
        shot->SetDestruct(true);
    }

    // Disabled shots and "IgnoreDamage" take nothing.
    Step();
    Step();  // frame 0
    RootProjectile* disabled = Shot(100, 198);
    disabled->SetEnabled(false);
    bool timed = false;
    EXPECT_EQ(h.Update(timed), 0);
    EXPECT_FALSE(disabled->GetDestruct());
    disabled->SetEnabled(true);
    enemy_->SetIgnoreDamage(true);
    EXPECT_EQ(h.Update(timed), 0);
    EXPECT_FALSE(disabled->GetDestruct());
}

// Counts changed after the table was built never let an access outside it:
// the table keeps its sizes, every write and read is checked against them,
// and the update parks what the table does not cover.
TEST_F(EnemyHitboxTest, AccessesStayInsideTheTableAfterTheCountsChange) {
    EnemyHitbox& h = Hitboxes();
    ASSERT_EQ(h.SetNumberOfHitboxes(2), E::kOk);
    ASSERT_EQ(h.SetNumberOfAnimations(2), E::kOk);
    ASSERT_EQ(h.SetNumberOfFrames(0, 2), E::kOk);
    ASSERT_EQ(h.SetNumberOfFrames(1, 3), E::kOk);
    ASSERT_EQ(h.AllocateHitboxData(), E::kOk);
    ASSERT_EQ(h.SetHitboxData(1, 2, kRight, 1, Rect(1, 1, 1, 1)), E::kOk);

    // Grown counts: the table does not hold what they allow.
    ASSERT_EQ(h.SetNumberOfHitboxes(4), E::kOk);
    ASSERT_EQ(h.SetNumberOfFrames(0, 9), E::kOk);
    const struct {
        int32_t animation, frame, facing, hitbox;
        E want;
    } writes[] = {
        {0, 1, kRight, 3, E::kNotAllocated},  // hitbox 3: the table has 2
        {0, 8, kRight, 0, E::kNotAllocated},  // frame 8: the table has 2
        {0, 1, kRight, 4, E::kHitboxOutOfBounds},
        {0, 9, kRight, 0, E::kFrameOutOfBounds},
        {0, 0, -1, 0, E::kFacingNotSet},
        {2, 0, kRight, 0, E::kAnimationOutOfBounds},
        {-1, 0, kRight, 0, E::kAnimationOutOfBounds},
        {0, 1, kLeft, 1, E::kOk},
    };
    for (const auto& w : writes) {
        SCOPED_TRACE(testing::Message() << w.animation << ", " << w.frame << ", " << w.facing << ", " << w.hitbox);
        EXPECT_EQ(h.SetHitboxData(w.animation, w.frame, w.facing, w.hitbox, Rect(0, 0, 1, 1)), w.want);
    }
    EXPECT_EQ(h.SetHitboxData(0, 0, kLeft, 0, Rect(0, 0, -1, 1)), E::kNegativeSize);

    // Shrunk: one animation whose frames are not set yet. The table still
    // holds animation 1, but the counts no longer allow writing it.
    ASSERT_EQ(h.SetNumberOfAnimations(1), E::kOk);
    EXPECT_EQ(h.GetNumberOfFrames(0), 0);
    EXPECT_EQ(h.SetHitboxData(1, 2, kRight, 1, Rect(0, 0, 1, 1)), E::kAnimationOutOfBounds);
    EXPECT_EQ(h.SetHitboxData(0, 0, kRight, 0, Rect(0, 0, 1, 1)), E::kFrameOutOfBounds);
    EXPECT_NE(h.GetEntry(1, 2, kRight, 1), nullptr);
    const struct {
        int32_t animation, frame, facing, hitbox;
    } outside[] = {{1, 3, kRight, 0}, {2, 0, kRight, 0}, {0, 0, kRight, 2}, {0, 0, 2, 0}, {0, -1, kLeft, 0}};
    for (const auto& o : outside) EXPECT_EQ(h.GetEntry(o.animation, o.frame, o.facing, o.hitbox), nullptr);
    // Mirroring walks the table as built, not the counts.
    h.SetIgnoreMissingHitboxData(true);
    h.CalculateMissingHitboxes();
    EXPECT_TRUE(h.GetEntry(1, 2, kLeft, 1)->set);

    // The enemy shows animation 0, of 2 frames as the table has it, with four
    // projectiles now: the two the table has no column for are parked.
    Step();
    bool timed = false;
    EXPECT_EQ(h.Update(timed), 0);
    for (int32_t i = 0; i < 4; ++i) ExpectAt(h.GetProjectile(i), -1000, -1000, -1000, -1000);

    // Shown an index the table does not have: parked, said once.
    enemy_->Appearance().SetAnimationCount(5);
    enemy_->Appearance().SetAnimationIndex(4);
    ::testing::internal::CaptureStderr();
    h.Update(timed);
    h.Update(timed);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "EnemyHitbox::Update error, 4 animation is out of range (2)\n");

    // Cleared: the frame counts and the table go; nothing can be written.
    h.ClearHitboxes();
    EXPECT_EQ(h.GetNumberOfHitboxes(), 0);
    EXPECT_EQ(h.GetEntry(1, 2, kRight, 1), nullptr);
    EXPECT_EQ(h.SetHitboxData(0, 0, kRight, 0, Rect(0, 0, 1, 1)), E::kAnimationsNotSet);
    EXPECT_EQ(h.SetNumberOfFrames(0, 1), E::kAnimationsNotSet);
    EXPECT_EQ(h.AllocateHitboxData(), E::kAnimationsNotSet);
    EXPECT_EQ(h.Update(timed), 0);
}

// The hitbox projectiles: "Hitbox%i", hitting the player with the contact
// damage, owned by the enemy, kept on screen; they leave when the counts
// change and, on their next update, when their hitbox object dies.
TEST_F(EnemyHitboxTest, ProjectilesAreMadeAndLeave) {
    EnemyHitbox& h = Hitboxes();
    enemy_->SetContactDamage(3);
    ASSERT_EQ(h.SetNumberOfHitboxes(3), E::kOk);
    std::vector<RootProjectile*> first;
    for (int32_t i = 0; i < 3; ++i) {
        RootProjectile* p = h.GetProjectile(i);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetName(), "Hitbox" + std::to_string(i));
        EXPECT_EQ(p->GetTargetFlags(), ProjectileTarget::kPlayer);
        EXPECT_EQ(p->GetOwnerId(), enemy_->GetId());
        EXPECT_EQ(p->GetDamage(), 3);
        EXPECT_TRUE(p->GetBlockOffscreenDestruction());
        ExpectAt(p, -1000, -1000, -1000, -1000);
        first.push_back(p);
    }
    enemy_->SetContactDamage(5);
    enemy_->SetUseBoundingBoxAsHitbox(false);
    enemy_->SetBusterBlocker(true);
    EXPECT_TRUE(h.IsReflecting());
    EXPECT_EQ(first[1]->GetDamage(), 5);
    EXPECT_TRUE(first[1]->IsReflecting());
    EXPECT_TRUE(first[1]->IsBusterBlocker());

    ASSERT_EQ(h.SetNumberOfHitboxes(1), E::kOk);
    for (RootProjectile* p : first) EXPECT_TRUE(p->GetDestruct());
    RootProjectile* kept = h.GetProjectile(0);
    ASSERT_NE(kept, nullptr);
    EXPECT_NE(kept, first[0]);
    EXPECT_EQ(kept->GetDamage(), 5);
    EXPECT_TRUE(kept->IsReflecting());

    // An enemy outside the manager: its hitbox object dies with it, and its
    // projectiles see it on their next update.
    RootProjectile* orphan = nullptr;
    {
        auto loose = std::make_unique<Enemy>();
        ASSERT_EQ(loose->Hitboxes().SetNumberOfHitboxes(1), E::kOk);
        orphan = loose->Hitboxes().GetProjectile(0);
        ASSERT_NE(orphan, nullptr);
        orphan->Update();
        EXPECT_FALSE(orphan->GetDestruct());
    }
    orphan->Update();
    EXPECT_TRUE(orphan->GetDestruct());
    EXPECT_FALSE(orphan->IsEnabled());
    kept->Update();
    EXPECT_FALSE(kept->GetDestruct());
}

// The rectangles stored in an animation frame's bitmap fill that frame's
// entries for one facing, one per hitbox from hitbox 0.
TEST_F(EnemyHitboxTest, DerivedFromTheAnimationFrame) {
    Build(2, 2);
    frames_[1].AllocateHitboxes(3);
    frames_[1].SetHitbox(0, 4, 5, 14, 25);
    frames_[1].SetHitbox(1, 10, 10, 5, 5);  // the wrong way round: empty
    frames_[1].SetHitbox(2, 1, 1, 2, 2);    // past the table's two hitboxes
    EnemyHitbox& h = Hitboxes();
    ASSERT_EQ(h.DeriveFromAnimation(0, 1, kLeft), E::kOk);
    const EnemyHitbox::Entry* e = h.GetEntry(0, 1, kLeft, 0);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->set);
    EXPECT_EQ(e->x, 4);
    EXPECT_EQ(e->y, 5);
    EXPECT_EQ(e->width, 10);
    EXPECT_EQ(e->height, 20);
    EXPECT_EQ(h.GetEntry(0, 1, kLeft, 1)->width, 0);
    EXPECT_FALSE(h.GetEntry(0, 1, kRight, 0)->set);

    EXPECT_EQ(h.DeriveFromAnimation(0, 2, kLeft), E::kFrameOutOfBounds);
    EXPECT_EQ(h.DeriveFromAnimation(1, 0, kLeft), E::kAnimationOutOfBounds);
    EXPECT_EQ(h.DeriveFromAnimation(0, 0, -1), E::kFacingNotSet);
    // The animation has the frame, the table was built without it.
    ASSERT_EQ(h.SetNumberOfFrames(0, 1), E::kOk);
    ASSERT_EQ(h.AllocateHitboxData(), E::kOk);
    EXPECT_EQ(h.DeriveFromAnimation(0, 1, kLeft), E::kNotAllocated);
}

// The Hitbox_ functions as a constructor script calls them, with the
// arguments a careless or hostile script gives: each refused call says
// why and changes nothing.
TEST_F(EnemyHitboxTest, HitboxFunctionsUnderHostileArguments) {
    RegisterAllScriptFamilies(GetLuaManager()->GetLuaState());
    library_.SetActiveObject(enemy_);
    EXPECT_EQ(Run("Enemy_PushPropertyAsActiveObject('Hitbox')"), "");
    ASSERT_EQ(library_.GetActiveObject(), &Hitboxes());
    EXPECT_EQ(Run("Hitbox_SetProperty('NumberOfHitboxes', 2) Hitbox_SetProperty('NumberOfAnimations', 1) "
                  "Hitbox_SetProperty('NumberOfFramesPerAnimation', 0, 2) Hitbox_SetProperty('AnimationSize', 40, 30) "
                  "Hitbox_AllocateHitboxData() Hitbox_SetProperty('Hitbox', 0, 1, 'Right', 1, 2.9, 3, 4, 5)"),
              "");
    const EnemyHitbox::Entry* set = Hitboxes().GetEntry(0, 1, kRight, 1);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->x, 2.0f);  // whole pixels
    EXPECT_EQ(set->height, 5.0f);

    const struct {
        const char* call;
        const char* message;
    } cases[] = {
        {"Hitbox_SetProperty('Hitbox', 0, 0, 'Left', 2, 0, 0, 1, 1)",
         "EnemyHitbox::SetHitboxData error, hitbox index given out of bounds.\n"},
        {"Hitbox_SetProperty('Hitbox', 0, 0, 'Left', -1, 0, 0, 1, 1)",
         "EnemyHitbox::SetHitboxData error, hitbox index given out of bounds.\n"},
        {"Hitbox_SetProperty('Hitbox', 1e300, 0, 'Left', 0, 0, 0, 1, 1)",
         "EnemyHitbox::SetHitboxData error, Animation index given out of bounds.\n"},
        {"Hitbox_SetProperty('Hitbox', 0, 0/0, 'Left', 0, 0, 0, 1, 1)", ""},  // NaN reads as frame 0
        {"Hitbox_SetProperty('Hitbox', 0, 2, 'Left', 0, 0, 0, 1, 1)",
         "EnemyHitbox:SetHitboxData error, frame index given is out of bounds.\n"},
        {"Hitbox_SetProperty('Hitbox', 0, 0, 'Up', 0, 0, 0, 1, 1)",
         "EnemyHitbox::SetHitboxData error, direction facing not set.\n"},
        {"Hitbox_SetProperty('Hitbox', 0, 0, 'Left', 0, 0, 0, -1, 1)",
         "EnemyHitbox::SetHitboxData error, size given of hitbox were negative values.\n"},
        {"Hitbox_SetProperty('Hitbox', 0, 0, 'Left', 0)", "Hitbox_SetProperty: Failed, cannot resolve Hitbox with 5 args.\n"},
        {"Hitbox_SetProperty('NumberOfHitboxes', 1e12)",
         "EnemyHitbox::SetNumberOfHitboxes error, number of hitboxes specified is more than 64.\n"},
        {"Hitbox_SetProperty('NumberOfHitboxes', -5)",
         "EnemyHitbox::SetNumberOfHitboxes error, number of hitboxes specified is less than 1.\n"},
        {"Hitbox_SetProperty('NumberOfAnimations', 0/0)",
         "EnemyHitbox::SetNumberOfAnimations error, number of Animations specified is less than 1.\n"},
        {"Hitbox_SetProperty('NumberOfAnimations', 2^31)",
         "EnemyHitbox::SetNumberOfAnimations error, number of Animations specified is more than 4096.\n"},
        {"Hitbox_SetProperty('NumberOfFramesPerAnimation', 7, 2)",
         "EnemyHitbox::SetNumberOfFramesForAnimation error, Animation index specified is out of bounds. 7\n"},
        {"Hitbox_SetProperty('NumberOfFramesPerAnimation', 0, 0)",
         "EnemyHitbox::SetNumberOfFramesForAnimation error, number of frames specified is less than 1.\n"},
        {"Hitbox_SetProperty('NumberOfFramesPerAnimation', 0, 1e9)",
         "EnemyHitbox::SetNumberOfFramesForAnimation error, number of frames specified is more than 65536.\n"},
        {"Hitbox_SetProperty('AnimationSize', -1, 5)",
         "EnemyHitbox::SetAnimationSize error, width or height specified is a negative value.\n"},
        {"Hitbox_SetProperty('Nonsense', {})", "Hitbox_SetProperty: Failed, cannot resolve Nonsense with 2 args.\n"},
        {"Hitbox_DeriveFromAnimation(0, 0, 'Down')",
         "Hitbox_DeriveFromAnimation: Failed, direction facing Down is not Left or Right.\n"},
        {"Hitbox_DeriveFromAnimation(-3, 0, 'Left')", "Hitbox_DeriveFromAnimation: Failed, the enemy has no animation -3.\n"},
        {"Hitbox_DeriveFromAnimation(0, 5, 'Left')", "Hitbox_DeriveFromAnimation: Failed, animation 0 has no frame 5.\n"},
        {"Hitbox_DeriveFromAnimation(0, 0)", "Hitbox_DeriveFromAnimation: Failed, invalid argument list\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(Run(c.call), c.message);
        EXPECT_EQ(library_.GetActiveObject(), &Hitboxes());
    }
    // Nothing the refused calls asked for happened.
    EXPECT_EQ(Hitboxes().GetNumberOfHitboxes(), 2);
    EXPECT_EQ(Hitboxes().GetNumberOfAnimations(), 1);
    EXPECT_EQ(Hitboxes().GetNumberOfFrames(0), 2);
    EXPECT_EQ(Hitboxes().GetAnimationWidth(), 40);
    EXPECT_EQ(set->x, 2.0f);

    // Mirroring says which entries are set for neither facing.
    const std::string missing = Run("Hitbox_CalculateMissingHitboxes()");
    EXPECT_NE(missing.find("Animation index 0, frame index 1, hitbox index 0 has no hitbox set for either direction "
                           "facing.\n"),
              std::string::npos)
        << missing;
    EXPECT_EQ(Hitboxes().GetEntry(0, 1, kLeft, 1)->x, 40 - 2 - 4);

    // Pushing a projectile out of range only pops; in range, the projectile
    // takes the hitbox's place and the pop after it gives back the enemy.
    EXPECT_EQ(Run("Hitbox_PushProjectile(1e9)"), "");
    EXPECT_EQ(library_.GetActiveObject(), enemy_);
    Run("Enemy_PushPropertyAsActiveObject('Hitbox') Hitbox_PushProjectile(1)");
    EXPECT_EQ(library_.GetActiveObject(), Hitboxes().GetProjectile(1));
    EXPECT_EQ(Run("Proj_SetProperty('Damage', 4) DL_PopActiveEntity()"), "");
    EXPECT_EQ(Hitboxes().GetProjectile(1)->GetDamage(), 4);
    EXPECT_EQ(library_.GetActiveObject(), enemy_);

    // Not a hitbox: the warning (nothing active prints a null address), no
    // pop, no change.
    library_.SetActiveObject(static_cast<RootObject*>(nullptr));
    const std::string warning = "Warning, current active object is not EnemyHitbox type. (nil)\n";
    EXPECT_EQ(Run("Hitbox_SetProperty('NumberOfHitboxes', 9)"), warning);
    EXPECT_EQ(Run("Hitbox_PushProjectile(0)"), warning);
    EXPECT_EQ(Run("Hitbox_ClearHitboxes()"), warning);
    EXPECT_EQ(Hitboxes().GetNumberOfHitboxes(), 2);
}

}  // namespace
