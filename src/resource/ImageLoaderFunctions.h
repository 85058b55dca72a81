#pragma once
// DL_LoadBitmap, DL_ExtractBitmap and DL_ExtractPalette: scripts register
// images and palettes in the data library, from image files or from lumps
// of the open lump file (the family's upvalue is the lump manager's slot).

struct lua_State;
class CorvelLumpManager;

void RegisterImageLoaderFunctions(lua_State* L, CorvelLumpManager* const* lumps);
