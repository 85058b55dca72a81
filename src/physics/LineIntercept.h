#pragma once
// Where two line segments meet. Scripts ask it through GetLineIntercept and
// the map's MapM_GetLineIntercept; it sits with the collision code, which
// shares its geometry. Everything is single-precision float, world pixels.

// What FindLineIntercept reports.
enum class LineInterceptKind : int {
    kNone = 0,       // the segments do not meet
    kCrossing = 1,   // they meet in one point (an end point lying on the other segment counts)
    kCollinear = 2,  // same direction and one of the second segment's ends lies along the first
};

struct LineIntercept {
    LineInterceptKind kind = LineInterceptKind::kNone;
    // Written only for kCrossing and kCollinear; the caller's values are
    // kept otherwise.
    float x = 0.0f;
    float y = 0.0f;
};

// Segment A from (x1, y1) to (x2, y2), segment B from (x3, y3) to (x4, y4).
// `result.x` / `result.y` keep what the caller put there when nothing is
// found. Traces its reasoning on the debug print stack for parallel input.
void FindLineIntercept(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                       LineIntercept& result);
