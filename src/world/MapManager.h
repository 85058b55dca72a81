#pragma once
// The map manager: loads levels (line-art or tiled) from "Data/Maps/",
// keeps the current one and its collision geometry installed for the
// solidity query, runs level changes, warps, shake, overlay and ambient
// darkness, and draws the level and its background packs.
//
// What a level brings for parts of the game that come later (doors, the
// credits) is read and checked here and handed over at one place each,
// marked "Hand-over:" in MapManager.cpp.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "util/LinkedList.h"
#include "world/LineartLevel.h"
#include "world/MapBGMPack.h"
#include "world/TiledLevel.h"

struct lua_State;
class CorvelLumpManager;

// One record of a level's "ZoneLump".
struct LevelZoneRecord {
    std::string name;
    std::string type;
    float x = 0, y = 0, width = 0, height = 0;
    std::vector<std::pair<std::string, float>> properties;
};

// One record of a level's "BSpawnInfo".
struct LevelSpawnRecord {
    std::string name;
    int32_t x = 0, y = 0;
};

struct WarpSlot {
    bool used = false;
    float x = 0, y = 0;
    float cameraX = -1, cameraY = -1;
};

class MapManager {
public:
    enum class LevelKind { kNone, kLineart, kTiled };
    static constexpr int kWarpSlots = 9;

    MapManager();
    ~MapManager();
    MapManager(const MapManager&) = delete;
    MapManager& operator=(const MapManager&) = delete;

    // Loads "Data/Maps/<name>.clf" (or the bytes given for `name`, see
    // SetLevelBytes); false (after its messages) when the level could not
    // be loaded, which leaves no level.
    bool LoadMap(const std::string& name);
    // From now on every load of `name` (the first, a respawn, a change to
    // it, a reload) reads `bytes` instead of "Data/Maps/<name>.clf": a
    // level packed in memory from the map the editor saved. `origin` (that
    // map's path) names the bytes in messages.
    void SetLevelBytes(const std::string& name, std::vector<uint8_t> bytes, const std::string& origin);
    bool HasLevelBytes(const std::string& name) const { return levelBytes_.count(name) != 0; }
    // Asks for the level `name` to be read again at the end of the tick
    // (PerformPendingChange) when it is the current level: its geometry,
    // zones, objects and the entities it made are replaced and its script
    // runs again, while the player stays as it is (place, health, weapons)
    // and so does the view. A level that no longer reads keeps the old one.
    void RequestReload(const std::string& name) { reloadMap_ = name; }
    // "Data/Scripts/Maps/<name>.lua", else "<name>/0Init.lua"; a level
    // without either is normal (only the trace says so).
    void RunMapScript(const std::string& name);
    // The "RerunMapLua" hot key: the current map's script again, with the
    // rerun flag up.
    void RerunMapScript();
    // Drops the level, packs and darkness and runs the level's clean-up
    // script.
    void CleanMap();

    // Once per game tick, before transitions, spawns and entities.
    void Update();
    // At the end of the game tick: the level change MapM_ChangeMap asked
    // for, else a reload asked for with RequestReload.
    void PerformPendingChange();
    bool HasPendingChange() const { return !pendingMap_.empty(); }

    // Drawing: packs behind the entities; level, water, overlay and darkness
    // in front of them. Both under the camera transform the caller set up.
    void RenderBack();
    void RenderFront();
    void GetShakeOffset(float& x, float& y) const;

    LevelKind GetLevelKind() const;
    void GetLevelSize(int32_t& width, int32_t& height) const;
    const TiledLevel* GetTiledLevel() const { return tiled_.get(); }
    TiledLevel* GetTiledLevel() { return tiled_.get(); }
    const LineartLevel* GetLineartLevel() const { return lineart_.get(); }
    LineartLevel* GetLineartLevel() { return lineart_.get(); }
    const std::string& GetCurrentMapName() const { return currentMap_; }
    const std::string& GetPreviousMapName() const { return previousMap_; }

    // The view zoom the camera sizes its view by, kept within 0.4 to 2.0 (a
    // NaN keeps the zoom).
    float GetViewZoom() const { return viewZoom_; }
    void SetViewZoom(float zoom);

    // --- Script-facing state.
    void AddPack(const char* name, MapBGMPack* pack);
    void ClearPacks() { packs_.Clear(); }
    int32_t GetPackCount() const { return packs_.Count(); }
    // Each coordinate clamped to +-kMaxWorldCoordinate; a NaN one keeps its
    // old value.
    void SetPlayerStart(float x, float y, float z);
    void GetPlayerDrop(float& x, float& y, float& z) const;
    // Slots 0 to 8; others are ignored.
    void SetWarpSlot(int32_t slot, float x, float y, float cameraX, float cameraY);
    const WarpSlot* GetWarpSlot(int32_t slot) const;
    void SetOverlayColour(float r, float g, float b, float a);
    bool IsOverlayOn() const { return overlayOn_; }
    // Seconds * 60 ticks, clamped to the int range; no shake for a NaN or
    // negative magnitude or a length under one tick.
    void Shake(float magnitude, float seconds);
    bool IsShaking() const { return shakeOn_; }
    void SetAmbientLighting(bool on);
    bool IsAmbientLightingOn() const { return ambientOn_; }
    void AddAmbientScore(int32_t n);
    void SubtractAmbientScore(int32_t n);
    int32_t GetAmbientScore() const { return ambientScore_; }
    float GetLightLevel() const { return lightLevel_; }
    void RequestChange(const std::string& name, bool resetsPlayer, int32_t warpSlot);
    // The player's respawn (its death has ended): run at the end of the
    // tick, before a level change asked for in the same tick.
    void RequestRespawn() { respawnRequested_ = true; }
    const std::string& GetPendingMapName() const { return pendingMap_; }
    void SetBossEndSequence(const char* name);
    uint16_t GetActiveStageFlag() const { return activeStageFlag_; }
    void SetActiveStageFlag(uint16_t flag) { activeStageFlag_ = flag; }
    // The active stage is complete when the player's progress flags hold
    // every bit of the active stage flag. A level without a stage flag (0)
    // is no stage: never complete, and completing it records nothing.
    bool IsStageComplete() const;
    // Adds the active stage flag to the player's progress flags.
    void CompleteStage();
    bool IsRerun() const { return rerun_; }
    bool IsRespawn() const { return respawn_; }
    void SetRotation(float degrees, float x, float y);
    void SuppressHealthBar() { healthBarSuppressed_ = true; }
    bool IsHealthBarSuppressed() const { return healthBarSuppressed_; }

