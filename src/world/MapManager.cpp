#include "world/MapManager.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/DebugPrint.h"
#include "core/EventSource.h"
#include "core/GlobalState.h"
#include "entity/CameraView.h"
#include "entity/EntityManager.h"
#include "entity/PlayerEntity.h"
#include "entity/PlayerProgress.h"
#include "entity/Zones.h"
#include "physics/Collision.h"
#include "physics/Solidity.h"
#include "resource/ByteCursor.h"
#include "resource/CorvelLumpManager.h"
#include "resource/LoadInterrupt.h"
#include "script/DataLibrary.h"
#include "script/LuaBinding.h"
#include "script/LuaManager.h"
#include "world/MapLinks.h"
#include "world/SpawnManager.h"

namespace {

const char kChannel[] = "Debug_MapManager";

PlayerEntity* Player() {
    EntityManager* entities = GetEntityManager();
    return entities ? entities->GetPlayer() : nullptr;
}

bool FileExists(const std::string& path) {
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fclose(f);
        return true;
    }
    return false;
}

}  // namespace

Bitmap* MapBGMPack::GetImage() const {
    if (ownImage) return ownImage.get();
    DataLibrary* library = GetDataLibrary();
    if (imagePath.empty() || !library) return nullptr;
    return dynamic_cast<Bitmap*>(library->GetEntry(imagePath.c_str()));
}

MapManager::MapManager() = default;

MapManager::~MapManager() {
    // The solidity query must not read a level that is gone.
    if (GetWorldGeometry() == (lineart_ ? &lineart_->GetGeometry() : nullptr) ||
        GetWorldGeometry() == (tiled_ ? &tiled_->GetGeometry() : nullptr) || geometrylessLevel_)
        SetWorldGeometry(nullptr);
}

// The positions scripts may set are the positions a level may hold.
static_assert(kMaxWorldCoordinate == kMaxLevelCoordinate);

// NaN keeps the zoom (std::clamp would pass it on to the camera's sizes).
void MapManager::SetViewZoom(float zoom) { viewZoom_ = ClampFloat(zoom, 0.4f, 2.0f, viewZoom_); }

MapManager::LevelKind MapManager::GetLevelKind() const {
    if (lineart_) return LevelKind::kLineart;
    if (tiled_) return LevelKind::kTiled;
    return LevelKind::kNone;
}

void MapManager::GetLevelSize(int32_t& width, int32_t& height) const {
    width = height = 0;
    if (lineart_) {
        width = lineart_->GetWidthPixels();
        height = lineart_->GetHeightPixels();
    } else if (tiled_) {
        width = tiled_->GetWidthPixels();
        height = tiled_->GetHeightPixels();
    }
}

void MapManager::InstallGeometry() {
    static const CollisionGeometry kAllSolid{};
    if (lineart_) {
        SetWorldGeometry(&lineart_->GetGeometry());
    } else if (tiled_) {
        SetWorldGeometry(&tiled_->GetGeometry());
    } else if (geometrylessLevel_) {
        SetWorldGeometry(&kAllSolid);
    } else {
        SetWorldGeometry(nullptr);
    }
}

// --- Loading -----------------------------------------------------------------

bool MapManager::LoadMap(const std::string& name) {
    GlobalState& g = Global();
    Debug_PushPrintS(kChannel, "[LoadMapFile] Begin\n");
    Debug_Print("Pathname was %s\n", name.c_str());
    healthBarSuppressed_ = false;
    map_links::ShowPlayerHealthBar();
    // The loading screen stays quiet while a level loads during play.
    if (g.loadInterrupt) g.loadInterrupt->SetSuppressed(true);
    const bool loaded = LoadOpenLevel(name);
    if (g.loadInterrupt) g.loadInterrupt->SetSuppressed(false);
    Debug_PopPrint("[LoadMapFile] %s\n", loaded ? "Done" : "Failed");
    return loaded;
}

