// The zone script functions from Lua, with the real registration: the
// zones they make and the lists they land in, their argument checks and
// messages, the active object they leave, and the edge cases that matter.

#include "actor/PlayerPony.h"
#include "entity/Zones.h"

#include "core/GlobalState.h"
#include "app/ScriptFamilies.h"
#include "entity/EntityManager.h"
#include "entity/RootProjectile.h"
#include "script/DataLibrary.h"
#include "script/LuaBinding.h"
#include "script/LuaManager.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ZoneFunctionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobalState();
        Global().headless = true;
        Global().drawingEnabled = false;
        Global().dataLibrary = &library_;
        engine_.Boot({Managed::Lua, Managed::Entities});
        RegisterAllScriptFamilies(Lua());
    }
    void TearDown() override {
        engine_.ShutDown();
        ResetGlobalState();
    }
    lua_State* Lua() { return Global().luaManager->GetLuaState(); }
    EntityManager& Manager() { return *Global().entityManager; }
    // Runs Lua and returns what it printed.
    std::string Run(const std::string& code) {
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(GetLuaManager()->ExecuteString(code.c_str())) << code;
        return ::testing::internal::GetCapturedStderr();
    }
    // The value of a Lua expression as Lua's tostring writes it.
    std::string Eval(const std::string& expression) {
        lua_State* L = Lua();
        EXPECT_EQ(luaL_dostring(L, ("return tostring(" + expression + ")").c_str()), 0) << expression;
        std::string value = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
        lua_pop(L, 1);
        return value;
    }
    template <class Zone>
    Zone* Find(const char* list, const char* name) {
        EntityList* members = Manager().FindSpecialList(list);
        return members ? dynamic_cast<Zone*>(members->Find(name)) : nullptr;
    }
    int Count(const char* list) { return Manager().FindSpecialList(list)->Count(); }

    DataLibrary library_;
    TestEngine engine_;
};

// Six arguments give equal frictions; a seventh sets only the rightward
// one; negative frictions are stored as 0; fewer than six make nothing.
TEST_F(ZoneFunctionsTest, SlideCreateFrictions) {
    struct Case {
        const char* call;
        const char* name;
        float left, right;
    } cases[] = {
        {"Slide_Create('Six', 0, 0, 10, 10, 0.5)", "Six", 0.5f, 0.5f},
        {"Slide_Create('Seven', 0, 0, 10, 10, 0.5, 0.8)", "Seven", 0.5f, 0.8f},
        {"Slide_Create('Negative', 0, 0, 10, 10, -2, -3)", "Negative", 0.0f, 0.0f},
        {"Slide_Create('Mixed', 0, 0, 10, 10, -2)", "Mixed", 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.call), "") << c.call;
        auto* zone = Find<SlideZone>("Slide List", c.name);
        ASSERT_NE(zone, nullptr) << c.call;
        EXPECT_EQ(zone->GetFrictionLeft(), c.left) << c.call;
        EXPECT_EQ(zone->GetFrictionRight(), c.right) << c.call;
        EXPECT_EQ(zone->GetExpiryTick(), -1) << c.call;
        EXPECT_EQ(zone->GetRight(), 10.0f);
    }
    EXPECT_EQ(Run("Slide_Create('Five', 0, 0, 10, 10)"), "Slide_Create: Failed, invalid argument list\n");
    EXPECT_EQ(Find<SlideZone>("Slide List", "Five"), nullptr);
}

