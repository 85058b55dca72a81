/*
 * Declares the function that registers the texture script functions on a Lua state.
 */
#pragma once

struct lua_State;

// ALB_SetTextureProperty.
void RegisterTextureFunctions(lua_State* L);
