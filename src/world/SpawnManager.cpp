/*
 * Keeps a level's spawn points and decides each tick which of them to update. Presets filled at
 * construction give each kind a name, a size and a constructor script; BuildFromPreset writes
 * these into a point, and the level paths (spawn records, tiled objects through the pastable
 * table, scripts) all end in AddSpawn. AddSpawn files each unscripted point in a 256-pixel grid,
 * or in the loose list, and queues it as awake. Update gathers the points near the band around the
 * camera plus the awake and scripted ones, then visits them in list order; Visit queues again each
 * point that is not settled. Clear bumps a generation counter, so an update in progress stops and
 * its points are destroyed only when it ends.
 */
#include "world/SpawnManager.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_opengl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "core/DebugPrint.h"
#include "core/GlobalState.h"
#include "entity/CameraView.h"
#include "physics/Collision.h"
#include "platform/OptionsManager.h"
#include "resource/TextureUpload.h"
#include "script/LuaBinding.h"
#include "script/LuaManager.h"
#include "world/MapManager.h"
#include "world/Triggers.h"

namespace {

// Installed through SetEnemyMaker and null until then; it is only borrowed, and nothing here
// deletes it.
EnemyMaker* gMaker = nullptr;

// Grid cells are 256 pixels square; a point over more cells than this is
// asked on every update instead of being filed.
constexpr int kCellShift = 8;
constexpr int64_t kMaxCellsPerPoint = 64;
// A box over more cells than this (a view no camera has) visits every
// point rather than look up so many cells.
constexpr int64_t kMaxCellsPerQuery = 4096;

struct PixelRect {
    int32_t left, top, right, bottom;
};

// Whole pixels as the overlap rule truncates them, the edges in order: a
// rectangle given inside out meets the same boxes as the span between its
// edges, or fewer.
PixelRect ToPixels(float left, float top, float right, float bottom) {
    // The edges are swapped only after truncation, so each field is ordered as whole pixels.
    PixelRect r{TruncPixel(left), TruncPixel(top), TruncPixel(right), TruncPixel(bottom)};
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    return r;
}

uint64_t CellKey(int64_t cx, int64_t cy) {
    // cx fills the high 32 bits and cy the low 32. Both go through uint32_t, so a negative cell
    // keeps its own key: (2, 3) gives (2 << 32) | 3, and (-1, 0) gives 0xFFFFFFFF << 32.
    return (static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32) | static_cast<uint32_t>(cy);
}

HitboxRecord Box(float left, float top, float right, float bottom) {
    HitboxRecord box;
    box[HitboxRecord::kLeft] = left;
    box[HitboxRecord::kTop] = top;
    box[HitboxRecord::kRight] = right;
    box[HitboxRecord::kBottom] = bottom;
    return box;
}

}  // namespace

void SetEnemyMaker(EnemyMaker* maker) { gMaker = maker; }

EnemyMaker* GetEnemyMaker() { return gMaker; }

// The table is filled here, so FindPreset and BuildFromPreset work before any level loads.
SpawnManager::SpawnManager() { FillPresets(); }

SpawnManager::~SpawnManager() = default;

// --- Presets -------------------------------------------------------------------

