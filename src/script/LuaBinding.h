#pragma once
// The one place that holds the conventions of every script function:
// families described as rows, reading the arguments, argument-count checks,
// typed access to the data library's active object, property dispatch and
// the shared failure messages with the silence flag.
//
// A family is a file with a table of rows and a `ScriptFamily` that names
// it; the rows say everything a scripter needs to know (arguments, results,
// one line on what the call does, the property names and the family's own
// messages), and the scripting reference is written from them. Registration
// wraps every function in one call path that reads the arguments and checks
// their count against the row's argument text, so a function body starts
// with arguments it can use:
//
//   int CM_Rebind(lua_State* L, const ScriptArgs& args) {
//       if (ControlManager* cm = OwnerInSlot<ControlManager>(L)) cm->Rebind(args.Text(1), args.Text(2), args.Text(3));
//       return 0;
//   }
//   constexpr ScriptFunction kRows[] = {
//       {"CM_Rebind", CM_Rebind, "control, first binding, second binding", "", "Binds a control to two keys."},
//   };
//
// Argument texts: names separated by commas give an exact count ("x, y" is
// two); "[" opens an optional tail, nested for several ("x, y[, w, h]" is
// two or four); a trailing "..." accepts any number more ("name, ..." is at
// least one, "name[, ticks, ...]" too). The count is checked before the function runs, with the row's
// message and result on a mismatch (`kChecked` unless the row says other).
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
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/RootObject.h"
#include "util/Numbers.h"

class DataLibrary;

// --- A family's owner: the manager it acts on, given at registration and
// read by each function. Reading it costs a few instructions where a global
// lookup costs more and ties the family to the program's one instance.
template <class T>
T* OwnerOf(lua_State* L) {
    return static_cast<T*>(lua_touserdata(L, lua_upvalueindex(1)));
}
// For a family registered with a slot (RegisterFamilyWithSlot): the manager
// in it now, null until the manager is created (the functions then do
// nothing).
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

// Prints `message` with the values its format takes (most take the
// function's Lua name first), unless the silence flag mutes it.
void ReportMessage(const FunctionMessage* message, ...);
template <class... Values>
void Report(const FunctionMessage& message, Values... values) {
    ReportMessage(&message, values...);
}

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
    int32_t Int(int index) const { return TruncToInt(Double(index)); }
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

// ============================================================================
// Families as rows.

// How many arguments a call takes, read from a row's argument text (see the
// top of this file). Property rows count the property name as well.
class ArgCount {
public:
    static constexpr int kMaxCounts = 6;

    // Parses `text`, counting `leading` arguments before it (1 for the
    // property name of a property row). A malformed text (unbalanced
    // brackets, "..." before the end, too many optional tails) does not
    // compile.
    consteval ArgCount(const char* text, int leading) {
        int names = leading;
        int depth = 0;
        bool inName = false;
        for (const char* c = text; *c; ++c) {
            if (*c == '[') {
                if (minimum_ >= 0) throw "an optional tail cannot follow \"...\"";
                Add(names);
                ++depth;
                inName = false;
            } else if (*c == ']') {
                if (--depth < 0) throw "unbalanced \"]\" in an argument text";
            } else if (*c == ',') {
                inName = false;
            } else if (*c == '.') {
                if (c[1] != '.' || c[2] != '.') throw "a lone \".\" in an argument text";
                if (minimum_ >= 0) throw "a second \"...\" in an argument text";
                // After an optional tail ("x[, y, ...]"), the least count is
                // the tail's start.
                minimum_ = static_cast<int8_t>(used_ > 0 ? counts_[0] : names);
                c += 2;
                for (const char* rest = c + 1; *rest; ++rest)
                    if (*rest != ' ' && *rest != ']') throw "\"...\" must end an argument text";
            } else if (*c != ' ') {
                if (minimum_ >= 0) throw "\"...\" must end an argument text";
                if (!inName) ++names;
                inName = true;
            }
        }
        if (depth != 0) throw "unbalanced \"[\" in an argument text";
        if (minimum_ < 0) Add(names);
    }

    constexpr bool Fits(int count) const {
        if (minimum_ >= 0) return count >= minimum_;
        for (int i = 0; i < used_; ++i)
            if (counts_[i] == count) return true;
        return false;
    }
    // "2", "2 or 4", "1, 2 or 5", "1 or more".
    std::string Describe() const;

private:
    consteval void Add(int count) {
        if (used_ == kMaxCounts) throw "too many optional tails in an argument text";
        if (count > 127) throw "too many arguments in an argument text";
        counts_[used_++] = static_cast<int8_t>(count);
    }
    int8_t counts_[kMaxCounts] = {};
    int8_t used_ = 0;
    int8_t minimum_ = -1;  // "minimum or more" when >= 0
};

// What a refused call gives back to the script.
enum class Result : uint8_t { Nothing, Nil, False, Number, Text };

