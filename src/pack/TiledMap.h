#pragma once
// A map as the Tiled editor saves it (.tmx XML, gzip-compressed .tmx.gz, or
// Tiled's JSON), read into plain records so the level writer never sees XML
// or JSON. Only what a tiled level can hold is kept; everything the engine
// cannot show the way the editor does is refused while reading, with one
// message that names the file and the reason.

#include <cstdint>
#include <map>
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

// What a map may hold. Maps come from outside and the game reads them in
// its own process, so every size is bounded before anything is built.
//
// The largest level the engine takes, in cells (width x height in tiles;
// the engine's TiledLevel::kMaxLevelCells is the same number): 4,194,304,
// e.g. 4096 x 1024 tiles, almost 900 times the demo level. Every tile layer
// covers the map exactly.
inline constexpr uint64_t kMaxLevelCells = uint64_t{1} << 22;
// Cells of all tile layers together: four layers of the largest level (or
// more of a smaller one). The reader holds 4 bytes a cell.
inline constexpr uint64_t kMaxMapCells = uint64_t{1} << 24;
// Text of the map and its external tilesets together, after gunzipping:
// every cell of kMaxMapCells in the widest form the editor writes (csv, at
// most 11 bytes a cell with its comma, plus a line break a row: 192 MiB),
// with a third on top for objects, properties and markup.
inline constexpr size_t kMaxMapTextBytes = size_t{256} << 20;
// Objects, layers, properties, tilesets: items of markup besides the tile
// data. A map with more than this many is not one a designer drew.
inline constexpr uint64_t kMaxMarkupItems = uint64_t{1} << 18;
// What parsing may build, counted in the text before parsing:
//   XML elements: the old one-<tile>-per-cell form for a whole largest
//   level, plus the markup; attributes: one per such tile plus four per
//   item of markup.
inline constexpr uint64_t kMaxXmlElements = kMaxLevelCells + kMaxMarkupItems;
inline constexpr uint64_t kMaxXmlAttributes = kMaxLevelCells + 4 * kMaxMarkupItems;
//   JSON: arrays and objects; strings (names, keys, encoded layers);
//   values (one per tile of an array layer, plus the markup); nesting
//   (layer groups nest 64 deep at most, two levels each).
inline constexpr uint64_t kMaxJsonContainers = kMaxMarkupItems;
inline constexpr uint64_t kMaxJsonStrings = 16 * kMaxMarkupItems;
inline constexpr uint64_t kMaxJsonValues = kMaxMapCells + 16 * kMaxMarkupItems;
inline constexpr int kMaxJsonDepth = 256;
// Positions and sizes in pixels (objects, image layers, coordinates in
// properties) lie within +-2^21: the widest level is 786,408 pixels; whole
// pixels stay exact in a float and sums of a few stay far inside 32-bit
// integers. The engine refuses or ignores anything beyond the same bound.
inline constexpr float kMaxLevelCoordinate = 2097152.0f;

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
    // The classes single tiles carry, by id within the tileset (only tiles
    // that have one). A tile object without a class of its own takes its
    // tile's, as the editor shows it.
    std::map<uint32_t, std::string> tileClasses;
};

struct MapObject {
    std::string name;
    std::string type;                  // "type", else "class" (Tiled 1.9), else its tile's class
    // The bounding box, top-left corner first, whatever the editor saved
    // (it places a tile object by its bottom-left corner).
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
// The same for a map already in memory (gzip-compressed or not): `path`
// names it in messages and is where relative tileset and picture paths
// start from.
bool ReadTiledMapText(const std::string& path, std::string text, TiledMap& map, std::string& error);

// Helpers the reader is built on, exposed for their tests.
// Strict base64: whitespace skipped, '=' only as final padding.
bool DecodeBase64(const std::string& text, std::vector<uint8_t>& out);
// zlib or gzip stream (either is recognised), at most `limit` bytes out,
// and nothing after the stream's end.
bool Inflate(const std::vector<uint8_t>& in, size_t limit, std::vector<uint8_t>& out);
