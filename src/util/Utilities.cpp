/*
 * Owned strings are made with strdup and released with free, so every slot and holder text must
 * come from the C allocator. The other helpers compute only from the shared generator and
 * rectangle corners.
 */
#include "util/Utilities.h"

#include "util/Random.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

bool g_parseErrorFlag = false;

void AssignString(char*& slot, const char* text) {
    if (text == slot) return;
    // The copy is made before the free, so a text that points inside the old slot string is still
    // readable when it is copied.
    char* copy = text ? strdup(text) : nullptr;
    std::free(slot);
    slot = copy;
}

void DeleteHeldString(StringHolder* holder) {
    if (!holder) return;
    std::free(holder->text);
    holder->text = nullptr;
}

void DeleteStringAndHolder(StringHolder* holder) {
    DeleteHeldString(holder);
    delete holder;
}

float RandomFraction() {
    return static_cast<float>(RandomNext() % 1001) / 1000.0f;
}

float RectCentreDistance(const RectF& a, const RectF& b) {
    float ax = (a.x1 + a.x2) / 2.0f, ay = (a.y1 + a.y2) / 2.0f;
    float bx = (b.x1 + b.x2) / 2.0f, by = (b.y1 + b.y2) / 2.0f;
    float dx = ax - bx, dy = ay - by;
    return std::sqrt(dx * dx + dy * dy);
}
