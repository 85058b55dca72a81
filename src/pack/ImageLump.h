#pragma once
// IMAGE lump bodies from PNG files.

#include <cstdint>
#include <string>
#include <vector>

#include "pack/LumpWriter.h"
#include "pack/Manifest.h"

// A decoded picture: R, G, B, A bytes, rows tightly packed, top row first,
// straight (not premultiplied) alpha.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// Decodes an image file. Allegro's system and image add-on must be up.
// On failure returns false with `error` naming the file.
bool LoadRgba(const std::string& path, RgbaImage& image, std::string& error);

// Decodes `entry.path` and builds the IMAGE body, its pixels stored as
// `entry.storage` says (raw RGBA, S3TC or one pixel). Allegro's system and
// image add-on must be up. On failure returns false with `error` saying what
// went wrong (no prefix).
bool BuildImageBody(const ManifestEntry& entry, Bytes& body, std::string& error);

// The IMAGE body of decoded pixels (top row first): frame = picture, no
// offset, no hitboxes. Picture at most 65535 pixels each way.
void BuildPlainImageBody(const RgbaImage& image, ImageStorage storage, Bytes& body);
