#pragma once
// A level made of 24-pixel tiles: tilesets, tile layers (one of them the
// collision layer, which is not drawn), object layers (spawns, zones,
// camera constraints, read by the map manager once the level's script has
// run) and image layers (turned into background packs).
//
// Lump layouts (little-endian; strings are a length byte and that many
// bytes):
//   "AMapInfo" MAPINFO: type byte 4, tileset count u16, per tileset
//     {name, reserved u16, tile count u16}. Texture: image lump
//     "Tileset|<name>" ("Pastables" has none).
//   "Layer %02i" LAYERDATA<version>, from 00 up to the first missing one:
//     kind string "Tile" | "Object" | "Image", then
//     Tile:   name, property count u16 + (key, value) strings, 2 x i16
//             reserved, width i16, height i16, width * height i16 tile
//             numbers column by column (negative: no tile), and for a
//             version above '0' as many u16 flip words (low 8 bits count).
//     Object: name, property count u16 + pairs, object count u16, per
//             object {name, type, x, y, w, h floats, spawn number u16,
//             property count u16 + pairs}.
//     Image:  name, property count u16 + pairs, x, y floats; picture in
//             image lump "Image|<name>".
// Every count and string is checked against its lump; the first problem
// fails the whole read with a message saying what was wrong.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "resource/Bitmap.h"
#include "world/CollisionGeometry.h"

class CorvelLumpManager;

using LevelProperties = std::vector<std::pair<std::string, std::string>>;

// The value of `key` (compared without regard to case), or null.
const std::string* FindLevelProperty(const LevelProperties& properties, const char* key);

struct TiledTileset {
    std::string name;
    uint16_t tileCount = 0;
    std::unique_ptr<Bitmap> texture;  // null: no picture (or "Pastables")
    int32_t columns = 0;              // texture width / 24
};

struct TiledTileLayer {
    std::string name;
    LevelProperties properties;
    int32_t width = 0, height = 0;
    // Column by column: cell = column * height + row.
    std::vector<int16_t> tiles;
    std::vector<uint8_t> flips;
    float depth = 0.0f;
    bool collision = false;
};

struct TiledObject {
    std::string name;
    std::string type;
    float x = 0, y = 0, width = 0, height = 0;
    uint16_t spawnNumber = 0;
    LevelProperties properties;
};

struct TiledImageLayer {
    std::string name;
    LevelProperties properties;
    float x = 0, y = 0;
    // From the image lump "Image|<name>"; null when it is missing.
    std::unique_ptr<Bitmap> image;
};

class TiledLevel {
public:
    // Reads the level from the open lump file. Null with `error` set when
    // anything is missing or damaged.
    static std::unique_ptr<TiledLevel> Read(CorvelLumpManager& lumps, std::string& error);

    int32_t GetWidthTiles() const { return widthTiles_; }
    int32_t GetHeightTiles() const { return heightTiles_; }
    int32_t GetWidthPixels() const { return widthTiles_ * kTileSize; }
    int32_t GetHeightPixels() const { return heightTiles_ * kTileSize; }
    const std::vector<TiledTileset>& GetTilesets() const { return tilesets_; }
    const std::vector<TiledTileLayer>& GetTileLayers() const { return tileLayers_; }
    std::vector<TiledObject>& GetObjects() { return objects_; }
    std::vector<TiledImageLayer>& GetImageLayers() { return imageLayers_; }

    // Which tileset a global tile number falls in and its index there;
    // false when it lies beyond every tileset.
    bool ResolveTile(int32_t number, int32_t& tileset, int32_t& local) const;

    // Collision code of a cell (0 outside the map).
    int32_t GetCollisionCode(int32_t column, int32_t row) const;
    // Sets the code of every cell with left <= x < right and top <= y <
    // bottom that lies inside the map.
    void OverrideClips(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t code);

    const CollisionGeometry& GetGeometry() const { return geometry_; }

    // The drawn tile layers inside the view rectangle (world pixels), under
    // the caller's camera transform.
    void Render(float viewLeft, float viewTop, float viewRight, float viewBottom) const;

private:
    bool ReadInfo(CorvelLumpManager& lumps, std::string& error);
    bool ReadLayer(CorvelLumpManager& lumps, const std::string& lumpName, std::string& error);
    void BuildCollision();
    void SetCellCode(size_t cell, int32_t code);

    std::vector<TiledTileset> tilesets_;
    std::vector<TiledTileLayer> tileLayers_;
    std::vector<TiledObject> objects_;
    std::vector<TiledImageLayer> imageLayers_;
    int32_t widthTiles_ = 0, heightTiles_ = 0;
    // Per cell of the whole map (column by column): code and flips.
    std::vector<int32_t> codes_;
    std::vector<uint8_t> codeFlips_;
    CollisionGeometry geometry_;
};
