#pragma once
// Getter rows that read any entity the same way, written once for every
// entity family: a family places them in its *_GetProperty table
// (`kEntityCenter<RootProjectile>`, ...). They read the box through
// RootEntity's virtual GetHitbox, so each class answers with its own record.

#include <lua.hpp>

#include "entity/RootEntity.h"
#include "script/LuaBinding.h"

namespace entity_properties {

// Halfway between the edges, computed in float.
template <class T>
int GetCenter(lua_State* L, const ScriptArgs&, T& entity) {
    HitboxRecord box;
    entity.GetHitbox(box);
    lua_pushnumber(L, (box[HitboxRecord::kLeft] + box[HitboxRecord::kRight]) / 2.0f);
    lua_pushnumber(L, (box[HitboxRecord::kTop] + box[HitboxRecord::kBottom]) / 2.0f);
    return 2;
}

template <class T>
int GetDimensions(lua_State* L, const ScriptArgs&, T& entity) {
    HitboxRecord box;
    entity.GetHitbox(box);
    lua_pushnumber(L, box[HitboxRecord::kLeft]);
    lua_pushnumber(L, box[HitboxRecord::kTop]);
    lua_pushnumber(L, box[HitboxRecord::kRight]);
    lua_pushnumber(L, box[HitboxRecord::kBottom]);
    return 4;
}

}  // namespace entity_properties

template <class T>
inline constexpr ScriptProperty<T> kEntityCenter{"Center", "", "x, y", entity_properties::GetCenter<T>,
                                                 "The centre of its hitbox, in world pixels."};

template <class T>
inline constexpr ScriptProperty<T> kEntityDimensions{"Dimensions", "", "left, top, right, bottom",
                                                     entity_properties::GetDimensions<T>,
                                                     "Its hitbox's edges, in world pixels."};