bool MapManager::LoadOpenLevel(const std::string& name) {
    GlobalState& g = Global();
    const std::string previous = currentMap_;
    previousMap_ = currentMap_;
    currentMap_ = name;

    // Whatever happens next, the old level is gone.
    DropLevel();

    LevelParts parts;
    std::string path;
    const ReadResult read = ReadLevelFile(name, parts, path);
    if (read != ReadResult::kRead) {
        if (read != ReadResult::kNoFile) map_links::ResetCamera();
        return false;
    }
    CorvelLumpManager* lumps = g.lumpManager;
    TakeLevelParts(parts);

    // Every entity hears of the load: an enemy not marked to survive level
    // loads sets its own destruct flag then.
    Debug_Print("Purging entities...");
    if (g.entityManager) g.entityManager->MapLoaded();
    Debug_Print(" done!\n");

    for (WarpSlot& slot : warps_) slot.used = false;
    // Where the player starts: the default, then the map's start, then the
    // script's own.
    dropX_ = 50.0f;
    dropY_ = 50.0f;
    ReadMapStart();
    Debug_Print("Player drop %f %f\n", static_cast<double>(dropX_), static_cast<double>(dropY_));

    RunOptionalScript("Data/Scripts/Maps/ZGlobalReset.lua");
    // Whether the level script places the view.
    uint32_t placements = 0;
    if (previous.empty() || previous != name) {
        map_links::ResetCamera();
        Debug_Print("Purging special lists... ");
        if (g.entityManager) g.entityManager->ResetSpecialLists();
        Debug_Print("done!\n");
        Debug_Print("Executing Lua\n");
        placements = map_links::CameraPlacementCount();
        RunMapScript(name);
        Debug_Print("Complete!\n");
    } else {
        map_links::RefreshCamera();
        placements = map_links::CameraPlacementCount();
        respawn_ = true;
        RunMapScript(name);
        respawn_ = false;
        Debug_Print("Completed reload sequence.\n");
    }
    const bool scriptMovedCamera = map_links::CameraPlacementCount() != placements;

    Debug_Print("Setting Camera\n");
    if (!map_links::CameraBoundariesSet()) {
        Debug_Print(" Camera boundaries were not set from script, using maximum size.\n");
        int32_t w = 0, h = 0;
        GetLevelSize(w, h);
        map_links::SetCameraBoundaries(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h));
    }
    if (PlayerEntity* player = Player()) {
        // A respawn drops the player at its respawn point instead.
        float x = 0.0f, y = 0.0f;
        if (player->GetOverrideDropPoint(x, y)) {
            Debug_Print(" Override drop %f %f\n", static_cast<double>(x), static_cast<double>(y));
            dropX_ = x;
            dropY_ = y;
        }
        player->SetPositionAutoCenter(dropX_, dropY_, dropZ_);
        player->ResetForLevel();
    }
    // Hand-over: every door's reset goes here.

    // The script may have opened a lump file of its own; only ours closes.
    if (lumps->IsOpen() && path == lumps->GetOpenPath()) lumps->Close();
    map_links::ResetBossHealthBar();

    RegisterZoneRecords();
    if (tiled_) {
        ProcessTiledObjects();
        ConvertImageLayers();
    }
    PlaceCamera(scriptMovedCamera);

    // Loading took time: the ticks it would produce are not wanted.
    if (g.eventSource) g.eventSource->DropEvents();
    return true;
}

void MapManager::PlaceCamera(bool scriptMovedCamera) {
    float x = 0.0f, y = 0.0f;
    PlayerEntity* player = Player();
    if (player && player->TakeCameraRequest(x, y)) {
        Debug_Print("Player camera repositions to %f %f\n", static_cast<double>(x), static_cast<double>(y));
        map_links::MoveCameraTo(x, y);
    } else if (cameraStart_) {
        Debug_Print("Camera starts at %f %f\n", static_cast<double>(cameraStartX_), static_cast<double>(cameraStartY_));
        map_links::MoveCameraTo(cameraStartX_, cameraStartY_);
    } else if (!scriptMovedCamera) {
        // Otherwise the view would sweep in from where the last one left it.
        Debug_Print("Camera centres on the player\n");
        map_links::CentreCameraOnPlayer();
    }
}

