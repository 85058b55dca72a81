#pragma once
// The packer's manifest: one lump per line (script, image or palette), read
// into plain records so the writers never see manifest text. Every record
// remembers its line for messages.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ManifestHitbox {
    uint16_t left = 0, top = 0, right = 0, bottom = 0;
};

enum class LumpKind {
    Script,  // Lua source for a tarball lump file
    Image,   // PNG, stored raw, S3TC-compressed or as one pixel
    Palette, // colour table with swap sets, from a text table or a PNG strip
};

// How an image's pixels are stored; the values are the IMAGE lump's
// compression flags.
enum class ImageStorage : uint8_t {
    Raw = 1,        // RGBA, 4 bytes a pixel
    Dxt1 = 3,       // S3TC DXT1, opaque
    Dxt1Alpha = 4,  // S3TC DXT1 with 1-bit alpha
    Dxt3 = 5,       // S3TC DXT3
    Dxt5 = 6,       // S3TC DXT5
    OnePixel = 7,   // the first pixel only, stretched by the engine
};

struct ManifestEntry {
    LumpKind kind = LumpKind::Script;
    std::string name;       // lump name as stored in the directory
    std::string path;       // source file, already joined to the manifest's folder
    int line = 0;           // 1-based manifest line, for messages

    // Image options; a frame of 0 x 0 means "the image's own size".
    int32_t offsetX = 0, offsetY = 0;
    int32_t frameW = 0, frameH = 0;
    bool hasFrame = false;
    std::vector<ManifestHitbox> hitboxes;
    ImageStorage storage = ImageStorage::Raw;

    // Palette from a PNG strip: one swap-set name per row below the first.
    std::vector<std::string> setNames;
};

// A palette read from a PNG strip rather than a text table.
inline bool IsPaletteStrip(const ManifestEntry& e) {
    return e.kind == LumpKind::Palette && e.path.ends_with(".png");
}

// Swap-set names are stored behind a uint8 length, and the engine keeps
// them under 64 bytes.
inline constexpr size_t kMaxSwapSetName = 63;

// Parses the manifest text. On failure returns false and sets `error` to a
// message of the form "FILE:LINE: what" (FILE is `manifestPath`).
bool ParseManifest(const std::string& manifestPath, const std::string& text,
                   std::vector<ManifestEntry>& entries, std::string& error);
