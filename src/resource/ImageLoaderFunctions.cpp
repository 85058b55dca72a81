// The data library's image loaders. They sit with the resources they make;
// the data library only stores what they hand it.

#include "resource/ImageLoaderFunctions.h"

#include <memory>
#include <string>

#include "resource/Bitmap.h"
#include "resource/CorvelLumpManager.h"
#include "resource/Palette.h"
#include "script/DataLibrary.h"
#include "script/LuaBinding.h"

namespace {

// Registers `object` at `path`, destroying it when the library refuses the
// path (its heading is missing), so nothing leaks or dangles.
template <typename T>
bool Register(const char* path, std::unique_ptr<T> object) {
    DataLibrary* library = ScriptLibrary();
    if (!library || !object) return false;
    if (!library->AddEntry(path, object.get(), DeleteObject)) return false;
    object.release();
    return true;
}

int DL_LoadBitmap(lua_State* L) {
    ScriptArgs args(L);
    const char* file = args.Count() == 2 && args.Readable() ? args.TextOrNull(1) : nullptr;
    const char* path = file ? args.TextOrNull(2) : nullptr;
    if (!path) {
        Report(kFamilyBadArgs, "DL_LoadBitmap");
        return 0;
    }
    // Registered even when the file did not decode: it then draws nothing.
    Register(path, Bitmap::FromFile(file));
    return 0;
}

int DL_ExtractBitmap(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgs(args, "DL_ExtractBitmap", 2)) return 0;
    const char* name = args.Text(1);
    const char* path = args.Text(2);
    CorvelLumpManager* lumps = OwnerInSlot<CorvelLumpManager>(L);
    std::unique_ptr<Bitmap> bitmap = lumps ? ExtractBitmap(*lumps, name) : nullptr;
    if (!bitmap) {
        Report(Mute::Never, "DL_ExtractBitmap:  Failed, no Bitmap named %s found.\n", name);
        return 0;
    }
    const int32_t width = bitmap->GetWidth(), height = bitmap->GetHeight();
    if (Register(path, std::move(bitmap)))
        Report(Mute::Never, "Placed bitmap %s to %s, %i %i\n", name, path, width, height);
    return 0;
}

int DL_ExtractPalette(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgs(args, "DL_ExtractPalette", 2)) return 0;
    const char* name = args.Text(1);
    CorvelLumpManager* lumps = OwnerInSlot<CorvelLumpManager>(L);
    std::unique_ptr<Palette> palette = lumps ? ExtractPalette(*lumps, name) : nullptr;
    if (!palette) {
        Report(Mute::Never, "DL_ExtractPalette:  Failed, no Palette named %s found.\n", name);
        return 0;
    }
    Register(args.Text(2), std::move(palette));
    return 0;
}

const LuaFunctionRow kRows[] = {
    {"DL_LoadBitmap", DL_LoadBitmap},
    {"DL_ExtractBitmap", DL_ExtractBitmap},
    {"DL_ExtractPalette", DL_ExtractPalette},
};

}  // namespace

void RegisterImageLoaderFunctions(lua_State* L, CorvelLumpManager* const* lumps) {
    RegisterFunctionsWithSlot(L, kRows, lumps);
}
