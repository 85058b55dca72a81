/*
 * Reads a Tiled map, as XML or JSON and possibly gzipped, into a TiledMap, checking along the way
 * that a level can be made from it. LoadText reads and unpacks the file, and StartsAsXml picks the
 * parser. The header is checked first, then tilesets are read inline or through ReadTilesetFile.
 * Layers are walked in file order, with groups flattened away and their offsets added into their
 * children. A Reader carries the file name and folder: every check writes "FILE: why" through it
 * and returns false, so the first problem ends the read.
 */
#include "TiledMap.h"

#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <zlib.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using nlohmann::json;

// A map or tileset file larger than this is not something the editor wrote.
constexpr size_t kMaxFileBytes = 256u << 20;
// Cells of one tile layer; far above any level the engine can scroll through,
// low enough that a lying header cannot make the packer allocate gigabytes.
constexpr uint64_t kMaxLayerCells = 1u << 24;
// Group layers nest; a file nesting deeper than this is damaged.
constexpr int kMaxGroupDepth = 64;

// Where a read failed: the file at fault and what was wrong.
struct Reader {
    // The path named in messages. It is the tileset's own file when that file is being read.
    std::string file;
    // The folder of `file`, with its trailing slash, which relative image and tileset paths are
    // joined to.
    std::string folder;
    // Points at the caller's error string. Nested Readers for tileset files write into the same
    // string.
    std::string* error;
    // Always returns false, so callers write "return r.Fail(...)".
    bool Fail(const std::string& why) const {
        *error = file + ": " + why;
        return false;
    }
};

// Keeps the trailing slash so Join can simply append. "maps/a.tmx" gives "maps/", and "a.tmx"
// gives "".
std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Only a leading '/' counts as absolute. Example: "tiles.tsx" in folder "maps/" gives
// "maps/tiles.tsx".
std::string Join(const std::string& folder, const std::string& relative) {
    if (!relative.empty() && relative[0] == '/') return relative;
    return folder + relative;
}

std::string Quote(const std::string& s) { return "'" + s + "'"; }

// The whole file, gunzipped when it starts with gzip's magic bytes (a
// .tmx.gz, or any map saved through a compressing file system).
bool LoadText(const std::string& path, std::string& text, std::string& why) {
    // The error_code overloads keep a failing file-system query from throwing. If `exists` fails,
    // the open below reports the problem instead.
    std::error_code ec;
    // A path that exists but is a directory or other non-file is refused before any open is tried.
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec)) {
        why = "is not a file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "cannot be read (missing or not readable)";
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    std::string raw = ss.str();
    if (in.bad()) {
        why = "cannot be read";
        return false;
    }
    if (raw.empty()) {
        why = "is empty";
        return false;
    }
    // The 256 MiB limit applies to the stored bytes here. For gzip data, Inflate applies it again
    // to the unpacked size.
    if (raw.size() > kMaxFileBytes) {
        why = "is larger than 256 MiB";
        return false;
    }
    // The first two bytes decide, not the file name, so a gzipped .tmx, .json or .tsx is unpacked
    // the same way.
    if (raw.size() >= 2 && static_cast<uint8_t>(raw[0]) == 0x1f && static_cast<uint8_t>(raw[1]) == 0x8b) {
        std::vector<uint8_t> packed(raw.begin(), raw.end()), plain;
        if (!Inflate(packed, kMaxFileBytes, plain)) {
            why = "is damaged gzip data";
            return false;
        }
        raw.assign(plain.begin(), plain.end());
    }
    text = std::move(raw);
    return true;
}

// Looks at the first byte that is neither whitespace nor one of the three byte-order-mark bytes.
// '<' means XML, and anything else, including a text of only such bytes, goes to the JSON reader.
bool StartsAsXml(const std::string& text) {
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        // A UTF-8 byte-order mark may come first.
        if (static_cast<uint8_t>(c) == 0xEF || static_cast<uint8_t>(c) == 0xBB || static_cast<uint8_t>(c) == 0xBF)
            continue;
        return c == '<';
    }
    return false;
}

// Blanks at either end are trimmed, and one leading '+' is dropped. The rest must parse entirely
// and fall within [lo, hi]. Example: " +12 " gives 12, while "12x", "" and "   " give false.
bool ParseWholeInt(const std::string& s, long long lo, long long hi, long long& out) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    const char* first = s.data() + b;
    if (b < e && *first == '+') ++first;
    auto [p, ec] = std::from_chars(first, s.data() + e, out);
    // Checking b < e makes an empty or all-blank string fail, even though from_chars would report
    // the error anyway.
    return b < e && ec == std::errc() && p == s.data() + e && out >= lo && out <= hi;
}

// strtod must consume the whole string, so trailing text fails, though leading blanks are allowed.
// Infinities, NaN and magnitudes over 1e9 are refused, so later float arithmetic on positions
// stays in range.
bool ParseFiniteFloat(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (end == s.c_str() || *end != '\0' || !std::isfinite(v) || std::fabs(v) > 1e9) return false;
    out = static_cast<float>(v);
    return true;
}

// "#rrggbb", "rrggbb" or "#aarrggbb" (the alpha is dropped).
bool ParseColour(std::string s, MapColour& out) {
    if (!s.empty() && s[0] == '#') s.erase(0, 1);
    if (s.size() == 8) s.erase(0, 2);
    if (s.size() != 6) return false;
    uint32_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + 6, v, 16);
    if (ec != std::errc() || p != s.data() + 6) return false;
    out = {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
    return true;
}