void SpawnManager::FillPresets() {
    // The demo's enemy kinds come first; the rest of the content range is
    // free for level designers' kinds, under names no level uses yet.
    struct Kind {
        const char* name;
        float width, height;
    };
    static const Kind kKinds[] = {
        {"Walker", 24.0f, 24.0f},  {"WavyFlyer", 24.0f, 24.0f}, {"ShieldGuard", 24.0f, 24.0f},
        {"Spawner", 24.0f, 24.0f}, {"Scripted", 24.0f, 24.0f},  {"FrameBox", 24.0f, 24.0f},
        {"Boss", 48.0f, 48.0f},
    };
    // Indices 0 to 6 take the demo kinds, 37 becomes PathNode and every other index below
    // kFirstPickup gets a generic name. Index 12, for example, becomes "Enemy12" with a 24 by 24
    // size and the script path "Data/Scripts/Enemies/Enemy12/CConstructor.lua".
    for (int i = 0; i < kFirstPickup; ++i) {
        SpawnPreset& preset = presets_[i];
        if (i < static_cast<int>(std::size(kKinds))) {
            preset.name = kKinds[i].name;
            preset.width = kKinds[i].width;
            preset.height = kKinds[i].height;
        } else if (i == kPathNodePreset) {
            preset.name = "PathNode";
            preset.width = preset.height = 5.0f;
        } else {
            preset.name = "Enemy" + std::to_string(i);
            preset.width = preset.height = 24.0f;
        }
        preset.script = "Data/Scripts/Enemies/" + preset.name + "/CConstructor.lua";
    }
    struct Pickup {
        const char* name;
        const char* folder;
        float width, height;
    };
    static const Pickup kPickups[] = {
        {"BigHealth", "LifeEnergyBig", 31.0f, 21.0f},     {"SmallHealth", "LifeEnergySmall", 17.0f, 15.0f},
        {"HeartTank", "HeartTank", 17.0f, 15.0f},         {"SubTank", "SubTank", 17.0f, 15.0f},
        {"BigWeapon", "WeaponEnergyBig", 14.0f, 14.0f},   {"SmallWeapon", "WeaponEnergySmall", 19.0f, 19.0f},
    };
    // Ties the pickup table to the 60 to 65 range, so the loop below can never read past kPickups.
    static_assert(std::size(kPickups) == kLastPickup - kFirstPickup + 1);
    for (int i = kFirstPickup; i <= kLastPickup; ++i) {
        const Pickup& p = kPickups[i - kFirstPickup];
        SpawnPreset& preset = presets_[i];
        preset.name = p.name;
        preset.script = std::string("Data/Scripts/Items/") + p.folder + "/CConstructor.lua";
        preset.width = p.width;
        preset.height = p.height;
    }
}

int SpawnManager::FindPreset(const char* name) const {
    if (!name) return -1;
    for (int i = 0; i < kPresetCount; ++i) {
        // std::string == const char* compares contents, and the loop returns the lowest matching
        // index.
        if (presets_[i].name == name) return i;
    }
    return -1;
}

void SpawnManager::ResetPresetsLoaded() {
    for (SpawnPreset& preset : presets_) preset.loaded = false;
}

void SpawnManager::LoadPreset(int index) {
    if (index < 0 || index >= kPresetCount) return;
    SpawnPreset& preset = presets_[index];
    if (preset.loaded) return;
    // The flag is set before the script runs, so a missing Lua manager or a failing script is not
    // retried until ResetPresetsLoaded.
    preset.loaded = true;
    Debug_Print("Auto-loading %s\n", preset.name.c_str());
    LuaManager* lua = GetLuaManager();
    if (!lua) return;
    // Most kinds need no loading script: its absence is not worth a word.
    const std::string path = "Data/Scripts/Enemies/" + preset.name + "/ALoading.lua";
    const bool wasSilenced = IsSilenced();
    SetSilenced(true);
    lua->ExecuteFile(path.c_str());
    // The earlier silence state is restored rather than switched off, so a caller that was already
    // silenced stays silenced.
    SetSilenced(wasSilenced);
}

// --- Pastable table ------------------------------------------------------------

void SpawnManager::SetPastableSize(int32_t count) {
    // A count of 0 or less leaves the table empty, and a larger one is capped at kMaxPastables.
    // Each entry starts zeroed.
    pastables_.assign(static_cast<size_t>(std::clamp(count, 0, kMaxPastables)), PastableEntry{});
    pastableIndexStale_ = true;
}

void SpawnManager::SetPastable(int32_t index, int32_t preset, int32_t spawnNumber, float offsetX, float offsetY) {
    if (index < 0 || index >= GetPastableCount()) return;
    pastables_[static_cast<size_t>(index)] = PastableEntry{spawnNumber, preset, offsetX, offsetY};
    pastableIndexStale_ = true;
}

const PastableEntry* SpawnManager::GetPastable(int32_t index) const {
    if (index < 0 || index >= GetPastableCount()) return nullptr;
    return &pastables_[static_cast<size_t>(index)];
}

