/*
 * Wraps each registered script function in a shared closure that reads its arguments without
 * running script code, checks their count against the function's row, and either refuses the call
 * with the row's message and result or runs the row's function or property set.
 * RegisterFamilyWithOwner puts the family's owner and the row into each closure's upvalues and
 * appends the family, once, to a list kept in the Lua registry, which RegisteredFamilies reads
 * back in order. Messages pass through one writer, with a file-wide silence flag that mutes only
 * messages marked Mute::WhenSilenced.
 */
#include "script/LuaBinding.h"

#include "core/DebugPrint.h"
#include "core/GlobalState.h"
#include "script/DataLibrary.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include <strings.h>

namespace {
// Read by Report and ReportMessage on every message; only Mute::WhenSilenced messages are dropped
// while it is set.
bool g_silenced = false;
}

// --- Messages -----------------------------------------------------------------

bool IsSilenced() { return g_silenced; }
void SetSilenced(bool silenced) { g_silenced = silenced; }

namespace {

// Messages go to the log (standard error and the console window), whole.
void WriteReport(const char* format, va_list args) {
    char text[1024];
    va_list copy;
    // The first formatting pass consumes its va_list, so it works on a copy and `args` stays
    // usable for the second pass.
    va_copy(copy, args);
    const int length = std::vsnprintf(text, sizeof text, format, copy);
    va_end(copy);
    // A negative length is a formatting error, and nothing is printed.
    if (length < 0) return;
    if (static_cast<size_t>(length) < sizeof text) {
        Debug_WriteLogText(text);
        return;
    }
    // Longer text is formatted again into a buffer of the exact size. For example, 1500 characters
    // gives a length of 1500, which does not fit 1024, so the second buffer holds 1501 bytes.
    std::string longer(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(longer.data(), longer.size(), format, args);
    Debug_WriteLogText(longer.c_str());
}

}  // namespace

void Report(Mute mute, const char* format, ...) {
    if (mute == Mute::WhenSilenced && g_silenced) return;
    va_list args;
    va_start(args, format);
    WriteReport(format, args);
    va_end(args);
}

// A null format, as in kNoMessage, prints nothing; that is how kCheckedQuietly refuses without a
// message.
void ReportMessage(const FunctionMessage* message, ...) {
    if (!message || !message->format || (message->mute == Mute::WhenSilenced && g_silenced)) return;
    va_list args;
    va_start(args, message);
    WriteReport(message->format, args);
    va_end(args);
}

// --- Arguments ------------------------------------------------------------------

namespace {

// Whether turning the value into text would run script code: a __tostring
// in its metatable (strings, numbers, booleans and nil are written without
// asking it). luaL_getmetafield reads the metatable raw, so asking runs none.
bool ConversionRunsScript(lua_State* L, int index, int type) {
    if (type == LUA_TSTRING || type == LUA_TNUMBER || type == LUA_TBOOLEAN || type == LUA_TNIL) return false;
    // The field is pushed only when it is found, so the pop below happens only then.
    if (!luaL_getmetafield(L, index, "__tostring")) return false;
    lua_pop(L, 1);
    return true;
}

// The value as Lua's tostring writes it; numbers and addresses go into
// `buffer`. Strings come back as the Lua string itself.
using TextBuffer = char[40];
const char* ConvertToText(lua_State* L, int index, int type, TextBuffer& buffer) {
    switch (type) {
        // LUA_TNONE is an absent argument, and it reads as the empty text.
        case LUA_TNONE: return "";
        case LUA_TSTRING: return lua_tostring(L, index);
        case LUA_TBOOLEAN: return lua_toboolean(L, index) ? "true" : "false";
        case LUA_TNIL: return "nil";
        // Lua's own number format, without converting the stack slot.
        case LUA_TNUMBER: std::snprintf(buffer, sizeof(buffer), LUA_NUMBER_FMT, lua_tonumber(L, index)); break;
        // Tables, functions, userdata and threads are written as their type name and address, as
        // tostring writes them.
        default:
            std::snprintf(buffer, sizeof(buffer), "%s: %p", lua_typename(L, type), lua_topointer(L, index));
            break;
    }
    return buffer;
}

}  // namespace

// Runs before the bound function's body, so an unreadable list is known before anything is looked
// up.
ScriptArgs::ScriptArgs(lua_State* L) : L_(L), count_(lua_gettop(L)) {
    for (int i = 1; i <= count_; ++i) {
        const int type = lua_type(L_, i);
        // Arguments past kInline are not cached; Type asks Lua for their type each time.
        if (i <= kInline) types_[i - 1] = static_cast<uint8_t>(type);
        // Such a conversion would run in the middle of the call.
        if (ConversionRunsScript(L_, i, type)) readable_ = false;
    }
}

ScriptArgs::TextBuffer& ScriptArgs::BufferFor(int index) const {
    if (index <= kInline) return inline_[index - 1];
    // Allocated once, on the first request past kInline. With 10 arguments it holds 2 buffers, and
    // index 10 maps to more_[1].
    if (!more_) more_ = std::make_unique<TextBuffer[]>(static_cast<size_t>(count_ - kInline));
    return more_[static_cast<size_t>(index - kInline - 1)];
}

bool ScriptArgs::IsText(int index) const {
    const int t = Type(index);
    return t == LUA_TSTRING || t == LUA_TNUMBER;
}

bool ScriptArgs::IsNumber(int index) const { return Has(index) && lua_isnumber(L_, index); }

// The stack keeps a string argument for the whole call.
const char* ScriptArgs::Text(int index) const {
    const int type = Type(index);
    // An absent index borrows argument 1's buffer only to fill the parameter; LUA_TNONE returns ""
    // without writing to it.
    return ConvertToText(L_, index, type, BufferFor(Has(index) ? index : 1));
}

size_t ScriptArgs::TextLength(int index) const {
    // Lua's own length counts embedded NUL bytes, which strlen would stop at.
    if (Type(index) == LUA_TSTRING) {
        size_t length = 0;
        lua_tolstring(L_, index, &length);
        return length;
    }
    return std::strlen(Text(index));
}

std::string ValueText(lua_State* L, int index) {
    // The index is made absolute first, so each later call reads the same slot.
    const int absolute = lua_absindex(L, index);
    const int type = lua_type(L, absolute);
    if (ConversionRunsScript(L, absolute, type)) return "(unreadable)";
    if (type == LUA_TSTRING) {
        size_t length = 0;
        const char* text = lua_tolstring(L, absolute, &length);
        return std::string(text, length);
    }
    TextBuffer buffer;
    // The std::string copies the text before the local buffer goes out of scope.
    return ConvertToText(L, absolute, type, buffer);
}

// --- The active object ----------------------------------------------------------

DataLibrary* ScriptLibrary() { return Global().dataLibrary; }

RootObject* ActiveObject() {
    DataLibrary* library = ScriptLibrary();
    return library ? library->GetActiveObject() : nullptr;
}

// --- Families -------------------------------------------------------------------

namespace {

// The Lua registry's key for the array of families registered in a state.
const char kFamiliesKey[] = "ironvale.script_families";

// Every registered function runs through here: the row is the closure's
// second upvalue (the first is the family's owner).
int CallRow(lua_State* L) {
    const auto* row = static_cast<const ScriptFunction*>(lua_touserdata(L, lua_upvalueindex(2)));
    ScriptArgs args(L);
    const Refusal& refusal = row->refusal;
    // A row with a null message is never checked here. For example, "x, y[, w, h]" fits 2 or 4
    // arguments, so a call with 3 prints the message with the row's name and returns the refusal's
    // result.
    if (refusal.message && !refusal.checkedByFunction &&
        !((args.Readable() || refusal.anyValue) && row->count.Fits(args.Count()))) {
        Report(*refusal.message, row->name);
        return PushResult(L, refusal.result, refusal.number, refusal.text);
    }
    // A row built with both a function and a property set runs the function, which dispatches the
    // set itself.
    if (row->function) return row->function(L, args);
    return row->properties->Dispatch(L, args);
}

}  // namespace

std::string ArgCount::Describe() const {
    if (minimum_ >= 0) return std::to_string(minimum_) + " or more";
    std::string out;
    // With counts {2, 4, 5}, index 1 adds ", " and the last index adds " or ", giving "2, 4 or 5".
    for (int i = 0; i < used_; ++i) {
        if (i > 0) out += i + 1 == used_ ? " or " : ", ";
        out += std::to_string(counts_[i]);
    }
    return out;
}

int PushResult(lua_State* L, Result result, double number, const char* text) {
    switch (result) {
        case Result::Nothing: return 0;
        case Result::Nil: return ReturnNil(L);
        case Result::False: return ReturnBool(L, false);
        case Result::Number: return ReturnNumber(L, number);
        case Result::Text: return ReturnString(L, text);
    }
    // Reached only for a value outside the enum's named cases, and then nothing is pushed.
    return 0;
}

void RegisterFamily(lua_State* L, const ScriptFamily& family) { RegisterFamilyWithOwner(L, family, nullptr); }

void RegisterFamilyWithOwner(lua_State* L, const ScriptFamily& family, void* owner) {
    for (const ScriptFunction& row : family.functions) {
        // Upvalue 1 is the owner and upvalue 2 is the row's address, so the row table must stay in
        // place for as long as the closure can be called.
        lua_pushlightuserdata(L, owner);
        lua_pushlightuserdata(L, const_cast<ScriptFunction*>(&row));
        lua_pushcclosure(L, CallRow, 2);
        lua_setglobal(L, row.name);
    }
    // Remembered for the reference, once per state.
    for (const ScriptFamily* known : RegisteredFamilies(L))
        if (known == &family) return;
    // A family registered again, for example with another owner, gets its globals rebound but is
    // not listed a second time.
    lua_getfield(L, LUA_REGISTRYINDEX, kFamiliesKey);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        // The copy stays on the stack, because lua_setfield pops the table it stores.
        lua_pushvalue(L, -1);
        lua_setfield(L, LUA_REGISTRYINDEX, kFamiliesKey);
    }
    lua_pushlightuserdata(L, const_cast<ScriptFamily*>(&family));
    // Appending at rawlen + 1 keeps the order of first registration.
    lua_rawseti(L, -2, static_cast<int>(lua_rawlen(L, -2)) + 1);
    lua_pop(L, 1);
}

