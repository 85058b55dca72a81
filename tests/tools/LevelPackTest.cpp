// Levels packed by clfpack and read back by the engine: small Tiled maps in
// every encoding the editor saves (TMX csv / base64 / zlib / gzip, .tmx.gz,
// JSON), tilesets embedded and external, loaded through the map manager and
// probed pixel by pixel (flips included); maps the packer must refuse, each
// with one line and no output file; a line-art level cut into chunks; and
// the demo levels the build packs into the game tree.

#include <unistd.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "actor/PlayerPony.h"
#include "core/GlobalState.h"
#include "core/ScriptFamilies.h"
#include "entity/EntityManager.h"
#include "resource/CorvelLumpManager.h"
#include "script/DataLibrary.h"
#include "script/LuaManager.h"
#include "support/Process.h"
#include "tools/PngFixture.h"
#include "world/MapManager.h"
#include "world/Solidity.h"
#include "world/TiledLevel.h"

namespace {

namespace fs = std::filesystem;

// ------------------------------------------------------------ encoders

std::string Base64(const std::string& bytes) {
    static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t v = static_cast<uint8_t>(bytes[i]) << 16 | static_cast<uint8_t>(bytes[i + 1]) << 8 |
                           static_cast<uint8_t>(bytes[i + 2]);
        for (int k = 3; k >= 0; --k) out += kAlphabet[(v >> (6 * k)) & 63];
    }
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
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, gzip ? 15 + 16 : 15, 8, Z_DEFAULT_STRATEGY), Z_OK);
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
uint32_t Code(int code) { return static_cast<uint32_t>(code + 2); }
const std::vector<uint32_t> kCollision = {
    Code(1), 0,        Code(10),     Code(12) | H,
    0,       Code(40), Code(40) | V, Code(14) | D,
    Code(1), Code(1),  0,            Code(14) | D | H,
};
const std::vector<uint32_t> kArt = {1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2 | H};

struct Probe {
    int x, y;
    bool solid;
};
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

enum class Format { TmxCsv, TmxXmlTiles, TmxBase64, TmxZlib, TmxGzip, TmxGz, JsonArray, JsonBase64, JsonZlib, JsonGzip };
enum class Sets { Embedded, ExternalTsx, ExternalJson };

struct EncodingCase {
    const char* name;
    Format format;
    Sets sets;
};

class LevelPackTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobalState();
        Global().headless = true;
        Global().drawingEnabled = false;
        dir_ = MakeTempDir("levelpack");
        ASSERT_EQ(getcwd(savedCwd_, sizeof savedCwd_), savedCwd_);
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        fs::create_directories("Data/Maps");
        fs::create_directories("Data/Scripts/Maps");
        fs::create_directories("src/art");
        Global().dataLibrary = &library_;
        Global().lumpManager = &lumps_;
        Global().luaManager = new LuaManager();
        Global().entityManager = new EntityManager();
        Global().mapManager = new MapManager();
        RegisterAllScriptFamilies(Global().luaManager->GetLuaState());
        // Art: two tiles and a ragged edge; Shapes: 40 tiles; Back: 4 x 2.
        std::vector<TestPixel> art(50 * 30, {200, 40, 40, 255});
        art[0] = {255, 0, 255, 255};  // the key colour of the "trans" attribute
        ASSERT_TRUE(SavePng("src/art/art.png", 50, 30, art));
        ASSERT_TRUE(SavePng("src/art/shapes.png", 240, 96, std::vector<TestPixel>(240 * 96, {0, 0, 255, 128})));
        ASSERT_TRUE(SavePng("src/art/back.png", 4, 2, std::vector<TestPixel>(8, {10, 20, 30, 255})));
    }
    void TearDown() override {
        lumps_.Close();
        delete Global().mapManager;
        delete Global().entityManager;
        delete Global().luaManager;
        SetWorldGeometry(nullptr);
        EXPECT_EQ(chdir(savedCwd_), 0);
        ResetGlobalState();
    }

    static void Write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    ProcessResult Pack(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {IRONVALE_CLFPACK};
        argv.insert(argv.end(), args.begin(), args.end());
        ProcessOptions opts;
        opts.workingDir = dir_;
        return RunProcess(argv, opts);
    }

    bool Load(const std::string& name, std::string* log = nullptr) {
        ::testing::internal::CaptureStderr();
        const bool ok = Global().mapManager->LoadMap(name);
        const std::string out = ::testing::internal::GetCapturedStderr();
        if (log) *log = out;
        return ok;
    }

    // ---- TMX pieces

    static std::string TmxTilesets(Sets sets) {
        std::string art, shapes;
        if (sets == Sets::Embedded) {
            art = "<tileset firstgid=\"1\" name=\"Art\" tilewidth=\"24\" tileheight=\"24\" tilecount=\"2\" columns=\"2\">"
                  "<image source=\"art/art.png\" trans=\"ff00ff\" width=\"50\" height=\"30\"/></tileset>";
            shapes = "<tileset firstgid=\"3\" name=\"Shapes\" tilewidth=\"24\" tileheight=\"24\" tilecount=\"40\" columns=\"10\">"
                     "<image source=\"art/shapes.png\" width=\"240\" height=\"96\"/></tileset>";
        } else {
            const char* ext = sets == Sets::ExternalTsx ? ".tsx" : ".json";
            art = std::string("<tileset firstgid=\"1\" source=\"art/Art") + ext + "\"/>";
            shapes = std::string("<tileset firstgid=\"3\" source=\"art/Shapes") + ext + "\"/>";
        }
        return art + "\n" + shapes + "\n";
    }

    static std::string TmxData(Format f, const std::vector<uint32_t>& gids) {
        switch (f) {
        case Format::TmxXmlTiles: {
            std::string s = "<data>";
            for (uint32_t g : gids) s += "<tile gid=\"" + std::to_string(g) + "\"/>";
            return s + "</data>";
        }
        case Format::TmxBase64: return "<data encoding=\"base64\">\n  " + Base64(LittleEndianGids(gids)) + "\n</data>";
        case Format::TmxZlib:
            return "<data encoding=\"base64\" compression=\"zlib\">" + Base64(Deflate(LittleEndianGids(gids), false)) + "</data>";
        case Format::TmxGzip:
            return "<data encoding=\"base64\" compression=\"gzip\">" + Base64(Deflate(LittleEndianGids(gids), true)) + "</data>";
        default: {
            std::string s = "<data encoding=\"csv\">\n";
            for (size_t i = 0; i < gids.size(); ++i) s += std::to_string(gids[i]) + (i + 1 < gids.size() ? (i % 4 == 3 ? ",\n" : ",") : "\n");
            return s + "</data>";
        }
        }
    }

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

    static std::string TmxCollisionLayer(Format f) {
        return "<layer id=\"3\" name=\"Solid\" width=\"4\" height=\"3\" opacity=\"0.5\"><properties>"
               "<property name=\"Collision\" type=\"bool\" value=\"true\"/></properties>" +
               TmxData(f, kCollision) + "</layer>\n";
    }

    // ---- JSON pieces

    static std::string JsonData(Format f, const std::vector<uint32_t>& gids) {
        if (f == Format::JsonArray) {
            std::string s = "\"data\": [";
            for (size_t i = 0; i < gids.size(); ++i) s += (i ? "," : "") + std::to_string(gids[i]);
            return s + "]";
        }
        const std::string raw = LittleEndianGids(gids);
        if (f == Format::JsonBase64) return "\"encoding\": \"base64\", \"data\": \"" + Base64(raw) + "\"";
        const bool gzip = f == Format::JsonGzip;
        return std::string("\"encoding\": \"base64\", \"compression\": \"") + (gzip ? "gzip" : "zlib") +
               "\", \"data\": \"" + Base64(Deflate(raw, gzip)) + "\"";
    }

    static std::string JsonTilesetBody(bool art) {
        return art ? "\"name\": \"Art\", \"tilewidth\": 24, \"tileheight\": 24, \"tilecount\": 2, \"columns\": 2, "
                     "\"image\": \"art/art.png\", \"transparentcolor\": \"#ff00ff\", \"imagewidth\": 50, \"imageheight\": 30"
                   : "\"name\": \"Shapes\", \"tilewidth\": 24, \"tileheight\": 24, \"tilecount\": 40, \"columns\": 10, "
                     "\"image\": \"art/shapes.png\", \"imagewidth\": 240, \"imageheight\": 96";
    }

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

    void WriteExternalTilesets(Sets sets) {
        if (sets == Sets::ExternalTsx) {
            Write("src/art/Art.tsx", "<?xml version=\"1.0\"?>\n<tileset name=\"Art\" tilewidth=\"24\" tileheight=\"24\" "
                                     "tilecount=\"2\" columns=\"2\"><image source=\"art.png\" trans=\"FF00FF\"/></tileset>\n");
            Write("src/art/Shapes.tsx", "<?xml version=\"1.0\"?>\n<tileset name=\"Shapes\" tilewidth=\"24\" tileheight=\"24\" "
                                        "tilecount=\"40\" columns=\"10\"><image source=\"shapes.png\"/></tileset>\n");
        } else if (sets == Sets::ExternalJson) {
            // Paths inside an external tileset are relative to its own folder.
            std::string art = "{" + JsonTilesetBody(true) + "}", shapes = "{" + JsonTilesetBody(false) + "}";
            art.replace(art.find("art/art.png"), 11, "art.png");
            shapes.replace(shapes.find("art/shapes.png"), 14, "shapes.png");
            Write("src/art/Art.json", art);
            Write("src/art/Shapes.json", shapes);
        }
    }

    // Writes the case's map and returns its path.
    std::string WriteMap(const EncodingCase& c) {
        WriteExternalTilesets(c.sets);
        const bool json = c.format >= Format::JsonArray;
        const std::string path = std::string("src/map") + (json ? ".json" : c.format == Format::TmxGz ? ".tmx.gz" : ".tmx");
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
};

