/*
 * Builds, on first use, a table of kKeyNameCount strings indexed by Allegro key code, from the
 * named list, the modifier list and generated names for the codes between them. KeyName indexes
 * that table and KeyCodeFromName searches it. The static asserts tie the table size and both list
 * lengths to Allegro's key constants. If the key codes in keycodes.h grow or move, the build stops
 * instead of the names shifting onto the wrong codes.
 */
#include "platform/KeyNames.h"

#include <allegro5/keycodes.h>

#include <array>
#include <cstring>
#include <string>

namespace {

static_assert(ALLEGRO_KEY_MAX == kKeyNameCount, "the key-name table covers exactly Allegro's key codes");

// Codes 0 .. 128 in order.
constexpr const char* kNamedKeys[] = {
    "(none)",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "PAD_0", "PAD_1", "PAD_2", "PAD_3", "PAD_4", "PAD_5", "PAD_6", "PAD_7", "PAD_8", "PAD_9",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "ESCAPE", "TILDE", "MINUS", "EQUALS", "BACKSPACE", "TAB", "OPENBRACE", "CLOSEBRACE",
    "ENTER", "SEMICOLON", "QUOTE", "BACKSLASH", "BACKSLASH2", "COMMA", "FULLSTOP", "SLASH",
    "SPACE",
    "INSERT", "DELETE", "HOME", "END", "PGUP", "PGDN", "LEFT", "RIGHT", "UP", "DOWN",
    "PAD_SLASH", "PAD_ASTERISK", "PAD_MINUS", "PAD_PLUS", "PAD_DELETE", "PAD_ENTER",
    "PRINTSCREEN", "PAUSE",
    "ABNT_C1", "YEN", "KANA", "CONVERT", "NOCONVERT", "AT", "CIRCUMFLEX", "COLON2", "KANJI",
    "PAD_EQUALS", "BACKQUOTE", "SEMICOLON2", "COMMAND",
    "BACK", "VOLUME_UP", "VOLUME_DOWN",
    "SEARCH", "DPAD_CENTER", "BUTTON_X", "BUTTON_Y", "DPAD_UP", "DPAD_DOWN", "DPAD_LEFT", "DPAD_RIGHT",
    "SELECT", "START", "BUTTON_L1", "BUTTON_R1", "BUTTON_L2", "BUTTON_R2", "BUTTON_A", "BUTTON_B",
    "THUMBL", "THUMBR",
    "UNKNOWN",
};
static_assert(sizeof(kNamedKeys) / sizeof(kNamedKeys[0]) == ALLEGRO_KEY_UNKNOWN + 1);

// Codes 215 .. 226.
constexpr const char* kModifierKeys[] = {
    "LSHIFT", "RSHIFT", "LCTRL", "RCTRL", "ALT", "ALTGR", "LWIN", "RWIN", "MENU", "SCROLLLOCK", "NUMLOCK", "CAPSLOCK",
};
static_assert(sizeof(kModifierKeys) / sizeof(kModifierKeys[0]) == ALLEGRO_KEY_MAX - ALLEGRO_KEY_MODIFIERS);

// Built once: the spare codes get generated names.
const std::array<std::string, kKeyNameCount>& Table() {
    // A function-local static is initialised once, so every call returns the same array. The
    // c_str() pointers handed out by KeyName therefore stay valid until the process ends.
    static const std::array<std::string, kKeyNameCount> table = [] {
        std::array<std::string, kKeyNameCount> t;
        for (int code = 0; code < kKeyNameCount; ++code) {
            // Three ranges: code 5 takes kNamedKeys[5], "E"; code 215 takes kModifierKeys[0],
            // "LSHIFT"; code 150 falls between them and becomes "KEY150".
            if (code <= ALLEGRO_KEY_UNKNOWN) t[code] = kNamedKeys[code];
            else if (code >= ALLEGRO_KEY_MODIFIERS) t[code] = kModifierKeys[code - ALLEGRO_KEY_MODIFIERS];
            else t[code] = "KEY" + std::to_string(code);
        }
        return t;
    }();
    return table;
}

}  // namespace

const char* KeyName(int32_t keycode) {
    // The range test comes before the cast, so -1 or 227 returns null instead of reading past the
    // array.
    if (keycode < 0 || keycode >= kKeyNameCount) return nullptr;
    return Table()[static_cast<size_t>(keycode)].c_str();
}

int32_t KeyCodeFromName(const char* name) {
    // A null name gives -1 without being compared against any entry.
    if (!name) return -1;
    const auto& table = Table();
    // Linear scan in code order that returns the first exact match. "KEY150" gives 150, while "up"
    // gives -1 because the comparison is case-sensitive.
    for (int32_t code = 0; code < kKeyNameCount; ++code)
        if (table[static_cast<size_t>(code)] == name) return code;
    return -1;
}
