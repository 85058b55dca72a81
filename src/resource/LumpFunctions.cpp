// Lua family CLF_ (the lump manager's open file).

#include "resource/CorvelLumpManager.h"
#include "script/LuaBinding.h"

namespace {

// CLF_Open's wrong-count message names the manager, not the function.
constexpr FunctionMessage kOpenBadArgs{"CorvelLumpManager: Failed, invalid argument list\n", Mute::WhenSilenced};

// The manager comes from the family's upvalue slot; when it is null, every CLF_ function does
// nothing or reports no file open.
CorvelLumpManager* Lumps(lua_State* L) { return OwnerInSlot<CorvelLumpManager>(L); }

int CLF_Open(lua_State* L, const ScriptArgs& args) {
    // A non-text argument reaches Open as null.
    if (CorvelLumpManager* lumps = Lumps(L)) lumps->Open(args.TextOrNull(1));
    return 0;
}

int CLF_Close(lua_State* L, const ScriptArgs&) {
    if (CorvelLumpManager* lumps = Lumps(L)) lumps->Close();
    return 0;
}

int CLF_IsFileOpen(lua_State* L, const ScriptArgs&) {
    CorvelLumpManager* lumps = Lumps(L);
    return ReturnBool(L, lumps && lumps->IsOpen());
}

int CLF_GetOpenPath(lua_State* L, const ScriptArgs&) {
    CorvelLumpManager* lumps = Lumps(L);
    const char* path = lumps ? lumps->GetOpenPath() : nullptr;
    // The text "NULL", not nil, is returned when no file is open or there is no manager.
    return ReturnString(L, path ? path : "NULL");
}

// Only CLF_Open checks its arguments, refusing a wrong count with the manager-named message; the
// others ignore any arguments given.
constexpr ScriptFunction kRows[] = {
    {"CLF_Open", CLF_Open, "path", "",
     "Opens the lump file at `path` in place of the one open (the same path again changes nothing); a file "
     "that is missing or damaged leaves none open.",
     Refusal{&kOpenBadArgs}},
    {"CLF_Close", CLF_Close, "", "", "Closes the open lump file.", kUnchecked},
    {"CLF_IsFileOpen", CLF_IsFileOpen, "", "bool", "Whether a lump file is open.", kUnchecked},
    {"CLF_GetOpenPath", CLF_GetOpenPath, "", "path", "The open lump file's path, \"NULL\" when none is open.",
     kUnchecked},
};

const ScriptFamily kFamily{
    "Lump files",
    "The one lump file open at a time: the packed images, palettes and scripts the DL_Extract functions read "
    "their lumps from.",
    kRows};

}  // namespace

void RegisterLumpFunctions(lua_State* L, CorvelLumpManager* const* lumps) {
    RegisterFamilyWithSlot(L, kFamily, lumps);
}
