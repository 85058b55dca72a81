// Zone and proxy triggers from Lua: a zone trigger runs its script once per
// entry of the player with "NoRefire" and every touching tick without, with
// itself active and its call number as the argument; water triggers count
// for EM_AmIInWater; the PTrigger_ and ZTrigger_ messages and hostile
// arguments.

#include "world/Triggers.h"

#include <unistd.h>

#include <gtest/gtest.h>
#include <lua.hpp>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/ScriptFamilies.h"
#include "core/GlobalState.h"
#include "entity/EntityManager.h"
#include "script/DataLibrary.h"
#include "script/LuaManager.h"
#include "support/Process.h"
#include "support/TestEngine.h"

namespace {

// A player the test moves by its hitbox.
class BoxPlayer final : public PlayerEntity {
public:
    // The player always reports a hitbox, and it is whatever Place last stored, so each test moves
    // the player only by calling Place.
    bool HasHitbox() override { return true; }
    void GetHitbox(HitboxRecord& out) override { out = box; }
    // The box is 19 wide and 52 high from (left, top). For example, Place(210, 100) gives 210..229
    // by 100..152, which overlaps a trigger box of 200..260 by 100..160.
    void Place(float left, float top) {
        box[HitboxRecord::kLeft] = left;
        box[HitboxRecord::kTop] = top;
        box[HitboxRecord::kRight] = left + 19.0f;
        box[HitboxRecord::kBottom] = top + 52.0f;
    }
    HitboxRecord box;
};

class TriggersTest : public ::testing::Test {
protected:
    // SetUp changes into a fresh temp directory so that relative paths such as
    // Data/Scripts/Touch.lua resolve there; savedCwd_ keeps the old directory for TearDown. The
    // player's ownership passes to the engine, and player_ stays as a raw pointer until ShutDown.
    void SetUp() override {
        ResetGlobalState();
        Global().headless = true;
        Global().drawingEnabled = false;
        dir_ = MakeTempDir("triggers");
        // getcwd returns its buffer on success, so comparing with savedCwd_ checks that the
        // directory was saved before the chdir.
        ASSERT_EQ(getcwd(savedCwd_, sizeof savedCwd_), savedCwd_);
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        Global().dataLibrary = &library_;
        engine_.Boot({Managed::Lua});
        auto player = std::make_unique<BoxPlayer>();
        player_ = player.get();
        engine_.BootEntities(std::move(player));
        RegisterAllScriptFamilies(Lua());
        std::filesystem::create_directories("Data/Scripts");
        // Each run of Touch.lua counts itself in gTouches and stores its argument 0 in gArg and
        // the trigger's active slot in gSlot; the tests read these back with Eval.
        std::ofstream("Data/Scripts/Touch.lua")
            << "gTouches = (gTouches or 0) + 1; gArg = LM_GetScriptArgument(0); "
               "gSlot = ZTrigger_GetProperty('GetActiveHitboxSlot')";
    }
    // The engine is shut down while the temp directory is still current; the old directory and a
    // clean global state are restored afterwards.
    void TearDown() override {
        engine_.ShutDown();
        EXPECT_EQ(chdir(savedCwd_), 0);
        ResetGlobalState();
    }
    lua_State* Lua() { return Global().luaManager->GetLuaState(); }
    // Stderr is captured around the call and returned, so the message tests can compare what a
    // script printed. A false return from ExecuteString fails the test.
    std::string Run(const std::string& code) {
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(Global().luaManager->ExecuteString(code.c_str())) << code;
        return ::testing::internal::GetCapturedStderr();
    }
    // Wrapping the expression in tostring makes every value come back as a string, with nil as
    // "nil". A non-string top gives "?", and the pop keeps the Lua stack balanced.
    std::string Eval(const std::string& expression) {
        EXPECT_EQ(luaL_dostring(Lua(), ("return tostring(" + expression + ")").c_str()), 0) << expression;
        std::string value = lua_tostring(Lua(), -1) ? lua_tostring(Lua(), -1) : "?";
        lua_pop(Lua(), 1);
        return value;
    }
    template <class T>
    T* Find(const char* name) {
        // A missing name and an entity of another type both give nullptr.
        return dynamic_cast<T*>(Global().entityManager->GetMainList().Find(name));
    }
    // The player at `left` for `ticks` entity updates.
    void Walk(float left, int ticks) {
        // The top is fixed at 100, so only left decides the overlap, and each tick is one entity
        // Update.
        player_->Place(left, 100.0f);
        for (int i = 0; i < ticks; ++i) Global().entityManager->Update();
    }

