#pragma once
// The shapes a tiled level's collision codes stand for. A stored code (the
// tile's index in its tileset plus 1, or what TiledLevel_OverrideClips
// wrote) maps to one of 65 shapes (full, three-quarter, half and quarter
// tiles, slopes from 1:1 to 1:5), and with the tile's three flip bits to one
// precomputed 24 x 24 bit mask, so the solidity query is one table read.

#include <cstdint>

constexpr int kTileSize = 24;

// Flip bits of a tile: 1 mirrors horizontally, 2 vertically, 4 swaps the
// axes (undone last when taking a screen pixel back into the tile).
enum TileFlip : int { kTileFlipX = 1, kTileFlipY = 2, kTileFlipDiagonal = 4 };

// The shape a collision code stands for (0 is empty): codes 100 and above
// (and negative ones) are empty, 17 to 99 are shifted down by 12.
int TileShapeOfCode(int code);

// Whether pixel (lx, ly) of an unflipped tile of `shape` is solid; lx and ly
// in 0..23. The defining rule; the masks are built from it.
bool TileShapeRule(int shape, int lx, int ly);

// Index of the precomputed mask for a code with its flips (only the low
// three bits count); 0 is the empty mask.
uint16_t TileShapeIndex(int code, int flips);

namespace tile_shapes_detail {
// kShapeMasks[index][ly] bit lx.
extern const uint32_t (*const kShapeMasks)[kTileSize];
}  // namespace tile_shapes_detail

inline bool TileShapeSolid(uint16_t index, int lx, int ly) {
    return (tile_shapes_detail::kShapeMasks[index][ly] >> lx) & 1u;
}
