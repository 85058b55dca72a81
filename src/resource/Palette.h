#pragma once
// Base colours and named swap sets for palette swapping: drawing a sprite
// with a swap set replaces each base colour by the set's colour at the same
// index (a character's weapon colours, for example).
//
// A "PALETTE" lump payload (after the type field, little-endian): uint32
// colour count N; N colours of red, green, blue bytes (alpha is opaque);
// uint32 swap-set count S; per set a uint8 name length, the name bytes and
// N replacement colours in base-colour order.
//
// Palette.cpp is the data side and touches no GL; applying a set to the swap
// shader lives in PaletteSwap.cpp.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/RootObject.h"
#include "util/LinkedList.h"

class CorvelLumpManager;
class FileReader;

struct PaletteColor {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
    bool operator==(const PaletteColor&) const = default;
};

struct SwapSet {
    std::vector<PaletteColor> colors;  // one per base colour
};

class Palette : public RootObject {
public:
    Palette();

    // Discards the base colours, every swap set and the current set, then
    // holds n transparent black base colours (none when n is negative).
    void SetColorCount(int32_t n);
    int32_t GetColorCount() const { return static_cast<int32_t>(baseColors_.size()); }
    // Indices outside the palette are ignored (reads give transparent black):
    // they come from files and scripts.
    void SetBaseColor(int32_t i, const PaletteColor& color);
    PaletteColor GetBaseColor(int32_t i) const;

    // Starts a set as a copy of the base colours, stores it under `name` and
    // makes it the current set.
    SwapSet* AddSwapSet(const std::string& name);
    // Ignored when the set is unknown or i is out of range.
    void SetSwapColor(const std::string& setName, int32_t i, const PaletteColor& color);
    // Null when absent.
    const SwapSet* FindSwapSet(const std::string& name) const;
    int32_t GetSwapSetCount() const { return swapSets_.Count(); }
    // Set i's name in the order they were added; empty out of range.
    std::string GetSwapSetName(int32_t i) const;
    const std::string& GetCurrentSetName() const { return currentSetName_; }

    // Makes the "XPaletteSwap" program current with this palette's base
    // colours as sources and the set's as destinations (at most 128 pairs;
    // the colour count itself is passed whole). An unknown set yields null
    // and leaves the current program as it was.
    const SwapSet* ApplyPaletteSwap(const std::string& setName) const;
    // Back to fixed-function drawing.
    static void ClearPaletteSwap();

private:
    std::vector<PaletteColor> baseColors_;
    std::string currentSetName_;
    LinkedList<SwapSet> swapSets_{true};
};

// Reads the payload at the reader's cursor. Null (after "Error in CLF file\n"
// and a message naming `name`) when it is cut short or a count promises more
// bytes than are left.
std::unique_ptr<Palette> ParsePalettePayload(FileReader& reader, const char* name);

// Seeks to `name` as a "PALETTE" lump in the open file and reads it. Null when
// no file is open or the lump is missing or damaged.
std::unique_ptr<Palette> ExtractPalette(CorvelLumpManager& lumps, const char* name);
