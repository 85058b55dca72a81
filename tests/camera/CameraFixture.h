#pragma once
// The managers a camera reads (the player through the entity manager, the
// map's view zoom, the controls) and the registry, all in the global state,
// with the real script registration on a real Lua state.

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

#include "actor/PlayerPony.h"
#include "camera/CameraManager.h"
#include "core/GlobalState.h"
#include "app/ScriptFamilies.h"
#include "entity/EntityManager.h"
#include "platform/ControlManager.h"
#include "script/DataLibrary.h"
#include "script/LuaManager.h"
#include "support/TestEngine.h"
#include "world/MapManager.h"
#include "physics/Solidity.h"

class CameraFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobalState();
        Global().headless = true;
        Global().drawingEnabled = false;
        Global().dataLibrary = &library_;
        engine_.Boot({Managed::Lua, Managed::Entities, Managed::Maps});
        ::testing::internal::CaptureStderr();
        engine_.Boot({Managed::Controls});
        Global().controlManager->DefineDefaultControls(false);
        ::testing::internal::GetCapturedStderr();
        engine_.Boot({Managed::Cameras});
        CorvelCamera2D::ForgetWheelPosition();
        RegisterAllScriptFamilies(Lua());
    }
    void TearDown() override {
        engine_.ShutDown();
        SetWorldGeometry(nullptr);
        ResetGlobalState();
    }

    lua_State* Lua() { return Global().luaManager->GetLuaState(); }
    CameraManager& Registry() { return *Global().cameraManager; }
    CorvelCamera2D& Camera() { return *ActiveCamera2D(); }
    // Runs Lua and returns what it printed.
    std::string Run(const std::string& code) {
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(GetLuaManager()->ExecuteString(code.c_str())) << code;
        return ::testing::internal::GetCapturedStderr();
    }
    // Places the player so that the point it offers the camera (the box's
    // centre, 20 above) is (x, y), or half a pixel right of it: the box's
    // corner is a whole pixel and the box is 19 wide.
    void PlacePlayer(float x, float y) {
        Global().entityManager->GetPlayer()->SetPositionAutoCenter(x - 9.0f, y - 6.0f, 0.0f);
    }
    HitboxRecord PlayerBox() {
        HitboxRecord box;
        Global().entityManager->GetPlayer()->GetHitbox(box);
        return box;
    }
    float Left() { return View()[HitboxRecord::kLeft]; }
    float Top() { return View()[HitboxRecord::kTop]; }
    HitboxRecord View() {
        HitboxRecord view;
        Camera().GetView(view);
        return view;
    }
    // Room to move: bounds far beyond the virtual screen.
    void WideBounds() { Camera().SetBoundaries(-10000.0f, -10000.0f, 10000.0f, 10000.0f); }

    DataLibrary library_;
    TestEngine engine_;
};
