// Spawn points: the band around the view (inside the view nothing, just
// outside once per approach, re-armed back in view), the copy check, the
// respawn timer, pickups once per level and not when the player owns the
// tank, the presets' settings, the spawning point's properties for the
// constructor, points from a level's spawn records and tiled objects, the
// SpawnManager_ family with hostile arguments, and the grid giving the same
// spawns as visiting every point every tick.

#include "world/SpawnManager.h"

#include <unistd.h>

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "actor/Enemy.h"
#include "actor/PlayerPony.h"
#include "app/ScriptFamilies.h"
#include "camera/CameraLinks.h"
#include "core/GlobalState.h"
#include "entity/CameraView.h"
#include "entity/EntityManager.h"
#include "entity/RootProjectile.h"
#include "physics/Solidity.h"
#include "resource/CorvelLumpManager.h"
#include "script/DataLibrary.h"
#include "script/LuaManager.h"
#include "support/Process.h"
#include "support/TestEngine.h"
#include "world/LevelFixture.h"
#include "world/MapManager.h"
#include "world/Triggers.h"

namespace {

// A view the test moves by hand.
class HandView final : public CameraView {
public:
    // The view is always 480 by 360 pixels with its top-left corner at (l, t). With the Walker
    // point at 1000..1024 by 500..524, l = 800 and t = 400 give a view of 800..1280 by 400..760
    // that contains the point, and l = 1044 leaves the point's right edge 20 pixels short of the
    // view's left edge.
    void GetView(float& left, float& top, float& right, float& bottom) override {
        left = l;
        top = t;
        right = l + 480.0f;
        bottom = t + 360.0f;
    }
    // Both transforms do nothing, since the fixture turns drawing off and nothing here is drawn.
    void ApplyTransform() override {}
    void UndoTransform() override {}
    // The corner that At and the grid play's view callback move before each update.
    float l = 0.0f, t = 0.0f;
};

// Registers a plain entity under the enemy's name and remembers the call.
class FakeMaker final : public EnemyMaker {
public:
    // One record per MakeEnemy call, keeping the point id and respawn value the manager passed, so
    // tests can check what each spawn was given.
    struct Made {
        std::string name;
        float x, y;
        int32_t point, respawn;
    };
    // Registers a plain RootEntity under the enemy's name, so Kill and the manager's copy check
    // can find it by name in the main list. Whatever RegisterEntity returns goes back to the
    // manager.
    RootEntity* MakeEnemy(const std::string& name, float x, float y, int32_t point, int32_t respawn) override {
        made.push_back({name, x, y, point, respawn});
        auto entity = std::make_unique<RootEntity>();
        entity->SetName(name.c_str());
        return Global().entityManager->RegisterEntity(name.c_str(), std::move(entity));
    }
    // Only counts calls and returns null. Building the path node preset asks for a node at build
    // time, before any update.
    RootEntity* MakePathNode(float, float) override {
        ++pathNodes;
        return nullptr;
    }
    std::vector<Made> made;
    int pathNodes = 0;
};

// A player whose tanks the test sets.
class TankPlayer final : public PlayerEntity {
public:
    // Codes outside 0..15 are never owned. With hearts = 1 << 3, code 3 shifts bit 3 down to bit 0
    // and gives true.
    bool OwnsHeartTank(int32_t code) const override { return code >= 0 && code < 16 && (hearts >> code & 1u); }
    bool OwnsSubTank(int32_t code) const override { return code >= 0 && code < 16 && (subs >> code & 1u); }
    uint16_t hearts = 0, subs = 0;
};

class SpawnManagerTest : public ::testing::Test {
protected:
    // The order matters. The fixture first moves into a fresh temp folder so that the relative
    // Data/... paths written by Script and Item resolve there. It then boots Lua, the player and
    // maps, and registers the spawn manager globally before the script families and any level
    // load. It keeps the program's enemy maker so TearDown and TheEngineMakerMakesARegisteredEnemy
    // can restore it. Each kind the tests spawn gets an empty constructor, which a test overwrites
    // when it needs a body.
    void SetUp() override {
        ResetGlobalState();
        Global().headless = true;
        Global().drawingEnabled = false;
        dir_ = MakeTempDir("spawns");
        // getcwd returns the buffer only on success, so this also checks that the path fit in 4096
        // bytes; TearDown returns to it.
        ASSERT_EQ(getcwd(savedCwd_, sizeof savedCwd_), savedCwd_);
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        Global().dataLibrary = &library_;
        Global().lumpManager = &lumps_;
        engine_.Boot({Managed::Lua});
        auto player = std::make_unique<TankPlayer>();
        player_ = player.get();
        engine_.BootEntities(std::move(player));
        engine_.Boot({Managed::Maps});
        spawns_ = std::make_unique<SpawnManager>();
        Global().spawnManager = spawns_.get();
        RegisterAllScriptFamilies(Lua());
        savedMaker_ = GetEnemyMaker();
        SetEnemyMaker(&maker_);
        SetCameraView(&view_);
        for (const char* kind : {"Walker", "Enemy45", "Enemy49", "PathNode", "Boss"}) Script(kind, "");
        Item("HeartTank", "");
    }
    // Undoes SetUp in reverse: camera view and maker first, then the spawn manager is unregistered
    // before it is destroyed, then the engine and world geometry go, and the working folder is
    // restored last.
    void TearDown() override {
        SetCameraView(&ActiveCameraView());
        SetEnemyMaker(savedMaker_);
        Global().spawnManager = nullptr;
        spawns_.reset();
        engine_.ShutDown();
        SetWorldGeometry(nullptr);
        EXPECT_EQ(chdir(savedCwd_), 0);
        ResetGlobalState();
    }

