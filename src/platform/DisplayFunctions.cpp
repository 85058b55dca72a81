// The DM_ script family: GL constants by name, so scripts can pass texture
// filters and wrap modes to ALB_SetTextureProperty without knowing numbers.

#include "core/DebugPrint.h"
#include "platform/DisplayManager.h"
#include "script/LuaBinding.h"

namespace {

// DM_GetEnumeration(name): the constant's value; 0 for a name not in the
// table (reported) or before the display manager exists (silent).
int DM_GetEnumeration(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgs(args, "DM_GetEnumeration", 1)) return ReturnInteger(L, 0);
    const DisplayManager* display = OwnerInSlot<DisplayManager>(L);
    if (!display) return ReturnInteger(L, 0);
    if (const int32_t* value = display->FindEnumeration(args.TextOrNull(1))) return ReturnInteger(L, *value);
    Debug_ForcePrint("Error locating enumeration %s\n", args.Text(1));
    return ReturnInteger(L, 0);
}

constexpr LuaFunctionRow kDisplayFunctions[] = {
    {"DM_GetEnumeration", DM_GetEnumeration},
};

}  // namespace

void RegisterDisplayFunctions(lua_State* L, DisplayManager* const* display) {
    RegisterFunctionsWithSlot(L, kDisplayFunctions, display);
}