// One property value as the lump stores it. Typed values keep the editor's
// text; a bool becomes "1" or "0" because the engine reads numbers.
bool PropertyText(const Reader& r, const std::string& owner, const std::string& key, const std::string& type,
                  const std::string& value, std::string& out) {
    // Untyped, string, file, color and object values are stored exactly as written.
    if (type.empty() || type == "string" || type == "file" || type == "color" || type == "object") {
        out = value;
    } else if (type == "int") {
        long long v = 0;
        if (!ParseWholeInt(value, INT32_MIN, INT32_MAX, v))
            return r.Fail("int property " + Quote(key) + " of " + owner + " has the value " + Quote(value));
        // The value is re-printed from the parsed number, so "+07" is stored as "7".
        out = std::to_string(v);
    } else if (type == "float") {
        float v = 0;
        if (!ParseFiniteFloat(value, v))
            return r.Fail("float property " + Quote(key) + " of " + owner + " has the value " + Quote(value));
        // After the check the editor's own text is kept, so "1.50" stays "1.50".
        out = value;
    } else if (type == "bool") {
        if (value != "true" && value != "false" && value != "1" && value != "0")
            return r.Fail("bool property " + Quote(key) + " of " + owner + " has the value " + Quote(value));
        out = (value == "true" || value == "1") ? "1" : "0";
    } else {
        return r.Fail("property " + Quote(key) + " of " + owner + " has the type " + Quote(type) +
                      ", which a level cannot store (only string, int, float, bool, color, file, object)");
    }
    return true;
}

// Tile data, row by row, `cells` global ids. `encoding` is "csv",
// "base64" or "" (numbers given one by one elsewhere).
bool DecodeTileData(const Reader& r, const std::string& layer, const std::string& encoding,
                    const std::string& compression, const std::string& text, size_t cells,
                    std::vector<uint32_t>& gids) {
    const std::string where = "tile layer " + Quote(layer);
    gids.clear();
    if (encoding == "csv") {
        // Count first so a short or long list is refused before any work.
        size_t commas = 0;
        // Example: a 3 x 2 layer needs exactly 5 commas.
        for (char c : text) commas += c == ',';
        if (commas + 1 != cells)
            return r.Fail(where + " has " + std::to_string(commas + 1) + " csv values for " + std::to_string(cells) +
                          " cells");
        gids.reserve(cells);
        size_t start = 0;
        // The `<=` lets the value after the last comma be parsed. The loop ends when `start`
        // passes the end, and a trailing comma leaves an empty last value, which ParseWholeInt
        // refuses.
        while (start <= text.size()) {
            size_t end = text.find(',', start);
            if (end == std::string::npos) end = text.size();
            long long v = 0;
            // Line breaks inside the list are trimmed away by ParseWholeInt. Values above
            // UINT32_MAX are refused, while flag bits in the top of the range are kept.
            if (!ParseWholeInt(text.substr(start, end - start), 0, UINT32_MAX, v))
                return r.Fail(where + " has a damaged csv value " + Quote(text.substr(start, std::min<size_t>(end - start, 20))));
            gids.push_back(static_cast<uint32_t>(v));
            start = end + 1;
        }
        return true;
    }
    if (encoding != "base64") return r.Fail(where + " has the unknown encoding " + Quote(encoding));
    std::vector<uint8_t> bytes;
    if (!DecodeBase64(text, bytes)) return r.Fail(where + " has damaged base64 data");
    if (compression == "zlib" || compression == "gzip") {
        std::vector<uint8_t> plain;
        // One byte more than needed shows data that is too long.
        if (!Inflate(bytes, cells * 4 + 1, plain)) return r.Fail(where + " has damaged " + compression + " data");
        bytes.swap(plain);
    } else if (compression == "zstd") {
        return r.Fail(where + " is zstd-compressed; save it with zlib, gzip or no compression");
    } else if (!compression.empty()) {
        return r.Fail(where + " has the unknown compression " + Quote(compression));
    }
    // Also catches a wrong length when there is no compression. Example: 10 x 10 cells need
    // exactly 400 bytes.
    if (bytes.size() != cells * 4)
        return r.Fail(where + " holds " + std::to_string(bytes.size()) + " bytes of tiles for " +
                      std::to_string(cells) + " cells (" + std::to_string(cells * 4) + " expected)");
    gids.resize(cells);
    for (size_t i = 0; i < cells; ++i) {
        // Example: bytes 05 00 00 80 give 0x80000005. Flag bits stay in tile-layer gids here.
        gids[i] = static_cast<uint32_t>(bytes[i * 4]) | static_cast<uint32_t>(bytes[i * 4 + 1]) << 8 |
                  static_cast<uint32_t>(bytes[i * 4 + 2]) << 16 | static_cast<uint32_t>(bytes[i * 4 + 3]) << 24;
    }
    return true;
}

bool CheckLayerSize(const Reader& r, const std::string& layer, long long w, long long h) {
    // Each side must be between 1 and 32767, and the product at most kMaxLayerCells. Example: 4096
    // x 4096 = 16,777,216 passes, while 5000 x 5000 is refused.
    if (w < 1 || h < 1 || w > 32767 || h > 32767)
        return r.Fail("tile layer " + Quote(layer) + " is " + std::to_string(w) + " x " + std::to_string(h) +
                      " tiles; 1 to 32767 each way fit a level");
    if (static_cast<uint64_t>(w) * static_cast<uint64_t>(h) > kMaxLayerCells)
        return r.Fail("tile layer " + Quote(layer) + " has more than " + std::to_string(kMaxLayerCells) + " cells");
    return true;
}

