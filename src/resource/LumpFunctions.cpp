// Lua family CLF_ (the lump manager's open file).

#include "core/GlobalState.h"
#include "resource/CorvelLumpManager.h"
#include "script/LuaBinding.h"

namespace {

int CLF_Open(lua_State* L) {
    // The argument message names the manager, not the function.
    if (!CheckArgs(L, "CorvelLumpManager", 1)) return 0;
    if (CorvelLumpManager* lumps = GetLumpManager()) lumps->Open(ArgCString(L, 1));
    return 0;
}

int CLF_Close(lua_State*) {
    if (CorvelLumpManager* lumps = GetLumpManager()) lumps->Close();
    return 0;
}

int CLF_IsFileOpen(lua_State* L) {
    CorvelLumpManager* lumps = GetLumpManager();
    return ReturnBool(L, lumps && lumps->IsOpen());
}

int CLF_GetOpenPath(lua_State* L) {
    CorvelLumpManager* lumps = GetLumpManager();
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

void RegisterLumpFunctions(lua_State* L) { RegisterFunctions(L, kFunctions); }