    std::string dir_;
    char savedCwd_[4096];
    DataLibrary library_;
    TestEngine engine_;
    BoxPlayer* player_ = nullptr;
};

// Outside, in for three ticks, out, in for two: with NoRefire two runs (one
// per entry), without it five (one per touching tick).
TEST_F(TriggersTest, NoRefireRunsOncePerEntryOtherwiseEveryTick) {
    // Both variants share one engine. Each trigger has its own name and is destroyed at the end of
    // its pass, so the second pass sees only its own trigger.
    for (bool noRefire : {true, false}) {
        const std::string name = noRefire ? "Once" : "Always";
        // Two slots are made but only slot 1 gets a box (200..260 by 100..160), and CallData hands
        // the script 7.
        Run("gTouches = 0 ZTrigger_Create('" + name +
            "') ZTrigger_SetProperty('HitboxesTotal', 2)"
            " ZTrigger_SetProperty('Hitbox', 1, 200, 100, 260, 160)"
            " ZTrigger_SetProperty('CallData', 'Data/Scripts/Touch.lua', 7)"
            " ZTrigger_SetProperty('NoRefire', " +
            std::string(noRefire ? "true" : "false") + ") DL_PopActiveEntity()");
        auto* trigger = Find<ZoneTrigger>(name.c_str());
        ASSERT_NE(trigger, nullptr);
        // At left 0 the box 0..19 misses 200..260: nothing runs and no slot is active.
        Walk(0.0f, 2);
        EXPECT_EQ(Eval("gTouches"), "0");
        EXPECT_EQ(trigger->GetActiveSlot(), -1);
        // With NoRefire, three ticks inside give one run; without it, one run per tick, so 3.
        Walk(210.0f, 3);
        EXPECT_EQ(Eval("gTouches"), noRefire ? "1" : "3") << name;
        Walk(0.0f, 1);
        // After the player leaves, the fired flag is clear, so the next entry can fire again.
        EXPECT_FALSE(trigger->HasFired());
        // The box 250..269 overlaps 200..260, giving 1+1=2 runs with NoRefire and 3+2=5 without.
        Walk(250.0f, 2);
        EXPECT_EQ(Eval("gTouches"), noRefire ? "2" : "5") << name;
        EXPECT_EQ(Eval("gArg"), "7.000000");
        EXPECT_EQ(Eval("gSlot"), "1") << "the script runs with the trigger active";
        // The trigger is marked for destruction and given one tick away from the player before the
        // next pass.
        trigger->SetDestruct(true);
        Walk(0.0f, 1);
    }
}

// "CallData" with a path only hands the script -1; no call script, no run.
TEST_F(TriggersTest, CallDataWithoutANumberHandsMinusOne) {
    // Slot 0 covers 0..50 by 0..200, but without CallData touching runs nothing, so gTouches stays
    // nil.
    Run("ZTrigger_Create('Z') ZTrigger_SetProperty('HitboxesTotal', 1) ZTrigger_SetProperty('Hitbox', 0, 0, 0, 50, 200)"
        " DL_PopActiveEntity()");
    Walk(10.0f, 1);
    EXPECT_EQ(Eval("gTouches"), "nil");
    Run("EM_PushEntity('Z') ZTrigger_SetProperty('CallData', 'Data/Scripts/Touch.lua') DL_PopActiveEntity()");
    Walk(10.0f, 1);
    EXPECT_EQ(Eval("gArg"), "-1.000000");
}

// The entity's hitbox raised 40 pixels against the hitboxes of a water
// trigger; a trigger not flagged as water does not count.
TEST_F(TriggersTest, WaterTriggersCountForAmIInWater) {
    Run("ZTrigger_Create('Pool') ZTrigger_SetProperty('HitboxesTotal', 2)"
        " ZTrigger_SetProperty('Hitbox', 1, 0, 0, 100, 100) DL_PopActiveEntity()");
    auto* pool = Find<ZoneTrigger>("Pool");
    ASSERT_NE(pool, nullptr);
    // A top of 140 raised by 40 lands on 100, the box's bottom edge, and counts as inside. A top
    // of 141 lands on 101 and does not. The third case is the same place with the water flag off.
    struct Case {
        float top;
        bool water;
        const char* expected;
    } cases[] = {
        {140.0f, true, "true"},   // raised to 100: the bottom row
        {141.0f, true, "false"},  // raised to 101: below it
        {140.0f, false, "false"},
    };
    for (const Case& c : cases) {
        pool->SetWater(c.water);
        player_->Place(10.0f, c.top);
        // The player is pushed as active for EM_AmIInWater and popped inside the function before
        // the value is returned.
        EXPECT_EQ(Eval("(function() EM_PushEntity('Player') local w = EM_AmIInWater() DL_PopActiveEntity() "
                       "return w end)()"),
                  c.expected)
            << c.top << " water " << c.water;
    }
    // No entity update has run in this test, so the active slot of 1 comes from the water checks.
    EXPECT_EQ(pool->GetActiveSlot(), 1);
}

TEST_F(TriggersTest, MessagesAndHostileArguments) {
    // Both triggers are created and popped, leaving no active object.
    Run("PTrigger_Create('Proxy') DL_PopActiveEntity() ZTrigger_Create('Zone') DL_PopActiveEntity()");
    struct Case {
        const char* call;
        const char* printed;
    } cases[] = {
        {"EM_PushEntity('Proxy') PTrigger_SetProperty('Hitbox', 1, 2, 3, 4) DL_PopActiveEntity()", ""},
        {"EM_PushEntity('Proxy') PTrigger_SetProperty() DL_PopActiveEntity()",
         "PTrigger_SetProperty: Failed, invalid argument list\n"},
        {"EM_PushEntity('Proxy') PTrigger_SetProperty('Hitbox', 1) DL_PopActiveEntity()",
         "PTrigger_SetProperty:  Failed, could not resolve Hitbox with 2 args\n"},
        {"EM_PushEntity('Zone') PTrigger_SetProperty('Hitbox', 1, 2, 3, 4) DL_PopActiveEntity()",
         "PTrigger_SetProperty:  Failed, invalid object\n"},
        {"EM_PushEntity('Proxy') ZTrigger_SetProperty('NoRefire', true) DL_PopActiveEntity()",
         "ZTrigger_SetProperty:  Failed, invalid object\n"},
        {"PTrigger_Create() DL_PopActiveEntity()", "PTrigger_Create: Failed, invalid argument list\n"},
        {"ZTrigger_Create('A', 'B') DL_PopActiveEntity()", "ZTrigger_Create: Failed, invalid argument list\n"},
        {"EM_PushEntity('Zone') ZTrigger_SetProperty('HitboxesTotal', 1e15) DL_PopActiveEntity()",
         "4096 are made"},
        {"EM_PushEntity('Zone') ZTrigger_SetProperty('HitboxesTotal', -3) DL_PopActiveEntity()", ""},
        {"EM_PushEntity('Zone') ZTrigger_SetProperty('HitboxesTotal', 2) ZTrigger_SetProperty('Hitbox', 2, 1, 1, 1, 1)"
         " ZTrigger_SetProperty('Hitbox', -1, 1, 1, 1, 1) DL_PopActiveEntity()",
         ""},
        {"EM_PushEntity('Zone') ZTrigger_SetProperty('Hitbox', 0, 0/0, 1e300, -1e300, 5) DL_PopActiveEntity()", ""},
        {"EM_PushEntity('Zone') ZTrigger_SetProperty('Sideways', 1) DL_PopActiveEntity()",
         "ZTrigger_SetProperty: Failed, cannot resolve Sideways with 2 args.\n"},
        {"EM_PushEntity('Zone') gDims = {ZTrigger_GetProperty('GetDimensionsOfHitbox', 99)} DL_PopActiveEntity()", ""},
        {"EM_PushEntity('Proxy') gNone = ZTrigger_GetProperty('GetActiveHitboxSlot') DL_PopActiveEntity()",
         "ZTrigger_GetProperty: Failed, rActiveObject was wrong type, or NULL.\n"},
    };
    for (const Case& c : cases) {
        const std::string printed = Run(c.call);
        // A non-empty expected text is matched as a substring, spacing included; an empty one
        // demands no output at all.
        if (*c.printed) {
            EXPECT_NE(printed.find(c.printed), std::string::npos) << c.call << "\n" << printed;
        } else {
            EXPECT_EQ(printed, "") << c.call;
        }
    }
    auto* proxy = Find<ProxyTrigger>("Proxy");
    ASSERT_NE(proxy, nullptr);
    // The first case set the proxy's box to 1, 2, 3, 4, and its third number, 3, reads back as the
    // right edge.
    EXPECT_EQ(proxy->GetType(), ObjectType::kProxyTrigger);
    EXPECT_EQ(proxy->GetRight(), 3.0f);
    EXPECT_FALSE(proxy->IsActive()) << "a plain proxy trigger does nothing";
    auto* zone = Find<ZoneTrigger>("Zone");
    ASSERT_NE(zone, nullptr);
    // Of the counts 1e15, -3 and 2, the last one that ran, 2, is what remains.
    EXPECT_EQ(zone->GetHitboxCount(), 2);
    // Slot 99 is out of range, yet the call still returns four values, and the first and fourth
    // are 0.
    EXPECT_EQ(Eval("#gDims .. ' ' .. gDims[1] .. ' ' .. gDims[4]"), "4 0 0");
    EXPECT_EQ(Eval("gNone"), "nil");
    // Every create pushed, every script popped: the stack is where it was.
    EXPECT_EQ(Global().dataLibrary->GetActiveObject(), nullptr);
    // Two ticks run with all the hostile values above in place.
    Walk(0.0f, 2);
}

}  // namespace
