// Level loading from hand-laid lump files: both level kinds read into the
// solidity query (tile order, tileset numbering, flips, mask bit order),
// damaged lumps refused with one clear failure, the map script and its
// respawn run, warps, shake, darkness and the MapM_ / MapBGM_ /
// TiledLevel_ checks.

#include "support/Owned.h"
#include "world/MapManager.h"

#include <unistd.h>

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "actor/PlayerPony.h"
#include "camera/CameraManager.h"
#include "core/GlobalState.h"
#include "app/ScriptFamilies.h"
#include "entity/EntityManager.h"
#include "resource/CorvelLumpManager.h"
#include "script/DataLibrary.h"
#include "script/LuaManager.h"
#include "support/Process.h"
#include "support/TestEngine.h"
#include "world/LevelFixture.h"
#include "physics/Solidity.h"
#include "entity/Zones.h"

namespace {

class MapManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobalState();
        Global().headless = true;
        Global().drawingEnabled = false;
        dir_ = MakeTempDir("maps");
        ASSERT_EQ(getcwd(savedCwd_, sizeof savedCwd_), savedCwd_);
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        std::filesystem::create_directories("Data/Maps");
        std::filesystem::create_directories("Data/Scripts/Maps");
        Global().dataLibrary = &library_;
        Global().lumpManager = &lumps_;
        engine_.Boot({Managed::Lua, Managed::Entities, Managed::Maps});
        RegisterAllScriptFamilies(Lua());
    }
    void TearDown() override {
        engine_.ShutDown();
        SetWorldGeometry(nullptr);
        EXPECT_EQ(chdir(savedCwd_), 0);
        ResetGlobalState();
    }
    lua_State* Lua() { return Global().luaManager->GetLuaState(); }
    MapManager& Maps() { return *Global().mapManager; }
    void Level(const std::string& name, const Lumps& lumps) { WriteLevelFile("Data/Maps/" + name + ".clf", lumps); }
    void Script(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path("Data/Scripts/Maps/" + path).parent_path());
        std::ofstream("Data/Scripts/Maps/" + path) << text;
    }
    bool Load(const std::string& name, std::string* err = nullptr) {
        ::testing::internal::CaptureStderr();
        const bool ok = Maps().LoadMap(name);
        const std::string out = ::testing::internal::GetCapturedStderr();
        if (err) *err = out;
        return ok;
    }
    std::string Run(const std::string& code) {
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(Global().luaManager->ExecuteString(code.c_str()));
        return ::testing::internal::GetCapturedStderr();
    }
    double LuaNumber(const std::string& expression) {
        EXPECT_EQ(luaL_dostring(Lua(), ("return " + expression).c_str()), 0);
        const double v = lua_tonumber(Lua(), -1);
        lua_pop(Lua(), 1);
        return v;
    }
    void PlayerPosition(float& x, float& y) {
        float z;
        Global().entityManager->GetPlayer()->GetPosition(x, y, z);
    }

    std::string dir_;
    char savedCwd_[4096];
    DataLibrary library_;
    CorvelLumpManager lumps_;
    TestEngine engine_;
};

// A 3 x 2 map. Tileset "Ground" has 4 tiles, "Shapes" 20: tile numbers 4
// and up fall in "Shapes", whose index + 1 is the collision code. Tiles go
// column by column: (0,0), (0,1), (1,0), (1,1), (2,0), (2,1).
Lumps SmallTiledLevel() {
    return {
        {"AMapInfo", TiledInfo({{"Ground", 4}, {"Shapes", 20}})},
        {"Layer 00", TileLayer('1', "Front", {{"Depth", "-0.5"}}, 2, 1, {0, 1})},
        // (0,0) code 1 full; (0,1) none; (1,0) none; (1,1) code 10 top
        // half; (2,0) code 12 left half mirrored: the right half; (2,1)
        // a tile in "Ground" (index 2): code 3, which is empty.
        {"Layer 01", TileLayer('1', "Clips", {{"Collision", "1"}}, 3, 2, {4, -1, -1, 13, 15, 2}, {0, 0, 0, 0, 1, 0})},
    };
}

// A boss's end sequence names the weapon it gives: the player owns that
// slot from then on; "Nothing" and other names give none.
TEST_F(MapManagerTest, ABossEndSequenceGivesItsWeapon) {
    auto& pony = *dynamic_cast<PlayerPony*>(Global().entityManager->GetPlayer());
    const struct {
        const char* name;
        int32_t slot;  // -1: none
    } cases[] = {{"Nothing", -1}, {"Unknown", -1}, {"LightningBit", 0}, {"sonicblaster", 1}, {"IceShield", 2},
                 {"AcidShot", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int32_t slot = 0; slot < 8; ++slot) pony.SetWeaponOwned(slot, false);
        Run(std::string("MapM_SetBossEndSequence('") + c.name + "')");
        for (int32_t slot = 0; slot < 8; ++slot) EXPECT_EQ(pony.IsWeaponOwned(slot), slot == c.slot) << slot;
    }
}

