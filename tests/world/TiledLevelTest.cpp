// The tiled level reader against hand-laid levels made to hurt it: layers
// whose widest times tallest would size a grid of gigabytes, layers that
// declare more tiles than they hold, objects beyond any level, numbers
// that would overflow the engine's integers; and the message for a tileset
// without its picture, which only a drawn tileset deserves.

#include "actor/PlayerPony.h"
#include "world/TiledLevel.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "core/GlobalState.h"
#include "app/ScriptFamilies.h"
#include "entity/EntityManager.h"
#include "resource/CorvelLumpManager.h"
#include "script/DataLibrary.h"
#include "script/LuaManager.h"
#include "support/Process.h"
#include "support/TestEngine.h"
#include "world/LevelFixture.h"
#include "world/MapManager.h"
#include "physics/Solidity.h"
#include "entity/Zones.h"

namespace {

// Each test runs in its own temporary directory with global state reset and drawing off, so files
// written by relative path, such as "Data/Maps/...", land there and nothing leaks between tests.
class TiledLevelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobalState();
        Global().headless = true;
        Global().drawingEnabled = false;
        dir_ = MakeTempDir("tiledlevel");
        // getcwd returns its buffer on success and null on failure, for example when the path
        // exceeds 4096 bytes, so this comparison checks that the directory was saved before it is
        // changed.
        ASSERT_EQ(getcwd(savedCwd_, sizeof savedCwd_), savedCwd_);
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        std::filesystem::create_directories("Data/Maps");
        std::filesystem::create_directories("Data/Scripts/Maps");
    }
    // The lump file is closed before the engine shuts down, and the working directory is restored
    // before global state is reset, so the next test starts from the original directory with clean
    // globals.
    void TearDown() override {
        lumps_.Close();
        engine_.ShutDown();
        SetWorldGeometry(nullptr);
        EXPECT_EQ(chdir(savedCwd_), 0);
        ResetGlobalState();
    }

    // Reads `lumps` as a level; null with `error` and `log` (stderr) set.
    std::unique_ptr<TiledLevel> Read(const Lumps& lumps, std::string& error, std::string* log = nullptr) {
        // The level is written to disk and read back through the shared lumps_ member; lumps_ is
        // closed again before returning, so a later Read or Load can reopen it.
        WriteLevelFile("level.clf", lumps);
        lumps_.Open("level.clf");
        // EXPECT rather than ASSERT, because gtest's ASSERT_* macros only work in functions that
        // return void.
        EXPECT_TRUE(lumps_.IsOpen());
        ::testing::internal::CaptureStderr();
        // Only TiledLevel::Read runs while stderr is captured, so log holds just the reader's
        // warnings; it is filled whether or not the read succeeded.
        std::unique_ptr<TiledLevel> level = TiledLevel::Read(lumps_, error);
        const std::string out = ::testing::internal::GetCapturedStderr();
        if (log) *log = out;
        lumps_.Close();
        return level;
    }

    // The whole engine load, objects included.
    bool Load(const std::string& name, const Lumps& lumps, std::string& log) {
        // The data library and lump manager are put into Global before Boot so the booted managers
        // find them, and script families are registered on the Lua state before LoadMap builds the
        // level's objects.
        Global().dataLibrary = &library_;
        Global().lumpManager = &lumps_;
        engine_.Boot({Managed::Lua, Managed::Entities, Managed::Maps});
        RegisterAllScriptFamilies(Global().luaManager->GetLuaState());
        // LoadMap takes only the name, so the file must sit under Data/Maps with the .clf
        // extension in the temporary directory.
        WriteLevelFile("Data/Maps/" + name + ".clf", lumps);
        ::testing::internal::CaptureStderr();
        const bool ok = Global().mapManager->LoadMap(name);
        log = ::testing::internal::GetCapturedStderr();
        return ok;
    }

    std::string dir_;
    char savedCwd_[4096];
    DataLibrary library_;
    CorvelLumpManager lumps_;
    TestEngine engine_;
};

// A tile layer of w x h empty tiles.
std::string EmptyLayer(const std::string& name, int16_t w, int16_t h) {
    // The count is computed in size_t so w * h cannot overflow int16_t; a 32767 x 1 layer makes
    // 32767 entries, all -1, which this helper's own comment calls empty.
    return TileLayer('1', name, {}, w, h, std::vector<int16_t>(static_cast<size_t>(w) * h, -1));
}

// what names the case for SCOPED_TRACE; every string in reasons must appear somewhere in the
// single error message.
struct RefusedLevel {
    const char* what;
    Lumps lumps;
    std::vector<std::string> reasons;  // each part of the error
};

