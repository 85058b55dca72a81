// The DM_ script family: GL constants by name, so scripts can pass texture
// filters and wrap modes to ALB_SetTextureProperty without knowing numbers.

#include "core/DebugPrint.h"
#include "core/GlobalState.h"
#include "platform/DisplayManager.h"
#include "script/LuaBinding.h"

#include <string>

namespace {

// DM_GetEnumeration(name): the constant's value; 0 for a name not in the
// table (reported) or before the display manager exists (silent).
int DM_GetEnumeration(lua_State* L) {
    if (!CheckArgs(L, "DM_GetEnumeration", 1)) return ReturnInteger(L, 0);
    const DisplayManager* display = Global().displayManager;
    if (!display || !display->HasEnumerationTable()) return ReturnInteger(L, 0);
    if (const int32_t* value = display->FindEnumeration(ArgCString(L, 1))) return ReturnInteger(L, *value);
    const std::string name = ArgString(L, 1);
    Debug_ForcePrint("Error locating enumeration %s\n", name.c_str());
    return ReturnInteger(L, 0);
}

constexpr LuaFunctionRow kDisplayFunctions[] = {
    {"DM_GetEnumeration", DM_GetEnumeration},
};

}  // namespace

void RegisterDisplayFunctions(lua_State* L) { RegisterFunctions(L, kDisplayFunctions); }