TEST_F(MapManagerTest, TiledLevelFeedsTheSolidityQueryColumnByColumn) {
    Level("Small", SmallTiledLevel());
    ASSERT_TRUE(Load("Small"));
    ASSERT_EQ(Maps().GetLevelKind(), MapManager::LevelKind::kTiled);
    int32_t w = 0, h = 0;
    Maps().GetLevelSize(w, h);
    EXPECT_EQ(w, 72);  // the widest layer decides
    EXPECT_EQ(h, 48);
    struct Probe {
        int x, y;
        bool solid;
    } probes[] = {
        {0, 0, true},   {23, 23, true},               // full tile at (0,0)
        {5, 30, false},                                // no tile at (0,1)
        {30, 5, false},                                // no tile at (1,0)
        {30, 24, true}, {30, 35, true}, {30, 36, false},  // top half at (1,1)
        {48, 5, false}, {59, 5, false}, {60, 5, true}, {71, 23, true},  // mirrored left half
        {50, 30, false},                               // code 3 is empty
        {-1, 0, true},  {0, -1, true}, {72, 0, true}, {0, 48, true},  // outside the map
    };
    for (const Probe& p : probes) EXPECT_EQ(IsWorldPixelSolid(p.x, p.y), p.solid) << p.x << "," << p.y;
    EXPECT_EQ(Maps().GetTiledLevel()->GetCollisionCode(1, 1), 10);
}

TEST_F(MapManagerTest, OverrideClipsRewritesCodesInsideTheMapOnly) {
    Level("Small", SmallTiledLevel());
    ASSERT_TRUE(Load("Small"));
    Run("TiledLevel_OverrideClips(-5, 0, 2, 1, 0)");
    EXPECT_FALSE(IsWorldPixelSolid(0, 0));
    Run("TiledLevel_OverrideClips(0, 1, 99, 99, 1)");
    EXPECT_TRUE(IsWorldPixelSolid(5, 30));
    EXPECT_TRUE(IsWorldPixelSolid(50, 30));
}

TEST_F(MapManagerTest, LineartMaskBitZeroIsTheLeftmostPixel) {
    // Two 16 x 8 chunks side by side. Chunk (0,0): row 0 has pixel 0 and
    // pixel 15 solid; chunk (1,0): row 7 has pixel 8 solid.
    std::string left(16, '\0'), right(16, '\0');
    left[0] = '\x01';
    left[1] = '\x80';
    right[7 * 2 + 1] = '\x01';
    Level("Art", {{"AMapInfo", LineartInfo(2, 1, 16, 8)}, {"Clip000000", Clip(16, 8, left)},
                  {"Clip001000", Clip(16, 8, right)}});
    std::string err;
    ASSERT_TRUE(Load("Art", &err)) << err;
    ASSERT_EQ(Maps().GetLevelKind(), MapManager::LevelKind::kLineart);
    EXPECT_TRUE(IsWorldPixelSolid(0, 0));
    EXPECT_FALSE(IsWorldPixelSolid(1, 0));
    EXPECT_TRUE(IsWorldPixelSolid(15, 0));
    EXPECT_FALSE(IsWorldPixelSolid(14, 0));
    EXPECT_TRUE(IsWorldPixelSolid(24, 7));
    EXPECT_FALSE(IsWorldPixelSolid(23, 7));
    EXPECT_TRUE(IsWorldPixelSolid(32, 0));  // beyond the level
}

TEST_F(MapManagerTest, LineartChunkSizeZeroKeepsTheDefaultAndMissingClipsAreEmpty) {
    Level("Art", {{"AMapInfo", LineartInfo(1, 1, 0, 64)}});
    std::string err;
    ASSERT_TRUE(Load("Art", &err));
    EXPECT_NE(err.find("[Fail ClipLump] Clip000000 Not found."), std::string::npos) << err;
    int32_t w = 0, h = 0;
    Maps().GetLevelSize(w, h);
    EXPECT_EQ(w, 256);
    EXPECT_EQ(h, 256);
    EXPECT_FALSE(IsWorldPixelSolid(100, 100));
}

TEST_F(MapManagerTest, ALevelOfAnotherKindIsSolidEverywhere) {
    LevelBytes info;
    info.Type("MAPINFO").U8(2);
    Level("Other", {{"AMapInfo", info.Bytes()}});
    ASSERT_TRUE(Load("Other"));
    EXPECT_EQ(Maps().GetLevelKind(), MapManager::LevelKind::kNone);
    EXPECT_TRUE(IsWorldPixelSolid(100, 100));
}

