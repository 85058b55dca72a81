/*
 * Loads a tile level from a lump file and builds its collision grid. Read runs the steps in a
 * fixed order: ReadInfo loads the tilesets; CheckLayerSizes measures every tile layer before any
 * data is kept; ReadLayer reads each "Layer NN" lump in turn; ReportMissingPictures warns about
 * tilesets without pictures; BuildCollision fills the codes. Tile numbers are global across the
 * tilesets, and ResolveTile maps each one to a tileset and a local index. Both the collision codes
 * and the geometry's cell shapes are stored column by column, and SetCellCode keeps the two in
 * step.
 */
#include "world/TiledLevel.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/DebugPrint.h"
#include "resource/ByteCursor.h"
#include "resource/CorvelLumpManager.h"

namespace {

// Layers are numbered with two digits.
constexpr int kMaxLayers = 100;

// Appends to `out` and never clears it. The count is checked against the bytes left before
// reserve, so a damaged count cannot reserve more pairs than the lump could hold.
bool ReadProperties(ByteCursor& in, LevelProperties& out, const char* what) {
    uint16_t count = 0;
    if (!in.ReadU16(count, what)) return false;
    // Every pair takes at least its two length bytes.
    if (!in.Has(count, 2, what)) return false;
    out.reserve(count);
    for (uint16_t i = 0; i < count; ++i) {
        std::string key, value;
        if (!in.ReadString(key, what) || !in.ReadString(value, what)) return false;
        out.emplace_back(std::move(key), std::move(value));
    }
    return true;
}

// A value for a message: its first bytes, control characters as '?'.
std::string Shown(const std::string& s) {
    // At most 40 bytes are shown; a longer value ends in "...", so a 50-byte value appears as its
    // first 40 bytes and then the dots.
    std::string shown = s.substr(0, 40);
    for (char& c : shown) {
        // Control bytes below 0x20 and DEL become '?', so a value from a lump cannot break the
        // message line.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    }
    return "'" + shown + (s.size() > 40 ? "...'" : "'");
}

// The float is widened to double and must be finite and within kLevelCoordinate.
bool InLevel(float v) { return LevelNumberInRange(v, kLevelCoordinate); }

// A tile layer's header up to its data, and the data's length checked
// against the declared size: `cells` cells follow, and the lump holds them.
bool ReadTileHeader(ByteCursor& in, char version, TiledTileLayer& layer, size_t& cells) {
    // The two reserved words are read only to move past them.
    int16_t reserved[2], width = 0, height = 0;
    if (!in.ReadString(layer.name, "the layer name") || !ReadProperties(in, layer.properties, "the layer properties") ||
        !in.ReadI16(reserved[0], "the layer header") || !in.ReadI16(reserved[1], "the layer header") ||
        !in.ReadI16(width, "the layer width") || !in.ReadI16(height, "the layer height"))
        return false;
    // Negative sizes are refused here, so the size_t product below cannot come from a wrapped
    // negative.
    if (width < 0 || height < 0)
        return in.Fail("the layer size " + std::to_string(width) + " x " + std::to_string(height) + " is negative");
    // Each side is at most 32767, so the product fits in size_t.
    cells = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Version '0' stores only an i16 tile per cell; later versions also store a u16 flip word,
    // which makes four bytes a cell.
    if (!in.Has(cells, version > '0' ? 4 : 2, "the layer's tiles")) return false;
    layer.width = width;
    layer.height = height;
    return true;
}

// The character right after "LAYERDATA", which is 9 characters long. A missing or shorter type
// counts as '0', which means no flip words.
char LayerVersion(const std::optional<std::string>& typeField) {
    return typeField && typeField->size() > 9 ? (*typeField)[9] : '0';
}

}  // namespace

// NaN and infinities fail the isfinite test before the range is checked.
bool LevelNumberInRange(double value, const LevelNumberRange& range) {
    return std::isfinite(value) && value >= range.lo && value <= range.hi;
}

// All of the text must be a number: "12px" leaves `end` on 'p' and is refused, and "inf" parses
// but fails the finite test.
bool ParseLevelNumber(const std::string& text, const LevelNumberRange& range, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || !LevelNumberInRange(v, range)) return false;
    // A whole-number range truncates toward zero: "2.7" gives 2 and "-2.7" gives -2.
    out = range.whole ? std::trunc(v) : v;
    return true;
}