std::vector<const ScriptFamily*> RegisteredFamilies(lua_State* L) {
    std::vector<const ScriptFamily*> families;
    lua_getfield(L, LUA_REGISTRYINDEX, kFamiliesKey);
    if (lua_istable(L, -1)) {
        const int count = static_cast<int>(lua_rawlen(L, -1));
        for (int i = 1; i <= count; ++i) {
            lua_rawgeti(L, -1, i);
            families.push_back(static_cast<const ScriptFamily*>(lua_touserdata(L, -1)));
            lua_pop(L, 1);
        }
    }
    // lua_getfield always pushes a value, so this pop balances the stack whether or not the list
    // exists.
    lua_pop(L, 1);
    return families;
}

// Every row closure shares CallRow as its C function, which is how rows are told apart from other
// functions.
bool IsRowFunction(lua_State* L, int index) { return lua_tocfunction(L, index) == CallRow; }

const ScriptFunction* CurrentFunction(lua_State* L) {
    lua_Debug frame;
    // A bound function is a plain C call inside CallRow, so level 0 is CallRow's frame and its
    // upvalues are readable here.
    if (!lua_getstack(L, 0, &frame) || !lua_getinfo(L, "f", &frame)) return nullptr;
    const bool isRow = lua_tocfunction(L, -1) == CallRow;
    lua_pop(L, 1);
    return isRow ? static_cast<const ScriptFunction*>(lua_touserdata(L, lua_upvalueindex(2))) : nullptr;
}