struct DamagedCase {
    const char* what;
    Lumps lumps;
    const char* reason;  // part of the explanation printed
};

class DamagedLevelTest : public MapManagerTest, public ::testing::WithParamInterface<int> {};

std::vector<DamagedCase> DamagedCases() {
    LevelBytes cutInfo;
    cutInfo.Type("MAPINFO").U8(4).U16(3).Str("Only");  // promises three tilesets
    LevelBytes negativeZones;
    negativeZones.Type("ZONEDATA").I32(-2);
    LevelBytes hugeSpawns;
    hugeSpawns.Type("SPAWNDAT").I32(100000000);
    LevelBytes longString;
    longString.Type("LAYERDATA1").U8(200).Raw("Tile");
    LevelBytes unknownKind;
    unknownKind.Type("LAYERDATA1").Str("Sprite");
    LevelBytes negativeWidth;
    negativeWidth.Type("LAYERDATA1").Str("Tile").Str("L").U16(0).I16(0).I16(0).I16(-3).I16(2);
    const std::string tiled = TiledInfo({{"Shapes", 20}});
    return {
        {"tileset records cut short", {{"AMapInfo", cutInfo.Bytes()}}, "tileset"},
        {"tiles beyond the lump",
         {{"AMapInfo", tiled}, {"Layer 00", TileLayer('1', "L", {}, 40, 40, {1, 2, 3})}},
         "tiles"},
        {"negative zone count", {{"AMapInfo", tiled}, {"ZoneLump", negativeZones.Bytes()}}, "negative"},
        {"spawn count past the lump", {{"AMapInfo", tiled}, {"BSpawnInfo", hugeSpawns.Bytes()}}, "spawn"},
        {"string past the lump", {{"AMapInfo", tiled}, {"Layer 00", longString.Bytes()}}, "kind"},
        {"unknown layer kind", {{"AMapInfo", tiled}, {"Layer 00", unknownKind.Bytes()}}, "Sprite"},
        {"negative layer width", {{"AMapInfo", tiled}, {"Layer 00", negativeWidth.Bytes()}}, "negative"},
        {"mask smaller than its size",
         {{"AMapInfo", LineartInfo(1, 1, 16, 8)}, {"Clip000000", Clip(16, 8, std::string(3, '\0'))}},
         "mask"},
        {"too many chunks", {{"AMapInfo", LineartInfo(100000, 100000, 16, 8)}}, "too many"},
    };
}

TEST_P(DamagedLevelTest, IsRefusedWithOneClearFailureAndLeavesNoLevel) {
    const DamagedCase c = DamagedCases()[static_cast<size_t>(GetParam())];
    // A sound level first: the failed load must not leave it behind.
    Level("Small", SmallTiledLevel());
    ASSERT_TRUE(Load("Small"));
    Level("Bad", c.lumps);
    std::string err;
    EXPECT_FALSE(Load("Bad", &err)) << c.what;
    EXPECT_NE(err.find("[LoadMapFile] Failed, problem loading level."), std::string::npos) << c.what << "\n" << err;
    EXPECT_NE(err.find("Data/Maps/Bad.clf"), std::string::npos) << c.what << "\n" << err;
    EXPECT_NE(err.find(c.reason), std::string::npos) << c.what << "\n" << err;
    EXPECT_EQ(Maps().GetLevelKind(), MapManager::LevelKind::kNone) << c.what;
    EXPECT_TRUE(IsWorldPixelSolid(30, 5)) << c.what;  // no level: solid
}

INSTANTIATE_TEST_SUITE_P(Lumps, DamagedLevelTest, ::testing::Range(0, static_cast<int>(DamagedCases().size())));

TEST_F(MapManagerTest, MissingFileAndMissingInfoFailWithTheirMessages) {
    std::string err;
    EXPECT_FALSE(Load("Nowhere", &err));
    EXPECT_NE(err.find("[LoadMapFile] Failed, file i/o error."), std::string::npos) << err;
    Level("Empty", {{"Readme", "text"}});
    EXPECT_FALSE(Load("Empty", &err));
    EXPECT_NE(err.find("[LoadMapFile] Failed, type was invalid or no MapInfo found."), std::string::npos) << err;
}

// A file without a map-info lump (none, one of another type, or an empty
// one) says so once: the lump is asked for quietly, so no reader's own
// "Error in CLF file" comes before the map manager's message.
TEST_F(MapManagerTest, ALevelWithoutMapInfoSaysSoWithOneMessage) {
    struct Case {
        const char* what;
        Lumps lumps;
    } cases[] = {
        {"no lumps at all", {}},
        {"no map-info lump", {{"Readme", "text"}}},
        {"a map-info lump of another type", {{"AMapInfo", LevelBytes().Type("IMAGE").U8(1).Bytes()}}},
        {"an empty map-info lump", {{"AMapInfo", LevelBytes().Type("MAPINFO").Bytes()}}},
    };
    for (const Case& c : cases) {
        Level("NoInfo", c.lumps);
        std::string err;
        EXPECT_FALSE(Load("NoInfo", &err)) << c.what;
        EXPECT_EQ(err, "[LoadMapFile] Failed, type was invalid or no MapInfo found.\n") << c.what;
    }
}