int SpawnManager::FindPastable(int32_t spawnNumber) {
    // Every object of a level asks: one lookup each, not a walk over the
    // table.
    if (pastableIndexStale_) {
        pastableIndex_.clear();
        for (size_t i = 0; i < pastables_.size(); ++i)
            pastableIndex_.emplace(pastables_[i].spawnNumber, static_cast<int32_t>(i));
        pastableIndexStale_ = false;
    }
    const auto found = pastableIndex_.find(spawnNumber);
    return found == pastableIndex_.end() ? -1 : found->second;
}

// --- The spawn list --------------------------------------------------------------

EnemySpawnTrigger* SpawnManager::AddSpawn(std::unique_ptr<EnemySpawnTrigger> point, bool scripted) {
    if (!point) return nullptr;
    const auto index = static_cast<uint32_t>(spawns_.size());
    // A second point with the same id overwrites the mapping, so FindSpawnById and SetRespawnTimer
    // then reach the later one.
    idIndex_[point->id] = index;
    EnemySpawnTrigger* added = point.get();
    spawns_.push_back(std::move(point));
    scriptedFlags_.push_back(scripted);
    if (scripted) {
        // Scripts may change its rectangle and settings at any time: it is
        // never filed, and visited every tick.
        scripted_.push_back(index);
        return added;
    }
    // New: its first update is still to come.
    awake_.push_back(index);
    const PixelRect r = ToPixels(added->GetLeft(), added->GetTop(), added->GetRight(), added->GetBottom());
    const int64_t x0 = r.left >> kCellShift, x1 = r.right >> kCellShift;
    const int64_t y0 = r.top >> kCellShift, y1 = r.bottom >> kCellShift;
    // Example: a 24 by 24 point at x 250 to 274 spans cells 0 to 1 across and one row down, so 2
    // cells; only spans of more than 64 cells go to the loose list.
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCellsPerPoint) {
        loose_.push_back(index);
        return added;
    }
    for (int64_t cy = y0; cy <= y1; ++cy)
        for (int64_t cx = x0; cx <= x1; ++cx) cells_[CellKey(cx, cy)].push_back(index);
    return added;
}

void SpawnManager::Clear() {
    // An update running now still stands on its points: they go when it ends.
    if (updating_) {
        // Visit still holds a raw pointer to the point it is updating, so ownership moves to
        // dying_ instead of being freed here.
        for (auto& point : spawns_) dying_.push_back(std::move(point));
    }
    spawns_.clear();
    scriptedFlags_.clear();
    idIndex_.clear();
    scripted_.clear();
    awake_.clear();
    cells_.clear();
    loose_.clear();
    // Update and Visit compare this counter with the value they saved, to tell that their indices
    // now point into a different list.
    ++generation_;
}

EnemySpawnTrigger* SpawnManager::GetSpawn(int index) const {
    if (index < 0 || index >= GetSpawnCount()) return nullptr;
    return spawns_[static_cast<size_t>(index)].get();
}

EnemySpawnTrigger* SpawnManager::FindSpawnById(int32_t id) const {
    const auto found = idIndex_.find(id);
    return found == idIndex_.end() ? nullptr : spawns_[found->second].get();
}

bool SpawnManager::BuildFromPreset(int index, EnemySpawnTrigger& point, const std::string& enemyName, float x,
                                   float y) {
    if (index < 0 || index >= kPresetCount) return false;
    const SpawnPreset& preset = presets_[index];
    const bool pickup = index >= kFirstPickup && index <= kLastPickup;
    if (pickup) point.PutNumber("iIsItem", static_cast<float>(index));
    point.PutText("EnemyName", enemyName);
    if (preset.name == "PathingNode" || preset.name == "PathNode") {
        point.PutNumber("IsPathNode", 1.0f);
        Debug_Print("Spawner found path node.\n");
        // The path node is made as soon as the point is built, not later when the point spawns.
        if (EnemyMaker* maker = GetEnemyMaker()) maker->MakePathNode(x, y);
    }
    point.PutText("PathToConstructorScript", preset.script);
    point.PutNumber("SpawnPositionX", x);
    point.PutNumber("SpawnPositionY", y);
    // Pickups and the once-only kind get 0; every other kind may respawn.
    point.PutNumber("CanRespawn", pickup || index == kOnceOnlyPreset ? 0.0f : 1.0f);
    point.PutNumber("HasHoldOnRespawn", 0.0f);
    point.PutNumber("SuspendLightingRespawn", index == kDarkHoldPreset ? 1.0f : 0.0f);
    // The rectangle grows right and down from (x, y) by the preset's size, which is the size
    // AddSpawn files it by.
    point.SetRectangle(x, y, x + preset.width, y + preset.height);
    return true;
}

