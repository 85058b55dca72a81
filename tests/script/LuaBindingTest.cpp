// The shared binding layer on its own: how arguments are read (and when they
// are refused), the checks, typed access to the active object and property
// dispatch with the shared messages, through a small family defined here.

#include "core/GlobalState.h"
#include "script/DataLibrary.h"
#include "script/LuaBinding.h"
#include "support/LuaFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Reads every argument back as "type|text|number|int|bool", one per line,
// and whether the list was readable.
int Echo(lua_State* L) {
    ScriptArgs args(L);
    std::string out = args.Readable() ? "readable\n" : "unreadable\n";
    for (int i = 1; i <= args.Count() + 1; ++i) {
        out += std::string(lua_typename(L, args.Type(i))) + "|" + args.String(i) + "|" +
               std::to_string(args.Double(i)) + "|" + std::to_string(args.Int(i)) + "|" +
               (args.Bool(i) ? "true" : "false") + (args.IsText(i) ? "|text" : "") +
               (args.IsNumber(i) ? "|number" : "") + "\n";
    }
    return ReturnString(L, out.c_str());
}

// A tiny property family on a plain object, using the shared messages.
struct Thing {
    int size = 0;
    std::string label;
};
Thing g_thing;

const PropertyRow<Thing> kSetters[] = {
    {"Size", 2, [](lua_State*, const ScriptArgs& args, Thing& t) {
         t.size = args.Int(2);
         return 0;
     }},
    {"Size", 3, [](lua_State*, const ScriptArgs& args, Thing& t) {
         t.size = args.Int(2) * args.Int(3);
         return 0;
     }},
    {"Label", 2, [](lua_State*, const ScriptArgs& args, Thing& t) {
         t.label = args.String(2);
         return 0;
     }},
};
const PropertyRow<Thing> kGetters[] = {
    {"Size", 1, [](lua_State* L, const ScriptArgs&, Thing& t) { return ReturnInteger(L, t.size); }},
};
const PropertyTable<Thing> kSetterTable{"Thing_SetProperty", kSetters};
const PropertyTable<Thing> kGetterTable{"Thing_GetProperty", kGetters, GetterNoMatch};

int Thing_SetProperty(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgsAtLeast(args, "Thing_SetProperty", 1)) return 0;
    return DispatchProperty(L, args, kSetterTable, g_thing);
}

int Thing_GetProperty(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgs(args, "Thing_GetProperty", 1)) return ReturnNil(L);
    return DispatchProperty(L, args, kGetterTable, g_thing);
}

int Typed_Check(lua_State* L) {
    RootObject* object = ActiveAs<RootObject>("Typed_Check", TypeIn<200, 299>);
    return ReturnBool(L, object != nullptr);
}

const LuaFunctionRow kRows[] = {
    {"Echo", Echo},
    {"Thing_SetProperty", Thing_SetProperty},
    {"Thing_GetProperty", Thing_GetProperty},
    {"Typed_Check", Typed_Check},
};

class LuaBindingTest : public LuaFixture {
protected:
    void SetUp() override {
        LuaFixture::SetUp();
        SetSilenced(false);
        g_thing = Thing{};
        RegisterFunctions(L_, kRows);
    }
    void TearDown() override {
        SetSilenced(false);
        LuaFixture::TearDown();
    }
    std::string Echoed(const std::string& arguments) {
        Run("result = Echo(" + arguments + ")");
        lua_getglobal(L_, "result");
        std::string out = lua_tostring(L_, -1);
        lua_pop(L_, 1);
        return out;
    }
};

