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
int Echo(lua_State* L, const ScriptArgs& args) {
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
    std::string colour;
    int points = 0;
};
Thing g_thing;
// Whether there is a thing to act on; the finder says so when not.
bool g_thingExists = true;
int g_global = 0;

Thing* FindThing(lua_State*, const char* function) {
    if (g_thingExists) return &g_thing;
    Report(kWrongType, function);
    return nullptr;
}

const ScriptProperty<Thing> kSetters[] = {
    {"Size", "size", "",
     [](lua_State*, const ScriptArgs& args, Thing& t) {
         t.size = args.Int(2);
         return 0;
     },
     "Its size."},
    {"Size", "width, height", "",
     [](lua_State*, const ScriptArgs& args, Thing& t) {
         t.size = args.Int(2) * args.Int(3);
         return 0;
     },
     "Its size as an area."},
    {"Label", "text", "",
     [](lua_State*, const ScriptArgs& args, Thing& t) {
         t.label = args.String(2);
         return 0;
     },
     "Its label."},
    {"Colour", "name", "",
     [](lua_State*, const ScriptArgs& args, Thing& t) {
         t.colour = args.String(2);
         return 0;
     },
     "Its colour, named in any case.", kAnyCase},
    {"Points", "count, ...", "",
     [](lua_State*, const ScriptArgs& args, Thing& t) {
         t.points = args.Count() - 2;
         return 0;
     },
     "A count followed by any number of values."},
    {"Global", "value", "",
     [](lua_State*, const ScriptArgs& args) {
         g_global = args.Int(2);
         return 0;
     },
     "A setting of the whole family: needs no thing."},
};
const ScriptProperty<Thing> kGetters[] = {
    {"Size", "", "size", [](lua_State* L, const ScriptArgs&, Thing& t) { return ReturnInteger(L, t.size); },
     "Its size."},
};
const PropertySet<Thing> kSetterSet{"Thing_SetProperty", kSetters, FindThing};
const PropertySet<Thing> kGetterSet{"Thing_GetProperty", kGetters, FindThing, kGetterNoMatch};
// The same rows with the object looked for after the row, two ways.
const PropertySet<Thing> kRowFirstSet{"Thing_RowFirst", kSetters, FindThing,
                                      NoMatch{"%s: no %s with %i\n", Mute::Never, Result::Nothing},
                                      ObjectOrder::RowFirst};
const PropertySet<Thing> kMissingIsNoMatchSet{"Thing_MissingIsNoMatch", kSetters, FindThing,
                                              NoMatch{"%s: no %s with %i\n", Mute::Never, Result::Nothing},
                                              ObjectOrder::RowFirstMissingIsNoMatch};

int Typed_Check(lua_State* L, const ScriptArgs&) {
    RootObject* object = ActiveAs<RootObject>("Typed_Check", TypeIn<200, 299>);
    return ReturnBool(L, object != nullptr);
}

// Counts its calls; its count is checked after that, by the function.
int g_calls = 0;
int Counted(lua_State* L, const ScriptArgs& args) {
    ++g_calls;
    if (!ArgsFit(L, args)) return RefuseCall(L);
    return ReturnInteger(L, args.Int(1));
}

int Sum(lua_State* L, const ScriptArgs& args) {
    double sum = 0;
    for (int i = 1; i <= args.Count(); ++i) sum += args.Double(i);
    return ReturnNumber(L, sum);
}

constexpr FunctionMessage kOwnBadArgs{"%s: own message\n", Mute::Never};

constexpr ScriptFunction kRows[] = {
    {"Echo", Echo, "...", "a description of every argument", "Echoes its arguments.", kUnchecked},
    {"Thing_SetProperty", kSetterSet, "name, ...", "", "Sets a property of the thing."},
    {"Thing_GetProperty", kGetterSet, "name", "the property's values", "Reads a property.", kCheckedNil},
    {"Thing_RowFirst", kRowFirstSet, "name, ...", "", "Sets, looking for the thing after the row."},
    {"Thing_MissingIsNoMatch", kMissingIsNoMatchSet, "name, ...", "", "The same; no thing reads as no match."},
    {"Typed_Check", Typed_Check, "", "bool", "Whether the active object is a projectile.", kUnchecked},
    {"Sum", Sum, "a, b[, c, d[, e]]", "sum", "Adds two, four or five numbers.",
     Refusal{&kOwnBadArgs, Result::Number, -700}},
    {"Counted", Counted, "value", "value", "Counts calls, even refused ones.",
     Refusal{&kBadArgs, Result::Nil, 0, true}},
};

const ScriptFamily kFamily{"Things", "A family for the binding layer's own tests.", kRows};