bool SpawnManager::BuildFromPreset(const char* presetName, EnemySpawnTrigger& point, const std::string& enemyName,
                                   float x, float y) {
    return BuildFromPreset(FindPreset(presetName), point, enemyName, x, y);
}

void SpawnManager::BuildFromSpawnRecords(const std::vector<LevelSpawnRecord>& records) {
    for (size_t i = 0; i < records.size(); ++i) {
        const LevelSpawnRecord& record = records[i];
        char name[48];
        // The index is printed as i / 10 followed by i % 10: 7 gives "AutoSpawn07", 23 gives
        // "AutoSpawn23" and 123 gives "AutoSpawn123".
        std::snprintf(name, sizeof name, "AutoSpawn%i%i", static_cast<int>(i / 10), static_cast<int>(i % 10));
        auto point = std::make_unique<EnemySpawnTrigger>();
        point->SetName(name);
        if (!BuildFromPreset(record.name.c_str(), *point, name, static_cast<float>(record.x),
                             static_cast<float>(record.y))) {
            std::fprintf(stderr, "SpawnManager: Error processing %s to %s\n", record.name.c_str(), name);
            // The point was never added, so it is destroyed when this iteration ends.
            continue;
        }
        AddSpawn(std::move(point));
    }
}

void SpawnManager::OfferLevelObject(const TiledObject& object) {
    const int found = FindPastable(object.spawnNumber);
    if (found < 0) return;
    // Copied rather than referenced, because the loading script that LoadPreset runs may change
    // the pastable table.
    const PastableEntry entry = pastables_[static_cast<size_t>(found)];
    // The table comes from a script: its preset index is checked here.
    if (entry.preset < 0 || entry.preset >= kPresetCount) return;
    LoadPreset(entry.preset);
    const float x = object.x - 1.0f + entry.offsetX;
    const float y = object.y - 150.0f - 1.0f + entry.offsetY;
    auto point = std::make_unique<EnemySpawnTrigger>();
    char name[48];
    std::snprintf(name, sizeof name, "Spawn%i\n", static_cast<int>(point->id));
    point->SetName(name);
    // The object's properties go in first, and the preset settings BuildFromPreset writes come
    // after them.
    point->SetProperties(object.properties);
    // The result is not checked because entry.preset was range-checked above.
    BuildFromPreset(entry.preset, *point, name, x, y);
    AddSpawn(std::move(point));
}

bool SpawnManager::SetRespawnTimer(int32_t spawnPointId, int32_t ticks) {
    const auto found = idIndex_.find(spawnPointId);
    if (found == idIndex_.end()) return false;
    spawns_[found->second]->PutNumber("RespawnTimer", static_cast<float>(ticks));
    // A running timer is counted down every tick.
    awake_.push_back(found->second);
    return true;
}

// --- Per tick ------------------------------------------------------------------------

void SpawnManager::GatherNear(float left, float top, float right, float bottom, std::vector<uint32_t>& out) {
    const PixelRect r = ToPixels(left, top, right, bottom);
    const int64_t x0 = r.left >> kCellShift, x1 = r.right >> kCellShift;
    const int64_t y0 = r.top >> kCellShift, y1 = r.bottom >> kCellShift;
    // A large query returns every unscripted index in list order. Scripted points are left out
    // because callers add scripted_ themselves.
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCellsPerQuery) {
        for (uint32_t i = 0; i < spawns_.size(); ++i)
            if (!scriptedFlags_[i]) out.push_back(i);
        return;
    }
    for (int64_t cy = y0; cy <= y1; ++cy) {
        for (int64_t cx = x0; cx <= x1; ++cx) {
            const auto cell = cells_.find(CellKey(cx, cy));
            // A point that spans several cells is appended once per cell, so callers sort and
            // dedupe the result.
            if (cell != cells_.end()) out.insert(out.end(), cell->second.begin(), cell->second.end());
        }
    }
    out.insert(out.end(), loose_.begin(), loose_.end());
}

