// Lua family AIAutoScript_: creating auto-scripts and reading or changing
// their script and interval.

#include <cstdio>
#include <string>

#include "core/GlobalState.h"
#include "entity/AIAutoScript.h"
#include "entity/EntityManager.h"
#include "script/DataLibrary.h"
#include "script/LuaBinding.h"

namespace {

// The active object as an auto-script, or null with the wrong-type message:
// only type 104 that really is one, whatever else happens to be active.
AIAutoScript* ActiveAutoScript(const char* function) {
    return ActiveAsType<AIAutoScript>(function, ObjectType::kAutoScript);
}

int AIAutoScript_Create(lua_State* L) {
    DataLibrary* library = Global().dataLibrary;
    // The creator's active object is saved even when the call then fails
    // (nothing is active until the new object is).
    if (library) library->PushActiveEntity(nullptr);
    const int count = ArgCount(L);
    const char* name = (count == 1 || count == 4) ? ArgCString(L, 1) : nullptr;
    if (!name) {
        ReportBadArgs("AIAutoScript_Create");
        return 0;
    }
    auto* script = new AIAutoScript();
    script->SetName(name);
    bool runNow = false;
    if (count == 4) {
        script->SetScriptPath(ArgString(L, 2).c_str());
        script->SetInterval(ArgInt(L, 3));
        runNow = ArgBool(L, 4);
    }
    if (library) library->SetActiveObject(script);
    if (EntityManager* manager = GetEntityManager()) {
        manager->RegisterEntity(name, script);
    } else {
        // Nobody to own it: it must not outlive this call as the active object.
        if (library) library->SetActiveObject(static_cast<RootObject*>(nullptr));
        delete script;
        return 0;
    }
    if (runNow) script->RunScript(0.0);
    return 0;
}

int AIAutoScript_SetProperty(lua_State* L) {
    const int count = ArgCount(L);
    if (!CheckArgsAtLeast(L, "AIAutoScript_SetProperty", 1)) return 0;
    AIAutoScript* script = ActiveAutoScript("AIAutoScript_SetProperty");
    if (!script) return 0;
    const std::string name = ArgString(L, 1);
    if (name == "ScriptPath" && count == 2) {
        script->SetScriptPath(ArgString(L, 2).c_str());
    } else if (name == "Interval" && count == 2) {
        script->SetInterval(ArgInt(L, 2));
    } else {
        std::fprintf(stderr, "AIAutoScript SetProperty: Error, could not resolve %s with %i args\n", name.c_str(),
                     count);
    }
    return 0;
}

int AIAutoScript_GetProperty(lua_State* L) {
    if (!CheckArgs(L, "AIAutoScript_GetProperty", 1)) return ReturnNil(L);
    AIAutoScript* script = ActiveAutoScript("AIAutoScript_GetProperty");
    if (!script) return ReturnNil(L);
    const std::string name = ArgString(L, 1);
    if (name == "ScriptPath") {
        if (script->GetScriptPath().empty()) return ReturnNil(L);
        return ReturnString(L, script->GetScriptPath().c_str());
    }
    if (name == "Interval") return ReturnInteger(L, script->GetInterval());
    std::fprintf(stderr, "AIAutoScript GetProperty: Error, could not resolve %s.\n", name.c_str());
    return 0;
}

const LuaFunctionRow kRows[] = {
    {"AIAutoScript_Create", AIAutoScript_Create},
    {"AIAutoScript_SetProperty", AIAutoScript_SetProperty},
    {"AIAutoScript_GetProperty", AIAutoScript_GetProperty},
};

}  // namespace

void RegisterAutoScriptFunctions(lua_State* L) { RegisterFunctions(L, kRows); }
