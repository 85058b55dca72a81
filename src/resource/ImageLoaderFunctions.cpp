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

constexpr FunctionMessage kNoBitmap{"%s:  Failed, no Bitmap named %s found.\n", Mute::Never};
constexpr FunctionMessage kNoPalette{"%s:  Failed, no Palette named %s found.\n", Mute::Never};
constexpr FunctionMessage kPlacedBitmap{"Placed bitmap %s to %s, %i %i\n", Mute::Never};

// Both arguments must be text: a table as the file name is refused like a
// wrong count.
int DL_LoadBitmap(lua_State*, const ScriptArgs& args) {
    const char* file = args.TextOrNull(1);
    const char* path = file ? args.TextOrNull(2) : nullptr;
    if (!path) {
        Report(kFamilyBadArgs, "DL_LoadBitmap");
        return 0;
    }
    // Registered even when the file did not decode: it then draws nothing.
    Register(path, Bitmap::FromFile(file));
    return 0;
}

int DL_ExtractBitmap(lua_State* L, const ScriptArgs& args) {
    const char* name = args.Text(1);
    const char* path = args.Text(2);
    CorvelLumpManager* lumps = OwnerInSlot<CorvelLumpManager>(L);
    std::unique_ptr<Bitmap> bitmap = lumps ? ExtractBitmap(*lumps, name) : nullptr;
    if (!bitmap) {
        Report(kNoBitmap, "DL_ExtractBitmap", name);
        return 0;
    }
    const int32_t width = bitmap->GetWidth(), height = bitmap->GetHeight();
    if (Register(path, std::move(bitmap))) Report(kPlacedBitmap, name, path, width, height);
    return 0;
}

int DL_ExtractPalette(lua_State* L, const ScriptArgs& args) {
    const char* name = args.Text(1);
    CorvelLumpManager* lumps = OwnerInSlot<CorvelLumpManager>(L);
    std::unique_ptr<Palette> palette = lumps ? ExtractPalette(*lumps, name) : nullptr;
    if (!palette) {
        Report(kNoPalette, "DL_ExtractPalette", name);
        return 0;
    }
    Register(args.Text(2), std::move(palette));
    return 0;
}

constexpr ScriptFunction kRows[] = {
    {"DL_LoadBitmap", DL_LoadBitmap, "file, path", "",
     "Decodes the image file (PNG or another kind Allegro reads) into a bitmap at a data library path; a file that does not decode still "
     "leaves a bitmap there, which draws nothing. Arguments that are not text count as a wrong count.",
     kFamilyChecked},
    {"DL_ExtractBitmap", DL_ExtractBitmap, "lump, path", "",
     "Reads the named image lump of the open lump file into a bitmap at a data library path, and logs the bitmap's size."},
    {"DL_ExtractPalette", DL_ExtractPalette, "lump, path", "",
     "Reads the named palette lump of the open lump file (its colour swap sets) to a data library path."},
};

const FunctionMessage* const kMessages[] = {&kNoBitmap, &kNoPalette, &kPlacedBitmap};

const ScriptFamily kFamily{
    "Image loaders",
    "Bitmaps and palettes put into the data library, from image files or from the lumps of the lump file "
    "CLF_Open opened. A path whose heading does not exist stores nothing.",
    kRows, kMessages};

}  // namespace

void RegisterImageLoaderFunctions(lua_State* L, CorvelLumpManager* const* lumps) {
    RegisterFamilyWithSlot(L, kFamily, lumps);
}