void SpawnManager::Visit(uint32_t index, const SpawnTick& tick) {
    EnemySpawnTrigger* point = spawns_[index].get();
    // Saved before the point's update, because that update may run scripts that call Clear.
    const uint32_t generation = generation_;
    ++lastVisitCount_;
    point->UpdateSpawnPoint(tick);
    // A script cleared the list: the point waits in dying_ for the end.
    if (generation_ != generation) return;
    // Scripted points are visited every tick anyway; an unscripted point is queued again until it
    // reports itself settled.
    if (!scriptedFlags_[index] && !point->IsSettled(tick)) awake_.push_back(index);
}

void SpawnManager::Update() {
    lastVisitCount_ = 0;
    // The count is reset even on an early return, and a nested Update called from a script returns
    // without visiting.
    if (updating_ || spawns_.empty()) return;
    SpawnTick tick;
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    GetCameraView(left, top, right, bottom);
    tick.view = Box(left, top, right, bottom);
    // Example: a view of (100, 50, 420, 290) gives a band of (60, 10, 430, 300).
    tick.band = Box(left - kBandLeftTop, top - kBandLeftTop, right + kBandRightBottom, bottom + kBandRightBottom);
    MapManager* maps = GetMapManager();
    tick.dark = maps && maps->IsAmbientLightingOn();

    // The points an update may change, in list order: that order is the
    // plain walk's, so spawns happen in the same order as with it.
    candidates_.clear();
    if (visitEveryPoint_) {
        for (uint32_t i = 0; i < spawns_.size(); ++i) candidates_.push_back(i);
    } else {
        GatherNear(tick.band[HitboxRecord::kLeft], tick.band[HitboxRecord::kTop], tick.band[HitboxRecord::kRight],
                   tick.band[HitboxRecord::kBottom], candidates_);
        candidates_.insert(candidates_.end(), awake_.begin(), awake_.end());
        candidates_.insert(candidates_.end(), scripted_.begin(), scripted_.end());
        // Sorting puts the visits in list order, the same order a visit to every point would use,
        // and unique drops points that are both near the band and awake.
        std::sort(candidates_.begin(), candidates_.end());
        candidates_.erase(std::unique(candidates_.begin(), candidates_.end()), candidates_.end());
    }
    // Cleared before the visits, because Visit and AddSpawn refill it for the next tick; clearing
    // it afterwards would lose those entries.
    awake_.clear();

    updating_ = true;
    const uint32_t generation = generation_;
    const size_t countBefore = spawns_.size();
    for (uint32_t index : candidates_) {
        Visit(index, tick);
        // After a Clear, the remaining indices refer to the old list.
        if (generation_ != generation) break;
    }
    // Points the constructor scripts added are reached in this update too,
    // as a walk over the list reaches entries appended during it; beyond a
    // limit the rest wait for the next tick (AddSpawn keeps them awake).
    int newcomers = 0;
    for (size_t index = countBefore; generation_ == generation && index < spawns_.size(); ++index) {
        // Newcomers past the limit wait in awake_, where AddSpawn put them, so they are reached
        // next tick.
        if (++newcomers > kMaxNewcomersPerUpdate) break;
        Visit(static_cast<uint32_t>(index), tick);
    }
    updating_ = false;
    // Points that Clear moved aside are destroyed only here, after every Visit has returned.
    dying_.clear();
}

void SpawnManager::Render() {
    OptionsManager* options = GetOptionsManager();
    if (!DrawingWithGL() || !options || !options->GetBool("ShowHitboxes") || spawns_.empty()) return;
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    GetCameraView(left, top, right, bottom);
    std::vector<uint32_t> shown;
    // Only the camera view itself is gathered here, without the band, plus the scripted points,
    // sorted and deduplicated so each outline is drawn once in list order.
    GatherNear(left, top, right, bottom, shown);
    shown.insert(shown.end(), scripted_.begin(), scripted_.end());
    std::sort(shown.begin(), shown.end());
    shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
    // The camera transform is pushed and popped around the outlines, so later drawing keeps its
    // own matrix.
    glPushMatrix();
    ApplyCameraTransform();
    for (uint32_t index : shown) spawns_[index]->Render();
    glPopMatrix();
}
