// The entity families as scripts call them: what the projectile,
// auto-script, entity manager and particle rows print and return for the
// calls whose handling their rows spell out (properties that need no
// projectile, names in any case, the shared "Center" row, a getter that
// looks for its object before the dispatch, refusals with their own
// messages and results).

#include "entity/RootProjectile.h"

#include "app/ScriptFamilies.h"
#include "core/GlobalState.h"
#include "entity/EntityManager.h"
#include "resource/CorvelAnimation.h"
#include "script/DataLibrary.h"
#include "script/LuaBinding.h"
#include "script/LuaManager.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

namespace {

class EntityFamiliesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobalState();
        RootProjectile::ResetProgramState();
        SetSilenced(false);
        Global().headless = true;
        Global().drawingEnabled = false;
        Global().dataLibrary = &library_;
        engine_.Boot({Managed::Lua, Managed::Entities});
        RegisterAllScriptFamilies(Lua());
        Run("function Join(...) local t = {} for i = 1, select('#', ...) do t[i] = tostring((select(i, ...))) end "
            "return select('#', ...) .. ':' .. table.concat(t, ',') end");
    }
    void TearDown() override {
        engine_.ShutDown();
        RootProjectile::ResetProgramState();
        ResetGlobalState();
    }
    lua_State* Lua() { return Global().luaManager->GetLuaState(); }
    // Runs the code; what it printed on the log.
    std::string Run(const std::string& code) {
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(GetLuaManager()->ExecuteString(code.c_str())) << code;
        return ::testing::internal::GetCapturedStderr();
    }
    // The call's results as "count:value,value".
    std::string Results(const std::string& call) {
        lua_State* L = Lua();
        EXPECT_EQ(luaL_dostring(L, ("return Join(" + call + ")").c_str()), 0) << call;
        const std::string text = lua_tostring(L, -1) ? lua_tostring(L, -1) : "(none)";
        lua_pop(L, 1);
        return text;
    }

    struct Case {
        const char* call;
        const char* results;  // as Results gives them
        const char* message;  // what the call printed
    };
    void Check(const Case& c) {
        SCOPED_TRACE(c.call);
        ::testing::internal::CaptureStderr();
        const std::string results = Results(c.call);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.message);
        EXPECT_EQ(results, c.results);
    }

    DataLibrary library_;
    TestEngine engine_;
};

// The siphon is program-wide: its two properties apply whatever is active
// (nothing, or something that is no projectile), without a word; at another
// count they are ordinary names, looked up on the active projectile.
TEST_F(EntityFamiliesTest, SiphonPropertiesNeedNoProjectile) {
    CorvelAnimation animation;
    for (RootObject* active : {static_cast<RootObject*>(nullptr), static_cast<RootObject*>(&animation)}) {
        SCOPED_TRACE(active ? "animation active" : "nothing active");
        RootProjectile::ResetProgramState();
        library_.SetActiveObject(active);
        EXPECT_EQ(Run("Proj_SetProperty('Siphon Activity', true) Proj_SetProperty('Siphon Position', 40, -12.5)"), "");
        EXPECT_TRUE(RootProjectile::GetSiphon().active);
        EXPECT_EQ(RootProjectile::GetSiphon().x, 40.0f);
        EXPECT_EQ(RootProjectile::GetSiphon().y, -12.5f);
        EXPECT_EQ(Run("Proj_SetProperty('Siphon Activity', false)"), "");
        EXPECT_FALSE(RootProjectile::GetSiphon().active);
        EXPECT_EQ(Run("Proj_SetProperty('Siphon Position', 1) Proj_SetProperty('siphon activity', true)"),
                  "Proj_SetProperty: Failed, rActiveObject was wrong type, or NULL.\n"
                  "Proj_SetProperty: Failed, rActiveObject was wrong type, or NULL.\n");
        EXPECT_FALSE(RootProjectile::GetSiphon().active);
        EXPECT_EQ(RootProjectile::GetSiphon().y, -12.5f);
    }
}