// Lifetime 60 made at tick 500: removed by the entity manager's update in
// tick 560, 60 ticks later. Slip zones the same with their sixth argument.
TEST_F(ZoneFunctionsTest, LifetimeExpiresThroughTheUpdate) {
    Global().tickCount = 500;
    Run("Slide_Create('Melting', 0, 0, 10, 10, 0.5, 0.5, 60)\n"
        "Slip_Create('Drying', 0, 0, 10, 10, 60)\n"
        "Slip_Create('Wet', 0, 0, 10, 10)");
    ASSERT_NE(Find<SlideZone>("Slide List", "Melting"), nullptr);
    EXPECT_EQ(Find<SlideZone>("Slide List", "Melting")->GetExpiryTick(), 560);
    EXPECT_EQ(Find<SlipZone>("Slip List", "Drying")->GetExpiryTick(), 560);
    EXPECT_EQ(Find<SlipZone>("Slip List", "Wet")->GetExpiryTick(), -1);
    for (int tick = 501; tick <= 560; ++tick) {
        Global().tickCount = static_cast<uint32_t>(tick);
        Manager().Update();
        const bool alive = tick < 560;
        EXPECT_EQ(Find<SlideZone>("Slide List", "Melting") != nullptr, alive) << "tick " << tick;
        EXPECT_EQ(Find<SlipZone>("Slip List", "Drying") != nullptr, alive) << "tick " << tick;
    }
    EXPECT_NE(Find<SlipZone>("Slip List", "Wet"), nullptr);
    EXPECT_EQ(Run("Slip_Create('Short', 0, 0, 10)"), "Slip_Create: Failed, invalid argument list\n");
}

// The smallest of 1.0 and the leftward frictions of the zones holding the
// point; the right edge belongs to the zone.
TEST_F(ZoneFunctionsTest, PrevailingFriction) {
    EXPECT_EQ(Eval("Slide_GetPrevailingFriction(5, 5)"), "1");
    Run("Slide_Create('A', 0, 0, 10, 10, 0.5, 0.1)\n"
        "Slide_Create('B', 11, 0, 20, 10, 0.25)\n"
        "Slide_Create('Sticky', 0, 0, 100, 100, 3.0)");
    struct Case {
        const char* point;
        const char* friction;
    } cases[] = {
        {"10, 5", "0.5"},     // on A's right edge: A counts (its leftward friction)
        {"0, 0", "0.5"},      // A's top-left corner
        {"10.5, 5", "1"},     // only the sticky zone: above 1.0 never prevails
        {"11, 10", "0.25"},   // B's bottom-left corner
        {"200, 5", "1"},      // nothing
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Eval(std::string("Slide_GetPrevailingFriction(") + c.point + ")"), c.friction) << c.point;
    }
    EXPECT_EQ(Run("r = Slide_GetPrevailingFriction(1)"), "Slide_GetPrevailingFriction: Failed, invalid argument list\n");
    EXPECT_EQ(Eval("r"), "nil");
    Run("r = Slide_GetPrevailingFriction(1, 2, 3)");
    EXPECT_EQ(Eval("r"), "nil");
}

