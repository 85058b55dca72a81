/*
 * Checks OptionsManager's name-to-field table, its typed getters and setters and their -700 error
 * value, its definitions, and the settings that ApplyOptions hands on. It then checks three
 * readers of the options: debug print channels, the Lua OM_ functions, and the DisplayManager's
 * window and viewport sizing. The two member-pointer tables let one loop read or write any
 * built-in option's field through `.*`, so a name and its field can be compared from both sides.
 * Fixtures reset GlobalState and the debug state before and after each test because the later
 * readers find the manager through Global().optionsManager.
 */
#include "platform/OptionsManager.h"

#include "core/DebugPrint.h"
#include "core/GlobalState.h"
#include "platform/DisplayManager.h"
#include "script/LuaBinding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// The built-in options by the names scripts use (Configuration.lua's
// OM_SetOption) and the fields the engine reads.
const struct {
    // A pointer to member, so `options.*field` reaches the same field on any manager.
    const char* name;
    bool OptionsManager::*field;
} kBoolOptions[] = {
    {"Fullscreen", &OptionsManager::fullscreen},
    {"MemoryMode", &OptionsManager::memoryMode},
    {"BlockDepthBuffer", &OptionsManager::blockDepthBuffer},
    {"BlockStencilBuffer", &OptionsManager::blockStencilBuffer},
    {"OnlyLoadCrucialCharacters", &OptionsManager::onlyLoadCrucialCharacters},
    {"UseNoFBOsOnEntities", &OptionsManager::useNoFBOsOnEntities},
    {"ForceImmediateUpload", &OptionsManager::forceImmediateUpload},
    {"ForcePowerOfTwo", &OptionsManager::forcePowerOfTwo},
    {"UseAntiAliasing", &OptionsManager::useAntiAliasing},
    {"DisableLighting", &OptionsManager::disableLighting},
    {"BlockExtraneousSprites", &OptionsManager::blockExtraneousSprites},
    {"ForceLinearFilter", &OptionsManager::forceLinearFilter},
    {"LimitNPCDepths", &OptionsManager::limitNPCDepths},
    {"NoAudioSuppression", &OptionsManager::noAudioSuppression},
    {"ForceDirectAspectRatios", &OptionsManager::forceDirectAspectRatios},
    {"ShowFPS", &OptionsManager::showFPS},
    {"ShowLuaStartupDebug", &OptionsManager::showLuaStartupDebug},
    {"ShowStdStartupDebug", &OptionsManager::showStdStartupDebug},
    {"ShowOrbitDebug", &OptionsManager::showOrbitDebug},
    {"ShowManagerDebug", &OptionsManager::showManagerDebug},
    {"ShowClassDebug", &OptionsManager::showClassDebug},
    {"ShowLoadDebug", &OptionsManager::showLoadDebug},
    {"ShowSaveDebug", &OptionsManager::showSaveDebug},
    {"ShowLuaFormulaDebug", &OptionsManager::showLuaFormulaDebug},
    {"ForceAllDebug", &OptionsManager::forceAllDebug},
    {"ShowDepressedJoyKeys", &OptionsManager::showDepressedJoyKeys},
};
const struct {
    const char* name;
    int32_t OptionsManager::*field;
} kIntOptions[] = {
    {"StartWinX", &OptionsManager::startWinX}, {"StartWinY", &OptionsManager::startWinY},
    {"WinSizeX", &OptionsManager::winSizeX},   {"WinSizeY", &OptionsManager::winSizeY},
    {"MusicVolume", &OptionsManager::musicVolume}, {"SoundVolume", &OptionsManager::soundVolume},
};

// The built-in options whose fields differ between two managers.
std::vector<std::string> DifferingOptions(const OptionsManager& a, const OptionsManager& b) {
    // Names come back in table order, booleans first; two equal managers give an empty list.
    std::vector<std::string> names;
    for (const auto& o : kBoolOptions)
        if (a.*o.field != b.*o.field) names.emplace_back(o.name);
    for (const auto& o : kIntOptions)
        if (a.*o.field != b.*o.field) names.emplace_back(o.name);
    return names;
}

