// The OM_ script family: scripts (above all "Configuration.lua") read,
// change and add options by name.

#include "platform/OptionsManager.h"
#include "script/LuaBinding.h"

#include <cstring>

namespace {

// The Lua value a missing option reads as.
constexpr int kMissingValue = -700;

OptionsManager* Options(lua_State* L) { return OwnerInSlot<OptionsManager>(L); }

void ReportNotFound(const char* function, const ScriptArgs& args) {
    Report(Mute::Never, "%s:  Failed, option %s not found\n", function, args.Text(1));
}

// OM_DefineOption(name, type letter, value): "B" a bool from the value's
// truth, "N" a float. A name that exists keeps its first definition.
int OM_DefineOption(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgs(args, "OM_DefineOption", 3)) return ReturnNothing(L);
    OptionsManager* options = Options(L);
    const char* name = args.TextOrNull(1);
    const char* type = args.TextOrNull(2);
    if (!options || !name || !type) return ReturnNothing(L);
    if (std::strcmp(type, "B") == 0) {
        options->DefineOwnedBool(name, args.Bool(3));
    } else if (std::strcmp(type, "N") == 0) {
        options->DefineOwnedFloat(name, args.Float(3));
    }
    return ReturnNothing(L);
}

// OM_GetOption(name): a bool as a Lua boolean, int and float as numbers.
int OM_GetOption(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgs(args, "OM_GetOption", 1, kFamilyBadArgs)) return ReturnInteger(L, kMissingValue);
    OptionsManager* options = Options(L);
    const char* name = args.TextOrNull(1);
    const int32_t type = options && name ? options->GetType(name) : OptionsManager::kTypeNone;
    switch (type) {
        case OptionsManager::kTypeBool: return ReturnBool(L, options->GetBool(name));
        case OptionsManager::kTypeInt: return ReturnInteger(L, options->GetInt(name));
        case OptionsManager::kTypeFloat: return ReturnNumber(L, options->GetFloat(name));
        default: break;
    }
    ReportNotFound("OM_GetOption", args);
    return ReturnInteger(L, kMissingValue);
}

// OM_SetOption(name, value): converted to the option's own type.
int OM_SetOption(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgs(args, "OM_SetOption", 2, kFamilyBadArgs)) return ReturnNothing(L);
    OptionsManager* options = Options(L);
    const char* name = args.TextOrNull(1);
    const int32_t type = options && name ? options->GetType(name) : OptionsManager::kTypeNone;
    switch (type) {
        case OptionsManager::kTypeBool: options->SetBool(name, args.Bool(2)); break;
        case OptionsManager::kTypeInt: options->SetInt(name, args.Int(2)); break;
        case OptionsManager::kTypeFloat: options->SetFloat(name, args.Float(2)); break;
        default: ReportNotFound("OM_SetOption", args); break;
    }
    return ReturnNothing(L);
}

constexpr LuaFunctionRow kOptionsFunctions[] = {
    {"OM_DefineOption", OM_DefineOption},
    {"OM_GetOption", OM_GetOption},
    {"OM_SetOption", OM_SetOption},
};

}  // namespace

void RegisterOptionsFunctions(lua_State* L, OptionsManager* const* options) {
    RegisterFunctionsWithSlot(L, kOptionsFunctions, options);
}