TEST_F(ZoneFunctionsTest, CheckpointCreateAndProperties) {
    RootObject* before = ActiveObject();
    const int stack = library_.StackSize();
    EXPECT_EQ(Run("Checkpoint_Create('', 10, 20, 30, 40)"), "");
    auto* checkpoint = Find<Checkpoint>("Checkpoint List", "Checkpoint");
    ASSERT_NE(checkpoint, nullptr);
    EXPECT_EQ(checkpoint->GetName(), "Checkpoint");  // an empty name keeps the default
    EXPECT_EQ(ActiveObject(), checkpoint);
    EXPECT_EQ(library_.StackSize(), stack + 1);
    EXPECT_EQ(checkpoint->GetLeft(), 10.0f);
    EXPECT_EQ(checkpoint->GetTop(), 20.0f);
    EXPECT_EQ(checkpoint->GetRight(), 40.0f);   // x + w
    EXPECT_EQ(checkpoint->GetBottom(), 60.0f);  // y + h

    EXPECT_EQ(Eval("Checkpoint_GetProperty('IsActivated')"), "false");
    EXPECT_EQ(Run("Checkpoint_SetProperty('Respawn Location', 100, 200)\n"
                  "Checkpoint_SetProperty('Camera', 5, 6)"),
              "");
    EXPECT_EQ(checkpoint->GetRespawnX(), 100.0f);
    EXPECT_EQ(checkpoint->GetRespawnY(), 200.0f);
    EXPECT_EQ(checkpoint->GetCameraX(), 5.0f);
    EXPECT_EQ(checkpoint->GetCameraY(), 6.0f);
    EXPECT_EQ(Run("Checkpoint_SetProperty('Respawn Location', -1, 50)"),
              "Error, checkpoint Checkpoint was given negative X value.\n");
    EXPECT_EQ(Run("Checkpoint_SetProperty('Respawn Location', 1, -50)"),
              "Error, checkpoint Checkpoint was given negative Y value.\n");
    EXPECT_EQ(checkpoint->GetRespawnX(), 100.0f);
    EXPECT_EQ(checkpoint->GetRespawnY(), 200.0f);
    EXPECT_EQ(Run("Checkpoint_SetProperty('Respawn Location', 1)"),
              "Checkpoint_SetProperty: Failed, cannot resolve Respawn Location with 2 args.\n");
    EXPECT_EQ(Run("Checkpoint_Activate()"), "");
    EXPECT_EQ(Eval("Checkpoint_GetProperty('IsActivated')"), "true");
    EXPECT_TRUE(checkpoint->IsActivated());

    Run("DL_PopActiveEntity()");
    EXPECT_EQ(ActiveObject(), before);
    // Named, and with too few arguments.
    Run("Checkpoint_Create('Gate', 0, 0, 1, 1) DL_PopActiveEntity()");
    EXPECT_NE(Find<Checkpoint>("Checkpoint List", "Gate"), nullptr);
    EXPECT_EQ(Run("Checkpoint_Create('Short', 0, 0, 1)"), "Checkpoint_Create: Failed, invalid argument list\n");
    EXPECT_EQ(library_.StackSize(), stack);
    EXPECT_EQ(Count("Checkpoint List"), 2);
    // Not a checkpoint: the wrong-type message, nothing changes.
    library_.SetActiveObject(static_cast<RootObject*>(nullptr));
    EXPECT_EQ(Run("Checkpoint_Activate()"), "Checkpoint_Activate: Failed, rActiveObject was wrong type, or NULL.\n");
    EXPECT_EQ(Run("r = Checkpoint_GetProperty('IsActivated')"),
              "Checkpoint_GetProperty: Failed, rActiveObject was wrong type, or NULL.\n");
    EXPECT_EQ(Eval("r"), "nil");
}

// DamageZone_Create saves the creator's active object before it checks
// its arguments; the new zone is left active for its properties.
TEST_F(ZoneFunctionsTest, DamageZoneCreateAndProperties) {
    const int stack = library_.StackSize();
    EXPECT_EQ(Run("DamageZone_Create()"), "DamageZone_Create: Failed, invalid argument list\n");
    EXPECT_EQ(library_.StackSize(), stack + 1);
    EXPECT_EQ(ActiveObject(), nullptr);
    EXPECT_EQ(Count("Damage Zone List"), 0);
    Run("DL_PopActiveEntity()");

    EXPECT_EQ(Run("DamageZone_Create('Spikes')\n"
                  "DamageZone_SetProperty('Rectangle', 1, 2, 3, 4)"),
              "");
    auto* zone = Find<DamageZone>("Damage Zone List", "Spikes");
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(ActiveObject(), zone);
    EXPECT_EQ(zone->GetRight(), 3.0f);
    Run("DamageZone_SetProperty('RectangleWH', 10, 20, 30, 40)\n"
        "DamageZone_SetProperty('DamageToPlayer', 4)\n"
        "DamageZone_SetProperty('IsDeathPit', true)");
    EXPECT_EQ(zone->GetLeft(), 10.0f);
    EXPECT_EQ(zone->GetBottom(), 60.0f);
    EXPECT_EQ(zone->GetDamageToPlayer(), 4);
    EXPECT_TRUE(zone->IsDeathPit());
    EXPECT_EQ(zone->DamageQuery(), 100);
    struct Case {
        const char* call;
        const char* message;
    } refused[] = {
        {"DamageZone_SetProperty('Damage', 4)", "DamageZone_SetProperty: Cannot resolve Damage with 2 args.\n"},
        {"DamageZone_SetProperty('Rectangle', 1, 2)", "DamageZone_SetProperty: Cannot resolve Rectangle with 3 args.\n"},
        {"DamageZone_SetProperty()", "DamageZone_SetProperty: Failed, invalid argument list\n"},
    };
    for (const Case& c : refused) EXPECT_EQ(Run(c.call), c.message) << c.call;
    EXPECT_EQ(zone->GetLeft(), 10.0f);
    Run("DamageZone_SetProperty('IsDeathPit', false)");
    EXPECT_FALSE(zone->IsDeathPit());
}

