// Lua function ALB_SetTextureProperty: the texture parameters later uploads
// use. Textures already made keep theirs (each lump copies the defaults when
// it is read).

#include <string>

#include "resource/Bitmap.h"
#include "resource/TextureFunctions.h"
#include "script/LuaBinding.h"

namespace {

int ALB_SetTextureProperty(lua_State* L) {
    if (!CheckArgs(L, "ALB_SetTextureProperty", 2)) return 0;
    const std::string name = ArgString(L, 1);
    const int32_t value = ArgInt(L, 2);
    TextureDefaults& defaults = GetTextureDefaults();
    // Other names (a "Wrap R", say) are ignored without a word.
    if (name == "MagFilter") defaults.magFilter = value;
    else if (name == "MinFilter") defaults.minFilter = value;
    else if (name == "Wrap S") defaults.wrapS = value;
    else if (name == "Wrap T") defaults.wrapT = value;
    return 0;
}

const LuaFunctionRow kRows[] = {
    {"ALB_SetTextureProperty", ALB_SetTextureProperty},
};

}  // namespace

void RegisterTextureFunctions(lua_State* L) { RegisterFunctions(L, kRows); }