bool CheckMapHeader(const Reader& r, const std::string& orientation, bool infinite, long long tileW, long long tileH,
                    long long w, long long h, TiledMap& map) {
    if (orientation != "orthogonal")
        return r.Fail("the map is " + (orientation.empty() ? std::string("of no orientation") : orientation) +
                      "; only orthogonal maps make levels");
    if (infinite) return r.Fail("the map is infinite; turn that off in the map properties (fixed size)");
    // Both the map grid and, in CheckTilesetShape, every tileset must use kMapTileSize in each
    // direction.
    if (tileW != kMapTileSize || tileH != kMapTileSize)
        return r.Fail("the map's tiles are " + std::to_string(tileW) + " x " + std::to_string(tileH) +
                      " pixels; levels use 24 x 24");
    if (w < 1 || h < 1 || w > 32767 || h > 32767)
        return r.Fail("the map is " + std::to_string(w) + " x " + std::to_string(h) + " tiles; 1 to 32767 each way fit");
    map.width = static_cast<int32_t>(w);
    map.height = static_cast<int32_t>(h);
    return true;
}

bool CheckTilesetShape(const Reader& r, const std::string& name, long long tileW, long long tileH, long long spacing,
                       long long margin) {
    if (tileW != kMapTileSize || tileH != kMapTileSize)
        return r.Fail("tileset " + Quote(name) + " has " + std::to_string(tileW) + " x " + std::to_string(tileH) +
                      " tiles; levels use 24 x 24");
    if (spacing != 0 || margin != 0)
        return r.Fail("tileset " + Quote(name) + " has spacing or a margin; the engine cuts tiles edge to edge");
    return true;
}

// ---------------------------------------------------------------- XML

bool XmlInt(const Reader& r, const pugi::xml_node& node, const char* attr, long long fallback, long long& out,
            const std::string& owner) {
    const pugi::xml_attribute a = node.attribute(attr);
    if (!a) {
        out = fallback;
        return true;
    }
    if (!ParseWholeInt(a.value(), INT32_MIN, UINT32_MAX, out))
        return r.Fail(owner + " has the damaged " + attr + " " + Quote(a.value()));
    return true;
}

// A missing attribute reads as 0.
bool XmlFloat(const Reader& r, const pugi::xml_node& node, const char* attr, float& out, const std::string& owner) {
    const pugi::xml_attribute a = node.attribute(attr);
    if (!a) {
        out = 0.0f;
        return true;
    }
    if (!ParseFiniteFloat(a.value(), out)) return r.Fail(owner + " has the damaged " + attr + " " + Quote(a.value()));
    return true;
}

// Properties are appended in file order, and a repeated name is kept twice.
bool XmlProperties(const Reader& r, const pugi::xml_node& node, const std::string& owner, MapProperties& out) {
    for (const pugi::xml_node& p : node.child("properties").children("property")) {
        const std::string key = p.attribute("name").value();
        const std::string type = p.attribute("type").value();
        // Multi-line strings are saved as the element's text.
        const std::string value = p.attribute("value") ? p.attribute("value").value() : p.text().get();
        std::string text;
        if (!PropertyText(r, owner, key, type, value, text)) return false;
        out.emplace_back(key, text);
    }
    return true;
}

bool XmlImage(const Reader& r, const pugi::xml_node& image, std::string& path, std::optional<MapColour>& trans,
              const std::string& owner) {
    // Both outputs are reset first, so an element without an image leaves an empty path and no
    // transparent colour.
    path.clear();
    trans.reset();
    if (!image) return true;
    if (!image.attribute("source")) return r.Fail(owner + " has an embedded image; save images as files");
    path = Join(r.folder, image.attribute("source").value());
    if (const pugi::xml_attribute t = image.attribute("trans")) {
        MapColour c;
        if (!ParseColour(t.value(), c)) return r.Fail(owner + " has the damaged transparent colour " + Quote(t.value()));
        trans = c;
    }
    return true;
}

// The tileset is checked for shape, and any per-tile image or sub-rectangle refuses the whole set.
// It must have one image file.
bool XmlTilesetBody(const Reader& r, const pugi::xml_node& ts, MapTileset& out) {
    out.name = ts.attribute("name").value();
    const std::string owner = "tileset " + Quote(out.name);
    long long tileW, tileH, spacing, margin, count;
    if (!XmlInt(r, ts, "tilewidth", 0, tileW, owner) || !XmlInt(r, ts, "tileheight", 0, tileH, owner) ||
        !XmlInt(r, ts, "spacing", 0, spacing, owner) || !XmlInt(r, ts, "margin", 0, margin, owner) ||
        !XmlInt(r, ts, "tilecount", 0, count, owner))
        return false;
    if (!CheckTilesetShape(r, out.name, tileW, tileH, spacing, margin)) return false;
    for (const pugi::xml_node& tile : ts.children("tile")) {
        if (tile.child("image")) return r.Fail(owner + " is a collection of images; levels need one tileset image");
        if (tile.attribute("width") || tile.attribute("height"))
            return r.Fail(owner + " has a tile with its own sub-rectangle, which levels cannot draw");
    }
    const pugi::xml_node image = ts.child("image");
    if (!image) return r.Fail(owner + " has no image");
    if (!XmlImage(r, image, out.imagePath, out.transparent, owner)) return false;
    // 0 when the count is missing or not positive.
    out.declaredTileCount = count > 0 && count <= UINT32_MAX ? static_cast<uint32_t>(count) : 0;
    // The map file for an embedded tileset, or the .tsx for an external one, because each is read
    // with its own Reader.
    out.origin = r.file;
    return true;
}

