/*
 * Turns the program's text state log into LogLine records and compares two logs line by line.
 * Positions and speeds are carried as raw float bits so that a test can compare them exactly.
 */
#include "support/StateLog.h"

#include "support/Process.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

// memcpy moves the 32 bits without any numeric conversion, so Bits(FromBits(b)) == b for every b.
float FromBits(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

uint32_t Bits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

float LogLine::X() const { return FromBits(x); }
float LogLine::Y() const { return FromBits(y); }
float LogLine::VX() const { return FromBits(vx); }
float LogLine::VY() const { return FromBits(vy); }

std::vector<LogLine> ParseStateLog(const std::string& text) {
    std::vector<LogLine> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        LogLine l;
        char mode[16] = {};
        const char* held = std::strstr(line.c_str(), " held=");
        // Only the one character after "held=" is looked at, and only '1' counts as held.
        l.held = held && held[6] == '1';
        char word[64] = {};
        if (const char* screen = std::strstr(line.c_str(), " screen="); screen && std::sscanf(screen, " screen=%63s", word) == 1)
            l.screen = word;
        if (const char* focus = std::strstr(line.c_str(), " focus="); focus && std::sscanf(focus, " focus=%63s", word) == 1)
            l.focus = word;
        // The text in parentheses after each hex value is skipped. A line counts once tick, the
        // four bit patterns, the mode and the flags are read (7 fields); health and entities may
        // be missing and then stay 0.
        if (std::sscanf(line.c_str(),
                        "tick %u x=%8x(%*[^)]) y=%8x(%*[^)]) vx=%8x(%*[^)]) vy=%8x(%*[^)]) mode=%15[a-z] flags=%8x "
                        "health=%d entities=%d",
                        &l.tick, &l.x, &l.y, &l.vx, &l.vy, mode, &l.flags, &l.health, &l.entities) >= 7) {
            l.mode = mode;
            lines.push_back(l);
        }
    }
    return lines;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string FirstLogDifference(const std::string& a, const std::string& b) {
    const auto la = SplitLines(a), lb = SplitLines(b);
    for (size_t i = 0; i < std::max(la.size(), lb.size()); ++i) {
        // Past its last line, the shorter log reads as "(end)", so a log that is a mere prefix of
        // the other still differs.
        const std::string x = i < la.size() ? la[i] : "(end)", y = i < lb.size() ? lb[i] : "(end)";
        if (x != y) return "line " + std::to_string(i + 1) + ":\n" + x + "\n" + y;
    }
    return "";
}

int ReplayLength(const std::string& path) {
    const std::string text = ReadFile(path);
    // The search includes the newline, so only an "end " at the start of a line matches, and the
    // file's own first line never does.
    const size_t at = text.rfind("\nend ");
    // Skips the 5 characters "\nend " and reads the number after them.
    return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + 5);
}
