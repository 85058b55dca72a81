#include "script/LuaBinding.h"

#include "script/DataLibrary.h"
#include "core/GlobalState.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace {
bool g_silenced = false;
}

void RegisterFunctions(lua_State* L, std::span<const LuaFunctionRow> rows) {
    for (const LuaFunctionRow& row : rows) lua_register(L, row.name, row.function);
}

void RegisterFunctionsWithOwner(lua_State* L, std::span<const LuaFunctionRow> rows, void* owner) {
    for (const LuaFunctionRow& row : rows) {
        lua_pushlightuserdata(L, owner);
        lua_pushcclosure(L, row.function, 1);
        lua_setglobal(L, row.name);
    }
}

bool IsSilenced() { return g_silenced; }
void SetSilenced(bool silenced) { g_silenced = silenced; }

void PrintUnlessSilenced(const char* format, ...) {
    if (g_silenced) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
}

void ReportBadArgs(const char* function) { PrintUnlessSilenced("%s: Failed, invalid argument list\n", function); }

void ReportBadArgsLoud(const char* function) {
    std::fprintf(stderr, "%s:  Failed, invalid argument list\n", function);
}

void ReportWrongType(const char* function) {
    PrintUnlessSilenced("%s: Failed, rActiveObject was wrong type, or NULL.\n", function);
}

void ReportCannotResolve(const char* function, const char* property, int totalArgs) {
    PrintUnlessSilenced("%s: Failed, cannot resolve %s with %i args.\n", function, property, totalArgs);
}

void ReportNoSuchProperty(const char* function, const char* property) {
    std::fprintf(stderr, "%s: Failed, %s does not match any property.\n", function, property);
}

bool CheckArgs(lua_State* L, const char* function, int exact) {
    if (lua_gettop(L) == exact) return true;
    ReportBadArgs(function);
    return false;
}

bool CheckArgsAtLeast(lua_State* L, const char* function, int minimum) {
    if (lua_gettop(L) >= minimum) return true;
    ReportBadArgs(function);
    return false;
}

double ArgDouble(lua_State* L, int index) { return lua_tonumber(L, index); }

float ArgFloat(lua_State* L, int index) { return static_cast<float>(lua_tonumber(L, index)); }

int32_t ArgInt(lua_State* L, int index) {
    double v = lua_tonumber(L, index);
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(v);
}

uint32_t ArgUInt(lua_State* L, int index) {
    double v = lua_tonumber(L, index);
    if (std::isnan(v) || v <= 0.0) {
        // Negative integers wrap as C would store them in an unsigned field.
        if (v < 0.0 && v >= -2147483648.0) return static_cast<uint32_t>(static_cast<int32_t>(v));
        return 0;
    }
    if (v >= 4294967295.0) return UINT32_MAX;
    return static_cast<uint32_t>(v);
}

bool ArgBool(lua_State* L, int index) { return lua_toboolean(L, index) != 0; }

std::string ArgString(lua_State* L, int index) {
    if (lua_isnone(L, index)) return std::string();
    size_t len = 0;
    const char* text = luaL_tolstring(L, index, &len);
    std::string out(text ? text : "", text ? len : 0);
    lua_pop(L, 1);
    return out;
}

const char* ArgCString(lua_State* L, int index) {
    int t = lua_type(L, index);
    if (t != LUA_TSTRING && t != LUA_TNUMBER) return nullptr;
    return lua_tostring(L, index);
}

RootObject* ActiveObject() {
    DataLibrary* library = Global().dataLibrary;
    return library ? library->GetActiveObject() : nullptr;
}
