// The Camera_ and CM_ script functions with the real registration, the
// registry's rule that a camera always remains, the map manager's link to
// the active camera, and the camera constraints a level's objects bring.

#include "camera/CameraManager.h"

#include <unistd.h>

#include <gtest/gtest.h>
#include <lua.hpp>

#include <filesystem>
#include <string>

#include "camera/CameraFixture.h"
#include "resource/CorvelLumpManager.h"
#include "support/Process.h"
#include "world/LevelFixture.h"
#include "entity/CameraView.h"
#include "world/MapLinks.h"

namespace {

using H = HitboxRecord;

class CameraFunctionsTest : public CameraFixture {
protected:
    // The value of a Lua expression as Lua's tostring writes it.
    std::string Eval(const std::string& expression) {
        lua_State* L = Lua();
        EXPECT_EQ(luaL_dostring(L, ("return tostring(" + expression + ")").c_str()), 0) << expression;
        std::string value = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
        lua_pop(L, 1);
        return value;
    }
};

TEST_F(CameraFunctionsTest, DimensionsAndTheGetterMessages) {
    Run("Camera_SetProperty('Boundaries', 0, 0, 5000, 5000)\n"
        "Camera_SetProperty('CurrentPos', 10.5, 20)\n"
        "l, t, r, b = Camera_GetProperty('Dimensions')");
    EXPECT_EQ(Eval("l"), "10.5");
    EXPECT_EQ(Eval("t"), "20");
    EXPECT_EQ(Eval("r"), "490.5");
    EXPECT_EQ(Eval("b"), "380");
    // "Dimensions" takes any count: what follows the name is ignored.
    EXPECT_EQ(Run("n = select('#', Camera_GetProperty('Dimensions', 1, 2))"), "");
    EXPECT_EQ(Eval("n"), "4");
    EXPECT_EQ(Run("n = select('#', Camera_GetProperty('Size'))"),
              "Camera_GetProperty: Error, could not resolve type Size\n");
    EXPECT_EQ(Eval("n"), "0");
    EXPECT_EQ(Run("n = select('#', Camera_GetProperty())\nv = Camera_GetProperty()"),
              "Camera_GetProperty: Failed, invalid argument list\n"
              "Camera_GetProperty: Failed, invalid argument list\n");
    EXPECT_EQ(Eval("n"), "1");
    EXPECT_EQ(Eval("v"), "nil");
}

TEST_F(CameraFunctionsTest, SetterPropertiesAndTheirMessages) {
    EXPECT_FALSE(Camera().BoundariesSet());
    EXPECT_EQ(Run("Camera_SetProperty('Boundaries', 1, 2, 3000.9, 4000)"), "");
    EXPECT_TRUE(Camera().BoundariesSet());
    float l, t, r, b;
    Camera().GetBoundaries(l, t, r, b);
    EXPECT_EQ(l, 1.0f);
    EXPECT_EQ(r, 3000.0f) << "integers";
    EXPECT_EQ(b, 4000.0f);

    Run("Camera_SetProperty('PositiveActivity', true)\nCamera_SetProperty('PolygonMode', true)");
    EXPECT_TRUE(Camera().ZonesEnabled());
    EXPECT_TRUE(Camera().PolygonsEnabled());
    Run("Camera_SetProperty('Rectangle', 0, 0, 100, 50)\n"
        "Camera_SetProperty('RectangleWH', 0, 0, 100, 50)\n"
        "Camera_SetProperty('Polygon', 3, 0, 0, 10, 0, 10, 10)\n"
        "Camera_SetProperty('Polygon', 3, 0, 0, 10, 0, 10, 10, 99)");
    EXPECT_EQ(Camera().GetPolygonCount(), 4);
    Run("Camera_SetProperty('PolygonMode', false)");
    EXPECT_FALSE(Camera().PolygonsEnabled());
    EXPECT_EQ(Camera().GetPolygonCount(), 0) << "switching the mode off drops the polygons";

    Run("Camera_SetProperty('NewPusher', 'P', 40, -1, 10, 20, 30, 40)\n"
        "Camera_SetProperty('NewBlocker', 'B', 500, 1)\n"
        "Camera_SetProperty('NewBlocker', 'Nothing', 500, 0)");
    EXPECT_EQ(Camera().GetPusherCount(), 1);
    EXPECT_EQ(Camera().GetBlockerCount(), 1);
    PlacePlayer(40.0f, 60.0f);  // box 32..48 x 45..75 touches the region (10, 20)-(40, 60)
    Camera().FindPusher(PlayerBox());
    ASSERT_NE(Camera().GetPusher(), nullptr);
    EXPECT_EQ(Camera().GetPusher()->steps, 7);
    EXPECT_EQ(Camera().GetPusher()->right, 40.0f);
    EXPECT_EQ(Camera().GetPusher()->bottom, 60.0f);

    struct Case {
        const char* call;
        const char* message;
    } cases[] = {
        {"Camera_SetProperty()", "Camera_SetProperty:  Failed, invalid argument list\n"},
        {"Camera_SetProperty('Boundaries', 1, 2, 3)", "Camera_SetProperty:  Failed to resolve Boundaries with 4 args\n"},
        {"Camera_SetProperty('Nope')", "Camera_SetProperty:  Failed to resolve Nope with 1 args\n"},
        {"Camera_SetProperty('Polygon')", "Camera_SetProperty:  Failed to resolve Polygon with 1 args\n"},
        {"Camera_SetProperty('Polygon', 2, 0, 0, 10, 0)", "Camera_SetProperty:  Polygon must have at least 3 sides.\n"},
        {"Camera_SetProperty('Polygon', -5)", "Camera_SetProperty:  Polygon must have at least 3 sides.\n"},
        {"Camera_SetProperty('Polygon', 3, 0, 0, 10, 0, 10)",
         "Camera_SetProperty:  Not enough arguments passed for 3 points.\n"},
        {"Camera_SetProperty('Polygon', 2147483647, 1, 2)",
         "Camera_SetProperty:  Not enough arguments passed for 2147483647 points.\n"},
    };
    Run("Camera_SetProperty('PolygonMode', true)");
    for (const Case& c : cases) EXPECT_EQ(Run(c.call), c.message) << c.call;
    EXPECT_EQ(Camera().GetPolygonCount(), 0) << "no failed call adds a polygon";
}

TEST_F(CameraFunctionsTest, CallFuncMovesTheActiveCamera) {
    Run("Camera_SetProperty('Boundaries', 0, 0, 5000, 5000)");
    EXPECT_EQ(Run("Camera_CallFunc('CenterOnTarget', 250, 180)"), "");
    EXPECT_EQ(Left(), 7.0f);
    PlacePlayer(0.0f, 0.0f);
    Run("Camera_CallFunc('CenterOnPlayer')");
    EXPECT_EQ(Left(), 0.0f);

    // The box 600 wide is 1.25 screens: the zoom moves 0.1 short of it
    // (a whole-number division would have made it 1 and left the view as
    // it was).
    Run("Camera_CallFunc('CenterOnBox', 0, 0, 599, 100)");
    EXPECT_FLOAT_EQ(Global().mapManager->GetViewZoom(), 1.15f);
    EXPECT_EQ(View()[H::kRight] - Left(), 417.0f);
    EXPECT_EQ(View()[H::kBottom] - Top(), 313.0f);
    // Keep the zoom, centre on the player horizontally only.
    Global().mapManager->SetViewZoom(1.0f);
    PlacePlayer(2000.0f, 100.0f);
    const float before = Left();
    Run("Camera_CallFunc('CenterOnBox', 0, 0, 10, 10, true, true, false)");
    EXPECT_EQ(Global().mapManager->GetViewZoom(), 1.0f);
    EXPECT_EQ(Left(), before + 7.0f) << "towards the player's x";
    EXPECT_EQ(Top(), 0.0f) << "towards the box's y";

    struct Case {
        const char* call;
        const char* message;
    } cases[] = {
        {"Camera_CallFunc()", "Camera_CallFunc:  Failed, invalid argument list\n"},
        {"Camera_CallFunc('CenterOnBox', 1, 2)", "Camera_CallFunc:  Failed to resolve CenterOnBox with 3 args\n"},
        {"Camera_CallFunc('Spin', 1)", "Camera_CallFunc:  Failed to resolve Spin with 2 args\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(Run(c.call), c.message) << c.call;
}

TEST_F(CameraFunctionsTest, LockingStateStopsTheFollow) {
    Run("Camera_SetProperty('Boundaries', 0, 0, 5000, 5000)");
    PlacePlayer(1000.0f, 180.0f);
    EXPECT_EQ(Run("Camera_SetLockingState(true)"), "");
    Camera().Update();
    EXPECT_EQ(Left(), 0.0f);
    Run("Camera_SetLockingState(false)");
    Camera().Update();
    EXPECT_EQ(Left(), 7.0f);
    EXPECT_EQ(Run("Camera_SetLockingState()"), "Camera_SetLockingState: Failed, invalid argument list\n");
}

TEST_F(CameraFunctionsTest, TheRegistryAlwaysKeepsACamera) {
    ASSERT_EQ(Registry().Count(), 1);
    CorvelCamera* first = Registry().GetActive();
    EXPECT_EQ(first, Registry().Find("Default"));

    // Removing the only camera brings a fresh "Default", active.
    Run("Camera_SetProperty('Boundaries', 0, 0, 5000, 5000)\nCamera_SetProperty('CurrentPos', 300, 300)");
    EXPECT_EQ(Run("CM_RemoveCamera('Default')"), "");
    ASSERT_EQ(Registry().Count(), 1);
    ASSERT_NE(Registry().Find("Default"), nullptr);
    EXPECT_EQ(Registry().GetActive(), Registry().Find("Default"));
    EXPECT_EQ(Left(), 0.0f);
    EXPECT_FALSE(Camera().BoundariesSet());

    // Added cameras wait until they are made active.
    Run("CM_AddCamera('Second')");
    EXPECT_EQ(Registry().Count(), 2);
    EXPECT_EQ(Registry().GetActive(), Registry().Find("Default"));
    Run("CM_SetActiveCamera('Second')");
    EXPECT_FALSE(Registry().LastLookupFailed());
    EXPECT_EQ(Registry().GetActive(), Registry().Find("Second"));
    Run("Camera_SetProperty('CurrentPos', 300, 300)");
    EXPECT_EQ(Left(), 300.0f) << "Camera_ addresses the active camera";

    // An unknown name: the flag, and the active camera stays.
    EXPECT_EQ(Run("CM_SetActiveCamera('Nobody')"), "");
    EXPECT_TRUE(Registry().LastLookupFailed());
    EXPECT_EQ(Registry().GetActive(), Registry().Find("Second"));
    Run("CM_SetActiveCamera('Default')");
    EXPECT_FALSE(Registry().LastLookupFailed());

    // Removing the active one makes the first camera active.
    Run("CM_SetActiveCamera('Second')\nCM_RemoveCamera('Second')");
    EXPECT_EQ(Registry().Count(), 1);
    EXPECT_EQ(Registry().GetActive(), Registry().Find("Default"));
    EXPECT_EQ(Run("CM_RemoveCamera('Nobody')"), "");
    EXPECT_EQ(Registry().Count(), 1);

    Registry().AddCamera("Third");
    Registry().RemoveAll();
    EXPECT_EQ(Registry().Count(), 1);
    EXPECT_NE(Registry().Find("Default"), nullptr);
    EXPECT_EQ(Registry().GetActive(), Registry().Find("Default"));

    for (const char* call : {"CM_AddCamera()", "CM_AddCamera('a', 'b')", "CM_RemoveCamera()",
                             "CM_SetActiveCamera('a', 'b')"}) {
        const std::string name = std::string(call).substr(0, std::string(call).find('('));
        EXPECT_EQ(Run(call), name + ": Failed, invalid argument list\n") << call;
    }
    EXPECT_EQ(Registry().Count(), 1);
}

// What the map manager reaches through its link: the view (the virtual
// screen without a camera), centring by the view's size, the bounds flag.
TEST_F(CameraFunctionsTest, TheMapLinkReachesTheActiveCamera) {
    float l, t, r, b;
    map_links::CentreCameraOn(1000.0f, 500.0f);
    GetCameraView(l, t, r, b);
    EXPECT_EQ(l, 760.0f);
    EXPECT_EQ(t, 320.0f);
    EXPECT_EQ(r, 1240.0f);
    map_links::MoveCameraTo(5.0f, 6.0f);
    EXPECT_EQ(Left(), 5.0f);
    EXPECT_EQ(Top(), 6.0f);
    EXPECT_FALSE(map_links::CameraBoundariesSet());
    map_links::SetCameraBoundaries(0.0f, 0.0f, 100.0f, 100.0f);
    EXPECT_FALSE(map_links::CameraBoundariesSet()) << "only the script property marks the bounds as set";
    map_links::AddCameraBlocker("B", 5.0f, 0);
    map_links::AddCameraBlocker("C", 5.0f, 2);
    EXPECT_EQ(Camera().GetBlockerCount(), 1);
    map_links::ResetCamera();
    EXPECT_EQ(Left(), 0.0f);
    EXPECT_EQ(Camera().GetBlockerCount(), 0);

    engine_.ShutDown(Managed::Cameras);
    GetCameraView(l, t, r, b);
    EXPECT_EQ(l, 0.0f);
    EXPECT_EQ(t, 0.0f);
    EXPECT_EQ(r, 480.0f);
    EXPECT_EQ(b, 360.0f);
    map_links::ResetCamera();
    map_links::CentreCameraOn(1.0f, 1.0f);
    EXPECT_FALSE(map_links::CameraBoundariesSet());
    // Script calls without a registry do nothing, and say nothing about
    // names they would not know either; only the getter checks the name
    // before it looks for the camera.
    EXPECT_EQ(Run("Camera_SetProperty('CurrentPos', 1, 1)\nCM_AddCamera('x')\nCamera_CallFunc('CenterOnPlayer')\n"
                  "Camera_SetProperty('Nope')\nCamera_CallFunc('Nope')"),
              "");
    EXPECT_EQ(Run("n = select('#', Camera_GetProperty('Dimensions'))"), "");
    EXPECT_EQ(Eval("n"), "0");
    EXPECT_EQ(Run("Camera_GetProperty('Size')"), "Camera_GetProperty: Error, could not resolve type Size\n");
}

// A tiled level's camera objects: a position zone becomes a four-corner
// polygon with its right and bottom edges a pixel inside, a blocker and a
// pusher land in the active camera, and the level's size bounds the view
// when its script set no bounds.
class CameraLevelTest : public CameraFixture {
protected:
    void SetUp() override {
        dir_ = MakeTempDir("camera");
        ASSERT_EQ(getcwd(savedCwd_, sizeof savedCwd_), savedCwd_);
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        std::filesystem::create_directories("Data/Maps");
        std::filesystem::create_directories("Data/Scripts/Maps");
        CameraFixture::SetUp();
        Global().lumpManager = &lumps_;
    }
    void TearDown() override {
        CameraFixture::TearDown();
        EXPECT_EQ(chdir(savedCwd_), 0);
    }
    std::string dir_;
    char savedCwd_[4096];
    CorvelLumpManager lumps_;
};

TEST_F(CameraLevelTest, LevelObjectsBringCameraConstraints) {
    Lumps lumps = {
        {"AMapInfo", TiledInfo({{"Ground", 4}})},
        {"Layer 00", TileLayer('1', "Clips", {{"Collision", "1"}}, 40, 20, std::vector<int16_t>(800, -1))},
        {"Layer 01", ObjectLayer({{"Zone", "PosCamZone", 0, 0, 960, 480, {}},
                                  {"Wall", "PosCamBlocker", 300, 0, 0, 0, {{"Flag", "1"}}},
                                  {"NoWall", "PosCamBlocker", 300, 0, 0, 0, {}},
                                  {"Push", "CamPusher", 100, 100, 50, 50, {{"IdealLft", "200"}, {"Speed", "3"}}},
                                  {"Props", "MapProperties", 0, 0, 0, 0, {{"CamStartX", "24"}, {"CamStartY", "12"}}}})},
    };
    WriteLevelFile("Data/Maps/Cams.clf", lumps);
    ::testing::internal::CaptureStderr();
    const bool loaded = Global().mapManager->LoadMap("Cams");
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(loaded) << err;

    EXPECT_EQ(Camera().GetPolygonCount(), 1);
    EXPECT_EQ(Camera().GetBlockerCount(), 1) << "a blocker without flags is none";
    EXPECT_EQ(Camera().GetPusherCount(), 1);
    EXPECT_EQ(Left(), 24.0f);
    EXPECT_EQ(Top(), 12.0f);
    float l, t, r, b;
    Camera().GetBoundaries(l, t, r, b);
    EXPECT_EQ(r, 960.0f);
    EXPECT_EQ(b, 480.0f);

    // The zone holds the view once polygon mode is on, even with the
    // bounds out of the way: the view's right corners stop at x 959 (R - 1
    // on the polygon's edge), the bottom ones at 479.
    WideBounds();
    Run("Camera_SetProperty('PolygonMode', true)");
    ASSERT_EQ(Camera().GetPolygonCount(), 1) << "turning the mode on keeps the polygons";
    for (int tick = 0; tick < 200; ++tick) Camera().CenterOn(5000.0f, 5000.0f);
    EXPECT_EQ(View()[H::kRight], 960.0f);
    EXPECT_EQ(View()[H::kBottom], 480.0f);

    // The pusher: the player in (100, 100)-(150, 150) steers the left edge
    // to 200 at 3 pixels a move.
    Camera().SetPosition(24.0f, 12.0f);
    PlacePlayer(120.0f, 120.0f);
    Camera().FindPusher(PlayerBox());
    Camera().CenterOn(5000.0f, 0.0f);
    EXPECT_EQ(Left(), 27.0f);
}

}  // namespace