// The stage is complete when the player's progress flags hold every bit of
// the active stage flag; completing adds them. A flag of 0 is no stage: it
// is never complete and completing it records nothing.
TEST_F(MapManagerTest, StageCompletionReadsAndSetsThePlayersProgressFlags) {
    struct Case {
        int progress, active;
        bool complete;
        int progressAfter;
    } cases[] = {
        {0x0000, 0x0004, false, 0x0004},
        {0x0004, 0x0004, true, 0x0004},
        {0x0003, 0x0004, false, 0x0007},
        {0x0005, 0x0006, false, 0x0007},  // one bit of two is not enough
        {0x0007, 0x0006, true, 0x0007},
        {0xFFFF, 0x8000, true, 0xFFFF},
        {0x00F0, 0x0000, false, 0x00F0},
        {0x0000, 0x0000, false, 0x0000},
    };
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.progress) + " / " + std::to_string(c.active);
        EXPECT_EQ(Run("Player_SetProgressFlags(" + std::to_string(c.progress) + ") MapM_SetActiveStageFlag(" +
                      std::to_string(c.active) + ") before = MapM_IsStageComplete() MapM_CompleteStage()"
                      " after = MapM_IsStageComplete() flags = Player_GetProgressFlags()"),
                  "")
            << label;
        EXPECT_EQ(LuaNumber("before and 1 or 0"), c.complete ? 1 : 0) << label;
        EXPECT_EQ(LuaNumber("flags"), c.progressAfter) << label;
        EXPECT_EQ(LuaNumber("after and 1 or 0"), c.active != 0 ? 1 : 0) << label;
    }
}

TEST_F(MapManagerTest, TheSameMapAgainRunsItsScriptAsARespawnAndKeepsZones) {
    Level("Small", SmallTiledLevel());
    Script("Small.lua", "runs = (runs or 0) + 1\nrespawn = MapM_IsRespawn()\n");
    ASSERT_TRUE(Load("Small"));
    EXPECT_EQ(LuaNumber("runs"), 1);
    EXPECT_EQ(LuaNumber("respawn and 1 or 0"), 0);
    ASSERT_TRUE(Load("Small"));
    EXPECT_EQ(LuaNumber("runs"), 2);
    EXPECT_EQ(LuaNumber("respawn and 1 or 0"), 1);
    EXPECT_FALSE(Maps().IsRespawn());  // only while the script runs
}

TEST_F(MapManagerTest, TheScriptMayLiveInAFolderAsZeroInit) {
    Level("Small", SmallTiledLevel());
    Script("Small/0Init.lua", "folder = 7\n");
    ASSERT_TRUE(Load("Small"));
    EXPECT_EQ(LuaNumber("folder"), 7);
}

// The level script and the global reset script are optional: their absence
// is normal and prints nothing; a script that is there and does not compile
// still says so.
TEST_F(MapManagerTest, ALevelWithoutItsScriptsLoadsWithoutAMessage) {
    // Collision shapes only: nothing to draw, nothing to warn of.
    Level("Bare", {{"AMapInfo", TiledInfo({{"Shapes", 20}})},
                   {"Layer 00", TileLayer('1', "Clips", {{"Collision", "1"}}, 2, 1, {0, -1})}});
    std::string err;
    ASSERT_TRUE(Load("Bare", &err));
    EXPECT_EQ(err, "");
    ASSERT_TRUE(Load("Bare", &err));  // the respawn load
    EXPECT_EQ(err, "");
    Level("Broken", SmallTiledLevel());
    Script("Broken.lua", "this is not Lua\n");
    ASSERT_TRUE(Load("Broken", &err));
    EXPECT_NE(err.find("Lua Error during Loading"), std::string::npos) << err;
}

TEST_F(MapManagerTest, ObjectsPlaceThePlayerAndFillWarpSlotsZeroToEight) {
    Lumps lumps = SmallTiledLevel();
    lumps.push_back({"Layer 02", ObjectLayer({{"Start", "PlayerStart", 40, 20, 0, 0, {}},
                                              {"W3", "WarpZone3", 10, 11, 0, 0, {{"CameraX", "5"}}},
                                              {"W9", "warpzone9", 1, 1, 0, 0, {}}})});
    Level("Objects", lumps);
    ASSERT_TRUE(Load("Objects"));
    float x, y, z;
    Maps().GetPlayerDrop(x, y, z);
    EXPECT_EQ(x, 40.0f);
    EXPECT_EQ(y, 20.0f);
    const WarpSlot* slot = Maps().GetWarpSlot(3);
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(slot->used);
    EXPECT_EQ(slot->cameraX, 5.0f);
    EXPECT_EQ(slot->cameraY, -1.0f);
    EXPECT_EQ(Maps().GetWarpSlot(9), nullptr);
}

