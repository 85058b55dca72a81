// Writes the fuzzers' seed corpora: a few small valid inputs per reader,
// each exercising one feature, so the fuzzer starts past the size checks.
// Usage: make_seeds OUTPUT_DIR (creates lump/, image/, palette/, map/ and
// level/ in it).

#include <sys/stat.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Appends the low n bytes of v, lowest first; Put(b, 0x0102, 2) pushes 02 then 01, and bits above
// 8 * n are dropped.
void Put(Bytes& b, uint64_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutType(Bytes& b, const std::string& type) {
    // Writes the ten-byte type field, zero-padded: "IMAGE" becomes five letters and five zero
    // bytes; longer names are cut at ten.
    for (size_t i = 0; i < 10; ++i) b.push_back(i < type.size() ? static_cast<uint8_t>(type[i]) : 0);
}

// Layout: a flag byte, six 32-bit values, the 32-bit data size, that many data bytes, a hitbox
// count byte, then four 16-bit values per hitbox. ImagePayload(1, 2, 2, 16, 1) is 1 + 24 + 4 + 16
// + 1 + 8 = 54 bytes.
Bytes ImagePayload(uint8_t flag, int32_t w, int32_t h, uint32_t dataSize, int hitboxes) {
    Bytes b;
    Put(b, flag, 1);
    for (int32_t v : {w + 2, h + 2, 1, 1, w, h}) Put(b, static_cast<uint32_t>(v), 4);
    Put(b, dataSize, 4);
    // Filler whose content does not matter: 0, 37, 74, … wrapping at 256.
    for (uint32_t i = 0; i < dataSize; ++i) b.push_back(static_cast<uint8_t>(i * 37));
    Put(b, static_cast<uint64_t>(hitboxes), 1);
    for (int i = 0; i < hitboxes; ++i)
        for (int k = 0; k < 4; ++k) Put(b, static_cast<uint64_t>(i + k), 2);
    return b;
}

// Layout: a 32-bit colour count, three bytes per colour, a 32-bit set count, then per set a length
// byte, the name and three bytes per colour. PalettePayload(2, {"Fire"}) is 4 + 6 + 4 + 1 + 4 + 6
// = 25 bytes.
Bytes PalettePayload(int colours, const std::vector<std::string>& sets) {
    Bytes b;
    Put(b, static_cast<uint64_t>(colours), 4);
    for (int i = 0; i < colours * 3; ++i) b.push_back(static_cast<uint8_t>(i * 51));
    Put(b, sets.size(), 4);
    for (const std::string& name : sets) {
        Put(b, name.size(), 1);
        b.insert(b.end(), name.begin(), name.end());
        // Counts down from 255, so set colours differ from the base colours, which count up in
        // steps of 51.
        for (int i = 0; i < colours * 3; ++i) b.push_back(static_cast<uint8_t>(255 - i));
    }
    return b;
}

// Lumps must be given in byte order of their names.
Bytes LumpFile(const std::vector<std::pair<std::string, Bytes>>& lumps) {
    // Layout: a 16-byte zero-padded header, a 32-bit lump count, a directory entry per lump, then
    // the bodies in the same order.
    Bytes b;
    const std::string header = "IRONVALE CLF 1";
    for (size_t i = 0; i < 16; ++i) b.push_back(i < header.size() ? static_cast<uint8_t>(header[i]) : 0);
    Put(b, lumps.size(), 4);
    // The first body starts after the header, the count and the whole directory: with one lump
    // "Alpha" that is 20 + 1 + 5 + 8 = 34.
    uint64_t position = b.size();
    for (const auto& [name, body] : lumps) position += 1 + name.size() + 8;
    for (const auto& [name, body] : lumps) {
        Put(b, name.size(), 1);
        b.insert(b.end(), name.begin(), name.end());
        // Offsets are absolute from the start of the file; each one advances by the previous
        // body's size.
        Put(b, position, 8);
        position += body.size();
    }
    for (const auto& [name, body] : lumps) b.insert(b.end(), body.begin(), body.end());
    return b;
}

// A typed lump body: the ten-byte type field followed by the payload unchanged.
Bytes Typed(const std::string& type, const Bytes& payload) {
    Bytes b;
    PutType(b, type);
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

// A script body also carries its 32-bit length, so Script("") is 14 bytes.
Bytes Script(const std::string& source) {
    Bytes b;
    PutType(b, "SCRIPT");
    Put(b, source.size(), 4);
    b.insert(b.end(), source.begin(), source.end());
    return b;
}

// ------------------------------------------------------------ maps

// A zlib (or gzip) stream of `bytes`.
Bytes Deflate(const Bytes& bytes, bool gzip) {
    z_stream z{};
    // Window bits 15 + 16 make zlib write a gzip header and trailer; plain 15 gives a zlib stream.
    // Level 9 and memory level 8 only affect size and speed.
    deflateInit2(&z, 9, Z_DEFLATED, gzip ? 15 + 16 : 15, 8, Z_DEFAULT_STRATEGY);
    // The output is sized from deflateBound with slack, so one Z_FINISH call with all the input
    // finishes the stream; the buffer is then cut to total_out.
    Bytes out(deflateBound(&z, bytes.size()) + 32);
    z.next_in = const_cast<Bytef*>(bytes.data());
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Standard base64 with '=' padding: each group of up to three bytes becomes four characters.
std::string Base64(const Bytes& bytes) {
    static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = bytes.size() - i < 3 ? bytes.size() - i : 3;
        uint32_t v = static_cast<uint32_t>(bytes[i]) << 16;
        if (n > 1) v |= static_cast<uint32_t>(bytes[i + 1]) << 8;
        if (n > 2) v |= bytes[i + 2];
        // The n + 1 characters that carry bits are emitted, and the rest are padding: one trailing
        // byte gives two characters and "==". The 48 bytes of Gids need no padding.
        for (size_t k = 0; k < 4; ++k) out += k <= n ? kAlphabet[(v >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A 4 x 3 map's two tile layers, row by row: drawn tiles (one flipped) and
// collision shapes from the second tileset (first id 5).
const uint32_t kDrawn[12] = {1, 2, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0x80000002u};
// The top three bits are Tiled's flip flags (horizontal 0x80000000, vertical 0x40000000, diagonal
// 0x20000000), set here on plain ids.
const uint32_t kShapes[12] = {5, 0, 14, 16 | 0x80000000u, 0, 44, 44 | 0x40000000u, 18 | 0x20000000u, 5, 5, 0, 5};

// Twelve ids as 32-bit little-endian values, 48 bytes: the byte form Tiled encodes as base64 layer
// data.
Bytes Gids(const uint32_t (&gids)[12]) {
    Bytes b;
    for (uint32_t g : gids) Put(b, g, 4);
    return b;
}

std::string Csv(const uint32_t (&gids)[12]) {
    std::string s;
    // Commas between values, with a newline after every fourth, so rows read "1,2,0,0,"; the last
    // value gets only a newline.
    for (size_t i = 0; i < 12; ++i) s += std::to_string(gids[i]) + (i + 1 < 12 ? (i % 4 == 3 ? ",\n" : ",") : "\n");
    return s;
}

// The five ways a layer's data can be written; JSON has no per-tile element form, so JsonData
// treats Tiles like Csv.
enum class Data { Csv, Tiles, Base64, Zlib, Gzip };

std::string TmxData(Data form, const uint32_t (&gids)[12]) {
    switch (form) {
    case Data::Csv: return "<data encoding=\"csv\">\n" + Csv(gids) + "</data>";
    case Data::Tiles: {
        std::string s = "<data>";
        for (uint32_t g : gids) s += "<tile gid=\"" + std::to_string(g) + "\"/>";
        return s + "</data>";
    }
    case Data::Base64: return "<data encoding=\"base64\">" + Base64(Gids(gids)) + "</data>";
    case Data::Zlib: return "<data encoding=\"base64\" compression=\"zlib\">" + Base64(Deflate(Gids(gids), false)) + "</data>";
    case Data::Gzip: return "<data encoding=\"base64\" compression=\"gzip\">" + Base64(Deflate(Gids(gids), true)) + "</data>";
    }
    return "";
}

// Both layers are 4 x 3 to match the twelve ids. The seed also covers typed properties, a point
// object, a two-line text property with an escaped ampersand, and a tile object whose gid
// 2147483650 is 0x80000002: gid 2 with the horizontal flip flag.
std::string Tmx(Data form) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<map version=\"1.10\" orientation=\"orthogonal\" width=\"4\" height=\"3\" tilewidth=\"24\" tileheight=\"24\" infinite=\"0\">\n"
           " <tileset firstgid=\"1\" name=\"Art\" tilewidth=\"24\" tileheight=\"24\" tilecount=\"4\">"
           "<image source=\"art.png\" trans=\"ff00ff\"/></tileset>\n"
           " <tileset firstgid=\"5\" name=\"Shapes\" tilewidth=\"24\" tileheight=\"24\"><image source=\"shapes.png\"/></tileset>\n"
           " <imagelayer name=\"Sky\" offsetx=\"4\"><image source=\"sky.png\"/>"
           "<properties><property name=\"Depth\" type=\"float\" value=\"-0.9\"/></properties></imagelayer>\n"
           " <group name=\"Tiles\" offsetx=\"0\">\n"
           "  <layer name=\"Ground\" width=\"4\" height=\"3\"><properties><property name=\"Depth\" value=\"-0.5\"/></properties>" +
           TmxData(form, kDrawn) + "</layer>\n"
           "  <layer name=\"Collision\" width=\"4\" height=\"3\">" + TmxData(form, kShapes) + "</layer>\n"
           " </group>\n"
           " <objectgroup name=\"Things\">\n"
           "  <object id=\"1\" name=\"Start\" type=\"PlayerStart\" x=\"30\" y=\"10\"><point/></object>\n"
           "  <object id=\"2\" name=\"Pit\" class=\"DamageZone\" x=\"0\" y=\"60\" width=\"96\" height=\"12\"><properties>"
           "<property name=\"Damage\" type=\"int\" value=\"999\"/><property name=\"Deadly\" type=\"bool\" value=\"true\"/>"
           "<property name=\"Note\">two\nlines &amp; more</property></properties></object>\n"
           "  <object id=\"3\" name=\"Crate\" type=\"Ladder\" gid=\"2147483650\" x=\"24\" y=\"48\" width=\"24\" height=\"24\"/>\n"
           "  <object id=\"4\" name=\"Cam\" type=\"PosCamBlocker\" x=\"40\" y=\"0\"><properties>"
           "<property name=\"Flag\" type=\"int\" value=\"1\"/></properties></object>\n"
           " </objectgroup>\n"
           "</map>\n";
}

std::string JsonData(Data form, const uint32_t (&gids)[12]) {
    // Csv and Tiles both become a plain JSON array of numbers.
    if (form == Data::Csv || form == Data::Tiles) {
        std::string s = "\"data\": [";
        for (size_t i = 0; i < 12; ++i) s += (i ? "," : "") + std::to_string(gids[i]);
        return s + "]";
    }
    if (form == Data::Base64) return "\"encoding\": \"base64\", \"data\": \"" + Base64(Gids(gids)) + "\"";
    const bool gzip = form == Data::Gzip;
    return std::string("\"encoding\": \"base64\", \"compression\": \"") + (gzip ? "gzip" : "zlib") + "\", \"data\": \"" +
           Base64(Deflate(Gids(gids), gzip)) + "\"";
}

std::string Json(Data form) {
    // Ground uses the object form of properties with a propertytypes map, and Sky the array form,
    // so both ways JSON maps store properties are seeded.
    return "{\"type\": \"map\", \"orientation\": \"orthogonal\", \"width\": 4, \"height\": 3, \"tilewidth\": 24, "
           "\"tileheight\": 24, \"infinite\": false, \"tilesets\": [\n"
           " {\"firstgid\": 1, \"name\": \"Art\", \"tilewidth\": 24, \"tileheight\": 24, \"image\": \"art.png\", \"transparentcolor\": \"#ff00ff\"},\n"
           " {\"firstgid\": 5, \"name\": \"Shapes\", \"tilewidth\": 24, \"tileheight\": 24, \"image\": \"shapes.png\"}],\n"
           "\"layers\": [\n"
           " {\"type\": \"imagelayer\", \"name\": \"Sky\", \"image\": \"sky.png\", \"offsetx\": 4, \"x\": 0, \"y\": 0,"
           "  \"properties\": [{\"name\": \"Depth\", \"type\": \"float\", \"value\": -0.9}]},\n"
           " {\"type\": \"group\", \"name\": \"Tiles\", \"layers\": [\n"
           "  {\"type\": \"tilelayer\", \"name\": \"Ground\", \"width\": 4, \"height\": 3, " + JsonData(form, kDrawn) +
           ", \"properties\": {\"Depth\": \"-0.5\"}, \"propertytypes\": {\"Depth\": \"string\"}},\n"
           "  {\"type\": \"tilelayer\", \"name\": \"Collision\", \"width\": 4, \"height\": 3, " + JsonData(form, kShapes) + "}]},\n"
           " {\"type\": \"objectgroup\", \"name\": \"Things\", \"objects\": [\n"
           "  {\"id\": 1, \"name\": \"Start\", \"type\": \"PlayerStart\", \"x\": 30, \"y\": 10, \"point\": true},\n"
           "  {\"id\": 2, \"name\": \"Pit\", \"class\": \"DamageZone\", \"x\": 0, \"y\": 60, \"width\": 96, \"height\": 12,"
           "   \"properties\": [{\"name\": \"Damage\", \"type\": \"int\", \"value\": 999}, {\"name\": \"Deadly\", \"type\": \"bool\", \"value\": true}]},\n"
           "  {\"id\": 3, \"name\": \"Crate\", \"type\": \"Ladder\", \"gid\": 2147483650, \"x\": 24, \"y\": 48, \"width\": 24, \"height\": 24}\n"
           " ]}]}\n";
}

// ------------------------------------------------------------ levels

struct Level {
    // Builder for level lumps: each call appends to b and returns the builder, so fields chain in
    // file order, little-endian through Put.
    Bytes b;
    Level& U8(uint64_t v) { Put(b, v, 1); return *this; }
    Level& U16(uint64_t v) { Put(b, v, 2); return *this; }
    Level& U32(uint64_t v) { Put(b, v, 4); return *this; }
    // Stores the float's IEEE bits as a 32-bit value; 1.0f is written as 0x3F800000.
    Level& F32(float v) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        return U32(u);
    }
    // Strings carry a single length byte before their bytes.
    Level& Str(const std::string& s) {
        Put(b, s.size(), 1);
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    Level& Type(const std::string& t) { PutType(b, t); return *this; }
};

// A 3 x 2 tiled level: tilesets "Ground" (4 tiles, with a picture) and
// "Shapes" (20, without), a drawn layer, the collision layer (flips), an
// object layer and an image layer with its picture.
std::vector<std::pair<std::string, Bytes>> TiledLevelLumps(const Bytes& image) {
    Level info;
    info.Type("MAPINFO").U8(4).U16(2).Str("Ground").U16(0).U16(4).Str("Shapes").U16(0).U16(20);
    Level drawn;
    drawn.Type("LAYERDATA1").Str("Tile").Str("Front").U16(1).Str("Depth").Str("-0.5").U16(0).U16(0).U16(3).U16(2);
    // Negative tile indices are written as 16-bit values, so -1 becomes 65535 (0xFFFF).
    for (int t : {0, 1, -1, 2, 3, -1}) drawn.U16(static_cast<uint16_t>(t));
    for (int f : {0, 1, 0, 2, 4, 0}) drawn.U16(static_cast<uint64_t>(f));
    Level clips;
    clips.Type("LAYERDATA1").Str("Tile").Str("Clips").U16(1).Str("Collision").Str("1").U16(0).U16(0).U16(3).U16(2);
    for (int t : {4, -1, 13, 15, 43, 4}) clips.U16(static_cast<uint16_t>(t));
    for (int f : {0, 0, 1, 3, 5, 0}) clips.U16(static_cast<uint64_t>(f));
    Level objects;
    objects.Type("LAYERDATA1").Str("Object").Str("Things").U16(0).U16(3);
    objects.Str("Cam").Str("PosCamBlocker").F32(40).F32(0).F32(0).F32(0).U16(65535).U16(1).Str("Flag").Str("1");
    objects.Str("Pit").Str("DamageZone").F32(0).F32(36).F32(72).F32(12).U16(150).U16(1).Str("Damage").Str("999");
    objects.Str("Warp").Str("WarpZone3").F32(10.5f).F32(2).F32(0).F32(0).U16(3).U16(2).Str("CameraX").Str("12.5").Str("CameraY").Str("-1");
    Level sky;
    sky.Type("LAYERDATA1").Str("Image").Str("Sky").U16(1).Str("AppearancesX").Str("8").F32(4).F32(-2);
    // Listed in byte order as LumpFile needs ('A' < 'I' < 'L' < 'T'); the same picture body is
    // stored under two names.
    return {{"AMapInfo", info.b},       {"Image|Sky", image},         {"Layer 00", drawn.b},
            {"Layer 01", clips.b},      {"Layer 02", objects.b},      {"Layer 03", sky.b},
            {"Tileset|Ground", image}};
}

// A line-art level of 2 x 1 chunks of 16 x 8 pixels, a front picture for
// one chunk, masks, and zones.
std::vector<std::pair<std::string, Bytes>> LineartLevelLumps(const Bytes& image) {
    Level info;
    info.Type("MAPINFO").U8(1).U32(2).U32(1).U32(0).U32(16).U32(8).U32(0).Str("Base").Str("Front").Str("Clip").U8(0).Str("");
    // Each clip lump's sixteen bytes count up from fill; clip(0xF0) holds F0 to FF without
    // wrapping.
    auto clip = [](uint8_t fill) {
        Level c;
        c.Type("CLIP").U8(0).U16(16).U16(8).U32(16);
        for (int i = 0; i < 16; ++i) c.U8(static_cast<uint8_t>(fill + i));
        return c.b;
    };
    Level zones;
    zones.Type("ZONEDATA").U32(2);
    zones.Str("Pit").Str("DamageZone").F32(0).F32(4).F32(32).F32(4).U32(2).Str("Damage").F32(999).Str("IsDeathPit").F32(1);
    zones.Str("Ice").Str("IcyZone").F32(0).F32(0).F32(8).F32(8).U32(1).Str("Friction").F32(0.1f);
    // Also in byte order: A, B, C, F, Z.
    return {{"AMapInfo", info.b}, {"Base000000", image}, {"Base001000", image},   {"Clip000000", clip(0)},
            {"Clip001000", clip(0xF0)}, {"Front000000", image}, {"ZoneLump", zones.b}};
}

// False when the file cannot be opened, the write is short or the close fails.
bool Write(const std::string& path, const Bytes& data) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    // Exit code 2 for wrong usage, 1 when a seed cannot be written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds OUTPUT_DIR\n");
        return 2;
    }
    const std::string out = argv[1];
    const std::vector<std::pair<std::string, Bytes>> images = {
        {"raw-2x2", ImagePayload(1, 2, 2, 16, 1)},
        {"dxt1-4x4", ImagePayload(3, 4, 4, 8, 0)},
        {"dxt1a-5x3", ImagePayload(4, 5, 3, 16, 2)},
        {"dxt3-4x4", ImagePayload(5, 4, 4, 16, 0)},
        {"dxt5-5x3", ImagePayload(6, 5, 3, 32, 1)},
        {"onepixel", ImagePayload(7, 9, 9, 4, 0)},
        {"no-compression", Bytes{0}},
    };
    const std::vector<std::pair<std::string, Bytes>> palettes = {
        {"two-colours-one-set", PalettePayload(2, {"Fire"})},
        {"three-colours-two-sets", PalettePayload(3, {"Fire", "Ice"})},
        {"empty", PalettePayload(0, {})},
    };
    const std::vector<std::pair<std::string, Bytes>> lumpFiles = {
        {"mixed", LumpFile({{"Alpha", Typed("IMAGE", images[0].second)},
                            {"Beta|x", Typed("PALETTE", palettes[0].second)},
                            {"Gamma", Script("return 1")}})},
        {"dxt5-image", LumpFile({{"Credits|Back0", Typed("IMAGE", images[4].second)}})},
        {"scripts", LumpFile({{"Enemies/Bat.lua", Script("x = 1")}, {"Main.lua", Script("")}})},
        {"empty", LumpFile({})},
    };
    const std::vector<std::pair<std::string, Bytes>> maps = {
        {"tmx-csv", Text(Tmx(Data::Csv))},
        {"tmx-tile-elements", Text(Tmx(Data::Tiles))},
        {"tmx-base64", Text(Tmx(Data::Base64))},
        {"tmx-zlib", Text(Tmx(Data::Zlib))},
        {"tmx-gzip", Text(Tmx(Data::Gzip))},
        {"tmx-gz-file", Deflate(Text(Tmx(Data::Csv)), true)},
        {"json-array", Text(Json(Data::Csv))},
        {"json-base64", Text(Json(Data::Base64))},
        {"json-zlib", Text(Json(Data::Zlib))},
        {"json-gzip", Text(Json(Data::Gzip))},
        {"json-gz-file", Deflate(Text(Json(Data::Zlib)), true)},
    };
    // The raw 2 x 2 image with its type field is reused for every picture lump in both levels.
    const Bytes picture = Typed("IMAGE", images[0].second);
    const std::vector<std::pair<std::string, Bytes>> levels = {
        {"tiled", LumpFile(TiledLevelLumps(picture))},
        {"lineart", LumpFile(LineartLevelLumps(picture))},
    };
    // Pointers to the seed lists keep the brace list from copying the vectors.
    for (const auto& [dir, seeds] : {std::pair{"/lump", &lumpFiles}, std::pair{"/image", &images},
                                     std::pair{"/palette", &palettes}, std::pair{"/map", &maps},
                                     std::pair{"/level", &levels}}) {
        const std::string folder = out + dir;
        // mkdir results are ignored, so existing folders pass; a folder that cannot be made shows
        // up as a failed write below.
        mkdir(out.c_str(), 0755);
        mkdir(folder.c_str(), 0755);
        for (const auto& [name, data] : *seeds) {
            if (!Write(folder + "/" + name, data)) {
                std::fprintf(stderr, "make_seeds: cannot write %s/%s\n", folder.c_str(), name.c_str());
                return 1;
            }
        }
    }
    return 0;
}
