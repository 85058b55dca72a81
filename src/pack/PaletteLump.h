#pragma once
// PALETTE lump bodies from a text table or a PNG strip.
//
// Table format, one item per line, '#' starts a comment:
//   base R G B        a base colour (0..255 each), in order
//   set NAME          starts a swap set (name at most 63 bytes, unique)
//   R G B             the next replacement colour of the current set
// Every set lists exactly as many colours as there are base colours, in
// base-colour order; all base lines come before the first set.

#include <string>

#include "pack/LumpWriter.h"
#include "pack/Manifest.h"

// Parses `text` (read from `path`, used in messages) into a PALETTE body.
// On failure returns false with `error` naming the table's file and line.
bool BuildPaletteBody(const std::string& path, const std::string& text, Bytes& body,
                      std::string& error);

// A PNG strip: row 0 holds the base colours left to right (one per column),
// each further row a swap set named by `entry.setNames` in row order. Alpha
// is ignored. Allegro's system and image add-on must be up. On failure
// returns false with `error` naming the PNG.
bool BuildPaletteBodyFromStrip(const ManifestEntry& entry, Bytes& body, std::string& error);
