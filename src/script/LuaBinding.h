#pragma once
// The one place that holds the conventions of every script function:
// registration from a table, argument-count checks, reading arguments,
// typed access to the data library's active object, property dispatch and
// the shared failure messages with the silence flag.
//
// A family is a file with a table of {Lua name, function} rows handed to
// RegisterFunctions; each function is a few lines that check, convert and
// call into the engine class. Failures never raise Lua errors: they print
// and return normally.

#include <lua.hpp>

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <strings.h>

#include "entity/RootObject.h"

struct LuaFunctionRow {
    const char* name;
    lua_CFunction function;
};

// Registers every row as a Lua global; a later row or family with the same
// name replaces the earlier function.
void RegisterFunctions(lua_State* L, std::span<const LuaFunctionRow> rows);
// The same, each function carrying `owner` as its first upvalue, for
// families that act on one manager: reading it back (OwnerOf) costs a few
// instructions where a registry or global lookup costs hundreds.
void RegisterFunctionsWithOwner(lua_State* L, std::span<const LuaFunctionRow> rows, void* owner);
template <class T>
T* OwnerOf(lua_State* L) {
    return static_cast<T*>(lua_touserdata(L, lua_upvalueindex(1)));
}

// --- Silence flag (LM_SetSilenceFlag). It mutes the shared messages below
// that say so; families' own "name:  Failed, ..." messages always print.
bool IsSilenced();
void SetSilenced(bool silenced);

// --- Shared messages.
// "%s: Failed, invalid argument list\n" (muted by the silence flag).
void ReportBadArgs(const char* function);
// "%s:  Failed, invalid argument list\n": a family's own form, always printed.
void ReportBadArgsLoud(const char* function);
// "%s: Failed, rActiveObject was wrong type, or NULL.\n" (muted).
void ReportWrongType(const char* function);
// "%s: Failed, cannot resolve %s with %i args.\n" (muted).
void ReportCannotResolve(const char* function, const char* property, int totalArgs);
// "%s: Failed, %s does not match any property.\n" (always printed).
void ReportNoSuchProperty(const char* function, const char* property);
// Prints unless silenced (for a family's own muted messages).
void PrintUnlessSilenced(const char* format, ...) __attribute__((format(printf, 1, 2)));

// --- Argument counts. Each returns whether the count is right and prints
// the shared (muted) message when it is not.
inline int ArgCount(lua_State* L) { return lua_gettop(L); }
bool CheckArgs(lua_State* L, const char* function, int exact);
bool CheckArgsAtLeast(lua_State* L, const char* function, int minimum);

// --- Reading arguments (1-based Lua stack indices).
// Reals: Lua numbers narrowed to float; a non-number reads as 0.
float ArgFloat(lua_State* L, int index);
double ArgDouble(lua_State* L, int index);
// Counts, indices, flags, ids: truncated toward zero and clamped to the
// int32 range, so out-of-range numbers never overflow.
int32_t ArgInt(lua_State* L, int index);
uint32_t ArgUInt(lua_State* L, int index);
// Lua truth: only nil and false are false.
bool ArgBool(lua_State* L, int index);
// Any value as text by Lua's own tostring rules (numbers as Lua prints
// them, booleans "true"/"false", nil "nil"); an absent argument is "".
std::string ArgString(lua_State* L, int index);
// Argument `index` as a C string when it is a string or number, else null.
// Valid until the function returns.
const char* ArgCString(lua_State* L, int index);

// --- Results.
inline int ReturnNothing(lua_State*) { return 0; }
inline int ReturnNil(lua_State* L) {
    lua_pushnil(L);
    return 1;
}
inline int ReturnNumber(lua_State* L, double value) {
    lua_pushnumber(L, value);
    return 1;
}
inline int ReturnInteger(lua_State* L, lua_Integer value) {
    lua_pushinteger(L, value);
    return 1;
}
inline int ReturnBool(lua_State* L, bool value) {
    lua_pushboolean(L, value ? 1 : 0);
    return 1;
}
inline int ReturnString(lua_State* L, const char* value) {
    lua_pushstring(L, value ? value : "");
    return 1;
}

// --- The active object. Null when there is none (or no data library yet).
RootObject* ActiveObject();

// The active object as T when one exists and is a T (no type-number check).
template <class T>
T* ActiveAs(const char* function) {
    T* object = dynamic_cast<T*>(ActiveObject());
    if (!object) ReportWrongType(function);
    return object;
}

// The active object as T when its type number is in [low, high].
template <class T>
T* ActiveAsInRange(const char* function, int32_t low, int32_t high) {
    RootObject* active = ActiveObject();
    T* object = (active && active->type >= low && active->type <= high) ? dynamic_cast<T*>(active) : nullptr;
    if (!object) ReportWrongType(function);
    return object;
}

// The active object as T when its type number is exactly `type`.
template <class T>
T* ActiveAsType(const char* function, int32_t type) {
    return ActiveAsInRange<T>(function, type, type);
}

// --- Property dispatch for *_SetProperty / *_GetProperty. The property name
// is argument 1; every row has an exact total argument count (the name
// included). The first row whose name and count both match is applied.
template <class T>
struct PropertyRow {
    const char* name;
    int totalArgs;
    // Reads its values from stack indices 2.. and returns the number of
    // results it pushed.
    int (*apply)(lua_State* L, T& object);
};

enum class NameCase { Sensitive, Insensitive };

template <class T>
const PropertyRow<T>* FindPropertyRow(std::span<const PropertyRow<T>> rows, const char* name, int totalArgs,
                                      NameCase nameCase = NameCase::Sensitive) {
    if (!name) return nullptr;
    for (const PropertyRow<T>& row : rows) {
        if (row.totalArgs != totalArgs) continue;
        bool same = nameCase == NameCase::Sensitive ? std::strcmp(row.name, name) == 0
                                                    : strcasecmp(row.name, name) == 0;
        if (same) return &row;
    }
    return nullptr;
}

// Setter: an unknown name or count prints the "cannot resolve" message and
// changes nothing.
template <class T>
int DispatchSetProperty(lua_State* L, const char* function, std::span<const PropertyRow<T>> rows, T& object,
                        NameCase nameCase = NameCase::Sensitive) {
    int total = ArgCount(L);
    const char* name = ArgCString(L, 1);
    if (const PropertyRow<T>* row = FindPropertyRow(rows, name, total, nameCase)) return row->apply(L, object);
    ReportCannotResolve(function, name ? name : "(none)", total);
    return 0;
}

// Getter: an unknown name prints "does not match any property" and gives nil.
template <class T>
int DispatchGetProperty(lua_State* L, const char* function, std::span<const PropertyRow<T>> rows, T& object,
                        NameCase nameCase = NameCase::Sensitive) {
    int total = ArgCount(L);
    const char* name = ArgCString(L, 1);
    if (const PropertyRow<T>* row = FindPropertyRow(rows, name, total, nameCase)) return row->apply(L, object);
    ReportNoSuchProperty(function, name ? name : "(none)");
    return ReturnNil(L);
}
