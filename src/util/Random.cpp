#include "util/Random.h"

namespace {
uint32_t g_seed = 1;
uint32_t g_state = 1;
}

void RandomSeed(uint32_t seed) {
    g_seed = seed;
    g_state = seed;
}

uint32_t RandomGetSeed() { return g_seed; }

int RandomNext() {
    // Linear congruential step with unsigned wrap-around (no signed overflow).
    g_state = g_state * 1103515245u + 12345u;
    return static_cast<int>((g_state / 65536u) % 32768u);
}
