// Levels packed by clfpack and read back by the engine: small Tiled maps in
// every encoding the editor saves (TMX csv / base64 / zlib / gzip, .tmx.gz,
// JSON), tilesets embedded and external, loaded through the map manager and
// probed pixel by pixel (flips included); maps the packer must refuse, each
// with one line and no output file; a line-art level cut into chunks; and
// the demo levels the build packs into the game tree.

#include <unistd.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "actor/PlayerPony.h"
#include "core/GlobalState.h"
#include "app/ScriptFamilies.h"
#include "entity/EntityManager.h"
#include "resource/CorvelLumpManager.h"
#include "script/DataLibrary.h"
#include "script/LuaManager.h"
#include "support/Process.h"
#include "support/TestEngine.h"
#include "tools/PngFixture.h"
#include "world/MapManager.h"
#include "physics/Solidity.h"
#include "world/TiledLevel.h"

namespace {

namespace fs = std::filesystem;

// ------------------------------------------------------------ encoders

std::string Base64(const std::string& bytes) {
    // The standard base64 alphabet. Each 3 input bytes become 4 characters, taken 6 bits at a time
    // from the top.
    static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Testing i + 2 < size, instead of i < size - 2, keeps the bound from wrapping for inputs
    // shorter than 2 bytes; the loop leaves 0, 1 or 2 bytes over.
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t v = static_cast<uint8_t>(bytes[i]) << 16 | static_cast<uint8_t>(bytes[i + 1]) << 8 |
                           static_cast<uint8_t>(bytes[i + 2]);
        for (int k = 3; k >= 0; --k) out += kAlphabet[(v >> (6 * k)) & 63];
    }
    // One byte left fills two characters, the second padded with zero bits, followed by "=="; two
    // bytes left give three characters and one "=". So 4 bytes become 8 characters, and the 48
    // bytes of a 12-cell layer need no padding.
    if (i + 1 == bytes.size()) {
        const uint32_t v = static_cast<uint8_t>(bytes[i]) << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        const uint32_t v = static_cast<uint8_t>(bytes[i]) << 16 | static_cast<uint8_t>(bytes[i + 1]) << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

// zlib (windowBits 15) or gzip (15 + 16) stream of `bytes`.
std::string Deflate(const std::string& bytes, bool gzip) {
    z_stream z{};
    // Level 9, memory level 8; windowBits 15 writes a zlib wrapper and 15 + 16 a gzip one. EXPECT,
    // not ASSERT, because gtest's ASSERT macros need a function returning void.
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, gzip ? 15 + 16 : 15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // A single Z_FINISH call returns Z_STREAM_END only if all the output fits, so the buffer is
    // deflateBound's worst case plus a margin. The string is then cut to what was written.
    std::string out(deflateBound(&z, bytes.size()) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Four bytes per gid, lowest first, the byte order base64 tile layers use: 2 | H (0x80000002)
// becomes 02 00 00 80.
std::string LittleEndianGids(const std::vector<uint32_t>& gids) {
    std::string out;
    for (uint32_t g : gids)
        for (int k = 0; k < 4; ++k) out += static_cast<char>((g >> (8 * k)) & 0xFF);
    return out;
}

// ------------------------------------------------------------ the map

// A 4 x 3 map. Tileset "Art" (a 50 x 30 picture: 2 whole tiles, the rest
// cut off) comes first, so the collision tileset "Shapes" (10 x 4 tiles,
// first id 3) starts at engine tile number 2 and a Shapes tile's code is
// gid - 2. Collision rows (code, flips):
//   row 0: 1        -        10 top half      12 left half, h-flip
//   row 1: -        40 1:1   40 v-flip         14 top-right quarter, diagonal
//   row 2: 1        1        -                 14, diagonal + h-flip
constexpr uint32_t H = 0x80000000u, V = 0x40000000u, D = 0x20000000u;
// Maps a collision shape code to the gid that shows it: Shapes starts at gid 3, so code 1 is gid 3
// and code 14 is gid 16.
uint32_t Code(int code) { return static_cast<uint32_t>(code + 2); }
// Row-major, 4 cells per row, as Tiled stores layers; the flip bits sit in the top three bits of a
// gid.
const std::vector<uint32_t> kCollision = {
    Code(1), 0,        Code(10),     Code(12) | H,
    0,       Code(40), Code(40) | V, Code(14) | D,
    Code(1), Code(1),  0,            Code(14) | D | H,
};
// gid 1 and gid 2 in the top row's first two cells and gid 2 mirrored (2147483650) in the last
// cell; every other cell is empty.
const std::vector<uint32_t> kArt = {1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2 | H};

// A world pixel and whether the loaded level must call it solid. Cells are 24 pixels, so (50, 20)
// lies in cell (2, 0) at local (2, 20).
struct Probe {
    int x, y;
    bool solid;
};
// The level is 96 x 72, and the last three probes expect pixels outside it to be solid. (75, 5) is
// local x 3 of cell (3, 0), left of the middle, so the mirrored left half leaves it open.
const Probe kProbes[] = {
    {5, 5, true},   {23, 23, true},  {30, 5, false},                       // full, empty
    {50, 5, true},  {50, 20, false},                                       // top half
    {75, 5, false}, {90, 5, true},                                         // left half mirrored: right half
    {26, 26, false}, {44, 44, true}, {46, 27, true}, {36, 29, false},      // 1:1 rising
    {68, 26, true}, {50, 44, false},                                       // 1:1 upside down: upper right
    {77, 42, true}, {90, 42, false}, {90, 29, false},                      // diagonal: bottom-left quarter
    {90, 66, true}, {77, 66, false}, {90, 53, false},                      // diagonal + h: bottom-right
    {5, 60, true},  {30, 60, true},  {60, 60, false},                      // row 2
    {-1, 5, true},  {96, 5, true},   {5, 72, true},                        // outside
};

// WriteMap tells TMX from JSON with >= JsonArray, so the JSON values must stay last. TmxGz is a
// csv map gzipped as a whole file.
enum class Format { TmxCsv, TmxXmlTiles, TmxBase64, TmxZlib, TmxGzip, TmxGz, JsonArray, JsonBase64, JsonZlib, JsonGzip };
// Whether the tilesets sit inside the map or in .tsx or .json files under src/art.
enum class Sets { Embedded, ExternalTsx, ExternalJson };

// One parameter of the encoding test; name becomes the test's suffix.
struct EncodingCase {
    const char* name;
    Format format;
    Sets sets;
};

class LevelPackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Headless with drawing off. The global data library and lump manager point at this
        // fixture's own members before the engine boots.
        ResetGlobalState();
        Global().headless = true;
        Global().drawingEnabled = false;
        dir_ = MakeTempDir("levelpack");
        // The old directory is kept so TearDown can change back; getcwd returns the buffer itself
        // on success.
        ASSERT_EQ(getcwd(savedCwd_, sizeof savedCwd_), savedCwd_);
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        fs::create_directories("Data/Maps");
        fs::create_directories("Data/Scripts/Maps");
        fs::create_directories("src/art");
        Global().dataLibrary = &library_;
        Global().lumpManager = &lumps_;
        // Only the Lua, entity and map managers are booted. The script families are registered
        // afterwards, on the Lua state the boot created.
        engine_.Boot({Managed::Lua, Managed::Entities, Managed::Maps});
        RegisterAllScriptFamilies(Global().luaManager->GetLuaState());
        // Art: two tiles and a ragged edge; Shapes: 40 tiles; Back: 4 x 2.
        std::vector<TestPixel> art(50 * 30, {200, 40, 40, 255});
        art[0] = {255, 0, 255, 255};  // the key colour of the "trans" attribute
        // 50 x 30 holds two whole 24-pixel tiles across and one down, with a 2-pixel column and a
        // 6-pixel row left over.
        ASSERT_TRUE(SavePng("src/art/art.png", 50, 30, art));
        // 240 x 96 is exactly 10 x 4 tiles.
        ASSERT_TRUE(SavePng("src/art/shapes.png", 240, 96, std::vector<TestPixel>(240 * 96, {0, 0, 255, 128})));
        ASSERT_TRUE(SavePng("src/art/back.png", 4, 2, std::vector<TestPixel>(8, {10, 20, 30, 255})));
    }
    // The lumps are closed and the engine shut down before the world geometry is cleared and the
    // old directory restored; global state is reset last.
    void TearDown() override {
        lumps_.Close();
        engine_.ShutDown();
        SetWorldGeometry(nullptr);
        EXPECT_EQ(chdir(savedCwd_), 0);
        ResetGlobalState();
    }

    // Binary, so gzip and zlib output is written byte for byte.
    static void Write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    // The packer runs in the temporary folder, so the manifest and output paths the tests pass can
    // be relative.
    ProcessResult Pack(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {IRONVALE_CLFPACK};
        argv.insert(argv.end(), args.begin(), args.end());
        ProcessOptions opts;
        opts.workingDir = dir_;
        return RunProcess(argv, opts);
    }

    // stderr is captured around the load, so the engine's messages go into *log and show only when
    // an assertion prints them.
    bool Load(const std::string& name, std::string* log = nullptr) {
        ::testing::internal::CaptureStderr();
        const bool ok = Global().mapManager->LoadMap(name);
        const std::string out = ::testing::internal::GetCapturedStderr();
        if (log) *log = out;
        return ok;
    }

    // ---- TMX pieces

    static std::string TmxTilesets(Sets sets) {
        // Embedded image paths are relative to the map in src/, hence art/...; Art's key colour is
        // given in its trans attribute.
        std::string art, shapes;
        if (sets == Sets::Embedded) {
            art = "<tileset firstgid=\"1\" name=\"Art\" tilewidth=\"24\" tileheight=\"24\" tilecount=\"2\" columns=\"2\">"
                  "<image source=\"art/art.png\" trans=\"ff00ff\" width=\"50\" height=\"30\"/></tileset>";
            shapes = "<tileset firstgid=\"3\" name=\"Shapes\" tilewidth=\"24\" tileheight=\"24\" tilecount=\"40\" columns=\"10\">"
                     "<image source=\"art/shapes.png\" width=\"240\" height=\"96\"/></tileset>";
        } else {
            // External sets leave only firstgid and a source path in the map;
            // WriteExternalTilesets writes the files themselves.
            const char* ext = sets == Sets::ExternalTsx ? ".tsx" : ".json";
            art = std::string("<tileset firstgid=\"1\" source=\"art/Art") + ext + "\"/>";
            shapes = std::string("<tileset firstgid=\"3\" source=\"art/Shapes") + ext + "\"/>";
        }
        return art + "\n" + shapes + "\n";
    }

    static std::string TmxData(Format f, const std::vector<uint32_t>& gids) {
        switch (f) {
        // One <tile gid=.../> element per cell.
        case Format::TmxXmlTiles: {
            std::string s = "<data>";
            for (uint32_t g : gids) s += "<tile gid=\"" + std::to_string(g) + "\"/>";
            return s + "</data>";
        }
        // The newline and indentation inside the element are kept, so the packer has to skip
        // whitespace around the base64 text.
        case Format::TmxBase64: return "<data encoding=\"base64\">\n  " + Base64(LittleEndianGids(gids)) + "\n</data>";
        case Format::TmxZlib:
            return "<data encoding=\"base64\" compression=\"zlib\">" + Base64(Deflate(LittleEndianGids(gids), false)) + "</data>";
        case Format::TmxGzip:
            return "<data encoding=\"base64\" compression=\"gzip\">" + Base64(Deflate(LittleEndianGids(gids), true)) + "</data>";
        // Plain csv, used for TmxCsv and for the csv inside .tmx.gz. A line break follows every
        // fourth value, one map row per line, and the last value has no comma. The collision
        // layer's first line is "3,0,12,2147483662,".
        default: {
            std::string s = "<data encoding=\"csv\">\n";
            for (size_t i = 0; i < gids.size(); ++i) s += std::to_string(gids[i]) + (i + 1 < gids.size() ? (i % 4 == 3 ? ",\n" : ",") : "\n");
            return s + "</data>";
        }
        }
    }

    // A point PlayerStart; a DamageZone typed through "class" instead of "type"; and a warp point
    // whose type warpzone3 is loaded into warp slot 3, carrying a float camera X and a spawn
    // number.
    static std::string Objects() {
        return "<objectgroup id=\"4\" name=\"Things\">\n"
               " <object id=\"1\" name=\"Start\" type=\"PlayerStart\" x=\"30\" y=\"10\"><point/></object>\n"
               " <object id=\"2\" name=\"Pit\" class=\"DamageZone\" x=\"0\" y=\"60\" width=\"96\" height=\"12\">\n"
               "  <properties><property name=\"Damage\" type=\"int\" value=\"999\"/>"
               "<property name=\"Deadly\" type=\"bool\" value=\"true\"/></properties></object>\n"
               " <object id=\"3\" name=\"Far\" type=\"warpzone3\" x=\"70.5\" y=\"20\">\n"
               "  <properties><property name=\"CameraX\" type=\"float\" value=\"12.5\"/>"
               "<property name=\"SpawnNumber\" type=\"int\" value=\"150\"/></properties></object>\n"
               "</objectgroup>\n";
    }

    // A 4 x 3 map of 24-pixel tiles holding an offset image layer, then a group with the Art layer
    // and collisionLayer (which may be empty), then the objects. Art's Depth here is an untyped
    // property, so its value is text.
    static std::string Tmx(Format f, Sets sets, const std::string& collisionLayer) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<map version=\"1.10\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"4\" height=\"3\" "
               "tilewidth=\"24\" tileheight=\"24\" infinite=\"0\">\n" +
               TmxTilesets(sets) +
               "<imagelayer id=\"1\" name=\"Back\" offsetx=\"8\" offsety=\"-4\"><image source=\"art/back.png\"/>"
               "<properties><property name=\"Depth\" type=\"float\" value=\"-0.9\"/></properties></imagelayer>\n"
               "<group id=\"9\" name=\"Tiles\">\n"
               "<layer id=\"2\" name=\"Art\" width=\"4\" height=\"3\"><properties>"
               "<property name=\"Depth\" value=\"-0.5\"/></properties>" +
               TmxData(f, kArt) + "</layer>\n" + collisionLayer + "</group>\n" + Objects() + "</map>\n";
    }

    // This layer is marked for collision by a bool Collision property; the JSON map marks its
    // collision layer only by the name "collision", and both load as collision.
    static std::string TmxCollisionLayer(Format f) {
        return "<layer id=\"3\" name=\"Solid\" width=\"4\" height=\"3\" opacity=\"0.5\"><properties>"
               "<property name=\"Collision\" type=\"bool\" value=\"true\"/></properties>" +
               TmxData(f, kCollision) + "</layer>\n";
    }

    // ---- JSON pieces

    static std::string JsonData(Format f, const std::vector<uint32_t>& gids) {
        // A plain JSON array of gids.
        if (f == Format::JsonArray) {
            std::string s = "\"data\": [";
            for (size_t i = 0; i < gids.size(); ++i) s += (i ? "," : "") + std::to_string(gids[i]);
            return s + "]";
        }
        // Otherwise base64 of the little-endian gids, compressed first for the zlib and gzip
        // formats.
        const std::string raw = LittleEndianGids(gids);
        if (f == Format::JsonBase64) return "\"encoding\": \"base64\", \"data\": \"" + Base64(raw) + "\"";
        const bool gzip = f == Format::JsonGzip;
        return std::string("\"encoding\": \"base64\", \"compression\": \"") + (gzip ? "gzip" : "zlib") +
               "\", \"data\": \"" + Base64(Deflate(raw, gzip)) + "\"";
    }

    // Art (true) or Shapes as JSON fields, with image paths relative to src/.
    static std::string JsonTilesetBody(bool art) {
        return art ? "\"name\": \"Art\", \"tilewidth\": 24, \"tileheight\": 24, \"tilecount\": 2, \"columns\": 2, "
                     "\"image\": \"art/art.png\", \"transparentcolor\": \"#ff00ff\", \"imagewidth\": 50, \"imageheight\": 30"
                   : "\"name\": \"Shapes\", \"tilewidth\": 24, \"tileheight\": 24, \"tilecount\": 40, \"columns\": 10, "
                     "\"image\": \"art/shapes.png\", \"imagewidth\": 240, \"imageheight\": 96";
    }

    // The same map as Tmx in Tiled's JSON form. Art's Depth is a typed string "-0.5" here, and
    // Start is a point with zero size.
    static std::string Json(Format f, Sets sets) {
        std::string tilesets;
        if (sets == Sets::Embedded) {
            tilesets = "{\"firstgid\": 1, " + JsonTilesetBody(true) + "}, {\"firstgid\": 3, " + JsonTilesetBody(false) + "}";
        } else {
            const char* ext = sets == Sets::ExternalTsx ? ".tsx" : ".json";
            tilesets = std::string("{\"firstgid\": 1, \"source\": \"art/Art") + ext + "\"}, {\"firstgid\": 3, \"source\": \"art/Shapes" + ext + "\"}";
        }
        return "{\"type\": \"map\", \"orientation\": \"orthogonal\", \"width\": 4, \"height\": 3, \"tilewidth\": 24, "
               "\"tileheight\": 24, \"infinite\": false, \"tilesets\": [" + tilesets + "], \"layers\": [\n"
               "{\"type\": \"imagelayer\", \"name\": \"Back\", \"image\": \"art/back.png\", \"offsetx\": 8, \"offsety\": -4, \"x\": 0, \"y\": 0,"
               " \"properties\": [{\"name\": \"Depth\", \"type\": \"float\", \"value\": -0.9}]},\n"
               "{\"type\": \"group\", \"name\": \"Tiles\", \"layers\": [\n"
               "{\"type\": \"tilelayer\", \"name\": \"Art\", \"width\": 4, \"height\": 3, " + JsonData(f, kArt) +
               ", \"properties\": [{\"name\": \"Depth\", \"type\": \"string\", \"value\": \"-0.5\"}]},\n"
               "{\"type\": \"tilelayer\", \"name\": \"collision\", \"width\": 4, \"height\": 3, " + JsonData(f, kCollision) + "}]},\n"
               "{\"type\": \"objectgroup\", \"name\": \"Things\", \"objects\": [\n"
               " {\"id\": 1, \"name\": \"Start\", \"type\": \"PlayerStart\", \"x\": 30, \"y\": 10, \"width\": 0, \"height\": 0, \"point\": true},\n"
               " {\"id\": 2, \"name\": \"Pit\", \"class\": \"DamageZone\", \"x\": 0, \"y\": 60, \"width\": 96, \"height\": 12,"
               "  \"properties\": [{\"name\": \"Damage\", \"type\": \"int\", \"value\": 999}, {\"name\": \"Deadly\", \"type\": \"bool\", \"value\": true}]},\n"
               " {\"id\": 3, \"name\": \"Far\", \"type\": \"warpzone3\", \"x\": 70.5, \"y\": 20, \"width\": 0, \"height\": 0,"
               "  \"properties\": [{\"name\": \"CameraX\", \"type\": \"float\", \"value\": 12.5}, {\"name\": \"SpawnNumber\", \"type\": \"int\", \"value\": 150}]}\n"
               "]}]}\n";
    }

    // External .tsx files give their image paths relative to src/art, their own folder. The Art
    // key colour is written in capitals here.
    void WriteExternalTilesets(Sets sets) {
        if (sets == Sets::ExternalTsx) {
            Write("src/art/Art.tsx", "<?xml version=\"1.0\"?>\n<tileset name=\"Art\" tilewidth=\"24\" tileheight=\"24\" "
                                     "tilecount=\"2\" columns=\"2\"><image source=\"art.png\" trans=\"FF00FF\"/></tileset>\n");
            Write("src/art/Shapes.tsx", "<?xml version=\"1.0\"?>\n<tileset name=\"Shapes\" tilewidth=\"24\" tileheight=\"24\" "
                                        "tilecount=\"40\" columns=\"10\"><image source=\"shapes.png\"/></tileset>\n");
        } else if (sets == Sets::ExternalJson) {
            // Paths inside an external tileset are relative to its own folder.
            std::string art = "{" + JsonTilesetBody(true) + "}", shapes = "{" + JsonTilesetBody(false) + "}";
            // 11 and 14 are the lengths of "art/art.png" and "art/shapes.png"; each is replaced by
            // the bare file name.
            art.replace(art.find("art/art.png"), 11, "art.png");
            shapes.replace(shapes.find("art/shapes.png"), 14, "shapes.png");
            Write("src/art/Art.json", art);
            Write("src/art/Shapes.json", shapes);
        }
    }

    // Writes the case's map and returns its path.
    std::string WriteMap(const EncodingCase& c) {
        WriteExternalTilesets(c.sets);
        // Relies on the JSON formats being declared after every TMX one.
        const bool json = c.format >= Format::JsonArray;
        const std::string path = std::string("src/map") + (json ? ".json" : c.format == Format::TmxGz ? ".tmx.gz" : ".tmx");
        // A .tmx.gz holds an ordinary csv map; the whole text is gzipped two lines below.
        const Format data = c.format == Format::TmxGz ? Format::TmxCsv : c.format;
        std::string text = json ? Json(data, c.sets) : Tmx(data, c.sets, TmxCollisionLayer(data));
        if (c.format == Format::TmxGz) text = Deflate(text, true);
        Write(path, text);
        return path;
    }

    std::string dir_;
    char savedCwd_[4096];
    DataLibrary library_;
    CorvelLumpManager lumps_;
    TestEngine engine_;
};

class LevelPackEncodingTest : public LevelPackTest, public ::testing::WithParamInterface<EncodingCase> {};

// Packs the case's map, reads its structure straight from the lumps with TiledLevel::Read, then
// loads it through the map manager to check solidity, the player start, the warp slot and the pack
// count.
TEST_P(LevelPackEncodingTest, PackedMapLoadsWithItsShapesFlipsObjectsAndImageLayer) {
    const std::string map = WriteMap(GetParam());
    const ProcessResult r = Pack({"--map", map, "Data/Maps/Small.clf"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    // A complete map must pack without any warning.
    EXPECT_EQ(r.err, "");

    // The structure, read by the engine's own level reader.
    lumps_.Open("Data/Maps/Small.clf");
    ASSERT_TRUE(lumps_.IsOpen());
    std::string error;
    ::testing::internal::CaptureStderr();
    // The reader's stderr is dropped; a failure comes back through error.
    std::unique_ptr<TiledLevel> level = TiledLevel::Read(lumps_, error);
    ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(level) << error;
    ASSERT_EQ(level->GetTilesets().size(), 2u);
    EXPECT_EQ(level->GetTilesets()[0].name, "Art");
    EXPECT_EQ(level->GetTilesets()[0].tileCount, 2);  // 50 x 30 holds two whole tiles
    ASSERT_TRUE(level->GetTilesets()[0].texture);
    // Only whole tiles are stored, 2 x 24 = 48 pixels across, with the ragged edge dropped.
    EXPECT_EQ(level->GetTilesets()[0].texture->GetWidth(), 48);
    EXPECT_EQ(level->GetTilesets()[1].tileCount, 40);
    ASSERT_EQ(level->GetTileLayers().size(), 2u);
    const TiledTileLayer& art = level->GetTileLayers()[0];
    EXPECT_FLOAT_EQ(art.depth, -0.5f);
    EXPECT_FALSE(art.collision);
    // Column by column: cell (3, 2) is column 3 row 2 -> index 11.
    EXPECT_EQ(art.tiles[0], 0);
    EXPECT_EQ(art.tiles[3], 1);   // (1, 0): gid 2
    EXPECT_EQ(art.tiles[11], 1);  // (3, 2): gid 2, mirrored
    EXPECT_EQ(art.flips[11], 1);
    // Art tiles are stored as gid - 1, and an empty cell as -1: index 1 is column 0, row 1, which
    // is empty in kArt.
    EXPECT_EQ(art.tiles[1], -1);
    EXPECT_TRUE(level->GetTileLayers()[1].collision);
    // Column 3, row 1 holds Code(14) | D; the code comes back without the flip bits.
    EXPECT_EQ(level->GetCollisionCode(3, 1), 14);
    ASSERT_EQ(level->GetObjects().size(), 3u);
    const TiledObject& pit = level->GetObjects()[1];
    EXPECT_EQ(pit.type, "DamageZone");  // from "class"
    EXPECT_FLOAT_EQ(pit.width, 96.0f);
    ASSERT_TRUE(FindLevelProperty(pit.properties, "Damage"));
    EXPECT_EQ(*FindLevelProperty(pit.properties, "Damage"), "999");
    EXPECT_EQ(*FindLevelProperty(pit.properties, "Deadly"), "1");
    EXPECT_EQ(pit.spawnNumber, 65534);  // none given
    // A warp point is where the player's feet land; the level stores the
    // corner of its 19 x 52 box: floor(70.5 - 9.5), 20 - 52.
    const TiledObject& far = level->GetObjects()[2];
    EXPECT_FLOAT_EQ(far.x, 61.0f);
    EXPECT_FLOAT_EQ(far.y, -32.0f);
    EXPECT_EQ(*FindLevelProperty(far.properties, "CameraX"), "12.5");
    EXPECT_EQ(far.spawnNumber, 150);  // arrives as written
    ASSERT_EQ(level->GetImageLayers().size(), 1u);
    EXPECT_EQ(level->GetImageLayers()[0].name, "Back");
    EXPECT_FLOAT_EQ(level->GetImageLayers()[0].x, 8.0f);
    EXPECT_FLOAT_EQ(level->GetImageLayers()[0].y, -4.0f);
    ASSERT_TRUE(level->GetImageLayers()[0].image);
    EXPECT_EQ(level->GetImageLayers()[0].image->GetWidth(), 4);
    level.reset();
    lumps_.Close();

    // The whole load: solidity, the player start, the warp slot, the pack.
    std::string log;
    ASSERT_TRUE(Load("Small", &log)) << log;
    int32_t w = 0, h = 0;
    Global().mapManager->GetLevelSize(w, h);
    // 4 x 3 tiles of 24 pixels.
    EXPECT_EQ(w, 96);
    EXPECT_EQ(h, 72);
    // Covers every shape and flip, and the outside of the level, as listed in kProbes.
    for (const Probe& p : kProbes) EXPECT_EQ(IsWorldPixelSolid(p.x, p.y), p.solid) << p.x << "," << p.y;
    float x = 0, y = 0, z = 0;
    Global().mapManager->GetPlayerDrop(x, y, z);
    EXPECT_FLOAT_EQ(x, 20.0f);  // the feet at (30, 10): the box corner
    // x is 30 - 10 and y is 10 - 52.
    EXPECT_FLOAT_EQ(y, -42.0f);
    const WarpSlot* slot = Global().mapManager->GetWarpSlot(3);
    ASSERT_TRUE(slot);
    EXPECT_TRUE(slot->used);
    EXPECT_FLOAT_EQ(slot->cameraX, 12.5f);
    EXPECT_EQ(Global().mapManager->GetPackCount(), 1);
}

// Each Format appears exactly once, and each tileset placement several times; the lambda names
// every instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Encodings, LevelPackEncodingTest,
    ::testing::Values(EncodingCase{"TmxCsvEmbedded", Format::TmxCsv, Sets::Embedded},
                      EncodingCase{"TmxTileElementsTsx", Format::TmxXmlTiles, Sets::ExternalTsx},
                      EncodingCase{"TmxBase64Tsx", Format::TmxBase64, Sets::ExternalTsx},
                      EncodingCase{"TmxZlibJsonTilesets", Format::TmxZlib, Sets::ExternalJson},
                      EncodingCase{"TmxGzipEmbedded", Format::TmxGzip, Sets::Embedded},
                      EncodingCase{"TmxGzFile", Format::TmxGz, Sets::ExternalTsx},
                      EncodingCase{"JsonArrayEmbedded", Format::JsonArray, Sets::Embedded},
                      EncodingCase{"JsonBase64JsonTilesets", Format::JsonBase64, Sets::ExternalJson},
                      EncodingCase{"JsonZlibTsx", Format::JsonZlib, Sets::ExternalTsx},
                      EncodingCase{"JsonGzipEmbedded", Format::JsonGzip, Sets::Embedded}),
    [](const ::testing::TestParamInfo<EncodingCase>& info) { return std::string(info.param.name); });

// The tileset picture keeps only whole tiles (48 x 24), and the key colour from trans becomes
// alpha 0.
TEST_F(LevelPackTest, TransparentColourAndWholeTilesReachTheTilesetPicture) {
    Write("src/map.tmx", Tmx(Format::TmxCsv, Sets::Embedded, TmxCollisionLayer(Format::TmxCsv)));
    ASSERT_EQ(Pack({"--map", "src/map.tmx", "Data/Maps/Small.clf"}).exitStatus, 0);
    lumps_.Open("Data/Maps/Small.clf");
    // The offsets used below (width at 17, height at 21, byte count at 25, pixels from 29) are
    // ImageBody's layout without its 10-byte type field.
    auto payload = lumps_.ReadPayload("Tileset|Art", "IMAGE");
    ASSERT_TRUE(payload);
    // Flag, frame w/h, offsets, w, h, data size; then rows bottom first.
    const uint8_t* d = payload->data;
    // Reads a little-endian signed 32-bit value at a payload offset.
    auto i32 = [&](size_t at) { return static_cast<int32_t>(d[at] | d[at + 1] << 8 | d[at + 2] << 16 | d[at + 3] << 24); };
    EXPECT_EQ(i32(17), 48);
    EXPECT_EQ(i32(21), 24);
    EXPECT_EQ(i32(25), 48 * 24 * 4);
    // The picture's top-left pixel (the key colour) is the last row's first.
    const uint8_t* topLeft = d + 29 + 23 * 48 * 4;
    // The key colour pixel is transparent; its neighbour in art.png is plain red and stays opaque.
    EXPECT_EQ(topLeft[3], 0);
    EXPECT_EQ(topLeft[4 + 3], 255);
}

// A map without any collision layer still packs, with one warning line naming the file, and
// nothing inside the level is solid.
TEST_F(LevelPackTest, MapWithoutCollisionLayerPacksWithOneWarningAndNothingSolid) {
    Write("src/map.tmx", Tmx(Format::TmxCsv, Sets::Embedded, ""));
    const ProcessResult r = Pack({"--map", "src/map.tmx", "Data/Maps/Open.clf"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("src/map.tmx"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("no collision layer"), std::string::npos) << r.err;
    std::string log;
    ASSERT_TRUE(Load("Open", &log)) << log;
    for (const Probe& p : kProbes) {
        // Only the level's own 96 x 72 area is open; probes outside it stay solid.
        const bool inside = p.x >= 0 && p.y >= 0 && p.x < 96 && p.y < 72;
        EXPECT_EQ(IsWorldPixelSolid(p.x, p.y), !inside) << p.x << "," << p.y;
    }
}

// One map the packer must refuse, made by editing the text of the good TMX map.
struct RefusedCase {
    const char* name;
    std::string (*make)(const std::string& good);  // the map text from a good one
    const char* file;                              // the file the message names
    const char* reason;                            // part of the reason
};

// Replaces only the first occurrence. Missing text is a test failure, so a changed fixture cannot
// silently turn a refusal case into the good map.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
    const size_t at = s.find(from);
    if (at == std::string::npos) {
        ADD_FAILURE() << "fixture text not found: " << from;
        return s;
    }
    return s.replace(at, from.size(), to);
}

// Replaces the first layer's whole <data> element.
std::string ReplaceData(std::string s, const std::string& data) {
    // The first <data> belongs to the Art layer, since the image layer before it has none; 7 is
    // the length of "</data>".
    const size_t from = s.find("<data"), to = s.find("</data>");
    if (from == std::string::npos || to == std::string::npos) {
        ADD_FAILURE() << "no <data> element";
        return s;
    }
    return s.replace(from, to + 7 - from, data);
}

// Each case changes one thing in the good map. The tile-size edit matches up to "infinite", so
// only the map's own tile size changes, not the tilesets', which also read 24. CsvTooShort removes
// Art's last value with its comma, leaving 11 values for 12 cells. TileBeyondItsTileset puts gid
// 50 there, the 48th Shapes tile of 40.
const RefusedCase kRefused[] = {
    {"SixteenPixelTiles", [](const std::string& g) { return Replace(g, "tilewidth=\"24\" tileheight=\"24\" infinite", "tilewidth=\"16\" tileheight=\"16\" infinite"); },
     "src/map.tmx", "levels use 24 x 24"},
    {"Isometric", [](const std::string& g) { return Replace(g, "orthogonal", "isometric"); }, "src/map.tmx", "isometric"},
    {"Staggered", [](const std::string& g) { return Replace(g, "orthogonal", "staggered"); }, "src/map.tmx", "staggered"},
    {"Hexagonal", [](const std::string& g) { return Replace(g, "orthogonal", "hexagonal"); }, "src/map.tmx", "hexagonal"},
    {"Infinite", [](const std::string& g) { return Replace(g, "infinite=\"0\"", "infinite=\"1\""); }, "src/map.tmx", "infinite"},
    {"MissingExternalTileset", [](const std::string& g) {
         // A tileset file that does not exist, placed before Shapes; the message must name the
         // missing .tsx, not the map.
         return Replace(g, "<tileset firstgid=\"3\" name=\"Shapes\"", "<tileset firstgid=\"40\" source=\"art/Gone.tsx\"/><tileset firstgid=\"3\" name=\"Shapes\""); },
     "src/art/Gone.tsx", "cannot be read"},
    {"MissingImage", [](const std::string& g) { return Replace(g, "art/shapes.png", "art/nothing.png"); }, "src/map.tmx", "art/nothing.png"},
    {"SmallerThanATile", [](const std::string& g) { return Replace(g, "art/shapes.png", "art/back.png"); }, "src/map.tmx", "smaller than one"},
    {"TilesetSpacing", [](const std::string& g) { return Replace(g, "name=\"Shapes\"", "name=\"Shapes\" spacing=\"1\""); }, "src/map.tmx", "spacing"},
    {"UnknownObjectType", [](const std::string& g) { return Replace(g, "type=\"PlayerStart\"", "type=\"Dragon\""); }, "src/map.tmx", "'Dragon'"},
    {"WarpSlotWithTwoDigits", [](const std::string& g) { return Replace(g, "warpzone3", "WarpZone12"); }, "src/map.tmx", "'WarpZone12'"},
    {"SpawnWithoutNumber", [](const std::string& g) { return Replace(g, "type=\"PlayerStart\"", "type=\"Spawn\""); }, "src/map.tmx", "SpawnNumber"},
    {"SpawnNumberTooLarge", [](const std::string& g) { return Replace(g, "value=\"150\"", "value=\"70000\""); }, "src/map.tmx", "SpawnNumber"},
    {"DamagedXml", [](const std::string& g) { return g.substr(0, g.size() / 2); }, "src/map.tmx", "damaged XML"},
    {"DamagedBase64", [](const std::string& g) {
         // "@@@@" contains no base64 characters at all.
         return ReplaceData(g, "<data encoding=\"base64\">@@@@</data>"); },
     "src/map.tmx", "damaged base64"},
    {"DamagedZlib", [](const std::string& g) {
         // Valid base64 of bytes that are not a zlib stream.
         return ReplaceData(g, "<data encoding=\"base64\" compression=\"zlib\">" + Base64("not zlib data at all") + "</data>"); },
     "src/map.tmx", "damaged zlib"},
    {"ZstdData", [](const std::string& g) {
         // The message must name the unsupported compression.
         return ReplaceData(g, "<data encoding=\"base64\" compression=\"zstd\">AAAA</data>"); },
     "src/map.tmx", "zstd"},
    {"CsvTooShort", [](const std::string& g) { return Replace(g, ",2147483650", ""); }, "src/map.tmx", "csv values"},
    {"Base64WrongLength", [](const std::string& g) {
         // Three gids are 12 bytes, but the 4 x 3 layer needs 48.
         return ReplaceData(g, "<data encoding=\"base64\">" + Base64(LittleEndianGids({1, 2, 3})) + "</data>"); },
     "src/map.tmx", "bytes of tiles"},
    // Tile layers cover the map exactly: the engine sizes a level by its
    // widest layer times its tallest.
    {"LayerWiderThanTheMap", [](const std::string& g) { return Replace(g, "name=\"Art\" width=\"4\"", "name=\"Art\" width=\"5\""); },
     "src/map.tmx", "is 5 x 3 tiles but the map is 4 x 3"},
    {"TileBeyondItsTileset", [](const std::string& g) { return Replace(g, "2147483650", "50"); }, "src/map.tmx", "beyond the 40 whole tiles"},
    {"HexagonalRotationBit", [](const std::string& g) { return Replace(g, "2147483650", std::to_string(0x10000002u)); }, "src/map.tmx", "hexagonal way"},
    {"TwoCollisionLayers", [](const std::string& g) {
         // A property named "collision" on Art, even with an empty value, makes it a second
         // collision layer.
         return Replace(g, "name=\"Art\" width=\"4\" height=\"3\"><properties>", "name=\"Art\" width=\"4\" height=\"3\"><properties><property name=\"collision\" value=\"\"/>"); },
     "src/map.tmx", "collision layers"},
    {"PolygonObject", [](const std::string& g) { return Replace(g, "<point/>", "<polygon points=\"0,0 5,5 0,5\"/>"); }, "src/map.tmx", "polygon"},
    {"RotatedObject", [](const std::string& g) { return Replace(g, "x=\"0\" y=\"60\"", "x=\"0\" y=\"60\" rotation=\"45\""); }, "src/map.tmx", "rotated"},
    {"NotAMap", [](const std::string&) { return std::string("<?xml version=\"1.0\"?><tileset/>"); }, "src/map.tmx", "not a Tiled map"},
    {"DamagedIntProperty", [](const std::string& g) { return Replace(g, "value=\"999\"", "value=\"lots\""); }, "src/map.tmx", "'lots'"},
};

class LevelPackRefusalTest : public LevelPackTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(LevelPackRefusalTest, RefusedWithOneLineNamingTheFileAndNoOutput) {
    // The good map: embedded tilesets, csv layers. Its Art layer's last tile
    // (2 | H = 2147483650) is what several cases rewrite.
    const std::string good = Tmx(Format::TmxCsv, Sets::Embedded, TmxCollisionLayer(Format::TmxCsv));
    // Several cases rewrite this value, so the fixture is checked once here before any of them
    // runs.
    ASSERT_NE(good.find("2147483650"), std::string::npos);
    Write("src/map.tmx", GetParam().make(good));
    const ProcessResult r = Pack({"--map", "src/map.tmx", "Data/Maps/Bad.clf"});
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.rfind("clfpack: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(GetParam().file), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(GetParam().reason), std::string::npos) << r.err;
    // Data/Maps must stay empty: a refused map leaves neither the output nor a temporary file.
    EXPECT_TRUE(fs::is_empty("Data/Maps")) << "an output or temporary file was left behind";
}

INSTANTIATE_TEST_SUITE_P(Maps, LevelPackRefusalTest, ::testing::ValuesIn(kRefused),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// The JSON map's own damage: a cut document, a negative gid, one gid too many (13 for 12 cells),
// extra text at the start of the base64 data and of the gzip data, and the same orientation and
// infinite refusals as in TMX.
TEST_F(LevelPackTest, DamagedJsonAndJsonTilesAreRefused) {
    struct Case {
        std::string text;
        const char* reason;
    } cases[] = {
        {"{\"type\": \"map\", \"width\": ", "damaged JSON"},
        {Replace(Json(Format::JsonArray, Sets::Embedded), "\"data\": [1,", "\"data\": [-1,"), "damaged tile"},
        {Replace(Json(Format::JsonArray, Sets::Embedded), "\"data\": [1,", "\"data\": [1,1,"), "13 tiles for 12 cells"},
        {Replace(Json(Format::JsonBase64, Sets::Embedded), "\"encoding\": \"base64\", \"data\": \"", "\"encoding\": \"base64\", \"data\": \"A"), "damaged base64"},
        {Replace(Json(Format::JsonGzip, Sets::Embedded), "\"compression\": \"gzip\", \"data\": \"", "\"compression\": \"gzip\", \"data\": \"AAAA"), "damaged gzip"},
        {Replace(Json(Format::JsonArray, Sets::Embedded), "\"orientation\": \"orthogonal\"", "\"orientation\": \"isometric\""), "isometric"},
        {Replace(Json(Format::JsonArray, Sets::Embedded), "\"infinite\": false", "\"infinite\": true"), "infinite"},
    };
    for (const Case& c : cases) {
        Write("src/map.json", c.text);
        const ProcessResult r = Pack({"--map", "src/map.json", "Data/Maps/Bad.clf"});
        EXPECT_EQ(r.exitStatus, 1) << c.reason;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find("src/map.json"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        // Each case must leave Data/Maps empty.
        EXPECT_TRUE(fs::is_empty("Data/Maps")) << c.reason;
    }
}

TEST_F(LevelPackTest, LineartLevelIsCutIntoChunksWithItsMaskAndZones) {
    // A 40 x 20 picture in 16-pixel chunks: 3 x 2 chunks, the last column
    // and row only partly covered. Collision: alpha >= 128 is solid; one
    // opaque pixel per corner region and a faint (alpha 100) pixel.
    std::vector<TestPixel> mask(40 * 20, {0, 0, 0, 0});
    // Row-major index into the 40-pixel-wide mask.
    auto at = [&](int x, int y) -> TestPixel& { return mask[static_cast<size_t>(y) * 40 + x]; };
    at(0, 0) = {0, 0, 0, 255};
    // Alpha 128 is exactly at the threshold, so (17, 3) is solid while (16, 3) beside it is not;
    // the alpha-100 pixel at (5, 5) stays open.
    at(17, 3) = {255, 255, 255, 128};
    at(39, 19) = {9, 9, 9, 200};
    at(5, 5) = {0, 0, 0, 100};
    ASSERT_TRUE(SavePng("src/collision.png", 40, 20, mask));
    ASSERT_TRUE(SavePng("src/base.png", 40, 20, std::vector<TestPixel>(800, {50, 60, 70, 255})));
    // The chunk size, the base and collision pictures, and one zone given as name, type, x y w h,
    // then property name and value pairs.
    Write("src/level.manifest",
          "# test level\nchunk 16 16\nbase base.png\ncollision collision.png\n"
          "zone Pit DamageZone 0 10 40 10 Damage 999 IsDeathPit 1\n");
    const ProcessResult r = Pack({"--lineart", "src/level.manifest", "Data/Maps/Art.clf"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    std::string log;
    ASSERT_TRUE(Load("Art", &log)) << log;
    ASSERT_EQ(Global().mapManager->GetLevelKind(), MapManager::LevelKind::kLineart);
    int32_t w = 0, h = 0;
    Global().mapManager->GetLevelSize(w, h);
    // 40 x 20 is rounded up to whole 16-pixel chunks: 3 x 16 = 48 and 2 x 16 = 32.
    EXPECT_EQ(w, 48);
    EXPECT_EQ(h, 32);
    const Probe probes[] = {
        {0, 0, true},   {1, 0, false},  {17, 3, true},  {16, 3, false}, {39, 19, true},
        {38, 19, false}, {5, 5, false}, {20, 10, false},
        {40, 0, true},  {47, 31, true}, {10, 20, true},  // past the picture: solid
    };
    for (const Probe& p : probes) EXPECT_EQ(IsWorldPixelSolid(p.x, p.y), p.solid) << p.x << "," << p.y;
    // The manifest's single zone line becomes the one entity in this list.
    EntityList* damage = Global().entityManager->FindSpecialList("Damage Zone List");
    ASSERT_TRUE(damage);
    EXPECT_EQ(damage->Count(), 1);
}

TEST_F(LevelPackTest, LineartManifestMistakesAreRefusedByLine) {
    ASSERT_TRUE(SavePng("src/base.png", 40, 20, std::vector<TestPixel>(800, {50, 60, 70, 255})));
    ASSERT_TRUE(SavePng("src/small.png", 20, 20, std::vector<TestPixel>(400, {50, 60, 70, 255})));
    // No collision line; pictures of different sizes; an 8 x 8 chunk refused at its own line; an
    // unknown keyword; a missing picture; a zone with too few numbers. Each must give one line,
    // exit 1, and no file.
    struct Case {
        const char* manifest;
        const char* reason;
    } cases[] = {
        {"base base.png\n", "needs a 'base' and a 'collision'"},
        {"base base.png\ncollision small.png\n", "same size"},
        {"base base.png\ncollision base.png\nchunk 8 8\n", "src/level.manifest:3:"},
        {"base base.png\ncollision base.png\nsparkle on\n", "unknown line 'sparkle'"},
        {"base base.png\ncollision gone.png\n", "gone.png"},
        {"base base.png\ncollision base.png\nzone A DamageZone 0 0 5\n", "src/level.manifest:3:"},
    };
    for (const Case& c : cases) {
        Write("src/level.manifest", c.manifest);
        const ProcessResult r = Pack({"--lineart", "src/level.manifest", "Data/Maps/Art.clf"});
        EXPECT_EQ(r.exitStatus, 1) << c.manifest;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        EXPECT_TRUE(fs::is_empty("Data/Maps")) << c.manifest;
    }
}

// ------------------------------------------------------------ hostile maps

// A zlib or gzip stream of head + `count` x unit + tail, made piece by piece
// so a bomb never sits in the test's memory whole.
std::string DeflateRepeated(const std::string& head, const std::string& unit, size_t count, const std::string& tail,
                            bool gzip) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, gzip ? 15 + 16 : 15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out;
    char buffer[1 << 16];
    // Feeds one string while draining 64 KiB of output at a time. It repeats while the buffer came
    // back full or input remains, so every compressed byte is collected.
    auto feed = [&](const std::string& bytes, int flush) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        z.avail_in = static_cast<uInt>(bytes.size());
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, flush);
            out.append(buffer, sizeof buffer - z.avail_out);
        } while (z.avail_out == 0 || z.avail_in > 0);
    };
    feed(head, Z_NO_FLUSH);
    // Units gathered into pieces of about a megabyte.
    const size_t perPiece = std::max<size_t>(1, (1u << 20) / std::max<size_t>(1, unit.size()));
    std::string piece;
    for (size_t i = 0; i < perPiece; ++i) piece += unit;
    for (size_t done = 0; done < count; done += perPiece) {
        // Only the last piece can be short, and it is cut to the units left.
        if (count - done < perPiece) piece.resize((count - done) * unit.size());
        feed(piece, Z_NO_FLUSH);
    }
    // Z_FINISH with the tail ends the stream and writes the zlib or gzip trailer.
    feed(tail, Z_FINISH);
    deflateEnd(&z);
    return out;
}

// Builds all count copies in memory; used only for the property floods, which stay a few
// megabytes.
std::string Repeat(const std::string& unit, size_t count) {
    std::string out;
    out.reserve(unit.size() * count);
    for (size_t i = 0; i < count; ++i) out += unit;
    return out;
}

// Maps made to hurt a reader that runs inside the game: nesting that would
// overflow the stack, bombs that would inflate or parse into gigabytes,
// layers that would size the level beyond memory, counts that would wrap,
// numbers that would overflow the engine's integers, and damage the
// parsers let through. Each is refused with one line, small on disk.
struct HostileCase {
    const char* name;
    const char* path;  // the map file under the test folder
    // Gets the good TMX and JSON texts and returns the file's content; some cases also write a
    // picture into src/art.
    std::string (*make)(const std::string& tmx, const std::string& json);
    const char* reason;
};

// Puts the object at the end of the Things layer.
std::string AddObject(const std::string& tmx, const std::string& object) {
    return Replace(tmx, "</objectgroup>", object + "\n</objectgroup>");
}

// Each bomb goes just past the limit its message names: 2,000,000 empty objects against 262144,
// 22,000,000 numbers against 20971520 values, 4,500,000 elements against 4456448, 5,300,000
// attributes against 5242880, and 257 pieces of 1 MiB against 256 MiB.
const HostileCase kHostile[] = {
    // Stack: a value 100,000 arrays deep, as an object's id.
    {"JsonIdNestedDeep", "src/map.json",
     [](const std::string&, const std::string& j) {
         // 100,000 nested brackets, far past the 256-level limit.
         return Replace(j, "{\"id\": 1,", "{\"id\": " + std::string(100000, '[') + std::string(100000, ']') + ",");
     },
     "nests deeper than 256 levels"},
    // A value nested less deep still never reaches a message whole.
    {"JsonIdArrayInAMessage", "src/map.json",
     [](const std::string&, const std::string& j) {
         // 200 levels stay under the limit; the id then shows as "(an array)" in the message,
         // while the polygon is what is refused.
         return Replace(j, "{\"id\": 3,", "{\"id\": " + std::string(200, '[') + std::string(200, ']') + ", \"polygon\": [],");
     },
     "object 'Far' (id (an array)) is a polygon"},
    // Bombs: a few kilobytes that inflate to megabytes of markup.
    {"GzipJsonOfEmptyObjects", "src/map.json",
     [](const std::string&, const std::string&) { return DeflateRepeated("[", "{},", 2000000, "{}]", true); },
     "more than 262144 arrays and objects"},
    {"GzipJsonOfNumbers", "src/map.json",
     [](const std::string&, const std::string&) { return DeflateRepeated("{\"type\": \"map\", \"x\": [", "0,", 22000000, "0]}", true); },
     "more than 20971520 values"},
    {"GzipTmxOfEmptyElements", "src/map.tmx.gz",
     [](const std::string&, const std::string&) { return DeflateRepeated("<map>", "<a/>", 4500000, "</map>", true); },
     "more than 4456448 elements"},
    {"GzipTmxOfAttributes", "src/map.tmx.gz",
     [](const std::string&, const std::string&) { return DeflateRepeated("<map ", "a=\"\" ", 5300000, "/>", true); },
     "more than 5242880 attributes"},
    {"GzipPastTheTextBound", "src/map.tmx.gz",
     [](const std::string&, const std::string&) { return DeflateRepeated("<map>", std::string(1 << 20, ' '), 257, "</map>", true); },
     "inflates to more than the 256 MiB"},
    // Layers: one 32767 x 1, as in a map that made the engine allocate
    // 7 GB, against a 4 x 3 map.
    {"JsonLayerWiderThanTheMap", "src/map.json",
     [](const std::string&, const std::string& j) {
         return Replace(j, "\"name\": \"Art\", \"width\": 4, \"height\": 3", "\"name\": \"Art\", \"width\": 32767, \"height\": 1");
     },
     "tile layer 'Art' is 32767 x 1 tiles but the map is 4 x 3"},
    // Counts: 65,537 properties would wrap the 16-bit count.
    {"ObjectWith65537Properties", "src/map.tmx",
     [](const std::string& t, const std::string&) {
         const std::string deadly = "<property name=\"Deadly\" type=\"bool\" value=\"true\"/>";
         // Pit already has Damage and Deadly, so 65535 more make 65537.
         return Replace(t, deadly, deadly + Repeat("<property name=\"p\" value=\"\"/>", 65535));
     },
     "object 'Pit' in layer 'Things' has too many properties (65537, at most 65535)"},
    {"LayerWith65536Properties", "src/map.tmx",
     [](const std::string& t, const std::string&) {
         // Art's one Depth property is replaced by 65536 properties.
         return Replace(t, "<property name=\"Depth\" value=\"-0.5\"/>", Repeat("<property name=\"p\" value=\"\"/>", 65536));
     },
     "layer 'Art' has too many properties (65536"},
    // Numbers the engine reads: out of range or not numbers at all.
    {"BlockerFlagOverflows", "src/map.tmx",
     [](const std::string& t, const std::string&) {
         // A camera blocker whose Flag is far beyond a byte.
         return AddObject(t, "<object id=\"5\" name=\"Cam\" type=\"PosCamBlocker\" x=\"5\" y=\"0\"><properties>"
                             "<property name=\"Flag\" value=\"1e30\"/></properties></object>");
     },
     "object 'Cam' in layer 'Things' has the Flag '1e30', which is not a whole number from 0 to 255"},
    {"PusherSpeedIsNoNumber", "src/map.tmx",
     [](const std::string& t, const std::string&) {
         return AddObject(t, "<object id=\"5\" name=\"Push\" type=\"CamPusher\" x=\"5\" y=\"0\" width=\"9\" height=\"9\">"
                             "<properties><property name=\"Speed\" value=\"fast\"/></properties></object>");
     },
     "has the Speed 'fast', which is not a whole number from 0 to 65535"},
    {"DamageIsFractional", "src/map.tmx",
     [](const std::string& t, const std::string&) { return Replace(t, "type=\"int\" value=\"999\"", "type=\"float\" value=\"2.5\""); },
     "has the Damage '2.5', which is not a whole number"},
    {"WarpCameraBeyondAnyLevel", "src/map.tmx",
     [](const std::string& t, const std::string&) { return Replace(t, "value=\"12.5\"", "value=\"1e8\""); },
     "has the CameraX '1e8', which is not a number from -2097152 to 2097152"},
    {"LayerDepthIsNoNumber", "src/map.tmx",
     [](const std::string& t, const std::string&) { return Replace(t, "<property name=\"Depth\" value=\"-0.5\"/>", "<property name=\"Depth\" value=\"deep\"/>"); },
     "layer 'Art' has the Depth 'deep'"},
    {"ObjectBeyondAnyLevel", "src/map.tmx",
     [](const std::string& t, const std::string&) { return Replace(t, "x=\"0\" y=\"60\"", "x=\"0\" y=\"6e7\""); },
     "has the damaged y '6e7'"},
    // Damage the parsers let through.
    {"SecondRootElement", "src/map.tmx", [](const std::string& t, const std::string&) { return t + "<map/>\n"; },
     "a second root element '<map>'"},
    {"TextAfterTheRoot", "src/map.tmx", [](const std::string& t, const std::string&) { return t + "trailing words\n"; },
     "text after its root element"},
    {"UndefinedEntity", "src/map.tmx",
     [](const std::string& t, const std::string&) { return Replace(t, "name=\"Things\"", "name=\"Th&foo;ings\""); },
     "the undefined entity '&foo;'"},
    {"DocumentTypeWithEntities", "src/map.tmx",
     [](const std::string& t, const std::string&) {
         // A document type with its own rules is refused even when its entity is never used.
         return Replace(t, "<map ", "<!DOCTYPE map [<!ENTITY foo \"bar\">]>\n<map ");
     },
     "document type with its own rules"},
    {"BytesAfterAZlibLayer", "src/map.tmx",
     [](const std::string& t, const std::string&) {
         // The text "tail" follows a complete zlib stream inside Art's data.
         return ReplaceData(t, "<data encoding=\"base64\" compression=\"zlib\">" +
                                   Base64(Deflate(LittleEndianGids(kArt), false) + "tail") + "</data>");
     },
     "tile layer 'Art' has bytes after the end of its zlib data"},
    {"BytesAfterAGzipFile", "src/map.tmx.gz", [](const std::string& t, const std::string&) { return Deflate(t, true) + "tail"; },
     "has bytes after the end of its gzip data"},
    {"JsonInfiniteIsText", "src/map.json",
     [](const std::string&, const std::string& j) { return Replace(j, "\"infinite\": false", "\"infinite\": \"yes\""); },
     "the map has the damaged infinite 'yes'; true or false expected"},
    {"TmxInfiniteIsTwo", "src/map.tmx",
     [](const std::string& t, const std::string&) { return Replace(t, "infinite=\"0\"", "infinite=\"2\""); },
     "the map has the damaged infinite '2'; 0 or 1 expected"},
    // A picture bomb: a few bytes whose header declares 60000 x 60000
    // pixels, which a decoder would allocate whole (14 GB).
    {"TilesetPictureDeclaresAHugeSize", "src/map.tmx",
     [](const std::string& t, const std::string&) {
         const unsigned char header[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                         0, 0, 0xea, 0x60, 0, 0, 0xea, 0x60, 8, 6, 0, 0, 0};
         // make writes this picture itself before the map refers to it; the file holds only the
         // listed bytes, with no pixel data.
         std::ofstream("src/art/huge.png", std::ios::binary).write(reinterpret_cast<const char*>(header), sizeof header);
         return Replace(t, "art/art.png", "art/huge.png");
     },
     "image 'src/art/huge.png' is 60000 x 60000 pixels"},
    {"TilesetPictureIsNoPng", "src/map.tmx",
     [](const std::string& t, const std::string&) {
         // A file named .png that holds other bytes.
         std::ofstream("src/art/plain.png", std::ios::binary) << "BM not a png at all, just some bytes";
         return Replace(t, "art/art.png", "art/plain.png");
     },
     "image 'src/art/plain.png' is not a PNG picture"},
    {"JsonLayerNameIsNoText", "src/map.json",
     [](const std::string&, const std::string& j) { return Replace(j, "\"name\": \"Things\"", "\"name\": [[1]]"); },
     "a layer has the name (an array), which is not text"},
};

class LevelPackHostileTest : public LevelPackTest, public ::testing::WithParamInterface<HostileCase> {};

// Both good texts are built, and each case edits the one it needs.
TEST_P(LevelPackHostileTest, RefusedWithOneLine) {
    const std::string tmx = Tmx(Format::TmxCsv, Sets::Embedded, TmxCollisionLayer(Format::TmxCsv));
    const std::string json = Json(Format::JsonArray, Sets::Embedded);
    const HostileCase& c = GetParam();
    Write(c.path, c.make(tmx, json));
    // 4u << 20 is 4 MiB: each case must stay small on disk and become large only when inflated or
    // parsed.
    ASSERT_LT(fs::file_size(c.path), 4u << 20) << "hostile maps stay small on disk";
    const ProcessResult r = Pack({"--map", c.path, "Data/Maps/Bad.clf"});
    EXPECT_EQ(r.exitStatus, 1) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    // The line must start with the program name and the map's path.
    EXPECT_EQ(r.err.rfind(std::string("clfpack: ") + c.path + ": ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_empty("Data/Maps")) << "an output or temporary file was left behind";
}

INSTANTIATE_TEST_SUITE_P(Maps, LevelPackHostileTest, ::testing::ValuesIn(kHostile),
                         [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

TEST_F(LevelPackTest, TileObjectsReachTheLevelAsTheirBoundingBoxes) {
    // Tiled places a tile object by its bottom-left corner; before version
    // 0.10 it saved no size (the tile's own, 24 x 24). "Crate" covers
    // (24, 24) to (48, 72); "Old", flipped, (48, 48) to (72, 72).
    const std::string tmx = Replace(Tmx(Format::TmxCsv, Sets::Embedded, TmxCollisionLayer(Format::TmxCsv)), " <object id=\"2\"",
                                    " <object id=\"7\" name=\"Crate\" type=\"Ladder\" gid=\"3\" x=\"24\" y=\"72\" width=\"24\" height=\"48\"/>\n"
                                    " <object id=\"8\" name=\"Old\" type=\"Water\" gid=\"2147483651\" x=\"48\" y=\"72\"/>\n"
                                    " <object id=\"2\"");
    // The same two tile objects in the JSON map.
    const std::string json = Replace(Json(Format::JsonArray, Sets::Embedded), " {\"id\": 2,",
                                     " {\"id\": 7, \"name\": \"Crate\", \"type\": \"Ladder\", \"gid\": 3, \"x\": 24, \"y\": 72, \"width\": 24, \"height\": 48},\n"
                                     " {\"id\": 8, \"name\": \"Old\", \"type\": \"Water\", \"gid\": 2147483651, \"x\": 48, \"y\": 72},\n"
                                     " {\"id\": 2,");
    // Both files pack to Tiles.clf in turn; each result is read back before the next pass
    // overwrites it.
    for (const auto& [path, text] : {std::pair{"src/tiles.tmx", tmx}, std::pair{"src/tiles.json", json}}) {
        SCOPED_TRACE(path);
        Write(path, text);
        const ProcessResult r = Pack({"--map", path, "Data/Maps/Tiles.clf"});
        ASSERT_EQ(r.exitStatus, 0) << r.err;
        lumps_.Open("Data/Maps/Tiles.clf");
        std::string error;
        ::testing::internal::CaptureStderr();
        std::unique_ptr<TiledLevel> level = TiledLevel::Read(lumps_, error);
        ::testing::internal::GetCapturedStderr();
        // Closed before the checks, so the next pass can open the newly packed file.
        lumps_.Close();
        ASSERT_TRUE(level) << error;
        struct Box {
            const char* name;
            float x, y, w, h;
        } expected[] = {{"Crate", 24, 24, 24, 48}, {"Old", 48, 48, 24, 24}, {"Pit", 0, 60, 96, 12}};
        // Objects are found by name. Pit, a plain rectangle, must keep its own box.
        for (const Box& box : expected) {
            auto object = std::find_if(level->GetObjects().begin(), level->GetObjects().end(),
                                       [&](const TiledObject& o) { return o.name == box.name; });
            ASSERT_NE(object, level->GetObjects().end()) << box.name;
            EXPECT_FLOAT_EQ(object->x, box.x) << box.name;
            EXPECT_FLOAT_EQ(object->y, box.y) << box.name;
            EXPECT_FLOAT_EQ(object->width, box.w) << box.name;
            EXPECT_FLOAT_EQ(object->height, box.h) << box.name;
        }
    }
}

TEST_F(LevelPackTest, ATilesetOnlyTheCollisionLayerUsesIsPackedWithoutItsPicture) {
    // "Shapes" appears only in the collision layer: its record stays (it
    // numbers the tiles), its picture stays out, and the load says nothing.
    Write("src/map.tmx", Tmx(Format::TmxCsv, Sets::Embedded, TmxCollisionLayer(Format::TmxCsv)));
    ProcessResult r = Pack({"--map", "src/map.tmx", "Data/Maps/Small.clf"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    lumps_.Open("Data/Maps/Small.clf");
    EXPECT_GE(lumps_.FindLump("Tileset|Art"), 0);
    // FindLump returns a negative number for a lump that is absent.
    EXPECT_LT(lumps_.FindLump("Tileset|Shapes"), 0);
    lumps_.Close();
    std::string log;
    ASSERT_TRUE(Load("Small", &log)) << log;
    EXPECT_EQ(log.find("has no image lump"), std::string::npos) << log;
    EXPECT_EQ(Global().mapManager->GetTiledLevel()->GetTilesets().size(), 2u);
    // Cell (0, 0) holds Shapes code 1, which is fully solid.
    EXPECT_TRUE(IsWorldPixelSolid(5, 5));  // Shapes' tiles still collide

    // Once a drawn layer shows a Shapes tile (gid 3), its picture is packed.
    Write("src/map.tmx", Replace(Tmx(Format::TmxCsv, Sets::Embedded, TmxCollisionLayer(Format::TmxCsv)), "1,2,0,0,", "1,2,3,0,"));
    // "1,2,0,0," is Art's first csv row, and its third cell becomes gid 3, the first Shapes tile.
    r = Pack({"--map", "src/map.tmx", "Data/Maps/Drawn.clf"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    lumps_.Open("Data/Maps/Drawn.clf");
    EXPECT_GE(lumps_.FindLump("Tileset|Shapes"), 0);
    lumps_.Close();
}

// The demo levels as the build packs them into the game tree.
TEST_F(LevelPackTest, DemoLevelsFromTheGameTreeLoad) {
    // The levels the build packed, copied so that the engine loads them from this test's own
    // Data/Maps.
    for (const char* name : {"TiledDemo", "LineartDemo"}) {
        const std::string from = std::string(IRONVALE_GAME_DIR) + "/Data/Maps/" + name + ".clf";
        ASSERT_TRUE(fs::exists(from)) << from;
        fs::copy_file(from, std::string("Data/Maps/") + name + ".clf");
    }
    std::string log;
    ASSERT_TRUE(Load("TiledDemo", &log)) << log;
    int32_t w = 0, h = 0;
    Global().mapManager->GetLevelSize(w, h);
    // 3840 x 720 is 160 x 30 tiles of 24 pixels.
    EXPECT_EQ(w, 3840);
    EXPECT_EQ(h, 720);
    // Row 24 spans y 576 to 599; column 10, row 23 spans x 240 to 263 and y 552 to 575.
    const Probe tiled[] = {
        {5, 100, true},      // the left wall
        {72, 560, false},    // air at the start
        {72, 580, true},     // the ground (row 24)
        {262, 574, true},    // 1:1 rising tile at column 10, row 23: lower right
        {242, 554, false},   // its upper left
        {2530, 700, false},  // the death pit has no floor
        {1500, 660, false},  // in the pool
        {1500, 680, true},   // the pool's floor
    };
    for (const Probe& p : tiled) EXPECT_EQ(IsWorldPixelSolid(p.x, p.y), p.solid) << p.x << "," << p.y;
    float x = 0, y = 0, z = 0;
    Global().mapManager->GetPlayerDrop(x, y, z);
    EXPECT_FLOAT_EQ(x, 72.0f);
    EXPECT_FLOAT_EQ(y, 524.0f);
    // Warp slots 0 to 3 must all be used.
    for (int slot = 0; slot < 4; ++slot) EXPECT_TRUE(Global().mapManager->GetWarpSlot(slot)->used) << slot;

    ASSERT_TRUE(Load("LineartDemo", &log)) << log;
    Global().mapManager->GetLevelSize(w, h);
    EXPECT_EQ(w, 2048);
    EXPECT_EQ(h, 768);
    EXPECT_TRUE(IsWorldPixelSolid(5, 300));     // the left wall
    EXPECT_FALSE(IsWorldPixelSolid(300, 100));  // sky
    EXPECT_TRUE(IsWorldPixelSolid(300, 760));   // deep ground
    EXPECT_FALSE(IsWorldPixelSolid(1250, 760)); // the pit
}

TEST_F(LevelPackTest, ListShowsTheLumpsOfThePackedDemoLevel) {
    const std::string demo = std::string(IRONVALE_GAME_DIR) + "/Data/Maps/TiledDemo.clf";
    const ProcessResult r = Pack({"--list", demo});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // "NAME  TYPE  SIZE" a lump (names may hold blanks), then the total.
    std::istringstream lines(r.out);
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);) all.push_back(line);
    ASSERT_GE(all.size(), 2u) << r.out;
    std::map<std::string, std::pair<std::string, uint64_t>> lumps;
    uint64_t sum = 0;
    // Every line except the last is one lump. It is split from the right: the last blank-separated
    // field is the size, the one before it the type, and the rest, with its padding trimmed, the
    // name, since names such as "Layer 00" hold blanks.
    for (size_t i = 0; i + 1 < all.size(); ++i) {
        std::string line = all[i];
        const size_t sizeAt = line.find_last_of(' ') + 1;
        const uint64_t size = std::stoull(line.substr(sizeAt));
        // Drops the padding before the size; the type is cut off the same way two lines below.
        line = line.substr(0, line.find_last_not_of(' ', sizeAt - 1) + 1);
        const size_t typeAt = line.find_last_of(' ') + 1;
        const std::string type = line.substr(typeAt);
        const std::string name = line.substr(0, line.find_last_not_of(' ', typeAt - 1) + 1);
        lumps[name] = {type, size};
        sum += size;
    }
    EXPECT_EQ(lumps["AMapInfo"].first, "MAPINFO");
    EXPECT_EQ(lumps["Layer 00"].first, "LAYERDATA1");
    EXPECT_EQ(lumps["Tileset|Terrain"].first, "IMAGE");
    // Raw RGBA of the whole tiles, behind the type field and the header.
    EXPECT_GT(lumps["Tileset|Terrain"].second, 240u * 240u * 4u);
    EXPECT_EQ(lumps.count("Tileset|Collision"), 0u) << "the collision shapes are never drawn";
    // The total line counts the lump lines, sums their sizes, and gives the whole file's size.
    EXPECT_EQ(all.back(), std::to_string(all.size() - 1) + " lumps, " + std::to_string(sum) +
                              " bytes (the whole file: " + std::to_string(fs::file_size(demo)) + " bytes)");
}

}  // namespace
