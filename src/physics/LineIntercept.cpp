#include "physics/LineIntercept.h"

#include <cmath>

#include "core/DebugPrint.h"

namespace {

// Angles are compared with this slack: scripts feed pixel coordinates that
// rarely line up exactly in float.
constexpr float kAngleSlack = 0.0001f;

float Distance(float ax, float ay, float bx, float by) {
    float dx = bx - ax;
    float dy = by - ay;
    return std::sqrt(dx * dx + dy * dy);
}

// Folds a direction into a half turn so that a segment and its reverse
// compare equal. The limits are deliberately a hair off pi (and not equal to
// each other): scripts' answers for near-horizontal segments depend on them.
float FoldAngle(float angle) {
    if (angle < 0.0f) angle += 6.283185f;
    if (angle > 3.1414926f) angle -= 3.1415925f;
    return angle;
}

// True when (px, py) lies on the segment from (ax, ay) to (bx, by): same
// direction from a, and no farther than b.
bool PointOnSegment(float px, float py, float ax, float ay, float bx, float by) {
    float segmentAngle = std::atan2(by - ay, bx - ax);
    float pointAngle = std::atan2(py - ay, px - ax);
    return std::fabs(pointAngle - segmentAngle) <= kAngleSlack &&
           Distance(ax, ay, px, py) <= Distance(ax, ay, bx, by);
}

void Report(LineIntercept& result, LineInterceptKind kind, float x, float y) {
    result.kind = kind;
    result.x = x;
    result.y = y;
}

}  // namespace

void FindLineIntercept(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                       LineIntercept& result) {
    result.kind = LineInterceptKind::kNone;
    const float d = (x2 - x1) * (y4 - y3) - (x4 - x3) * (y2 - y1);

    if (d == 0.0f) {
        // Parallel: they can only meet if B lies along A's line.
        Debug_Print(" Lines have the same angle.\n");
        float angleA = std::atan2(y2 - y1, x2 - x1);
        float angleP;
        if (x3 == x1 && y3 == y1) {
            // From a shared start point the direction to P3 says nothing.
            angleP = std::atan2(y4 - y1, x4 - x1);
            Debug_Print(" Lines had the same start point, swapped.\n");
        } else {
            angleP = std::atan2(y3 - y1, x3 - x1);
        }
        angleA = FoldAngle(angleA);
        angleP = FoldAngle(angleP);
        Debug_Print(" Points %.0f %.0f to %.0f %.0f or %.0f %.0f\n", x1, y1, x2, y2, x3, y3);
        Debug_Print(" Angles %f %f\n", angleA, angleP);
        if (std::fabs(angleA - angleP) > kAngleSlack) return;
        Debug_Print(" Point 2 or point 3 is somewhere along Line 0-1.\n");
        const float length = Distance(x1, y1, x2, y2);
        if (Distance(x1, y1, x3, y3) <= length) return Report(result, LineInterceptKind::kCollinear, x3, y3);
        if (Distance(x1, y1, x4, y4) <= length) return Report(result, LineInterceptKind::kCollinear, x4, y4);
        return;
    }

    // An end point lying on the other segment is an answer in itself, and
    // an exact one: the division below could miss it by rounding.
    if (PointOnSegment(x3, y3, x1, y1, x2, y2)) return Report(result, LineInterceptKind::kCrossing, x3, y3);
    if (PointOnSegment(x4, y4, x1, y1, x2, y2)) return Report(result, LineInterceptKind::kCrossing, x4, y4);
    if (PointOnSegment(x1, y1, x3, y3, x4, y4)) return Report(result, LineInterceptKind::kCrossing, x1, y1);
    if (PointOnSegment(x2, y2, x3, y3, x4, y4)) return Report(result, LineInterceptKind::kCrossing, x2, y2);

    const float ua = (x4 - x3) * (y1 - y3) - (y4 - y3) * (x1 - x3);
    const float ub = (x2 - x1) * (y1 - y3) - (y2 - y1) * (x1 - x3);
    // Both parameters, still scaled by d, must fall within their segments.
    // With d negative the ends are excluded; end points were caught above.
    if (d > 0.0f) {
        if (ua < 0.0f || ua > d || ub < 0.0f || ub > d) return;
    } else {
        if (!(ua > d && ua < 0.0f) || !(ub > d && ub < 0.0f)) return;
    }
    const float t = ua / d;
    Report(result, LineInterceptKind::kCrossing, x1 + t * (x2 - x1), y1 + t * (y2 - y1));
}
