#pragma once
// A map as the Tiled editor saves it (.tmx XML, gzip-compressed .tmx.gz, or
// Tiled's JSON), read into plain records so the level writer never sees XML
// or JSON. Only what a tiled level can hold is kept; everything the engine
// cannot show the way the editor does is refused while reading, with one
// message that names the file and the reason.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Tiled's tile-id flags (the top bits of a global tile id).
inline constexpr uint32_t kGidFlipHorizontal = 0x80000000u;
inline constexpr uint32_t kGidFlipVertical = 0x40000000u;
inline constexpr uint32_t kGidFlipDiagonal = 0x20000000u;
inline constexpr uint32_t kGidRotateHex120 = 0x10000000u;
inline constexpr uint32_t kGidFlagMask = 0xF0000000u;

// The only tile size the engine draws and collides with.
inline constexpr int kMapTileSize = 24;

// Custom properties in file order, every value already turned into the
// string the level lump stores (bool as "1"/"0").
using MapProperties = std::vector<std::pair<std::string, std::string>>;

struct MapColour {
    uint8_t r = 0, g = 0, b = 0;
};

struct MapTileset {
    uint32_t firstGid = 0;
    std::string name;
    std::string imagePath;             // joined to the folder of the file naming it
    std::optional<MapColour> transparent;
    uint32_t declaredTileCount = 0;    // Tiled's "tilecount"; 0 when absent
    std::string origin;                // the file the tileset came from, for messages
};

struct MapObject {
    std::string name;
    std::string type;                  // "type", or "class" from Tiled 1.9 on
    float x = 0, y = 0, width = 0, height = 0;
    uint32_t gid = 0;                  // a tile object's tile (flags cleared), else 0
    MapProperties properties;
};

struct MapLayer {
    enum class Kind { Tile, Object, Image };
    Kind kind = Kind::Tile;
    std::string name;
    MapProperties properties;
    // Tile layers: width x height global ids with their flag bits, row by
    // row as the editor stores them.
    int32_t width = 0, height = 0;
    std::vector<uint32_t> gids;
    std::vector<MapObject> objects;
    // Image layers: the picture (empty: none) and where the layer sits.
    std::string imagePath;
    std::optional<MapColour> transparent;
    float x = 0, y = 0;
};

struct TiledMap {
    std::string path;
    int32_t width = 0, height = 0;     // in tiles
    std::vector<MapTileset> tilesets;  // in file order (ascending first ids)
    std::vector<MapLayer> layers;      // group layers flattened, in drawing order
};

// Reads `path`. On failure returns false and sets `error` to one line
// "FILE: reason" (FILE is the map or the external tileset at fault).
bool ReadTiledMap(const std::string& path, TiledMap& map, std::string& error);

// Helpers the reader is built on, exposed for their tests.
// Strict base64: whitespace skipped, '=' only as final padding.
bool DecodeBase64(const std::string& text, std::vector<uint8_t>& out);
// zlib or gzip stream (either is recognised), at most `limit` bytes out.
bool Inflate(const std::vector<uint8_t>& in, size_t limit, std::vector<uint8_t>& out);
