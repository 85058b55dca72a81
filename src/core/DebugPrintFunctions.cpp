// The Debug_ family: scripts trace through the same print stack as the
// engine. Their text is printed verbatim ("%" stays as it is), and a call
// with a different number of arguments does nothing.

#include "core/DebugPrint.h"
#include "script/LuaBinding.h"
#include "script/ScriptFamilies.h"

namespace {

int Debug_PushPrintLua(lua_State* L) {
    if (ArgCount(L) == 2) Debug_PushPrintText(ArgBool(L, 1), ArgString(L, 2).c_str());
    return 0;
}

int Debug_PushPrintSLua(lua_State* L) {
    if (ArgCount(L) == 2) Debug_PushPrintSText(ArgString(L, 1).c_str(), ArgString(L, 2).c_str());
    return 0;
}

int Debug_PopPrintLua(lua_State* L) {
    if (ArgCount(L) == 1) Debug_PopPrintText(ArgString(L, 1).c_str());
    return 0;
}

int Debug_PrintLua(lua_State* L) {
    if (ArgCount(L) == 1) Debug_PrintText(ArgString(L, 1).c_str());
    return 0;
}

int Debug_ForcePrintLua(lua_State* L) {
    if (ArgCount(L) == 1) Debug_ForcePrintText(ArgString(L, 1).c_str());
    return 0;
}

int Debug_DropEventsLua(lua_State*) {
    Debug_DropEvents();
    return 0;
}

const LuaFunctionRow kFunctions[] = {
    {"Debug_PushPrint", Debug_PushPrintLua},
    {"Debug_PushPrintS", Debug_PushPrintSLua},
    {"Debug_PopPrint", Debug_PopPrintLua},
    {"Debug_Print", Debug_PrintLua},
    {"Debug_ForcePrint", Debug_ForcePrintLua},
    {"Debug_DropEvents", Debug_DropEventsLua},
};

}  // namespace

void RegisterDebugFunctions(lua_State* L) { RegisterFunctions(L, kFunctions); }