bool ArgsFit(lua_State* L, const ScriptArgs& args) {
    const ScriptFunction* row = CurrentFunction(L);
    // A row with a null message accepts any count.
    if (!row || !row->refusal.message) return true;
    if ((args.Readable() || row->refusal.anyValue) && row->count.Fits(args.Count())) return true;
    Report(*row->refusal.message, row->name);
    return false;
}

int RefuseCall(lua_State* L) {
    const ScriptFunction* row = CurrentFunction(L);
    // Outside a row call, nothing is pushed.
    return row ? PushResult(L, row->refusal.result, row->refusal.number, row->refusal.text) : 0;
}

// --- Properties -----------------------------------------------------------------

bool PropertyInfo::Matches(const char* asked, int totalArgs) const {
    // totalArgs includes the property name itself.
    if (!count.Fits(totalArgs)) return false;
    return (words & kAnyCase) ? strcasecmp(name, asked) == 0 : std::strcmp(name, asked) == 0;
}

bool PropertySetInfo::HasMatch(const ScriptArgs& args) const {
    // A name that is not a string or number never matches.
    const char* name = args.TextOrNull(1);
    if (!name) return false;
    for (size_t i = 0; i < Size(); ++i)
        if (At(i).Matches(name, args.Count())) return true;
    return false;
}

int PropertySetInfo::ReportNoMatch(lua_State* L, const ScriptArgs& args) const {
    // A null format prints nothing, but the result is still pushed.
    if (noMatch_.format) {
        const FunctionMessage message{noMatch_.format, noMatch_.mute};
        if (noMatch_.namesFunction) {
            // An absent name prints as the empty text, and a nil one as "nil".
            Report(message, function_, args.Text(1), args.Count());
        } else {
            Report(message, args.Text(1), args.Count());
        }
    }
    return PushResult(L, noMatch_.result);
}
