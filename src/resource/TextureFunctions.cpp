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

const ScriptProperty<TextureDefaults> kProperties[] = {
    {"MagFilter", "filter", "", SetDefault<&TextureDefaults::magFilter>,
     "The filter for magnified textures (GL_NEAREST at start)."},
    {"MinFilter", "filter", "", SetDefault<&TextureDefaults::minFilter>,
     "The filter for minified textures (GL_NEAREST at start)."},
    {"Wrap S", "mode", "", SetDefault<&TextureDefaults::wrapS>,
     "The horizontal wrap mode (GL_CLAMP_TO_BORDER at start)."},
    {"Wrap T", "mode", "", SetDefault<&TextureDefaults::wrapT>,
     "The vertical wrap mode (GL_CLAMP_TO_BORDER at start)."},
};

TextureDefaults* Defaults(lua_State*, const char*) { return &GetTextureDefaults(); }

// Other names (a "Wrap R", say) are ignored without a word.
const PropertySet<TextureDefaults> kSetterSet{"ALB_SetTextureProperty", kProperties, Defaults,
                                              NoMatch{nullptr, Mute::Never, Result::Nothing}};

constexpr ScriptFunction kRows[] = {
    {"ALB_SetTextureProperty", kSetterSet, "name, value", "",
     "Sets a texture parameter that images read from now on are uploaded with; the value is a GL constant "
     "(DM_GetEnumeration)."},
};

const ScriptFamily kFamily{
    "Texture defaults",
    "The GL texture parameters (filters and wrap modes) that bitmaps are uploaded with. Each image keeps the "
    "defaults in effect when it was read, so a change affects only images read after it.",
    kRows};

}  // namespace

void RegisterTextureFunctions(lua_State* L) { RegisterFamily(L, kFamily); }
