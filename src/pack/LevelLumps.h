#pragma once
// The lumps of a level file: a tiled level from a map read by ReadTiledMap,
// or a line-art level cut into chunks from big pictures and a collision
// mask. Allegro's system and image add-on must be up (pictures are PNGs).

#include <string>
#include <vector>

#include "pack/LumpWriter.h"
#include "pack/TiledMap.h"

// Object types a tiled level takes (compared without regard to case, as
// the engine does): the engine's own, "WarpZone0".."WarpZone9", and "Spawn"
// for an object that is only a spawn point.
bool IsKnownObjectType(const std::string& type);

// The player's box (19 x 52 pixels, its position the top-left corner). A
// designer places the player by where its feet stand; the level stores the
// box's corner, which is what the engine positions.
inline constexpr float kPlayerBoxWidth = 19.0f;
inline constexpr float kPlayerBoxHeight = 52.0f;

// The box corner for feet standing at (x, y): x is the middle of the soles,
// y the ground they stand on. Whole pixels, as the engine places the player.
void FeetToBoxCorner(float x, float y, float& left, float& top);

// The stored spawn number when an object has none: read back as 65534,
// which no pastable entry is given.
inline constexpr uint16_t kNoSpawnNumber = 65535;

// The spawn-number field for the number a designer wrote. The engine takes
// 1 from every stored value above 99, so those are stored one higher and
// arrive as written. Valid numbers: 0 to 65533.
uint16_t StoredSpawnNumber(uint32_t number);

// Builds every lump of the tiled level. `warnings` gets lines that do not
// stop the pack (no collision layer, an image layer without a picture). On
// failure returns false with `error` as "FILE: reason".
bool BuildTiledLevelLumps(const TiledMap& map, std::vector<Lump>& lumps, std::vector<std::string>& warnings,
                          std::string& error);

// Reads a line-art manifest (see the usage text) and builds the level's
// lumps. On failure returns false with `error` as "FILE[:LINE]: reason".
bool BuildLineartLevelLumps(const std::string& manifestPath, std::vector<Lump>& lumps, std::string& error);
