#pragma once
// The program's one pseudo-random generator. It keeps the classic 15-bit
// range (0 to 32767) that game scripts and tuning tables were written
// against, and one seed for the whole program so that a seeded run (-seed)
// or a replay repeats exactly.

#include <cstdint>

constexpr int kRandomMax = 32767;

void RandomSeed(uint32_t seed);
uint32_t RandomGetSeed();
// Next value in 0 .. kRandomMax.
int RandomNext();