// Declared here because ReadXmlMap uses it before its definition further down.
bool ReadTilesetFile(const std::string& path, MapTileset& out, std::string& error);

// Walks the children in document order and pushes one MapLayer for each tile, object or image
// layer. Groups are not pushed: their children are read recursively with the group's offset added
// and the depth raised by one. Other elements, such as properties, are skipped.
bool XmlLayers(const Reader& r, const pugi::xml_node& parent, float offsetX, float offsetY, int depth, TiledMap& map) {
    if (depth > kMaxGroupDepth) return r.Fail("the layer groups nest too deep");
    for (const pugi::xml_node& node : parent.children()) {
        const std::string tag = node.name();
        if (tag != "layer" && tag != "objectgroup" && tag != "imagelayer" && tag != "group") continue;
        MapLayer layer;
        layer.name = node.attribute("name").value();
        float ox = 0, oy = 0;
        const std::string owner = "layer " + Quote(layer.name);
        if (!XmlFloat(r, node, "offsetx", ox, owner) || !XmlFloat(r, node, "offsety", oy, owner)) return false;
        // Offsets accumulate down the nesting. Example: a group at 10,0 holding a layer at 5,3
        // puts that layer at 15,3.
        ox += offsetX;
        oy += offsetY;
        if (tag == "group") {
            if (!XmlLayers(r, node, ox, oy, depth + 1, map)) return false;
            continue;
        }
        if (!XmlProperties(r, node, owner, layer.properties)) return false;
        if (tag == "layer") {
            layer.kind = MapLayer::Kind::Tile;
            // The test applies to the summed offset, so a tile layer inside an offset group is
            // refused too.
            if (ox != 0.0f || oy != 0.0f)
                return r.Fail("tile layer " + Quote(layer.name) + " is offset; levels draw tiles on the grid");
            long long w, h;
            // A layer without its own size takes the map's size.
            if (!XmlInt(r, node, "width", map.width, w, owner) || !XmlInt(r, node, "height", map.height, h, owner))
                return false;
            if (!CheckLayerSize(r, layer.name, w, h)) return false;
            layer.width = static_cast<int32_t>(w);
            layer.height = static_cast<int32_t>(h);
            const pugi::xml_node data = node.child("data");
            if (!data) return r.Fail("tile layer " + Quote(layer.name) + " has no data");
            if (data.child("chunk")) return r.Fail("tile layer " + Quote(layer.name) + " is stored in chunks (an infinite map)");
            const size_t cells = static_cast<size_t>(w) * static_cast<size_t>(h);
            const std::string encoding = data.attribute("encoding").value();
            if (encoding.empty()) {
                // The oldest form: one <tile gid=".."/> element per cell.
                for (const pugi::xml_node& t : data.children("tile")) {
                    // The limit is checked before each push, so an over-long list stops at the
                    // first extra tile.
                    if (layer.gids.size() == cells)
                        return r.Fail("tile layer " + Quote(layer.name) + " has more than " + std::to_string(cells) + " tiles");
                    long long gid;
                    if (!XmlInt(r, t, "gid", 0, gid, "a tile of layer " + Quote(layer.name))) return false;
                    if (gid < 0) return r.Fail("tile layer " + Quote(layer.name) + " has the negative tile " + std::to_string(gid));
                    layer.gids.push_back(static_cast<uint32_t>(gid));
                }
                if (layer.gids.size() != cells)
                    return r.Fail("tile layer " + Quote(layer.name) + " has " + std::to_string(layer.gids.size()) +
                                  " tiles for " + std::to_string(cells) + " cells");
            } else if (!DecodeTileData(r, layer.name, encoding, data.attribute("compression").value(), data.text().get(),
                                       cells, layer.gids)) {
                return false;
            }
        } else if (tag == "objectgroup") {
            layer.kind = MapLayer::Kind::Object;
            for (const pugi::xml_node& o : node.children("object")) {
                MapObject object;
                object.name = o.attribute("name").value();
                // Older maps use "type"; newer ones use "class".
                object.type = o.attribute("type") ? o.attribute("type").value() : o.attribute("class").value();
                const std::string what = "object " + Quote(object.name) + " (id " + o.attribute("id").value() + ")";
                if (o.attribute("template"))
                    return r.Fail(what + " comes from a template; detach it (Tiled: Replace with template's copy)");
                if (o.child("polygon") || o.child("polyline") || o.child("text"))
                    return r.Fail(what + " is a polygon, polyline or text; levels take rectangles, ellipses, points and tiles");
                float rotation = 0;
                long long gid = 0;
                if (!XmlFloat(r, o, "x", object.x, what) || !XmlFloat(r, o, "y", object.y, what) ||
                    !XmlFloat(r, o, "width", object.width, what) || !XmlFloat(r, o, "height", object.height, what) ||
                    !XmlFloat(r, o, "rotation", rotation, what) || !XmlInt(r, o, "gid", 0, gid, what))
                    return false;
                if (rotation != 0.0f) return r.Fail(what + " is rotated; level zones are upright rectangles");
                if (gid < 0) return r.Fail(what + " has the damaged tile " + std::to_string(gid));
                // Flip flags are cleared from an object's tile id, while tile layers keep theirs.
                object.gid = static_cast<uint32_t>(gid) & ~kGidFlagMask;
                // Object positions include their layer's summed offset.
                object.x += ox;
                object.y += oy;
                if (!XmlProperties(r, o, what, object.properties)) return false;
                layer.objects.push_back(std::move(object));
            }
        } else {
            layer.kind = MapLayer::Kind::Image;
            layer.x = ox;
            layer.y = oy;
            // Maps from before layer offsets place image layers by x and y.
            float x = 0, y = 0;
            // Legacy x and y are added on top of the offsets, so either form, or both, places the
            // layer.
            if (!XmlFloat(r, node, "x", x, owner) || !XmlFloat(r, node, "y", y, owner)) return false;
            layer.x += x;
            layer.y += y;
            if (!XmlImage(r, node.child("image"), layer.imagePath, layer.transparent, owner)) return false;
        }
        map.layers.push_back(std::move(layer));
    }
    return true;
}

