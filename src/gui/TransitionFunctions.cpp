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

#include <cstring>
#include <memory>

#include "core/DebugPrint.h"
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

int TM_SetupTransition(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgsAtLeast(args, "TM_SetupTransition", 1)) return 0;
    TransitionManager* manager = Manager(L);
    DataLibrary* library = ScriptLibrary();
    if (!manager || !library) return 0;
    DropUnusedSetup(*manager, library);
    const char* kind = args.Text(1);
    if (std::strcmp(kind, "MapTarget") != 0) {
        library->SetActiveObject(static_cast<RootObject*>(nullptr));
        Debug_ForcePrint("TM_SetupTransition: Error, cannot resolve %s with %i args\n", kind, args.Count());
        return 0;
    }
    library->PushActiveEntity(manager->BeginSetup(std::make_unique<TransExec_AnyToMap>()));
    return 0;
}

int TM_ExecutorSetProperty(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgsAtLeast(args, "TM_ExecutorSetProperty", 1)) return 0;
    TransitionManager* manager = Manager(L);
    const char* name = args.Text(1);
    const int count = args.Count();
    if (std::strcmp(name, "FadeSpeeds") == 0 && count == 3) {
        if (manager) manager->SetFadeSpeeds(args.Float(2), args.Float(3));
        return 0;
    }
    if (std::strcmp(name, "MapPath") == 0 && count == 2) {
        if (auto* toMap = dynamic_cast<TransExec_AnyToMap*>(ActiveExecutor())) {
            toMap->SetMapPath(args.String(2));
            return 0;
        }
    }
    Debug_ForcePrint("TM_ExecutorSetProperty: Error, cannot resolve %s with %i args\n", name, count);
    return 0;
}

int TM_ExecTransition(lua_State* L) {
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

constexpr LuaFunctionRow kFunctions[] = {
    {"TM_SetupTransition", TM_SetupTransition},
    {"TM_ExecutorSetProperty", TM_ExecutorSetProperty},
    {"TM_ExecTransition", TM_ExecTransition},
};

}  // namespace

void RegisterTransitionFunctions(lua_State* L, TransitionManager* const* manager) {
    RegisterFunctionsWithSlot(L, kFunctions, manager);
}
