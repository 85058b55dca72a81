#pragma once
// The level's collision geometry as flat arrays, read by the solidity query
// (physics/Solidity). The level that owns it keeps it alive while it is
// installed; nothing here allocates or calls out, so a lookup is a few
// array reads.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "physics/TileShapes.h"

struct CollisionGeometry {
    enum class Kind : uint8_t {
        kAllSolid,  // a level without geometry: every pixel is solid
        kLineart,   // per-pixel masks cut into chunks
        kTiled,     // 24-pixel tiles of precomputed shapes
    };
    Kind kind = Kind::kAllSolid;
    // Level size in pixels; outside it everything is solid.
    int32_t widthPixels = 0;
    int32_t heightPixels = 0;

    // Line-art: `columns` x `rows` chunks of `chunkWidth` x `chunkHeight`.
    // chunkMasks[column * rows + row] points at the chunk's mask as the clip
    // lump stores it (rows from the top, `maskStride` bytes a row, bit 0 the
    // leftmost pixel of its byte), or is null for a chunk without one.
    int32_t columns = 0, rows = 0;
    int32_t chunkWidth = 256, chunkHeight = 256;
    std::vector<const uint8_t*> chunkMasks;
    // Per chunk: bytes per mask row and mask height (a mask of another size
    // than its chunk reads empty outside itself).
    std::vector<int32_t> maskStrides;
    std::vector<int32_t> maskWidths;
    std::vector<int32_t> maskHeights;

    // Tiled: `tilesWide` x `tilesHigh` cells, column by column
    // (cell = column * tilesHigh + row), each the tile-shape index of its
    // code and flips (TileShapeIndex; 0 is empty).
    int32_t tilesWide = 0, tilesHigh = 0;
    std::vector<uint16_t> cellShapes;

    // The level geometry alone: true when solid, false when the level says
    // empty (entities may still be solid there).
    bool IsSolid(int x, int y) const {
        if (x < 0 || y < 0 || x >= widthPixels || y >= heightPixels) return true;
        switch (kind) {
        case Kind::kTiled: {
            const int tx = x / kTileSize, ty = y / kTileSize;
            return TileShapeSolid(cellShapes[static_cast<size_t>(tx) * tilesHigh + ty], x - tx * kTileSize,
                                  y - ty * kTileSize);
        }
        case Kind::kLineart: {
            const int cx = x / chunkWidth, cy = y / chunkHeight;
            const size_t chunk = static_cast<size_t>(cx) * rows + cy;
            const uint8_t* mask = chunkMasks[chunk];
            if (!mask) return false;
            const int lx = x - cx * chunkWidth, ly = y - cy * chunkHeight;
            if (lx >= maskWidths[chunk] || ly >= maskHeights[chunk]) return false;
            return (mask[static_cast<size_t>(ly) * maskStrides[chunk] + (lx >> 3)] >> (lx & 7)) & 1;
        }
        case Kind::kAllSolid:
            break;
        }
        return true;
    }
};