    lua_State* Lua() { return Global().luaManager->GetLuaState(); }
    SpawnManager& Spawns() { return *spawns_; }
    EntityManager& Entities() { return *Global().entityManager; }
    // Creates the parent folders first, so a constructor can be written for any kind or item
    // folder.
    static void Write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << text;
    }
    // An enemy kind's constructor (and loading script).
    static void Script(const std::string& kind, const std::string& text, const std::string& loading = "") {
        Write("Data/Scripts/Enemies/" + kind + "/CConstructor.lua", text);
        if (!loading.empty()) Write("Data/Scripts/Enemies/" + kind + "/ALoading.lua", loading);
    }
    static void Item(const std::string& folder, const std::string& text) {
        Write("Data/Scripts/Items/" + folder + "/CConstructor.lua", text);
    }
    // Captures stderr for the call so a test can compare exactly what it printed. Each call must
    // still execute successfully, including the hostile ones in FamilyCallsAndHostileArguments,
    // which report problems by printing.
    std::string Run(const std::string& code) {
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(Global().luaManager->ExecuteString(code.c_str())) << code;
        return ::testing::internal::GetCapturedStderr();
    }
    // Wraps the expression in tostring so numbers and nil come back as text: gItem holding 1 reads
    // as "1". It pops the one result so the Lua stack stays balanced across calls.
    std::string Eval(const std::string& expression) {
        EXPECT_EQ(luaL_dostring(Lua(), ("return tostring(" + expression + ")").c_str()), 0) << expression;
        std::string value = lua_tostring(Lua(), -1) ? lua_tostring(Lua(), -1) : "?";
        lua_pop(Lua(), 1);
        return value;
    }
    // Builds a point from a preset name at (x, y), hands ownership to the manager, and returns the
    // pointer AddSpawn gives back. Tests use it only until the next Clear or level load.
    EnemySpawnTrigger* Point(const char* preset, const std::string& name, float x, float y) {
        auto point = std::make_unique<EnemySpawnTrigger>();
        EXPECT_TRUE(Spawns().BuildFromPreset(preset, *point, name, x, y)) << preset;
        return Spawns().AddSpawn(std::move(point));
    }
    // Puts the view's top-left corner at (l, t) and runs `ticks` updates.
    void At(float l, float t, int ticks = 1) {
        view_.l = l;
        view_.t = t;
        for (int i = 0; i < ticks; ++i) Spawns().Update();
    }
    int Made() const { return static_cast<int>(maker_.made.size()); }
    // The enemy a point made goes (the entity manager's walk destroys it).
    void Kill(const std::string& name) {
        // Marks the entity, then one entity update removes it. A name that is not found changes
        // nothing, and the update still runs.
        if (RootEntity* e = Entities().GetMainList().Find(name.c_str())) e->SetDestruct(true);
        Entities().Update();
    }

    std::string dir_;
    char savedCwd_[4096];
    DataLibrary library_;
    CorvelLumpManager lumps_;
    TestEngine engine_;
    std::unique_ptr<SpawnManager> spawns_;
    TankPlayer* player_ = nullptr;
    FakeMaker maker_;
    EnemyMaker* savedMaker_ = nullptr;
    HandView view_;
};

// The point (a 24 x 24 "Walker" at 1000, 500) and the view's left edges
// that put it inside the view, 20 pixels left of it (in the band), and far
// away.
constexpr float kInside = 800.0f, kBandLeft = 1044.0f, kFar = 5000.0f, kTop = 400.0f;

// The same point crosses every edge of the band: inside the view, the left band, just past the
// left band, and the right band.
TEST_F(SpawnManagerTest, APointSpawnsOnceInTheBandAndIsReArmedInView) {
    EnemySpawnTrigger* point = Point("Walker", "W", 1000.0f, 500.0f);
    // Three ticks inside the view: the point neither spawns nor arms.
    At(kInside, kTop, 3);
    EXPECT_EQ(Made(), 0) << "inside the view";
    EXPECT_EQ(point->DataInt("IsActivated"), 0);
    // With l = 1044 the view starts 1044 - 1024 = 20 pixels right of the point. Five ticks there
    // still make only one enemy.
    At(kBandLeft, kTop, 5);
    ASSERT_EQ(Made(), 1) << "20 pixels left of the view";
    EXPECT_EQ(maker_.made[0].name, "W");
    // The maker is told which point made the enemy, so later respawn timers can be aimed at it.
    EXPECT_EQ(maker_.made[0].point, point->id);
    EXPECT_EQ(maker_.made[0].x, 1000.0f);
    EXPECT_EQ(point->DataInt("IsActivated"), 1);
    EXPECT_EQ(point->DataInt("HasSpawned"), 1);
    // The band reaches 40 pixels left of the view and no further.
    Kill("W");
    // The enemy is gone and the point is back inside the view, which clears IsActivated.
    At(kInside, kTop);
    EXPECT_EQ(point->DataInt("IsActivated"), 0) << "back in view: re-armed";
    // l = 1000 + 24 + 41 = 1065 leaves a 41-pixel gap, one more than the band allows, so three
    // ticks there spawn nothing.
    At(1000.0f + 24.0f + 41.0f, kTop, 3);
    EXPECT_EQ(Made(), 1) << "41 pixels left of the view is out of the band";
    At(kBandLeft, kTop);
    EXPECT_EQ(Made(), 2) << "the next approach";
    // 10 pixels to the right and below count as well.
    Kill("W");
    // Far away first, so the next position is a fresh approach from the right.
    At(kFar, kTop);
    // l = 1000 - 480 - 10 = 510 puts the view's right edge at 990, 10 pixels left of the point's
    // left edge at 1000.
    At(1000.0f - 480.0f - 10.0f, kTop);
    EXPECT_EQ(Made(), 3) << "10 pixels right of the view";
}