class LevelPackEncodingTest : public LevelPackTest, public ::testing::WithParamInterface<EncodingCase> {};

TEST_P(LevelPackEncodingTest, PackedMapLoadsWithItsShapesFlipsObjectsAndImageLayer) {
    const std::string map = WriteMap(GetParam());
    const ProcessResult r = Pack({"--map", map, "Data/Maps/Small.clf"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.err, "");

    // The structure, read by the engine's own level reader.
    lumps_.Open("Data/Maps/Small.clf");
    ASSERT_TRUE(lumps_.IsOpen());
    std::string error;
    ::testing::internal::CaptureStderr();
    std::unique_ptr<TiledLevel> level = TiledLevel::Read(lumps_, error);
    ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(level) << error;
    ASSERT_EQ(level->GetTilesets().size(), 2u);
    EXPECT_EQ(level->GetTilesets()[0].name, "Art");
    EXPECT_EQ(level->GetTilesets()[0].tileCount, 2);  // 50 x 30 holds two whole tiles
    ASSERT_TRUE(level->GetTilesets()[0].texture);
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
    EXPECT_EQ(art.tiles[1], -1);
    EXPECT_TRUE(level->GetTileLayers()[1].collision);
    EXPECT_EQ(level->GetCollisionCode(3, 1), 14);
    ASSERT_EQ(level->GetObjects().size(), 3u);
    const TiledObject& pit = level->GetObjects()[1];
    EXPECT_EQ(pit.type, "DamageZone");  // from "class"
    EXPECT_FLOAT_EQ(pit.width, 96.0f);
    ASSERT_TRUE(FindLevelProperty(pit.properties, "Damage"));
    EXPECT_EQ(*FindLevelProperty(pit.properties, "Damage"), "999");
    EXPECT_EQ(*FindLevelProperty(pit.properties, "Deadly"), "1");
    EXPECT_EQ(pit.spawnNumber, 65534);  // none given
    const TiledObject& far = level->GetObjects()[2];
    EXPECT_FLOAT_EQ(far.x, 70.5f);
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
    EXPECT_EQ(w, 96);
    EXPECT_EQ(h, 72);
    for (const Probe& p : kProbes) EXPECT_EQ(IsWorldPixelSolid(p.x, p.y), p.solid) << p.x << "," << p.y;
    float x = 0, y = 0, z = 0;
    Global().mapManager->GetPlayerDrop(x, y, z);
    EXPECT_FLOAT_EQ(x, 30.0f);
    EXPECT_FLOAT_EQ(y, 10.0f);
    const WarpSlot* slot = Global().mapManager->GetWarpSlot(3);
    ASSERT_TRUE(slot);
    EXPECT_TRUE(slot->used);
    EXPECT_FLOAT_EQ(slot->cameraX, 12.5f);
    EXPECT_EQ(Global().mapManager->GetPackCount(), 1);
}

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

TEST_F(LevelPackTest, TransparentColourAndWholeTilesReachTheTilesetPicture) {
    Write("src/map.tmx", Tmx(Format::TmxCsv, Sets::Embedded, TmxCollisionLayer(Format::TmxCsv)));
    ASSERT_EQ(Pack({"--map", "src/map.tmx", "Data/Maps/Small.clf"}).exitStatus, 0);
    lumps_.Open("Data/Maps/Small.clf");
    auto payload = lumps_.ReadPayload("Tileset|Art", "IMAGE");
    ASSERT_TRUE(payload);
    // Flag, frame w/h, offsets, w, h, data size; then rows bottom first.
    const uint8_t* d = payload->data;
    auto i32 = [&](size_t at) { return static_cast<int32_t>(d[at] | d[at + 1] << 8 | d[at + 2] << 16 | d[at + 3] << 24); };
    EXPECT_EQ(i32(17), 48);
    EXPECT_EQ(i32(21), 24);
    EXPECT_EQ(i32(25), 48 * 24 * 4);
    // The picture's top-left pixel (the key colour) is the last row's first.
    const uint8_t* topLeft = d + 29 + 23 * 48 * 4;
    EXPECT_EQ(topLeft[3], 0);
    EXPECT_EQ(topLeft[4 + 3], 255);
}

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
        const bool inside = p.x >= 0 && p.y >= 0 && p.x < 96 && p.y < 72;
        EXPECT_EQ(IsWorldPixelSolid(p.x, p.y), !inside) << p.x << "," << p.y;
    }
}