TEST_F(EntityFamiliesTest, ProjectileReadsAndTheirFailures) {
    ASSERT_EQ(Run("Proj_Create('Shot') Proj_SetProperty('Position', 10, 20) "
                  "Proj_SetProperty('Dimensions', -3, -4, 6, 7) Proj_SetProperty('Damage', 4)"),
              "");
    auto* shot = dynamic_cast<RootProjectile*>(library_.GetActiveObject());
    ASSERT_NE(shot, nullptr);
    // The shared row reads the record the projectile keeps: 7..16 x 16..27.
    const HitboxRecord& box = shot->Hitbox();
    EXPECT_EQ(box[HitboxRecord::kLeft], 7.0f);
    EXPECT_EQ(box[HitboxRecord::kTop], 16.0f);
    EXPECT_EQ(box[HitboxRecord::kRight], 16.0f);
    EXPECT_EQ(box[HitboxRecord::kBottom], 27.0f);
    const Case cases[] = {
        {"Proj_GetProperty('Center')", "2:11.5,21.5", ""},
        {"Proj_GetProperty('WidthAndHeight')", "2:9,11", ""},
        // Only these two are read in any case.
        {"Proj_GetProperty('dAMAGE')", "1:4", ""},
        {"Proj_GetProperty('DESCRIPTION')", "1:Unidentified", ""},
        {"Proj_GetProperty('center')", "1:nil", "Proj_GetProperty: Failed, cannot resolve center with 1 args.\n"},
        {"Proj_GetProperty('Damage', 1)", "1:nil", "Proj_GetProperty: Failed, cannot resolve Damage with 2 args.\n"},
        {"Proj_GetProperty()", "1:nil", "Proj_GetProperty: Failed, invalid argument list\n"},
        {"Proj_SetProperty('damage', 1)", "0:", "Proj_SetProperty: Failed, cannot resolve damage with 2 args.\n"},
        {"Proj_RunMove(1, 2)", "1:nil", "Proj_RunMove: Failed, invalid argument list\n"},
        {"Proj_RunWallCrawl()", "1:nil", "Proj_RunWallCrawl: Failed, invalid argument list\n"},
    };
    for (const Case& c : cases) Check(c);
    EXPECT_EQ(shot->GetDamage(), 4);

    // A failed create still pushed, so the script's pop stays balanced.
    const int depth = library_.StackSize();
    Check({"Proj_Create()", "0:", "Proj_Create: Failed, invalid argument list\n"});
    EXPECT_EQ(library_.StackSize(), depth + 1);

    library_.SetActiveObject(static_cast<RootObject*>(nullptr));
    Check({"Proj_GetProperty('Center')", "1:nil", "Proj_GetProperty: Failed, rActiveObject was wrong type, or NULL.\n"});
    Check({"Proj_GetProperty('Nothing')", "1:nil",
           "Proj_GetProperty: Failed, rActiveObject was wrong type, or NULL.\n"});
    Check({"Proj_SetProperty('Damage', 9)", "0:", "Proj_SetProperty: Failed, rActiveObject was wrong type, or NULL.\n"});
    EXPECT_EQ(shot->GetDamage(), 4);
}

// A getter on the wrong object gives nil, an unknown name nothing at all;
// the no-match lines name the family in their own words.
TEST_F(EntityFamiliesTest, AutoScriptPropertyResultsAndCreateChecks) {
    ASSERT_EQ(Run("AIAutoScript_Create('Timer', 'nowhere.lua', 5, false)"), "");
    const Case cases[] = {
        {"AIAutoScript_GetProperty('Interval')", "1:5", ""},
        {"AIAutoScript_GetProperty('ScriptPath')", "1:nowhere.lua", ""},
        {"AIAutoScript_GetProperty('Colour')", "0:", "AIAutoScript GetProperty: Error, could not resolve Colour.\n"},
        {"AIAutoScript_GetProperty('Interval', 1)", "1:nil", "AIAutoScript_GetProperty: Failed, invalid argument list\n"},
        {"AIAutoScript_SetProperty('Interval')", "0:",
         "AIAutoScript SetProperty: Error, could not resolve Interval with 1 args\n"},
        {"AIAutoScript_SetProperty()", "0:", "AIAutoScript_SetProperty: Failed, invalid argument list\n"},
    };
    for (const Case& c : cases) Check(c);

    library_.SetActiveObject(static_cast<RootObject*>(nullptr));
    Check({"AIAutoScript_GetProperty('Colour')", "1:nil",
           "AIAutoScript_GetProperty: Failed, rActiveObject was wrong type, or NULL.\n"});
    Check({"AIAutoScript_SetProperty('Colour', 1)", "0:",
           "AIAutoScript_SetProperty: Failed, rActiveObject was wrong type, or NULL.\n"});

    // Every refused create still pushes, so the script's pop stays balanced.
    const int depth = library_.StackSize();
    for (const char* call : {"AIAutoScript_Create('a', 'b')", "AIAutoScript_Create({})",
                             "AIAutoScript_Create(nil, 'p', 1, true)"})
        Check({call, "0:", "AIAutoScript_Create: Failed, invalid argument list\n"});
    EXPECT_EQ(library_.StackSize(), depth + 3);
    EXPECT_EQ(library_.GetActiveObject(), nullptr);
}

