#include "physics/Hitbox.h"

#include "physics/Collision.h"

bool HitboxesOverlap(const HitboxRecord& a, const HitboxRecord& b) {
    // Truncation toward zero, inclusive ends: boxes that share one pixel
    // column or row collide. A wild box from a script is clamped first.
    const int aLeft = TruncPixel(a[HitboxRecord::kLeft]);
    const int aTop = TruncPixel(a[HitboxRecord::kTop]);
    const int aRight = TruncPixel(a[HitboxRecord::kRight]);
    const int aBottom = TruncPixel(a[HitboxRecord::kBottom]);
    const int bLeft = TruncPixel(b[HitboxRecord::kLeft]);
    const int bTop = TruncPixel(b[HitboxRecord::kTop]);
    const int bRight = TruncPixel(b[HitboxRecord::kRight]);
    const int bBottom = TruncPixel(b[HitboxRecord::kBottom]);
    return aLeft <= bRight && bLeft <= aRight && aTop <= bBottom && bTop <= aBottom;
}
