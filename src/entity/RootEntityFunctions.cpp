// Lua family RE_ (the active entity) and GetLineIntercept. Every function
// that touches the active object takes it through ActiveEntity, so an
// animation, an enemy part or a bare object made active by a script gets the
// wrong-type message instead of being treated as an entity.

#include <lua.hpp>

#include <cstdio>
#include <cstring>

#include "core/GlobalState.h"
#include "entity/EntityManager.h"
#include "entity/RootEntity.h"
#include "script/DataLibrary.h"
#include "script/LuaBinding.h"
#include "world/LineIntercept.h"

namespace {

// Every object has an id, so any active object answers; none gives 0
// without a word (scripts use it to ask whether anything is active).
int RE_GetID(lua_State* L) {
    RootObject* active = ActiveObject();
    return ReturnInteger(L, active ? active->id : 0);
}

int RE_SetEnabledState(lua_State* L) {
    // This one has always printed its own form of the message.
    if (ArgCount(L) != 1) {
        ReportBadArgsLoud("RE_SetEnabledState");
        return 0;
    }
    if (RootEntity* entity = ActiveEntity("RE_SetEnabledState")) entity->SetEnabled(ArgBool(L, 1));
    return 0;
}

int RE_SetDestruct(lua_State* L) {
    if (!CheckArgs(L, "RE_SetDestruct", 1)) return 0;
    // Through the virtual setter: entities that must outlive any script's
    // request (the player) refuse it there.
    if (RootEntity* entity = ActiveEntity("RE_SetDestruct")) entity->SetDestruct(ArgBool(L, 1));
    return 0;
}

// Runs a DataList_ function on the active entity's data list, with the
// caller's arguments and results untouched, so the RE_ data functions behave
// exactly like their DataList_ counterparts. The entity is active again
// afterwards, even if the call raised a Lua error.
int ForwardToDataList(lua_State* L, const char* function, const char* dataListFunction) {
    RootEntity* entity = ActiveEntity(function);
    if (!entity) return 0;
    DataLibrary* library = Global().dataLibrary;
    const int base = lua_gettop(L);
    lua_getglobal(L, dataListFunction);
    if (!lua_isfunction(L, -1)) {
        // The DataList_ family is registered with this one at boot; a state
        // without it has nothing to forward to.
        lua_pop(L, 1);
        std::fprintf(stderr, "%s:  Failed, %s is not registered\n", function, dataListFunction);
        return 0;
    }
    lua_insert(L, 1);
    library->PushActiveEntity(&entity->GetData());
    const int status = lua_pcall(L, base, LUA_MULTRET, 0);
    library->PopActiveEntity();
    if (status != LUA_OK) return lua_error(L);
    return lua_gettop(L);
}

int RE_DefineData(lua_State* L) { return ForwardToDataList(L, "RE_DefineData", "DataList_Define"); }

int RE_SetData(lua_State* L) { return ForwardToDataList(L, "RE_SetData", "DataList_SetData"); }

int RE_GetData(lua_State* L) { return ForwardToDataList(L, "RE_GetData", "DataList_GetData"); }

int RE_IsSideBlocked(lua_State* L) {
    if (!CheckArgs(L, "RE_IsSideBlocked", 1)) return ReturnNil(L);
    RootEntity* entity = ActiveEntity("RE_IsSideBlocked");
    if (!entity) return ReturnNil(L);
    static const char* const kSides[] = {"Left", "Top", "Right", "Bottom"};
    const char* side = ArgCString(L, 1);
    for (int i = 0; side && i < 4; ++i) {
        if (std::strcmp(side, kSides[i]) == 0) return ReturnBool(L, entity->IsSideBlocked(i));
    }
    return ReturnBool(L, false);
}

int RE_IsCollidingWith(lua_State* L) {
    if (!CheckArgs(L, "RE_IsCollidingWith", 1)) return ReturnNil(L);
    RootEntity* entity = ActiveEntity("RE_IsCollidingWith");
    if (!entity) return ReturnNil(L);
    const char* name = ArgCString(L, 1);
    RootEntity* other = name ? FindEntityByName(name) : nullptr;
    if (!other || !entity->HasHitbox() || !other->HasHitbox()) return ReturnBool(L, false);
    HitboxRecord mine;
    HitboxRecord theirs;
    entity->GetHitbox(mine);
    other->GetHitbox(theirs);
    return ReturnBool(L, HitboxesOverlap(mine, theirs));
}

int RE_ApplyPush(lua_State* L) {
    if (!CheckArgs(L, "RE_ApplyPush", 3)) return ReturnNil(L);
    if (RootEntity* entity = ActiveEntity("RE_ApplyPush")) entity->ApplyPush(ArgFloat(L, 1), ArgFloat(L, 2), ArgFloat(L, 3));
    return 0;
}

int RE_SetDepth(lua_State* L) {
    if (!CheckArgs(L, "RE_SetDepth", 1)) return ReturnNil(L);
    if (RootEntity* entity = ActiveEntity("RE_SetDepth")) entity->SetDepth(ArgFloat(L, 1));
    return 0;
}

int RE_SetIgnoresPlatforms(lua_State* L) {
    if (!CheckArgs(L, "RE_SetIgnoresPlatforms", 1)) return ReturnNil(L);
    if (RootEntity* entity = ActiveEntity("RE_SetIgnoresPlatforms")) entity->SetIgnoresPlatforms(ArgBool(L, 1));
    return 0;
}

int GetLineIntercept(lua_State* L) {
    if (!CheckArgsAtLeast(L, "GetLineIntercept", 8)) {
        lua_pushnumber(L, 0);
        lua_pushnumber(L, 0);
        lua_pushnumber(L, 0);
        return 3;
    }
    float p[8];
    for (int i = 0; i < 8; ++i) p[i] = ArgFloat(L, i + 1);
    LineIntercept hit;
    FindLineIntercept(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], hit);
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

void RegisterRootEntityFunctions(lua_State* L) { RegisterFunctions(L, kRows); }