// What a call whose argument count does not fit its row prints and returns.
struct Refusal {
    // Null: the count is not checked (extra arguments are ignored, missing
    // ones read as nil).
    const FunctionMessage* message;
    Result result = Result::Nothing;
    double number = 0;
    // The function checks the count itself (with ArgsFit), after work that
    // happens whatever the count.
    bool checkedByFunction = false;
    // Result::Text's value.
    const char* text = "";
    // Only the count is checked: an argument whose conversion to text would
    // run script code is taken as it is (the function must not convert it).
    bool anyValue = false;
};
// A refusal that prints nothing.
inline constexpr FunctionMessage kNoMessage{nullptr, Mute::Never};
inline constexpr Refusal kChecked{&kBadArgs};
inline constexpr Refusal kCheckedNil{&kBadArgs, Result::Nil};
inline constexpr Refusal kCheckedQuietly{&kNoMessage};
inline constexpr Refusal kFamilyChecked{&kFamilyBadArgs};
inline constexpr Refusal kUnchecked{nullptr};

// Pushes the refusal's result and returns how many values that was.
int PushResult(lua_State* L, Result result, double number = 0, const char* text = "");

class PropertySetInfo;
using BoundFunction = int (*)(lua_State* L, const ScriptArgs& args);

// One script function: its Lua name, the C++ that runs it, and what a
// scripter reads about it.
struct ScriptFunction {
    consteval ScriptFunction(const char* name, BoundFunction function, const char* args, const char* returns,
                             const char* doc, Refusal refusal = kChecked)
        : name(name), function(function), args(args), returns(returns), doc(doc), refusal(refusal),
          count(args, 0) {}
    // A *_SetProperty / *_GetProperty function: the call is dispatched
    // through `properties`.
    consteval ScriptFunction(const char* name, const PropertySetInfo& properties, const char* args,
                             const char* returns, const char* doc, Refusal refusal = kChecked)
        : name(name), args(args), returns(returns), doc(doc), refusal(refusal), properties(&properties),
          count(args, 0) {}

    // A function that works before or around its dispatch through
    // `properties` (which it calls itself), the set shown in the reference.
    consteval ScriptFunction(const char* name, BoundFunction function, const PropertySetInfo& properties,
                             const char* args, const char* returns, const char* doc, Refusal refusal = kChecked)
        : name(name), function(function), args(args), returns(returns), doc(doc), refusal(refusal),
          properties(&properties), count(args, 0) {}

    const char* name;
    BoundFunction function = nullptr;
    // The arguments as a scripter writes them: "name, left, top, right,
    // bottom"; they set the count checked.
    const char* args;
    // The results, "" when there are none.
    const char* returns;
    // One line on what the call does.
    const char* doc;
    Refusal refusal;
    const PropertySetInfo* properties = nullptr;
    ArgCount count;
};

// A family: one page of the scripting reference.
struct ScriptFamily {
    // The page's title and file name ("Zones" is Zones.md).
    const char* title;
    // What the family is for and what its functions act on, a paragraph.
    const char* about;
    std::span<const ScriptFunction> functions;
    // What the functions print besides the shared messages (the count,
    // active-object and property messages come from the rows).
    std::span<const FunctionMessage* const> messages = {};
};

// Registers every function of the family as a Lua global; a later family
// with the same name replaces the earlier function.
void RegisterFamily(lua_State* L, const ScriptFamily& family);
// The same, with `owner` readable by each function (OwnerOf), for a family
// registered by the manager it acts on.
void RegisterFamilyWithOwner(lua_State* L, const ScriptFamily& family, void* owner);
// For a family registered at boot before its manager exists: the owner is
// the address of the pointer that will hold the manager (the engine's slot
// for it, or a test's own), read at each call (OwnerInSlot).
template <class T>
void RegisterFamilyWithSlot(lua_State* L, const ScriptFamily& family, T* const* slot) {
    RegisterFamilyWithOwner(L, family, const_cast<T**>(slot));
}

// Every family registered in this Lua state, in the order they first were
// (what the scripting reference is written from).
std::vector<const ScriptFamily*> RegisteredFamilies(lua_State* L);

// Whether the value at `index` is a function registered from a row.
bool IsRowFunction(lua_State* L, int index);

// The row of the function running now (null outside a registered call).
const ScriptFunction* CurrentFunction(lua_State* L);
// For a row with `checkedByFunction`: whether the count fits the row, after
// its message when not (the caller then returns RefuseCall).
bool ArgsFit(lua_State* L, const ScriptArgs& args);
int RefuseCall(lua_State* L);

// --- Properties.
//
// A property row names the values that follow the property name in the
// same argument grammar ("x, y" is a total of three arguments).
enum PropertyWords : uint8_t {
    kExactName = 0,
    // The name is compared without regard to case.
    kAnyCase = 1 << 0,
    // The row acts on no object: it is applied without looking for one.
    kNoObject = 1 << 1,
};

// What the reference shows of one property.
struct PropertyInfo {
    const char* name;
    const char* args;
    const char* returns;
    const char* doc;
    uint8_t words;
    ArgCount count;

    bool Matches(const char* asked, int totalArgs) const;
};

