// Lua family AIAutoScript_: creating auto-scripts and reading or changing
// their script and interval. The entity manager is the family's upvalue.

#include <memory>

#include "entity/AIAutoScript.h"
#include "entity/EntityManager.h"
#include "script/DataLibrary.h"
#include "script/LuaBinding.h"

namespace {

// The active object as an auto-script, or null with the wrong-type message:
// only type 104 that really is one, whatever else happens to be active.
AIAutoScript* ActiveAutoScript(const char* function) {
    return ActiveAs<AIAutoScript>(function, TypeIn<ObjectType::kAutoScript>);
}

int SetScriptPath(lua_State*, const ScriptArgs& args, AIAutoScript& script) {
    script.SetScriptPath(args.Text(2));
    return 0;
}

int SetInterval(lua_State*, const ScriptArgs& args, AIAutoScript& script) {
    script.SetInterval(args.Int(2));
    return 0;
}

int GetScriptPath(lua_State* L, const ScriptArgs&, AIAutoScript& script) {
    if (script.GetScriptPath().empty()) return ReturnNil(L);
    return ReturnString(L, script.GetScriptPath().c_str());
}

int GetInterval(lua_State* L, const ScriptArgs&, AIAutoScript& script) {
    return ReturnInteger(L, script.GetInterval());
}

const PropertyRow<AIAutoScript> kSetters[] = {
    {"ScriptPath", 2, SetScriptPath},
    {"Interval", 2, SetInterval},
};

const PropertyRow<AIAutoScript> kGetters[] = {
    {"ScriptPath", 1, GetScriptPath},
    {"Interval", 1, GetInterval},
};

const PropertyTable<AIAutoScript> kSetterTable{
    "AIAutoScript_SetProperty", kSetters, [](lua_State*, const char*, const char* name, int totalArgs) {
        Report(Mute::Never, "AIAutoScript SetProperty: Error, could not resolve %s with %i args\n", name, totalArgs);
        return 0;
    }};

// An unknown name gives no result at all (not even nil).
const PropertyTable<AIAutoScript> kGetterTable{
    "AIAutoScript_GetProperty", kGetters, [](lua_State*, const char*, const char* name, int) {
        Report(Mute::Never, "AIAutoScript GetProperty: Error, could not resolve %s.\n", name);
        return 0;
    }};

int AIAutoScript_Create(lua_State* L) {
    ScriptArgs args(L);
    DataLibrary* library = ScriptLibrary();
    // The creator's active object is saved even when the call then fails
    // (nothing is active until the new object is).
    if (library) library->PushActiveEntity(nullptr);
    const int count = args.Count();
    const char* name = args.Readable() && (count == 1 || count == 4) ? args.TextOrNull(1) : nullptr;
    if (!name) {
        Report(kBadArgs, "AIAutoScript_Create");
        return 0;
    }
    // Nobody to own it: it must not outlive this call as the active object.
    EntityManager* manager = OwnerInSlot<EntityManager>(L);
    if (!manager) return 0;
    auto script = std::make_unique<AIAutoScript>();
    script->SetName(name);
    const bool runNow = count == 4 && args.Bool(4);
    if (count == 4) {
        script->SetScriptPath(args.Text(2));
        script->SetInterval(args.Int(3));
    }
    AIAutoScript* created = manager->RegisterEntity(name, std::move(script));
    if (!created) return 0;
    if (library) library->SetActiveObject(created);
    if (runNow) created->RunScript(0.0);
    return 0;
}

int AIAutoScript_SetProperty(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgsAtLeast(args, "AIAutoScript_SetProperty", 1)) return 0;
    AIAutoScript* script = ActiveAutoScript("AIAutoScript_SetProperty");
    return script ? DispatchProperty(L, args, kSetterTable, *script) : 0;
}

int AIAutoScript_GetProperty(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgs(args, "AIAutoScript_GetProperty", 1)) return ReturnNil(L);
    AIAutoScript* script = ActiveAutoScript("AIAutoScript_GetProperty");
    return script ? DispatchProperty(L, args, kGetterTable, *script) : ReturnNil(L);
}

const LuaFunctionRow kRows[] = {
    {"AIAutoScript_Create", AIAutoScript_Create},
    {"AIAutoScript_SetProperty", AIAutoScript_SetProperty},
    {"AIAutoScript_GetProperty", AIAutoScript_GetProperty},
};

}  // namespace

void RegisterAutoScriptFunctions(lua_State* L, EntityManager* const* manager) {
    RegisterFunctionsWithSlot(L, kRows, manager);
}
