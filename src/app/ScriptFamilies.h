#pragma once
// Registration of every script family at boot, in a fixed order (a later
// registration of the same global name replaces an earlier one).

struct lua_State;

void RegisterAllScriptFamilies(lua_State* L);
