// The Profile_ family and CM_Rebind: scripts rebind controls with binding
// strings, and record named profiles of rebinds to apply later.
//
//   Profile_Begin(name)        start recording rebinds into a new profile
//   Profile_End()              stop recording
//   Profile_SetActive(name)    apply the profile's rebinds in order
//   CM_Rebind(control, first, second)

#include "platform/ControlManager.h"
#include "script/LuaBinding.h"

namespace {

ControlManager* Controls(lua_State* L) { return OwnerInSlot<ControlManager>(L); }

int Profile_Begin(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgs(args, "Profile_Begin", 1)) return ReturnNothing(L);
    if (ControlManager* cm = Controls(L)) cm->BeginProfile(args.TextOrNull(1));
    return ReturnNothing(L);
}

// Takes no arguments and ignores any it is given.
int Profile_End(lua_State* L) {
    if (ControlManager* cm = Controls(L)) cm->EndProfile();
    return ReturnNothing(L);
}

int Profile_SetActive(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgs(args, "Profile_SetActive", 1)) return ReturnNothing(L);
    if (ControlManager* cm = Controls(L)) cm->ActivateProfile(args.TextOrNull(1));
    return ReturnNothing(L);
}

// A binding that is not a string reads as its Lua text ("nil", "true"), so
// it is reported as an unknown binding type instead of binding anything.
int CM_Rebind(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgs(args, "CM_Rebind", 3)) return ReturnNothing(L);
    if (ControlManager* cm = Controls(L)) cm->Rebind(args.Text(1), args.Text(2), args.Text(3));
    return ReturnNothing(L);
}

constexpr LuaFunctionRow kControlFunctions[] = {
    {"Profile_Begin", Profile_Begin},
    {"Profile_End", Profile_End},
    {"Profile_SetActive", Profile_SetActive},
    {"CM_Rebind", CM_Rebind},
};

}  // namespace

void RegisterControlFunctions(lua_State* L, ControlManager* const* controls) {
    RegisterFunctionsWithSlot(L, kControlFunctions, controls);
}