void MapManager::DropLevel() {
    SetWorldGeometry(nullptr);
    lineart_.reset();
    tiled_.reset();
    geometrylessLevel_ = false;
    zoneRecords_.clear();
    spawnRecords_.clear();
}

void MapManager::TakeLevelParts(LevelParts& parts) {
    SetWorldGeometry(nullptr);
    lineart_ = std::move(parts.lineart);
    tiled_ = std::move(parts.tiled);
    geometrylessLevel_ = parts.geometryless;
    zoneRecords_ = std::move(parts.zones);
    spawnRecords_ = std::move(parts.spawns);
    // Spawn points belong to the level: a tiled level or one with spawn
    // records replaces them (a tiled level's own come from its objects,
    // once its script has filled the pastable table).
    if (SpawnManager* spawns = GetSpawnManager(); spawns && (tiled_ || !spawnRecords_.empty())) {
        spawns->Clear();
        spawns->BuildFromSpawnRecords(spawnRecords_);
    }
    InstallGeometry();
}

void MapManager::SetLevelBytes(const std::string& name, std::vector<uint8_t> bytes, const std::string& origin) {
    HeldLevel& held = levelBytes_[name];
    held.origin = origin;
    held.bytes = std::move(bytes);
}

MapManager::ReadResult MapManager::ReadLevelFile(const std::string& name, LevelParts& parts, std::string& path) {
    CorvelLumpManager* lumps = Global().lumpManager;
    auto held = levelBytes_.find(name);
    if (held != levelBytes_.end()) {
        path = held->second.origin;
        Debug_Print("Held in memory, packed from %s\n", path.c_str());
        if (lumps) lumps->OpenFromMemory(path.c_str(), held->second.bytes);
    } else {
        path = "Data/Maps/" + name + ".clf";
        Debug_Print("Modified to %s\n", path.c_str());
        if (lumps) lumps->Open(path.c_str());
    }
    if (!lumps || !lumps->IsOpen() || path != lumps->GetOpenPath()) {
        std::fprintf(stderr, "[LoadMapFile] Failed, file i/o error.\n");
        return ReadResult::kNoFile;
    }
    // Each preset's loading script runs once per level.
    if (SpawnManager* spawns = GetSpawnManager()) spawns->ResetPresetsLoaded();

    auto info = lumps->ReadPayload("AMapInfo", "MAPINFO");
    if (!info || info->size < 1) {
        std::fprintf(stderr, "[LoadMapFile] Failed, type was invalid or no MapInfo found.\n");
        lumps->Close();
        return ReadResult::kNoInfo;
    }
    const int type = info->data[0];
    Debug_Print("Map type was %i\n", type);
    std::string error;
    if (type == 1) {
        Debug_Print("Map was 2D Line Art 2Depth\n");
        parts.lineart = LineartLevel::Read(*lumps, error);
        if (parts.lineart) Debug_Print("Finished 2D Line Art 2Depth\n");
    } else if (type == 4) {
        Debug_Print("Map was 2D Tiled\n");
        parts.tiled = TiledLevel::Read(*lumps, error);
        if (parts.tiled) Debug_Print("Finished 2D Tiled level.\n");
    } else {
        // No geometry: nothing is drawn and every pixel is solid.
        parts.geometryless = true;
    }
    const bool read = (parts.lineart || parts.tiled || parts.geometryless) &&
                      ReadSpawnLump(*lumps, parts.spawns, error) && ReadZoneLump(*lumps, parts.zones, error);
    if (!read) {
        std::fprintf(stderr, "[LoadMapFile] Failed, problem loading level.\n");
        std::fprintf(stderr, "[LoadMapFile] %s: %s\n", path.c_str(), error.c_str());
        parts = LevelParts{};
        lumps->Close();
        return ReadResult::kDamaged;
    }
    return ReadResult::kRead;
}

