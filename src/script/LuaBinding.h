#pragma once
// The one place that holds the conventions of every script function:
// registration from a table, reading the arguments, argument-count checks,
// typed access to the data library's active object, property dispatch and
// the shared failure messages with the silence flag.
//
// A family is a file with a table of {Lua name, function} rows handed to
// RegisterFunctions (or, for a family that acts on one manager, to
// RegisterFunctionsWithOwner / RegisterFunctionsWithSlot); each function is
// a few lines that read its arguments, check, and call into the engine
// class:
//
//   int CM_Rebind(lua_State* L) {
//       ScriptArgs args(L);
//       if (!CheckArgs(args, "CM_Rebind", 3)) return ReturnNothing(L);
//       if (ControlManager* cm = OwnerInSlot<ControlManager>(L)) cm->Rebind(args.Text(1), args.Text(2), args.Text(3));
//       return ReturnNothing(L);
//   }
//
// Failures never raise Lua errors: they print and return normally. Two
// rules keep a hostile script from breaking the engine through a bound
// function:
//  - All arguments are read (ScriptArgs) before anything is looked up, and
//    reading runs no script code: a value whose conversion to text would run
//    a __tostring metamethod counts as a wrong argument. So nothing a
//    function found can be freed under it by the script while it works.
//  - Nothing owned by the function may live across a Lua call that can
//    raise (the system Lua unwinds with longjmp and skips destructors).
//    After ScriptArgs, a bound function only pushes results and runs
//    scripts through the Lua manager, which calls them protected.

#include <lua.hpp>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>

#include "core/RootObject.h"

class DataLibrary;

struct LuaFunctionRow {
    const char* name;
    lua_CFunction function;
};

// Registers every row as a Lua global; a later row or family with the same
// name replaces the earlier function.
void RegisterFunctions(lua_State* L, std::span<const LuaFunctionRow> rows);

// The same, each function carrying `owner` as its upvalue, for a family
// registered by the manager it acts on (the Lua manager's LM_): reading it
// back (OwnerOf) costs a few instructions where a global lookup costs more
// and ties the family to the program's one instance.
void RegisterFunctionsWithOwner(lua_State* L, std::span<const LuaFunctionRow> rows, void* owner);
template <class T>
T* OwnerOf(lua_State* L) {
    return static_cast<T*>(lua_touserdata(L, lua_upvalueindex(1)));
}

// For a family registered at boot before its manager exists: the upvalue is
// the address of the pointer that will hold the manager (the engine's slot
// for it, or a test's own), read at each call. Null until the manager is
// created; the functions then do nothing.
template <class T>
void RegisterFunctionsWithSlot(lua_State* L, std::span<const LuaFunctionRow> rows, T* const* slot) {
    RegisterFunctionsWithOwner(L, rows, const_cast<T**>(slot));
}
template <class T>
T* OwnerInSlot(lua_State* L) {
    T* const* slot = static_cast<T* const*>(lua_touserdata(L, lua_upvalueindex(1)));
    return slot ? *slot : nullptr;
}

// --- Messages. Whether LM_SetSilenceFlag mutes a message is part of the
// message, stated where it is defined.
enum class Mute { WhenSilenced, Never };

bool IsSilenced();
void SetSilenced(bool silenced);

// Prints the message to the log unless `mute` says the silence flag mutes it
// and the flag is set.
void Report(Mute mute, const char* format, ...) __attribute__((format(printf, 2, 3)));

// A failure message about one function: its format takes the function's Lua
// name as its only argument.
struct FunctionMessage {
    const char* format;
    Mute mute;
};

// The shared messages.
inline constexpr FunctionMessage kBadArgs{"%s: Failed, invalid argument list\n", Mute::WhenSilenced};
inline constexpr FunctionMessage kWrongType{"%s: Failed, rActiveObject was wrong type, or NULL.\n",
                                            Mute::WhenSilenced};
// The form several families print instead of kBadArgs; it is never muted.
inline constexpr FunctionMessage kFamilyBadArgs{"%s:  Failed, invalid argument list\n", Mute::Never};

void Report(const FunctionMessage& message, const char* function);

// --- Arguments.
//
// The arguments of one call, taken at the top of the function: it checks
// there that every argument can be read without running script code, and
// every later reading is plain C on the values the call was given (the
// stack holds them for the whole call, and no script can change them):
//  - text: strings as they are, numbers as Lua writes them ("2", "0.5"),
//    booleans "true"/"false", nil "nil"; tables, functions, userdata and
//    threads as their type and address ("table: 0x..."), as Lua's tostring
//    writes them;
//  - except a value whose metatable has a __tostring field: converting it
//    would run script code, so it makes the whole argument list unreadable;
//  - numbers as Lua's tonumber reads them (numeric strings count, anything
//    else is 0).
// Indices are 1-based; an absent argument reads as nil, with the text ""
// (empty).
class ScriptArgs {
public:
    explicit ScriptArgs(lua_State* L);
    ScriptArgs(const ScriptArgs&) = delete;
    ScriptArgs& operator=(const ScriptArgs&) = delete;

    int Count() const { return count_; }
    // False when some argument could not be read without running script
    // code; the checks below then refuse the call.
    bool Readable() const { return readable_; }

    int Type(int index) const {
        if (!Has(index)) return LUA_TNONE;
        return index <= kInline ? types_[index - 1] : lua_type(L_, index);
    }
    // A string, or a number (which Lua would turn into a string).
    bool IsText(int index) const;
    // A number, or a string that reads as one.
    bool IsNumber(int index) const;

