// The LM_ family: randomness, the silence flag, the call stack, script
// archives, running scripts with arguments, and macros.

#include "core/DebugPrint.h"
#include "script/LuaBinding.h"
#include "script/LuaManager.h"
#include "util/Random.h"

#include <cstdlib>

namespace {

LuaManager* Manager(lua_State* L) { return OwnerOf<LuaManager>(L); }

// lo + r mod (hi - lo + 1). Bounds given the wrong way round are swapped,
// and the range is computed in 64 bits so no pair of int32 bounds overflows.
int LM_GetRandomNumber(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgs(args, "LM_GetRandomNumber", 2)) return ReturnInteger(L, 0);
    int64_t lo = args.Int(1), hi = args.Int(2);
    if (hi < lo) std::swap(lo, hi);
    int64_t range = hi - lo + 1;
    return ReturnInteger(L, static_cast<lua_Integer>(lo + RandomNext() % range));
}

int LM_SetSilenceFlag(lua_State* L) {
    ScriptArgs args(L);
    SetSilenced(args.Bool(1));
    return 0;
}

int LM_GetCallStack(lua_State* L) {
    ScriptArgs args(L);
    const char* path = Manager(L)->GetCallStack(args.Int(1));
    if (!path) return ReturnNil(L);
    return ReturnString(L, path);
}

int LM_BootTarballMode(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgs(args, "LM_BootTarballMode", 1)) return 0;
    Manager(L)->BootTarball(args.Text(1));
    return 0;
}

int LM_IsTarball(lua_State* L) { return ReturnBool(L, Manager(L)->IsTarball()); }

// The arguments replace the running script's own: there is one list.
int LM_ExecuteScript(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgsAtLeast(args, "LM_ExecuteScript", 1)) return 0;
    LuaManager* manager = Manager(L);
    const int count = args.Count();
    manager->SetArgumentCount(count - 1);
    for (int i = 2; i <= count; ++i) manager->AddArgument(args.Text(i));
    manager->ExecuteFile(args.Text(1));
    return 0;
}

int LM_GetNumOfArgs(lua_State* L) { return ReturnInteger(L, Manager(L)->GetArgumentCapacity()); }

int LM_GetScriptArgument(lua_State* L) {
    ScriptArgs args(L);
    const int count = args.Count();
    if (count == 0) {
        Report(kBadArgs, "LM_GetScriptArgument");
        return ReturnString(L, "NULL");
    }
    if (count >= 3) {
        // Nothing is converted; the call hands back its own last argument.
        lua_pushvalue(L, count);
        return 1;
    }
    const char* text = Manager(L)->GetArgument(args.Int(1));
    if (count == 2) return ReturnNumber(L, text ? static_cast<float>(std::atof(text)) : 0.0f);
    if (!text) return ReturnNil(L);
    return ReturnString(L, text);
}

int LM_NewMacro(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgsAtLeast(args, "LM_NewMacro", 2)) return 0;
    Manager(L)->NewMacro(args.Text(1), args.Text(2));
    return 0;
}

int LM_AppendMacro(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgsAtLeast(args, "LM_AppendMacro", 2)) return 0;
    Manager(L)->AppendMacro(args.Text(1), args.Text(2));
    return 0;
}

int LM_Call(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgsAtLeast(args, "LM_Call", 1)) return 0;
    LuaManager* manager = Manager(L);
    const int count = args.Count();
    manager->ClearMacroArguments();
    for (int i = 2; i <= count; ++i) {
        Debug_Print("Lua arg %i = %s\n", i - 2, args.Text(i));
        manager->AddMacroArgument(args.Text(i));
    }
    manager->CallMacro(args.Text(1));
    return 0;
}

const LuaFunctionRow kFunctions[] = {
    {"LM_GetRandomNumber", LM_GetRandomNumber},
    {"LM_SetSilenceFlag", LM_SetSilenceFlag},
    {"LM_GetCallStack", LM_GetCallStack},
    {"LM_BootTarballMode", LM_BootTarballMode},
    {"LM_IsTarball", LM_IsTarball},
    {"LM_ExecuteScript", LM_ExecuteScript},
    {"LM_GetNumOfArgs", LM_GetNumOfArgs},
    {"LM_GetScriptArgument", LM_GetScriptArgument},
    {"LM_NewMacro", LM_NewMacro},
    {"LM_AppendMacro", LM_AppendMacro},
    {"LM_Call", LM_Call},
};

}  // namespace

void RegisterLuaManagerFunctions(lua_State* L, LuaManager* manager) {
    RegisterFunctionsWithOwner(L, kFunctions, manager);
}
