#pragma once
// IMAGE lump bodies from PNG files.

#include <string>

#include "LumpWriter.h"
#include "Manifest.h"

// Decodes `entry.path` and builds the IMAGE body with raw RGBA pixels
// (compression flag 1). Allegro's system and image add-on must be up.
// On failure returns false with `error` saying what went wrong (no prefix).
bool BuildImageBody(const ManifestEntry& entry, Bytes& body, std::string& error);
