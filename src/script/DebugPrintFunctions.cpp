// The Debug_ family: scripts trace through the same print stack as the
// engine. Their text is printed verbatim ("%" stays as it is), and a call
// with a different number of arguments (or arguments that cannot be read)
// does nothing.

#include "script/DebugPrintFunctions.h"

#include "core/DebugPrint.h"
#include "script/LuaBinding.h"

namespace {

bool Takes(const ScriptArgs& args, int count) { return args.Count() == count && args.Readable(); }

int Debug_PushPrintLua(lua_State* L) {
    ScriptArgs args(L);
    if (Takes(args, 2)) Debug_PushPrintText(args.Bool(1), args.Text(2));
    return 0;
}

int Debug_PushPrintSLua(lua_State* L) {
    ScriptArgs args(L);
    if (Takes(args, 2)) Debug_PushPrintSText(args.Text(1), args.Text(2));
    return 0;
}

int Debug_PopPrintLua(lua_State* L) {
    ScriptArgs args(L);
    if (Takes(args, 1)) Debug_PopPrintText(args.Text(1));
    return 0;
}

int Debug_PrintLua(lua_State* L) {
    ScriptArgs args(L);
    if (Takes(args, 1)) Debug_PrintText(args.Text(1));
    return 0;
}

int Debug_ForcePrintLua(lua_State* L) {
    ScriptArgs args(L);
    if (Takes(args, 1)) Debug_ForcePrintText(args.Text(1));
    return 0;
}

int Debug_DropEventsLua(lua_State*) {
    Debug_DropEvents();
    return 0;
}

// Hand-over: the family stays plain Lua functions until the rows can say a
// refusal that prints nothing: a call with the wrong count (or unreadable
// arguments) is dropped silently, so a trace line never turns into a failure
// message of its own, and a Refusal with a message always prints it.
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
