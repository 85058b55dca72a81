// The OM_ script family: scripts (above all "Configuration.lua") read,
// change and add options by name.

#include "platform/OptionsManager.h"
#include "script/LuaBinding.h"

#include <cstring>

namespace {

// The Lua value a missing option reads as.
constexpr int kMissingValue = -700;

// Shared by OM_GetOption and OM_SetOption. The first %s is the function's name and the second is
// the option name as the script passed it.
constexpr FunctionMessage kNotFound{"%s:  Failed, option %s not found\n", Mute::Never};

// The manager in this family's slot. It may be null, and every function below tests it before use.
OptionsManager* Options(lua_State* L) { return OwnerInSlot<OptionsManager>(L); }

// "B" a bool from the value's truth, "N" a float. A name that exists keeps
// its first definition.
int OM_DefineOption(lua_State* L, const ScriptArgs& args) {
    OptionsManager* options = Options(L);
    const char* name = args.TextOrNull(1);
    const char* type = args.TextOrNull(2);
    // A missing manager, name or type makes the call a no-op that returns no Lua values.
    if (!options || !name || !type) return 0;
    // The type text must match exactly: "b" or "Number" fall through both branches and add
    // nothing, without a message.
    if (std::strcmp(type, "B") == 0) {
        // DefineOwned ignores any name that already exists, built-in ones such as "Fullscreen"
        // included, so a script cannot change an option's type or storage.
        options->DefineOwnedBool(name, args.Bool(3));
    } else if (std::strcmp(type, "N") == 0) {
        options->DefineOwnedFloat(name, args.Float(3));
    }
    return 0;
}

// A bool as a Lua boolean, int and float as numbers.
int OM_GetOption(lua_State* L, const ScriptArgs& args) {
    OptionsManager* options = Options(L);
    const char* name = args.TextOrNull(1);
    // A missing manager or name collapses to kTypeNone, which sends the switch to the not-found
    // path.
    const int32_t type = options && name ? options->GetType(name) : OptionsManager::kTypeNone;
    switch (type) {
        case OptionsManager::kTypeBool: return ReturnBool(L, options->GetBool(name));
        case OptionsManager::kTypeInt: return ReturnInteger(L, options->GetInt(name));
        case OptionsManager::kTypeFloat: return ReturnNumber(L, options->GetFloat(name));
        default: break;
    }
    Report(kNotFound, "OM_GetOption", args.Text(1));
    // A missing option reads as the number -700, not nil. An int option that really holds -700
    // therefore looks the same to a script as a missing one.
    return ReturnInteger(L, kMissingValue);
}

// Converted to the option's own type.
int OM_SetOption(lua_State* L, const ScriptArgs& args) {
    OptionsManager* options = Options(L);
    const char* name = args.TextOrNull(1);
    // The same lookup as OM_GetOption: no manager or no name counts as not found.
    const int32_t type = options && name ? options->GetType(name) : OptionsManager::kTypeNone;
    switch (type) {
        // Converted to the stored type here, so a script may pass 1 for a bool option or 2.9 for
        // an int one, which stores 2.
        case OptionsManager::kTypeBool: options->SetBool(name, args.Bool(2)); break;
        case OptionsManager::kTypeInt: options->SetInt(name, args.Int(2)); break;
        case OptionsManager::kTypeFloat: options->SetFloat(name, args.Float(2)); break;
        // Reports the name and writes nothing. The function returns no values either way.
        default: Report(kNotFound, "OM_SetOption", args.Text(1)); break;
    }
    return 0;
}

// Each row gives a Lua name, its C function, argument text, result text and help text.
// OM_GetOption's row also names kMissingValue as its number result on refusal, the same value it
// returns for a missing option.
constexpr ScriptFunction kRows[] = {
    {"OM_DefineOption", OM_DefineOption, "name, type, value", "",
     "Adds an option: type \"B\" a bool (the value's Lua truth), \"N\" a number; any other type adds nothing, "
     "and a name already defined keeps its first definition."},
    {"OM_GetOption", OM_GetOption, "name", "value",
     "The option's value: a boolean for a bool option, a number otherwise; -700 when there is no such option.",
     Refusal{&kFamilyBadArgs, Result::Number, kMissingValue}},
    {"OM_SetOption", OM_SetOption, "name, value", "",
     "Sets an option, the value converted to its type: Lua truth for a bool, whole numbers truncated toward zero "
     "for an int.",
     kFamilyChecked},
};

// Lists the message the family's functions report through.
const FunctionMessage* const kMessages[] = {&kNotFound};

const ScriptFamily kFamily{
    "Options",
    "The program's options by name: the built-in ones the engine reads (\"Fullscreen\", \"WinSizeX\", "
    "\"MusicVolume\", \"ShowFPS\", ...) and those scripts add. \"Configuration.lua\" sets them before the "
    "engine applies them; a bool option named after a debug channel (\"Debug_ControlManager\") turns that "
    "channel's trace on while it is true.",
    kRows, kMessages};

}  // namespace

void RegisterOptionsFunctions(lua_State* L, OptionsManager* const* options) {
    RegisterFamilyWithSlot(L, kFamily, options);
}
