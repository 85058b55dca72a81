// The Tiled reader's object classes, read the same way from XML and JSON:
// an object's class is its "type", or when that is empty or absent its
// "class"; a tile object with neither takes the class its tile carries in
// its tileset (embedded or external, saved as "type" or "class").

#include "pack/TiledMap.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/Process.h"

namespace {

enum class Form { Xml, Json };

// One object of the map: its own "type" and "class" (null: not written),
// its tile (0: a rectangle) and the class the reader must give it.
struct ObjectCase {
    const char* what;
    const char* type;
    const char* cls;
    uint32_t gid;
    const char* expected;
};

// Tileset "Art" (first id 1, embedded): tile 0 has the class "Crate" saved
// as "class" (Tiled 1.9), tile 1 "Barrel" saved as "type" (before 1.9 and
// from 1.10), tile 2 none. Tileset "Ext" (first id 10, an external file):
// tile 1 has the class "Spring".
constexpr uint32_t kFlipH = 0x80000000u;
const ObjectCase kObjects[] = {
    {"type only", "Door", nullptr, 0, "Door"},
    {"class only", nullptr, "Door", 0, "Door"},
    {"empty type, class", "", "Door", 0, "Door"},
    {"type and class", "Door", "Gate", 0, "Door"},
    {"neither", nullptr, nullptr, 0, ""},
    {"empty both", "", "", 0, ""},
    {"tile with a class", nullptr, nullptr, 1, "Crate"},
    {"tile with a type", nullptr, nullptr, 2, "Barrel"},
    {"tile with a class, empty type", "", nullptr, 1, "Crate"},
    {"tile, own type wins", "Ladder", nullptr, 1, "Ladder"},
    {"tile, own class wins", nullptr, "Ladder", 2, "Ladder"},
    {"tile without a class", nullptr, nullptr, 3, ""},
    {"flipped tile", nullptr, nullptr, 1 | kFlipH, "Crate"},
    {"external tileset", nullptr, nullptr, 11, "Spring"},
    {"external tileset, other tile", nullptr, nullptr, 10, ""},
};

std::string XmlAttr(const char* key, const char* value) {
    return value ? std::string(" ") + key + "=\"" + value + "\"" : std::string();
}

std::string JsonMember(const char* key, const char* value) {
    return value ? std::string(", \"") + key + "\": \"" + value + "\"" : std::string();
}

std::string XmlMap(const std::string& artTiles, const std::string& extSource) {
    std::string t =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<map version=\"1.10\" orientation=\"orthogonal\" width=\"4\" height=\"4\" tilewidth=\"24\" tileheight=\"24\">\n"
        " <tileset firstgid=\"1\" name=\"Art\" tilewidth=\"24\" tileheight=\"24\" tilecount=\"4\">\n"
        "  <image source=\"art.png\" width=\"96\" height=\"24\"/>\n" +
        artTiles +
        " </tileset>\n"
        " <tileset firstgid=\"10\" source=\"" + extSource + "\"/>\n"
        " <objectgroup name=\"Objects\">\n";
    int id = 1;
    for (const ObjectCase& c : kObjects) {
        t += "  <object id=\"" + std::to_string(id) + "\" name=\"o" + std::to_string(id) + "\"" + XmlAttr("type", c.type) +
             XmlAttr("class", c.cls) + (c.gid ? " gid=\"" + std::to_string(c.gid) + "\"" : std::string()) +
             " x=\"0\" y=\"24\" width=\"24\" height=\"24\"/>\n";
        ++id;
    }
    return t + " </objectgroup>\n</map>\n";
}

std::string JsonMap(const std::string& artTiles, const std::string& extSource) {
    std::string t =
        "{\"type\": \"map\", \"orientation\": \"orthogonal\", \"width\": 4, \"height\": 4, \"tilewidth\": 24,"
        " \"tileheight\": 24, \"infinite\": false,\n"
        " \"tilesets\": [{\"firstgid\": 1, \"name\": \"Art\", \"tilewidth\": 24, \"tileheight\": 24, \"tilecount\": 4,"
        " \"image\": \"art.png\", \"tiles\": [" +
        artTiles +
        "]},\n"
        "  {\"firstgid\": 10, \"source\": \"" + extSource + "\"}],\n"
        " \"layers\": [{\"type\": \"objectgroup\", \"name\": \"Objects\", \"objects\": [\n";
    int id = 1;
    for (const ObjectCase& c : kObjects) {
        if (id > 1) t += ",\n";
        t += "  {\"id\": " + std::to_string(id) + ", \"name\": \"o" + std::to_string(id) + "\"" + JsonMember("type", c.type) +
             JsonMember("class", c.cls) + (c.gid ? ", \"gid\": " + std::to_string(c.gid) : std::string()) +
             ", \"x\": 0, \"y\": 24, \"width\": 24, \"height\": 24}";
        ++id;
    }
    return t + "]}]}\n";
}

class TiledMapClassTest : public ::testing::TestWithParam<Form> {
protected:
    void SetUp() override { dir_ = MakeTempDir("tiledclass"); }

