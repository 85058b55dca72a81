// The Profile_ family and CM_Rebind: scripts rebind controls with binding
// strings, and record named profiles of rebinds to apply later.

#include "platform/ControlManager.h"
#include "script/LuaBinding.h"

namespace {

ControlManager* Controls(lua_State* L) { return OwnerInSlot<ControlManager>(L); }

int Profile_Begin(lua_State* L, const ScriptArgs& args) {
    if (ControlManager* cm = Controls(L)) cm->BeginProfile(args.TextOrNull(1));
    return 0;
}

// Takes no arguments and ignores any it is given.
int Profile_End(lua_State* L, const ScriptArgs&) {
    if (ControlManager* cm = Controls(L)) cm->EndProfile();
    return 0;
}

int Profile_SetActive(lua_State* L, const ScriptArgs& args) {
    if (ControlManager* cm = Controls(L)) cm->ActivateProfile(args.TextOrNull(1));
    return 0;
}

// A binding that is not a string reads as its Lua text ("nil", "true"), so
// it is reported as an unknown binding type instead of binding anything.
int CM_Rebind(lua_State* L, const ScriptArgs& args) {
    if (ControlManager* cm = Controls(L)) cm->Rebind(args.Text(1), args.Text(2), args.Text(3));
    return 0;
}

constexpr ScriptFunction kRows[] = {
    {"Profile_Begin", Profile_Begin, "name", "",
     "Starts recording the following CM_Rebind calls into a new profile of that name instead of applying them "
     "(nil stops recording)."},
    {"Profile_End", Profile_End, "", "", "Stops recording a profile; rebinds apply at once again.", kUnchecked},
    {"Profile_SetActive", Profile_SetActive, "name", "",
     "Applies the rebinds recorded in the first profile of that name, in order (an unknown name does nothing)."},
    {"CM_Rebind", CM_Rebind, "control, first binding, second binding", "",
     "Binds a control (\"Jump\") to two binding strings: \"KEY_\" and a key name (\"KEY_Z\", \"KEY_UP_ARROW\"), "
     "\"JOYBTN\" and a button number, \"JOYSTK\" with stick, axis and \"P\" or \"N\" (\"JOYSTK_0_1_P\"), or "
     "\"NULL\" for none; recorded instead while a profile is being recorded."},
};

const ScriptFamily kFamily{
    "Controls",
    "Rebinding the game's named controls (\"Jump\", \"Shoot\", \"Left\", ...) to keys and joystick buttons or "
    "axes, at once or recorded into named profiles that are applied later. A rebind clears the control's held "
    "state. Calls made before the control manager exists do nothing.",
    kRows};

}  // namespace

void RegisterControlFunctions(lua_State* L, ControlManager* const* controls) {
    RegisterFamilyWithSlot(L, kFamily, controls);
}
