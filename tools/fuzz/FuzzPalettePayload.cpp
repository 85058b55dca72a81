// "PALETTE" lump payloads (after the type field): the parse and the lookups
// the swap shader makes afterwards.

#include <cstddef>
#include <cstdint>

#include "FuzzInput.h"
#include "resource/Palette.h"

// The payload is parsed straight from the scratch file, so the input starts after the ten-byte
// type field.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!WriteScratch(data, size)) return 0;
    FileReader reader(ScratchPath().c_str());
    if (!reader.IsLoaded()) return 0;
    std::unique_ptr<Palette> palette = ParsePalettePayload(reader, "fuzz");
    if (!palette) return 0;
    for (int32_t i = 0; i < palette->GetSwapSetCount(); ++i) {
        const std::string name = palette->GetSwapSetName(i);
        if (const SwapSet* set = palette->FindSwapSet(name)) {
            // A swap set that is found must hold exactly one colour per base colour, or the
            // shader's lookups by base index would run past its end.
            if (set->colors.size() != static_cast<size_t>(palette->GetColorCount())) __builtin_trap();
        }
        // Writes the last colour index; on a palette with no colours that index is -1.
        palette->SetSwapColor(name, palette->GetColorCount() - 1, PaletteColor{1, 1, 1, 1});
    }
    palette->GetBaseColor(0);
    // The current set name is looked up after the writes above.
    palette->FindSwapSet(palette->GetCurrentSetName());
    return 0;
}