// A script's write by name lands in that option's field and in no other,
// and the engine's write to the field is what the name reads: a name wired
// to the wrong field, or two names to one, would set something other than
// the configuration says.
TEST(OptionsManager, EachBuiltinNameIsItsOwnField) {
    // A default-constructed manager serves as the reference for "nothing changed".
    const OptionsManager untouched;
    for (const auto& o : kBoolOptions) {
        SCOPED_TRACE(o.name);
        OptionsManager options;
        EXPECT_EQ(options.GetType(o.name), OptionsManager::kTypeBool);
        EXPECT_EQ(options.GetBool(o.name), options.*o.field);
        // Flips the option by name, so exactly this one name must differ from the reference. This
        // catches a name wired to the wrong field or two names sharing one field.
        options.SetBool(o.name, !(options.*o.field));
        EXPECT_EQ(DifferingOptions(options, untouched), std::vector<std::string>{o.name});
        // This checks the other direction: writing the field directly restores it, and reading by
        // name must then give the untouched value.
        options.*o.field = !(options.*o.field);
        EXPECT_EQ(options.GetBool(o.name), untouched.*o.field);
    }
    for (const auto& o : kIntOptions) {
        SCOPED_TRACE(o.name);
        OptionsManager options;
        EXPECT_EQ(options.GetType(o.name), OptionsManager::kTypeInt);
        EXPECT_EQ(options.GetInt(o.name), options.*o.field);
        // Adding 17 gives a value different from the current one, so the write shows up as a
        // difference.
        options.SetInt(o.name, options.*o.field + 17);
        EXPECT_EQ(DifferingOptions(options, untouched), std::vector<std::string>{o.name});
        options.*o.field = -3;
        EXPECT_EQ(options.GetInt(o.name), -3);
    }
}

// The settings handed on before the configuration is applied are the ones
// the untouched options give, so a game that never changes them sounds the
// same before and after ApplyOptions.
TEST(OptionsManager, UntouchedOptionsApplyTheSettingsTheyStartWith) {
    OptionsManager options;
    // A copy, because `after` refers into the manager and would otherwise show values that
    // ApplyOptions may already have changed.
    const OptionsManager::AppliedSettings before = options.GetAppliedSettings();
    options.ApplyOptions();
    const OptionsManager::AppliedSettings& after = options.GetAppliedSettings();
    EXPECT_TRUE(after.applied);
    EXPECT_EQ(after.forcePowerOfTwo, before.forcePowerOfTwo);
    EXPECT_EQ(after.soundVolume, before.soundVolume);
    EXPECT_EQ(after.musicVolume, before.musicVolume);
}

struct GetterCase {
    const char* name;
    bool asBool;
    int32_t asInt;
    float asFloat;
};

TEST(OptionsManager, TypedGettersGiveErrorValuesOnMismatch) {
    OptionsManager options;
    options.DefineOwnedFloat("HasteRate", 1.5f);
    options.DefineOwnedBool("GodMode", true);
    options.DefineOwnedInt("Lives", 3);
    int32_t reservedStorage = 12;
    options.DefineOption("Reserved", &reservedStorage, OptionsManager::kTypeReserved);

    // -700 is what GetInt and GetFloat give for a missing name, a null name or a wrong type, and
    // false is what GetBool gives. Only a getter that matches the option's type reads the stored
    // value.
    const GetterCase cases[] = {
        {"ShowFPS", true, -700, -700.0f},     // built-in bool
        {"WinSizeX", false, 800, -700.0f},    // built-in int
        {"HasteRate", false, -700, 1.5f},     // script float
        {"GodMode", true, -700, -700.0f},     // script bool
        {"Lives", false, 3, -700.0f},         // owned int
        {"Reserved", false, -700, -700.0f},   // type 4 matches no getter
        {"NoSuchOption", false, -700, -700.0f},
        {"winsizex", false, -700, -700.0f},   // names are case-sensitive
        {nullptr, false, -700, -700.0f},
    };
    for (const GetterCase& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        EXPECT_EQ(options.GetBool(c.name), c.asBool);
        EXPECT_EQ(options.GetInt(c.name), c.asInt);
        EXPECT_EQ(options.GetFloat(c.name), c.asFloat);
    }
}

