/*
 * Defines each shape's solid pixels as a rule over tile coordinates, then bakes every shape under
 * every flip combination into a table of 24-row bit masks at static initialization, so
 * TileShapeIndex and TileShapeSolid only read that table.
 */
#include "physics/TileShapes.h"

#include <utility>

namespace {

constexpr int kShapeCount = 65;  // shapes 0..64; everything above is empty
constexpr int kFlipCount = 8;

// Unflipped shape rules on integer coordinates; the slopes use integer division, so case 21 is
// empty in column 0 (it needs ly >= 24) and in column 23 (23 / 2 = 11) solid from row 13 down.
bool Rule(int s, int lx, int ly) {
    switch (s) {
    case 1: case 4: case 18: case 19: case 53: case 54: case 55: case 57: case 58: case 59:
        return true;
    case 5: return lx < 12 || ly < 12;
    case 6: return !(lx < 12 && ly >= 12);
    case 7: return !(lx < 12 && ly < 12);
    case 8: return lx < 12 || ly >= 12;
    case 9: return ly >= 12;
    case 10: return ly < 12;
    case 11: return lx >= 12;
    case 12: return lx < 12;
    case 13: return lx < 12 && ly < 12;
    case 14: return lx >= 12 && ly < 12;
    case 15: return lx < 12 && ly >= 12;
    case 16: return lx >= 12 && ly >= 12;
    case 21: case 61: return ly + lx / 2 >= 24;
    case 22: case 62: return ly + lx / 2 >= 12;
    case 23: case 63: return ly > lx / 2;
    case 24: case 64: return ly > lx / 2 + 12;
    case 25: return ly + lx / 3 >= 24;
    case 26: return ly + lx / 3 >= 16;
    case 27: return ly + lx / 3 >= 8;
    case 28: return lx + ly >= 24;
    case 29: return ly >= lx / 3;
    case 30: return ly >= lx / 3 + 8;
    case 31: return ly >= lx / 3 + 16;
    case 32: case 60: return ly >= lx;
    case 33: return ly + lx / 4 >= 24;
    case 34: return ly + lx / 4 >= 18;
    case 35: return ly + lx / 4 >= 12;
    case 36: return ly + lx / 4 >= 6;
    case 37: return ly > lx / 4;
    case 38: return ly > lx / 4 + 6;
    case 39: return ly > lx / 4 + 12;
    case 40: return ly > lx / 4 + 18;
    case 41: return ly + lx / 5 >= 24;
    case 42: return ly + lx / 5 >= 19;
    case 43: return ly + lx / 5 >= 14;
    case 44: return ly + lx / 5 >= 9;
    case 45: return ly + lx / 5 >= 5;
    case 46: return ly > lx / 5;
    case 47: return ly > lx / 5 + 5;
    case 48: return ly > lx / 5 + 10;
    case 49: return ly > lx / 5 + 15;
    case 50: return ly > lx / 5 + 20;
    case 56: return lx + ly >= 25;
    default:  // 0, 2, 3, 17, 20, 51, 52 and 65 up
        return false;
    }
}

// 520 masks (65 shapes x 8 flip combinations) indexed shape * 8 + flips; each holds one 24-bit row
// per ly, bit lx set when solid.
uint32_t gMasks[kShapeCount * kFlipCount][kTileSize];

// Mirroring maps pixel column lx to 23 - lx (and row ly to 23 - ly), so a
// mirrored shape covers exactly the pixels its mirrored picture does; the
// axis swap comes after the mirrors.
bool BuildMasks() {
    for (int shape = 0; shape < kShapeCount; ++shape) {
        for (int flips = 0; flips < kFlipCount; ++flips) {
            uint32_t* rows = gMasks[shape * kFlipCount + flips];
            for (int ly = 0; ly < kTileSize; ++ly) {
                uint32_t bits = 0;
                for (int lx = 0; lx < kTileSize; ++lx) {
                    int x = lx, y = ly;
                    // Each output pixel is taken back to the rule's coordinates: with flips 1,
                    // output column 0 reads the rule at column 23.
                    if (flips & kTileFlipX) x = kTileSize - 1 - x;
                    if (flips & kTileFlipY) y = kTileSize - 1 - y;
                    if (flips & kTileFlipDiagonal) std::swap(x, y);
                    if (Rule(shape, x, y)) bits |= 1u << lx;
                }
                rows[ly] = bits;
            }
        }
    }
    return true;
}

// Runs BuildMasks during this file's static initialization; the flag exists only to make the call.
[[maybe_unused]] const bool gMasksBuilt = BuildMasks();

}  // namespace

namespace tile_shapes_detail {
const uint32_t (*const kShapeMasks)[kTileSize] = gMasks;
}  // namespace tile_shapes_detail

// Example: code 30 gives shape 18, and code 99 gives 87, which TileShapeIndex treats as empty
// because it is 65 or above.
int TileShapeOfCode(int code) {
    if (code < 0 || code >= 100) return 0;
    if (code >= 17) return code - 12;
    return code;
}

bool TileShapeRule(int shape, int lx, int ly) { return Rule(shape, lx, ly); }

// Example: code 5 with flips 11 keeps flips 3 and gives 5 * 8 + 3 = 43; indices 0 to 7 belong to
// shape 0 and are all empty.
uint16_t TileShapeIndex(int code, int flips) {
    const int shape = TileShapeOfCode(code);
    if (shape <= 0 || shape >= kShapeCount) return 0;
    return static_cast<uint16_t>(shape * kFlipCount + (flips & 7));
}