// An absent key returns `otherwise` silently. A malformed or out-of-range value also returns
// `otherwise`, but prints one line first.
double LevelPropertyNumber(const LevelProperties& properties, const char* key, const LevelNumberRange& range,
                           double otherwise, const std::string& owner) {
    const std::string* text = FindLevelProperty(properties, key);
    if (!text) return otherwise;
    double v = 0.0;
    if (ParseLevelNumber(*text, range, v)) return v;
    std::fprintf(stderr, "Level: %s has the %s %s, which is not %s from %.9g to %.9g; %.9g is used.\n",
                 owner.c_str(), key, Shown(*text).c_str(), range.whole ? "a whole number" : "a number", range.lo,
                 range.hi, otherwise);
    return otherwise;
}

// Keys are matched without regard to case. When a key appears twice, the first pair wins.
const std::string* FindLevelProperty(const LevelProperties& properties, const char* key) {
    for (const auto& [k, v] : properties) {
        if (strcasecmp(k.c_str(), key) == 0) return &v;
    }
    return nullptr;
}

// CheckLayerSizes has to pass before any layer is read, so an oversized level is refused before
// its tiles are allocated. Layers are read from 00 upward and reading stops at the first missing
// number, so a gap hides every later layer.
std::unique_ptr<TiledLevel> TiledLevel::Read(CorvelLumpManager& lumps, std::string& error) {
    Debug_Print("Orthogonal Tiled Level - Begin parse\n");
    auto level = std::make_unique<TiledLevel>();
    if (!level->ReadInfo(lumps, error) || !CheckLayerSizes(lumps, error)) return nullptr;
    for (int i = 0; i < kMaxLayers; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Layer %02i", i);
        if (lumps.FindLump(name) < 0) break;
        if (!level->ReadLayer(lumps, name, error)) return nullptr;
    }
    // Runs after all the layers are in, because it looks at their tiles.
    level->ReportMissingPictures(lumps);
    // Needs widthTiles_ and heightTiles_, which ReadLayer sets to the largest layer sizes.
    level->BuildCollision();
    Debug_Print("Parsing completed.\n");
    return level;
}

bool TiledLevel::ReadInfo(CorvelLumpManager& lumps, std::string& error) {
    auto payload = lumps.ReadPayload("AMapInfo", "MAPINFO");
    if (!payload) {
        std::fprintf(stderr, "Error: No AMapInfo lump was located.\n");
        error = "no AMapInfo lump";
        return false;
    }
    ByteCursor in(payload->data, payload->size);
    uint8_t type = 0;
    uint16_t count = 0;
    // The comma expression sets `error` and returns false in one statement.
    if (!in.ReadU8(type, "the level type")) return error = "AMapInfo: " + in.Error(), false;
    if (type != 4) {
        std::fprintf(stderr, "Error: AMapInfo lump lists type as %i, not 4.\n", type);
        error = "AMapInfo lists type " + std::to_string(type) + ", not 4";
        return false;
    }
    // Each tileset record takes at least five bytes.
    if (!in.ReadU16(count, "the tileset count") || !in.Has(count, 5, "the tileset records"))
        return error = "AMapInfo: " + in.Error(), false;
    tilesets_.resize(count);
    for (TiledTileset& set : tilesets_) {
        uint16_t reserved = 0;
        if (!in.ReadString(set.name, "a tileset name") || !in.ReadU16(reserved, "a tileset record") ||
            !in.ReadU16(set.tileCount, "a tileset's tile count"))
            return error = "AMapInfo: " + in.Error(), false;
        Debug_Print("Tileset %s: %i tiles (data %i)\n", set.name.c_str(), set.tileCount, reserved);
    }
    for (TiledTileset& set : tilesets_) {
        // "Pastables" never gets a texture, and its null texture is expected.
        if (set.name == "Pastables") continue;
        // Only drawing needs the picture; the collision tileset comes
        // without one (see ReportMissingPictures).
        const std::string lump = "Tileset|" + set.name;
        if (lumps.FindLump(lump.c_str()) < 0) continue;
        set.texture = ExtractBitmap(lumps, lump.c_str());
        // Integer division, so a 250-pixel-wide picture with 24-pixel tiles gives 10 columns. A
        // failed load leaves columns at 0.
        if (set.texture) set.columns = set.texture->GetWidth() / kTileSize;
    }
    return true;
}