// Each pass starts with an empty list, an empty record of made enemies and no W left alive from
// the pass before. W is never killed inside a pass, so without AllowCopies the second approach
// finds W still alive and makes nothing.
TEST_F(SpawnManagerTest, NoSecondSpawnWhileItsEnemyLivesUnlessCopiesAreAllowed) {
    for (bool copies : {false, true}) {
        Spawns().Clear();
        maker_.made.clear();
        Kill("W");
        EnemySpawnTrigger* point = Point("Walker", "W", 1000.0f, 500.0f);
        if (copies) point->PutNumber("AllowCopies", 1.0f);
        At(kBandLeft, kTop);
        // Going far away and coming back is the second approach in both passes.
        At(kFar, kTop);
        At(kBandLeft, kTop);
        EXPECT_EQ(Made(), copies ? 2 : 1) << "copies " << copies;
    }
}

// The timer is set after the kill. Each update lowers it by one: 3 becomes 1 after two ticks.
TEST_F(SpawnManagerTest, TheRespawnTimerHoldsThePointAndStopsAtZero) {
    EnemySpawnTrigger* point = Point("Walker", "W", 1000.0f, 500.0f);
    At(kBandLeft, kTop);
    ASSERT_EQ(Made(), 1);
    Kill("W");
    EXPECT_TRUE(Spawns().SetRespawnTimer(point->id, 3));
    // An id no point has is refused.
    EXPECT_FALSE(Spawns().SetRespawnTimer(point->id + 100000, 3));
    // While the timer runs nothing moves: not even the re-arming in view.
    At(kInside, kTop, 2);
    EXPECT_EQ(point->DataInt("RespawnTimer"), 1);
    EXPECT_EQ(point->DataInt("IsActivated"), 1);
    // Five more ticks stop the timer at 0 rather than going below it. Once the timer is done, the
    // remaining ticks in view re-arm the point.
    At(kInside, kTop, 5);
    EXPECT_EQ(point->DataInt("RespawnTimer"), 0);
    EXPECT_EQ(point->DataInt("IsActivated"), 0);
    At(kBandLeft, kTop);
    EXPECT_EQ(Made(), 2);
}

// Each preset row that behaves on its own: pickups and index 45 spawn once,
// 49 waits in the dark, a path node makes its node.
TEST_F(SpawnManagerTest, PresetTableAndItsSettings) {
    // The expected name, size and constructor script of each preset row, by index.
    struct Row {
        int index;
        const char* name;
        float w, h;
        const char* script;
    } rows[] = {
        {0, "Walker", 24, 24, "Data/Scripts/Enemies/Walker/CConstructor.lua"},
        {1, "WavyFlyer", 24, 24, "Data/Scripts/Enemies/WavyFlyer/CConstructor.lua"},
        {2, "ShieldGuard", 24, 24, "Data/Scripts/Enemies/ShieldGuard/CConstructor.lua"},
        {3, "Spawner", 24, 24, "Data/Scripts/Enemies/Spawner/CConstructor.lua"},
        {4, "Scripted", 24, 24, "Data/Scripts/Enemies/Scripted/CConstructor.lua"},
        {5, "FrameBox", 24, 24, "Data/Scripts/Enemies/FrameBox/CConstructor.lua"},
        {6, "Boss", 48, 48, "Data/Scripts/Enemies/Boss/CConstructor.lua"},
        {37, "PathNode", 5, 5, "Data/Scripts/Enemies/PathNode/CConstructor.lua"},
        {60, "BigHealth", 31, 21, "Data/Scripts/Items/LifeEnergyBig/CConstructor.lua"},
        {61, "SmallHealth", 17, 15, "Data/Scripts/Items/LifeEnergySmall/CConstructor.lua"},
        {62, "HeartTank", 17, 15, "Data/Scripts/Items/HeartTank/CConstructor.lua"},
        {63, "SubTank", 17, 15, "Data/Scripts/Items/SubTank/CConstructor.lua"},
        {64, "BigWeapon", 14, 14, "Data/Scripts/Items/WeaponEnergyBig/CConstructor.lua"},
        {65, "SmallWeapon", 19, 19, "Data/Scripts/Items/WeaponEnergySmall/CConstructor.lua"},
    };
    // Checks both directions: GetPreset by index and FindPreset by name.
    for (const Row& r : rows) {
        const SpawnPreset& p = Spawns().GetPreset(r.index);
        EXPECT_EQ(p.name, r.name);
        EXPECT_EQ(p.width, r.w) << r.name;
        EXPECT_EQ(p.height, r.h) << r.name;
        EXPECT_EQ(p.script, r.script);
        EXPECT_EQ(Spawns().FindPreset(r.name), r.index);
    }
    EXPECT_EQ(Spawns().FindPreset("walker"), -1) << "names are case-sensitive";
    // Every preset builds. Only 45 and the pickups from 60 up are one-shot (CanRespawn 0), only 49
    // gets SuspendLightingRespawn, pickups carry iIsItem and 37 carries IsPathNode. The right edge
    // is x plus the preset's width: Boss at x = 10 gives 58.
    for (int i = 0; i < SpawnManager::kPresetCount; ++i) {
        EnemySpawnTrigger point;
        ASSERT_TRUE(Spawns().BuildFromPreset(i, point, "N", 10.0f, 20.0f));
        const bool once = i == 45 || i >= 60;
        EXPECT_EQ(point.DataInt("CanRespawn"), once ? 0 : 1) << i;
        EXPECT_EQ(point.DataInt("SuspendLightingRespawn"), i == 49 ? 1 : 0) << i;
        EXPECT_EQ(point.HasData("iIsItem"), i >= 60) << i;
        EXPECT_EQ(point.HasData("IsPathNode"), i == 37) << i;
        EXPECT_EQ(point.GetRight(), 10.0f + Spawns().GetPreset(i).width) << i;
        EXPECT_EQ(point.GetData().GetDataString("EnemyName"), "N");
    }
    // Building preset 37 in the loop asked the maker for exactly one node, with no update run.
    EXPECT_EQ(maker_.pathNodes, 1);
    EnemySpawnTrigger unknown;
    // Refused: an unknown name, the index one past the table's last row, and a negative index.
    EXPECT_FALSE(Spawns().BuildFromPreset("Nothing", unknown, "N", 0.0f, 0.0f));
    EXPECT_FALSE(Spawns().BuildFromPreset(66, unknown, "N", 0.0f, 0.0f));
    EXPECT_FALSE(Spawns().BuildFromPreset(-1, unknown, "N", 0.0f, 0.0f));
}

