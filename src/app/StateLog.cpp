/*
 * Builds one text line per game tick from the player's log state, a count and hash over the main
 * entity list, the world-held flag and the current screen and focus, and appends it to an open
 * file. Open must succeed before WriteTick writes anything. FormatTick is static and needs no
 * file, so the same line can be built for comparison elsewhere. Close runs from the destructor and
 * from Open, so reopening ends the previous file first.
 */
#include "app/StateLog.h"

#include <cerrno>
#include <cstring>

#include "core/GlobalState.h"
#include "entity/EntityManager.h"
#include "gui/GUIManager.h"

namespace {

uint32_t Bits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// FNV-1a, 64 bits, over little-endian words.
struct Hash {
    uint64_t value = 14695981039346656037ull;
    // Feeds the word low byte first whatever the host's byte order, so two machines hash the same
    // values alike.
    void Add(uint32_t word) {
        for (int i = 0; i < 4; ++i) {
            value ^= (word >> (8 * i)) & 0xFFu;
            value *= 1099511628211ull;
        }
    }
};

void AppendFloat(std::string& line, const char* name, float value) {
    char text[64];
    // %.9g gives back the same float when read again.
    std::snprintf(text, sizeof text, " %s=%08x(%.9g)", name, Bits(value), static_cast<double>(value));
    line += text;
}

}  // namespace

StateLog::~StateLog() { Close(); }

bool StateLog::Open(const std::string& path) {
    Close();
    // Mode "w" empties any existing file of that name.
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        std::fprintf(stderr, "State log: cannot write %s (%s); no state log this run.\n", path.c_str(),
                     std::strerror(errno));
        return false;
    }
    path_ = path;
    return true;
}

std::string StateLog::FormatTick(uint32_t tick, EntityManager* entities, bool worldHeld) {
    // Without an entity manager or a player the fields keep PlayerLogState's defaults, and the
    // line is still built.
    PlayerLogState player;
    if (entities) {
        if (PlayerEntity* pony = entities->GetPlayer()) pony->GetLogState(player);
    }
    std::string line = "tick " + std::to_string(tick);
    AppendFloat(line, "x", player.x);
    AppendFloat(line, "y", player.y);
    AppendFloat(line, "vx", player.vx);
    AppendFloat(line, "vy", player.vy);
    char text[160];
    int count = 0;
    Hash hash;
    if (entities) {
        // Walk order feeds the hash, so the same entities listed in another order give a different
        // hash. Entities without a hitbox add only their type and id.
        for (auto walk = entities->GetMainList().StartWalk(); RootEntity* e = walk.Next();) {
            ++count;
            hash.Add(static_cast<uint32_t>(e->type));
            hash.Add(static_cast<uint32_t>(e->GetId()));
            if (e->HasHitbox()) {
                HitboxRecord box;
                e->GetHitbox(box);
                hash.Add(Bits(box[HitboxRecord::kX]));
                hash.Add(Bits(box[HitboxRecord::kY]));
                hash.Add(Bits(box[HitboxRecord::kZ]));
            }
        }
    }
    std::snprintf(text, sizeof text, " mode=%s flags=%08x health=%d entities=%d hash=%016llx held=%d", player.mode,
                  player.flags, player.health, count, static_cast<unsigned long long>(hash.value), worldHeld ? 1 : 0);
    line += text;
    // Which screen runs, and the screen on top of the focus stack (the pause
    // screen, the console), so a replay through the menus can be followed.
    const GlobalState& g = Global();
    // The title flag is tested first, so it wins when both flags are set.
    const char* screen = g.titleScreenActive ? "title" : g.stageSelectActive ? "select" : "game";
    const GUIManager* gui = g.guiManager;
    const GUIBaseObject* top = gui ? gui->TopFocus() : nullptr;
    std::snprintf(text, sizeof text, " screen=%s focus=%s", screen, top ? top->GetName().c_str() : "-");
    line += text;
    return line;
}

void StateLog::WriteTick(uint32_t tick, EntityManager* entities, bool worldHeld) {
    // Nothing is written while no file is open.
    if (!file_) return;
    const std::string line = FormatTick(tick, entities, worldHeld);
    std::fputs(line.c_str(), file_);
    std::fputc('\n', file_);
}

void StateLog::Close() {
    if (!file_) return;
    // Buffered writes can fail only here, so the error is reported. file_ is nulled either way, so
    // a second Close does nothing.
    if (std::fclose(file_) != 0)
        std::fprintf(stderr, "State log: writing %s failed (%s).\n", path_.c_str(), std::strerror(errno));
    file_ = nullptr;
}
