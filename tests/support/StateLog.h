#pragma once
// Reading the per-tick state log of the real program (-statelog FILE), as
// the tests that drive it with replays and scripts see it.

#include <cstdint>
#include <string>
#include <vector>

struct LogLine {
    unsigned tick = 0;
    uint32_t x = 0, y = 0, vx = 0, vy = 0;  // the exact bits of the floats
    std::string mode;
    uint32_t flags = 0;
    int health = 0, entities = 0;
    // The tick ran without the entity update (a refill or a pausing screen).
    bool held = false;
    // "title", "select" or "game"; the top of the GUI focus stack or "-".
    std::string screen, focus;
    bool Flag(int bit) const { return (flags >> bit) & 1u; }
    float X() const;
    float Y() const;
    float VX() const;
    float VY() const;
};

// Flag bits of the state log (PlayerLogFlag in src/actor/PlayerPony.h).
constexpr int kWallSliding = 3, kWallKicking = 4, kDashing = 5, kDashJump = 6, kInWater = 7, kOnGround = 9, kSlippery = 15,
              kOnLadder = 17;

float FromBits(uint32_t bits);
uint32_t Bits(float f);

// The last tick of the replay file at `path` (its "end N" line); 0 when it
// has none.
int ReplayLength(const std::string& path);

// One LogLine per well-formed line of `text`, in order.
std::vector<LogLine> ParseStateLog(const std::string& text);

// The lines of `text`, without their line ends.
std::vector<std::string> SplitLines(const std::string& text);

// The first line where two logs differ, both lines with their number; ""
// when they agree line for line.
std::string FirstLogDifference(const std::string& a, const std::string& b);
