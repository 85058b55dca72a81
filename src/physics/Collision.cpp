#include "physics/Collision.h"

#include <cstdint>
#include <cstdio>

#include "physics/Solidity.h"

namespace collision_detail {
MovementSwitches gSwitches;
SlopeReport gSlopes;
int gScanStride = 1;
}  // namespace collision_detail

namespace {

using H = HitboxRecord;

constexpr int kMaxIterations = 50;

// 64-bit loop counters: a stride added to a coordinate near the int range
// never overflows.
bool ScanColumn(int x, int y0, int y1, int stride) {
    for (int64_t y = y0; y < y1; y += stride) {
        if (IsWorldPixelSolid(x, static_cast<int>(y))) return false;
    }
    return true;
}

bool ScanRow(int y, int x0, int x1, int stride) {
    for (int64_t x = x0; x < x1; x += stride) {
        if (IsWorldPixelSolid(static_cast<int>(x), y)) return false;
    }
    return true;
}

// Whole steps of a movement and the fraction left over. A NaN moves nothing;
// a movement far beyond what 50 iterations can use is clamped and carries
// nothing, so the conversion can never overflow.
void SplitMove(float d, int& steps, float& fraction) {
    constexpr int32_t kMax = 1000000;
    steps = TruncToRange(d, -kMax, kMax);
    fraction = d > -static_cast<float>(kMax) && d < static_cast<float>(kMax) ? d - static_cast<float>(steps) : 0.0f;
}

void CarryFraction(float fraction, float& carry, int& steps) {
    carry += fraction;
    if (carry >= 1.0f) {
        carry -= 1.0f;
        ++steps;
    } else if (carry <= -1.0f) {
        carry += 1.0f;
        --steps;
    }
}

void ShiftX(H& box, float d) {
    box[H::kX] += d;
    box[H::kLeft] += d;
    box[H::kRight] += d;
}

void ShiftY(H& box, float d) {
    box[H::kY] += d;
    box[H::kTop] += d;
    box[H::kBottom] += d;
}

// A step whose floor rises ahead of the mover: moving right, rising to the
// right.
void ReportClimb(int dir) {
    SlopeReport& slopes = GetSlopeReport();
    if (dir > 0) slopes.risingRight = true;
    else slopes.risingLeft = true;
}

// A step that went down: moving right, the ground rises to the left.
void ReportDescent(int dir) {
    SlopeReport& slopes = GetSlopeReport();
    if (dir > 0) slopes.risingLeft = true;
    else slopes.risingRight = true;
}

// One horizontal pixel step of MoveHitbox.
void HorizontalStep(H& box, int& sx, int& descents) {
    MovementSwitches& sw = GetMovementSwitches();
    const int dir = sx > 0 ? 1 : -1;
    bool climb = sw.climbSlopes && !IsHitboxSideBlocked(box, kSideTop);
    const bool slide = sw.slideUnderSlopes && !IsHitboxSideBlocked(box, kSideBottom);
    // Ladder tops are platforms for vertical steps only.
    sw.ladderTopsSolid = false;

    const int top = TruncPixel(box[H::kTop]);
    const int bottom = TruncPixel(box[H::kBottom]);
    const int column = dir > 0 ? TruncPixel(box[H::kRight]) : TruncPixel(box[H::kLeft]) - 1;

    if (!ColumnFree(column, top, bottom)) {
        // Blocked. Climbing needs the column free but for its bottom row,
        // and, so the box never enters a solid pixel, the pixel the box's
        // leading top corner moves into (the top side test covers the
        // box's own columns only). Sliding likewise needs the pixel its
        // leading bottom corner moves into.
        if (climb && !sw.noClimb && ColumnFree(column, top, bottom - 1) && !IsWorldPixelSolid(column, top - 1)) {
            ShiftX(box, static_cast<float>(dir));
            ShiftY(box, -1.0f);
            ReportClimb(dir);
            climb = false;  // one climb an iteration; no descent after it
        } else if (slide && ColumnFree(column, top + 1, bottom) && !IsWorldPixelSolid(column, bottom)) {
            ShiftX(box, static_cast<float>(dir));
            ShiftY(box, 1.0f);
            ReportDescent(dir);
        }
    } else if (sw.freeMove) {
        ShiftX(box, static_cast<float>(dir));
    } else if (!climb) {
        // Kept to the ground: the leading column must stand on something.
        if (IsWorldPixelSolid(column, bottom)) ShiftX(box, static_cast<float>(dir));
    } else if (IsWorldPixelSolid(column + dir, bottom)) {
        ShiftX(box, static_cast<float>(dir));
    } else {
        const float width = box[H::kRight] - box[H::kLeft];
        if (IsWorldPixelSolid(column + dir, TruncPixel(box[H::kBottom] + width - 1.0f))) {
            ShiftX(box, static_cast<float>(dir));
            ReportDescent(dir);
        }
    }

    // Follow the ground down: one pixel when the row under the box is free
    // and the row under that is not. Every third descent of a call earns an
    // extra step, so a walker going down a slope gains one pixel across per
    // three down.
    if (climb) {
        const int left = TruncPixel(box[H::kLeft]);
        const int right = TruncPixel(box[H::kRight]);
        if (RowFree(TruncPixel(box[H::kBottom]), left, right)) {
            box[H::kBottom] += 1.0f;
            if (RowHasSolid(TruncPixel(box[H::kBottom]), left, right)) {
                box[H::kTop] += 1.0f;
                box[H::kY] += 1.0f;
                if (++descents == 3) {
                    sx += dir;
                    descents = 0;
                }
            } else {
                box[H::kBottom] -= 1.0f;
            }
        }
    }
    sx -= dir;
}

// One vertical pixel step of MoveHitbox (Move step 4).
void VerticalStep(H& box, int& sy, bool callerLadderTops) {
    MovementSwitches& sw = GetMovementSwitches();
    const int dir = sy > 0 ? 1 : -1;
    sw.ladderTopsSolid = callerLadderTops;
    sw.movingDown = dir > 0;
    const int row = dir > 0 ? TruncPixel(box[H::kBottom]) : TruncPixel(box[H::kTop]) - 1;
    if (RowFree(row, TruncPixel(box[H::kLeft]), TruncPixel(box[H::kRight]))) ShiftY(box, static_cast<float>(dir));
    sw.movingDown = false;
    sy -= dir;
}

}  // namespace

