#pragma once
// The hitbox record every moving thing carries and the collision code moves.

// The shared hitbox record, twelve floats: the collision code moves it, area
// tests read indices 0 to 3 only. World pixels, y growing downwards.
struct HitboxRecord {
    enum Index {
        kLeft = 0,
        kTop = 1,
        kRight = 2,
        kBottom = 3,
        kSpare0 = 4,  // carried along, never read by the collision code
        kSpare1 = 5,
        kX = 6,       // the point the rectangle hangs from
        kY = 7,
        kZ = 8,       // the wall-crawl routine keeps its wall side (0..3) here
        kCarryX = 9,  // fractional movement carried between ticks
        kCarryY = 10,
        kReserved = 11,
    };
    float v[12] = {};
    float& operator[](int i) { return v[i]; }
    float operator[](int i) const { return v[i]; }
};

// Both rectangles truncated to integers; inclusive ends, so rectangles that
// share only an edge pixel column or row overlap.
bool HitboxesOverlap(const HitboxRecord& a, const HitboxRecord& b);
