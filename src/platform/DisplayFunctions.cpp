// The DM_ script family: GL constants by name, so scripts can pass texture
// filters and wrap modes to ALB_SetTextureProperty without knowing numbers.

#include "platform/DisplayManager.h"
#include "script/LuaBinding.h"

namespace {

constexpr FunctionMessage kNoEnumeration{"Error locating enumeration %s\n", Mute::Never};

// 0 for a name not in the table (reported) or before the display manager
// exists (silent).
int DM_GetEnumeration(lua_State* L, const ScriptArgs& args) {
    const DisplayManager* display = OwnerInSlot<DisplayManager>(L);
    if (!display) return ReturnInteger(L, 0);
    if (const int32_t* value = display->FindEnumeration(args.TextOrNull(1))) return ReturnInteger(L, *value);
    Report(kNoEnumeration, args.Text(1));
    return ReturnInteger(L, 0);
}

constexpr ScriptFunction kRows[] = {
    {"DM_GetEnumeration", DM_GetEnumeration, "name", "value",
     "The number of a GL texture constant by its exact name (\"GL_LINEAR\", \"GL_NEAREST\", the mipmap filters, "
     "\"GL_CLAMP_TO_EDGE\", \"GL_CLAMP_TO_BORDER\", \"GL_MIRRORED_REPEAT\", \"GL_REPEAT\"); 0 for any other name.",
     Refusal{&kBadArgs, Result::Number, 0}},
};

const FunctionMessage* const kMessages[] = {&kNoEnumeration};

const ScriptFamily kFamily{
    "Display constants",
    "The GL constants scripts hand to ALB_SetTextureProperty, looked up by name so no script writes their "
    "numbers. Before the display manager exists every name reads as 0, without a message.",
    kRows, kMessages};

}  // namespace

void RegisterDisplayFunctions(lua_State* L, DisplayManager* const* display) {
    RegisterFamilyWithSlot(L, kFamily, display);
}