struct RefusedCase {
    const char* name;
    std::string (*make)(const std::string& good);  // the map text from a good one
    const char* file;                              // the file the message names
    const char* reason;                            // part of the reason
};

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
    const size_t from = s.find("<data"), to = s.find("</data>");
    if (from == std::string::npos || to == std::string::npos) {
        ADD_FAILURE() << "no <data> element";
        return s;
    }
    return s.replace(from, to + 7 - from, data);
}

const RefusedCase kRefused[] = {
    {"SixteenPixelTiles", [](const std::string& g) { return Replace(g, "tilewidth=\"24\" tileheight=\"24\" infinite", "tilewidth=\"16\" tileheight=\"16\" infinite"); },
     "src/map.tmx", "levels use 24 x 24"},
    {"Isometric", [](const std::string& g) { return Replace(g, "orthogonal", "isometric"); }, "src/map.tmx", "isometric"},
    {"Staggered", [](const std::string& g) { return Replace(g, "orthogonal", "staggered"); }, "src/map.tmx", "staggered"},
    {"Hexagonal", [](const std::string& g) { return Replace(g, "orthogonal", "hexagonal"); }, "src/map.tmx", "hexagonal"},
    {"Infinite", [](const std::string& g) { return Replace(g, "infinite=\"0\"", "infinite=\"1\""); }, "src/map.tmx", "infinite"},
    {"MissingExternalTileset", [](const std::string& g) {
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
         return ReplaceData(g, "<data encoding=\"base64\">@@@@</data>"); },
     "src/map.tmx", "damaged base64"},
    {"DamagedZlib", [](const std::string& g) {
         return ReplaceData(g, "<data encoding=\"base64\" compression=\"zlib\">" + Base64("not zlib data at all") + "</data>"); },
     "src/map.tmx", "damaged zlib"},
    {"ZstdData", [](const std::string& g) {
         return ReplaceData(g, "<data encoding=\"base64\" compression=\"zstd\">AAAA</data>"); },
     "src/map.tmx", "zstd"},
    {"CsvTooShort", [](const std::string& g) { return Replace(g, ",2147483650", ""); }, "src/map.tmx", "csv values"},
    {"Base64WrongLength", [](const std::string& g) {
         return ReplaceData(g, "<data encoding=\"base64\">" + Base64(LittleEndianGids({1, 2, 3})) + "</data>"); },
     "src/map.tmx", "bytes of tiles"},
    {"LayerWiderThanItsData", [](const std::string& g) { return Replace(g, "name=\"Art\" width=\"4\"", "name=\"Art\" width=\"5\""); }, "src/map.tmx", "csv values"},
    {"TileBeyondItsTileset", [](const std::string& g) { return Replace(g, "2147483650", "50"); }, "src/map.tmx", "beyond the 40 whole tiles"},
    {"HexagonalRotationBit", [](const std::string& g) { return Replace(g, "2147483650", std::to_string(0x10000002u)); }, "src/map.tmx", "hexagonal way"},
    {"TwoCollisionLayers", [](const std::string& g) {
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
    ASSERT_NE(good.find("2147483650"), std::string::npos);
    Write("src/map.tmx", GetParam().make(good));
    const ProcessResult r = Pack({"--map", "src/map.tmx", "Data/Maps/Bad.clf"});
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.rfind("clfpack: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(GetParam().file), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(GetParam().reason), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_empty("Data/Maps")) << "an output or temporary file was left behind";
}

INSTANTIATE_TEST_SUITE_P(Maps, LevelPackRefusalTest, ::testing::ValuesIn(kRefused),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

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
        EXPECT_TRUE(fs::is_empty("Data/Maps")) << c.reason;
    }
}

TEST_F(LevelPackTest, LineartLevelIsCutIntoChunksWithItsMaskAndZones) {
    // A 40 x 20 picture in 16-pixel chunks: 3 x 2 chunks, the last column
    // and row only partly covered. Collision: alpha >= 128 is solid; one
    // opaque pixel per corner region and a faint (alpha 100) pixel.
    std::vector<TestPixel> mask(40 * 20, {0, 0, 0, 0});
    auto at = [&](int x, int y) -> TestPixel& { return mask[static_cast<size_t>(y) * 40 + x]; };
    at(0, 0) = {0, 0, 0, 255};
    at(17, 3) = {255, 255, 255, 128};
    at(39, 19) = {9, 9, 9, 200};
    at(5, 5) = {0, 0, 0, 100};
    ASSERT_TRUE(SavePng("src/collision.png", 40, 20, mask));
    ASSERT_TRUE(SavePng("src/base.png", 40, 20, std::vector<TestPixel>(800, {50, 60, 70, 255})));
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
    EXPECT_EQ(w, 48);
    EXPECT_EQ(h, 32);
    const Probe probes[] = {
        {0, 0, true},   {1, 0, false},  {17, 3, true},  {16, 3, false}, {39, 19, true},
        {38, 19, false}, {5, 5, false}, {20, 10, false},
        {40, 0, true},  {47, 31, true}, {10, 20, true},  // past the picture: solid
    };
    for (const Probe& p : probes) EXPECT_EQ(IsWorldPixelSolid(p.x, p.y), p.solid) << p.x << "," << p.y;
    EntityList* damage = Global().entityManager->FindSpecialList("Damage Zone List");
    ASSERT_TRUE(damage);
    EXPECT_EQ(damage->Count(), 1);
}

TEST_F(LevelPackTest, LineartManifestMistakesAreRefusedByLine) {
    ASSERT_TRUE(SavePng("src/base.png", 40, 20, std::vector<TestPixel>(800, {50, 60, 70, 255})));
    ASSERT_TRUE(SavePng("src/small.png", 20, 20, std::vector<TestPixel>(400, {50, 60, 70, 255})));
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

// The demo levels as the build packs them into the game tree.
TEST_F(LevelPackTest, DemoLevelsFromTheGameTreeLoad) {
    for (const char* name : {"TiledDemo", "LineartDemo"}) {
        const std::string from = std::string(IRONVALE_GAME_DIR) + "/Data/Maps/" + name + ".clf";
        ASSERT_TRUE(fs::exists(from)) << from;
        fs::copy_file(from, std::string("Data/Maps/") + name + ".clf");
    }
    std::string log;
    ASSERT_TRUE(Load("TiledDemo", &log)) << log;
    int32_t w = 0, h = 0;
    Global().mapManager->GetLevelSize(w, h);
    EXPECT_EQ(w, 3840);
    EXPECT_EQ(h, 720);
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

}  // namespace
