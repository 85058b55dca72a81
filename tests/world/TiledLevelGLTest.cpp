// A tiled level drawn in a real window through the camera: a known tile
// lands at its place on screen before and after the camera moves, flips
// included.

#include "actor/PlayerPony.h"
#include "world/MapManager.h"

#include <unistd.h>

#include <filesystem>
#include <string>

#include "camera/CameraManager.h"
#include "entity/EntityManager.h"
#include "platform/GLWindowFixture.h"
#include "resource/CorvelLumpManager.h"
#include "script/DataLibrary.h"
#include "support/Process.h"
#include "world/LevelFixture.h"
#include "world/MapBGMPack.h"
#include "entity/CameraView.h"
#include "world/MapLinks.h"
#include "physics/Solidity.h"

namespace {

// A 48 x 48 tileset of four flat tiles: 0 red, 1 green (top row), 2 blue, 3
// white, with green's top-left quarter yellow so flips show. IMAGE lumps
// hold the picture's bottom row first.
std::string TilesetLump() {
    std::string pixels;
    for (int stored = 0; stored < 48; ++stored) {
        const int y = 47 - stored;
        for (int x = 0; x < 48; ++x) {
            const int tile = (y / 24) * 2 + x / 24;
            uint8_t r = 0, g = 0, b = 0;
            if (tile == 0) r = 255;
            if (tile == 1) g = 255, r = (x % 24 < 12 && y % 24 < 12) ? 255 : 0;
            if (tile == 2) b = 255;
            if (tile == 3) r = g = b = 255;
            pixels += {static_cast<char>(r), static_cast<char>(g), static_cast<char>(b), static_cast<char>(255)};
        }
    }
    return ImageBody({1, 48, 48, 0, 0, 48, 48}, pixels, {}).Str();
}

class TiledLevelWindow : public GLWindowTest {
protected:
    void SetUp() override {
        GLWindowTest::SetUp();
        dir_ = MakeTempDir("tiled-window");
        ASSERT_EQ(getcwd(savedCwd_, sizeof savedCwd_), savedCwd_);
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        std::filesystem::create_directories("Data/Maps");
    }
    void TearDown() override {
        engine_.ShutDown();
        SetWorldGeometry(nullptr);
        EXPECT_EQ(chdir(savedCwd_), 0);
        GLWindowTest::TearDown();
    }
    void Draw(DisplayManager* dm) {
        dm->ComputeViewport();
        ClearBlack();
        dm->BeginVirtualProjection();
        Global().mapManager->RenderFront();
        dm->EndVirtualProjection();
    }

