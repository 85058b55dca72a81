// Maps packed in memory for -skipto and -watch: which arguments are maps,
// the level name a map gives, that the bytes are the very file clfpack
// writes, and the files a pack read (what -watch watches).

#include "app/EditorMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/Process.h"
#include "tools/PngFixture.h"

namespace {

TEST(EditorMap, MapPathsAndTheLevelNamesTheyGive) {
    struct Case {
        const char* argument;
        bool map;
        const char* name;  // for maps
    };
    const Case cases[] = {
        {"TiledDemo", false, ""},
        {"game/Maps/TiledDemo.tmx", true, "TiledDemo"},
        {"Room.tmx.gz", true, "Room"},
        {"/abs/path/Cave.json", true, "Cave"},
        {"dotted.name/Hall.tmx", true, "Hall"},
        {"Level.clf", false, ""},
        {"Notes.tmx.txt", false, ""},
        {"Archive.gz", false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsEditorMapPath(c.argument), c.map) << c.argument;
        if (c.map) {
            EXPECT_EQ(LevelNameOfMap(c.argument), c.name) << c.argument;
        }
    }
}

// A map with an external tileset in another folder: the bytes equal the
// level file clfpack writes from it, and the files read are the map, the
// tileset file and its picture, each once.
TEST(EditorMap, PacksTheBytesClfpackWritesAndListsTheFilesItRead) {
    const std::string dir = MakeTempDir("editormap");
    std::filesystem::create_directories(dir + "/maps");
    std::filesystem::create_directories(dir + "/tiles");
    ASSERT_TRUE(SavePng(dir + "/tiles/shapes.png", 240, 96, std::vector<TestPixel>(240 * 96, {0, 0, 255, 128})));
    std::ofstream(dir + "/tiles/Shapes.tsx")
        << "<?xml version=\"1.0\"?>\n<tileset name=\"Shapes\" tilewidth=\"24\" tileheight=\"24\" tilecount=\"40\" "
           "columns=\"10\"><image source=\"shapes.png\"/></tileset>\n";
    const std::string map = dir + "/maps/Room.tmx";
    std::ofstream(map) << "<?xml version=\"1.0\"?>\n<map orientation=\"orthogonal\" width=\"2\" height=\"2\" "
                          "tilewidth=\"24\" tileheight=\"24\" infinite=\"0\">\n"
                          "<tileset firstgid=\"1\" source=\"../tiles/Shapes.tsx\"/>\n"
                          "<layer name=\"Collision\" width=\"2\" height=\"2\"><data encoding=\"csv\">0,0,1,1</data>"
                          "</layer>\n"
                          "<layer name=\"Again\" width=\"2\" height=\"2\"><data encoding=\"csv\">1,0,0,0</data>"
                          "</layer>\n</map>\n";

    PackedMap packed;
    std::string error;
    ASSERT_TRUE(PackEditorMap(map, packed, error)) << error;
    ProcessOptions options;
    options.workingDir = dir;
    const ProcessResult r = RunProcess({IRONVALE_CLFPACK, "--map", map, dir + "/Room.clf"}, options);
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    const std::string file = ReadFile(dir + "/Room.clf");
    EXPECT_EQ(std::string(packed.bytes.begin(), packed.bytes.end()), file);

    std::vector<std::string> files = packed.files;
    for (std::string& f : files) f = std::filesystem::weakly_canonical(f).string();
    std::sort(files.begin(), files.end());
    std::vector<std::string> expected = {map, dir + "/tiles/Shapes.tsx", dir + "/tiles/shapes.png"};
    for (std::string& f : expected) f = std::filesystem::weakly_canonical(f).string();
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files, expected);
    EXPECT_TRUE(packed.warnings.empty());

    // A map that does not pack gives the packer's line naming it.
    std::ofstream(map) << "<map";
    EXPECT_FALSE(PackEditorMap(map, packed, error));
    EXPECT_EQ(error.rfind(map + ": ", 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_TRUE(packed.bytes.empty());
}

}  // namespace