TEST_F(MapManagerTest, AWarpToAnUnsetOrOutOfRangeSlotLandsOnTheDropPoint) {
    Level("Small", SmallTiledLevel());
    Script("Small.lua", "MapM_SetPlayerStart(30, 40, 0)\nMapM_SetWarpZone(2, 60, 10)\n");
    for (int slot : {2, 5, 12, -7}) {
        Run("MapM_ChangeMap('Small', false, " + std::to_string(slot) + ")");
        ::testing::internal::CaptureStderr();
        Maps().PerformPendingChange();
        Maps().Update();  // countdown 1 -> 0
        Maps().Update();  // places the player
        const std::string err = ::testing::internal::GetCapturedStderr();
        float x, y;
        PlayerPosition(x, y);
        if (slot == 2) {
            EXPECT_EQ(x, 60.0f);
            EXPECT_EQ(y, 10.0f);
        } else {
            EXPECT_EQ(x, 30.0f) << slot;
            EXPECT_EQ(y, 40.0f) << slot;
            EXPECT_NE(err.find("warp slot " + std::to_string(slot)), std::string::npos) << err;
        }
    }
}

TEST_F(MapManagerTest, AChangeToALevelThatFailsLeavesTheGameGear) {
    Run("MapM_ChangeMap('Nowhere', true, -1)");
    ::testing::internal::CaptureStderr();
    Maps().PerformPendingChange();
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(Global().stageSelectActive);
    EXPECT_EQ(Maps().GetWarpCountdown(), -1);
}

// A script that starts a path-node iteration and never ends it: the next
// level change ends it before the lists go.
TEST_F(MapManagerTest, ALevelChangeEndsAnOpenNodeIterationFirst) {
    Level("Small", SmallTiledLevel());
    Level("Other", SmallTiledLevel());
    ASSERT_TRUE(Load("Small"));
    ASSERT_TRUE(Global().entityManager->RegisterSpecialObject("Path Nodes", "N1", Owned(new RootEntity())));
    ASSERT_TRUE(Global().entityManager->RegisterSpecialObject("Path Nodes", "N2", Owned(new RootEntity())));
    Run("started = EM_PushNode()");
    ASSERT_EQ(LuaNumber("started and 1 or 0"), 1.0);
    Maps().RequestChange("Other", false, -1);
    ::testing::internal::CaptureStderr();
    Maps().PerformPendingChange();
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Maps().GetCurrentMapName(), "Other");
    EXPECT_EQ(library_.GetActiveObject(), nullptr);
    EXPECT_FALSE(Global().entityManager->NextNode());
}

TEST_F(MapManagerTest, ShakeAndDarkness) {
    Run("MapM_Shake(4, 0)");
    EXPECT_FALSE(Maps().IsShaking());
    Run("MapM_Shake(4, 0.5)");
    EXPECT_TRUE(Maps().IsShaking());
    float x, y;
    Maps().GetShakeOffset(x, y);
    EXPECT_EQ(y, 0.0f);
    for (int i = 0; i < 30; ++i) Maps().Update();
    EXPECT_FALSE(Maps().IsShaking());

    Run("MapM_SetAmbientLighting(true) MapM_AddAmbientScore(80) MapM_SubtractAmbientScore(30)");
    EXPECT_EQ(Maps().GetAmbientScore(), 50);
    for (int i = 0; i < 49; ++i) Maps().Update();
    EXPECT_GT(Maps().GetLightLevel(), 0.5f);
    Maps().Update();
    EXPECT_NEAR(Maps().GetLightLevel(), 0.5f, 1e-5f);
    Maps().Update();
    EXPECT_EQ(Maps().GetLightLevel(), 0.5f);
}