// Static: only lump headers are read and nothing is stored. Width and height are tracked
// separately, because the level is the widest layer by the tallest layer, even when those are
// different layers.
bool TiledLevel::CheckLayerSizes(CorvelLumpManager& lumps, std::string& error) {
    int32_t widest = 0, tallest = 0;
    std::string widestName, tallestName;
    for (int i = 0; i < kMaxLayers; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Layer %02i", i);
        if (lumps.FindLump(name) < 0) break;
        // Lumps that are not tile layers are judged when they are read.
        auto payload = lumps.ReadPayload(name, "LAYERDATA");
        // A payload that cannot be read, or a kind other than "Tile", is skipped here and left for
        // ReadLayer to judge.
        if (!payload) continue;
        ByteCursor in(payload->data, payload->size);
        std::string kind;
        if (!in.ReadString(kind, "the layer kind") || kind != "Tile") continue;
        TiledTileLayer layer;
        size_t cells = 0;
        if (!ReadTileHeader(in, LayerVersion(lumps.ReadLumpType(name)), layer, cells)) {
            error = std::string(name) + ": " + in.Error();
            return false;
        }
        if (layer.width > widest) widest = layer.width, widestName = name;
        if (layer.height > tallest) tallest = layer.height, tallestName = name;
    }
    // The product is computed in 64 bits. For example, 4096 by 1024 gives exactly 4,194,304 cells
    // and is allowed, while 4097 by 1024 is refused.
    if (static_cast<uint64_t>(widest) * static_cast<uint64_t>(tallest) > kMaxLevelCells) {
        error = "the level is " + std::to_string(widest) + " x " + std::to_string(tallest) + " tiles (the width of " +
                widestName + " by the height of " + tallestName + "), more than the " +
                std::to_string(kMaxLevelCells) + " cells a level may have";
        return false;
    }
    return true;
}

void TiledLevel::ReportMissingPictures(CorvelLumpManager& lumps) const {
    int32_t first = 0;
    for (const TiledTileset& set : tilesets_) {
        // Global tile numbers run in tileset order: with counts of 10 and 20, the first tileset
        // holds [0, 10) and the second [10, 30).
        const int32_t end = first + set.tileCount;
        const std::string lump = "Tileset|" + set.name;
        if (set.name != "Pastables" && lumps.FindLump(lump.c_str()) < 0) {
            bool shown = false;
            for (const TiledTileLayer& layer : tileLayers_) {
                // Collision layers are not drawn, so their tiles do not call for a picture.
                if (layer.collision) continue;
                shown = shown || std::any_of(layer.tiles.begin(), layer.tiles.end(),
                                             [&](int16_t t) { return t >= first && t < end; });
            }
            if (shown)
                std::fprintf(stderr, "Tiled level: tileset %s has no image lump %s; its tiles are not drawn.\n",
                             set.name.c_str(), lump.c_str());
        }
        // `first` advances for every tileset, including the skipped ones, so the ranges stay
        // aligned with ResolveTile.
        first = end;
    }
}