// Only a damage zone takes DamageZone_SetProperty: with another zone
// active it prints the wrong-type message and leaves that zone alone.
TEST_F(ZoneFunctionsTest, DamageZoneSetPropertyRefusesOtherZones) {
    Run("Checkpoint_Create('Gate', 0, 0, 10, 10)");
    auto* checkpoint = Find<Checkpoint>("Checkpoint List", "Gate");
    ASSERT_EQ(ActiveObject(), checkpoint);
    EXPECT_EQ(Run("DamageZone_SetProperty('Rectangle', 100, 100, 200, 200)"),
              "DamageZone_SetProperty: Failed, rActiveObject was wrong type, or NULL.\n");
    EXPECT_EQ(checkpoint->GetRight(), 10.0f);
}

TEST_F(ZoneFunctionsTest, RootZoneHitbox) {
    Run("Checkpoint_Create('Gate', 10, 20, 30, 40)");
    Run("a, b, c, d = RootZone_GetHitbox()");
    EXPECT_EQ(Eval("a .. ',' .. b .. ',' .. c .. ',' .. d"), "10,20,40,60");
    EXPECT_EQ(Run("RootZone_SetHitbox(1, 2, 3, 4)"), "");
    auto* checkpoint = Find<Checkpoint>("Checkpoint List", "Gate");
    EXPECT_EQ(checkpoint->GetBottom(), 4.0f);
    EXPECT_EQ(checkpoint->GetCentreX(), 2.0f);
    EXPECT_EQ(Run("RootZone_SetHitbox(1, 2, 3)"), "RootZone_SetHitbox: Failed, invalid argument list\n");
    EXPECT_EQ(checkpoint->GetBottom(), 4.0f);

    // A projectile is not a zone: four zeros and the wrong-type message.
    RootProjectile projectile;
    library_.SetActiveObject(&projectile);
    EXPECT_EQ(Run("a, b, c, d = RootZone_GetHitbox()"),
              "RootZone_GetHitbox: Failed, rActiveObject was wrong type, or NULL.\n");
    EXPECT_EQ(Eval("a .. ',' .. b .. ',' .. c .. ',' .. d"), "0,0,0,0");
    EXPECT_EQ(Run("RootZone_SetHitbox(1, 2, 3, 4)"),
              "RootZone_SetHitbox: Failed, rActiveObject was wrong type, or NULL.\n");
    library_.SetActiveObject(static_cast<RootObject*>(nullptr));
    Run("a, b, c, d = RootZone_GetHitbox()");
    EXPECT_EQ(Eval("a .. ',' .. b .. ',' .. c .. ',' .. d"), "0,0,0,0");
}

