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
// fails the whole read with a message saying what was wrong. The level is
// as wide as its widest tile layer and as tall as its tallest; every tile
// layer's header is read and its data measured before anything is
// allocated, and a level over kMaxLevelCells is refused.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "physics/CollisionGeometry.h"
#include "resource/Bitmap.h"

class CorvelLumpManager;

using LevelProperties = std::vector<std::pair<std::string, std::string>>;

// The value of `key` (compared without regard to case), or null.
const std::string* FindLevelProperty(const LevelProperties& properties, const char* key);

// The numbers a level gives (property values, positions) and what the
// engine takes; clfpack refuses maps beyond the same ranges
// (pack/LevelLumps.cpp). Whole numbers are truncated toward zero.
struct LevelNumberRange {
    double lo, hi;
    bool whole;
};
// Positions and sizes in pixels: the widest level is 786,408 pixels; whole
// pixels stay exact in a float and sums of a few stay far inside int32.
inline constexpr double kMaxLevelCoordinate = 2097152.0;
inline constexpr LevelNumberRange kLevelCoordinate{-kMaxLevelCoordinate, kMaxLevelCoordinate, false};
inline constexpr LevelNumberRange kLevelFriction{-1.0, 100.0, false};     // -1: the side takes "Friction"
inline constexpr LevelNumberRange kLevelBlockerFlag{0.0, 255.0, true};    // the camera keeps 8 flag bits
inline constexpr LevelNumberRange kLevelPusherSpeed{0.0, 65535.0, true};  // 0: the camera's own speed
inline constexpr LevelNumberRange kLevelDamage{0.0, 1000000.0, true};     // 999: a death pit
inline constexpr LevelNumberRange kLevelDeathPit{-1000000.0, 1000000.0, false};
inline constexpr LevelNumberRange kLevelPush{-1000.0, 1000.0, false};     // pixels a tick
inline constexpr LevelNumberRange kLevelDepth{-1000.0, 1000.0, false};
inline constexpr LevelNumberRange kLevelAppearances{0.0, 65535.0, false};
inline constexpr LevelNumberRange kLevelScrollRate{-1000.0, 1000.0, false};

// `value` (finite) within `range`.
bool LevelNumberInRange(double value, const LevelNumberRange& range);
// `text`, all of it, as a number within `range`; false when it is not one.
bool ParseLevelNumber(const std::string& text, const LevelNumberRange& range, double& out);
// The property `key` as a number within `range`: `otherwise` when it is
// absent, and also, after one line on stderr naming `owner`, the key and
// the value, when it is not a number in range.
double LevelPropertyNumber(const LevelProperties& properties, const char* key, const LevelNumberRange& range,
                           double otherwise, const std::string& owner);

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
    // The largest level the engine takes, in cells (width x height in
    // tiles): 4,194,304, e.g. 4096 x 1024 tiles; its collision grid takes
    // 29 MB. clfpack refuses bigger maps (its kMaxLevelCells).
    static constexpr uint64_t kMaxLevelCells = uint64_t{1} << 22;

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
    // Every tile layer's size and data length, before any layer is kept.
    static bool CheckLayerSizes(CorvelLumpManager& lumps, std::string& error);
    // A tileset without a picture is only worth a message when a drawn
    // layer shows its tiles.
    void ReportMissingPictures(CorvelLumpManager& lumps) const;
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
