// The TM_ family: scripts set up a transition executor as the active
// object, give it its properties and start it.
//
//   TM_SetupTransition("MapTarget")
//   TM_ExecutorSetProperty("MapPath", "Stage")
//   TM_ExecutorSetProperty("FadeSpeeds", 0.05, 0.05)   -- optional
//   TM_ExecTransition()
//
// Setting up saves the active object on the data library's stack and
// executing restores it, so the stack is as it was once both have run; a
// set-up executor that is never executed is the transition manager's and is
// dropped by the next set-up.

#include <lua.hpp>

#include <memory>

#include "gui/TransitionExecutors.h"
#include "gui/TransitionManager.h"
#include "script/DataLibrary.h"
#include "script/LuaBinding.h"

namespace {

TransitionManager* Manager(lua_State* L) { return OwnerInSlot<TransitionManager>(L); }

RootExecutor* ActiveExecutor() {
    RootObject* active = ActiveObject();
    if (!active || active->type < ObjectType::kExecutor || active->type > ObjectType::kMapExecutor) return nullptr;
    return dynamic_cast<RootExecutor*>(active);
}

// Drops an executor set up earlier and never executed, with the stack entry
// its set-up made when it is still the active object.
void DropUnusedSetup(TransitionManager& manager, DataLibrary* library) {
    RootExecutor* setup = manager.GetSetup();
    if (!setup) return;
    if (library && library->GetActiveObject() == setup) library->PopActiveEntity();
    manager.TakeSetup();
}

// Both property sets say an unknown name or count with this message.
constexpr FunctionMessage kCannotResolve{"%s: Error, cannot resolve %s with %i args\n", Mute::Never};
constexpr NoMatch kCannotResolveMatch{kCannotResolve.format, kCannotResolve.mute, Result::Nothing};

// --- The kinds of transition TM_SetupTransition makes

// The new executor is the transition manager's until it is executed.
int SetUpMapTarget(lua_State* L, const ScriptArgs&) {
    TransitionManager* manager = Manager(L);
    DataLibrary* library = ScriptLibrary();
    if (manager && library) library->PushActiveEntity(manager->BeginSetup(std::make_unique<TransExec_AnyToMap>()));
    return 0;
}

const ScriptProperty<TransitionManager> kKinds[] = {
    {"MapTarget", "...", "", SetUpMapTarget,
     "A fade out, a change to the level its \"MapPath\" names, and a fade in."},
};

TransitionManager* FindManager(lua_State* L, const char*) { return Manager(L); }

const PropertySet<TransitionManager> kKindSet{"TM_SetupTransition", kKinds, FindManager, kCannotResolveMatch,
                                              ObjectOrder::RowFirst};

int TM_SetupTransition(lua_State* L, const ScriptArgs& args) {
    TransitionManager* manager = Manager(L);
    DataLibrary* library = ScriptLibrary();
    if (!manager || !library) return 0;
    DropUnusedSetup(*manager, library);
    // An unknown kind leaves no active object, so the properties set after
    // it reach nothing.
    if (!kKindSet.HasMatch(args)) library->SetActiveObject(static_cast<RootObject*>(nullptr));
    return kKindSet.Dispatch(L, args);
}

// --- TM_ExecutorSetProperty

int SetFadeSpeeds(lua_State* L, const ScriptArgs& args) {
    if (TransitionManager* manager = Manager(L)) manager->SetFadeSpeeds(args.Float(2), args.Float(3));
    return 0;
}

int SetMapPath(lua_State*, const ScriptArgs& args, TransExec_AnyToMap& executor) {
    executor.SetMapPath(args.String(2));
    return 0;
}

const ScriptProperty<TransExec_AnyToMap> kExecutorSetters[] = {
    {"FadeSpeeds", "out, in", "", SetFadeSpeeds,
     "How much of the screen's cover each tick adds while fading out and takes away while fading in, for "
     "this transition and later ones (0 or less: 0.1; at least 1/600)."},
    {"MapPath", "level", "", SetMapPath, "The level the active to-level executor changes to."},
};

// Silent: a missing executor is reported as no match.
TransExec_AnyToMap* FindToMapExecutor(lua_State*, const char*) {
    return dynamic_cast<TransExec_AnyToMap*>(ActiveExecutor());
}

const PropertySet<TransExec_AnyToMap> kExecutorSetterSet{"TM_ExecutorSetProperty", kExecutorSetters,
                                                         FindToMapExecutor, kCannotResolveMatch,
                                                         ObjectOrder::RowFirstMissingIsNoMatch};

int TM_ExecTransition(lua_State* L, const ScriptArgs&) {
    TransitionManager* manager = Manager(L);
    DataLibrary* library = ScriptLibrary();
    RootExecutor* executor = ActiveExecutor();
    // Only an executor set up here is handed over: any other belongs to
    // whoever made it.
    if (!manager || !library || !executor || executor != manager->GetSetup()) return 0;
    library->PopActiveEntity();
    manager->Start(manager->TakeSetup());
    return 0;
}

constexpr ScriptFunction kRows[] = {
    {"TM_SetupTransition", TM_SetupTransition, "kind, ...", "",
     "Drops a set-up never executed, then sets up a transition of `kind` (\"MapTarget\", with any count) and "
     "pushes its executor as the active object; any other kind prints the cannot-resolve message and leaves "
     "no active object."},
    {"TM_ExecutorSetProperty", kExecutorSetterSet, "name, ...", "", "Sets a property of the transition being set up."},
    {"TM_ExecTransition", TM_ExecTransition, "", "",
     "Starts the transition set up last when it is the active object, and pops the active object.", kUnchecked},
};

const FunctionMessage* const kMessages[] = {&kCannotResolve};

const ScriptFamily kFamily{
    "Transitions",
    "A transition covers the screen, does its action (such as changing the level) and uncovers it again. A "
    "script sets one up, gives it its properties and starts it: TM_SetupTransition(\"MapTarget\"), "
    "TM_ExecutorSetProperty(\"MapPath\", \"Stage\"), optionally TM_ExecutorSetProperty(\"FadeSpeeds\", 0.05, "
    "0.05), then TM_ExecTransition(). Setting up pushes the active object on the data library's stack and "
    "starting pops it, so the stack is as it was once both have run.",
    kRows, kMessages};

}  // namespace

void RegisterTransitionFunctions(lua_State* L, TransitionManager* const* manager) {
    RegisterFamilyWithSlot(L, kFamily, manager);
}
