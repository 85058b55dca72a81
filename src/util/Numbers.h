#pragma once
// Checked conversions for numbers that come from outside the program
// (scripts, level files, replays). Converting a float to an integer type
// that cannot hold it, NaN included, is undefined behaviour: a sanitized
// build stops there, a plain one goes on with whatever the processor gives.
// Every float from outside that becomes an integer goes through one of
// these; a std::clamp is not enough for floats, since it lets NaN through.

#include <cstdint>

// `v` truncated toward zero, as a cast would, then clamped to [lo, hi];
// NaN gives `nanValue` (the caller's fallback: 0, the old value, ...).
constexpr int32_t TruncToRange(double v, int32_t lo, int32_t hi, int32_t nanValue = 0) {
    if (v != v) return nanValue;
    if (v <= static_cast<double>(lo)) return lo;
    if (v >= static_cast<double>(hi)) return hi;
    return static_cast<int32_t>(v);
}

// The same over the whole int32 range.
constexpr int32_t TruncToInt(double v, int32_t nanValue = 0) {
    return TruncToRange(v, INT32_MIN, INT32_MAX, nanValue);
}

// `v` clamped to [lo, hi]; NaN gives `nanValue`. Infinities clamp like any
// other number beyond the range.
constexpr float ClampFloat(float v, float lo, float hi, float nanValue) {
    if (v != v) return nanValue;
    return v < lo ? lo : (v > hi ? hi : v);
}
