// What a level's zone records and a tiled level's objects and image layers
// become once the level's script has run: zones in their special lists,
// camera constraints, the player start, warp slots and background packs.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "world/MapLinks.h"
#include "world/MapManager.h"

namespace {

float PropertyFloat(const LevelProperties& properties, const char* key, float otherwise) {
    const std::string* value = FindLevelProperty(properties, key);
    return value ? std::strtof(value->c_str(), nullptr) : otherwise;
}

}  // namespace

void MapManager::RegisterZoneRecords() {
    // Zone classes register here.
}

void MapManager::ProcessTiledObjects() {
    std::vector<TiledObject>& objects = tiled_->GetObjects();
    for (const TiledObject& object : objects) {
        const char* type = object.type.c_str();
        if (strcasecmp(type, "MapProperties") == 0) {
            map_links::MoveCameraTo(PropertyFloat(object.properties, "CamStartX", 0.0f),
                                    PropertyFloat(object.properties, "CamStartY", 0.0f));
        } else if (strcasecmp(type, "PlayerStart") == 0) {
            SetPlayerStart(object.x, object.y, 0.0f);
        } else if (strncasecmp(type, "WarpZone", 8) == 0 && object.type.size() == 9 && object.type[8] >= '0' &&
                   object.type[8] <= '9') {
            // Slot 9 is accepted and fills nothing: the table has 0 to 8.
            SetWarpSlot(object.type[8] - '0', object.x, object.y, PropertyFloat(object.properties, "CameraX", -1.0f),
                        PropertyFloat(object.properties, "CameraY", -1.0f));
        }
        // Hand-over: every object is offered to the spawn manager with its
        // spawn number, name, position and properties here.
    }
    objects.clear();
}

void MapManager::ConvertImageLayers() {
    for (TiledImageLayer& layer : tiled_->GetImageLayers()) {
        auto pack = std::make_unique<MapBGMPack>();
        const LevelProperties& p = layer.properties;
        const float imageW = layer.image ? static_cast<float>(layer.image->GetWidth()) : 0.0f;
        const float imageH = layer.image ? static_cast<float>(layer.image->GetHeight()) : 0.0f;
        pack->depth = PropertyFloat(p, "Depth", 0.0f);
        pack->appearancesX = PropertyFloat(p, "AppearancesX", 1.0f);
        pack->appearancesY = PropertyFloat(p, "AppearancesY", 1.0f);
        pack->left = PropertyFloat(p, "StartX", layer.x);
        pack->top = PropertyFloat(p, "StartY", layer.y);
        pack->right = pack->left + PropertyFloat(p, "Width", imageW * pack->appearancesX);
        pack->bottom = pack->top + PropertyFloat(p, "Height", imageH * pack->appearancesY);
        pack->offsetX = PropertyFloat(p, "OffsetX", 0.0f);
        pack->offsetY = PropertyFloat(p, "OffsetY", 0.0f);
        pack->scrollRateX = PropertyFloat(p, "ScrollRateX", 0.0f);
        pack->scrollRateY = PropertyFloat(p, "ScrollRateY", 0.0f);
        // Lump pictures are stored bottom row first and show upright as they
        // are; the mirror is for pictures loaded top row first (PNG files).
        pack->mirrorVertically = false;
        pack->ownImage = std::move(layer.image);
        pack->active = pack->ownImage != nullptr;
        AddPack(layer.name.c_str(), pack.release());
    }
    tiled_->GetImageLayers().clear();
}