template <class T>
struct ScriptProperty {
    using Apply = int (*)(lua_State* L, const ScriptArgs& args, T& object);
    using ApplyAlone = int (*)(lua_State* L, const ScriptArgs& args);

    consteval ScriptProperty(const char* name, const char* args, const char* returns, Apply apply, const char* doc,
                             uint8_t words = kExactName)
        : info{name, args, returns, doc, words, ArgCount(args, 1)}, apply(apply) {
        if (words & kNoObject) throw "a row on the object cannot say kNoObject";
    }
    consteval ScriptProperty(const char* name, const char* args, const char* returns, ApplyAlone alone,
                             const char* doc, uint8_t words = kExactName)
        : info{name, args, returns, doc, static_cast<uint8_t>(words | kNoObject), ArgCount(args, 1)},
          alone(alone) {}

    PropertyInfo info;
    // Reads its values from arguments 2.. and returns the number of results
    // it pushed.
    Apply apply = nullptr;
    ApplyAlone alone = nullptr;
};

// What a call whose name and count match no row prints (its format takes
// the function's name, the property name and the total count, or without
// `namesFunction` only the last two; null prints nothing) and returns.
struct NoMatch {
    const char* format;
    Mute mute;
    Result result;
    bool namesFunction = true;
};
inline constexpr NoMatch kSetterNoMatch{"%s: Failed, cannot resolve %s with %i args.\n", Mute::WhenSilenced,
                                        Result::Nothing};
inline constexpr NoMatch kGetterNoMatch{"%s: Failed, %s does not match any property.\n", Mute::Never, Result::Nil};
// The setter's message with nil, for getters that say it.
inline constexpr NoMatch kSetterNoMatchNil{kSetterNoMatch.format, kSetterNoMatch.mute, Result::Nil};

// When the object is looked for.
enum class ObjectOrder : uint8_t {
    // First (its finder prints when it is missing); then the row.
    ObjectFirst,
    // After the row: a name that matches nothing is reported without
    // looking for the object.
    RowFirst,
    // After the row, and a missing object is reported as no match.
    RowFirstMissingIsNoMatch,
};

class PropertySetInfo {
public:
    constexpr PropertySetInfo(const char* function, NoMatch noMatch) : function_(function), noMatch_(noMatch) {}

    const char* Function() const { return function_; }
    const NoMatch& NoMatchMessage() const { return noMatch_; }
    virtual size_t Size() const = 0;
    virtual const PropertyInfo& At(size_t index) const = 0;
    // Applies the row that matches argument 1 and the count.
    virtual int Dispatch(lua_State* L, const ScriptArgs& args) const = 0;
    // Whether some row matches.
    bool HasMatch(const ScriptArgs& args) const;

protected:
    ~PropertySetInfo() = default;
    int ReportNoMatch(lua_State* L, const ScriptArgs& args) const;

private:
    const char* function_;
    NoMatch noMatch_;
};

// A function's properties in table order: the first row whose name and
// count match is applied.
template <class T>
class PropertySet final : public PropertySetInfo {
public:
    // Finds the object the rows act on; prints its own message when it
    // wants one, null when there is none.
    using Finder = T* (*)(lua_State* L, const char* function);

    constexpr PropertySet(const char* function, std::span<const ScriptProperty<T>> rows, Finder find,
                          NoMatch noMatch = kSetterNoMatch, ObjectOrder order = ObjectOrder::ObjectFirst)
        : PropertySetInfo(function, noMatch), rows_(rows), find_(find), order_(order) {}

    size_t Size() const override { return rows_.size(); }
    const PropertyInfo& At(size_t index) const override { return rows_[index].info; }

    const ScriptProperty<T>* Find(const char* name, int totalArgs) const {
        if (!name) return nullptr;
        for (const ScriptProperty<T>& row : rows_)
            if (row.info.Matches(name, totalArgs)) return &row;
        return nullptr;
    }

    int Dispatch(lua_State* L, const ScriptArgs& args) const override {
        const ScriptProperty<T>* row = Find(args.TextOrNull(1), args.Count());
        if (row && row->alone) return row->alone(L, args);
        T* object = nullptr;
        if (order_ == ObjectOrder::ObjectFirst) {
            object = find_(L, Function());
            if (!object) return PushResult(L, NoMatchMessage().result);
        }
        if (!row) return ReportNoMatch(L, args);
        if (!object) object = find_(L, Function());
        if (!object) {
            if (order_ == ObjectOrder::RowFirstMissingIsNoMatch) return ReportNoMatch(L, args);
            return PushResult(L, NoMatchMessage().result);
        }
        return row->apply(L, args, *object);
    }

private:
    std::span<const ScriptProperty<T>> rows_;
    Finder find_;
    ObjectOrder order_;
};

// A finder for the active object as T of the types `test` passes, with
// kWrongType when it is not.
template <class T, TypeTest Test = AnyType>
T* FindActive(lua_State*, const char* function) {
    return ActiveAs<T>(function, Test);
}