bool MapManager::ReadSpawnLump(CorvelLumpManager& lumps, std::vector<LevelSpawnRecord>& spawnRecords,
                               std::string& error) {
    auto payload = lumps.ReadPayload("BSpawnInfo", "SPAWNDAT");
    if (!payload) {
        if (lumps.FindLump("BSpawnInfo") >= 0) return error = "BSpawnInfo is not a SPAWNDAT lump", false;
        Debug_Print("[Fail SpawnDatLump] %s Not found.\n", "BSpawnInfo");
        return true;
    }
    ByteCursor in(payload->data, payload->size);
    int32_t count = 0;
    // A name byte and two 32-bit coordinates at the least.
    if (!in.ReadI32(count, "the spawn count")) return error = "BSpawnInfo: " + in.Error(), false;
    if (count < 0) return error = "BSpawnInfo: the spawn count " + std::to_string(count) + " is negative", false;
    if (!in.Has(static_cast<uint64_t>(count), 9, "the spawn records")) return error = "BSpawnInfo: " + in.Error(), false;
    spawnRecords.resize(static_cast<size_t>(count));
    for (LevelSpawnRecord& spawn : spawnRecords) {
        if (!in.ReadString(spawn.name, "a spawn name") || !in.ReadI32(spawn.x, "a spawn's x") ||
            !in.ReadI32(spawn.y, "a spawn's y"))
            return error = "BSpawnInfo: " + in.Error(), false;
        if (spawn.name.size() > 31)
            return error = "BSpawnInfo: the spawn name " + spawn.name + " is longer than 31 bytes", false;
    }
    return true;
}

bool MapManager::ReadZoneLump(CorvelLumpManager& lumps, std::vector<LevelZoneRecord>& zoneRecords,
                              std::string& error) {
    auto payload = lumps.ReadPayload("ZoneLump", "ZONEDATA");
    if (!payload) {
        if (lumps.FindLump("ZoneLump") >= 0) return error = "ZoneLump is not a ZONEDATA lump", false;
        return true;
    }
    ByteCursor in(payload->data, payload->size);
    auto fail = [&]() { return error = "ZoneLump: " + in.Error(), false; };
    int32_t count = 0;
    if (!in.ReadI32(count, "the zone count")) return fail();
    if (count < 0) return error = "ZoneLump: the zone count " + std::to_string(count) + " is negative", false;
    // Two strings, four floats and a count: 22 bytes at the least.
    if (!in.Has(static_cast<uint64_t>(count), 22, "the zone records")) return fail();
    zoneRecords.resize(static_cast<size_t>(count));
    for (LevelZoneRecord& zone : zoneRecords) {
        int32_t properties = 0;
        if (!in.ReadString(zone.name, "a zone name") || !in.ReadString(zone.type, "a zone type") ||
            !in.ReadFloat(zone.x, "a zone's x") || !in.ReadFloat(zone.y, "a zone's y") ||
            !in.ReadFloat(zone.width, "a zone's width") || !in.ReadFloat(zone.height, "a zone's height") ||
            !in.ReadI32(properties, "a zone's property count"))
            return fail();
        if (properties < 0)
            return error = "ZoneLump: zone " + zone.name + " has a negative property count", false;
        if (!in.Has(static_cast<uint64_t>(properties), 5, "a zone's properties")) return fail();
        for (int32_t i = 0; i < properties; ++i) {
            std::string key;
            float value = 0.0f;
            if (!in.ReadString(key, "a zone property name") || !in.ReadFloat(value, "a zone property value"))
                return fail();
            zone.properties.emplace_back(std::move(key), value);
        }
    }
    return true;
}

