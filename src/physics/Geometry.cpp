/*
 * Rectangle, distance and convex-polygon tests on floats; the polygon test compares each edge's
 * direction with the direction from the point to that edge's end, in degrees.
 */
#include "physics/Geometry.h"

#include <cmath>

namespace {

constexpr float kDegreesPerRadian = 57.29578f;

// Direction of (dx, dy) in degrees, from atan2's range of about -180 to 180; a value below -180 is
// lifted by a full turn.
float DegreesAbove180(float dy, float dx) {
    float a = std::atan2(dy, dx) * kDegreesPerRadian;
    while (a < -180.0f) a += 360.0f;
    return a;
}

}  // namespace

bool PointInRect(float px, float py, float left, float top, float right, float bottom) {
    return left <= px && px <= right && top <= py && py <= bottom;
}

bool RectContainsOther(float l1, float t1, float r1, float b1, float l2, float t2, float r2, float b2) {
    const bool firstInside = l1 >= l2 && r1 <= r2 && t1 >= t2 && b1 <= b2;
    const bool secondInside = l2 >= l1 && r2 <= r1 && t2 >= t1 && b2 <= b1;
    return firstInside || secondInside;
}

bool PointInConvexPolygon(float px, float py, const float* polygon) {
    if (!polygon) return false;
    const int n = static_cast<int>(polygon[0]);
    if (n <= 0) return false;
    const float* v = polygon + 1;
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        const float x0 = v[2 * i], y0 = v[2 * i + 1];
        const float x1 = v[2 * j], y1 = v[2 * j + 1];
        const float e = DegreesAbove180(y1 - y0, x1 - x0);
        const float p = DegreesAbove180(y1 - py, x1 - px);
        const bool within = e >= p && p >= e - 180.0f;
        // Example: e = -170 and p = 170 fail the first test but pass this one, since p - 360 =
        // -190 lies within -350 to -170.
        const bool wrapped = e >= p - 360.0f && e - 180.0f <= p - 360.0f;
        if (!within && !wrapped) return false;
    }
    return true;
}

float Distance(float x1, float x2, float y1, float y2) {
    const float dx = x1 - x2, dy = y1 - y2;
    return std::sqrt(dx * dx + dy * dy);
}