bool TiledLevel::ReadLayer(CorvelLumpManager& lumps, const std::string& lumpName, std::string& error) {
    const std::optional<std::string> typeField = lumps.ReadLumpType(lumpName.c_str());
    auto payload = lumps.ReadPayload(lumpName.c_str(), "LAYERDATA");
    // A lump with no type, or one whose payload cannot be read as LAYERDATA, fails the whole read.
    if (!typeField || !payload) {
        error = lumpName + " is not a LAYERDATA lump";
        return false;
    }
    const char version = LayerVersion(typeField);
    ByteCursor in(payload->data, payload->size);
    auto fail = [&]() {
        error = lumpName + ": " + in.Error();
        return false;
    };
    std::string kind;
    if (!in.ReadString(kind, "the layer kind")) return fail();

    if (kind == "Tile") {
        TiledTileLayer layer;
        size_t cells = 0;
        if (!ReadTileHeader(in, version, layer, cells)) return fail();
        // Whether flip words follow the tiles is decided by the version character alone.
        const bool hasFlips = version > '0';
        layer.tiles.resize(cells);
        // ReadTileHeader already checked that the lump holds these bytes, so these unchecked reads
        // cannot run short.
        for (int16_t& t : layer.tiles) in.ReadI16(t, "a tile");
        // Version '0' layers end up with every flip set to zero.
        layer.flips.assign(cells, 0);
        if (hasFlips) {
            for (uint8_t& f : layer.flips) {
                uint16_t word = 0;
                in.ReadU16(word, "a flip word");
                // Only the low 8 bits of each flip word are kept.
                f = static_cast<uint8_t>(word & 0xFF);
            }
        }
        layer.depth = static_cast<float>(
            LevelPropertyNumber(layer.properties, "Depth", kLevelDepth, 0.0, "tile layer " + Shown(layer.name)));
        // Any value marks the collision layer; only the presence of the key matters.
        layer.collision = FindLevelProperty(layer.properties, "Collision") != nullptr;
        // Each tile layer can grow the map, so the map ends up as large as the widest and the
        // tallest layer.
        widthTiles_ = std::max(widthTiles_, layer.width);
        heightTiles_ = std::max(heightTiles_, layer.height);
        tileLayers_.push_back(std::move(layer));
        return true;
    }
    if (kind == "Object") {
        std::string name;
        LevelProperties ignored;
        uint16_t count = 0;
        if (!in.ReadString(name, "the layer name") || !ReadProperties(in, ignored, "the layer properties") ||
            !in.ReadU16(count, "the object count"))
            return fail();
        // Two strings, four floats, two u16: at least 22 bytes an object.
        if (!in.Has(count, 22, "the objects")) return fail();
        for (uint16_t i = 0; i < count; ++i) {
            TiledObject object;
            if (!in.ReadString(object.name, "an object name") || !in.ReadString(object.type, "an object type") ||
                !in.ReadFloat(object.x, "an object's x") || !in.ReadFloat(object.y, "an object's y") ||
                !in.ReadFloat(object.width, "an object's width") || !in.ReadFloat(object.height, "an object's height") ||
                !in.ReadU16(object.spawnNumber, "an object's spawn number") ||
                !ReadProperties(in, object.properties, "an object's properties"))
                return fail();
            // Positions become whole pixels in the solidity query and the
            // camera: a box beyond any level would overflow them.
            if (!InLevel(object.x) || !InLevel(object.y) || !InLevel(object.width) || !InLevel(object.height)) {
                // The limit given in the message is 2,097,152, the same value as
                // kMaxLevelCoordinate.
                in.Fail("object " + Shown(object.name) + " lies beyond " + std::to_string(int64_t{1} << 21) +
                        " pixels, farther than any level reaches");
                return fail();
            }
            // Spawn numbers of 100 and above are lowered by one, so 100 becomes 99 and 101 becomes
            // 100, while 99 and below stay the same.
            if (object.spawnNumber > 99) object.spawnNumber = static_cast<uint16_t>(object.spawnNumber - 1);
            objects_.push_back(std::move(object));
        }
        return true;
    }
    if (kind == "Image") {
        TiledImageLayer layer;
        if (!in.ReadString(layer.name, "the layer name") || !ReadProperties(in, layer.properties, "the layer properties") ||
            !in.ReadFloat(layer.x, "the layer's x") || !in.ReadFloat(layer.y, "the layer's y"))
            return fail();
        if (!InLevel(layer.x) || !InLevel(layer.y)) {
            in.Fail("image layer " + Shown(layer.name) + " lies beyond " + std::to_string(int64_t{1} << 21) +
                    " pixels, farther than any level reaches");
            return fail();
        }
        const std::string lump = "Image|" + layer.name;
        // A missing picture only prints a warning. The layer is still kept, with a null image.
        if (lumps.FindLump(lump.c_str()) >= 0) {
            layer.image = ExtractBitmap(lumps, lump.c_str());
        } else {
            std::fprintf(stderr, "Tiled level: image layer %s has no image lump %s.\n", layer.name.c_str(),
                         lump.c_str());
        }
        imageLayers_.push_back(std::move(layer));
        return true;
    }
    std::fprintf(stderr, "Error parsing layer lump: Unknown type %s\n", kind.c_str());
    // Any kind other than "Tile", "Object" or "Image" fails the whole level read.
    error = lumpName + " has the unknown kind \"" + kind + "\"";
    return false;
}