void MapManager::RunMapScript(const std::string& name) {
    LuaManager* lua = GetLuaManager();
    if (!lua) return;
    const std::string first = "Data/Scripts/Maps/" + name + ".lua";
    const std::string second = "Data/Scripts/Maps/" + name + "/0Init.lua";
    Debug_Print("Checking %s\n", first.c_str());
    // A level needs no script: only one that is there and fails to load is
    // reported.
    if (lua->HasScript(first.c_str())) {
        Debug_Print("[ExecLua] Located map file in standard location.\n");
        if (lua->LoadScript(first.c_str())) lua->RunLoaded();
    } else if (lua->HasScript(second.c_str())) {
        Debug_Print("[ExecLua] Located map file in secondary standard location.\n");
        if (lua->LoadScript(second.c_str())) lua->RunLoaded();
    } else {
        Debug_Print("No matching script found in either standard location.\n");
        Debug_Print("[ExecLua] Done\n");
    }
    SetSilenced(false);
}

void MapManager::RunOptionalScript(const std::string& path) {
    LuaManager* lua = GetLuaManager();
    if (!lua) return;
    if (lua->HasScript(path.c_str())) {
        lua->ExecuteFile(path.c_str());
    } else {
        Debug_Print("No %s\n", path.c_str());
    }
}

void MapManager::RerunMapScript() {
    rerun_ = true;
    RunMapScript(currentMap_);
    rerun_ = false;
}

void MapManager::CleanMap() {
    SetWorldGeometry(nullptr);
    lineart_.reset();
    tiled_.reset();
    geometrylessLevel_ = false;
    packs_.Clear();
    ambientOn_ = false;
    if (!currentMap_.empty()) {
        const std::string clean = "Data/Scripts/Maps/" + currentMap_ + " Clean.lua";
        Debug_Print("Checking %s\n", clean.c_str());
        if (FileExists(clean)) {
            Debug_Print("Exists.  Executing!\n");
            if (LuaManager* lua = GetLuaManager()) lua->ExecuteFile(clean.c_str());
        }
    }
    packs_.Clear();
    currentMap_.clear();
    previousMap_.clear();
}

// --- Script-facing state ------------------------------------------------------

void MapManager::AddPack(const char* name, MapBGMPack* pack) { packs_.Add(name ? name : "X", pack); }

void MapManager::SetPlayerStart(float x, float y, float z) {
    // From a level script: clamped to the level range, NaN keeps the old
    // coordinate, as for every position a script sets.
    dropX_ = ClampCoordinate(x, dropX_);
    dropY_ = ClampCoordinate(y, dropY_);
    dropZ_ = ClampCoordinate(z, dropZ_);
    if (PlayerEntity* player = Player()) player->SetLevelSpawnPoint(dropX_, dropY_);
}

void MapManager::GetPlayerDrop(float& x, float& y, float& z) const {
    x = dropX_;
    y = dropY_;
    z = dropZ_;
}

void MapManager::SetWarpSlot(int32_t slot, float x, float y, float cameraX, float cameraY) {
    if (slot < 0 || slot >= kWarpSlots) return;
    warps_[static_cast<size_t>(slot)] = WarpSlot{true, x, y, cameraX, cameraY};
}

const WarpSlot* MapManager::GetWarpSlot(int32_t slot) const {
    if (slot < 0 || slot >= kWarpSlots) return nullptr;
    return &warps_[static_cast<size_t>(slot)];
}

void MapManager::SetOverlayColour(float r, float g, float b, float a) {
    overlay_[0] = r;
    overlay_[1] = g;
    overlay_[2] = b;
    overlay_[3] = a;
    overlayOn_ = a > 0.0f;
}

void MapManager::Shake(float magnitude, float seconds) {
    // Seconds from a script become ticks clamped to the int range (a NaN
    // length is none); a NaN or negative magnitude shakes nothing, and one
    // beyond any level is clamped.
    const int32_t ticks = TruncToInt(seconds * 60.0f);
    if (!(magnitude >= 0.0f) || ticks <= 0) return;
    shakeOn_ = true;
    shakeMagnitude_ = std::min(magnitude, kMaxWorldCoordinate);
    shakeTimer_ = ticks;
    shakeDuration_ = ticks;
}

