// The Profile_ family and CM_Rebind: scripts rebind controls with binding
// strings, and record named profiles of rebinds to apply later.
//
//   Profile_Begin(name)        start recording rebinds into a new profile
//   Profile_End()              stop recording
//   Profile_SetActive(name)    apply the profile's rebinds in order
//   CM_Rebind(control, first, second)

#include "core/GlobalState.h"
#include "platform/ControlManager.h"
#include "script/LuaBinding.h"

#include <string>

namespace {

int Profile_Begin(lua_State* L) {
    if (!CheckArgs(L, "Profile_Begin", 1)) return ReturnNothing(L);
    if (ControlManager* cm = GetControlManager()) cm->BeginProfile(ArgCString(L, 1));
    return ReturnNothing(L);
}

// Takes no arguments and ignores any it is given.
int Profile_End(lua_State* L) {
    if (ControlManager* cm = GetControlManager()) cm->EndProfile();
    return ReturnNothing(L);
}

int Profile_SetActive(lua_State* L) {
    if (!CheckArgs(L, "Profile_SetActive", 1)) return ReturnNothing(L);
    if (ControlManager* cm = GetControlManager()) cm->ActivateProfile(ArgCString(L, 1));
    return ReturnNothing(L);
}

// A binding that is not a string reads as its Lua text ("nil", "true"), so
// it is reported as an unknown binding type instead of binding anything.
int CM_Rebind(lua_State* L) {
    if (!CheckArgs(L, "CM_Rebind", 3)) return ReturnNothing(L);
    ControlManager* cm = GetControlManager();
    if (!cm) return ReturnNothing(L);
    const std::string name = ArgString(L, 1);
    const std::string first = ArgString(L, 2);
    const std::string second = ArgString(L, 3);
    cm->Rebind(name.c_str(), first.c_str(), second.c_str());
    return ReturnNothing(L);
}

constexpr LuaFunctionRow kControlFunctions[] = {
    {"Profile_Begin", Profile_Begin},
    {"Profile_End", Profile_End},
    {"Profile_SetActive", Profile_SetActive},
    {"CM_Rebind", CM_Rebind},
};

}  // namespace

void RegisterControlFunctions(lua_State* L) { RegisterFunctions(L, kControlFunctions); }