// Index 45 is killed, left far away for two ticks and approached again, and it stays at one spawn.
TEST_F(SpawnManagerTest, IndexFortyFiveSpawnsOnceAndFortyNineWaitsInTheDark) {
    EnemySpawnTrigger* once = Point("Enemy45", "Once", 1000.0f, 500.0f);
    At(kBandLeft, kTop);
    Kill("Once");
    At(kFar, kTop, 2);
    At(kBandLeft, kTop);
    EXPECT_EQ(Made(), 1);
    EXPECT_EQ(once->DataInt("HasSpawned"), 1);

    Spawns().Clear();
    maker_.made.clear();
    // For 49, lighting goes dark and a two-tick timer starts after the kill. The timer runs out
    // during the three far ticks, so the point is held instead of re-armed.
    EnemySpawnTrigger* dark = Point("Enemy49", "Dark", 1000.0f, 500.0f);
    At(kBandLeft, kTop);
    ASSERT_EQ(Made(), 1);
    Kill("Dark");
    Global().mapManager->SetAmbientLighting(true);
    Spawns().SetRespawnTimer(dark->id, 2);
    At(kFar, kTop, 3);
    EXPECT_EQ(dark->DataInt("HasHoldOnRespawn"), 1) << "held while the timer ran in the dark";
    // While it is still dark, the band does not release the hold.
    At(kBandLeft, kTop, 2);
    EXPECT_EQ(Made(), 1) << "held";
    // Once the light is back, one far tick clears the hold, and the next approach spawns.
    Global().mapManager->SetAmbientLighting(false);
    At(kFar, kTop);
    EXPECT_EQ(dark->DataInt("HasHoldOnRespawn"), 0);
    At(kBandLeft, kTop);
    EXPECT_EQ(Made(), 2) << "light again";
}

// The item constructor counts its runs and records its three script arguments. The point's
// position comes back as "1000.000000,500.000000" followed by a third value of 1.000000. It
// creates an entity named Pickup and pops it.
TEST_F(SpawnManagerTest, APickupSpawnsOncePerLevelAndNotWhenTheTankIsOwned) {
    // The constructor registers the pickup it makes; it gets the tank's code.
    Item("HeartTank", "gItem = (gItem or 0) + 1; gArgs = LM_GetScriptArgument(0) .. ',' .. "
                      "LM_GetScriptArgument(1) .. ',' .. LM_GetScriptArgument(2); "
                      "AIAutoScript_Create('Pickup') DL_PopActiveEntity()");
    // The point's HeartCode property is copied onto the pickup as a number. SubCode is never set,
    // so no entry for it appears.
    EnemySpawnTrigger* heart = Point("HeartTank", "H", 1000.0f, 500.0f);
    heart->SetProperties({{"HeartCode", "3"}});
    At(kBandLeft, kTop);
    EXPECT_EQ(Eval("gItem"), "1");
    EXPECT_EQ(Eval("gArgs"), "1000.000000,500.000000,1.000000");
    RootEntity* pickup = Entities().GetMainList().Find("Pickup");
    ASSERT_NE(pickup, nullptr);
    EXPECT_EQ(pickup->GetData().GetDataInt("HeartCode"), 3);
    EXPECT_FALSE(pickup->GetData().GetDataEntry("SubCode")) << "only codes that are set";
    // Leaving and returning does not run the constructor again, and the maker is never called for
    // a pickup.
    At(kFar, kTop);
    At(kBandLeft, kTop);
    EXPECT_EQ(Eval("gItem"), "1") << "once per level";
    EXPECT_EQ(Made(), 0) << "pickups are not enemies";

    // The player now owns heart tank 3, and the earlier H point is cleared away. The new point for
    // that code never spawns, so HasSpawned is never even defined on it.
    player_->hearts = 1u << 3;
    Spawns().Clear();
    EnemySpawnTrigger* owned = Point("HeartTank", "H2", 1000.0f, 500.0f);
    owned->SetProperties({{"HeartCode", "3"}});
    At(kFar, kTop);
    At(kBandLeft, kTop);
    EXPECT_EQ(Eval("gItem"), "1") << "the player owns heart tank 3";
    EXPECT_FALSE(owned->HasData("HasSpawned"));

    // The player character answers from the tank bits its pickups set.
    PlayerPony pony;
    // Two bare projectiles carry only the codes. The pony reads code 2 as a heart tank and code 1
    // as a sub tank, and its messages are captured and dropped.
    RootProjectile heartPickup, subPickup;
    heartPickup.GetData().DefineDataEntry("HeartCode", DataValue::Number(2.0f));
    subPickup.GetData().DefineDataEntry("SubCode", DataValue::Number(1.0f));
    int32_t heal = 0, energy = 0;
    ::testing::internal::CaptureStderr();
    pony.CollectPickup(heartPickup, PlayerPony::kHeartTankPickup - 1, heal, energy);
    pony.CollectPickup(subPickup, PlayerPony::kSubTankPickup - 1, heal, energy);
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(pony.OwnsHeartTank(2));
    EXPECT_FALSE(pony.OwnsHeartTank(3));
    EXPECT_TRUE(pony.OwnsSubTank(1));
    EXPECT_FALSE(pony.OwnsSubTank(-1));
    EXPECT_FALSE(pony.OwnsSubTank(16));
}

