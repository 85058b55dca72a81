// Lua family CLF_ (the lump manager's open file).

#include "resource/CorvelLumpManager.h"
#include "script/LuaBinding.h"

namespace {

CorvelLumpManager* Lumps(lua_State* L) { return OwnerInSlot<CorvelLumpManager>(L); }

int CLF_Open(lua_State* L) {
    ScriptArgs args(L);
    // The argument message names the manager, not the function.
    if (!CheckArgs(args, "CorvelLumpManager", 1)) return 0;
    if (CorvelLumpManager* lumps = Lumps(L)) lumps->Open(args.TextOrNull(1));
    return 0;
}

int CLF_Close(lua_State* L) {
    if (CorvelLumpManager* lumps = Lumps(L)) lumps->Close();
    return 0;
}

int CLF_IsFileOpen(lua_State* L) {
    CorvelLumpManager* lumps = Lumps(L);
    return ReturnBool(L, lumps && lumps->IsOpen());
}

int CLF_GetOpenPath(lua_State* L) {
    CorvelLumpManager* lumps = Lumps(L);
    const char* path = lumps ? lumps->GetOpenPath() : nullptr;
    return ReturnString(L, path ? path : "NULL");
}

const LuaFunctionRow kFunctions[] = {
    {"CLF_Open", CLF_Open},
    {"CLF_Close", CLF_Close},
    {"CLF_IsFileOpen", CLF_IsFileOpen},
    {"CLF_GetOpenPath", CLF_GetOpenPath},
};

}  // namespace

void RegisterLumpFunctions(lua_State* L, CorvelLumpManager* const* lumps) {
    RegisterFunctionsWithSlot(L, kFunctions, lumps);
}