void MapManager::GetShakeOffset(float& x, float& y) const {
    x = y = 0.0f;
    if (!shakeOn_ || shakeDuration_ <= 0) return;
    // Ten full swings over the shake, at constant amplitude.
    const float phase = static_cast<float>(shakeTimer_) / static_cast<float>(shakeDuration_);
    x = std::sin(phase * 62.83185f) * shakeMagnitude_;
}

void MapManager::SetAmbientLighting(bool on) {
    ambientOn_ = on;
    ambientScore_ = 0;
    ambientMaximum_ = 100;
}

void MapManager::AddAmbientScore(int32_t n) {
    ambientScore_ = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(ambientScore_) + n, ambientMaximum_));
}

void MapManager::SubtractAmbientScore(int32_t n) {
    ambientScore_ = static_cast<int32_t>(std::max<int64_t>(static_cast<int64_t>(ambientScore_) - n, 0));
}

bool MapManager::IsStageComplete() const {
    // "Holds every bit" rather than "shares a bit": a flag of several bits
    // is complete only when all of them are. A zero flag would be trivially
    // held, so it is asked for explicitly.
    const PlayerEntity* player = Player();
    if (!player || activeStageFlag_ == 0) return false;
    return (player->GetProgressFlags() & activeStageFlag_) == activeStageFlag_;
}

void MapManager::CompleteStage() {
    PlayerEntity* player = Player();
    if (!player || activeStageFlag_ == 0) return;
    player->SetProgressFlags(static_cast<uint16_t>(player->GetProgressFlags() | activeStageFlag_));
}

void MapManager::RequestChange(const std::string& name, bool resetsPlayer, int32_t warpSlot) {
    pendingMap_ = name;
    pendingResetsPlayer_ = resetsPlayer;
    pendingWarpSlot_ = warpSlot;
}

void MapManager::SetRotation(float degrees, float x, float y) {
    if (lineart_) lineart_->SetRotation(degrees, x, y);
}

void MapManager::SetBossEndSequence(const char* name) {
    if (!name) return;
    static const char* const kWeapons[] = {"LightningBit", "SonicBlaster", "IceShield", "AcidShot"};
    if (strcasecmp(name, "Nothing") == 0) {
        map_links::StartTransitionToStageSelect();
        return;
    }
    for (int32_t slot = 0; slot < 4; ++slot) {
        if (strcasecmp(name, kWeapons[slot]) == 0) {
            PlayerEntity* player = Player();
            if (PlayerProgress* progress = player ? player->Progress() : nullptr) progress->SetWeaponOwned(slot, true);
            weaponGetRequested_ = true;
            return;
        }
    }
    if (strncasecmp(name, "CUTSCENE|", 9) == 0) {
        endSequenceTarget_ = name + 9;
        cutsceneRequested_ = true;
    }
}

// --- Per tick -----------------------------------------------------------------

void MapManager::Update() {
    if (shakeOn_ && --shakeTimer_ <= 0) shakeOn_ = false;

    if (warpCountdown_ == 0) {
        PlaceWarpedPlayer();
        warpCountdown_ = -1;
        pendingWarpSlot_ = -1;
        pendingResetsPlayer_ = false;
    } else if (warpCountdown_ > 0) {
        --warpCountdown_;
    }

    if (weaponGetRequested_) {
        weaponGetRequested_ = false;
        // Hand-over: with progress flag 512 the credits show instead.
        if (EntityManager* entities = GetEntityManager()) entities->WipeLevelEntities();
        map_links::StartTransitionToMap("Y WeaponGet");
    } else if (cutsceneRequested_) {
        cutsceneRequested_ = false;
        map_links::StartTransitionToMap(endSequenceTarget_);
    }
    if (PlayerEntity* player = Player()) player->MapTick();
    UpdateLight();
}