bool ColumnFree(int x, int y0, int y1) { return ScanColumn(x, y0, y1, collision_detail::gScanStride); }

bool RowFree(int y, int x0, int x1) { return ScanRow(y, x0, x1, collision_detail::gScanStride); }

bool IsHitboxSideBlocked(const HitboxRecord& box, int side) {
    switch (side) {
    case kSideLeft:
        return !ColumnFree(TruncPixel(box[H::kLeft] - 1.0f), TruncPixel(box[H::kTop]), TruncPixel(box[H::kBottom]));
    case kSideTop:
        return !RowFree(TruncPixel(box[H::kTop] - 1.0f), TruncPixel(box[H::kLeft]), TruncPixel(box[H::kRight]));
    case kSideRight:
        return !ColumnFree(TruncPixel(box[H::kRight]), TruncPixel(box[H::kTop]), TruncPixel(box[H::kBottom]));
    case kSideBottom:
        return !RowFree(TruncPixel(box[H::kBottom]), TruncPixel(box[H::kLeft]), TruncPixel(box[H::kRight]));
    default:
        return false;
    }
}

void MoveHitbox(float dx, float dy, float, HitboxRecord& box) {
    MovementSwitches& sw = GetMovementSwitches();
    GetSlopeReport() = SlopeReport{};

    int sx = 0, sy = 0;
    float fx = 0.0f, fy = 0.0f;
    SplitMove(dx, sx, fx);
    SplitMove(dy, sy, fy);
    CarryFraction(fx, box[H::kCarryX], sx);
    CarryFraction(fy, box[H::kCarryY], sy);

    const bool callerLadderTops = sw.ladderTopsSolid;
    int descents = 0;
    int iterations = 0;
    while (sx != 0 || sy != 0) {
        if (iterations == kMaxIterations) {
            // What is still outstanding is dropped.
            std::fputs("Movement loop got caught\n", stderr);
            break;
        }
        ++iterations;
        if (sx != 0) HorizontalStep(box, sx, descents);
        if (sy != 0) VerticalStep(box, sy, callerLadderTops);
    }

    sw.climbSlopes = false;
    sw.slideUnderSlopes = false;
    sw.freeMove = false;
    sw.ladderTopsSolid = false;
    sw.noClimb = false;
}