// The first case is refused for the level's combined size, the second for missing tile data, and
// the last two for positions outside any level.
std::vector<RefusedLevel> RefusedLevels() {
    const std::string info = TiledInfo({{"Shapes", 20}});
    // The same 32767 x 1 layer with only its header: a 162-byte level.
    LevelBytes bare;
    // The header declares 32767 x 1 tiles and no tile data follows. The expected message asks for
    // 131068 bytes, which is four bytes for each of the 32767 tiles.
    bare.Type("LAYERDATA1").Str("Tile").Str("Wide").U16(0).I16(0).I16(0).I16(32767).I16(1);
    LevelBytes image;
    // A NaN position cannot lie inside any level, so the image layer "Sky" is refused by position
    // rather than by size.
    image.Type("LAYERDATA1").Str("Image").Str("Sky").U16(0).F32(std::numeric_limits<float>::quiet_NaN()).F32(0.0f);
    return {
        // Each layer is small; the level (widest x tallest) is a billion
        // cells, which once made a 7 GB collision grid.
        {"one wide and one tall layer",
         {{"AMapInfo", info}, {"Layer 00", EmptyLayer("Wide", 32767, 1)}, {"Layer 01", EmptyLayer("Tall", 1, 32767)}},
         {"the level is 32767 x 32767 tiles", "Layer 00", "Layer 01", "more than the 4194304 cells"}},
        // A later layer's data is measured before any layer is kept.
        {"a layer that declares more tiles than it holds",
         {{"AMapInfo", info}, {"Layer 00", EmptyLayer("Small", 2, 2)}, {"Layer 01", bare.Bytes()}},
         {"Layer 01", "the layer's tiles needs 131068 bytes"}},
        {"an object beyond any level",
         {{"AMapInfo", info},
          {"Layer 00", EmptyLayer("Ground", 2, 2)},
          {"Layer 01", ObjectLayer({{"Far", "Water", 1e30f, 0, 10, 10, {}}})}},
         {"Layer 01", "object 'Far' lies beyond"}},
        {"an image layer at no number",
         {{"AMapInfo", info}, {"Layer 00", EmptyLayer("Ground", 2, 2)}, {"Layer 01", image.Bytes()}},
         {"Layer 01", "image layer 'Sky' lies beyond"}},
    };
}

