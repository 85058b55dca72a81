#pragma once
// Registration of every script family at boot, in a fixed order (a later
// registration of the same global name replaces an earlier one).

struct lua_State;

void RegisterAllScriptFamilies(lua_State* L);

#include <vector>

#include "script/ScriptReference.h"

// The scripting reference of every family the program registers (the Lua
// manager's own first, as at boot), written in a Lua state of its own.
std::vector<ReferencePage> WriteProgramScriptingReference();