// The constructor reads the spawning point's level-object properties, any
// case; "Nil" for a key it lacks and outside a constructor. "Respawn" goes
// to the enemy.
TEST_F(SpawnManagerTest, QuerySpawnPropertyDuringTheConstructorOnly) {
    // The constructor asks for 'colour' although the property is stored as 'Colour', so keys match
    // in any case. 'Size' is missing and comes back as the string "Nil".
    Script("Walker", "gColour = PTrigger_QuerySpawnProperty('colour'); gMissing = PTrigger_QuerySpawnProperty('Size')");
    EnemySpawnTrigger* point = Point("Walker", "W", 1000.0f, 500.0f);
    point->SetProperties({{"Colour", "red"}, {"Respawn", "120"}});
    // Before the spawn, after it, and for a table argument, the query also answers "Nil".
    EXPECT_EQ(Eval("PTrigger_QuerySpawnProperty('Colour')"), "Nil");
    At(kBandLeft, kTop);
    ASSERT_EQ(Made(), 1);
    EXPECT_EQ(Eval("gColour"), "red");
    EXPECT_EQ(Eval("gMissing"), "Nil");
    // The Respawn property reaches the maker as its respawn argument: "120" becomes 120.
    EXPECT_EQ(maker_.made[0].respawn, 120);
    EXPECT_EQ(Eval("PTrigger_QuerySpawnProperty('Colour')"), "Nil");
    EXPECT_EQ(Eval("PTrigger_QuerySpawnProperty({})"), "Nil");
}

// The program's own maker: a registered enemy that knows its spawn point,
// constructed as the active object.
TEST_F(SpawnManagerTest, TheEngineMakerMakesARegisteredEnemy) {
    // The program's own maker runs the Walker constructor, whose Enemy_SetProperty call acts on
    // the enemy being built, giving it 7 health.
    SetEnemyMaker(savedMaker_);
    ASSERT_NE(GetEnemyMaker(), nullptr);
    Script("Walker", "Enemy_SetProperty('Health', 7)");
    EnemySpawnTrigger* point = Point("Walker", "Real", 1000.0f, 500.0f);
    point->SetProperties({{"Respawn", "90"}});
    ::testing::internal::CaptureStderr();
    At(kBandLeft, kTop);
    ::testing::internal::GetCapturedStderr();
    auto* enemy = dynamic_cast<Enemy*>(Entities().GetMainList().Find("Real"));
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->GetSpawnPointId(), point->id);
    EXPECT_EQ(enemy->GetRespawnTimer(), 90);
    EXPECT_EQ(enemy->GetHealth(), 7);
    float x = 0.0f, y = 0.0f;
    enemy->GetSpawnPointCoordinates(x, y);
    EXPECT_EQ(x, 1000.0f);
    EXPECT_EQ(enemy->GetX(), 1000.0f);
    // Adding a PathNode point makes its node at once, without an update. The node goes into the
    // "Path Nodes" special list under the name "Path Node", typed as an enemy.
    Point("PathNode", "Node", 50.0f, 60.0f);
    EntityList* nodes = Entities().FindSpecialList("Path Nodes");
    ASSERT_NE(nodes, nullptr);
    ASSERT_NE(nodes->Find("Path Node"), nullptr);
    EXPECT_EQ(nodes->Find("Path Node")->GetType(), ObjectType::kEnemy);
}

// Hostile and odd calls: each prints what it says here and leaves the
// manager sound.
TEST_F(SpawnManagerTest, FamilyCallsAndHostileArguments) {
    // Each case runs in order against one manager, so the point and pastable counts build up from
    // row to row.
    struct Case {
        const char* call;
        const char* printed;  // part of what it prints ("" for nothing)
        int points;           // spawn points afterwards
        int pastables;
    } cases[] = {
        {"SpawnManager_AddSpawnAuto('Walker', 'A', 10, 20)", "", 1, 0},
        {"SpawnManager_AddSpawnAuto('Nope', 'B', 10, 20)", "SpawnManager_AddSpawnAuto:  Error, no preset Nope\n", 1, 0},
        {"SpawnManager_AddSpawnAuto('Walker', 'C', 10)", "SpawnManager_AddSpawnAuto: Failed, invalid argument list\n",
         1, 0},
        {"SpawnManager_AddSpawnAuto('Walker', 'D', 0/0, 1e300)", "", 2, 0},
        {"SpawnManager_AddSpawn('Other')", "SpawnManager_AddSpawn: Failed, cannot resolve Other with 1 args.\n", 2, 0},
        {"SpawnManager_AddSpawn()", "SpawnManager_AddSpawn: Failed, invalid argument list\n", 2, 0},
        {"SpawnManager_AddSpawn('EnemySpawnPoint') DL_PopActiveEntity()", "", 3, 0},
        {"SpawnManager_SetPastableSize(1e12)", "65536 are made", 3, 65536},
        {"SpawnManager_SetPastableSize(-4)", "", 3, 0},
        {"SpawnManager_SetPastableSize(2)", "", 3, 2},
        {"SpawnManager_SetPastable(-1, 0, 5, 0, 0) SpawnManager_SetPastable(2, 0, 5, 0, 0)", "", 3, 2},
        {"SpawnManager_SetPastable(1, 0, 5, 0)", "SpawnManager_SetPastable: Failed, invalid argument list\n", 3, 2},
        {"SpawnManager_SetPastable(1, 999, 7, 0, 0, 'extra')", "", 3, 2},
        {"SpawnManager_Clear()", "", 0, 2},
    };
    // A row with an empty printed value demands silence; otherwise its text must appear in what
    // the call printed.
    for (const Case& c : cases) {
        const std::string printed = Run(c.call);
        if (*c.printed) {
            EXPECT_NE(printed.find(c.printed), std::string::npos) << c.call << "\n" << printed;
        } else {
            EXPECT_EQ(printed, "") << c.call;
        }
        EXPECT_EQ(Spawns().GetSpawnCount(), c.points) << c.call;
        EXPECT_EQ(Spawns().GetPastableCount(), c.pastables) << c.call;
    }
    // A pastable entry with a preset out of range places nothing.
    TiledObject object;
    // Pastable entry 1 maps spawn number 7 to preset 999, which is out of range, so offering such
    // an object adds no point. The update that follows runs over the empty list.
    object.spawnNumber = 7;
    Spawns().OfferLevelObject(object);
    EXPECT_EQ(Spawns().GetSpawnCount(), 0);
    EXPECT_EQ(Spawns().GetPastable(1)->preset, 999);
    At(0.0f, 0.0f);
}