class LuaBindingTest : public LuaFixture {
protected:
    void SetUp() override {
        LuaFixture::SetUp();
        SetSilenced(false);
        g_thing = Thing{};
        g_thingExists = true;
        g_global = 0;
        g_calls = 0;
        RegisterFamily(L_, kFamily);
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

// Argument texts say the counts a call takes; the count of a property row
// includes the property name.
TEST(ArgCountTest, TextsSayTheCountsTheyTake) {
    struct Case {
        ArgCount count;
        const char* fits;  // the counts from 0 to 9 that fit, "+" for "and above"
        const char* described;
    } cases[] = {
        {ArgCount("", 0), "0", "0"},
        {ArgCount("name, left, top, right, bottom", 0), "5", "5"},
        {ArgCount("sound name", 0), "1", "1"},
        {ArgCount("x, y[, w, h]", 0), "24", "2 or 4"},
        {ArgCount("a, b[, c, d, e[, f, g, h]]", 0), "258", "2, 5 or 8"},
        {ArgCount("name, ...", 0), "1+", "1 or more"},
        {ArgCount("name[, ticks, ...]", 0), "1+", "1 or more"},
        {ArgCount("...", 0), "0+", "0 or more"},
        {ArgCount("x, y", 1), "3", "3"},
        {ArgCount("", 1), "1", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.described);
        std::string fits;
        for (int n = 0; n <= 9; ++n)
            if (c.count.Fits(n)) fits += std::to_string(n);
        if (c.count.Fits(100)) fits = fits.substr(0, 1) + "+";
        EXPECT_EQ(fits, c.fits);
        EXPECT_EQ(c.count.Describe(), c.described);
    }
}

// The row's count is checked before the function runs, with the row's
// message and result; a function that must act first checks it itself.
TEST_F(LuaBindingTest, RowsCheckTheirCountsAndSayWhatARefusalGives) {
    struct Case {
        const char* call;
        const char* result;
        const char* message;
    } cases[] = {
        {"Sum(1, 2)", "number 3", ""},
        {"Sum(1, 2, 3, 4)", "number 10", ""},
        {"Sum(1, 2, 3, 4, 5)", "number 15", ""},
        {"Sum(1, 2, 3)", "number -700", "Sum: own message\n"},
        {"Sum(1, 2, 3, 4, 5, 6)", "number -700", "Sum: own message\n"},
        {"Counted(5)", "number 5", ""},
        {"Counted(5, 6)", "nil nil", "Counted: Failed, invalid argument list\n"},
        {"Thing_GetProperty()", "nil nil", "Thing_GetProperty: Failed, invalid argument list\n"},
        {"Echo() ~= nil", "boolean true", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(RunCapturing(std::string("result = ") + c.call), c.message);
        EXPECT_EQ(LuaGlobal("result"), c.result);
    }
    EXPECT_EQ(g_calls, 2);  // the refused call ran up to its own check
}

// The words a property row can say: a name matched in any case, a count of
// at least N, and a row that needs no object.
TEST_F(LuaBindingTest, PropertyWordsCaseAtLeastAndNoObject) {
    struct Case {
        const char* call;
        bool thingExists;
        const char* message;
        std::string Thing::*text;
        const char* textValue;
        int points;
        int global;
    } cases[] = {
        {"Thing_SetProperty('COLOUR', 'red')", true, "", &Thing::colour, "red", 0, 0},
        {"Thing_SetProperty('colour', 'blue')", true, "", &Thing::colour, "blue", 0, 0},
        {"Thing_SetProperty('LABEL', 'x')", true, "Thing_SetProperty: Failed, cannot resolve LABEL with 2 args.\n",
         &Thing::label, "", 0, 0},
        {"Thing_SetProperty('Points', 3)", true, "", nullptr, "", 0, 0},
        {"Thing_SetProperty('Points', 3, 1, 2, 3, 4, 5)", true, "", nullptr, "", 5, 0},
        {"Thing_SetProperty('Points')", true, "Thing_SetProperty: Failed, cannot resolve Points with 1 args.\n",
         nullptr, "", 0, 0},
        {"Thing_SetProperty('Global', 7)", false, "", nullptr, "", 0, 7},
        {"Thing_SetProperty('Colour', 'red')", false, "Thing_SetProperty: Failed, rActiveObject was wrong type, or NULL.\n",
         &Thing::colour, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        g_thing = Thing{};
        g_global = 0;
        g_thingExists = c.thingExists;
        EXPECT_EQ(RunCapturing(c.call), c.message);
        if (c.text) {
            EXPECT_EQ(g_thing.*c.text, c.textValue);
        }
        EXPECT_EQ(g_thing.points, c.points);
        EXPECT_EQ(g_global, c.global);
    }
}

// When the object is looked for decides which message a call with no
// object gets.
TEST_F(LuaBindingTest, ObjectOrderDecidesTheMessageWithoutAnObject) {
    const std::string wrongType = ": Failed, rActiveObject was wrong type, or NULL.\n";
    g_thingExists = false;
    struct Case {
        const char* call;
        std::string message;
    } cases[] = {
        {"Thing_SetProperty('Mass', 1)", "Thing_SetProperty" + wrongType},
        {"Thing_RowFirst('Mass', 1)", "Thing_RowFirst: no Mass with 2\n"},
        {"Thing_RowFirst('Size', 1)", "Thing_RowFirst" + wrongType},
        {"Thing_MissingIsNoMatch('Size', 1)", "Thing_MissingIsNoMatch" + wrongType + "Thing_MissingIsNoMatch: no Size with 2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(RunCapturing(c.call), c.message);
    }
    EXPECT_EQ(g_thing.size, 0);
}

// The reference is written from the families a state registered, each once,
// in the order they came.
TEST_F(LuaBindingTest, AStateRemembersItsFamiliesOnce) {
    static constexpr ScriptFunction kOther[] = {{"Other", Sum, "a, b", "sum", "Adds."}};
    static const ScriptFamily kOtherFamily{"Others", "Another family.", kOther};
    RegisterFamily(L_, kOtherFamily);
    RegisterFamily(L_, kFamily);
    const std::vector<const ScriptFamily*> families = RegisteredFamilies(L_);
    ASSERT_EQ(families.size(), 2u);
    EXPECT_EQ(families[0], &kFamily);
    EXPECT_EQ(families[1], &kOtherFamily);
}

}  // namespace
