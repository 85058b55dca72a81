// Lump files as the engine opens them: the directory, lookups by name and
// index, type checks and every typed read a level or the script boot makes.

#include <cstddef>
#include <cstdint>

#include "FuzzInput.h"
#include "resource/Bitmap.h"
#include "resource/CorvelLumpManager.h"
#include "resource/Palette.h"

namespace {

// Names the game asks for, whatever the file holds; the seeds use them.
const char* const kNames[] = {"", "Alpha", "Beta|x", "Gamma", "Credits|Back0", "\xff"};

// A damaged file may claim many lumps; each costs a read, so the walk is
// capped to keep executions fast.
constexpr int32_t kMaxLumpsWalked = 64;

void ReadLump(CorvelLumpManager& lumps, const char* name) {
    lumps.ReadLumpType(name);
    if (auto image = ReadImageLump(lumps, name)) IsUploadable(*image);
    if (auto palette = ExtractPalette(lumps, name)) {
        for (int32_t i = 0; i < palette->GetSwapSetCount(); ++i) palette->FindSwapSet(palette->GetSwapSetName(i));
        palette->GetBaseColor(palette->GetColorCount() - 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!WriteScratch(data, size)) return 0;
    CorvelLumpManager lumps;
    lumps.Open(ScratchPath().c_str());
    if (!lumps.IsOpen()) return 0;
    for (const char* name : kNames) {
        lumps.FindLump(name);
        ReadLump(lumps, name);
    }
    const int32_t count = static_cast<int32_t>(lumps.GetLumpCount());
    for (int32_t i = -1; i <= count && i < kMaxLumpsWalked; ++i) {
        if (const CorvelLumpManager::LumpEntry* entry = lumps.GetLump(i)) ReadLump(lumps, entry->name.c_str());
        lumps.ReadTarballLump(i);
    }
    lumps.Close();
    return 0;
}
