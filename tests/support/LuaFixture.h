#pragma once
// A test fixture with its own Lua state: run chunks, capture what they print
// on standard error, read globals back with their Lua type.

#include "script/LuaBinding.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

class LuaFixture : public ::testing::Test {
protected:
    void SetUp() override {
        L_ = luaL_newstate();
        luaL_openlibs(L_);
    }
    void TearDown() override {
        if (L_) lua_close(L_);
        L_ = nullptr;
    }

    // Runs Lua that must not raise an error.
    void Run(const std::string& code) {
        ASSERT_EQ(luaL_dostring(L_, code.c_str()), 0) << lua_tostring(L_, -1);
    }
    // Runs Lua and returns what it printed on standard error.
    std::string RunCapturing(const std::string& code) {
        ::testing::internal::CaptureStderr();
        int status = luaL_dostring(L_, code.c_str());
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 0) << lua_tostring(L_, -1);
        return err;
    }
    // The global as Lua's tostring prints it, with its type: "number 0".
    std::string LuaGlobal(const char* name) {
        lua_getglobal(L_, name);
        std::string out = std::string(luaL_typename(L_, -1)) + " " + ValueText(L_, -1);
        lua_pop(L_, 1);
        return out;
    }

    lua_State* L_ = nullptr;
};
