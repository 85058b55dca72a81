#pragma once
// The name of every Allegro key code, as Allegro's key constants spell it
// without their prefix: "A", "0", "PAD_0", "F1", "UP", "SPACE", "LSHIFT".
//
// The table is fixed on purpose. Allegro's own key-name function answers
// with the windowing system's names (X keysyms such as "Up" or "space"),
// which differ between platforms and keyboard layouts, while binding strings
// in scripts ("KEY_UP_ARROW") and the key names shown on the key
// configuration screen must be the same everywhere.

#include <cstdint>

// Key codes 0 .. kKeyNameCount - 1 have a name.
constexpr int32_t kKeyNameCount = 227;

// The name of `keycode`; null outside 0 .. kKeyNameCount - 1. Code 0 is
// "(none)"; the codes Allegro leaves free for extra keys (129 to 214) are
// "KEY129" to "KEY214".
const char* KeyName(int32_t keycode);

// The key code whose name is exactly `name` (case-sensitive), -1 for none.
int32_t KeyCodeFromName(const char* name);