// A point a script adds is filled by the script and still spawns.
TEST_F(SpawnManagerTest, AScriptBuildsASpawnPointFieldByField) {
    // A point built by script fields rather than a preset: name, constructor path, position,
    // CanRespawn and a 24 by 24 hitbox at 1000, 500. It then goes through the same in-view and
    // band steps as a preset point.
    Run("SpawnManager_AddSpawn('EnemySpawnPoint')"
        " RE_DefineData('EnemyName', 'S', 'Scripted1')"
        " RE_DefineData('PathToConstructorScript', 'S', 'Data/Scripts/Enemies/Walker/CConstructor.lua')"
        " RE_DefineData('SpawnPositionX', 'N', 1000) RE_DefineData('SpawnPositionY', 'N', 500)"
        " RE_DefineData('CanRespawn', 'N', 1)"
        " PTrigger_SetProperty('Hitbox', 1000, 500, 1024, 524)"
        " DL_PopActiveEntity()");
    ASSERT_EQ(Spawns().GetSpawnCount(), 1);
    EXPECT_EQ(Spawns().GetSpawn(0)->GetRight(), 1024.0f);
    At(kInside, kTop);
    At(kBandLeft, kTop);
    ASSERT_EQ(Made(), 1);
    EXPECT_EQ(maker_.made[0].name, "Scripted1");
}

// A constructor that clears the spawn list and adds a point does not pull
// the ground from under the update.
TEST_F(SpawnManagerTest, AConstructorMayClearAndRefillTheList) {
    // W1 spawns first, and its constructor empties the list and adds a Boss point, so W2 is never
    // reached in that update. The Boss spans 970..1018, and 1044 - 1018 = 26 pixels is inside the
    // band, so the next update spawns B.
    Script("Walker", "SpawnManager_Clear() SpawnManager_AddSpawnAuto('Boss', 'B', 970, 500)");
    Point("Walker", "W1", 1000.0f, 500.0f);
    Point("Walker", "W2", 1000.0f, 500.0f);
    At(kBandLeft, kTop);
    EXPECT_EQ(Made(), 1) << "the list was cleared after the first spawn";
    ASSERT_EQ(Spawns().GetSpawnCount(), 1);
    At(kBandLeft, kTop);
    EXPECT_EQ(Made(), 2);
    EXPECT_EQ(maker_.made[1].name, "B");
}

// --- Levels --------------------------------------------------------------------

std::string SpawnLump(const std::vector<std::tuple<std::string, int32_t, int32_t>>& records) {
    // Layout: the SPAWNDAT tag, the record count, then a name, x and y for each record.
    LevelBytes b;
    b.Type("SPAWNDAT").I32(static_cast<int32_t>(records.size()));
    for (const auto& [name, x, y] : records) b.Str(name).I32(x).I32(y);
    return b.Bytes();
}

// An object layer whose objects carry spawn numbers.
std::string SpawnObjectLayer(const std::vector<std::pair<uint16_t, Lumps>>& objects) {
    // The layer header, then one object per entry: object i sits at x = 100 * (i + 1), y = 300, is
    // 24 by 24, and carries its spawn number and property pairs.
    LevelBytes b;
    b.Type("LAYERDATA1").Str("Object").Str("Objects").U16(0).U16(static_cast<uint16_t>(objects.size()));
    for (size_t i = 0; i < objects.size(); ++i) {
        const auto& [spawn, properties] = objects[i];
        b.Str("Obj" + std::to_string(i)).Str("Spawn").F32(100.0f * static_cast<float>(i + 1)).F32(300.0f);
        b.F32(24.0f).F32(24.0f).U16(spawn).U16(static_cast<uint16_t>(properties.size()));
        for (const auto& [k, v] : properties) b.Str(k).Str(v);
    }
    return b.Bytes();
}