TEST(OptionsManager, SettersWriteOnlyMatchingTypes) {
    OptionsManager options;
    options.DefineOwnedFloat("HasteRate", 1.0f);
    // Each of these setters names an option of another type, a missing option or a null name, so
    // each one is ignored.
    options.SetInt("Fullscreen", 5);
    options.SetFloat("WinSizeX", 3.0f);
    options.SetBool("HasteRate", true);
    options.SetBool("Missing", true);
    options.SetInt(nullptr, 1);
    EXPECT_FALSE(options.fullscreen);
    EXPECT_EQ(options.winSizeX, 800);
    EXPECT_EQ(options.GetFloat("HasteRate"), 1.0f);
    // Setting a missing name does not create it.
    EXPECT_EQ(options.GetType("Missing"), OptionsManager::kTypeNone);

    options.SetBool("Fullscreen", true);
    options.SetFloat("HasteRate", 2.5f);
    EXPECT_TRUE(options.fullscreen);
    EXPECT_EQ(options.GetFloat("HasteRate"), 2.5f);
}

TEST(OptionsManager, DefineOptionIgnoresIncompleteEntriesAndKeepsTheFirst) {
    OptionsManager options;
    const int before = options.OptionCount();
    bool flag = true;
    // Each of these definitions lacks a name, a value or a valid type (9, -1 and none are all
    // rejected), so the count stays at the built-ins.
    options.DefineOption(nullptr, &flag, OptionsManager::kTypeBool);
    options.DefineOption("NoValue", nullptr, OptionsManager::kTypeBool);
    options.DefineOption("NoType", &flag, OptionsManager::kTypeNone);
    options.DefineOption("BadType", &flag, 9);
    options.DefineOption("Negative", &flag, -1);
    EXPECT_EQ(options.OptionCount(), before);

    // A second definition of a name is invisible: the first entry wins.
    options.DefineOption("ShowFPS", &flag, OptionsManager::kTypeInt);
    options.DefineOwnedBool("ShowFPS", false);
    options.DefineOwnedBool("Debug_A", true);
    options.DefineOwnedFloat("Debug_A", 4.0f);
    EXPECT_TRUE(options.GetBool("ShowFPS"));
    EXPECT_EQ(options.GetType("ShowFPS"), OptionsManager::kTypeBool);
    EXPECT_TRUE(options.GetBool("Debug_A"));
    // "Debug_A" stays a bool from its first definition, so the float getter gives the error value.
    EXPECT_EQ(options.GetFloat("Debug_A"), -700.0f);
}

TEST(OptionsManager, ForceAllDebugLeavesTheLoadTraceAlone) {
    OptionsManager options;
    // With default options, applying leaves the startup debug flag off.
    options.ApplyOptions();
    EXPECT_FALSE(options.showLuaStartupDebug);

    options.forceAllDebug = true;
    options.ApplyOptions();
    // ForceAllDebug turns on these seven debug flags when applied.
    for (const char* name : {"ShowLuaStartupDebug", "ShowStdStartupDebug", "ShowOrbitDebug", "ShowManagerDebug",
                             "ShowClassDebug", "ShowSaveDebug", "ShowLuaFormulaDebug"}) {
        EXPECT_TRUE(options.GetBool(name)) << name;
    }
    EXPECT_FALSE(options.GetBool("ShowLoadDebug"));
}

TEST(OptionsManager, ApplyOptionsHandsOnVolumesAndPowerOfTwo) {
    OptionsManager options;
    // The applied settings are marked unapplied until ApplyOptions runs.
    EXPECT_FALSE(options.GetAppliedSettings().applied);
    options.SetInt("SoundVolume", 50);
    options.SetInt("MusicVolume", 33);
    options.SetBool("ForcePowerOfTwo", true);
    options.ApplyOptions();
    const OptionsManager::AppliedSettings& applied = options.GetAppliedSettings();
    EXPECT_TRUE(applied.applied);
    EXPECT_TRUE(applied.forcePowerOfTwo);
    // Volumes are handed on as a fraction of 100, so 50 becomes 0.5. The 33 case compares against
    // the same float expression because 0.33 has no exact float.
    EXPECT_EQ(applied.soundVolume, 0.5f);
    EXPECT_EQ(applied.musicVolume, 33.0f / 100.0f);
}

TEST(OptionsManager, StatusReportWithoutGLContextSaysZero) {
    // Headless with drawing off there is no GL context, so the report's texture size is 0.
    ResetGlobalState();
    Global().headless = true;
    Global().drawingEnabled = false;
    OptionsManager options;
    CaptureStderr();
    options.PrintStatusReport();
    EXPECT_EQ(GetCapturedStderr(),
              "\n== Program Status Report: ==\n"
              " Max texture size: 0\n"
              "==     End of Report      ==\n\n");
    ResetGlobalState();
}

