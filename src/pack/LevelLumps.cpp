/*
 * Turns a tiled editor map or a line-art manifest into the lumps of one level, appending them to
 * `lumps` in the order the code builds them. For a tiled map, the tileset pictures that drawn
 * layers use come first. Then comes an AMapInfo record that numbers all tiles consecutively, and
 * then one "Layer NN" lump per tile, object or image layer, each with tile ids resolved, object
 * points moved to box corners and numeric properties range-checked. For line art, three same-sized
 * pictures are cut into chunks: Base and Front images, a Clip bitmask per chunk and an optional
 * ZoneLump. LevelOut collects bytes and remembers the first string or count that does not fit,
 * which callers check before keeping a lump. Either builder stops at the first problem, and lumps
 * appended before it remain in `lumps`.
 */
#include "pack/LevelLumps.h"

#include <strings.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "pack/ImageLump.h"

namespace {

// Layers are found as "Layer %02i", so a level has at most 100.
constexpr size_t kMaxLayers = 100;
// Tile numbers are signed 16-bit in a tile layer.
constexpr uint32_t kMaxTileNumbers = 32767;

// Compared without regard to case by IsKnownObjectType, which also accepts WarpZone0 to WarpZone9
// outside this list.
const char* const kObjectTypes[] = {
    "MapProperties", "IcyZone",    "SuperIcyZone", "LocationZone", "CryingZone", "SlipZone",
    "PosCamZone",    "PosCamBlocker", "CamPusher", "PlayerStart",  "CheckPoint", "DamageZone",
    "Water",         "Ladder",     "PusherZone",   "Spawn",
};

// A value for a message: its first bytes only, control characters shown as
// '?', so a message stays one short line.
std::string Quote(const std::string& s) {
    // A 50-byte value keeps its first 40 bytes and ends in "...'"; a value of 40 bytes or fewer is
    // shown whole between plain quotes.
    constexpr size_t kShown = 40;
    std::string shown = s.substr(0, kShown);
    for (char& c : shown) {
        // The cast makes bytes of 0x80 and above compare as large values, so only ASCII control
        // bytes and DEL become '?'.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    }
    return "'" + shown + (s.size() > kShown ? "...'" : "'");
}

// Appends level fields; the first string that does not fit behind its
// length byte, or count that does not fit its 16 bits, is remembered and
// fails the lump.
class LevelOut {
public:
    // Every writer appends here, even after a string or count has failed to fit, so callers must
    // check tooLong and tooMany before using the body.
    Bytes body;
    // Holds the first 40 bytes of the first string over 255 bytes; later ones are ignored, so a
    // message names only the first.
    std::string tooLong;
    // Holds a description like "objects (70000, at most 65535)" for the first count that
    // overflowed.
    std::string tooMany;

    // A 16-bit count; more than fit would make the engine read the next
    // records out of the ones counted.
    void Count16(size_t n, const std::string& what) {
        // 70000 items writes 65535 and records the overflow; the value written is clamped, so the
        // body stays readable while the caller decides to fail.
        if (n > UINT16_MAX && tooMany.empty()) tooMany = what + " (" + std::to_string(n) + ", at most 65535)";
        PutU16(body, static_cast<uint16_t>(std::min<size_t>(n, UINT16_MAX)));
    }
    void Str(const std::string& s) {
        // A string over 255 bytes writes nothing at all, neither length nor bytes, which leaves
        // the body out of step; it is only a marker for the caller to reject.
        if (s.size() > 255) {
            if (tooLong.empty()) tooLong = s.substr(0, 40);
            return;
        }
        PutU8(body, static_cast<uint8_t>(s.size()));
        body.insert(body.end(), s.begin(), s.end());
    }
    // Writes the float's bit pattern unchanged, in whatever byte order PutU32 uses for integers.
    void F32(float v) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        PutU32(body, u);
    }
    // A 16-bit count, then each key and value as length-prefixed strings, in the order the vector
    // holds them (duplicates included).
    void Properties(const MapProperties& properties) {
        Count16(properties.size(), "properties");
        for (const auto& [k, v] : properties) {
            Str(k);
            Str(v);
        }
    }
};

// Returns the first key matching without regard to case; the pointer stays valid only while
// `properties` is not resized.
const std::string* FindProperty(const MapProperties& properties, const char* key) {
    for (const auto& [k, v] : properties) {
        if (strcasecmp(k.c_str(), key) == 0) return &v;
    }
    return nullptr;
}

// Pixels whose R, G and B all equal the colour get alpha 0; other pixels keep their alpha, and
// with no colour the image is untouched.
void ApplyTransparentColour(RgbaImage& image, const std::optional<MapColour>& colour) {
    if (!colour) return;
    // The i + 3 bound stops before a trailing partial pixel, should the byte count not be a
    // multiple of four.
    for (size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        if (image.pixels[i] == colour->r && image.pixels[i + 1] == colour->g && image.pixels[i + 2] == colour->b)
            image.pixels[i + 3] = 0;
    }
}

// The top-left w x h pixels of `image`.
RgbaImage Crop(const RgbaImage& image, int w, int h) {
    // w and h must not exceed the picture; a 100 x 50 tileset cropped to whole 24-pixel tiles
    // keeps its top-left 96 x 48.
    if (w == image.width && h == image.height) return image;
    RgbaImage out;
    out.width = w;
    out.height = h;
    out.pixels.reserve(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        const auto row = image.pixels.begin() + static_cast<ptrdiff_t>(y) * image.width * 4;
        out.pixels.insert(out.pixels.end(), row, row + static_cast<ptrdiff_t>(w) * 4);
    }
    return out;
}

// LoadRgba decodes; this adds the 65535-per-side bound that the 16-bit level fields need, with the
// message built from the path.
bool LoadPicture(const std::string& path, RgbaImage& image, std::string& why) {
    if (!LoadRgba(path, image, why)) return false;
    if (image.width > 65535 || image.height > 65535) {
        why = "image " + Quote(path) + " is larger than 65535 pixels";
        return false;
    }
    return true;
}

// A property read as a coordinate: a finite number within a billion.
bool ParseNumber(const std::string& text, float& out) {
    // strtod skips leading spaces but anything left after the number fails, so "12px", "nan",
    // "inf" and "2e9" are all rejected.
    if (text.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || !std::isfinite(v) || std::fabs(v) > 1e9) return false;
    out = static_cast<float>(v);
    return true;
}

// Whole numbers as integers, the rest with enough digits to read back.
std::string NumberText(float v) {
    // Nine significant digits read back to the same float: 24.0f gives "24" and 0.1f gives
    // "0.100000001".
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    return text;
}

// `source` points into the map's tileset vector, so the map must outlive these records.
struct PackedTileset {
    const MapTileset* source = nullptr;
    // Columns times rows of 24-pixel cells; a partial edge cell is not counted.
    uint32_t tileCount = 0;   // whole 24-pixel tiles of its picture
    // The sum of tileCount of every tileset before it, so the first set starts at 0.
    uint32_t firstNumber = 0; // the engine's global number of its tile 0
};

// Properties the engine reads as numbers, by object type (compared without
// regard to case; "WarpZone" stands for WarpZone0..9) or layer kind, and
// the numbers it takes. The engine checks the same ranges when it loads a
// level (world/TiledLevel.h, kLevel*), using its default for anything else.
struct NumberRule {
    // An object type, WarpZone for the whole family, or "tile layer" / "image layer".
    const char* owner;
    const char* key;
    // Inclusive bounds; a value equal to lo or hi passes.
    double lo, hi;
    // When true the value must also have no fractional part, so "3.5" fails a Flag.
    bool whole;
};
constexpr double kCoordinate = kMaxLevelCoordinate;
// CheckNumbers reads every row whose owner matches, so an owner may have many rows; a property
// with no row is not checked here.
const NumberRule kNumberRules[] = {
    {"MapProperties", "CamStartX", -kCoordinate, kCoordinate, false},
    {"MapProperties", "CamStartY", -kCoordinate, kCoordinate, false},
    {"IcyZone", "Friction", -1, 100, false},
    {"IcyZone", "FrictionLft", -1, 100, false},
    {"IcyZone", "FrictionRgt", -1, 100, false},
    {"SuperIcyZone", "Friction", -1, 100, false},
    {"SuperIcyZone", "FrictionLft", -1, 100, false},
    {"SuperIcyZone", "FrictionRgt", -1, 100, false},
    {"PosCamBlocker", "Flag", 0, 255, true},
    {"CamPusher", "IdealLft", -kCoordinate, kCoordinate, false},
    {"CamPusher", "IdealTop", -kCoordinate, kCoordinate, false},
    {"CamPusher", "Speed", 0, 65535, true},
    {"CheckPoint", "SpawnX", -kCoordinate, kCoordinate, false},
    {"CheckPoint", "SpawnY", -kCoordinate, kCoordinate, false},
    {"CheckPoint", "CameraX", -kCoordinate, kCoordinate, false},
    {"CheckPoint", "CameraY", -kCoordinate, kCoordinate, false},
    {"DamageZone", "Damage", 0, 1000000, true},
    {"DamageZone", "DamageToPlayer", 0, 1000000, true},
    {"DamageZone", "IsDeathPit", -1000000, 1000000, false},
    {"PusherZone", "PushX", -1000, 1000, false},
    {"PusherZone", "PushY", -1000, 1000, false},
    {"WarpZone", "CameraX", -kCoordinate, kCoordinate, false},
    {"WarpZone", "CameraY", -kCoordinate, kCoordinate, false},
    {"tile layer", "Depth", -1000, 1000, false},
    {"image layer", "Depth", -1000, 1000, false},
    {"image layer", "StartX", -kCoordinate, kCoordinate, false},
    {"image layer", "StartY", -kCoordinate, kCoordinate, false},
    {"image layer", "Width", -kCoordinate, kCoordinate, false},
    {"image layer", "Height", -kCoordinate, kCoordinate, false},
    {"image layer", "OffsetX", -kCoordinate, kCoordinate, false},
    {"image layer", "OffsetY", -kCoordinate, kCoordinate, false},
    {"image layer", "AppearancesX", 0, 65535, false},
    {"image layer", "AppearancesY", 0, 65535, false},
    {"image layer", "ScrollRateX", -1000, 1000, false},
    {"image layer", "ScrollRateY", -1000, 1000, false},
};

// {0, 255, whole} reads "a whole number from 0 to 255"; {-1, 100, not whole} reads "a number from
// -1 to 100".
std::string RangeText(const NumberRule& rule) {
    char text[96];
    std::snprintf(text, sizeof text, "%s from %.9g to %.9g", rule.whole ? "a whole number" : "a number", rule.lo,
                  rule.hi);
    return text;
}

// The numbers `owner` (an object type or "tile layer" / "image layer")
// gives the engine: each must be a finite number in its range. `what`
// names the object or layer in the message.
bool CheckNumbers(const std::string& owner, const MapProperties& properties, const std::string& what,
                  std::string& why) {
    // Any nine-byte name starting with WarpZone picks up the WarpZone rows; the last character is
    // not checked here.
    const bool warp = owner.size() == 9 && strncasecmp(owner.c_str(), "WarpZone", 8) == 0;
    for (const NumberRule& rule : kNumberRules) {
        if (strcasecmp(owner.c_str(), rule.owner) != 0 && !(warp && std::strcmp(rule.owner, "WarpZone") == 0)) continue;
        // Every property matching the key is checked, so a duplicated key fails if any of its
        // copies is out of range.
        for (const auto& [key, value] : properties) {
            if (strcasecmp(key.c_str(), rule.key) != 0) continue;
            char* end = nullptr;
            // An empty value counts as not a number and fails, whereas a missing key is never
            // checked.
            const double v = value.empty() ? 0.0 : std::strtod(value.c_str(), &end);
            const bool number = !value.empty() && end != value.c_str() && *end == '\0' && std::isfinite(v);
            if (!number || v < rule.lo || v > rule.hi || (rule.whole && v != std::trunc(v))) {
                why = what + " has the " + key + " " + Quote(value) + ", which is not " + RangeText(rule);
                return false;
            }
        }
    }
    return true;
}

// A position or size the engine takes: finite and within the bound every
// level coordinate keeps.
bool InLevel(float v) { return std::isfinite(v) && std::fabs(v) <= kMaxLevelCoordinate; }

// Only tile layers qualify; a "Collision" property with any value, or the layer name "Collision"
// in any case, marks it.
bool IsCollisionLayer(const MapLayer& layer) {
    if (layer.kind != MapLayer::Kind::Tile) return false;
    for (const auto& [k, v] : layer.properties) {
        if (strcasecmp(k.c_str(), "Collision") == 0) return true;
    }
    return strcasecmp(layer.name.c_str(), "Collision") == 0;
}

}  // namespace