// Of the three records, "Nope" has no preset and is reported under its generated name AutoSpawn01.
// The surviving points keep the names AutoSpawn00 and AutoSpawn02, so names come from the record
// index.
TEST_F(SpawnManagerTest, SpawnRecordsOfALevelBecomePoints) {
    std::filesystem::create_directories("Data/Maps");
    WriteLevelFile("Data/Maps/Art.clf", {{"AMapInfo", LineartInfo(1, 1, 16, 8)},
                                         {"BSpawnInfo", SpawnLump({{"Walker", 40, 50}, {"Nope", 1, 2}, {"Boss", 7, 8}})}});
    Point("Walker", "Old", 0.0f, 0.0f);
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(Global().mapManager->LoadMap("Art"));
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("SpawnManager: Error processing Nope to AutoSpawn01\n"), std::string::npos) << printed;
    ASSERT_EQ(Spawns().GetSpawnCount(), 2) << "the old level's point is gone";
    EXPECT_EQ(Spawns().GetSpawn(0)->GetData().GetDataString("EnemyName"), "AutoSpawn00");
    EXPECT_EQ(Spawns().GetSpawn(0)->GetLeft(), 40.0f);
    EXPECT_EQ(Spawns().GetSpawn(1)->GetData().GetDataString("EnemyName"), "AutoSpawn02");
    // Records give the top-left corner: the Boss at y = 8 with height 48 ends at 56.
    EXPECT_EQ(Spawns().GetSpawn(1)->GetBottom(), 8.0f + 48.0f);

    // A damaged lump fails the level with one message naming it.
    LevelBytes cut;
    // The lump claims two records, but the data stops after the first record's x.
    cut.Type("SPAWNDAT").I32(2).Str("Walker").I32(1);
    WriteLevelFile("Data/Maps/Cut.clf", {{"AMapInfo", LineartInfo(1, 1, 16, 8)}, {"BSpawnInfo", cut.Bytes()}});
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(Global().mapManager->LoadMap("Cut"));
    const std::string damaged = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(damaged.find("Data/Maps/Cut.clf: BSpawnInfo"), std::string::npos) << damaged;

    // A level change clears them; the level makes its own again.
    const int32_t oldId = Spawns().GetSpawn(0)->id;
    // The change takes effect only in PerformPendingChange. Afterwards the level's points are
    // rebuilt with new ids, and there are still two of them.
    Global().mapManager->RequestChange("Art", false, -1);
    ::testing::internal::CaptureStderr();
    Global().mapManager->PerformPendingChange();
    ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(Spawns().GetSpawnCount(), 2);
    EXPECT_NE(Spawns().GetSpawn(0)->id, oldId);
}

TEST_F(SpawnManagerTest, TiledObjectsWithAPastableEntryBecomePoints) {
    // The Walker's loading script counts how often the preset is loaded.
    Script("Walker", "", "gLoaded = (gLoaded or 0) + 1");
    std::filesystem::create_directories("Data/Maps");
    std::filesystem::create_directories("Data/Scripts/Maps");
    // Spawn 5 is a Walker moved by (3, 4); spawn 6 has no entry; the table's
    // zeroed rest would make spawn 0 a Walker too.
    std::ofstream("Data/Scripts/Maps/Tiles.lua") << "SpawnManager_SetPastableSize(2)"
                                                    " SpawnManager_SetPastable(0, 0, 5, 3, 4)"
                                                    " SpawnManager_SetPastable(1, 0, 5, 50, 50)";
    // The objects are spawn 5 with a Colour property, 6 with no entry, 5 again, and 65534, which
    // lies outside the two-entry table. Only the two spawn-5 objects become points.
    WriteLevelFile("Data/Maps/Tiles.clf",
                   {{"AMapInfo", TiledInfo({{"Shapes", 20}})},
                    {"Layer 00", SpawnObjectLayer({{5, {{"Colour", "blue"}}}, {6, {}}, {5, {}}, {65534, {}}})}});
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(Global().mapManager->LoadMap("Tiles"));
    ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(Spawns().GetSpawnCount(), 2);
    EnemySpawnTrigger* first = Spawns().GetSpawn(0);
    // Entry 0 supplies the offset (3, 4), not entry 1's (50, 50), so the first object lands at
    // 102, 153.
    EXPECT_EQ(first->GetLeft(), 100.0f - 1.0f + 3.0f);
    EXPECT_EQ(first->GetTop(), 300.0f - 151.0f + 4.0f);
    // The generated enemy name includes the point's id and a trailing newline.
    EXPECT_EQ(first->GetData().GetDataString("EnemyName"), "Spawn" + std::to_string(first->id) + "\n");
    ASSERT_NE(first->FindProperty("colour"), nullptr);
    EXPECT_EQ(*first->FindProperty("colour"), "blue");
    EXPECT_EQ(Spawns().GetSpawn(1)->GetLeft(), 300.0f - 1.0f + 3.0f) << "the first entry for the number";
    // Two Walker points still load the preset only once, and the preset stays marked as loaded.
    EXPECT_EQ(Eval("gLoaded"), "1") << "loaded once per level";
    EXPECT_TRUE(Spawns().GetPreset(0).loaded);

    // Loading the level again loads the preset again.
    ::testing::internal::CaptureStderr();
    // A second load of the same level runs the loading script again and replaces the points rather
    // than adding to them.
    ASSERT_TRUE(Global().mapManager->LoadMap("Tiles"));
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Eval("gLoaded"), "2");
    EXPECT_EQ(Spawns().GetSpawnCount(), 2) << "replaced, not added to";
}

// --- The grid ------------------------------------------------------------------

// One play of a long level: hundreds of points of every kind, a camera
// walking there and back, enemies dying with respawn timers, darkness
// coming and going. What spawned when, and every point's state at the end.
struct PlayLog {
    // Spawn lines plus one state line per point, the most points visited in any one update after
    // the first, and the total visits over the play.
    std::vector<std::string> events;
    int maxVisits = 0;
    long totalVisits = 0;
};

