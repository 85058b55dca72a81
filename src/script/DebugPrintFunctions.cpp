// The Debug_ family: scripts trace through the same print stack as the
// engine. Their text is printed verbatim ("%" stays as it is), and a call
// with a different number of arguments (or arguments that cannot be read)
// does nothing.

#include "script/DebugPrintFunctions.h"

#include "core/DebugPrint.h"
#include "script/LuaBinding.h"

namespace {

int Debug_PushPrintLua(lua_State*, const ScriptArgs& args) {
    Debug_PushPrintText(args.Bool(1), args.Text(2));
    return 0;
}

int Debug_PushPrintSLua(lua_State*, const ScriptArgs& args) {
    Debug_PushPrintSText(args.Text(1), args.Text(2));
    return 0;
}

int Debug_PopPrintLua(lua_State*, const ScriptArgs& args) {
    Debug_PopPrintText(args.Text(1));
    return 0;
}

int Debug_PrintLua(lua_State*, const ScriptArgs& args) {
    Debug_PrintText(args.Text(1));
    return 0;
}

int Debug_ForcePrintLua(lua_State*, const ScriptArgs& args) {
    Debug_ForcePrintText(args.Text(1));
    return 0;
}

int Debug_DropEventsLua(lua_State*, const ScriptArgs&) {
    Debug_DropEvents();
    return 0;
}

// A wrong count (or unreadable arguments) is dropped without a word, so a
// trace line never turns into a failure message of its own.
constexpr ScriptFunction kFunctions[] = {
    {"Debug_PushPrint", Debug_PushPrintLua, "on, text", "",
     "Opens a trace level that is on or off and prints the text when it is on.", kCheckedQuietly},
    {"Debug_PushPrintS", Debug_PushPrintSLua, "channel, text", "",
     "Opens a trace level that is on when the boolean option named by the channel is (\"TRUE\" always is), "
     "printing the text when on.",
     kCheckedQuietly},
    {"Debug_PopPrint", Debug_PopPrintLua, "text", "", "Prints the text when the top level is on, then closes it.",
     kCheckedQuietly},
    {"Debug_Print", Debug_PrintLua, "text", "", "Prints the text when the top level is on, indented by the depth.",
     kCheckedQuietly},
    {"Debug_ForcePrint", Debug_ForcePrintLua, "text", "", "Prints the text whatever the levels, indented by the depth.",
     kCheckedQuietly},
    {"Debug_DropEvents", Debug_DropEventsLua, "", "", "Discards every input event waiting in the main queue.",
     kUnchecked},
};

const ScriptFamily kFamily{
    "Debug trace",
    "Scripts trace through the same nested print stack as the engine, on standard error: each traced activity "
    "opens a level when it begins and closes it when it ends, and lines are indented by the levels that are "
    "on. Texts are printed verbatim (\"%\" stays as it is).",
    kFunctions};

}  // namespace

void RegisterDebugFunctions(lua_State* L) { RegisterFamily(L, kFamily); }