// Types are matched without regard to case; "warpzone7" is known, "WarpZone" or "WarpZoneA" is
// not.
bool IsKnownObjectType(const std::string& type) {
    for (const char* known : kObjectTypes) {
        if (strcasecmp(type.c_str(), known) == 0) return true;
    }
    return type.size() == 9 && strncasecmp(type.c_str(), "WarpZone", 8) == 0 && type[8] >= '0' && type[8] <= '9';
}

// Feet at (100.7, 200.4) give left = floor(100.7 - kPlayerBoxWidth / 2) and top = 200 -
// kPlayerBoxHeight: the box is centred on x and stands on y rounded down.
void FeetToBoxCorner(float x, float y, float& left, float& top) {
    left = std::floor(x - kPlayerBoxWidth / 2.0f);
    top = std::floor(y) - kPlayerBoxHeight;
}

// Numbers up to 99 are stored as given and larger ones one higher, so 100 becomes 101 and the
// stored value 100 never occurs; with inputs held to 65533 the result is at most 65534.
uint16_t StoredSpawnNumber(uint32_t number) {
    return static_cast<uint16_t>(number > 99 ? number + 1 : number);
}

// Lumps come out as drawn tileset pictures, then AMapInfo, then each layer's lumps in map order;
// warnings collect what is left out but does not fail the map.
bool BuildTiledLevelLumps(const TiledMap& map, std::vector<Lump>& lumps, std::vector<std::string>& warnings,
                          std::string& error) {
    // Every failure message starts with the map's path, and the lambda returns false so callers
    // can write return fail(...).
    auto fail = [&](const std::string& why) {
        error = map.path + ": " + why;
        return false;
    };

    // Tilesets whose tiles a drawn layer shows. The others (the collision
    // shapes, seen only in the collision layer) keep their record, which
    // numbers the tiles, but not their picture: the engine never draws it.
    std::vector<uint32_t> firsts;
    // upper_bound below relies on first ids ascending; the tileset loop after this one fails the
    // map if they do not.
    for (const MapTileset& ts : map.tilesets) firsts.push_back(ts.firstGid);
    std::vector<bool> drawn(map.tilesets.size(), false);
    for (const MapLayer& layer : map.layers) {
        if (layer.kind != MapLayer::Kind::Tile || IsCollisionLayer(layer)) continue;
        for (uint32_t gid : layer.gids) {
            // Flip and rotation flags live in the high bits of a gid, so they are stripped before
            // looking up the owning tileset.
            const uint32_t id = gid & ~kGidFlagMask;
            const auto after = std::upper_bound(firsts.begin(), firsts.end(), id);
            // Id 0 is an empty cell and ids below the first tileset mark nothing; ids past a set's
            // tiles are caught later by resolve.
            if (id != 0 && after != firsts.begin()) drawn[static_cast<size_t>(after - firsts.begin() - 1)] = true;
        }
    }

    // Tilesets: pictures cut to whole tiles, numbered one after the other
    // the way the engine counts them.
    std::vector<PackedTileset> sets;
    std::set<std::string> setNames;
    uint32_t nextNumber = 0;
    // Starting at 0 means the first firstGid must be at least 1, and every later one strictly
    // greater than the one before.
    uint32_t previousFirst = 0;
    for (size_t index = 0; index < map.tilesets.size(); ++index) {
        const MapTileset& ts = map.tilesets[index];
        const std::string owner = "tileset " + Quote(ts.name);
        if (ts.name.empty()) return fail("a tileset has no name; lumps are found by it");
        if (!setNames.insert(ts.name).second) return fail("two tilesets are named " + Quote(ts.name));
        if (ts.firstGid <= previousFirst) return fail(owner + " does not follow the tilesets before it in tile ids");
        previousFirst = ts.firstGid;
        RgbaImage image;
        std::string why;
        if (!LoadPicture(ts.imagePath, image, why)) return fail(owner + ": " + why);
        // A 100 x 50 picture gives 4 columns and 2 rows, so 8 tiles; the leftover 4 and 2 pixels
        // are cropped off.
        const int columns = image.width / kMapTileSize, rows = image.height / kMapTileSize;
        if (columns == 0 || rows == 0)
            return fail(owner + ": image " + Quote(ts.imagePath) + " is smaller than one 24 x 24 tile");
        PackedTileset packed{&ts, static_cast<uint32_t>(columns * rows), nextNumber};
        // Checked before adding to nextNumber; the per-set count is also written as a 16-bit field
        // in the map info.
        if (packed.tileCount > 65535) return fail(owner + " has more than 65535 tiles");
        nextNumber += packed.tileCount;
        // Engine numbers run from 0 to 32767 in a signed 16-bit cell, so 32768 tiles in all is the
        // most that fits.
        if (nextNumber > kMaxTileNumbers + 1)
            return fail("the tilesets hold more than 32768 tiles together; tile numbers are 16-bit");
        // A tileset no drawn layer uses, one named "Pastables", or one whose lump name would pass
        // 255 bytes gets no picture lump, but still gets its record below.
        if (drawn[index] && ts.name != "Pastables" && ("Tileset|" + ts.name).size() <= 255) {
            ApplyTransparentColour(image, ts.transparent);
            Lump lump{"Tileset|" + ts.name, {}};
            // Cropped to whole tiles so the picture matches tileCount exactly.
            BuildPlainImageBody(Crop(image, columns * kMapTileSize, rows * kMapTileSize), ImageStorage::Raw, lump.body);
            lumps.push_back(std::move(lump));
        }
        // Every tileset gets a record, drawn or not, since the numbering of later sets depends on
        // it.
        sets.push_back(packed);
    }

    LevelOut info;
    PutTypeField(info.body, "MAPINFO");
    PutU8(info.body, 4);
    info.Count16(sets.size(), "tilesets");
    for (const PackedTileset& s : sets) {
        info.Str(s.source->name);
        PutU16(info.body, 0);
        // The cast cannot truncate because tileCount was limited to 65535 above.
        PutU16(info.body, static_cast<uint16_t>(s.tileCount));
    }
    // Checked only after all records are written; a name over 255 bytes also left the body
    // malformed, so the lump is discarded by failing.
    if (!info.tooLong.empty()) return fail("the tileset name " + Quote(info.tooLong + "...") + " is over 255 bytes");
    if (!info.tooMany.empty()) return fail("the map has too many " + info.tooMany);
    lumps.push_back({"AMapInfo", std::move(info.body)});

    // A global tile id to the engine's number (-1: no tile) and flip bits.
    auto resolve = [&](uint32_t gid, const std::string& where, int16_t& number, uint16_t& flips) {
        // A gid with horizontal and diagonal flags yields flips 1 | 4 = 5; the hexagonal rotation
        // bit has no counterpart in a level and fails.
        if (gid & kGidRotateHex120) return fail(where + " is rotated the hexagonal way; levels flip tiles only");
        flips = static_cast<uint16_t>(((gid & kGidFlipHorizontal) ? 1 : 0) | ((gid & kGidFlipVertical) ? 2 : 0) |
                                      ((gid & kGidFlipDiagonal) ? 4 : 0));
        const uint32_t id = gid & ~kGidFlagMask;
        // An empty cell stores -1 and no flips, even if the editor left flag bits on it.
        if (id == 0) {
            number = -1;
            flips = 0;
            return true;
        }
        // The last tileset starting at or below the id (first ids ascend).
        const auto after = std::upper_bound(sets.begin(), sets.end(), id, [](uint32_t v, const PackedTileset& s) {
            return v < s.source->firstGid;
        });
        if (after == sets.begin()) return fail(where + " has the tile id " + std::to_string(id) + ", which no tileset holds");
        const PackedTileset* owner = &*(after - 1);
        const uint32_t local = id - owner->source->firstGid;
        // Ids past a tileset's whole tiles would otherwise spill into the next set's numbers.
        if (local >= owner->tileCount)
            return fail(where + " has tile " + std::to_string(local) + " of tileset " + Quote(owner->source->name) +
                        ", beyond the " + std::to_string(owner->tileCount) + " whole tiles of its image");
        // firstNumber + local is below 32768 thanks to the total checked earlier, so the int16
        // cast keeps its value.
        number = static_cast<int16_t>(owner->firstNumber + local);
        return true;
    };

    // Counts only lumps actually written, so a skipped image layer leaves no gap in the Layer
    // numbering.
    size_t layerCount = 0;
    // Set by any tile layer, the collision layer included; a map without one fails at the end.
    bool haveTiles = false;
    std::string collisionLayer;
    std::set<std::string> imageNames;
    for (const MapLayer& layer : map.layers) {
        LevelOut out;
        const std::string layerWhat = "layer " + Quote(layer.name);
        if (layer.kind == MapLayer::Kind::Tile) {
            haveTiles = true;
            // A copy, so the added Collision property does not change the map held by the caller.
            MapProperties properties = layer.properties;
            std::string why;
            if (!CheckNumbers("tile layer", properties, layerWhat, why)) return fail(why);
            if (IsCollisionLayer(layer)) {
                if (!collisionLayer.empty())
                    return fail("both " + Quote(collisionLayer) + " and " + Quote(layer.name) +
                                " are collision layers; a level has one");
                collisionLayer = layer.name;
                // A layer that is the collision layer only by its name gets Collision = 1 written,
                // so the level sees the property either way.
                if (!FindProperty(properties, "Collision")) properties.emplace_back("Collision", "1");
            }
            // Guards the indexing below, which reads gids as width x height in row order.
            if (layer.gids.size() != static_cast<size_t>(layer.width) * static_cast<size_t>(layer.height))
                return fail(layerWhat + " has data of the wrong length");
            PutTypeField(out.body, "LAYERDATA1");
            out.Str("Tile");
            out.Str(layer.name);
            out.Properties(properties);
            PutU16(out.body, 0);
            PutU16(out.body, 0);
            PutU16(out.body, static_cast<uint16_t>(layer.width));
            PutU16(out.body, static_cast<uint16_t>(layer.height));
            // The editor stores rows; the level stores columns.
            const size_t cells = layer.gids.size();
            std::vector<uint16_t> flips(cells);
            Bytes numbers;
            numbers.reserve(cells * 2);
            for (int32_t column = 0; column < layer.width; ++column) {
                for (int32_t row = 0; row < layer.height; ++row) {
                    const size_t from = static_cast<size_t>(row) * layer.width + column;
                    int16_t number = -1;
                    uint16_t flip = 0;
                    // On failure resolve has already set `error`, so this returns without another
                    // message.
                    if (!resolve(layer.gids[from], layerWhat + " at column " + std::to_string(column) + ", row " +
                                                       std::to_string(row),
                                 number, flip))
                        return false;
                    PutU16(numbers, static_cast<uint16_t>(number));
                    // Flips use the same column-order index, so they line up cell for cell with
                    // the numbers written after them.
                    flips[static_cast<size_t>(column) * layer.height + row] = flip;
                }
            }
            // All tile numbers first, then all flips, each as one 16-bit value per cell.
            out.body.insert(out.body.end(), numbers.begin(), numbers.end());
            for (uint16_t f : flips) PutU16(out.body, f);
        } else if (layer.kind == MapLayer::Kind::Object) {
            // Checked before the count is written, so Count16 never has to clamp an object count
            // here.
            if (layer.objects.size() > 65535) return fail(layerWhat + " has more than 65535 objects");
            PutTypeField(out.body, "LAYERDATA1");
            out.Str("Object");
            out.Str(layer.name);
            out.Properties(layer.properties);
            out.Count16(layer.objects.size(), "objects");
            for (const MapObject& object : layer.objects) {
                const std::string what = "object " + Quote(object.name) + " in " + layerWhat;
                if (!IsKnownObjectType(object.type))
                    return fail(what + " has the type " + Quote(object.type) +
                                ", which levels do not know (see clfpack --help for the list)");
                std::string why;
                if (!CheckNumbers(object.type, object.properties, what, why)) return fail(why);
                uint16_t spawn = kNoSpawnNumber;
                // from_chars takes digits only, so a sign, spaces or trailing text fail; 65533 is
                // the largest number accepted.
                if (const std::string* n = FindProperty(object.properties, "SpawnNumber")) {
                    uint32_t v = 0;
                    auto [p, ec] = std::from_chars(n->data(), n->data() + n->size(), v);
                    if (ec != std::errc() || p != n->data() + n->size() || v > 65533)
                        return fail(what + " has the SpawnNumber " + Quote(*n) + "; 0 to 65533 fit");
                    spawn = StoredSpawnNumber(v);
                } else if (strcasecmp(object.type.c_str(), "Spawn") == 0) {
                    return fail(what + " is a spawn point without a SpawnNumber property");
                }
                // Points that place the player are drawn where its feet
                // stand: a point object itself, or the middle of a drawn
                // box's bottom edge. The level stores the box corner.
                float x = object.x, y = object.y;
                MapProperties properties = object.properties;
                // The type was already checked as known, so an eight-byte WarpZone prefix here
                // means WarpZone0 to WarpZone9.
                if (strcasecmp(object.type.c_str(), "PlayerStart") == 0 ||
                    strncasecmp(object.type.c_str(), "WarpZone", 8) == 0) {
                    // The feet sit at the middle of the rectangle's bottom edge; a point object
                    // has zero size, so its own x and y are the feet.
                    FeetToBoxCorner(object.x + object.width / 2.0f, object.y + object.height, x, y);
                } else if (strcasecmp(object.type.c_str(), "CheckPoint") == 0) {
                    std::string* spawnX = nullptr;
                    std::string* spawnY = nullptr;
                    for (auto& [k, v] : properties) {
                        if (strcasecmp(k.c_str(), "SpawnX") == 0) spawnX = &v;
                        if (strcasecmp(k.c_str(), "SpawnY") == 0) spawnY = &v;
                    }
                    float feetX = 0.0f, feetY = 0.0f;
                    if (spawnX && !ParseNumber(*spawnX, feetX))
                        return fail(what + " has the SpawnX " + Quote(spawnX->substr(0, 40)) + ", which is not a number");
                    if (spawnY && !ParseNumber(*spawnY, feetY))
                        return fail(what + " has the SpawnY " + Quote(spawnY->substr(0, 40)) + ", which is not a number");
                    float left = 0.0f, top = 0.0f;
                    FeetToBoxCorner(feetX, feetY, left, top);
                    if (spawnX) *spawnX = NumberText(left);
                    if (spawnY) *spawnY = NumberText(top);
                    // The box corner must fit the engine's range too.
                    if (!CheckNumbers(object.type, properties, what, why)) return fail(why);
                }
                // Checked after conversion, since the stored corner, not the drawn point, is what
                // the level reads.
                if (!InLevel(x) || !InLevel(y) || !InLevel(object.width) || !InLevel(object.height))
                    return fail(what + " lies beyond " + NumberText(kMaxLevelCoordinate) +
                                " pixels, farther than any level reaches");
                out.Str(object.name);
                out.Str(object.type);
                out.F32(x);
                out.F32(y);
                out.F32(object.width);
                out.F32(object.height);
                PutU16(out.body, spawn);
                out.Properties(properties);
                // Checked per object so the message can name it; an overlong string is caught for
                // the whole layer further down.
                if (!out.tooMany.empty()) return fail(what + " has too many " + out.tooMany);
            }
        } else {
            // With no picture nothing is written, not even a Layer lump, and the layer takes no
            // number.
            if (layer.imagePath.empty()) {
                warnings.push_back(map.path + ": image " + layerWhat + " has no picture; it is left out");
                continue;
            }
            // The picture lump is found by "Image|" plus the layer name, so two layers with one
            // name would collide.
            if (!imageNames.insert(layer.name).second) return fail("two image layers are named " + Quote(layer.name));
            std::string why;
            if (!CheckNumbers("image layer", layer.properties, "image " + layerWhat, why)) return fail(why);
            if (!InLevel(layer.x) || !InLevel(layer.y))
                return fail("image " + layerWhat + " lies beyond " + NumberText(kMaxLevelCoordinate) +
                            " pixels, farther than any level reaches");
            RgbaImage image;
            if (!LoadPicture(layer.imagePath, image, why)) return fail(layerWhat + ": " + why);
            ApplyTransparentColour(image, layer.transparent);
            Lump picture{"Image|" + layer.name, {}};
            // "Image|" takes 6 bytes, leaving 249 of the 255 for the layer name.
            if (picture.name.size() > 255) return fail(layerWhat + " has a name over 249 bytes");
            // The whole picture is stored, uncropped and uncompressed.
            BuildPlainImageBody(image, ImageStorage::Raw, picture.body);
            lumps.push_back(std::move(picture));
            PutTypeField(out.body, "LAYERDATA1");
            out.Str("Image");
            out.Str(layer.name);
            out.Properties(layer.properties);
            out.F32(layer.x);
            out.F32(layer.y);
        }
        if (!out.tooLong.empty()) return fail(layerWhat + " holds the text " + Quote(out.tooLong + "...") + " over 255 bytes");
        if (!out.tooMany.empty()) return fail(layerWhat + " has too many " + out.tooMany);
        // Tested before the count rises, so exactly 100 layers, named Layer 00 to Layer 99, fit
        // the two-digit names.
        if (layerCount == kMaxLayers) return fail("the map has more than 100 layers");
        char name[16];
        // The eighth written layer is named "Layer 07", whatever its name in the editor.
        std::snprintf(name, sizeof name, "Layer %02zu", layerCount++);
        lumps.push_back({name, std::move(out.body)});
    }
    if (!haveTiles) return fail("the map has no tile layer, so the level would have no size");
    // Only a warning: the level still builds, but nothing in it is solid.
    if (collisionLayer.empty())
        warnings.push_back(map.path +
                           ": no collision layer (a tile layer named \"Collision\" or with a \"Collision\" property); "
                           "nothing in the level is solid");
    return true;
}

