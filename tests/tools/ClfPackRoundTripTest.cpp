// What the packer writes, the engine reads: a script archive packed by
// clfpack boots the Lua manager's archive mode through the lump manager, and
// an image lump is found by name with its type.

#include "app/Startup.h"
#include "resource/CorvelLumpManager.h"
#include "script/LuaManager.h"
#include "support/Process.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

TEST(ClfPackRoundTrip, PackedScriptArchiveBootsAndRuns) {
    std::string dir = MakeTempDir("roundtrip");
    std::ofstream(dir + "/Foo.lua") << "result = 'packed ' .. LM_GetCallStack(0)";
    std::ofstream(dir + "/Helper.lua") << "helper = true";
    std::ofstream(dir + "/scripts.txt") << "script Enemies/Foo.lua Foo.lua\nscript Helper.lua Helper.lua\n";
    ProcessOptions opts;
    ProcessResult r = RunProcess({IRONVALE_CLFPACK, dir + "/scripts.txt", dir + "/Scripts.clf"}, opts);
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;

    CorvelLumpManager lumps;
    LuaManager lua;
    ConnectScriptArchives(lua, lumps);
    ::testing::internal::CaptureStderr();
    lua.BootTarball((dir + "/Scripts.clf").c_str());
    std::string log = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(lua.IsTarball()) << log;
    EXPECT_EQ(lumps.GetLumpCount(), 2u);
    EXPECT_FALSE(lumps.SeekToLump("Helper.lua", "IMAGE"));

    EXPECT_TRUE(lua.ExecuteFile("Data/Scripts/Enemies/Other/../Foo.lua"));
    EXPECT_TRUE(lua.ExecuteFile("Data/Scripts/Helper.lua"));
    lua_State* L = lua.GetLuaState();
    lua_getglobal(L, "result");
    lua_getglobal(L, "helper");
    EXPECT_STREQ(lua_tostring(L, -2), "packed Data/Scripts/Enemies/Other/../Foo.lua");
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_pop(L, 2);
}

}  // namespace