bool ReadXmlMap(const Reader& r, const std::string& text, TiledMap& map) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
    if (!parsed) return r.Fail("damaged XML at byte " + std::to_string(parsed.offset) + ": " + parsed.description());
    const pugi::xml_node root = doc.child("map");
    if (!root) return r.Fail("no <map> element; this is not a Tiled map");
    long long tileW, tileH, w, h, infinite;
    const std::string owner = "the map";
    if (!XmlInt(r, root, "tilewidth", 0, tileW, owner) || !XmlInt(r, root, "tileheight", 0, tileH, owner) ||
        !XmlInt(r, root, "width", 0, w, owner) || !XmlInt(r, root, "height", 0, h, owner) ||
        !XmlInt(r, root, "infinite", 0, infinite, owner))
        return false;
    if (!CheckMapHeader(r, root.attribute("orientation").value(), infinite != 0, tileW, tileH, w, h, map)) return false;
    for (const pugi::xml_node& ts : root.children("tileset")) {
        MapTileset set;
        long long first;
        // Read for every tileset, embedded or external, because the id range belongs to the map.
        if (!XmlInt(r, ts, "firstgid", 0, first, "a tileset")) return false;
        // The first id must be 1 or more and fit below the flag bits.
        if (first < 1 || first > static_cast<long long>(~kGidFlagMask))
            return r.Fail("a tileset has the first tile id " + std::to_string(first));
        if (ts.attribute("source")) {
            // Read with the tileset's own Reader, so its image path is joined to the tileset's
            // folder, and messages name that file.
            if (!ReadTilesetFile(Join(r.folder, ts.attribute("source").value()), set, *r.error)) return false;
        } else if (!XmlTilesetBody(r, ts, set)) {
            return false;
        }
        // Set after the body has been read, because only the map knows this number.
        set.firstGid = static_cast<uint32_t>(first);
        map.tilesets.push_back(std::move(set));
    }
    return XmlLayers(r, root, 0.0f, 0.0f, 0, map);
}

// ---------------------------------------------------------------- JSON

