#pragma once
// The Debug_ script family over the print stack (core/DebugPrint.h).

struct lua_State;
void RegisterDebugFunctions(lua_State* L);