    std::string dir_;
    char savedCwd_[4096];
    DataLibrary library_;
    CorvelLumpManager lumps_;
};

TEST_F(TiledLevelWindow, AKnownTileAtItsPlaceAfterACameraMove) {
    DisplayManager* dm = Open(480, 360);
    ASSERT_NE(dm, nullptr);
    Global().drawingEnabled = true;
    Global().dataLibrary = &library_;
    Global().lumpManager = &lumps_;
    engine_.Boot({Managed::Entities, Managed::Cameras, Managed::Maps});

    // 40 x 30 red tiles; green at column 30, row 20 and at column 31, row 20
    // mirrored horizontally; blue at column 2, row 1.
    const int16_t w = 40, h = 30;
    std::vector<int16_t> tiles(static_cast<size_t>(w * h), 0);
    std::vector<uint16_t> flips(tiles.size(), 0);
    auto at = [&](int column, int row) -> size_t { return static_cast<size_t>(column * h + row); };
    tiles[at(30, 20)] = 1;
    tiles[at(31, 20)] = 1;
    flips[at(31, 20)] = 1;
    tiles[at(2, 1)] = 2;
    WriteLevelFile("Data/Maps/Window.clf",
                   {{"AMapInfo", TiledInfo({{"Colours", 4}})},
                    {"Layer 00", TileLayer('1', "Ground", {{"Depth", "-0.5"}}, w, h, tiles, flips)},
                    {"Tileset|Colours", TilesetLump()}});
    ::testing::internal::CaptureStderr();
    const bool loaded = Global().mapManager->LoadMap("Window");
    const std::string log = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(loaded) << log;

    map_links::MoveCameraTo(0.0f, 0.0f);
    Draw(dm);
    EXPECT_TRUE(RgbNear(ReadPixel(10, 10), {255, 0, 0, 255}));
    EXPECT_TRUE(RgbNear(ReadPixel(2 * 24 + 12, 24 + 12), {0, 0, 255, 255}));
    EXPECT_TRUE(RgbNear(ReadPixel(132, 92), {255, 0, 0, 255}));

    // The view's top-left at (600, 400): column 30, row 20 starts at
    // (720, 480) in the world, (120, 80) on screen.
    map_links::MoveCameraTo(600.0f, 400.0f);
    Draw(dm);
    EXPECT_TRUE(RgbNear(ReadPixel(132, 92), {0, 255, 0, 255}));
    EXPECT_TRUE(RgbNear(ReadPixel(124, 84), {255, 255, 0, 255}));  // the yellow corner, top left
    EXPECT_TRUE(RgbNear(ReadPixel(118, 92), {255, 0, 0, 255}));
    // Mirrored: the yellow corner at the top right of column 31.
    EXPECT_TRUE(RgbNear(ReadPixel(144 + 20, 84), {255, 255, 0, 255}));
    EXPECT_TRUE(RgbNear(ReadPixel(144 + 4, 84), {0, 255, 0, 255}));
    EXPECT_TRUE(RgbNear(ReadPixel(2 * 24 + 12, 24 + 12), {255, 0, 0, 255}));
}

// A background pack is drawn in world space: scroll rate 1 keeps it still
// on screen however the camera moves, rate 0 fixes it in the world.
TEST_F(TiledLevelWindow, BackgroundPacksScrollAtTheirRates) {
    DisplayManager* dm = Open(480, 360);
    ASSERT_NE(dm, nullptr);
    Global().drawingEnabled = true;
    Global().dataLibrary = &library_;
    Global().lumpManager = &lumps_;
    engine_.Boot({Managed::Entities, Managed::Cameras, Managed::Maps});
    WriteLevelFile("Data/Maps/Wide.clf", {{"AMapInfo", TiledInfo({{"Shapes", 20}})},
                                          {"Layer 00", TileLayer('1', "Clips", {{"Collision", "1"}}, 160, 30,
                                                                 std::vector<int16_t>(160 * 30, -1))}});
    ::testing::internal::CaptureStderr();
    const bool loaded = Global().mapManager->LoadMap("Wide");
    ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(loaded);

    uint8_t red[8 * 4];
    for (int i = 0; i < 8; ++i) {
        red[4 * i] = 255;
        red[4 * i + 1] = 0;
        red[4 * i + 2] = 0;
        red[4 * i + 3] = 255;
    }
    auto* pack = new MapBGMPack();
    pack->ownImage = std::make_unique<Bitmap>(MakeRowTexture(red, 8));
    ASSERT_EQ(pack->ownImage->GetWidth(), 8);
    pack->active = true;
    pack->depth = -0.9f;
    pack->right = 3840.0f;
    pack->bottom = 720.0f;
    // 480 x 360 pixels of red.
    pack->appearancesX = 60.0f;
    pack->appearancesY = 360.0f;
    Global().mapManager->AddPack("Sky", pack);
    auto drawBack = [&] {
        dm->ComputeViewport();
        ClearBlack();
        dm->BeginVirtualProjection();
        Global().mapManager->RenderBack();
        dm->EndVirtualProjection();
    };

    pack->scrollRateX = pack->scrollRateY = 1.0f;
    map_links::MoveCameraTo(600.0f, 300.0f);
    drawBack();
    EXPECT_TRUE(RgbNear(ReadPixel(10, 10), {255, 0, 0, 255}));
    EXPECT_TRUE(RgbNear(ReadPixel(470, 350), {255, 0, 0, 255}));

    pack->scrollRateX = pack->scrollRateY = 0.0f;
    drawBack();
    EXPECT_TRUE(RgbNear(ReadPixel(10, 10), {0, 0, 0, 255}));
    map_links::MoveCameraTo(100.0f, 100.0f);
    drawBack();
    EXPECT_TRUE(RgbNear(ReadPixel(10, 10), {255, 0, 0, 255}));
    EXPECT_TRUE(RgbNear(ReadPixel(370, 250), {255, 0, 0, 255}));
    EXPECT_TRUE(RgbNear(ReadPixel(390, 270), {0, 0, 0, 255}));
}

}  // namespace
