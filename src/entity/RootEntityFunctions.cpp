// Lua families RE_ (the active entity) and GetLineIntercept. Every function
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
int RE_GetID(lua_State* L, const ScriptArgs&) {
    RootObject* active = ActiveObject();
    return ReturnInteger(L, active ? active->id : 0);
}

int RE_SetEnabledState(lua_State*, const ScriptArgs& args) {
    if (RootEntity* entity = ActiveEntity("RE_SetEnabledState")) entity->SetEnabled(args.Bool(1));
    return 0;
}

int RE_SetDestruct(lua_State*, const ScriptArgs& args) {
    // Through the virtual setter: entities that must outlive any script's
    // request (the player) refuse it there.
    if (RootEntity* entity = ActiveEntity("RE_SetDestruct")) entity->SetDestruct(args.Bool(1));
    return 0;
}

// The RE_ data functions are the DataList_ functions on the active entity's
// own list, with their arguments, messages and results: the entity is looked
// for first, then the DataList_ work checks the count and prints its refusal
// under the DataList_ name, so their rows leave the count to the function.
using DataListWork = int (*)(lua_State* L, const ScriptArgs& args, DataList& list);
int OnEntityData(lua_State* L, const ScriptArgs& args, const char* function, DataListWork work) {
    RootEntity* entity = ActiveEntity(function);
    return entity ? work(L, args, entity->GetData()) : 0;
}

int RE_DefineData(lua_State* L, const ScriptArgs& args) {
    return OnEntityData(L, args, "RE_DefineData", DataListDefine);
}

int RE_SetData(lua_State* L, const ScriptArgs& args) { return OnEntityData(L, args, "RE_SetData", DataListSetData); }

int RE_GetData(lua_State* L, const ScriptArgs& args) { return OnEntityData(L, args, "RE_GetData", DataListGetData); }

int RE_IsSideBlocked(lua_State* L, const ScriptArgs& args) {
    RootEntity* entity = ActiveEntity("RE_IsSideBlocked");
    if (!entity) return ReturnNil(L);
    static const char* const kSides[] = {"Left", "Top", "Right", "Bottom"};
    const char* side = args.TextOrNull(1);
    for (int i = 0; side && i < 4; ++i) {
        if (std::strcmp(side, kSides[i]) == 0) return ReturnBool(L, entity->IsSideBlocked(i));
    }
    return ReturnBool(L, false);
}

int RE_IsCollidingWith(lua_State* L, const ScriptArgs& args) {
    RootEntity* entity = ActiveEntity("RE_IsCollidingWith");
    if (!entity) return ReturnNil(L);
    EntityManager* manager = OwnerInSlot<EntityManager>(L);
    const char* name = args.TextOrNull(1);
    RootEntity* other = manager && name ? manager->FindByName(name) : nullptr;
    return ReturnBool(L, EntityManager::EntitiesColliding(entity, other));
}

int RE_ApplyPush(lua_State*, const ScriptArgs& args) {
    if (RootEntity* entity = ActiveEntity("RE_ApplyPush")) entity->ApplyPush(args.Float(1), args.Float(2), args.Float(3));
    return 0;
}

int RE_SetDepth(lua_State*, const ScriptArgs& args) {
    if (RootEntity* entity = ActiveEntity("RE_SetDepth")) entity->SetDepth(args.Float(1));
    return 0;
}

int RE_SetIgnoresPlatforms(lua_State*, const ScriptArgs& args) {
    if (RootEntity* entity = ActiveEntity("RE_SetIgnoresPlatforms")) entity->SetIgnoresPlatforms(args.Bool(1));
    return 0;
}

// A refused call still answers with its three numbers (0, 0, 0).
int GetLineIntercept(lua_State* L, const ScriptArgs& args) {
    LineIntercept hit;
    if (ArgsFit(L, args)) {
        FindLineIntercept(args.Float(1), args.Float(2), args.Float(3), args.Float(4), args.Float(5), args.Float(6),
                          args.Float(7), args.Float(8), hit);
    }
    lua_pushnumber(L, hit.kind == LineInterceptKind::kNone ? 0 : 1);
    lua_pushnumber(L, hit.x);
    lua_pushnumber(L, hit.y);
    return 3;
}