TEST_F(MapManagerTest, ScriptFunctionsCheckTheirObjects) {
    // No tiled level: the override names the wrong kind.
    EXPECT_NE(Run("TiledLevel_OverrideClips(0, 0, 1, 1, 1)").find("TiledLevel_OverrideClips: Failed"),
              std::string::npos);
    // A pack's properties need a pack: an entity is refused.
    Global().dataLibrary->SetActiveObject(Global().entityManager->GetPlayer());
    EXPECT_NE(Run("MapBGM_SetPackProperty('Depth', 3)").find("MapBGM_SetPackProperty: Failed"), std::string::npos);
    Run("MapBGM_CreatePack('Sky') MapBGM_SetPackProperty('Depth', 3) MapBGM_SetPackProperty('Activate')");
    EXPECT_EQ(Maps().GetPackCount(), 1);
    EXPECT_NE(Run("MapBGM_SetPackProperty('Image', 'Root/Images/None')").find("WARNING: Root/Images/None not found!"),
              std::string::npos);
    Run("MapBGM_Clear()");
    EXPECT_EQ(Maps().GetPackCount(), 0);
    EXPECT_EQ(Global().dataLibrary->GetActiveObject(), nullptr);  // the pack died and left the library
    EXPECT_NE(Run("MapM_ChangeMap('A', true)").find("MapM_ChangeMap: Failed, invalid argument list"),
              std::string::npos);
    EXPECT_EQ(LuaNumber("select('#', MapM_GetLineIntercept(0, 0, 10, 10, 0, 10, 10, 0))"), 3);
    EXPECT_EQ(LuaNumber("select(2, MapM_GetLineIntercept(0, 0, 10, 10, 0, 10, 10, 0))"), 5);
    // Both segments or nothing: a short or long list is refused, not read
    // with zeros.
    for (const char* call : {"MapM_GetLineIntercept()", "MapM_GetLineIntercept(0, 0, 10, 10, 0, 10, 10)",
                             "MapM_GetLineIntercept(0, 0, 10, 10, 0, 10, 10, 0, 1)"}) {
        EXPECT_EQ(Run(std::string("n = select('#', ") + call + ")"),
                  "MapM_GetLineIntercept: Failed, invalid argument list\n")
            << call;
        EXPECT_EQ(LuaNumber("n"), 0) << call;
    }
}

// A pack property takes at least its values and ignores what follows; too
// few values, or a name no property has, are passed over without a word.
TEST_F(MapManagerTest, PackPropertiesTakeAtLeastTheirValues) {
    Run("MapBGM_CreatePack('Sky')");
    auto* pack = dynamic_cast<MapBGMPack*>(library_.GetActiveObject());
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(Run("MapBGM_SetPackProperty('Dimensions', 1, 2, 3, 4, 'extra')\n"
                  "MapBGM_SetPackProperty('Depth', 5, 6)\n"
                  "MapBGM_SetPackProperty('ScrollRates', 0.5, 0.25)\n"
                  "MapBGM_SetPackProperty('Offsets', 7, 8, 9)\n"
                  "MapBGM_SetPackProperty('Activate', 1, 2)"),
              "");
    EXPECT_EQ(pack->left, 1.0f);
    EXPECT_EQ(pack->bottom, 4.0f);
    EXPECT_EQ(pack->depth, 5.0f);
    EXPECT_EQ(pack->scrollRateY, 0.25f);
    EXPECT_EQ(pack->offsetX, 7.0f);
    EXPECT_EQ(pack->offsetY, 8.0f);
    EXPECT_FALSE(pack->active) << "a pack without a picture stays hidden";
    EXPECT_EQ(Run("MapBGM_SetPackProperty('Dimensions', 9, 9, 9)\n"
                  "MapBGM_SetPackProperty('Depth')\n"
                  "MapBGM_SetPackProperty('Offsets', 1)\n"
                  "MapBGM_SetPackProperty('depth', 1)\n"
                  "MapBGM_SetPackProperty({}, 1)\n"
                  "MapBGM_SetPackProperty('Sky', 1)"),
              "");
    EXPECT_EQ(pack->left, 1.0f);
    EXPECT_EQ(pack->depth, 5.0f);
    EXPECT_EQ(pack->offsetX, 7.0f);
    EXPECT_EQ(Run("MapBGM_SetPackProperty()"), "MapBGM_SetPackProperty: Failed, invalid argument list\n");
}

// --- Where a level starts: the map's PlayerStart and camera start, and the
// level script's own ----------------------------------------------------------

// A 60 x 30 tile level (1440 x 720 pixels) with `objects`; nothing solid but
// the tile at column 30, row 20 (720, 480) when `block`.
Lumps OpenLevel(const std::vector<ObjectSpec>& objects, bool block = false) {
    std::vector<int16_t> tiles(60 * 30, -1);
    if (block) tiles[30 * 30 + 20] = 0;  // "Shapes" index 0: code 1, full
    Lumps lumps = {{"AMapInfo", TiledInfo({{"Shapes", 20}})},
                   {"Layer 00", TileLayer('1', "Clips", {{"Collision", "1"}}, 60, 30, tiles)}};
    if (!objects.empty()) lumps.push_back({"Layer 01", ObjectLayer(objects)});
    return lumps;
}

class MapStartTest : public MapManagerTest {
protected:
    void SetUp() override {
        MapManagerTest::SetUp();
        engine_.Boot({Managed::Cameras});
    }
    PlayerPony& Pony() { return *dynamic_cast<PlayerPony*>(Global().entityManager->GetPlayer()); }
    CorvelCamera2D& Camera() { return *ActiveCamera2D(); }
    void View(float& left, float& top) {
        float right, bottom;
        Camera().GetView(left, top, right, bottom);
    }
    int Members(const char* list) { return Global().entityManager->FindSpecialList(list)->Count(); }
};