TEST_F(LuaBindingTest, ArgumentsReadAsLuaWritesThemWithoutRunningScriptCode) {
    struct Case {
        std::string arguments;
        std::string echoed;
    } cases[] = {
        {"'abc', 2, 0.5", "readable\nstring|abc|0.000000|0|true|text\nnumber|2|2.000000|2|true|text|number\n"
                          "number|0.5|0.500000|0|true|text|number\nno value||0.000000|0|false\n"},
        {"' 12 ', true, nil", "readable\nstring| 12 |12.000000|12|true|text|number\nboolean|true|0.000000|0|true\n"
                              "nil|nil|0.000000|0|false\nno value||0.000000|0|false\n"},
        // Beyond the int range: clamped, not overflowed.
        {"1e300, -1e300, 0/0", "readable\nnumber|1e+300|" + std::to_string(1e300) + "|2147483647|true|text|number\n"
                               "number|-1e+300|" + std::to_string(-1e300) + "|-2147483648|true|text|number\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        EXPECT_EQ(Echoed(c.arguments).substr(0, c.echoed.size()), c.echoed);
    }
    // A table reads as its type and address; a __tostring is never run, and
    // makes the whole list unreadable (strings keep their usual metatable).
    Run("ran = false t = {} h = setmetatable({}, { __tostring = function() ran = true return 'x' end })");
    const std::string plain = Echoed("t");
    EXPECT_EQ(plain.rfind("readable\ntable|table: 0x", 0), 0u) << plain;
    const std::string hostile = Echoed("'x', h");
    EXPECT_EQ(hostile.rfind("unreadable\nstring|x|", 0), 0u) << hostile;
    EXPECT_EQ(LuaGlobal("ran"), "boolean false");
    lua_getglobal(L_, "h");
    EXPECT_EQ(ValueText(L_, -1), "(unreadable)");
    lua_pop(L_, 1);
    EXPECT_EQ(LuaGlobal("ran"), "boolean false");
}

TEST_F(LuaBindingTest, ManyArgumentsAreAllRead) {
    std::string arguments, expected = "readable\n";
    for (int i = 1; i <= 20; ++i) {
        arguments += (i > 1 ? ", " : "") + std::to_string(i);
        expected += "number|" + std::to_string(i) + "|" + std::to_string(double(i)) + "|" + std::to_string(i) +
                    "|true|text|number\n";
    }
    EXPECT_EQ(Echoed(arguments), expected + "no value||0.000000|0|false\n");
}

// The first row whose name and total count (name included) both match is
// applied; anything else gets the shared message of its kind: the setter's
// is muted by the silence flag, the getter's is not.
TEST_F(LuaBindingTest, PropertiesDispatchOnNameAndCount) {
    EXPECT_EQ(RunCapturing("Thing_SetProperty('Size', 4)"), "");
    EXPECT_EQ(g_thing.size, 4);
    EXPECT_EQ(RunCapturing("Thing_SetProperty('Size', 4, 5)"), "");
    EXPECT_EQ(g_thing.size, 20);
    EXPECT_EQ(RunCapturing("Thing_SetProperty('Label', 7)"), "");
    EXPECT_EQ(g_thing.label, "7");
    EXPECT_EQ(RunCapturing("Thing_SetProperty('size', 1)"),
              "Thing_SetProperty: Failed, cannot resolve size with 2 args.\n");
    EXPECT_EQ(RunCapturing("Thing_SetProperty('Size', 1, 2, 3)"),
              "Thing_SetProperty: Failed, cannot resolve Size with 4 args.\n");
    EXPECT_EQ(RunCapturing("Thing_SetProperty()"), "Thing_SetProperty: Failed, invalid argument list\n");
    EXPECT_EQ(RunCapturing("Thing_SetProperty('Size', setmetatable({}, {__tostring = print}))"),
              "Thing_SetProperty: Failed, invalid argument list\n");
    EXPECT_EQ(g_thing.size, 20);
    EXPECT_EQ(RunCapturing("r = Thing_GetProperty('Size') m = Thing_GetProperty('Mass')"),
              "Thing_GetProperty: Failed, Mass does not match any property.\n");
    EXPECT_EQ(LuaGlobal("r"), "number 20");
    EXPECT_EQ(LuaGlobal("m"), "nil nil");

    SetSilenced(true);
    EXPECT_EQ(RunCapturing("Thing_SetProperty('Mass', 1) Thing_SetProperty()"), "");
    EXPECT_EQ(RunCapturing("Thing_GetProperty('Mass')"),
              "Thing_GetProperty: Failed, Mass does not match any property.\n");
}

TEST_F(LuaBindingTest, TypedAccessChecksTheTypeNumberAndTheClass) {
    DataLibrary library;
    Global().dataLibrary = &library;
    RootObject shot;
    shot.type = 250;
    RootObject other;
    other.type = 300;
    struct Case {
        RootObject* active;
        const char* result;
        const char* message;
    } cases[] = {
        {&shot, "boolean true", ""},
        {&other, "boolean false", "Typed_Check: Failed, rActiveObject was wrong type, or NULL.\n"},
        {nullptr, "boolean false", "Typed_Check: Failed, rActiveObject was wrong type, or NULL.\n"},
    };
    for (const Case& c : cases) {
        library.SetActiveObject(c.active);
        EXPECT_EQ(RunCapturing("result = Typed_Check()"), c.message);
        EXPECT_EQ(LuaGlobal("result"), c.result);
    }
    Global().dataLibrary = nullptr;
}

}  // namespace