const json* Member(const json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

// Gives "" when the key is missing or is not a string.
std::string JsonString(const json& object, const char* key) {
    const json* v = Member(object, key);
    return v && v->is_string() ? v->get<std::string>() : std::string();
}

// Mirrors XmlInt. Missing gives `fallback`; unsigned values may reach UINT32_MAX, and signed ones
// may go down to INT32_MIN. A float such as 24.0 is refused as non-integer.
bool JsonInt(const Reader& r, const json& object, const char* key, long long fallback, long long& out,
             const std::string& owner) {
    const json* v = Member(object, key);
    if (!v) {
        out = fallback;
        return true;
    }
    if (v->is_number_unsigned()) {
        const uint64_t u = v->get<uint64_t>();
        if (u > UINT32_MAX) return r.Fail(owner + " has the out-of-range " + key + " " + v->dump());
        out = static_cast<long long>(u);
        return true;
    }
    // Unsigned numbers also count as integers here, but they were already handled above.
    if (v->is_number_integer()) {
        const int64_t s = v->get<int64_t>();
        if (s < INT32_MIN) return r.Fail(owner + " has the out-of-range " + key + " " + v->dump());
        out = s;
        return true;
    }
    return r.Fail(owner + " has the non-integer " + key + " " + v->dump().substr(0, 40));
}

bool JsonFloat(const Reader& r, const json& object, const char* key, float& out, const std::string& owner) {
    const json* v = Member(object, key);
    // Set to 0 first, so a missing key and a failed read both leave 0.
    out = 0.0f;
    if (!v) return true;
    if (!v->is_number() || !std::isfinite(v->get<double>()) || std::fabs(v->get<double>()) > 1e9)
        return r.Fail(owner + " has the damaged " + key + " " + v->dump().substr(0, 40));
    out = static_cast<float>(v->get<double>());
    return true;
}

bool JsonBool(const json& object, const char* key) {
    const json* v = Member(object, key);
    // True for true or any non-zero number. Strings, and everything else, read as false.
    return v && ((v->is_boolean() && v->get<bool>()) || (v->is_number() && v->get<double>() != 0));
}

// Accepts both layouts: an array of {name, type, value} objects, or an older object of name to
// value with the types in "propertytypes". Each value is turned into the text the XML reader would
// see, then checked by PropertyText.
bool JsonProperties(const Reader& r, const json& node, const std::string& owner, MapProperties& out) {
    const json* props = Member(node, "properties");
    if (!props) return true;
    auto add = [&](const std::string& key, const std::string& type, const json& value) {
        std::string raw;
        // true and false become "true" and "false", numbers their JSON text, and null "". This
        // matches XML attribute text, so PropertyText treats both formats alike.
        if (value.is_string()) raw = value.get<std::string>();
        else if (value.is_boolean()) raw = value.get<bool>() ? "true" : "false";
        else if (value.is_number()) raw = value.dump();
        else if (value.is_null()) raw = "";
        else
            return r.Fail("property " + Quote(key) + " of " + owner + " has a value a level cannot store (" +
                          std::string(value.type_name()) + ")");
        std::string text;
        if (!PropertyText(r, owner, key, type, raw, text)) return false;
        out.emplace_back(key, text);
        return true;
    };
    if (props->is_array()) {
        for (const json& p : *props) {
            if (!p.is_object() || !Member(p, "name") || !Member(p, "name")->is_string())
                return r.Fail("a property of " + owner + " has no name");
            const json* value = Member(p, "value");
            // A property without a value is passed as null and stored as "".
            if (!add(JsonString(p, "name"), JsonString(p, "type"), value ? *value : json())) return false;
        }
        return true;
    }
    if (props->is_object()) {
        // Maps from before Tiled 1.2: a name-to-value object, types apart.
        const json* types = Member(node, "propertytypes");
        // nlohmann::json keeps object keys sorted, so these properties come out in key order.
        // Example: {"Depth": 2} with propertytypes {"Depth": "int"} gives ("Depth", "2").
        for (const auto& [key, value] : props->items()) {
            std::string type;
            if (types) type = JsonString(*types, key.c_str());
            if (!add(key, type, value)) return false;
        }
        return true;
    }
    return r.Fail("the properties of " + owner + " are damaged");
}

bool JsonTilesetBody(const Reader& r, const json& ts, MapTileset& out) {
    out.name = JsonString(ts, "name");
    const std::string owner = "tileset " + Quote(out.name);
    long long tileW, tileH, spacing, margin, count;
    if (!JsonInt(r, ts, "tilewidth", 0, tileW, owner) || !JsonInt(r, ts, "tileheight", 0, tileH, owner) ||
        !JsonInt(r, ts, "spacing", 0, spacing, owner) || !JsonInt(r, ts, "margin", 0, margin, owner) ||
        !JsonInt(r, ts, "tilecount", 0, count, owner))
        return false;
    // The same shape and per-tile checks as the XML reader, so both formats refuse the same
    // tilesets.
    if (!CheckTilesetShape(r, out.name, tileW, tileH, spacing, margin)) return false;
    if (const json* tiles = Member(ts, "tiles"); tiles && tiles->is_array()) {
        for (const json& tile : *tiles) {
            if (Member(tile, "image")) return r.Fail(owner + " is a collection of images; levels need one tileset image");
            if (Member(tile, "width") || Member(tile, "height"))
                return r.Fail(owner + " has a tile with its own sub-rectangle, which levels cannot draw");
        }
    }
    const std::string image = JsonString(ts, "image");
    if (image.empty()) return r.Fail(owner + " has no image");
    out.imagePath = Join(r.folder, image);
    if (const std::string t = JsonString(ts, "transparentcolor"); !t.empty()) {
        MapColour c;
        if (!ParseColour(t, c)) return r.Fail(owner + " has the damaged transparent colour " + Quote(t));
        out.transparent = c;
    }
    out.declaredTileCount = count > 0 && count <= UINT32_MAX ? static_cast<uint32_t>(count) : 0;
    out.origin = r.file;
    return true;
}

// The JSON counterpart of XmlLayers, with the same offset summing and depth limit. A layer of
// unknown type is an error here rather than being skipped.
bool JsonLayers(const Reader& r, const json& list, float offsetX, float offsetY, int depth, TiledMap& map) {
    if (depth > kMaxGroupDepth) return r.Fail("the layer groups nest too deep");
    if (!list.is_array()) return r.Fail("the layer list is damaged");
    for (const json& node : list) {
        if (!node.is_object()) return r.Fail("a layer is damaged");
        MapLayer layer;
        layer.name = JsonString(node, "name");
        const std::string type = JsonString(node, "type");
        const std::string owner = "layer " + Quote(layer.name);
        float ox = 0, oy = 0;
        if (!JsonFloat(r, node, "offsetx", ox, owner) || !JsonFloat(r, node, "offsety", oy, owner)) return false;
        ox += offsetX;
        oy += offsetY;
        if (type == "group") {
            const json* children = Member(node, "layers");
            // A group without a "layers" member is accepted and adds nothing.
            if (children && !JsonLayers(r, *children, ox, oy, depth + 1, map)) return false;
            continue;
        }
        if (!JsonProperties(r, node, owner, layer.properties)) return false;
        if (type == "tilelayer") {
            layer.kind = MapLayer::Kind::Tile;
            if (ox != 0.0f || oy != 0.0f)
                return r.Fail("tile layer " + Quote(layer.name) + " is offset; levels draw tiles on the grid");
            if (Member(node, "chunks")) return r.Fail("tile layer " + Quote(layer.name) + " is stored in chunks (an infinite map)");
            long long w, h;
            if (!JsonInt(r, node, "width", map.width, w, owner) || !JsonInt(r, node, "height", map.height, h, owner))
                return false;
            if (!CheckLayerSize(r, layer.name, w, h)) return false;
            layer.width = static_cast<int32_t>(w);
            layer.height = static_cast<int32_t>(h);
            const size_t cells = static_cast<size_t>(w) * static_cast<size_t>(h);
            const json* data = Member(node, "data");
            if (!data) return r.Fail("tile layer " + Quote(layer.name) + " has no data");
            // String data is decoded using the layer's encoding and compression. An array holds
            // the ids as plain numbers.
            if (data->is_string()) {
                std::string encoding = JsonString(node, "encoding");
                if (!DecodeTileData(r, layer.name, encoding, JsonString(node, "compression"), data->get<std::string>(),
                                    cells, layer.gids))
                    return false;
            } else if (data->is_array()) {
                if (data->size() != cells)
                    return r.Fail("tile layer " + Quote(layer.name) + " has " + std::to_string(data->size()) +
                                  " tiles for " + std::to_string(cells) + " cells");
                layer.gids.reserve(cells);
                for (const json& v : *data) {
                    // Each entry must be a non-negative integer no larger than UINT32_MAX.
                    if (!v.is_number_unsigned() || v.get<uint64_t>() > UINT32_MAX)
                        return r.Fail("tile layer " + Quote(layer.name) + " has the damaged tile " + v.dump().substr(0, 20));
                    layer.gids.push_back(static_cast<uint32_t>(v.get<uint64_t>()));
                }
            } else {
                return r.Fail("tile layer " + Quote(layer.name) + " has damaged data");
            }
        } else if (type == "objectgroup") {
            layer.kind = MapLayer::Kind::Object;
            const json* objects = Member(node, "objects");
            if (objects && !objects->is_array()) return r.Fail("the objects of " + owner + " are damaged");
            // A missing "objects" member reads as an empty list.
            for (const json& o : objects ? *objects : json::array()) {
                MapObject object;
                object.name = JsonString(o, "name");
                // "type" is used when present, otherwise "class". An empty type also falls back to
                // "class".
                object.type = Member(o, "type") ? JsonString(o, "type") : JsonString(o, "class");
                if (object.type.empty()) object.type = JsonString(o, "class");
                if (!o.is_object()) return r.Fail("an object of " + owner + " is damaged");
                const json* id = Member(o, "id");
                const std::string what =
                    "object " + Quote(object.name) + " (id " + (id ? id->dump().substr(0, 12) : std::string("?")) + ")";
                if (Member(o, "template"))
                    return r.Fail(what + " comes from a template; detach it (Tiled: Replace with template's copy)");
                if (Member(o, "polygon") || Member(o, "polyline") || Member(o, "text"))
                    return r.Fail(what + " is a polygon, polyline or text; levels take rectangles, ellipses, points and tiles");
                float rotation = 0;
                long long gid = 0;
                if (!JsonFloat(r, o, "x", object.x, what) || !JsonFloat(r, o, "y", object.y, what) ||
                    !JsonFloat(r, o, "width", object.width, what) || !JsonFloat(r, o, "height", object.height, what) ||
                    !JsonFloat(r, o, "rotation", rotation, what) || !JsonInt(r, o, "gid", 0, gid, what))
                    return false;
                if (rotation != 0.0f) return r.Fail(what + " is rotated; level zones are upright rectangles");
                if (gid < 0) return r.Fail(what + " has the damaged tile " + std::to_string(gid));
                object.gid = static_cast<uint32_t>(gid) & ~kGidFlagMask;
                object.x += ox;
                object.y += oy;
                if (!JsonProperties(r, o, what, object.properties)) return false;
                layer.objects.push_back(std::move(object));
            }
        } else if (type == "imagelayer") {
            layer.kind = MapLayer::Kind::Image;
            float x = 0, y = 0;
            if (!JsonFloat(r, node, "x", x, owner) || !JsonFloat(r, node, "y", y, owner)) return false;
            layer.x = ox + x;
            layer.y = oy + y;
            // An image layer without an image keeps an empty path.
            if (const std::string image = JsonString(node, "image"); !image.empty()) layer.imagePath = Join(r.folder, image);
            if (const std::string t = JsonString(node, "transparentcolor"); !t.empty()) {
                MapColour c;
                if (!ParseColour(t, c)) return r.Fail(owner + " has the damaged transparent colour " + Quote(t));
                layer.transparent = c;
            }
        } else {
            return r.Fail(owner + " has the unknown type " + Quote(type));
        }
        map.layers.push_back(std::move(layer));
    }
    return true;
}

bool ReadJsonMap(const Reader& r, const std::string& text, TiledMap& map) {
    // Parsing without exceptions: bad JSON comes back as a discarded value instead of throwing.
    const json root = json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return r.Fail("damaged JSON; this is not a Tiled map");
    // Tiled JSON tilesets carry a different type, so this also keeps a tileset file from being
    // read as a map.
    if (JsonString(root, "type") != "map") return r.Fail("the JSON is not a Tiled map (its type is not \"map\")");
    long long tileW, tileH, w, h;
    const std::string owner = "the map";
    if (!JsonInt(r, root, "tilewidth", 0, tileW, owner) || !JsonInt(r, root, "tileheight", 0, tileH, owner) ||
        !JsonInt(r, root, "width", 0, w, owner) || !JsonInt(r, root, "height", 0, h, owner))
        return false;
    // The JSON header has no separate integer "infinite"; JsonBool accepts true or a non-zero
    // number.
    if (!CheckMapHeader(r, JsonString(root, "orientation"), JsonBool(root, "infinite"), tileW, tileH, w, h, map))
        return false;
    if (const json* sets = Member(root, "tilesets")) {
        if (!sets->is_array()) return r.Fail("the tileset list is damaged");
        for (const json& ts : *sets) {
            MapTileset set;
            long long first;
            if (!JsonInt(r, ts, "firstgid", 0, first, "a tileset")) return false;
            if (first < 1 || first > static_cast<long long>(~kGidFlagMask))
                return r.Fail("a tileset has the first tile id " + std::to_string(first));
            if (const std::string source = JsonString(ts, "source"); !source.empty()) {
                if (!ReadTilesetFile(Join(r.folder, source), set, *r.error)) return false;
            } else if (!JsonTilesetBody(r, ts, set)) {
                return false;
            }
            set.firstGid = static_cast<uint32_t>(first);
            map.tilesets.push_back(std::move(set));
        }
    }
    const json* layers = Member(root, "layers");
    // A map without layers is still read successfully, with an empty layer list.
    return layers ? JsonLayers(r, *layers, 0.0f, 0.0f, 0, map) : true;
}

// An external tileset, .tsx or JSON, whichever the file holds.
bool ReadTilesetFile(const std::string& path, MapTileset& out, std::string& error) {
    // A Reader for this file alone, so the image path is joined to the tileset's folder and
    // failures name the tileset file. The format is chosen by content, as for maps.
    const Reader r{path, FolderOf(path), &error};
    std::string text, why;
    if (!LoadText(path, text, why)) return r.Fail("the tileset file " + why);
    if (StartsAsXml(text)) {
        pugi::xml_document doc;
        const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
        if (!parsed) return r.Fail("damaged XML at byte " + std::to_string(parsed.offset) + ": " + parsed.description());
        const pugi::xml_node ts = doc.child("tileset");
        if (!ts) return r.Fail("no <tileset> element; this is not a Tiled tileset");
        return XmlTilesetBody(r, ts, out);
    }
    const json root = json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return r.Fail("damaged JSON; this is not a Tiled tileset");
    return JsonTilesetBody(r, root, out);
}

}  // namespace