// --- Debug print channels resolve through the options.

class OptionsChannelTest : public ::testing::Test {
protected:
    void SetUp() override { Debug_ResetForTests(); }
    void TearDown() override { Debug_ResetForTests(); }
};

// A channel name is on only if it names a boolean option that is set, or is the literal "TRUE".
// Float, int and missing options count as off, and ShowFPS is on by default.
TEST_F(OptionsChannelTest, OnlyDefinedBooleanOptionsThatAreSetSwitchChannelsOn) {
    auto options = std::make_unique<OptionsManager>();
    options->DefineOwnedBool("Debug_X", true);
    options->DefineOwnedBool("Debug_Off", false);
    options->DefineOwnedFloat("Debug_Float", 1.0f);
    options->DefineOwnedInt("Debug_Int", 1);

    const struct {
        const char* channel;
        bool on;
    } cases[] = {
        {"Debug_X", true},      {"ShowFPS", true},       {"TRUE", true},      {"Debug_Off", false},
        {"Debug_Float", false}, {"Debug_Int", false},    {"WinSizeX", false}, {"FALSE", false},
        {"Debug_Missing", false},
    };
    for (const auto& c : cases) {
        CaptureStderr();
        Debug_PushPrintS(c.channel, "open\n");
        Debug_Print("inside\n");
        Debug_PopPrint("close\n");
        // When the channel is on, the push prints its text as is and the line inside is indented
        // by one space; when it is off, nothing at all is printed.
        EXPECT_EQ(GetCapturedStderr(), c.on ? "open\n inside\nclose\n" : "") << c.channel;
        // Push and pop stay balanced whether or not the channel printed anything.
        EXPECT_EQ(Debug_Depth(), 0);
    }

    // Switching the option switches the channel.
    options->SetBool("Debug_X", false);
    // The channel reads the option at the time it is asked, not when it was first used.
    EXPECT_FALSE(Debug_ChannelIsOn("Debug_X"));

    // Once the manager is gone no channel resolves any more.
    options->SetBool("Debug_X", true);
    // With the manager destroyed, even a set option resolves to off.
    options.reset();
    EXPECT_FALSE(Debug_ChannelIsOn("Debug_X"));
}

// --- The OM_ script family.

class OptionsFunctionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobalState();
        Global().optionsManager = &options_;
        L_ = luaL_newstate();
        luaL_openlibs(L_);
        // The functions get the address of the global manager pointer, not the pointer itself.
        RegisterOptionsFunctions(L_, &Global().optionsManager);
    }
    void TearDown() override {
        lua_close(L_);
        // Some tests silence messages; this unsilences them so later tests see their output.
        SetSilenced(false);
        ResetGlobalState();
    }

    // Runs Lua text; returns what it wrote to standard error.
    std::string Run(const char* text) {
        CaptureStderr();
        bool ok = luaL_dostring(L_, text) == LUA_OK;
        std::string err = GetCapturedStderr();
        EXPECT_TRUE(ok) << text << ": " << (ok ? "" : lua_tostring(L_, -1));
        // A failed chunk leaves its error message on the stack; popping it keeps the stack
        // balanced for the next call.
        if (!ok) lua_pop(L_, 1);
        return err;
    }

    // Evaluates a Lua expression to its tostring text.
    std::string Eval(const std::string& expression) {
        std::string chunk = "return tostring(" + expression + ")";
        EXPECT_EQ(luaL_dostring(L_, chunk.c_str()), LUA_OK);
        std::string out = lua_tostring(L_, -1);
        lua_pop(L_, 1);
        return out;
    }

    OptionsManager options_;
    lua_State* L_ = nullptr;
};

TEST_F(OptionsFunctionsTest, GetOptionGivesEachTypeItsLuaForm) {
    options_.DefineOwnedFloat("HasteRate", 1.25f);
    // Int options come back as Lua numbers, bool options as booleans, and float options as
    // numbers; 1.25 is exact in a float.
    EXPECT_EQ(Eval("OM_GetOption('WinSizeX')"), "800");
    EXPECT_EQ(Eval("type(OM_GetOption('WinSizeX'))"), "number");
    EXPECT_EQ(Eval("OM_GetOption('ShowFPS')"), "true");
    EXPECT_EQ(Eval("OM_GetOption('Fullscreen')"), "false");
    EXPECT_EQ(Eval("OM_GetOption('HasteRate')"), "1.25");
}

