// The LM_ family: randomness, the silence flag, the call stack, script
// archives, running scripts with arguments, and macros.

#include "core/DebugPrint.h"
#include "script/LuaBinding.h"
#include "script/LuaManager.h"
#include "util/Random.h"

#include <cstdlib>

namespace {

// Every LM_ function reaches the engine through the LuaManager that RegisterLuaManagerFunctions
// handed over with this family.
LuaManager* Manager(lua_State* L) { return OwnerOf<LuaManager>(L); }

// lo + r mod (hi - lo + 1). Bounds given the wrong way round are swapped,
// and the range is computed in 64 bits so no pair of int32 bounds overflows.
int LM_GetRandomNumber(lua_State* L, const ScriptArgs& args) {
    int64_t lo = args.Int(1), hi = args.Int(2);
    if (hi < lo) std::swap(lo, hi);
    // After the swap hi >= lo, so range is at least 1 and the modulo never divides by zero. For
    // example, bounds (7, 7) give range 1 and always 7, and bounds (5, 2) become lo 2, hi 5, range
    // 4.
    int64_t range = hi - lo + 1;
    return ReturnInteger(L, static_cast<lua_Integer>(lo + RandomNext() % range));
}

int LM_SetSilenceFlag(lua_State*, const ScriptArgs& args) {
    SetSilenced(args.Bool(1));
    return 0;
}

int LM_GetCallStack(lua_State* L, const ScriptArgs& args) {
    const char* path = Manager(L)->GetCallStack(args.Int(1));
    // A depth past the outermost running script gets null from the manager, and that becomes nil
    // rather than an empty string.
    if (!path) return ReturnNil(L);
    return ReturnString(L, path);
}

int LM_BootTarballMode(lua_State* L, const ScriptArgs& args) {
    Manager(L)->BootTarball(args.Text(1));
    return 0;
}

int LM_IsTarball(lua_State* L, const ScriptArgs&) { return ReturnBool(L, Manager(L)->IsTarball()); }

// The arguments replace the running script's own: there is one list.
int LM_ExecuteScript(lua_State* L, const ScriptArgs& args) {
    LuaManager* manager = Manager(L);
    const int count = args.Count();
    // Argument 1 is the path, so it is left out of the count: LM_ExecuteScript("a.lua", "x", "y")
    // has count 3 and sets 2. The size is set before the adds, and the file runs only after them,
    // so the script sees its whole list.
    manager->SetArgumentCount(count - 1);
    for (int i = 2; i <= count; ++i) manager->AddArgument(args.Text(i));
    manager->ExecuteFile(args.Text(1));
    return 0;
}

int LM_GetNumOfArgs(lua_State* L, const ScriptArgs&) { return ReturnInteger(L, Manager(L)->GetArgumentCapacity()); }

// Any argument is taken, even one that cannot be read as text: only its
// number is read.
int LM_GetScriptArgument(lua_State* L, const ScriptArgs& args) {
    const int count = args.Count();
    // With three or more arguments there is no lookup at all: LM_GetScriptArgument(1, true, "x")
    // returns "x".
    if (count >= 3) {
        // Nothing is converted; the call hands back its own last argument.
        lua_pushvalue(L, count);
        return 1;
    }
    const char* text = Manager(L)->GetArgument(args.Int(1));
    // Only the presence of a second argument matters, not its value. LM_GetScriptArgument(1,
    // false) on the argument "2.000000" still returns 2. A missing argument gives 0 here but nil
    // below.
    if (count == 2) return ReturnNumber(L, text ? static_cast<float>(std::atof(text)) : 0.0f);
    if (!text) return ReturnNil(L);
    return ReturnString(L, text);
}

int LM_NewMacro(lua_State* L, const ScriptArgs& args) {
    Manager(L)->NewMacro(args.Text(1), args.Text(2));
    return 0;
}

int LM_AppendMacro(lua_State* L, const ScriptArgs& args) {
    Manager(L)->AppendMacro(args.Text(1), args.Text(2));
    return 0;
}

int LM_Call(lua_State* L, const ScriptArgs& args) {
    LuaManager* manager = Manager(L);
    const int count = args.Count();
    // Clearing first keeps a call with fewer arguments from seeing the previous call's leftovers
    // in its higher placeholders.
    manager->ClearMacroArguments();
    for (int i = 2; i <= count; ++i) {
        // i - 2 is the placeholder number: LM_Call("m", "a", "b") logs a as 0 and b as 1, matching
        // %0 and %1.
        Debug_Print("Lua arg %i = %s\n", i - 2, args.Text(i));
        manager->AddMacroArgument(args.Text(i));
    }
    manager->CallMacro(args.Text(1));
    return 0;
}

// Each row gives a Lua name, its function, its argument and result text, a description and,
// optionally, how a wrong count is refused. Refusal{&kBadArgs, Result::Number, 0} prints kBadArgs
// and returns 0. LM_GetScriptArgument's refusal returns the text "NULL" instead.
constexpr ScriptFunction kRows[] = {
    {"LM_GetRandomNumber", LM_GetRandomNumber, "low, high", "number",
     "A whole number from low to high, both included (bounds the wrong way round are swapped), from the "
     "program's one generator.",
     Refusal{&kBadArgs, Result::Number, 0}},
    {"LM_SetSilenceFlag", LM_SetSilenceFlag, "silenced", "",
     "Mutes (true) or unmutes the failure messages marked as muted by it.", kUnchecked},
    {"LM_GetCallStack", LM_GetCallStack, "depth", "path",
     "The path of a running script: depth 0 is the one calling, 1 the script that ran it, and so on; nil past "
     "the outermost.",
     kUnchecked},
    {"LM_BootTarballMode", LM_BootTarballMode, "archive", "",
     "Opens a script archive and compiles its scripts once; a script found in it then runs instead of the file "
     "on disk of the same path. An archive that cannot be opened closes archive mode."},
    {"LM_IsTarball", LM_IsTarball, "", "bool", "Whether a script archive is open.", kUnchecked},
    {"LM_ExecuteScript", LM_ExecuteScript, "path[, argument, ...]", "",
     "Runs the script at the path, with the arguments as its text arguments (replacing the caller's own for "
     "good)."},
    {"LM_GetNumOfArgs", LM_GetNumOfArgs, "", "count",
     "How many arguments the last script run was given (one list, shared by every running script).", kUnchecked},
    {"LM_GetScriptArgument", LM_GetScriptArgument, "index[, as number, ...]", "argument",
     "The running script's text argument by index (nil when there is none); with a second argument, as a "
     "number (0 when there is none); with more, the last argument itself.",
     Refusal{&kBadArgs, Result::Text, 0, false, "NULL", true}},
    {"LM_NewMacro", LM_NewMacro, "name, code, ...", "",
     "Makes a macro of Lua code under the name (any case), in which %0, %1... stand for LM_Call's arguments; "
     "a name already taken keeps its code. Extra arguments are ignored."},
    {"LM_AppendMacro", LM_AppendMacro, "name, code, ...", "",
     "Adds a line of code to the end of the named macro, if there is one. Extra arguments are ignored."},
    {"LM_Call", LM_Call, "name[, argument, ...]", "",
     "Runs the named macro with its placeholders replaced by the arguments (\"NULL\" for one not given)."},
};

const ScriptFamily kFamily{
    "Lua manager",
    "The script engine itself: running scripts by path with text arguments, the call stack of running scripts, "
    "script archives, named macros of Lua code, the program's random numbers and the silence flag that mutes "
    "the marked failure messages. Script arguments are always text: numbers from the engine arrive as "
    "\"2.000000\".",
    kRows};

}  // namespace

void RegisterLuaManagerFunctions(lua_State* L, LuaManager* manager) {
    // Registers every row of kFamily in L, with manager as the owner that Manager() retrieves on
    // each call.
    RegisterFamilyWithOwner(L, kFamily, manager);
}