// Blanks are skipped. Each symbol adds 6 bits, and a byte is emitted whenever 8 or more are
// waiting. Padding counts as a symbol, at most two are allowed, and nothing may follow them.
// Example: three data symbols and one '=' give 18 bits, so two bytes come out and 2 leftover bits
// are dropped.
bool DecodeBase64(const std::string& text, std::vector<uint8_t>& out) {
    out.clear();
    out.reserve(text.size() / 4 * 3);
    uint32_t buffer = 0;
    int bits = 0, padding = 0;
    size_t symbols = 0;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        int v;
        if (c >= 'A' && c <= 'Z') v = c - 'A';
        else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
        else if (c >= '0' && c <= '9') v = c - '0' + 52;
        else if (c == '+') v = 62;
        else if (c == '/') v = 63;
        else if (c == '=') {
            ++padding;
            ++symbols;
            if (padding > 2) return false;
            continue;
        } else {
            return false;
        }
        if (padding > 0) return false;  // data after the padding
        ++symbols;
        buffer = (buffer << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>(buffer >> bits));
            // Only the bits not yet emitted are kept, so the buffer never holds more than 13 bits.
            buffer &= (1u << bits) - 1;
        }
    }
    // Whole groups of four, or an unpadded tail that still carries bytes.
    if (padding > 0 && symbols % 4 != 0) return false;
    // A lone symbol in the last group carries 6 bits, too few for a byte.
    if (padding == 0 && symbols % 4 == 1) return false;
    return true;
}