// The entity manager's functions whose refusals print or return something of
// their own, and the counts their argument lists allow.
TEST_F(EntityFamiliesTest, EntityManagerRefusalsAndForms) {
    // A at 0..10 x 0..10, B at 10..19 x 0..9: they share a column.
    for (const auto& [name, x, right] : {std::tuple{"A", 0.0f, 10.0f}, std::tuple{"B", 10.0f, 9.0f}}) {
        auto entity = std::make_unique<RootProjectile>();
        entity->SetPosition(x, 0.0f);
        entity->SetOffsets(0.0f, 0.0f, right, right);
        ASSERT_NE(GetEntityManager()->RegisterEntity(name, std::move(entity)), nullptr);
    }
    const Case cases[] = {
        {"EM_GetDistanceBetweenEntities('A', 'B')", "1:10", ""},
        {"EM_GetAngleBetweenEntities('A', 'B')", "1:90", ""},
        {"EM_GetDistanceBetweenEntities('A')", "1:10000",
         "EM_GetDistanceBetweenEntities:  Failed, invalid argument list\n - Pushing dummy value of 10000.0f\n"},
        {"EM_GetAngleBetweenEntities('A', 'B', 'C')", "1:0",
         "EM_GetAngleBetweenEntities:  Failed, invalid argument list\n - Pushing dummy value of 0.0f\n"},
        {"EM_Exists('A')", "1:true", ""},
        {"EM_Exists('By ID', -5)", "1:false", ""},
        {"EM_Exists()", "1:nil", "EM_Exists: Failed, invalid argument list\n"},
        {"EM_Exists('A', 1, 2)", "1:nil", "EM_Exists: Failed, invalid argument list\n"},
        // Two names, a rectangle and a name, or two rectangles.
        {"EM_AreEntitiesColliding('A', 'B')", "1:true", ""},
        {"EM_AreEntitiesColliding(20, 20, 30, 30, 'A')", "1:false", ""},
        {"EM_AreEntitiesColliding(0, 0, 1, 1, 2, 2, 3, 3)", "1:false", ""},
        {"EM_AreEntitiesColliding(0, 0, 2, 2, 2, 2, 3, 3)", "1:true", ""},
        {"EM_AreEntitiesColliding(0, 0, 9, 9, 'Missing')", "1:false", "Failed (nil)\n"},
        {"EM_AreEntitiesColliding('A', 'B', 'C')", "1:nil", "EM_AreEntitiesColliding: Failed, invalid argument list\n"},
        {"EM_ParticleExplosion(1, 2)", "0:", "EM_ParticleExplosion: Failed, invalid argument list\n"},
        {"Particle_SpawnSnow(1, 2, 3, 4)", "0:", "Particle_SpawnSnow: Failed, invalid argument list\n"},
        {"EM_SetCallback('a', 'b')", "0:", "EM_SetCallback: Failed, invalid argument list\n"},
        {"EM_GetTotalParticleCount()", "1:0", ""},
        {"EM_PushEntity()", "0:", "EM_PushEntity: Failed, invalid argument list\n"},
    };
    for (const Case& c : cases) Check(c);

    // The shared refusal is muted by the silence flag; the family's own forms
    // are not.
    SetSilenced(true);
    Check({"EM_Exists()", "1:nil", ""});
    Check({"EM_GetAngleBetweenEntities()", "1:0",
           "EM_GetAngleBetweenEntities:  Failed, invalid argument list\n - Pushing dummy value of 0.0f\n"});
    SetSilenced(false);
}

}  // namespace
