/*
 * Holds a palette's base colours and its named swap sets, and reads them from a lump payload.
 * ExtractPalette moves the lump manager's open file to the named PALETTE lump and hands its reader
 * to ParsePalettePayload. The parser weighs each count against the bytes left, fills the base
 * colours, then adds each swap set as a copy of them and overwrites its colours from the file. Any
 * damage is reported and yields null, so no partly read palette is returned. Because SetColorCount
 * drops every set, base colours must be set before sets are added.
 */
#include "resource/Palette.h"

#include <cstdio>

#include "resource/CorvelLumpManager.h"
#include "resource/FileReader.h"

namespace {

void ReportDamagedPalette(const char* name, const char* what) {
    std::fprintf(stderr, "Error in CLF file\n");
    std::fprintf(stderr, "Palette lump %s is damaged: %s\n", name ? name : "(null)", what);
}

bool ReadColor(FileReader& reader, PaletteColor& color) {
    uint8_t rgb[3];
    if (!reader.Read(rgb, 1, 3)) return false;
    // Bytes are scaled to 0..1 with alpha opaque; for example, 255, 128, 0 gives 1.0, about 0.502
    // and 0.0.
    color = PaletteColor{rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1.0f};
    return true;
}

}  // namespace

Palette::Palette() {
    // Set names in lumps and scripts must match exactly.
    swapSets_.SetCaseSensitive(true);
}

void Palette::SetColorCount(int32_t n) {
    // Each set holds one colour per base colour, so sets from the old count would no longer line
    // up and are dropped.
    swapSets_.Clear();
    currentSetName_.clear();
    baseColors_.assign(n > 0 ? static_cast<size_t>(n) : 0, PaletteColor{});
}

void Palette::SetBaseColor(int32_t i, const PaletteColor& color) {
    if (i < 0 || i >= GetColorCount()) return;
    baseColors_[static_cast<size_t>(i)] = color;
}

PaletteColor Palette::GetBaseColor(int32_t i) const {
    if (i < 0 || i >= GetColorCount()) return PaletteColor{};
    return baseColors_[static_cast<size_t>(i)];
}

SwapSet* Palette::AddSwapSet(const std::string& name) {
    // A new set starts equal to the base colours; any index never overwritten therefore swaps a
    // colour to itself.
    auto* set = new SwapSet{baseColors_};
    swapSets_.Add(name.c_str(), set);
    currentSetName_ = name;
    return set;
}

void Palette::SetSwapColor(const std::string& setName, int32_t i, const PaletteColor& color) {
    SwapSet* set = swapSets_.Find(setName.c_str());
    // The range is checked against the set's own size, not the current base count.
    if (!set || i < 0 || static_cast<size_t>(i) >= set->colors.size()) return;
    set->colors[static_cast<size_t>(i)] = color;
}

const SwapSet* Palette::FindSwapSet(const std::string& name) const {
    return swapSets_.Find(name.c_str());
}

std::string Palette::GetSwapSetName(int32_t i) const {
    // NameAt gives null out of range, which becomes the empty string.
    const char* name = swapSets_.NameAt(i);
    return name ? std::string(name) : std::string();
}

std::unique_ptr<Palette> ParsePalettePayload(FileReader& reader, const char* name) {
    uint32_t colorCount = 0;
    if (!reader.ReadU32(colorCount)) {
        ReportDamagedPalette(name, "no colour count");
        return nullptr;
    }
    // Every count is weighed against the bytes left before anything is
    // allocated, so a damaged count cannot ask for gigabytes.
    const int64_t setColorBytes = static_cast<int64_t>(colorCount) * 3;
    if (setColorBytes > reader.Remaining()) {
        ReportDamagedPalette(name, "the base colours run past the end of the file");
        return nullptr;
    }
    auto palette = std::make_unique<Palette>();
    palette->SetColorCount(static_cast<int32_t>(colorCount));
    for (uint32_t i = 0; i < colorCount; ++i) {
        PaletteColor color;
        if (!ReadColor(reader, color)) {
            ReportDamagedPalette(name, "the base colours run past the end of the file");
            return nullptr;
        }
        palette->SetBaseColor(static_cast<int32_t>(i), color);
    }
    uint32_t setCount = 0;
    if (!reader.ReadU32(setCount)) {
        ReportDamagedPalette(name, "no swap-set count");
        return nullptr;
    }
    // Each set is at least a name length and its colours.
    if (static_cast<int64_t>(setCount) * (1 + setColorBytes) > reader.Remaining()) {
        ReportDamagedPalette(name, "the swap sets run past the end of the file");
        return nullptr;
    }
    for (uint32_t s = 0; s < setCount; ++s) {
        // Names are meant to stay under 64 bytes, but a longer one is kept
        // whole: it is a string, not a fixed buffer.
        std::string setName;
        if (!reader.ReadShortString(setName)) {
            ReportDamagedPalette(name, "a swap-set name runs past the end of the file");
            return nullptr;
        }
        // Filled through the pointer, not by name: a repeated name must not
        // overwrite the earlier set's colours.
        SwapSet* set = palette->AddSwapSet(setName);
        // The set was sized from the base colours, so exactly N colours are read for it.
        for (PaletteColor& color : set->colors) {
            if (!ReadColor(reader, color)) {
                ReportDamagedPalette(name, "a swap set runs past the end of the file");
                return nullptr;
            }
        }
    }
    return palette;
}

std::unique_ptr<Palette> ExtractPalette(CorvelLumpManager& lumps, const char* name) {
    // A null name or no open file gives null without any message.
    if (!name || !lumps.IsOpen()) return nullptr;
    // A missing lump prints only the generic line, without the per-lump message that
    // ParsePalettePayload adds.
    if (!lumps.SeekToLump(name, "PALETTE")) {
        std::fprintf(stderr, "Error in CLF file\n");
        return nullptr;
    }
    FileReader* reader = lumps.GetReader();
    if (!reader) return nullptr;
    return ParsePalettePayload(*reader, name);
}
