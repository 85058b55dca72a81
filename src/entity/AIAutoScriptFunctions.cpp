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

const ScriptProperty<AIAutoScript> kSetters[] = {
    {"ScriptPath", "path", "", SetScriptPath, "The script it runs."},
    {"Interval", "ticks", "", SetInterval, "Runs the script every that many ticks; 0 or less keeps the interval."},
};

const ScriptProperty<AIAutoScript> kGetters[] = {
    {"ScriptPath", "", "path", GetScriptPath, "The script it runs; nil when none is set."},
    {"Interval", "", "ticks", GetInterval, "How many ticks apart its runs are."},
};

constexpr auto AutoScriptFinder = FindActive<AIAutoScript, TypeIn<ObjectType::kAutoScript>>;

// The family's own no-match lines name it "AIAutoScript SetProperty" and
// "AIAutoScript GetProperty", not by the function's Lua name.
const PropertySet<AIAutoScript> kSetterSet{
    "AIAutoScript_SetProperty", kSetters, AutoScriptFinder,
    NoMatch{"AIAutoScript SetProperty: Error, could not resolve %s with %i args\n", Mute::Never, Result::Nothing,
            false}};

// An unknown name gives no result at all (not even nil).
const PropertySet<AIAutoScript> kGetterSet{
    "AIAutoScript_GetProperty", kGetters, AutoScriptFinder,
    NoMatch{"AIAutoScript GetProperty: Error, could not resolve %s.\n", Mute::Never, Result::Nothing, false}};

int AIAutoScript_Create(lua_State* L, const ScriptArgs& args) {
    DataLibrary* library = ScriptLibrary();
    // The creator's active object is saved even when the call then fails
    // (nothing is active until the new object is).
    if (library) library->PushActiveEntity(nullptr);
    if (!ArgsFit(L, args)) return RefuseCall(L);
    const char* name = args.TextOrNull(1);
    if (!name) {
        Report(kBadArgs, "AIAutoScript_Create");
        return 0;
    }
    // Nobody to own it: it must not outlive this call as the active object.
    EntityManager* manager = OwnerInSlot<EntityManager>(L);
    if (!manager) return 0;
    const int count = args.Count();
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

// Something other than an auto-script active gives nil, unlike an unknown
// name: the object is looked for here, before the set's dispatch.
int AIAutoScript_GetProperty(lua_State* L, const ScriptArgs& args) {
    if (!ActiveAutoScript("AIAutoScript_GetProperty")) return ReturnNil(L);
    return kGetterSet.Dispatch(L, args);
}

constexpr ScriptFunction kRows[] = {
    {"AIAutoScript_Create", AIAutoScript_Create, "name[, script path, interval, run now]", "",
     "Makes an auto-script, an entity that runs a script every `interval` ticks (every tick until set) with "
     "itself as the active object, and makes it the active object; `run now` runs the script once at once. The "
     "creator's active object is pushed first, even when the call fails, so the script's pop stays balanced.",
     Refusal{&kBadArgs, Result::Nothing, 0, true}},
    {"AIAutoScript_SetProperty", kSetterSet, "name, ...", "", "Sets a property of the active auto-script."},
    {"AIAutoScript_GetProperty", AIAutoScript_GetProperty, kGetterSet, "name", "the property's values",
     "Reads a property of the active auto-script; nil when something else is active.", kCheckedNil},
};

const FunctionMessage* const kMessages[] = {&kWrongType};

const ScriptFamily kFamily{
    "Auto-scripts",
    "Auto-scripts are entities that only run a script on a timer, with themselves as the active object, so "
    "the RE_ functions act on them. They are made here and their script and interval read or changed while "
    "they are the active object.",
    kRows, kMessages};

}  // namespace

void RegisterAutoScriptFunctions(lua_State* L, EntityManager* const* manager) {
    RegisterFamilyWithSlot(L, kFamily, manager);
}