// For each case the read must return null, the error must contain every reason, and it must stay
// on one line.
TEST_F(TiledLevelTest, LayersBeyondTheLargestLevelAreRefusedBeforeAnythingIsAllocated) {
    for (const RefusedLevel& c : RefusedLevels()) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(Read(c.lumps, error));
        for (const std::string& reason : c.reasons) EXPECT_NE(error.find(reason), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

// The level size is the widest layer by the tallest: 2048 x 1 and 1 x 2048 give 2048 x 2048,
// exactly the 4194304-cell bound, so the read must succeed.
TEST_F(TiledLevelTest, LayersOfDifferentSizesStillMakeTheWidestByTheTallest) {
    std::string error;
    auto level = Read({{"AMapInfo", TiledInfo({{"Shapes", 20}})},
                       {"Layer 00", EmptyLayer("Wide", 2048, 1)},
                       {"Layer 01", EmptyLayer("Tall", 1, 2048)}},
                      error);
    ASSERT_TRUE(level) << error;  // 2048 x 2048 = 4194304 cells: the bound itself
    EXPECT_EQ(level->GetWidthTiles(), 2048);
    EXPECT_EQ(level->GetHeightTiles(), 2048);
}

// Ground's 4 tiles take numbers 0 to 3, so the collision layer's 4 and 5 belong to Shapes.
TEST_F(TiledLevelTest, OnlyADrawnTilesetWithoutItsPictureIsReported) {
    // "Ground" (4 tiles) is drawn by the layer "Front"; "Shapes" appears
    // only in the collision layer. Neither has a picture lump.
    const Lumps lumps = {
        {"AMapInfo", TiledInfo({{"Ground", 4}, {"Shapes", 20}})},
        {"Layer 00", TileLayer('1', "Front", {}, 2, 1, {0, 1})},
        {"Layer 01", TileLayer('1', "Clips", {{"Collision", "1"}}, 2, 1, {4, 5})},
    };
    std::string error, log;
    // A missing picture is only a warning in the log; the read still succeeds.
    ASSERT_TRUE(Read(lumps, error, &log)) << error;
    EXPECT_NE(log.find("tileset Ground has no image lump Tileset|Ground"), std::string::npos) << log;
    EXPECT_EQ(log.find("Shapes"), std::string::npos) << log;
}

// 2097152 is accepted as a coordinate and 2097153 is not, so the bound is inclusive. The blocker
// flag takes 2.9 as 2 but refuses 255.5, because the range is checked before truncation. Empty,
// trailing or non-numeric text and NaN or infinity all fail.
TEST(LevelNumberTest, TextBecomesANumberOnlyWhenAllOfItIsOneInRange) {
    struct Case {
        const char* text;
        LevelNumberRange range;
        bool ok;
        double value;
    } cases[] = {
        {"12.5", kLevelCoordinate, true, 12.5},
        {"-2097152", kLevelCoordinate, true, -2097152.0},
        {"2097153", kLevelCoordinate, false, 0},
        {"1e30", kLevelBlockerFlag, false, 0},
        {"255", kLevelBlockerFlag, true, 255},
        {"2.9", kLevelBlockerFlag, true, 2},  // whole numbers are truncated
        {"255.5", kLevelBlockerFlag, false, 0},  // the range holds the number as written
        {"nan", kLevelCoordinate, false, 0},
        {"inf", kLevelCoordinate, false, 0},
        {"", kLevelCoordinate, false, 0},
        {"7 pixels", kLevelCoordinate, false, 0},
        {"fast", kLevelPusherSpeed, false, 0},
    };
    for (const Case& c : cases) {
        // v starts at -1 so that a successful parse must write it; after a failure v is not
        // checked.
        double v = -1;
        EXPECT_EQ(ParseLevelNumber(c.text, c.range, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST_F(TiledLevelTest, NumbersOutOfRangeAreReportedWithTheirObjectAndTheDefaultIsUsed) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    LevelBytes zones;
    // Two zone records: "Spikes" has one property, Damage 1e30, and "Lost" has a NaN x and no
    // properties.
    zones.Type("ZONEDATA").I32(2);
    zones.Str("Spikes").Str("DamageZone").F32(0).F32(0).F32(24).F32(24).I32(1).Str("Damage").F32(1e30f);
    zones.Str("Lost").Str("DamageZone").F32(nan).F32(0).F32(24).F32(24).I32(0);
    const Lumps lumps = {
        {"AMapInfo", TiledInfo({{"Shapes", 20}})},
        {"Layer 00", EmptyLayer("Ground", 4, 4)},
        {"Layer 01", ObjectLayer({
                         {"Cam", "PosCamBlocker", 10, 0, 0, 0, {{"Flag", "1e30"}}},
                         {"Push", "CamPusher", 0, 0, 20, 20, {{"Speed", "fast"}, {"IdealLft", "-1e300"}}},
                         {"Pit", "DamageZone", 0, 48, 96, 12, {{"Damage", "99999999999"}}},
                         {"Belt", "PusherZone", 0, 0, 24, 24, {{"PushX", "nan"}}},
                         {"Save", "CheckPoint", 0, 0, 24, 24, {{"SpawnX", "1e300"}, {"CameraY", "12"}}},
                     })},
        {"ZoneLump", zones.Bytes()},
    };
    std::string log;
    // Loading still succeeds; every bad number is logged with its object and replaced by a
    // default.
    ASSERT_TRUE(Load("Numbers", lumps, log)) << log;
    for (const char* line : {"object 'Cam' ('PosCamBlocker') has the Flag '1e30', which is not a whole number from 0 to 255; 0 is used",
                             "object 'Push' ('CamPusher') has the Speed 'fast'",
                             "object 'Push' ('CamPusher') has the IdealLft '-1e300'",
                             "object 'Pit' ('DamageZone') has the Damage '99999999999', which is not a whole number from 0 to 1000000; 0 is used",
                             "object 'Belt' ('PusherZone') has the PushX 'nan'",
                             "object 'Save' ('CheckPoint') has the SpawnX '1e300'",
                             "zone 'Spikes' ('DamageZone') has the Damage 1.00000002e+30",
                             "zone 'Lost' ('DamageZone') lies beyond 2097152 pixels; it is left out"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    // CameraY '12' is a valid number, so it must not be reported.
    EXPECT_EQ(log.find("CameraY"), std::string::npos) << log;
    // The damage zones: the object's default (0) and the zone record's (1).
    EntityList* damage = Global().entityManager->FindSpecialList("Damage Zone List");
    ASSERT_TRUE(damage);
    ASSERT_EQ(damage->Count(), 2);
    std::vector<int32_t> amounts;
    for (auto walk = damage->StartWalk(); RootEntity* e = walk.Next();)
        amounts.push_back(dynamic_cast<DamageZone*>(e)->GetDamageToPlayer());
    // Sorting makes the comparison independent of the order in which the list is walked.
    std::sort(amounts.begin(), amounts.end());
    EXPECT_EQ(amounts, (std::vector<int32_t>{0, 1}));
}

}  // namespace
