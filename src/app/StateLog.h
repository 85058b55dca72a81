#pragma once
// The per-tick state log (-statelog FILE): one line per tick with the
// player's position and velocities (exact float bits and decimal), its
// mode, state flags and health, the number of entities in the main list and
// one hash over every entity's type, id and position. Two runs of the same
// replay give identical files, headless or in a window; the first line that
// differs names the tick where they part.

#include <cstdint>
#include <cstdio>
#include <string>

class EntityManager;

class StateLog {
public:
    StateLog() = default;
    ~StateLog();
    StateLog(const StateLog&) = delete;
    StateLog& operator=(const StateLog&) = delete;

    // False, with a message naming the file and the reason, when it cannot
    // be written.
    bool Open(const std::string& path);
    // `worldHeld`: the tick ran without the entity update (a pausing screen
    // or a refill held the world).
    void WriteTick(uint32_t tick, EntityManager* entities, bool worldHeld = false);
    void Close();

    // One line without its newline (what WriteTick writes).
    static std::string FormatTick(uint32_t tick, EntityManager* entities, bool worldHeld = false);

private:
    std::FILE* file_ = nullptr;
    std::string path_;
};