    // Reads `text` as the map "<dir>/map" (the external tilesets beside it).
    bool Read(const std::string& text, TiledMap& map, std::string& error) {
        return ReadTiledMapText(dir_ + "/map", text, map, error);
    }
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ + "/" + name) << text; }

    // The map of kObjects in this form, with its external tileset written.
    std::string Map() {
        if (GetParam() == Form::Xml) {
            Write("ext.tsx",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<tileset version=\"1.10\" name=\"Ext\" tilewidth=\"24\" tileheight=\"24\" tilecount=\"2\">\n"
                  " <image source=\"ext.png\" width=\"48\" height=\"24\"/>\n"
                  " <tile id=\"1\" class=\"Spring\"/>\n"
                  "</tileset>\n");
            return XmlMap(" <tile id=\"0\" class=\"Crate\"/>\n <tile id=\"1\" type=\"Barrel\"/>\n"
                          " <tile id=\"2\"><properties><property name=\"Shiny\" type=\"bool\" value=\"true\"/>"
                          "</properties></tile>\n",
                          "ext.tsx");
        }
        // The external one in the form of tilesets from before Tiled 1.2:
        // tiles as an object keyed by id.
        Write("ext.json",
              "{\"type\": \"tileset\", \"name\": \"Ext\", \"tilewidth\": 24, \"tileheight\": 24, \"tilecount\": 2,"
              " \"image\": \"ext.png\", \"tiles\": {\"1\": {\"type\": \"Spring\"}}}\n");
        return JsonMap("{\"id\": 0, \"class\": \"Crate\"}, {\"id\": 1, \"type\": \"Barrel\"}, {\"id\": 2}", "ext.json");
    }

    std::string dir_;
};

TEST_P(TiledMapClassTest, ObjectsTakeTheirTypeElseClassElseTheirTilesClass) {
    TiledMap map;
    std::string error;
    ASSERT_TRUE(Read(Map(), map, error)) << error;
    ASSERT_EQ(map.layers.size(), 1u);
    const std::vector<MapObject>& objects = map.layers[0].objects;
    ASSERT_EQ(objects.size(), std::size(kObjects));
    for (size_t i = 0; i < objects.size(); ++i) EXPECT_EQ(objects[i].type, kObjects[i].expected) << kObjects[i].what;
    // Tile 2 carries no class, only a property: nothing is kept for it.
    ASSERT_EQ(map.tilesets.size(), 2u);
    EXPECT_EQ(map.tilesets[0].tileClasses.size(), 2u);
    EXPECT_EQ(map.tilesets[1].tileClasses.size(), 1u);
}

// A tile that carries a class must say which tile it is.
TEST_P(TiledMapClassTest, ATileWithAClassAndADamagedIdIsRefused) {
    const bool xml = GetParam() == Form::Xml;
    Write("ext.tsx", "<tileset name=\"Ext\" tilewidth=\"24\" tileheight=\"24\"><image source=\"e.png\"/></tileset>\n");
    Write("ext.json", "{\"name\": \"Ext\", \"tilewidth\": 24, \"tileheight\": 24, \"image\": \"e.png\"}\n");
    const std::string text = xml ? XmlMap(" <tile id=\"-3\" class=\"Crate\"/>\n", "ext.tsx")
                                 : JsonMap("{\"id\": -3, \"class\": \"Crate\"}", "ext.json");
    TiledMap map;
    std::string error;
    EXPECT_FALSE(Read(text, map, error));
    EXPECT_EQ(error, dir_ + "/map: tileset 'Art' has a tile of class 'Crate' with the damaged id -3");
}

INSTANTIATE_TEST_SUITE_P(Forms, TiledMapClassTest, ::testing::Values(Form::Xml, Form::Json),
                         [](const ::testing::TestParamInfo<Form>& info) {
                             return info.param == Form::Xml ? "Xml" : "Json";
                         });

}  // namespace
