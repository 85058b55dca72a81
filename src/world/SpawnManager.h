#pragma once
// Spawn points of the current level and the table of presets that map a
// preset name to an enemy constructor script and a spawn-point size.
//
// A level places spawn points rather than enemies: from its "BSpawnInfo"
// records (line-art levels), from its objects (tiled levels, through the
// pastable table the level script fills) or from its script. Each tick a
// spawn point that lies in the band just outside the camera view creates
// its enemy or pickup, once per approach (see world/Triggers.h).
//
// Per-tick work follows the view, not the level: the points are filed in a
// coarse grid, and an update visits only those that may touch the band,
// those still changing (a running respawn timer, a point waiting for its
// enemy to go, a point left the band last tick, a new one) and the ones
// scripts hold (SpawnManager_AddSpawn). A point left out is settled: its
// update would change nothing until it nears the view. So the answers are
// those of visiting every point every tick, in list order, which tests can
// ask for (SetVisitEveryPoint) to compare.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class RootEntity;
class EnemySpawnTrigger;
struct SpawnTick;
struct LevelSpawnRecord;
struct TiledObject;

// Makes the enemies that spawn points create. Enemies live above the world
// (actor/); the composition root installs the maker. With none installed
// spawn points create nothing.
class EnemyMaker {
public:
    // A new enemy named `name`, registered in the entity manager's main list
    // under that name, with its spawn point's id, the spawn position and
    // (when non-zero) the spawn point's "Respawn" value, placed at (x, y);
    // borrowed, or null when refused.
    virtual RootEntity* MakeEnemy(const std::string& name, float x, float y, int32_t spawnPointId,
                                  int32_t respawn) = 0;
    // A path node: an enemy named "Path Node" at (x, y) in the special list
    // "Path Nodes".
    virtual RootEntity* MakePathNode(float x, float y) = 0;

protected:
    ~EnemyMaker() = default;
};
void SetEnemyMaker(EnemyMaker* maker);
EnemyMaker* GetEnemyMaker();

// One preset: what a spawn point of that kind creates and how big it is.
struct SpawnPreset {
    std::string name;    // at most 31 bytes
    std::string script;  // the constructor script
    float width = 0.0f, height = 0.0f;
    // "ALoading.lua" ran this level.
    bool loaded = false;
};

// What a tiled level's object with a spawn number becomes (set by the
// level script, SpawnManager_SetPastable).
struct PastableEntry {
    int32_t spawnNumber = 0;
    int32_t preset = 0;
    float offsetX = 0.0f, offsetY = 0.0f;
};

class SpawnManager {
public:
    static constexpr int kPresetCount = 66;
    // Content kinds are 0 to 59; the pickups follow.
    static constexpr int kFirstPickup = 60, kLastPickup = 65;
    static constexpr int kPathNodePreset = 37;
    // An enemy kind that never respawns.
    static constexpr int kOnceOnlyPreset = 45;
    // An enemy kind held while the level is dark.
    static constexpr int kDarkHoldPreset = 49;
    // The band around the view in which points spawn.
    static constexpr float kBandLeftTop = 40.0f, kBandRightBottom = 10.0f;
    // Spawn numbers are 16-bit: a bigger pastable table could never be used.
    static constexpr int32_t kMaxPastables = 65536;
    // Points a single update reaches that were added during it (by the
    // constructor scripts it runs); the rest wait for the next tick.
    static constexpr int kMaxNewcomersPerUpdate = 4096;

    // With the preset table filled.
    SpawnManager();
    ~SpawnManager();
    SpawnManager(const SpawnManager&) = delete;
    SpawnManager& operator=(const SpawnManager&) = delete;

    // --- Presets.
    const SpawnPreset& GetPreset(int index) const { return presets_[static_cast<size_t>(index)]; }
    // The first preset of that name (case-sensitive), or -1.
    int FindPreset(const char* name) const;
    // Every preset's loaded flag is cleared (a level load).
    void ResetPresetsLoaded();
    // Runs "Data/Scripts/Enemies/<name>/ALoading.lua" with the silence flag
    // on, once per level; an index outside the table does nothing.
    void LoadPreset(int index);

