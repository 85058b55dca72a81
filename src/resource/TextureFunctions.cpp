// Lua function ALB_SetTextureProperty: the texture parameters later uploads
// use. Textures already made keep theirs (each lump copies the defaults when
// it is read).

#include "resource/Bitmap.h"
#include "resource/TextureFunctions.h"
#include "script/LuaBinding.h"

namespace {

template <int32_t TextureDefaults::*Field>
int SetDefault(lua_State*, const ScriptArgs& args, TextureDefaults& defaults) {
    defaults.*Field = args.Int(2);
    return 0;
}

const PropertyRow<TextureDefaults> kProperties[] = {
    {"MagFilter", 2, SetDefault<&TextureDefaults::magFilter>},
    {"MinFilter", 2, SetDefault<&TextureDefaults::minFilter>},
    {"Wrap S", 2, SetDefault<&TextureDefaults::wrapS>},
    {"Wrap T", 2, SetDefault<&TextureDefaults::wrapT>},
};

// Other names (a "Wrap R", say) are ignored without a word.
const PropertyTable<TextureDefaults> kPropertyTable{
    "ALB_SetTextureProperty", kProperties, [](lua_State*, const char*, const char*, int) { return 0; }};

int ALB_SetTextureProperty(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgs(args, "ALB_SetTextureProperty", 2)) return 0;
    return DispatchProperty(L, args, kPropertyTable, GetTextureDefaults());
}

const LuaFunctionRow kRows[] = {
    {"ALB_SetTextureProperty", ALB_SetTextureProperty},
};

}  // namespace

void RegisterTextureFunctions(lua_State* L) { RegisterFunctions(L, kRows); }