class GridPlay {
public:
    GridPlay(SpawnManager& spawns, FakeMaker& maker) : spawns_(spawns), maker_(maker) {}

    // The seed is fixed, so both plays draw the same random sequence for as long as their spawns
    // agree. Points are added in one mode: either every point is visited on each update, or only
    // those near the view are.
    PlayLog Play(bool everyPoint, std::function<void(float, float)> view) {
        std::mt19937 random(20240613u);
        auto uniform = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
        spawns_.Clear();
        spawns_.SetVisitEveryPoint(everyPoint);
        maker_.made.clear();
        static const char* const kPresets[] = {"Walker", "Boss", "Enemy45", "Enemy49", "PathNode", "HeartTank",
                                               "SmallHealth", "Enemy12"};
        std::map<int32_t, int> indexOfId;
        for (int i = 0; i < 400; ++i) {
            auto point = std::make_unique<EnemySpawnTrigger>();
            // Every tenth point shares the name "Twin", so the copy check sees one live enemy
            // shared by many points.
            const std::string name = i % 10 == 0 ? "Twin" : "E" + std::to_string(i);
            spawns_.BuildFromPreset(kPresets[uniform(0, 7)], *point, name, static_cast<float>(uniform(0, 20000)),
                                    static_cast<float>(uniform(0, 900)));
            if (uniform(0, 9) == 0) point->PutNumber("AllowCopies", 1.0f);
            if (uniform(0, 4) == 0) point->SetProperties({{"HeartCode", std::to_string(uniform(0, 5))}});
            // Logs refer to points by creation order, because ids differ between the two plays.
            indexOfId[point->id] = i;
            spawns_.AddSpawn(std::move(point));
        }
        PlayLog log;
        float x = 0.0f, y = 300.0f;
        size_t seen = 0;
        // For 1200 ticks the view drifts right by -10..40 pixels a tick, then 1200 back left,
        // clamped to the level's extent. The ambient lighting flips about once every 200 ticks.
        for (int tick = 0; tick < 2400; ++tick) {
            const int drift = tick < 1200 ? 1 : -1;
            x = std::clamp(x + static_cast<float>(drift * uniform(-10, 40)), -500.0f, 20500.0f);
            y = std::clamp(y + static_cast<float>(uniform(-15, 15)), -100.0f, 1000.0f);
            view(x, y);
            if (uniform(0, 199) == 0) Global().mapManager->SetAmbientLighting(uniform(0, 1) == 1);
            spawns_.Update();
            // The first update meets every point once (each is new).
            if (tick > 0) log.maxVisits = std::max(log.maxVisits, spawns_.GetLastVisitCount());
            log.totalVisits += spawns_.GetLastVisitCount();
            for (; seen < maker_.made.size(); ++seen)
                log.events.push_back(std::to_string(tick) + " spawn " + std::to_string(indexOfId[maker_.made[seen].point]));
            // Enemies go now and then: killed (their points wait a little)
            // or gone off-screen (their points hear nothing).
            EntityManager& entities = *Global().entityManager;
            // Each non-player entity has a 1-in-25 chance of going. Half of those put a random
            // timer of 0..60 on every point that made an enemy of that name, which with "Twin" can
            // be many points.
            for (auto walk = entities.GetMainList().StartWalk(); RootEntity* e = walk.Next();) {
                if (e == entities.GetPlayer() || uniform(0, 24) != 0) continue;
                e->SetDestruct(true);
                if (uniform(0, 1) == 0) continue;
                for (const FakeMaker::Made& m : maker_.made)
                    if (m.name == e->GetName()) spawns_.SetRespawnTimer(m.point, uniform(0, 60));
            }
            entities.Update();
        }
        // Keys a point never defined show as -99, so missing and zero states differ.
        for (int i = 0; i < spawns_.GetSpawnCount(); ++i) {
            EnemySpawnTrigger* p = spawns_.GetSpawn(i);
            std::string state = "point " + std::to_string(i);
            for (const char* key : {"IsActivated", "HasSpawned", "RespawnTimer", "HasHoldOnRespawn"})
                state += " " + std::to_string(p->HasData(key) ? p->DataInt(key) : -99);
            log.events.push_back(state);
        }
        // The lights come back on, so the next play starts as this one did.
        Global().mapManager->SetAmbientLighting(false);
        return log;
    }

private:
    SpawnManager& spawns_;
    FakeMaker& maker_;
};

TEST_F(SpawnManagerTest, TheGridGivesTheSameSpawnsAsVisitingEveryPoint) {
    GridPlay play(Spawns(), maker_);
    auto view = [this](float x, float y) {
        view_.l = x;
        view_.t = y;
    };
    ::testing::internal::CaptureStderr();
    // Between the two plays every enemy but the player is destroyed, so both start from the same
    // entities.
    const PlayLog walk = play.Play(true, view);
    for (auto w = Entities().GetMainList().StartWalk(); RootEntity* e = w.Next();)
        if (e != Entities().GetPlayer()) e->SetDestruct(true);
    Entities().Update();
    const PlayLog grid = play.Play(false, view);
    ::testing::internal::GetCapturedStderr();
    // 400 state lines plus more than 150 spawn lines.
    ASSERT_GT(walk.events.size(), 400u + 150u) << "the play must spawn plenty";
    EXPECT_EQ(grid.events, walk.events);
    // Visiting every point means all 400 on each update, while the grid stays under 80 per update
    // and under a tenth of the total visits.
    EXPECT_EQ(walk.maxVisits, 400);
    // Near the view only: a few dozen at most, not the level.
    EXPECT_LT(grid.maxVisits, 80);
    EXPECT_LT(grid.totalVisits * 10, walk.totalVisits);
}

}  // namespace