    // Always a NUL-terminated text, valid until the function returns.
    const char* Text(int index) const;
    std::string String(int index) const { return std::string(Text(index), TextLength(index)); }
    size_t TextLength(int index) const;
    // The text of a string or number argument, null for anything else.
    const char* TextOrNull(int index) const { return IsText(index) ? Text(index) : nullptr; }

    double Double(int index) const { return Has(index) ? lua_tonumber(L_, index) : 0.0; }
    // Reals: narrowed to float.
    float Float(int index) const { return static_cast<float>(Double(index)); }
    // Counts, indices, flags, ids: truncated toward zero and clamped to the
    // int32 range, so out-of-range numbers never overflow.
    int32_t Int(int index) const {
        const double v = Double(index);
        if (!(v == v)) return 0;  // NaN
        if (v >= 2147483647.0) return INT32_MAX;
        if (v <= -2147483648.0) return INT32_MIN;
        return static_cast<int32_t>(v);
    }
    // Lua truth: only nil and false (and an absent argument) are false.
    bool Bool(int index) const { return Has(index) && lua_toboolean(L_, index); }

private:
    bool Has(int index) const { return index >= 1 && index <= count_; }
    // Room for the text of a number or an address, one per argument, made
    // when asked for.
    using TextBuffer = char[40];
    TextBuffer& BufferFor(int index) const;

    static constexpr int kInline = 8;
    lua_State* L_;
    int count_ = 0;
    bool readable_ = true;
    // The types of the first arguments, read once by the constructor.
    uint8_t types_[kInline];
    mutable TextBuffer inline_[kInline];
    mutable std::unique_ptr<TextBuffer[]> more_;
};

// One Lua value as ScriptArgs reads it (for code outside a bound function,
// such as tests and engine code reading globals). A value that would run a
// metamethod reads as "(unreadable)". The stack is left as it was.
std::string ValueText(lua_State* L, int index);

// --- Argument counts. Each returns whether the count is right and every
// argument readable, and prints `message` with the function's name when not.
bool CheckArgs(const ScriptArgs& args, const char* function, int exact,
               const FunctionMessage& message = kBadArgs);
bool CheckArgsAtLeast(const ScriptArgs& args, const char* function, int minimum,
                      const FunctionMessage& message = kBadArgs);
// Any count listed in `counts`.
bool CheckArgsOneOf(const ScriptArgs& args, const char* function, std::initializer_list<int> counts,
                    const FunctionMessage& message = kBadArgs);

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

// --- The active object.
// The data library scripts work on (null before it exists).
DataLibrary* ScriptLibrary();
// Null when there is none (or no data library yet).
RootObject* ActiveObject();

// Which type numbers a function accepts for its active object.
using TypeTest = bool (*)(int32_t type);
inline bool AnyType(int32_t) { return true; }
template <int32_t Low, int32_t High = Low>
bool TypeIn(int32_t type) {
    return type >= Low && type <= High;
}

// The active object as T when there is one, it is a T and its type number
// passes `test`; otherwise null, after `message` with the function's name.
template <class T>
T* ActiveAs(const char* function, TypeTest test = AnyType, const FunctionMessage& message = kWrongType) {
    RootObject* active = ActiveObject();
    T* object = active && test(active->type) ? dynamic_cast<T*>(active) : nullptr;
    if (!object) Report(message, function);
    return object;
}

// --- Property dispatch for *_SetProperty / *_GetProperty. The property name
// is argument 1; every row has an exact total argument count (the name
// included). The first row whose name and count both match is applied.
template <class T>
struct PropertyRow {
    const char* name;
    int totalArgs;
    // Reads its values from arguments 2.. and returns the number of results
    // it pushed.
    int (*apply)(lua_State* L, const ScriptArgs& args, T& object);
};

// What a call whose name and count match no row does: prints the family's
// message and returns the number of results it pushed.
using NoMatchHandler = int (*)(lua_State* L, const char* function, const char* name, int totalArgs);
// Setters: "%s: Failed, cannot resolve %s with %i args.\n" (muted by the
// silence flag), no result.
int SetterNoMatch(lua_State* L, const char* function, const char* name, int totalArgs);
// Getters: "%s: Failed, %s does not match any property.\n" (never muted),
// nil.
int GetterNoMatch(lua_State* L, const char* function, const char* name, int totalArgs);

// A family's properties: names compare case-sensitively, in table order.
template <class T>
struct PropertyTable {
    const char* function;
    std::span<const PropertyRow<T>> rows;
    NoMatchHandler noMatch = SetterNoMatch;
};

template <class T>
const PropertyRow<T>* FindPropertyRow(const PropertyTable<T>& table, const char* name, int totalArgs) {
    if (!name) return nullptr;
    for (const PropertyRow<T>& row : table.rows) {
        if (row.totalArgs == totalArgs && std::strcmp(row.name, name) == 0) return &row;
    }
    return nullptr;
}

// Applies the matching row to `object`, or the table's no-match handler.
template <class T>
int DispatchProperty(lua_State* L, const ScriptArgs& args, const PropertyTable<T>& table, T& object) {
    const char* name = args.TextOrNull(1);
    if (const PropertyRow<T>* row = FindPropertyRow(table, name, args.Count())) return row->apply(L, args, object);
    return table.noMatch(L, table.function, args.Text(1), args.Count());
}
