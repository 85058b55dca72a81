// The OM_ script family: scripts (above all "Configuration.lua") read,
// change and add options by name.

#include "core/GlobalState.h"
#include "platform/OptionsManager.h"
#include "script/LuaBinding.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The Lua value a missing option reads as.
constexpr int kMissingValue = -700;

void ReportNotFound(const char* function, lua_State* L) {
    std::string name = ArgString(L, 1);
    std::fprintf(stderr, "%s:  Failed, option %s not found\n", function, name.c_str());
}

// OM_DefineOption(name, type letter, value): "B" a bool from the value's
// truth, "N" a float. A name that exists keeps its first definition.
int OM_DefineOption(lua_State* L) {
    if (!CheckArgs(L, "OM_DefineOption", 3)) return ReturnNothing(L);
    OptionsManager* options = GetOptionsManager();
    const char* name = ArgCString(L, 1);
    const char* type = ArgCString(L, 2);
    if (!options || !name || !type) return ReturnNothing(L);
    if (std::strcmp(type, "B") == 0) {
        options->DefineOwnedBool(name, ArgBool(L, 3));
    } else if (std::strcmp(type, "N") == 0) {
        options->DefineOwnedFloat(name, ArgFloat(L, 3));
    }
    return ReturnNothing(L);
}

// OM_GetOption(name): a bool as a Lua boolean, int and float as numbers.
int OM_GetOption(lua_State* L) {
    if (ArgCount(L) != 1) {
        ReportBadArgsLoud("OM_GetOption");
        return ReturnInteger(L, kMissingValue);
    }
    OptionsManager* options = GetOptionsManager();
    const char* name = ArgCString(L, 1);
    const int32_t type = options && name ? options->GetType(name) : OptionsManager::kTypeNone;
    switch (type) {
        case OptionsManager::kTypeBool: return ReturnBool(L, options->GetBool(name));
        case OptionsManager::kTypeInt: return ReturnInteger(L, options->GetInt(name));
        case OptionsManager::kTypeFloat: return ReturnNumber(L, options->GetFloat(name));
        default: break;
    }
    ReportNotFound("OM_GetOption", L);
    return ReturnInteger(L, kMissingValue);
}

// OM_SetOption(name, value): converted to the option's own type.
int OM_SetOption(lua_State* L) {
    if (ArgCount(L) != 2) {
        ReportBadArgsLoud("OM_SetOption");
        return ReturnNothing(L);
    }
    OptionsManager* options = GetOptionsManager();
    const char* name = ArgCString(L, 1);
    const int32_t type = options && name ? options->GetType(name) : OptionsManager::kTypeNone;
    switch (type) {
        case OptionsManager::kTypeBool: options->SetBool(name, ArgBool(L, 2)); break;
        case OptionsManager::kTypeInt: options->SetInt(name, ArgInt(L, 2)); break;
        case OptionsManager::kTypeFloat: options->SetFloat(name, ArgFloat(L, 2)); break;
        default: ReportNotFound("OM_SetOption", L); break;
    }
    return ReturnNothing(L);
}

constexpr LuaFunctionRow kOptionsFunctions[] = {
    {"OM_DefineOption", OM_DefineOption},
    {"OM_GetOption", OM_GetOption},
    {"OM_SetOption", OM_SetOption},
};

}  // namespace

void RegisterOptionsFunctions(lua_State* L) { RegisterFunctions(L, kOptionsFunctions); }
