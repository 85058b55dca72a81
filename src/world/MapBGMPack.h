#pragma once
// A background pack: a picture repeated over an area of the world and
// scrolled at its own rate behind the entities (sky, far hills). Scripts
// make them with MapBGM_CreatePack; a tiled level's image layers become
// packs too. The picture is looked up by its data-library path each time it
// is drawn, so a purge of the library never leaves a pack pointing at a
// freed image; an image layer's picture belongs to its pack.

#include <memory>
#include <string>

#include "core/RootObject.h"
#include "resource/Bitmap.h"

class MapBGMPack : public RootObject {
public:
    MapBGMPack() { type = ObjectType::kBackgroundPack; }

    // The picture to draw: the pack's own, or the data library's entry at
    // `imagePath` when it is a bitmap; null when there is none.
    Bitmap* GetImage() const;
    bool HasImage() const { return GetImage() != nullptr; }

    bool active = false;
    float depth = 0.0f;
    std::string imagePath;
    std::unique_ptr<Bitmap> ownImage;
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    float appearancesX = 1.0f, appearancesY = 1.0f;
    float scrollRateX = 0.0f, scrollRateY = 0.0f;
    bool mirrorVertically = false;
    float offsetX = 0.0f, offsetY = 0.0f;
};