namespace {

struct Contacts {
    const H& box;
    bool Floor() const {
        return !RowFree(TruncPixel(box[H::kBottom] + 1.0f), TruncPixel(box[H::kLeft]), TruncPixel(box[H::kRight]));
    }
    bool Ceiling() const {
        return !RowFree(TruncPixel(box[H::kTop] - 1.0f), TruncPixel(box[H::kLeft]), TruncPixel(box[H::kRight]));
    }
    bool LeftWall() const {
        return !ColumnFree(TruncPixel(box[H::kLeft] - 1.0f), TruncPixel(box[H::kTop]), TruncPixel(box[H::kBottom]));
    }
    bool RightWall() const {
        return !ColumnFree(TruncPixel(box[H::kRight] + 1.0f), TruncPixel(box[H::kTop]), TruncPixel(box[H::kBottom]));
    }
};

int SurfaceOf(float z) {
    if (z == 0.0f) return kCrawlFloor;
    if (z == 1.0f) return kCrawlLeftWall;
    if (z == 3.0f) return kCrawlCeiling;
    return kCrawlRightWall;
}

// One step of the crawl. `forward` is steps > 0. Each surface has its
// contact test, the surface it turns onto at an inner corner (with no move),
// the move along it, and, when contact is lost, the surface beyond the
// outer corner with the move around it.
void CrawlStep(H& box, bool forward) {
    const Contacts c{box};
    float& surface = box[H::kZ];
    switch (SurfaceOf(surface)) {
    case kCrawlFloor:
        if (c.Floor()) {
            if (forward ? c.RightWall() : c.LeftWall()) surface = forward ? kCrawlRightWall : kCrawlLeftWall;
            else ShiftX(box, forward ? 1.0f : -1.0f);
        } else {
            surface = forward ? kCrawlLeftWall : kCrawlRightWall;
            ShiftY(box, 2.0f);
        }
        break;
    case kCrawlLeftWall:
        if (c.LeftWall()) {
            if (forward ? c.Floor() : c.Ceiling()) surface = forward ? kCrawlFloor : kCrawlCeiling;
            else ShiftY(box, forward ? 1.0f : -1.0f);
        } else {
            surface = forward ? kCrawlCeiling : kCrawlFloor;
            ShiftX(box, -1.0f);
        }
        break;
    case kCrawlCeiling:
        if (c.Ceiling()) {
            if (forward ? c.LeftWall() : c.RightWall()) surface = forward ? kCrawlLeftWall : kCrawlRightWall;
            else ShiftX(box, forward ? -1.0f : 1.0f);
        } else {
            surface = forward ? kCrawlRightWall : kCrawlLeftWall;
            ShiftY(box, -1.0f);
        }
        break;
    default:  // right wall
        if (c.RightWall()) {
            if (forward ? c.Ceiling() : c.Floor()) surface = forward ? kCrawlCeiling : kCrawlFloor;
            else ShiftY(box, forward ? -1.0f : 1.0f);
        } else {
            surface = forward ? kCrawlFloor : kCrawlCeiling;
            ShiftX(box, 2.0f);
        }
        break;
    }
}

}  // namespace

void WallCrawl(int steps, HitboxRecord& box) {
    const bool forward = steps > 0;
    // A crawl is a tick's move of a few pixels; a script asking for millions
    // would hold the game up for minutes, so one call stops at kMaxCrawlSteps.
    int64_t count = steps < 0 ? -static_cast<int64_t>(steps) : steps;
    if (count > kMaxCrawlSteps) count = kMaxCrawlSteps;
    for (int64_t i = 0; i < count; ++i) CrawlStep(box, forward);
}