// What the DataList_ work prints for a wrong count, under the DataList_
// function's name.
constexpr Refusal kDataListRefusal{&kFamilyBadArgs, Result::Nothing, 0, true};

constexpr ScriptFunction kRows[] = {
    {"RE_GetID", RE_GetID, "", "id",
     "The id of the active object, whatever its kind; 0 when nothing is active.", kUnchecked},
    // This one has always printed the family form of the message.
    {"RE_SetEnabledState", RE_SetEnabledState, "bool", "",
     "Switches the active entity on or off; the update walk skips a disabled entity.", kFamilyChecked},
    {"RE_SetDestruct", RE_SetDestruct, "bool", "",
     "Asks for the active entity to be removed after its next update (the player refuses)."},
    {"RE_DefineData", RE_DefineData, "name, type, value", "",
     "DataList_Define on the active entity's own data list: defines `name` as a number (type \"N\") or a text "
     "(\"S\"). A wrong count prints under the name DataList_Define.",
     kDataListRefusal},
    {"RE_SetData", RE_SetData, "name, type, value", "",
     "DataList_SetData on the active entity's own data list, which is strict: only a defined name is set. A "
     "wrong count prints under the name DataList_SetData.",
     kDataListRefusal},
    {"RE_GetData", RE_GetData, "name, type", "value",
     "DataList_GetData on the active entity's own data list: the value of `name` as a number (\"N\") or a text "
     "(\"S\"), 0 when unset; nothing when no entity is active. A wrong count prints under the name "
     "DataList_GetData.",
     Refusal{&kFamilyBadArgs, Result::Number, 0, true}},
    {"RE_IsSideBlocked", RE_IsSideBlocked, "side", "bool",
     "Whether the active entity touches something solid on its \"Left\", \"Top\", \"Right\" or \"Bottom\" "
     "(exact case; any other side is false).",
     kCheckedNil},
    {"RE_IsCollidingWith", RE_IsCollidingWith, "name", "bool",
     "Whether the active entity's hitbox overlaps that of the named entity (\"This\" for itself); false when "
     "either has no hitbox or the name matches nothing.",
     kCheckedNil},
    {"RE_ApplyPush", RE_ApplyPush, "x, y, z", "", "Pushes the active entity by (x, y, z) pixels; entities that cannot be pushed ignore it.", kCheckedNil},
    {"RE_SetDepth", RE_SetDepth, "depth", "", "Sets the depth the active entity is drawn at.", kCheckedNil},
    {"RE_SetIgnoresPlatforms", RE_SetIgnoresPlatforms, "bool", "",
     "Marks whether the active entity ignores platforms.", kCheckedNil},
    {"GetLineIntercept", GetLineIntercept, "x1, y1, x2, y2, x3, y3, x4, y4, ...", "found, x, y",
     "Where the segment (x1, y1)-(x2, y2) meets the segment (x3, y3)-(x4, y4): found is 1 and (x, y) the point "
     "(collinear overlaps count), else 0, 0, 0. A refused call also gives 0, 0, 0.",
     Refusal{&kBadArgs, Result::Number, 0, true}},
};

const FunctionMessage* const kMessages[] = {&kWrongType};

const ScriptFamily kFamily{
    "Entities",
    "What every entity can do, on the active object: its id, switching it on or off, removing it, its own "
    "strict data list, its contacts with walls and other entities, pushes, drawing depth and platforms. An "
    "active object that is not an entity gets the wrong-type message and is left alone. GetLineIntercept, a "
    "plain geometry helper, is listed here too.",
    kRows, kMessages};

}  // namespace

void RegisterRootEntityFunctions(lua_State* L, EntityManager* const* manager) {
    RegisterFamilyWithSlot(L, kFamily, manager);
}