    // --- Pastable table.
    // `count` zeroed entries (none for 0 or less; kMaxPastables at most,
    // after a message).
    void SetPastableSize(int32_t count);
    // Ignored for an index out of range.
    void SetPastable(int32_t index, int32_t preset, int32_t spawnNumber, float offsetX, float offsetY);
    int32_t GetPastableCount() const { return static_cast<int32_t>(pastables_.size()); }
    const PastableEntry* GetPastable(int32_t index) const;

    // --- The spawn list, in the order points were added.
    // Takes the point; `scripted` marks one that scripts hold (it is
    // visited every tick). Returns it, borrowed.
    EnemySpawnTrigger* AddSpawn(std::unique_ptr<EnemySpawnTrigger> point, bool scripted = false);
    // Destroys every spawn point (during an update, once the update ends).
    void Clear();
    int GetSpawnCount() const { return static_cast<int>(spawns_.size()); }
    EnemySpawnTrigger* GetSpawn(int index) const;
    EnemySpawnTrigger* FindSpawnById(int32_t id) const;

    // Writes the preset's settings into `point` (Triggers.h) with that
    // enemy name at (x, y) and gives it the preset's size; a path-node
    // preset also makes its path node. False for an index out of range.
    bool BuildFromPreset(int index, EnemySpawnTrigger& point, const std::string& enemyName, float x, float y);
    // The same by preset name; false when no preset has it.
    bool BuildFromPreset(const char* presetName, EnemySpawnTrigger& point, const std::string& enemyName, float x,
                         float y);
    // A point for each record, named "AutoSpawn" and its number; a record
    // naming no preset is reported and left out.
    void BuildFromSpawnRecords(const std::vector<LevelSpawnRecord>& records);
    // A tiled level's object: with a pastable entry for its spawn number,
    // a point of that entry's preset (loaded first) at the object's place.
    void OfferLevelObject(const TiledObject& object);

    // The point with that id gets its "RespawnTimer"; false when no point
    // of the current level has that id.
    bool SetRespawnTimer(int32_t spawnPointId, int32_t ticks);

    // --- Per tick and per frame.
    void Update();
    // The points near the view, outlined while "ShowHitboxes" is on.
    void Render();

    // Tests: visit every point on every update (the plain walk the grid
    // stands in for).
    void SetVisitEveryPoint(bool on) { visitEveryPoint_ = on; }
    // How many points the last update visited.
    int GetLastVisitCount() const { return lastVisitCount_; }

private:
    void FillPresets();
    // Indices of the points that may touch `box` (a superset), appended to
    // `out` unsorted.
    void GatherNear(float left, float top, float right, float bottom, std::vector<uint32_t>& out);
    void Visit(uint32_t index, const SpawnTick& tick);
    int FindPastable(int32_t spawnNumber);

    SpawnPreset presets_[kPresetCount];
    std::vector<PastableEntry> pastables_;
    // First entry of each spawn number, rebuilt when the table changes.
    std::unordered_map<int32_t, int32_t> pastableIndex_;
    bool pastableIndexStale_ = true;

    std::vector<std::unique_ptr<EnemySpawnTrigger>> spawns_;
    // By index: whether scripts hold the point.
    std::vector<bool> scriptedFlags_;
    std::unordered_map<int32_t, uint32_t> idIndex_;
    // Points scripts hold, ascending.
    std::vector<uint32_t> scripted_;
    // Points the next update visits besides those near the band (may hold
    // duplicates).
    std::vector<uint32_t> awake_;
    // The grid: 256-pixel cells by cell key, the points filed there (in
    // list order); points too big for it are asked every update. Only
    // points scripts do not hold are filed, and their rectangles never
    // change once added.
    std::unordered_map<uint64_t, std::vector<uint32_t>> cells_;
    std::vector<uint32_t> loose_;
    std::vector<uint32_t> candidates_;
    // Points cleared during an update, destroyed when it ends.
    std::vector<std::unique_ptr<EnemySpawnTrigger>> dying_;
    bool updating_ = false;
    // Changes with every Clear, so an update notices one its scripts made.
    uint32_t generation_ = 0;
    bool visitEveryPoint_ = false;
    int lastVisitCount_ = 0;
};

struct lua_State;
// SpawnManager_ family, acting on the manager that `manager` points at
// when it is called.
void RegisterSpawnManagerFunctions(lua_State* L, SpawnManager* const* manager);