// Subtracts each tileset's count until the number fits. With counts of 10 and 20, number 15 gives
// tileset 1, local 5; number 30 lies beyond both and returns false; negative numbers mean no tile.
bool TiledLevel::ResolveTile(int32_t number, int32_t& tileset, int32_t& local) const {
    if (number < 0) return false;
    for (size_t i = 0; i < tilesets_.size(); ++i) {
        if (number < tilesets_[i].tileCount) {
            tileset = static_cast<int32_t>(i);
            local = number;
            return true;
        }
        number -= tilesets_[i].tileCount;
    }
    return false;
}

// The shape depends on the cell's flips, so codeFlips_[cell] has to be set before this call.
void TiledLevel::SetCellCode(size_t cell, int32_t code) {
    codes_[cell] = code;
    geometry_.cellShapes[cell] = TileShapeIndex(code, codeFlips_[cell]);
}

void TiledLevel::BuildCollision() {
    const size_t cells = static_cast<size_t>(widthTiles_) * static_cast<size_t>(heightTiles_);
    codes_.assign(cells, 0);
    codeFlips_.assign(cells, 0);
    // Resetting the geometry keeps nothing from any earlier build.
    geometry_ = CollisionGeometry{};
    geometry_.kind = CollisionGeometry::Kind::kTiled;
    geometry_.tilesWide = widthTiles_;
    geometry_.tilesHigh = heightTiles_;
    geometry_.widthPixels = GetWidthPixels();
    geometry_.heightPixels = GetHeightPixels();
    geometry_.cellShapes.assign(cells, 0);
    // The first collision layer gives the codes; cells it does not cover
    // are empty.
    auto layer = std::find_if(tileLayers_.begin(), tileLayers_.end(), [](const auto& l) { return l.collision; });
    // With no collision layer, every cell keeps code 0.
    if (layer == tileLayers_.end()) return;
    for (int32_t column = 0; column < layer->width; ++column) {
        for (int32_t row = 0; row < layer->height; ++row) {
            // The layer is indexed by its own height and the map by the map's height. With a layer
            // 3 cells tall in a map 5 cells tall, column 2 row 1 reads cell 7 and writes cell 11.
            const size_t from = static_cast<size_t>(column) * layer->height + row;
            const size_t to = static_cast<size_t>(column) * heightTiles_ + row;
            int32_t set = 0, local = 0;
            // Cells with no tile, or with a number beyond every tileset, keep code 0.
            if (!ResolveTile(layer->tiles[from], set, local)) continue;
            codeFlips_[to] = layer->flips[from];
            // Code 0 means an empty cell, so the local index is shifted up by one: tile 0 of any
            // tileset gives code 1.
            SetCellCode(to, local + 1);
        }
    }
}

int32_t TiledLevel::GetCollisionCode(int32_t column, int32_t row) const {
    // Any cell outside the map reads as empty (0) instead of being out of bounds.
    if (column < 0 || row < 0 || column >= widthTiles_ || row >= heightTiles_) return 0;
    return codes_[static_cast<size_t>(column) * heightTiles_ + row];
}

void TiledLevel::OverrideClips(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t code) {
    // Clamped to the map: in a map 10 tiles wide, left -3 and right 4 cover columns 0 to 3. When
    // left is not below right, no cell changes.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, widthTiles_);
    bottom = std::min(bottom, heightTiles_);
    for (int32_t column = left; column < right; ++column) {
        // The cell's existing flips are kept, and the shape is worked out again with the new code.
        for (int32_t row = top; row < bottom; ++row) SetCellCode(static_cast<size_t>(column) * heightTiles_ + row, code);
    }
}