TEST_F(OptionsFunctionsTest, FailuresPrintTheirOwnMessagesEvenWhenSilenced) {
    SetSilenced(true);
    const struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"r = OM_GetOption('Nope')", "OM_GetOption:  Failed, option Nope not found\n"},
        {"r = OM_GetOption()", "OM_GetOption:  Failed, invalid argument list\n"},
        {"r = OM_GetOption('WinSizeX', 1)", "OM_GetOption:  Failed, invalid argument list\n"},
        {"r = OM_GetOption({})", "OM_GetOption:  Failed, option "},  // a table's text varies
        {"OM_SetOption('Nope', 1)", "OM_SetOption:  Failed, option Nope not found\n"},
        {"OM_SetOption('WinSizeX')", "OM_SetOption:  Failed, invalid argument list\n"},
        {"OM_SetOption('WinSizeX', 1, 2)", "OM_SetOption:  Failed, invalid argument list\n"},
    };
    for (const auto& c : cases) {
        // Clears `r` first so that a value left from the previous case cannot pass the check.
        Run("r = nil");
        std::string err = Run(c.script);
        // `rfind(message, 0) == 0` is a prefix test, which lets the table case check only the
        // fixed start of its message.
        EXPECT_EQ(err.rfind(c.message, 0), 0u) << c.script << " printed: " << err;
        // Getters still give their error value.
        if (std::string(c.script).rfind("r =", 0) == 0) {
            EXPECT_EQ(Eval("r"), "-700") << c.script;
        }
    }
    EXPECT_EQ(options_.winSizeX, 800);
}

TEST_F(OptionsFunctionsTest, DefineOptionNeverReplacesABuiltin) {
    // A script definition under a built-in name is ignored, and the built-in keeps its value true.
    Run("OM_DefineOption('ShowFPS', 'B', false)");
    EXPECT_EQ(Eval("OM_GetOption('ShowFPS')"), "true");
    EXPECT_TRUE(options_.showFPS);
}

TEST_F(OptionsFunctionsTest, DefineOptionByTypeLetter) {
    // 'B' defines a bool and 'N' a float, each taking the value's Lua truth or number. Other
    // letters, including lower-case 'b', define nothing. A nil value gives false.
    Run("OM_DefineOption('GodMode', 'B', 0)");         // 0 is true in Lua
    Run("OM_DefineOption('ShowHitboxes', 'B', nil)");
    Run("OM_DefineOption('HasteRate', 'N', 2)");
    Run("OM_DefineOption('Label', 'S', 'text')");      // no such type: nothing
    Run("OM_DefineOption('Lower', 'b', true)");
    EXPECT_TRUE(options_.GetBool("GodMode"));
    EXPECT_EQ(options_.GetType("ShowHitboxes"), OptionsManager::kTypeBool);
    EXPECT_FALSE(options_.GetBool("ShowHitboxes"));
    EXPECT_EQ(options_.GetFloat("HasteRate"), 2.0f);
    EXPECT_EQ(options_.GetType("Label"), OptionsManager::kTypeNone);
    EXPECT_EQ(options_.GetType("Lower"), OptionsManager::kTypeNone);
}

TEST_F(OptionsFunctionsTest, DefineOptionWrongCountIsTheSharedMutedMessage) {
    // Unlike the Get and Set failures above, a wrong argument count here prints only when not
    // silenced.
    EXPECT_EQ(Run("OM_DefineOption('A', 'B')"), "OM_DefineOption: Failed, invalid argument list\n");
    SetSilenced(true);
    EXPECT_EQ(Run("OM_DefineOption('A', 'B', true, 1)"), "");
    EXPECT_EQ(options_.GetType("A"), OptionsManager::kTypeNone);
}