void MapManager::PlaceWarpedPlayer() {
    Debug_Print("Listing checkpoints.\n");
    if (EntityManager* entities = GetEntityManager()) {
        if (EntityList* list = entities->FindSpecialList("Checkpoint List")) {
            for (auto walk = list->StartWalk(); RootEntity* e = walk.Next();) {
                Debug_Print(" Name %s\n", e->GetName().c_str());
            }
        }
    }
    PlayerEntity* player = Player();
    const WarpSlot* slot = GetWarpSlot(pendingWarpSlot_);
    if (pendingWarpSlot_ != -1 && (!slot || !slot->used)) {
        // A slot number outside the table, or a slot the level never set,
        // has no place to offer: the drop point is the safe choice.
        std::fprintf(stderr, "MapManager: warp slot %i is %s; the player goes to the drop point.\n",
                     pendingWarpSlot_, slot ? "not set in this level" : "out of range (0 to 8)");
        slot = nullptr;
    }
    if (!slot) {
        if (player) player->SetPositionAutoCenter(dropX_, dropY_, dropZ_);
        map_links::CentreCameraOn(dropX_, dropY_);
    } else {
        if (player) player->SetPositionAutoCenter(slot->x, slot->y, 0.0f);
        if (slot->cameraX != -1.0f || slot->cameraY != -1.0f) {
            Debug_Print("Forced camera to a slot position. %f %f\n", static_cast<double>(slot->cameraX),
                        static_cast<double>(slot->cameraY));
            map_links::MoveCameraTo(slot->cameraX, slot->cameraY);
        } else {
            Debug_Print("Tried to force center the player.\n");
            map_links::CentreCameraOn(slot->x, slot->y);
        }
    }
    if (pendingResetsPlayer_ && player) player->ResetForLevel();
}

void MapManager::UpdateLight() {
    float target = 1.0f;
    if (ambientOn_) {
        if (ambientMaximum_ == 0) ambientMaximum_ = 1;
        target = static_cast<float>(ambientScore_) / static_cast<float>(ambientMaximum_);
    }
    if (std::fabs(lightLevel_ - target) <= 0.01f) {
        lightLevel_ = target;
    } else {
        lightLevel_ += lightLevel_ < target ? 0.01f : -0.01f;
    }
}

// --- Reload -------------------------------------------------------------------

bool MapManager::ReloadLevel() {
    GlobalState& g = Global();
    Debug_PushPrintS(kChannel, "[ReloadMap] Begin %s\n", currentMap_.c_str());
    if (g.loadInterrupt) g.loadInterrupt->SetSuppressed(true);
    const bool reloaded = ReloadOpenLevel();
    if (g.loadInterrupt) g.loadInterrupt->SetSuppressed(false);
    Debug_PopPrint("[ReloadMap] %s\n", reloaded ? "Done" : "Kept the old level");
    return reloaded;
}

