// Every registered script function (every row of every family the program
// registers), called with no arguments, too many and the wrong types, must
// print its message and return normally: no Lua error, no crash, nothing
// the sanitizers object to.

#include "core/DebugPrint.h"
#include "app/Engine.h"
#include "core/GlobalState.h"
#include "entity/EntityManager.h"
#include "platform/OptionsManager.h"
#include "script/CorvelFileSystem.h"
#include "script/DataLibrary.h"
#include "script/LuaBinding.h"
#include "script/LuaManager.h"
#include "app/ScriptFamilies.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

const char kCallEverything[] = R"lua(
local argumentSets = {
    {},
    { 1, 2, 3, 4, 5, 6, 7, 8, 9 },
    { {} },
    { true, false },
    { nil, {} },
    { "x", {}, true },
    { "Root/A/B/C/D", "S", {} },
    { "Root/A/B/C/D", "N", 1e300 },
    { -1e300, 0/0, "" },
    { "ShowFPS", {} },
    -- Values whose conversion to text would run script code.
    { setmetatable({}, { __tostring = function() error("converted") end }) },
    { "Root/A/B/C/D", setmetatable({}, { __tostring = function() return "S" end }), 5 },
}
table.sort(names)
failures, called = {}, 0
for _, name in ipairs(names) do
    for _, args in ipairs(argumentSets) do
        local ok, err = pcall(_G[name], table.unpack(args, 1, 9))
        called = called + 1
        if not ok then failures[#failures + 1] = name .. ": " .. tostring(err) end
    end
end
LM_SetSilenceFlag(false)
functionCount = #names
failureText = table.concat(failures, "\n")
)lua";

TEST(ScriptFamilies, EveryFunctionSurvivesBadCalls) {
    ResetGlobalState();
    GlobalState& g = Global();
    g.headless = true;
    g.drawingEnabled = false;
    auto engine = std::make_unique<Engine>();
    Publish(engine->scanners, g.scannerList, true);
    Publish(engine->lua, g.luaManager);
    Publish(engine->options, g.optionsManager);
    Publish(engine->dataLibrary, g.dataLibrary);
    Publish(engine->entities, g.entityManager);
    lua_State* L = g.luaManager->GetLuaState();
    RegisterAllScriptFamilies(L);

    // The names to call, from the rows: a new family is called without
    // being listed here.
    lua_newtable(L);
    int count = 0;
    for (const ScriptFamily* family : RegisteredFamilies(L)) {
        for (const ScriptFunction& row : family->functions) {
            lua_pushstring(L, row.name);
            lua_rawseti(L, -2, ++count);
        }
    }
    lua_setglobal(L, "names");

    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    bool ok = g.luaManager->ExecuteString(kCallEverything);
    ::testing::internal::GetCapturedStdout();
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(ok);

    lua_getglobal(L, "failureText");
    EXPECT_STREQ(lua_tostring(L, -1), "");
    lua_getglobal(L, "functionCount");
    EXPECT_GE(lua_tointeger(L, -1), 170) << "families missing from the registration";
    lua_pop(L, 2);

    engine.reset();
    ResetGlobalState();
    Debug_ResetForTests();
    SetSilenced(false);
}

}  // namespace