TEST_F(OptionsFunctionsTest, SetOptionConvertsToTheOptionsType) {
    options_.DefineOwnedFloat("HasteRate", 1.0f);
    const struct {
        const char* option;
        const char* value;
        const char* readBack;
    } cases[] = {
        {"WinSizeX", "2.9", "2"},           // ints truncate toward zero
        {"WinSizeX", "-2.9", "-2"},
        {"WinSizeX", "'640'", "640"},       // numeric text converts as Lua does
        {"WinSizeY", "1e12", "2147483647"}, // clamped, never undefined
        {"HasteRate", "3", "3"},            // an integer into a float option
        {"HasteRate", "0.1", "0.10000000149012"},  // stored as a 32-bit float
    };
    for (const auto& c : cases) {
        Run(("OM_SetOption('" + std::string(c.option) + "', " + c.value + ")").c_str());
        EXPECT_EQ(Eval("string.format('%.14g', OM_GetOption('" + std::string(c.option) + "'))"), c.readBack)
            << c.option << " = " << c.value;
    }
    // The clamp reaches the field itself, not only the Lua read-back.
    EXPECT_EQ(options_.winSizeY, INT32_MAX);

    const struct {
        const char* value;
        bool expected;
    } truth[] = {{"nil", false}, {"false", false}, {"0", true}, {"'no'", true}, {"true", true}, {"{}", true}};
    for (const auto& t : truth) {
        // Starting from the opposite value makes every write visible.
        options_.fullscreen = !t.expected;
        Run(("OM_SetOption('Fullscreen', " + std::string(t.value) + ")").c_str());
        EXPECT_EQ(options_.fullscreen, t.expected) << t.value;
    }
}

// --- The display reads its options.

class DisplayOptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobalState();
        // Headless with drawing off lets the DisplayManager be built without opening a window.
        Global().headless = true;
        Global().drawingEnabled = false;
    }
    void TearDown() override { ResetGlobalState(); }
};

TEST_F(DisplayOptionsTest, ViewportFollowsForceDirectAspectRatios) {
    OptionsManager options;
    Global().optionsManager = &options;
    options.SetInt("WinSizeX", 1000);
    options.SetInt("WinSizeY", 700);
    DisplayManager display;
    EXPECT_FALSE(Global().quit);
    // The DisplayManager constructor copies the window size from the options into the global
    // state.
    EXPECT_EQ(Global().windowWidth, 1000);
    EXPECT_EQ(Global().windowHeight, 700);

    display.ComputeViewport();
    Viewport vp = display.GetViewport();
    EXPECT_EQ(vp.x, 33);  // letter-box: (1000 - 700 * 480 / 360) / 2 = 33.3, truncated
    EXPECT_EQ(vp.w, 934);
    EXPECT_EQ(Global().viewportWidth, 934);

    options.SetBool("ForceDirectAspectRatios", true);
    display.ComputeViewport();
    vp = display.GetViewport();
    // With the aspect ratio forced, the 480 by 360 view is drawn at scale 1, because twice 480
    // would be wider than 1000. It is then centred: (1000 - 480) / 2 = 260 and (700 - 360) / 2 =
    // 170.
    EXPECT_EQ(vp.x, 260);
    EXPECT_EQ(vp.y, 170);
    EXPECT_EQ(vp.w, 480);
    EXPECT_EQ(vp.h, 360);
    // Whole-number scaling reports the window itself as the viewport size.
    EXPECT_EQ(Global().viewportWidth, 1000);
    EXPECT_EQ(Global().viewportHeight, 700);
}

TEST_F(DisplayOptionsTest, NoOptionsManagerKeepsTheDefaults) {
    DisplayManager display;
    // With no options manager the window keeps the 800 by 600 defaults, and the viewport fills the
    // whole width.
    EXPECT_EQ(Global().windowWidth, 800);
    EXPECT_EQ(Global().windowHeight, 600);
    display.ComputeViewport();
    EXPECT_EQ(display.GetViewport().w, 800);
}

TEST_F(DisplayOptionsTest, WindowSizeThatIsNotPositiveFailsCleanly) {
    OptionsManager options;
    Global().optionsManager = &options;
    options.SetInt("WinSizeX", 0);
    options.SetInt("WinSizeY", -5);
    CaptureStderr();
    // A window size of 0 by -5 prints these two lines and sets the global quit flag instead of
    // creating a display.
    DisplayManager display;
    EXPECT_EQ(GetCapturedStderr(),
              "Display of size 0 by -5 failed to create.\n"
              "With no display, the program will now exit\n");
    EXPECT_TRUE(Global().quit);
}

}  // namespace