// ------------------------------------------------------------- line art

namespace {

// Chunks default to 256 x 256 and storage to raw RGBA; base and collision must be set by the
// manifest, front may stay empty.
struct LineartManifest {
    int chunkW = 256, chunkH = 256;
    std::string base, front, collision;
    ImageStorage storage = ImageStorage::Raw;
    struct Zone {
        std::string name, type;
        float x, y, w, h;
        // Values are kept as parsed floats; the texts were checked only while parsing.
        std::vector<std::pair<std::string, float>> properties;
    };
    std::vector<Zone> zones;
};

bool ParseLineartManifest(const std::string& path, LineartManifest& m, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read the line-art manifest";
        return false;
    }
    const auto slash = path.find_last_of('/');
    // Relative picture paths are read from the manifest's folder: "levels/a.txt" naming "base.png"
    // loads "levels/base.png"; paths starting with '/' are kept.
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    auto join = [&](const std::string& p) { return !p.empty() && p[0] == '/' ? p : folder + p; };
    std::string line;
    int number = 0;
    // Messages give the manifest path and the line being read, as "a.txt:12: ...".
    auto fail = [&](const std::string& why) {
        error = path + ":" + std::to_string(number) + ": " + why;
        return false;
    };
    // Same rules as ParseNumber: the whole word must be a finite number within a billion.
    auto toFloat = [](const std::string& s, float& v) {
        char* end = nullptr;
        const double d = std::strtod(s.c_str(), &end);
        if (end == s.c_str() || *end != '\0' || !std::isfinite(d) || std::fabs(d) > 1e9) return false;
        v = static_cast<float>(d);
        return true;
    };
    const std::map<std::string, ImageStorage> compress = {{"dxt1", ImageStorage::Dxt1},
                                                          {"dxt1a", ImageStorage::Dxt1Alpha},
                                                          {"dxt3", ImageStorage::Dxt3},
                                                          {"dxt5", ImageStorage::Dxt5}};
    while (std::getline(in, line)) {
        ++number;
        // A '#' anywhere starts a comment to the end of the line, so a blank or comment-only line
        // yields no words and is skipped.
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        // Both sizes must lie from 16 to 2048 pixels; a later chunk line replaces an earlier one.
        if (w[0] == "chunk") {
            int cw = 0, ch = 0;
            if (w.size() != 3 || std::from_chars(w[1].data(), w[1].data() + w[1].size(), cw).ec != std::errc() ||
                std::from_chars(w[2].data(), w[2].data() + w[2].size(), ch).ec != std::errc() || cw < 16 ||
                ch < 16 || cw > 2048 || ch > 2048)
                return fail("'chunk W H' takes two sizes of 16 to 2048 pixels");
            m.chunkW = cw;
            m.chunkH = ch;
        } else if (w[0] == "base" || w[0] == "front" || w[0] == "collision") {
            // A repeated base, front or collision line replaces the earlier path.
            if (w.size() != 2) return fail("'" + w[0] + "' takes one PNG file");
            (w[0] == "base" ? m.base : w[0] == "front" ? m.front : m.collision) = join(w[1]);
        } else if (w[0] == "compress") {
            // Names are matched exactly, so "DXT1" is rejected.
            if (w.size() != 2 || !compress.count(w[1])) return fail("'compress' takes dxt1, dxt1a, dxt3 or dxt5");
            m.storage = compress.at(w[1]);
        } else if (w[0] == "zone") {
            LineartManifest::Zone z;
            // Seven words, then key and value pairs: "zone A Water 0 0 10 10 Speed 2" has nine
            // words and one property.
            if (w.size() < 7 || (w.size() - 7) % 2 != 0)
                return fail("'zone NAME TYPE X Y W H [KEY VALUE]...' expected");
            z.name = w[1];
            z.type = w[2];
            // Keeping names, types and keys to 255 bytes here means the zone writer's Str never
            // drops one.
            if (z.name.size() > 255 || z.type.size() > 255) return fail("a zone name or type is over 255 bytes");
            if (!toFloat(w[3], z.x) || !toFloat(w[4], z.y) || !toFloat(w[5], z.w) || !toFloat(w[6], z.h))
                return fail("the zone's rectangle is not four numbers");
            if (!InLevel(z.x) || !InLevel(z.y) || !InLevel(z.w) || !InLevel(z.h))
                return fail("the zone's rectangle lies beyond " + NumberText(kMaxLevelCoordinate) +
                            " pixels, farther than any level reaches");
            MapProperties given;
            for (size_t i = 7; i < w.size(); i += 2) {
                float v = 0;
                if (w[i].size() > 255 || !toFloat(w[i + 1], v)) return fail("zone property " + Quote(w[i]) + " needs a number");
                z.properties.emplace_back(w[i], v);
                // The original texts go to CheckNumbers, which reports values as written in the
                // manifest.
                given.emplace_back(w[i], w[i + 1]);
            }
            std::string why;
            // The zone's type is range-checked like an object type, but not required to be one
            // IsKnownObjectType accepts.
            if (!CheckNumbers(z.type, given, "zone " + Quote(z.name), why)) return fail(why);
            m.zones.push_back(std::move(z));
        } else {
            return fail("unknown line " + Quote(w[0]) + " (chunk, base, front, collision, compress, zone)");
        }
    }
    number = 0;
    // Only base and collision are required; this message has no line number.
    if (m.base.empty() || m.collision.empty()) {
        error = path + ": a line-art manifest needs a 'base' and a 'collision' picture";
        return false;
    }
    return true;
}