// The plain creators: exact counts, their lists, their values, and the
// active object left as it was.
TEST_F(ZoneFunctionsTest, LadderPushWaterCreate) {
    RootObject* before = ActiveObject();
    EXPECT_EQ(Run("Ladder_Create('L', 1, 2, 3, 4)\n"
                  "Push_Create('P', 0, 0, 10, 10, 1.5, -2)\n"
                  "Water_Create('W', 0, 100, 200, 300)"),
              "");
    EXPECT_EQ(ActiveObject(), before);
    ASSERT_NE(Find<LadderZone>("Ladder List", "L"), nullptr);
    EXPECT_EQ(Find<LadderZone>("Ladder List", "L")->GetTop(), 2.0f);
    auto* push = Find<PushZone>("Push List", "P");
    ASSERT_NE(push, nullptr);
    EXPECT_EQ(push->GetPushX(), 1.5f);
    EXPECT_EQ(push->GetPushY(), -2.0f);
    ASSERT_NE(Find<WaterZone>("Water List", "W"), nullptr);
    struct Case {
        const char* call;
        const char* list;
    } wrongCounts[] = {
        {"Ladder_Create('L2', 1, 2, 3)", "Ladder List"},
        {"Ladder_Create('L2', 1, 2, 3, 4, 5)", "Ladder List"},
        {"Push_Create('P2', 0, 0, 10, 10, 1)", "Push List"},
        {"Push_Create('P2', 0, 0, 10, 10, 1, 2, 3)", "Push List"},
        {"Water_Create('W2', 0, 0, 10)", "Water List"},
        {"Water_Create('W2', 0, 0, 10, 10, 5)", "Water List"},
    };
    for (const Case& c : wrongCounts) {
        const std::string function = std::string(c.call).substr(0, std::string(c.call).find('('));
        EXPECT_EQ(Run(c.call), function + ": Failed, invalid argument list\n") << c.call;
        EXPECT_EQ(Count(c.list), 1) << c.call;
    }
}

// Water made from a script is what EM_AmIInWater looks at, with the
// entity's hitbox raised 20 pixels.
TEST_F(ZoneFunctionsTest, WaterForEmAmIInWater) {
    Run("Water_Create('Pool', 0, 100, 200, 300)");
    RootEntity* player = Manager().GetPlayer();
    library_.SetActiveObject(player);
    player->SetPositionAutoCenter(50, 67, 0);  // 52 high from its top: feet at 119, raised to 99
    EXPECT_EQ(Eval("EM_AmIInWater()"), "false");
    player->SetPositionAutoCenter(50, 68, 0);  // feet at 120, raised to 100: touching
    EXPECT_EQ(Eval("EM_AmIInWater()"), "true");
}

// Every zone function called with no arguments, too many, the wrong types,
// and with no active object, a projectile or a zone active: messages only,
// never a Lua error.
TEST_F(ZoneFunctionsTest, SurvivesBadCalls) {
    ::testing::internal::CaptureStderr();
    const bool ok = GetLuaManager()->ExecuteString(R"lua(
local names = { "RootZone_GetHitbox", "RootZone_SetHitbox", "Checkpoint_Create", "Checkpoint_GetProperty",
                "Checkpoint_SetProperty", "Checkpoint_Activate", "DamageZone_Create", "DamageZone_SetProperty",
                "Ladder_Create", "Push_Create", "Slide_Create", "Slide_GetPrevailingFriction", "Slip_Create",
                "Water_Create" }
local argumentSets = {
    {}, { 1, 2, 3, 4, 5, 6, 7, 8, 9 }, { {} }, { true, false }, { nil, {} }, { "x", {}, true },
    { "Rectangle", 1e300, -1e300, 0/0, 5 }, { "Respawn Location", 0/0, 1 }, { "", 0, 0, 0, 0, -1, -1, -1e9 },
    { setmetatable({}, { __tostring = function() error("converted") end }) },
}
failures = {}
for round = 1, 3 do
    for _, name in ipairs(names) do
        if _G[name] == nil then failures[#failures + 1] = name .. " missing" end
        for _, args in ipairs(argumentSets) do
            local ok, err = pcall(_G[name], table.unpack(args, 1, 9))
            if not ok then failures[#failures + 1] = name .. ": " .. tostring(err) end
        end
    end
    if round == 1 then Checkpoint_Create("Gate", 0, 0, 1, 1) end
    if round == 2 then DL_PopActiveEntity() end
end
failureText = table.concat(failures, "\n")
)lua");
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(ok);
    EXPECT_EQ(Eval("failureText"), "");
}

}  // namespace