// The reload is a level change that leaves the player alone: what the old
// level made (its zones, checkpoints, camera constraints, packs, the
// entities its script made, the particles) goes and the new level makes
// it again; the player keeps its place, state and weapons, and the view
// stays where it is.
bool MapManager::ReloadOpenLevel() {
    GlobalState& g = Global();
    const std::string name = currentMap_;
    LevelParts parts;
    std::string path;
    if (ReadLevelFile(name, parts, path) != ReadResult::kRead) {
        std::fprintf(stderr, "[ReloadMap] %s did not reload; the level stays as it was.\n", name.c_str());
        return false;
    }
    CorvelLumpManager* lumps = g.lumpManager;

    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    GetCameraView(left, top, right, bottom);
    map_links::ResetCamera();

    // The player lets go of the old level's entities (mech, ladder,
    // checkpoint) before they go; activated checkpoints are activated again
    // in the new level by name.
    std::vector<std::string> activated;
    EntityManager* entities = g.entityManager;
    if (entities) {
        if (EntityList* list = entities->FindSpecialList("Checkpoint List")) {
            for (auto walk = list->StartWalk(); RootEntity* e = walk.Next();) {
                if (auto* checkpoint = dynamic_cast<Checkpoint*>(e); checkpoint && checkpoint->IsActivated())
                    activated.push_back(checkpoint->GetName());
            }
        }
    }
    if (PlayerEntity* player = Player()) player->ClearRespawnPoint();
    if (entities) {
        entities->WipeLevelEntities();
        entities->ResetSpecialLists();
    }
    // As for a level change: the spawn points go (the wipe above stopped
    // every auto-script, which live in the main list).
    if (SpawnManager* spawns = GetSpawnManager()) spawns->Clear();
    RunOptionalScript("Data/Scripts/Maps/" + name + " Clean.lua");
    packs_.Clear();
    ambientOn_ = false;
    TakeLevelParts(parts);

    for (WarpSlot& slot : warps_) slot.used = false;
    dropX_ = 50.0f;
    dropY_ = 50.0f;
    ReadMapStart();
    RunOptionalScript("Data/Scripts/Maps/ZGlobalReset.lua");
    RunMapScript(name);
    if (!map_links::CameraBoundariesSet()) {
        int32_t w = 0, h = 0;
        GetLevelSize(w, h);
        map_links::SetCameraBoundaries(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h));
    }
    if (lumps->IsOpen() && path == lumps->GetOpenPath()) lumps->Close();

    RegisterZoneRecords();
    if (tiled_) {
        ProcessTiledObjects();
        ConvertImageLayers();
    }
    map_links::MoveCameraTo(left, top);
    if (entities && !activated.empty()) {
        if (EntityList* list = entities->FindSpecialList("Checkpoint List")) {
            for (auto walk = list->StartWalk(); RootEntity* e = walk.Next();) {
                auto* checkpoint = dynamic_cast<Checkpoint*>(e);
                if (checkpoint && std::find(activated.begin(), activated.end(), checkpoint->GetName()) != activated.end())
                    checkpoint->Activate();
            }
        }
    }
    std::fprintf(stderr, "Reloaded level %s from %s\n", name.c_str(), path.c_str());
    if (g.eventSource) g.eventSource->DropEvents();
    return true;
}

void MapManager::PerformPendingChange() {
    if (respawnRequested_) {
        respawnRequested_ = false;
        if (PlayerEntity* player = Player()) player->Respawn();
    }
    if (!reloadMap_.empty()) {
        const std::string name = reloadMap_;
        reloadMap_.clear();
        // A change asked for in the same tick goes first: it leaves the level.
        // Held bytes were already replaced, so a later load of `name` reads
        // the new level anyway.
        if (pendingMap_.empty() && name == currentMap_ && (lineart_ || tiled_ || geometrylessLevel_)) ReloadLevel();
    }
    if (pendingMap_.empty()) return;
    const std::string name = pendingMap_;
    pendingMap_.clear();
    map_links::ResetCamera();
    CleanMap();
    // The player's level state goes before the entities it points at: the
    // mech, the ladder and the checkpoint.
    if (PlayerEntity* player = Player()) player->ClearRespawnPoint();
    if (EntityManager* entities = GetEntityManager()) {
        entities->WipeLevelEntities();
        entities->ResetSpecialLists();
    }
    // The spawn points go too (the wipe above stopped every auto-script,
    // which live in the main list).
    if (SpawnManager* spawns = GetSpawnManager()) spawns->Clear();
    if (!LoadMap(name)) {
        // The game goes on without the level: the player picks another.
        warpCountdown_ = -1;
        pendingWarpSlot_ = -1;
        pendingResetsPlayer_ = false;
        SwitchToStageSelect();
        return;
    }
    SwitchToGameGear();
    if (pendingWarpSlot_ != -1 || pendingResetsPlayer_) warpCountdown_ = 1;
}
