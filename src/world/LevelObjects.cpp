// What a level's zone records and a tiled level's objects and image layers
// become once the level's script has run: zones in their special lists,
// camera constraints, warp slots and background packs. The player start
// and the camera start are read before the script runs (ReadMapStart), so
// the script can set its own.
#include <strings.h>

#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "core/GlobalState.h"
#include "entity/EntityManager.h"
#include "entity/Zones.h"
#include "script/LuaManager.h"
#include "world/MapLinks.h"
#include "world/MapManager.h"
#include "world/SpawnManager.h"

namespace {

// A name for a message: its first bytes, control characters as '?'.
std::string Shown(const std::string& s) {
    // Only the first 40 bytes are kept. A 50-byte name shows those 40 with "..." inside the
    // closing quote.
    std::string shown = s.substr(0, 40);
    for (char& c : shown) {
        // The cast to unsigned char keeps bytes from 0x80 up out of the test, so only bytes below
        // 0x20 and DEL become '?'.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    }
    return "'" + shown + (s.size() > 40 ? "...'" : "'");
}

// Numbers from a level go through a range check before they reach a float
// or an integer of the engine: a value that is not a number in the range
// (see TiledLevel.h) is reported and the default used.
float PropertyNumber(const TiledObject& object, const char* key, const LevelNumberRange& range, float otherwise) {
    // The context string names the object and its type, so a report can point at the object in the
    // level.
    return static_cast<float>(LevelPropertyNumber(object.properties, key, range, otherwise,
                                                  "object " + Shown(object.name) + " (" + Shown(object.type) + ")"));
}

float LayerNumber(const TiledImageLayer& layer, const char* key, const LevelNumberRange& range, float otherwise) {
    return static_cast<float>(
        LevelPropertyNumber(layer.properties, key, range, otherwise, "image layer " + Shown(layer.name)));
}

// Keys match without regard to case, and the first match decides. A missing key gives `otherwise`
// silently, while a value outside the range is reported and also gives `otherwise`.
float ZoneProperty(const LevelZoneRecord& zone, const char* key, const LevelNumberRange& range, float otherwise) {
    for (const auto& [k, v] : zone.properties) {
        if (strcasecmp(k.c_str(), key) != 0) continue;
        // Whole ranges truncate toward zero, so 2.7 becomes 2 and -1.5 becomes -1.
        if (LevelNumberInRange(v, range)) return range.whole ? std::trunc(v) : v;
        std::fprintf(stderr, "Level: zone %s (%s) has the %s %.9g, which is not %s from %.9g to %.9g; %.9g is used.\n",
                     Shown(zone.name).c_str(), Shown(zone.type).c_str(), key, static_cast<double>(v),
                     range.whole ? "a whole number" : "a number", range.lo, range.hi, static_cast<double>(otherwise));
        return otherwise;
    }
    return otherwise;
}

// This checks only that the key is present, whatever its value, so a caller can tell a missing key
// from one whose value fell back to the default.
bool HasZoneProperty(const LevelZoneRecord& zone, const char* key) {
    for (const auto& [k, v] : zone.properties) {
        if (strcasecmp(k.c_str(), key) == 0) return true;
    }
    return false;
}

// Gives `zone` its rectangle and name and hands it to its special list.
template <class Zone>
Zone* Register(const char* list, const std::string& name, float x, float y, float w, float h,
               std::unique_ptr<Zone> zone) {
    // Without an entity manager the zone is destroyed with its unique_ptr and null is returned.
    EntityManager* entities = GetEntityManager();
    if (!entities) return nullptr;
    zone->SetName(name.c_str());
    // The rectangle is stored as corners: x 10 with w 20 spans 10 to 30.
    zone->SetRectangle(x, y, x + w, y + h);
    return entities->RegisterSpecialObject(list, name.c_str(), std::move(zone));
}

void AddSlideZone(const std::string& name, bool superIcy, float x, float y, float w, float h, float friction,
                  float left, float right) {
    auto zone = std::make_unique<SlideZone>();
    // Both sides start at the general friction. A negative side value means "not given" and leaves
    // that side alone: friction 0.5, left -1 and right 0.2 give left 0.5 and right 0.2.
    zone->SetFrictionLeft(friction);
    zone->SetFrictionRight(friction);
    if (left >= 0.0f) zone->SetFrictionLeft(left);
    if (right >= 0.0f) zone->SetFrictionRight(right);
    zone->SetSuperIcy(superIcy);
    Register("Slide List", name, x, y, w, h, std::move(zone));
}

}  // namespace

// Each record is checked for its coordinates, then its type chooses the list, compared without
// regard to case. Types not named here are skipped without a report. The records are cleared
// afterwards, so a second call registers nothing.
void MapManager::RegisterZoneRecords() {
    for (const LevelZoneRecord& zone : zoneRecords_) {
        const char* type = zone.type.c_str();
        // All four numbers must be in range. One bad value drops the whole zone rather than
        // clamping it.
        if (!LevelNumberInRange(zone.x, kLevelCoordinate) || !LevelNumberInRange(zone.y, kLevelCoordinate) ||
            !LevelNumberInRange(zone.width, kLevelCoordinate) || !LevelNumberInRange(zone.height, kLevelCoordinate)) {
            std::fprintf(stderr, "Level: zone %s (%s) lies beyond %.9g pixels; it is left out.\n", Shown(zone.name).c_str(),
                         Shown(zone.type).c_str(), kMaxLevelCoordinate);
            continue;
        }
        const bool superIcy = strcasecmp(type, "SuperIcyZone") == 0;
        if (superIcy || strcasecmp(type, "IcyZone") == 0) {
            // An icy zone with no properties at all is skipped, so no slide zone is made for it.
            if (zone.properties.empty()) continue;
            // A side friction is read only when its key is present; otherwise -1 keeps the general
            // friction on that side. A side value that is present but out of range becomes 1.0,
            // not the general friction.
            const float friction = ZoneProperty(zone, "Friction", kLevelFriction, 1.0f);
            AddSlideZone(zone.name, superIcy, zone.x, zone.y, zone.width, zone.height, friction,
                         HasZoneProperty(zone, "FrictionLft") ? ZoneProperty(zone, "FrictionLft", kLevelFriction, 1.0f) : -1.0f,
                         HasZoneProperty(zone, "FrictionRgt") ? ZoneProperty(zone, "FrictionRgt", kLevelFriction, 1.0f) : -1.0f);
        } else if (strcasecmp(type, "LadderZone") == 0) {
            Register("Ladder List", zone.name, zone.x, zone.y, zone.width, zone.height, std::make_unique<LadderZone>());
        } else if (strcasecmp(type, "SlipZone") == 0) {
            Register("Slip List", zone.name, zone.x, zone.y, zone.width, zone.height, std::make_unique<SlipZone>());
        } else if (strcasecmp(type, "DamageZone") == 0) {
            auto damage = std::make_unique<DamageZone>();
            // The damage defaults to 1. IsDeathPit makes a death pit for any non-zero value that
            // passes the range.
            damage->SetDamageToPlayer(static_cast<int32_t>(ZoneProperty(zone, "Damage", kLevelDamage, 1.0f)));
            damage->SetDeathPit(ZoneProperty(zone, "IsDeathPit", kLevelDeathPit, 0.0f) != 0.0f);
            Register("Damage Zone List", zone.name, zone.x, zone.y, zone.width, zone.height, std::move(damage));
        }
    }
    zoneRecords_.clear();
}

// Objects are handled in list order by case-insensitive type. After its type branch, every object,
// matched or not, is offered to the spawn manager. The list is emptied at the end, so the objects
// are processed once.
void MapManager::ProcessTiledObjects() {
    std::vector<TiledObject>& objects = tiled_->GetObjects();
    for (const TiledObject& object : objects) {
        const char* type = object.type.c_str();
        if (strcasecmp(type, "MapProperties") == 0) {
            // Its camera start was read before the level script ran
            // (ReadMapStart); the load places the view last.
        } else if (strcasecmp(type, "IcyZone") == 0 || strcasecmp(type, "SuperIcyZone") == 0) {
            // The -1 fallbacks for the side keys let AddSlideZone keep the general friction
            // wherever a side has no usable value.
            AddSlideZone(object.name, strcasecmp(type, "SuperIcyZone") == 0, object.x, object.y, object.width,
                         object.height, PropertyNumber(object, "Friction", kLevelFriction, 1.0f),
                         PropertyNumber(object, "FrictionLft", kLevelFriction, -1.0f),
                         PropertyNumber(object, "FrictionRgt", kLevelFriction, -1.0f));
        } else if (strcasecmp(type, "LocationZone") == 0 || strcasecmp(type, "CryingZone") == 0) {
            // LocationZone and CryingZone both become plain root zones in the same list.
            Register("Location List", object.name, object.x, object.y, object.width, object.height,
                     std::make_unique<RootZone>());
        } else if (strcasecmp(type, "SlipZone") == 0) {
            Register("Slip List", object.name, object.x, object.y, object.width, object.height,
                     std::make_unique<SlipZone>());
        } else if (strcasecmp(type, "PosCamZone") == 0) {
            // The rectangle with its right and bottom edges a pixel inside.
            const float l = object.x, t = object.y, r = object.x + object.width - 1.0f,
                        b = object.y + object.height - 1.0f;
            // The corners go top-left, top-right, bottom-right, bottom-left.
            map_links::AddCameraPolygon({l, t, r, t, r, b, l, b});
        } else if (strcasecmp(type, "PosCamBlocker") == 0) {
            // Only the object's x position is passed on; the flag defaults to 0.
            map_links::AddCameraBlocker(object.name, object.x,
                                        static_cast<int32_t>(PropertyNumber(object, "Flag", kLevelBlockerFlag, 0.0f)));
        } else if (strcasecmp(type, "CamPusher") == 0) {
            // The ideal left and top default to -1 and the speed to 7.
            map_links::AddCameraPusher(object.name, PropertyNumber(object, "IdealLft", kLevelCoordinate, -1.0f),
                                       PropertyNumber(object, "IdealTop", kLevelCoordinate, -1.0f),
                                       static_cast<int32_t>(PropertyNumber(object, "Speed", kLevelPusherSpeed, 7.0f)),
                                       object.x, object.y, object.width, object.height);
        } else if (strcasecmp(type, "CheckPoint") == 0) {
            const LevelProperties& p = object.properties;
            auto checkpoint = std::make_unique<Checkpoint>();
            // A respawn point is set only when at least one of the pair is present; a missing half
            // of the pair becomes 0.
            if (FindLevelProperty(p, "SpawnX") || FindLevelProperty(p, "SpawnY"))
                checkpoint->SetRespawnLocation(PropertyNumber(object, "SpawnX", kLevelCoordinate, 0.0f),
                                               PropertyNumber(object, "SpawnY", kLevelCoordinate, 0.0f));
            // The camera location is always set, with -1 for a key that gives no usable value.
            checkpoint->SetCameraLocation(PropertyNumber(object, "CameraX", kLevelCoordinate, -1.0f),
                                          PropertyNumber(object, "CameraY", kLevelCoordinate, -1.0f));
            Register("Checkpoint List", object.name, object.x, object.y, object.width, object.height,
                     std::move(checkpoint));
            // Any value of HasPillar counts. The script gets the name, x, and y plus one pixel.
            if (FindLevelProperty(p, "HasPillar")) {
                if (LuaManager* lua = GetLuaManager())
                    lua->ExecuteLuaFile("Data/Scripts/Environment/CheckpointSpawn.lua",
                                        {LuaManager::StringArg(object.name), LuaManager::NumberArg(object.x),
                                         LuaManager::NumberArg(object.y + 1.0f)});
            }
        } else if (strcasecmp(type, "DamageZone") == 0) {
            const LevelProperties& p = object.properties;
            auto damage = std::make_unique<DamageZone>();
            // When both keys are present, "Damage" wins over "DamageToPlayer".
            const char* key = FindLevelProperty(p, "Damage") ? "Damage" : "DamageToPlayer";
            const int32_t amount = static_cast<int32_t>(PropertyNumber(object, key, kLevelDamage, 0.0f));
            // The amount 999 both sets the damage and marks a death pit.
            if (amount >= 0) damage->SetDamageToPlayer(amount);
            if (amount == 999) damage->SetDeathPit(true);
            Register("Damage Zone List", object.name, object.x, object.y, object.width, object.height,
                     std::move(damage));
        } else if (strcasecmp(type, "Water") == 0) {
            Register("Water List", object.name, object.x, object.y, object.width, object.height,
                     std::make_unique<WaterZone>());
        } else if (strcasecmp(type, "Ladder") == 0) {
            Register("Ladder List", object.name, object.x, object.y, object.width, object.height,
                     std::make_unique<LadderZone>());
        } else if (strcasecmp(type, "PusherZone") == 0) {
            auto push = std::make_unique<PushZone>();
            push->SetPush(PropertyNumber(object, "PushX", kLevelPush, 0.0f), PropertyNumber(object, "PushY", kLevelPush, 0.0f));
            Register("Push List", object.name, object.x, object.y, object.width, object.height, std::move(push));
        } else if (strcasecmp(type, "PlayerStart") == 0) {
            // Read before the level script ran (ReadMapStart): a start the
            // script set since must stand.
        } else if (strncasecmp(type, "WarpZone", 8) == 0 && object.type.size() == 9 && object.type[8] >= '0' &&
                   object.type[8] <= '9') {
            // Slot 9 is accepted and fills nothing: the table has 0 to 8.
            SetWarpSlot(object.type[8] - '0', object.x, object.y, PropertyNumber(object, "CameraX", kLevelCoordinate, -1.0f),
                        PropertyNumber(object, "CameraY", kLevelCoordinate, -1.0f));
        }
        // Whatever its type: with a pastable entry for its spawn number, the
        // object also places a spawn point.
        if (SpawnManager* spawns = GetSpawnManager()) spawns->OfferLevelObject(object);
    }
    // The clear comes after the loop, which holds references into this vector.
    objects.clear();
}

// The camera flag starts false and stays false without a tiled level. Each PlayerStart calls
// SetPlayerStart in list order. A later MapProperties with camera keys overwrites an earlier one,
// and a missing half of the pair becomes 0.
void MapManager::ReadMapStart() {
    cameraStart_ = false;
    if (!tiled_) return;
    for (const TiledObject& object : tiled_->GetObjects()) {
        const char* type = object.type.c_str();
        if (strcasecmp(type, "PlayerStart") == 0) {
            SetPlayerStart(object.x, object.y, 0.0f);
        } else if (strcasecmp(type, "MapProperties") == 0 && (FindLevelProperty(object.properties, "CamStartX") ||
                                                               FindLevelProperty(object.properties, "CamStartY"))) {
            cameraStart_ = true;
            cameraStartX_ = PropertyNumber(object, "CamStartX", kLevelCoordinate, 0.0f);
            cameraStartY_ = PropertyNumber(object, "CamStartY", kLevelCoordinate, 0.0f);
        }
    }
}

// Each image layer becomes one pack and gives up its picture to it. The layers are cleared
// afterwards.
void MapManager::ConvertImageLayers() {
    for (TiledImageLayer& layer : tiled_->GetImageLayers()) {
        auto pack = std::make_unique<MapBGMPack>();
        // A layer without a picture has size 0, so its default width and height are 0.
        const float imageW = layer.image ? static_cast<float>(layer.image->GetWidth()) : 0.0f;
        const float imageH = layer.image ? static_cast<float>(layer.image->GetHeight()) : 0.0f;
        pack->depth = LayerNumber(layer, "Depth", kLevelDepth, 0.0f);
        pack->appearancesX = LayerNumber(layer, "AppearancesX", kLevelAppearances, 1.0f);
        pack->appearancesY = LayerNumber(layer, "AppearancesY", kLevelAppearances, 1.0f);
        pack->left = LayerNumber(layer, "StartX", kLevelCoordinate, layer.x);
        pack->top = LayerNumber(layer, "StartY", kLevelCoordinate, layer.y);
        // The default width is the picture width times its repeats: 128 pixels times 3 is 384, so
        // a left of 100 gives a right of 484.
        pack->right = pack->left + LayerNumber(layer, "Width", kLevelCoordinate, imageW * pack->appearancesX);
        pack->bottom = pack->top + LayerNumber(layer, "Height", kLevelCoordinate, imageH * pack->appearancesY);
        pack->offsetX = LayerNumber(layer, "OffsetX", kLevelCoordinate, 0.0f);
        pack->offsetY = LayerNumber(layer, "OffsetY", kLevelCoordinate, 0.0f);
        pack->scrollRateX = LayerNumber(layer, "ScrollRateX", kLevelScrollRate, 0.0f);
        pack->scrollRateY = LayerNumber(layer, "ScrollRateY", kLevelScrollRate, 0.0f);
        // Lump pictures are stored bottom row first and show upright as they
        // are; the mirror is for pictures loaded top row first (PNG files).
        pack->mirrorVertically = false;
        // After the move the layer's image is null, and the pack is active only if a picture came
        // across.
        pack->ownImage = std::move(layer.image);
        pack->active = pack->ownImage != nullptr;
        // release() hands the raw pointer to AddPack, and the unique_ptr no longer deletes it.
        AddPack(layer.name.c_str(), pack.release());
    }
    tiled_->GetImageLayers().clear();
}