// The w x h pixels at (x, y), transparent where the picture ends.
RgbaImage Cut(const RgbaImage& image, int x, int y, int w, int h) {
    RgbaImage out;
    out.width = w;
    out.height = h;
    out.pixels.assign(static_cast<size_t>(w) * h * 4, 0);
    for (int row = 0; row < h && y + row < image.height; ++row) {
        // With a 300-pixel-wide picture and x = 256, n is 44; when x is at or past the right edge
        // n is at most 0 and every row stays zero.
        const int n = std::min(w, image.width - x);
        if (n <= 0) break;
        std::memcpy(out.pixels.data() + static_cast<size_t>(row) * w * 4,
                    image.pixels.data() + (static_cast<size_t>(y + row) * image.width + x) * 4, static_cast<size_t>(n) * 4);
    }
    return out;
}

}  // namespace

// Writes AMapInfo, then Base, optional Front and Clip lumps for each chunk, then ZoneLump when the
// manifest names zones.
bool BuildLineartLevelLumps(const std::string& manifestPath, std::vector<Lump>& lumps, std::string& error) {
    LineartManifest m;
    if (!ParseLineartManifest(manifestPath, m, error)) return false;
    auto fail = [&](const std::string& why) {
        error = manifestPath + ": " + why;
        return false;
    };
    RgbaImage base, front, collision;
    std::string why;
    // Pictures load in order base, collision, front; the first failure's message is the one
    // reported.
    if (!LoadPicture(m.base, base, why) || !LoadPicture(m.collision, collision, why) ||
        (!m.front.empty() && !LoadPicture(m.front, front, why)))
        return fail(why);
    // The collision mask and both layers are cut at the same chunk positions, so all three must
    // match pixel for pixel.
    if (collision.width != base.width || collision.height != base.height ||
        (!m.front.empty() && (front.width != base.width || front.height != base.height)))
        return fail("the base, front and collision pictures must have the same size");
    // Rounded up: a 1000-pixel width in 256-pixel chunks gives 4 columns, the last holding 232
    // picture pixels and 24 padding ones.
    const int columns = (base.width + m.chunkW - 1) / m.chunkW;
    const int rows = (base.height + m.chunkH - 1) / m.chunkH;
    // Chunk lump names hold each index in three digits, so 999 is the largest count written.
    if (columns > 999 || rows > 999) return fail("more than 999 chunks one way; choose bigger chunks");

    LevelOut info;
    PutTypeField(info.body, "MAPINFO");
    PutU8(info.body, 1);
    PutU32(info.body, static_cast<uint32_t>(columns));
    PutU32(info.body, static_cast<uint32_t>(rows));
    PutU32(info.body, 0);
    PutI32(info.body, m.chunkW);
    PutI32(info.body, m.chunkH);
    PutU32(info.body, 0);
    // These names match the prefixes of the chunk lumps below; "NoFront" is written when the
    // manifest gives no front picture.
    info.Str("Base");
    info.Str(m.front.empty() ? "NoFront" : "Front");
    info.Str("Clip");
    PutU8(info.body, 0);
    info.Str("");
    lumps.push_back({"AMapInfo", std::move(info.body)});

    // Bytes per mask row, rounded up: a 250-pixel chunk needs 32 bytes, with the last 6 bits of
    // each row unused.
    const size_t stride = (static_cast<size_t>(m.chunkW) + 7) / 8;
    char name[32];
    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j < rows; ++j) {
            const int x = i * m.chunkW, y = j * m.chunkH;
            // Column first, then row: "Base002001" is the chunk at column 2, row 1, and at pixel
            // (512, 256) with 256-pixel chunks.
            std::snprintf(name, sizeof name, "Base%03i%03i", i, j);
            Lump b{name, {}};
            BuildPlainImageBody(Cut(base, x, y, m.chunkW, m.chunkH), m.storage, b.body);
            lumps.push_back(std::move(b));
            if (!m.front.empty()) {
                std::snprintf(name, sizeof name, "Front%03i%03i", i, j);
                Lump f{name, {}};
                BuildPlainImageBody(Cut(front, x, y, m.chunkW, m.chunkH), m.storage, f.body);
                lumps.push_back(std::move(f));
            }
            // Opaque pixels (alpha 128 and up) are solid; so is the part of
            // an edge chunk past the picture, like the world around a level.
            Bytes mask(stride * m.chunkH, 0);
            for (int ly = 0; ly < m.chunkH; ++ly) {
                for (int lx = 0; lx < m.chunkW; ++lx) {
                    const int px = x + lx, py = y + ly;
                    // Past the picture's edge counts as solid, which also keeps the index into the
                    // collision pixels in range.
                    const bool solid = px >= collision.width || py >= collision.height ||
                                       collision.pixels[(static_cast<size_t>(py) * collision.width + px) * 4 + 3] >= 128;
                    // Least significant bit first: pixel 10 of a row is bit 2 of that row's second
                    // byte.
                    if (solid) mask[ly * stride + lx / 8] |= static_cast<uint8_t>(1u << (lx % 8));
                }
            }
            std::snprintf(name, sizeof name, "Clip%03i%03i", i, j);
            Lump c{name, {}};
            PutTypeField(c.body, "CLIP");
            PutU8(c.body, 0);
            PutU16(c.body, static_cast<uint16_t>(m.chunkW));
            PutU16(c.body, static_cast<uint16_t>(m.chunkH));
            // The mask length is stride x chunk height, whether or not the chunk lies on the
            // picture's edge.
            PutU32(c.body, static_cast<uint32_t>(mask.size()));
            c.body.insert(c.body.end(), mask.begin(), mask.end());
            lumps.push_back(std::move(c));
        }
    }

    // No ZoneLump is written when the manifest has no zone lines.
    if (!m.zones.empty()) {
        LevelOut zones;
        PutTypeField(zones.body, "ZONEDATA");
        // Zone and property counts are 32-bit here, unlike the 16-bit counts of tiled layers.
        PutI32(zones.body, static_cast<int32_t>(m.zones.size()));
        for (const auto& z : m.zones) {
            zones.Str(z.name);
            zones.Str(z.type);
            zones.F32(z.x);
            zones.F32(z.y);
            zones.F32(z.w);
            zones.F32(z.h);
            PutI32(zones.body, static_cast<int32_t>(z.properties.size()));
            for (const auto& [k, v] : z.properties) {
                zones.Str(k);
                zones.F32(v);
            }
        }
        lumps.push_back({"ZoneLump", std::move(zones.body)});
    }
    return true;
}