    // What the last load read for spawning, kept until the next load.
    const std::vector<LevelSpawnRecord>& GetSpawnRecords() const { return spawnRecords_; }
    int32_t GetWarpCountdown() const { return warpCountdown_; }

private:
    // One read of a level file, kept apart until it replaces the current
    // level (a reload keeps the old level when the new one does not read).
    struct LevelParts {
        std::unique_ptr<LineartLevel> lineart;
        std::unique_ptr<TiledLevel> tiled;
        bool geometryless = false;
        std::vector<LevelZoneRecord> zones;
        std::vector<LevelSpawnRecord> spawns;
    };
    enum class ReadResult { kRead, kNoFile, kNoInfo, kDamaged };
    struct HeldLevel {
        std::string origin;
        std::vector<uint8_t> bytes;
    };

    // The load steps; false when the level failed.
    bool LoadOpenLevel(const std::string& name);
    // Opens the level's file (or its held bytes) and reads it into `parts`,
    // with the failure's messages. The file stays open when it was read.
    ReadResult ReadLevelFile(const std::string& name, LevelParts& parts, std::string& path);
    // Makes `parts` the current level and installs its geometry.
    void TakeLevelParts(LevelParts& parts);
    void DropLevel();
    // The reload RequestReload asked for; false when the level stayed.
    bool ReloadLevel();
    bool ReloadOpenLevel();
    static bool ReadZoneLump(CorvelLumpManager& lumps, std::vector<LevelZoneRecord>& zones, std::string& error);
    static bool ReadSpawnLump(CorvelLumpManager& lumps, std::vector<LevelSpawnRecord>& spawns, std::string& error);
    void RunOptionalScript(const std::string& path);
    void InstallGeometry();
    // Before the level script runs: the map's PlayerStart becomes the drop
    // point (the script's own start, set later, wins) and its MapProperties
    // give the camera start.
    void ReadMapStart();
    // The view once the player is placed: a respawn's checkpoint camera,
    // else the map's camera start, else where the level script put it
    // (`scriptMovedCamera`), else centred on the player.
    void PlaceCamera(bool scriptMovedCamera);
    void RegisterZoneRecords();
    void ProcessTiledObjects();
    void ConvertImageLayers();
    void PlaceWarpedPlayer();
    void UpdateLight();
    void DrawDarkness();
    void DrawOverlay();

    std::string currentMap_, previousMap_, pendingMap_;
    bool pendingResetsPlayer_ = false;
    bool respawnRequested_ = false;
    int32_t warpCountdown_ = -1;
    int32_t pendingWarpSlot_ = -1;
    bool weaponGetRequested_ = false, cutsceneRequested_ = false;
    std::string endSequenceTarget_;
    float viewZoom_ = 1.0f;
    std::unique_ptr<LineartLevel> lineart_;
    std::unique_ptr<TiledLevel> tiled_;
    // A level whose MAPINFO names neither kind: no drawing, all solid.
    bool geometrylessLevel_ = false;
    float dropX_ = 50.0f, dropY_ = 50.0f, dropZ_ = 0.0f;
    // The map's camera start (its MapProperties' CamStartX / CamStartY).
    bool cameraStart_ = false;
    float cameraStartX_ = 0.0f, cameraStartY_ = 0.0f;
    std::string reloadMap_;
    std::map<std::string, HeldLevel> levelBytes_;
    bool overlayOn_ = false;
    float overlay_[4] = {1.0f, 1.0f, 1.0f, 0.5f};
    bool ambientOn_ = false;
    int32_t ambientScore_ = 0, ambientMaximum_ = 100;
    float lightLevel_ = 1.0f;
    LinkedList<MapBGMPack> packs_{true};
    std::array<WarpSlot, kWarpSlots> warps_{};
    bool shakeOn_ = false;
    float shakeMagnitude_ = 0.0f;
    int32_t shakeTimer_ = 0, shakeDuration_ = 0;
    uint16_t activeStageFlag_ = 0;
    bool rerun_ = false, respawn_ = false;
    bool healthBarSuppressed_ = false;
    std::vector<LevelZoneRecord> zoneRecords_;
    std::vector<LevelSpawnRecord> spawnRecords_;
};

// MapM_, MapBGM_ and TiledLevel_OverrideClips, acting on the manager that
// `manager` points at when they are called.
void RegisterMapManagerFunctions(lua_State* L, MapManager* const* manager);
void RegisterTiledLevelFunctions(lua_State* L, MapManager* const* manager);