const ObjectSpec kStart{"Start", "PlayerStart", 600, 400, 0, 0, {}};
const ObjectSpec kCameraStart{"Props", "MapProperties", 0, 0, 0, 0, {{"CamStartX", "100"}, {"CamStartY", "50"}}};

// The map's start places the player from the first load on; a start the
// level script sets wins, for the first placement and for respawns. The
// view starts at the map's camera start, else where the script put it,
// else centred on the player (inside the level), never at the level's
// corner waiting to sweep in.
TEST_F(MapStartTest, TheMapPlacesThePlayerAndTheViewUnlessTheScriptDoes) {
    const char* kScriptStart = "MapM_SetPlayerStart(300, 200, 0)\n";
    struct Case {
        const char* label;
        std::vector<ObjectSpec> objects;
        const char* script;  // null: the level has none
        float x, y;          // where the player stands, and respawns
        bool centred;        // the view on the player, else at (left, top)
        float left, top;
    };
    const Case cases[] = {
        {"the map's start", {kStart}, nullptr, 600, 400, true, 0, 0},
        {"the script's start wins", {kStart}, kScriptStart, 300, 200, true, 0, 0},
        {"the script's start alone", {}, kScriptStart, 300, 200, true, 0, 0},
        {"the camera start", {kStart, kCameraStart}, nullptr, 600, 400, false, 100, 50},
        {"both starts of the script and the camera", {kStart, kCameraStart}, kScriptStart, 300, 200, false, 100, 50},
        {"one coordinate of a camera start", {kStart, {"P", "MapProperties", 0, 0, 0, 0, {{"CamStartX", "130"}}}},
         nullptr, 600, 400, false, 130, 0},
        {"map properties without a camera start", {kStart, {"P", "MapProperties", 0, 0, 0, 0, {{"Music", "3"}}}},
         nullptr, 600, 400, true, 0, 0},
        {"the script places the view", {kStart}, "Camera_SetProperty('CurrentPos', 200, 120)\n", 600, 400, false,
         200, 120},
        // The default drop; centred, then held inside the level.
        {"no start anywhere", {}, nullptr, 50, 50, true, 0, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string name = "Start" + std::to_string(n++);
        Level(name, OpenLevel(c.objects));
        if (c.script) Script(name + ".lua", c.script);
        std::string err;
        ASSERT_TRUE(Load(name, &err)) << err;
        float x, y, z;
        PlayerPosition(x, y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        Maps().GetPlayerDrop(x, y, z);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        float left, top;
        View(left, top);
        if (c.centred) {
            // The camera target: the box's centre, 20 pixels up; the 480 x
            // 360 view kept inside the 1440 x 720 level.
            const float targetX = c.x + 9.5f, targetY = c.y + 26.0f - 20.0f;
            EXPECT_EQ(left, std::clamp(targetX - 240.0f, 0.0f, 960.0f));
            EXPECT_EQ(top, std::clamp(targetY - 180.0f, 0.0f, 360.0f));
        } else {
            EXPECT_EQ(left, c.left);
            EXPECT_EQ(top, c.top);
        }

        // A respawn without a checkpoint: back at the same start (then the
        // teleport drops it down), with the view placed the same way.
        ::testing::internal::CaptureStderr();
        Pony().Respawn();
        ::testing::internal::GetCapturedStderr();
        PlayerPosition(x, y);
        // (A level without any start leaves the respawn point where it was.)
        if (!c.objects.empty() || c.script) {
            EXPECT_EQ(x, c.x);
        }
        if (!c.centred) {
            View(left, top);
            EXPECT_EQ(left, c.left);
            EXPECT_EQ(top, c.top);
        }
        // As a level change does before the next level.
        Pony().ClearRespawnPoint();
    }
}

// The reload -watch asks for: between ticks the level is read again; its
// geometry, zones, camera constraints and the entities its script makes
// are the new level's, the player stays where and as it was, activated
// checkpoints stay activated and the view stays put. A level that no
// longer reads leaves everything as it was.
TEST_F(MapStartTest, AReloadReplacesTheLevelAndKeepsThePlayer) {
    const ObjectSpec ladder{"L1", "Ladder", 100, 100, 24, 96, {}};
    const ObjectSpec checkpoint{"CP", "CheckPoint", 400, 300, 48, 96, {}};
    const ObjectSpec camZone{"Z", "PosCamZone", 0, 0, 1440, 720, {}};
    Level("Room", OpenLevel({kStart, ladder, checkpoint, camZone}));
    Script("Room.lua",
           "runs = (runs or 0) + 1\nAIAutoScript_Create('Made' .. runs, '', 1, false)\n"
           "MapM_SetAmbientLighting(true)\nMapM_AddAmbientScore(70)\n");
    ASSERT_TRUE(Load("Room"));
    ASSERT_EQ(Members("Ladder List"), 1);
    ASSERT_EQ(Camera().GetPolygonCount(), 1);
    EntityList& main = Global().entityManager->GetMainList();
    const int entities = main.Count();
    dynamic_cast<Checkpoint*>(Global().entityManager->FindSpecialList("Checkpoint List")->Find("CP"))->Activate();
    Pony().SetPositionAutoCenter(700.0f, 300.0f, 0.0f);
    Pony().SetHealth(5);
    Camera().MoveTo(250.0f, 120.0f);

    // The ladder is gone and a block stands where there was none.
    Level("Room", OpenLevel({kStart, checkpoint, camZone}, true));
    EXPECT_FALSE(IsWorldPixelSolid(725, 485));
    Maps().RequestReload("Room");
    std::string err;
    ::testing::internal::CaptureStderr();
    Maps().PerformPendingChange();
    err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Reloaded level Room from Data/Maps/Room.clf"), std::string::npos) << err;
    EXPECT_TRUE(IsWorldPixelSolid(725, 485));
    EXPECT_EQ(LuaNumber("runs"), 2);
    EXPECT_EQ(Members("Ladder List"), 0);
    ASSERT_EQ(Members("Checkpoint List"), 1);
    EXPECT_TRUE(dynamic_cast<Checkpoint*>(Global().entityManager->FindSpecialList("Checkpoint List")->Find("CP"))
                    ->IsActivated());
    EXPECT_EQ(Camera().GetPolygonCount(), 1);
    // The old level's entity went, the new one's came.
    EXPECT_EQ(main.Count(), entities);
    EXPECT_EQ(Global().entityManager->FindByName("Made1"), nullptr);
    EXPECT_NE(Global().entityManager->FindByName("Made2"), nullptr);
    EXPECT_EQ(Maps().GetAmbientScore(), 70);
    float x, y, left, top;
    PlayerPosition(x, y);
    EXPECT_EQ(x, 700.0f);
    EXPECT_EQ(y, 300.0f);
    EXPECT_EQ(Pony().GetHealth(), 5);
    View(left, top);
    EXPECT_EQ(left, 250.0f);
    EXPECT_EQ(top, 120.0f);
    EXPECT_EQ(Maps().GetCurrentMapName(), "Room");

    // Damaged: the old level stays, and so does everything in it.
    WriteLevelFile("Data/Maps/Room.clf", {{"AMapInfo", TiledInfo({{"Shapes", 20}})}, {"Layer 00", "LAYERDATA1"}});
    Maps().RequestReload("Room");
    ::testing::internal::CaptureStderr();
    Maps().PerformPendingChange();
    err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[LoadMapFile] Data/Maps/Room.clf: "), std::string::npos) << err;
    EXPECT_NE(err.find("[ReloadMap] Room did not reload; the level stays as it was."), std::string::npos) << err;
    EXPECT_TRUE(IsWorldPixelSolid(725, 485));
    EXPECT_EQ(LuaNumber("runs"), 2);
    EXPECT_NE(Global().entityManager->FindByName("Made2"), nullptr);
    EXPECT_EQ(Members("Checkpoint List"), 1);

    // A reload of a level that is not the current one, or one a level
    // change overtakes, does nothing.
    Maps().RequestReload("Elsewhere");
    Maps().PerformPendingChange();
    EXPECT_EQ(LuaNumber("runs"), 2);
}

// Bytes given for a name stand in for its level file, for every load of
// that name, and are named in the messages by where they came from.
TEST_F(MapStartTest, HeldBytesReplaceTheLevelFile) {
    std::string bytes = MakeLumpFile([] {
        Lumps lumps = OpenLevel({kStart}, true);
        std::sort(lumps.begin(), lumps.end());
        return lumps;
    }()).Str();
    Maps().SetLevelBytes("Held", std::vector<uint8_t>(bytes.begin(), bytes.end()), "Maps/Held.tmx");
    EXPECT_TRUE(Maps().HasLevelBytes("Held"));
    EXPECT_FALSE(std::filesystem::exists("Data/Maps/Held.clf"));
    std::string err;
    ASSERT_TRUE(Load("Held", &err)) << err;
    EXPECT_TRUE(IsWorldPixelSolid(725, 485));
    EXPECT_EQ(Global().lumpManager->IsOpen(), false);
    Maps().SetLevelBytes("Held", {'x'}, "Maps/Held.tmx");
    EXPECT_FALSE(Load("Held", &err));
    EXPECT_NE(err.find("Maps/Held.tmx is damaged"), std::string::npos) << err;
}

}  // namespace
