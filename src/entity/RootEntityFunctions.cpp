// Lua family RE_ (the active entity) and GetLineIntercept. Every function
// that touches the active object takes it through ActiveEntity, so an
// animation, an enemy part or a bare object made active by a script gets the
// wrong-type message instead of being treated as an entity. The entity
// manager (for lookups by name) is the family's upvalue.

#include <lua.hpp>

#include <cstring>

#include "entity/EntityManager.h"
#include "entity/RootEntity.h"
#include "physics/LineIntercept.h"
#include "script/DataList.h"
#include "script/LuaBinding.h"

namespace {

// Every object has an id, so any active object answers; none gives 0
// without a word (scripts use it to ask whether anything is active).
int RE_GetID(lua_State* L) {
    RootObject* active = ActiveObject();
    return ReturnInteger(L, active ? active->id : 0);
}

int RE_SetEnabledState(lua_State* L) {
    ScriptArgs args(L);
    // This one has always printed the family form of the message.
    if (!CheckArgs(args, "RE_SetEnabledState", 1, kFamilyBadArgs)) return 0;
    if (RootEntity* entity = ActiveEntity("RE_SetEnabledState")) entity->SetEnabled(args.Bool(1));
    return 0;
}

int RE_SetDestruct(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgs(args, "RE_SetDestruct", 1)) return 0;
    // Through the virtual setter: entities that must outlive any script's
    // request (the player) refuse it there.
    if (RootEntity* entity = ActiveEntity("RE_SetDestruct")) entity->SetDestruct(args.Bool(1));
    return 0;
}

// The RE_ data functions are the DataList_ functions on the active entity's
// own list, with their arguments, messages and results.
using DataListWork = int (*)(lua_State* L, const ScriptArgs& args, DataList& list);
int OnEntityData(lua_State* L, const char* function, DataListWork work) {
    ScriptArgs args(L);
    RootEntity* entity = ActiveEntity(function);
    return entity ? work(L, args, entity->GetData()) : 0;
}

int RE_DefineData(lua_State* L) { return OnEntityData(L, "RE_DefineData", DataListDefine); }

int RE_SetData(lua_State* L) { return OnEntityData(L, "RE_SetData", DataListSetData); }

int RE_GetData(lua_State* L) { return OnEntityData(L, "RE_GetData", DataListGetData); }

int RE_IsSideBlocked(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgs(args, "RE_IsSideBlocked", 1)) return ReturnNil(L);
    RootEntity* entity = ActiveEntity("RE_IsSideBlocked");
    if (!entity) return ReturnNil(L);
    static const char* const kSides[] = {"Left", "Top", "Right", "Bottom"};
    const char* side = args.TextOrNull(1);
    for (int i = 0; side && i < 4; ++i) {
        if (std::strcmp(side, kSides[i]) == 0) return ReturnBool(L, entity->IsSideBlocked(i));
    }
    return ReturnBool(L, false);
}

int RE_IsCollidingWith(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgs(args, "RE_IsCollidingWith", 1)) return ReturnNil(L);
    RootEntity* entity = ActiveEntity("RE_IsCollidingWith");
    if (!entity) return ReturnNil(L);
    EntityManager* manager = OwnerInSlot<EntityManager>(L);
    const char* name = args.TextOrNull(1);
    RootEntity* other = manager && name ? manager->FindByName(name) : nullptr;
    return ReturnBool(L, EntityManager::EntitiesColliding(entity, other));
}

int RE_ApplyPush(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgs(args, "RE_ApplyPush", 3)) return ReturnNil(L);
    if (RootEntity* entity = ActiveEntity("RE_ApplyPush")) entity->ApplyPush(args.Float(1), args.Float(2), args.Float(3));
    return 0;
}

int RE_SetDepth(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgs(args, "RE_SetDepth", 1)) return ReturnNil(L);
    if (RootEntity* entity = ActiveEntity("RE_SetDepth")) entity->SetDepth(args.Float(1));
    return 0;
}

int RE_SetIgnoresPlatforms(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgs(args, "RE_SetIgnoresPlatforms", 1)) return ReturnNil(L);
    if (RootEntity* entity = ActiveEntity("RE_SetIgnoresPlatforms")) entity->SetIgnoresPlatforms(args.Bool(1));
    return 0;
}

int GetLineIntercept(lua_State* L) {
    ScriptArgs args(L);
    LineIntercept hit;
    if (CheckArgsAtLeast(args, "GetLineIntercept", 8)) {
        FindLineIntercept(args.Float(1), args.Float(2), args.Float(3), args.Float(4), args.Float(5), args.Float(6),
                          args.Float(7), args.Float(8), hit);
    }
    lua_pushnumber(L, hit.kind == LineInterceptKind::kNone ? 0 : 1);
    lua_pushnumber(L, hit.x);
    lua_pushnumber(L, hit.y);
    return 3;
}

const LuaFunctionRow kRows[] = {
    {"RE_GetID", RE_GetID},
    {"RE_SetEnabledState", RE_SetEnabledState},
    {"RE_SetDestruct", RE_SetDestruct},
    {"RE_DefineData", RE_DefineData},
    {"RE_SetData", RE_SetData},
    {"RE_GetData", RE_GetData},
    {"RE_IsSideBlocked", RE_IsSideBlocked},
    {"RE_IsCollidingWith", RE_IsCollidingWith},
    {"RE_ApplyPush", RE_ApplyPush},
    {"RE_SetDepth", RE_SetDepth},
    {"RE_SetIgnoresPlatforms", RE_SetIgnoresPlatforms},
    {"GetLineIntercept", GetLineIntercept},
};

}  // namespace

void RegisterRootEntityFunctions(lua_State* L, EntityManager* const* manager) {
    RegisterFunctionsWithSlot(L, kRows, manager);
}
