#pragma once
// The world's collision routines on top of the per-pixel solidity query
// (physics/Solidity): row and column scans, the four side tests of a hitbox,
// the pixel-stepping mover with slope climbing and sub-pixel carry that
// moves the player, enemies and projectiles, and the wall crawl.
//
// Everything works in integer world pixels, y growing downwards; float
// coordinates become integers by truncation toward zero. Hitboxes cover
// the columns left .. right - 1 and the rows top .. bottom - 1.
//
// These run once per pixel per step per mover per tick: nothing here
// allocates, builds a string or calls a script.

#include "physics/Hitbox.h"
#include "util/Numbers.h"

// Program-wide switches of the mover. A caller sets what it needs right
// before each MoveHitbox call; the call clears the first five when it
// returns, so every call starts with them off unless set again. One mover
// runs at a time (the program has one thread).
struct MovementSwitches {
    // A horizontal step blocked only in the box's bottom row climbs one
    // pixel (floor slopes, one-pixel steps).
    bool climbSlopes = false;
    // A horizontal step blocked only in the box's top row descends one
    // pixel (sloped ceilings).
    bool slideUnderSlopes = false;
    // A horizontal step into free space always proceeds; when off the mover
    // keeps to the ground and stops at ledges.
    bool freeMove = false;
    // During vertical steps the top rows of ladders count as solid
    // (horizontal steps never see them).
    bool ladderTopsSolid = false;
    // Forbids the one-pixel climb even when climbSlopes is on.
    bool noClimb = false;
    // Set by the mover itself for the duration of each downward vertical
    // step: ladders are solid only while it is on. Not a caller's switch.
    bool movingDown = false;
};

// Written by the mover when a step climbed or descended a slope; cleared at
// the start of every MoveHitbox call. The player reads and clears it.
struct SlopeReport {
    bool risingRight = false;
    bool risingLeft = false;
};

namespace collision_detail {
extern MovementSwitches gSwitches;
extern SlopeReport gSlopes;
extern int gScanStride;
}  // namespace collision_detail

inline MovementSwitches& GetMovementSwitches() { return collision_detail::gSwitches; }
inline SlopeReport& GetSlopeReport() { return collision_detail::gSlopes; }

// The step of the row and column scans, 1 by default. Weapons set 12 or 14
// around a coarse scan of their own and put 1 back. Values below 1 count as
// 1 (a scan must advance).
inline int GetScanStride() { return collision_detail::gScanStride; }
inline void SetScanStride(int stride) { collision_detail::gScanStride = stride < 1 ? 1 : stride; }

// Float to integer pixel by truncation toward zero; values beyond the level
// range any level can have (NaN counts as 0) are clamped first, so a wild
// coordinate from a script can never overflow the conversion. 2^30 rather
// than the int range: a box's width or a scan stride added to a clamped
// coordinate still fits.
inline int TruncPixel(float v) {
    constexpr int32_t kLimit = 1073741824;  // 2^30
    return TruncToRange(v, -kLimit, kLimit);
}

// Positions a script, a file or a replay may set, in pixels: the range of
// level coordinates (kMaxLevelCoordinate in world/TiledLevel.h), in which
// whole pixels stay exact in a float and sums of a few stay far inside the
// int range.
inline constexpr float kMaxWorldCoordinate = 2097152.0f;  // 2^21
// A coordinate from outside clamped to that range; NaN, which has no place
// in it, gives `nanValue` (the old value, as a rule).
inline float ClampCoordinate(float v, float nanValue) {
    return ClampFloat(v, -kMaxWorldCoordinate, kMaxWorldCoordinate, nanValue);
}

// No pixel (x, y) is solid for y = y0, y0 + stride, ... while y < y1.
bool ColumnFree(int x, int y0, int y1);
// No pixel (x, y) is solid for x = x0, x0 + stride, ... while x < x1.
bool RowFree(int y, int x0, int x1);
inline bool RowHasSolid(int y, int x0, int x1) { return !RowFree(y, x0, x1); }

// The sides of a hitbox for IsHitboxSideBlocked.
enum HitboxSide : int { kSideLeft = 0, kSideTop = 1, kSideRight = 2, kSideBottom = 3 };

// Whether the pixels just outside one side of the box hold something solid:
// left, the column left - 1 over the box's rows; top, the row top - 1 over
// its columns; right, the column right; bottom, the row bottom. The outside
// coordinate is computed in float, then truncated. Any other side: false.
bool IsHitboxSideBlocked(const HitboxRecord& box, int side);

// Moves `box` by (dx, dy) one pixel at a time so that it never steps into a
// solid pixel, following the switches above (see Collision.cpp for the
// steps). Fractions are carried in the box's carry slots between calls.
// At most 50 iterations of one horizontal and one vertical pixel step run;
// movement still outstanding after them is dropped with "Movement loop got
// caught\n". dz is accepted and ignored. Clears climbSlopes,
// slideUnderSlopes, freeMove, ladderTopsSolid and noClimb on return.
void MoveHitbox(float dx, float dy, float dz, HitboxRecord& box);

// Moves a crawler |steps| pixels around whatever it clings to: clockwise
// over a block's top for steps > 0 (right along a floor), the other way for
// steps < 0. The box's z slot holds the surface it clings to:
enum CrawlSurface : int {
    kCrawlFloor = 0,      // floor below
    kCrawlLeftWall = 1,   // wall on the left
    kCrawlRightWall = 2,  // wall on the right (also any value not 0, 1 or 3)
    kCrawlCeiling = 3,    // ceiling above
};
// At most kMaxCrawlSteps pixels a call, whatever is asked.
constexpr int kMaxCrawlSteps = 4096;
void WallCrawl(int steps, HitboxRecord& box);