// Fills `out` in 64 KiB steps and succeeds only when the stream ends. A zlib or gzip stream that
// stops early fails, as does one that would produce more than `limit` bytes. `out` is cleared
// first and may hold partial data on failure.
bool Inflate(const std::vector<uint8_t>& in, size_t limit, std::vector<uint8_t>& out) {
    out.clear();
    z_stream z{};
    // 15 + 32: a zlib or a gzip header, whichever is there.
    if (inflateInit2(&z, 15 + 32) != Z_OK) return false;
    z.next_in = const_cast<Bytef*>(in.data());
    // avail_in is a 32-bit count, so longer input is capped here.
    z.avail_in = static_cast<uInt>(std::min<size_t>(in.size(), UINT32_MAX));
    uint8_t chunk[65536];
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = chunk;
        z.avail_out = sizeof chunk;
        status = inflate(&z, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) break;
        const size_t produced = sizeof chunk - z.avail_out;
        // Checked before appending. Example: with a limit of 400, a stream that inflates to 401
        // bytes fails.
        if (out.size() + produced > limit) {
            status = Z_BUF_ERROR;
            break;
        }
        out.insert(out.end(), chunk, chunk + produced);
        // No output and no input left while the stream has not ended means the data stops short.
        if (status == Z_OK && produced == 0 && z.avail_in == 0) {
            status = Z_BUF_ERROR;  // the stream ends early
            break;
        }
    }
    inflateEnd(&z);
    return status == Z_STREAM_END;
}

bool ReadTiledMap(const std::string& path, TiledMap& map, std::string& error) {
    // The map is reset first, so data from an earlier call cannot mix with this read. The path is
    // recorded before any check, so it is set even on failure.
    map = TiledMap{};
    map.path = path;
    const Reader r{path, FolderOf(path), &error};
    std::string text, why;
    if (!LoadText(path, text, why)) return r.Fail("the map file " + why);
    return StartsAsXml(text) ? ReadXmlMap(r, text, map) : ReadJsonMap(r, text, map);
}
