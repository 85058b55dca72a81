// The committed scripting reference (docs/scripting) says what the function
// rows say: a row changed without rewriting the pages fails here.

#include "app/ScriptFamilies.h"
#include "script/LuaBinding.h"
#include "script/LuaManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first line where two texts part, for a readable failure.
std::string FirstDifference(const std::string& committed, const std::string& written) {
    std::istringstream a(committed), b(written);
    std::string lineA, lineB;
    for (int number = 1;; ++number) {
        const bool moreA = static_cast<bool>(std::getline(a, lineA));
        const bool moreB = static_cast<bool>(std::getline(b, lineB));
        if (!moreA && !moreB) return "(same lines, different line ends)";
        if (!moreA || !moreB || lineA != lineB)
            return "line " + std::to_string(number) + ":\n  committed: " + (moreA ? lineA : "(end)") +
                   "\n  rows say:  " + (moreB ? lineB : "(end)");
    }
}

TEST(ScriptReference, CommittedPagesMatchTheRows) {
    const fs::path folder = fs::path(IRONVALE_SOURCE_DIR) / "docs" / "scripting";
    const std::string fix = "rewrite it with `cmake --build <build> --target scripting-reference` and commit it";
    std::set<std::string> written;
    for (const ReferencePage& page : WriteProgramScriptingReference()) {
        written.insert(page.fileName);
        const fs::path path = folder / page.fileName;
        ASSERT_TRUE(fs::exists(path)) << page.fileName << " is missing from docs/scripting: " << fix;
        const std::string committed = ReadFile(path);
        EXPECT_TRUE(committed == page.text)
            << page.fileName << " is stale (" << FirstDifference(committed, page.text) << "): " << fix;
    }
    EXPECT_TRUE(written.count("README.md"));
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(written.count(name)) << name << " in docs/scripting belongs to no family: " << fix;
    }
}

// Every function is on exactly one page: a name registered by two families
// would be documented twice and be the later one at run time.
TEST(ScriptReference, EveryFunctionIsListedOnce) {
    std::set<std::string> names;
    for (const ReferencePage& page : WriteProgramScriptingReference()) {
        if (page.fileName == "README.md") continue;
        std::istringstream lines(page.text);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.rfind("### ", 0) != 0) continue;
            EXPECT_TRUE(names.insert(line.substr(4)).second) << line.substr(4) << " is documented twice";
        }
    }
    EXPECT_GT(names.size(), 10u);
}

// No family registers a function of its own past the rows: every global
// function the program adds to a fresh Lua state runs through the one call
// path (and so is in the reference).
TEST(ScriptReference, EveryRegisteredFunctionIsARow) {
    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    luaL_openlibs(L);
    std::set<std::string> before;
    lua_pushglobaltable(L);
    for (lua_pushnil(L); lua_next(L, -2); lua_pop(L, 1))
        if (lua_type(L, -2) == LUA_TSTRING) before.insert(lua_tostring(L, -2));
    lua_pop(L, 1);

    RegisterLuaManagerFunctions(L, nullptr);
    RegisterAllScriptFamilies(L);
    std::vector<std::string> notRows;
    int added = 0;
    lua_pushglobaltable(L);
    for (lua_pushnil(L); lua_next(L, -2); lua_pop(L, 1)) {
        if (lua_type(L, -2) != LUA_TSTRING || before.count(lua_tostring(L, -2))) continue;
        ++added;
        if (!IsRowFunction(L, -1)) notRows.push_back(lua_tostring(L, -2));
    }
    lua_pop(L, 1);
    lua_close(L);
    EXPECT_GT(added, 150);
    std::string names;
    for (const std::string& name : notRows) names += " " + name;
    EXPECT_TRUE(notRows.empty()) << "registered outside the rows:" << names;
}

}  // namespace
