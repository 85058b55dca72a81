/*
 * Tests the process-wide console command registry and the boot commands registered in it. In the
 * registry tests, the first space-delimited word of a line selects a registered function, and that
 * function receives the whole line. ExecuteCommand writes a "Ptr" line with the looked-up
 * function's address, an unknown-command message or a parse-error message to standard error, and
 * lines starting with a slash are rewritten into LM_Call calls. The second fixture puts a real
 * LuaManager in the global state, registers the console and camera commands, runs lines, and reads
 * Lua globals back to see what ran. Both fixtures re-register the real commands, because tests
 * overwrite words in the shared registry.
 */
#include "camera/CameraManager.h"
#include "core/DebugPrint.h"
#include "core/GlobalState.h"
#include "platform/OptionsManager.h"
#include "script/LuaManager.h"
#include "script/TextParse.h"
#include "util/Utilities.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// Collects every line the test command functions receive; each test clears it before executing, so
// a size check counts only that call.
std::vector<std::string> g_lines;
void Record(const char* line) { g_lines.push_back(line); }
// The "other:" prefix lets a test tell which of two functions registered under one word actually
// ran.
void RecordOther(const char* line) { g_lines.push_back(std::string("other:") + line); }
// Asks for an argument the line does not have: a tokenizer failure.
void ReadsPastTheEnd(const char* line) { static_cast<void>(GetToken(line, 5)); }

// Builds the exact first line ExecuteCommand is expected to print: "Ptr " plus the looked-up
// function as %p. A null function, as for an unknown word, is formatted by the same snprintf, so
// the expectation matches whatever the C library prints for a null pointer.
std::string PtrLine(OptionsManager::CommandFunction function) {
    char text[64];
    std::snprintf(text, sizeof(text), "Ptr %p\n", reinterpret_cast<void*>(function));
    return text;
}

class CommandRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Debug output and the parse error flag are reset, so a previous test's failure cannot
        // show up in this one.
        Debug_ResetForTests();
        g_lines.clear();
        g_parseErrorFlag = false;
    }
    void TearDown() override {
        g_parseErrorFlag = false;
        // The registry is process-wide: put back the real commands.
        RegisterConsoleCommands();
        RegisterCameraConsoleCommands();
    }
};

TEST_F(CommandRegistryTest, TheFirstWordPicksTheCommandWhichGetsTheWholeLine) {
    // Each case says whether Record runs; when it runs, it receives the line unchanged, including
    // quotes and trailing spaces.
    OptionsManager::RegisterCommand("Test_Record", Record);
    const struct {
        const char* line;
        bool called;
    } cases[] = {
        {"Test_Record", true},
        {"Test_Record a \"b c\"", true},
        {"Test_Record  ", true},
        {"", false},
        {nullptr, false},
        {"Test_Recordx a", false},
        {"test_record a", false},  // command words are case-sensitive
        {" Test_Record", false},   // the word before the first space is empty
    };
    for (const auto& c : cases) {
        g_lines.clear();
        // The Ptr and failure messages are captured and discarded here; only the calls to Record
        // are checked.
        CaptureStderr();
        OptionsManager::ExecuteCommand(c.line);
        GetCapturedStderr();
        if (c.called) {
            ASSERT_EQ(g_lines.size(), 1u) << c.line;
            EXPECT_EQ(g_lines[0], c.line);
        } else {
            EXPECT_TRUE(g_lines.empty()) << (c.line ? c.line : "(null)");
        }
    }
}

TEST_F(CommandRegistryTest, MessagesForFoundAndUnknownCommands) {
    OptionsManager::RegisterCommand("Test_Record", Record);
    CaptureStderr();
    OptionsManager::ExecuteCommand("Test_Record x");
    // A found command prints only the Ptr line, with nothing after it.
    EXPECT_EQ(GetCapturedStderr(), PtrLine(Record));

    CaptureStderr();
    OptionsManager::ExecuteCommand("Nope a b");
    // An unknown word prints a null Ptr line, then a failure message naming only the first word,
    // not the whole line.
    EXPECT_EQ(GetCapturedStderr(), PtrLine(nullptr) + "Failed to execute command Nope\n");

    CaptureStderr();
    OptionsManager::ExecuteCommand("");
    // An empty line prints nothing at all, not even a Ptr line.
    EXPECT_EQ(GetCapturedStderr(), "");
}

TEST_F(CommandRegistryTest, RegisteringAWordAgainReplacesItsFunction) {
    OptionsManager::RegisterCommand("Test_Twice", Record);
    OptionsManager::RegisterCommand("Test_Twice", RecordOther);
    // The later non-null registration wins, while a null function, a null word and an empty word
    // are all ignored; so FindCommand("") stays null.
    OptionsManager::RegisterCommand("Test_Twice", nullptr);  // ignored
    OptionsManager::RegisterCommand(nullptr, Record);
    OptionsManager::RegisterCommand("", Record);
    EXPECT_EQ(OptionsManager::FindCommand("Test_Twice"), RecordOther);
    EXPECT_EQ(OptionsManager::FindCommand(""), nullptr);
}

TEST_F(CommandRegistryTest, ParseFailureInsideACommandIsReported) {
    OptionsManager::RegisterCommand("Test_BadParse", ReadsPastTheEnd);
    CaptureStderr();
    OptionsManager::ExecuteCommand("Test_BadParse x");
    // ReadsPastTheEnd makes GetToken fail, so the whole line is reported after the Ptr line, and
    // the flag is cleared again afterwards.
    EXPECT_EQ(GetCapturedStderr(), PtrLine(ReadsPastTheEnd) + "Error in command: Test_BadParse x\n");
    EXPECT_FALSE(g_parseErrorFlag);

    // A flag left over from before is not this command's failure.
    OptionsManager::RegisterCommand("Test_Record", Record);
    // A flag left set before the call does not produce an error message, so only a failure raised
    // during the command counts.
    g_parseErrorFlag = true;
    CaptureStderr();
    OptionsManager::ExecuteCommand("Test_Record x");
    EXPECT_EQ(GetCapturedStderr(), PtrLine(Record));
}

// "/name rest" becomes "LM_Call \"name\" rest", which the registered LM_Call (here Record)
// receives. For example, "/m" becomes "LM_Call \"m\" " with the trailing space kept.
TEST_F(CommandRegistryTest, SlashLinesBecomeMacroCalls) {
    OptionsManager::RegisterCommand("LM_Call", Record);
    const struct {
        const char* line;
        const char* rewritten;
        const char* macroName;  // argument 0 as the tokenizer reads it back
    } cases[] = {
        {"/m a b", "LM_Call \"m\" a b", "m"},
        {"/m", "LM_Call \"m\" ", "m"},
        {"/m \"x y\"", "LM_Call \"m\" \"x y\"", "m"},
        {"/say\"hi x", "LM_Call \"say\\\"hi\" x", "say\"hi"},  // a quote in the name stays in it
    };
    for (const auto& c : cases) {
        g_lines.clear();
        CaptureStderr();
        OptionsManager::ExecuteCommand(c.line);
        GetCapturedStderr();
        ASSERT_EQ(g_lines.size(), 1u) << c.line;
        EXPECT_EQ(g_lines[0], c.rewritten);
        // A quote inside the name is escaped in the rewritten line, and the tokenizer reads it
        // back as say"hi.
        EXPECT_EQ(GetToken(g_lines[0].c_str(), 0).value_or("(none)"), c.macroName) << c.line;
    }
}

// --- The boot commands, with a real Lua manager.

class ConsoleCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobalState();
        Debug_ResetForTests();
        g_parseErrorFlag = false;
        lua_ = std::make_unique<LuaManager>();
        // The console commands find the manager through this global pointer; TearDown destroys the
        // manager and then resets the global state.
        Global().luaManager = lua_.get();
        RegisterConsoleCommands();
        RegisterCameraConsoleCommands();
    }
    void TearDown() override {
        lua_.reset();
        g_parseErrorFlag = false;
        ResetGlobalState();
    }

    // Runs a console line; returns what it wrote to standard error.
    std::string Execute(const char* line) {
        CaptureStderr();
        OptionsManager::ExecuteCommand(line);
        return GetCapturedStderr();
    }

    // A global that is nil, or not convertible to text, reads as "nil"; the pop keeps the Lua
    // stack balanced between calls.
    std::string GlobalText(const char* name) {
        lua_State* L = lua_->GetLuaState();
        lua_getglobal(L, name);
        const char* text = lua_tostring(L, -1);
        std::string out = text ? text : "nil";
        lua_pop(L, 1);
        return out;
    }

    std::unique_ptr<LuaManager> lua_;
};

// LM and LM_Execute both echo the full line to standard error and run argument 0 as Lua. In "LM
// z=1 w=2", only z=1 runs, so z reads 1 and w stays nil.
TEST_F(ConsoleCommandTest, ExecuteRunsTheFirstArgumentAsLua) {
    const struct {
        const char* line;
        const char* global;
        const char* value;
    } cases[] = {
        {"LM_Execute \"x = 1 + 2\"", "x", "3"},
        {"LM y=4", "y", "4"},
        {"LM \"s = \\\"quoted\\\"\"", "s", "quoted"},
        {"LM z=1 w=2", "w", "nil"},  // only the first argument runs
    };
    for (const auto& c : cases) {
        std::string err = Execute(c.line);
        EXPECT_NE(err.find(std::string(c.line) + "\n"), std::string::npos) << "echo missing: " << err;
        EXPECT_EQ(GlobalText(c.global), c.value) << c.line;
    }
    EXPECT_EQ(GlobalText("z"), "1");
}

// With no argument, a command prints only its Ptr line and the echo; macro m is defined but never
// runs, so "ran" stays nil.
TEST_F(ConsoleCommandTest, CommandsWithoutArgumentsOnlyEcho) {
    lua_->NewMacro("m", "ran = 'yes'");
    const struct {
        const char* line;
        const char* word;
    } cases[] = {
        {"LM", "LM"}, {"LM_Execute", "LM_Execute"}, {"LM_Call", "LM_Call"}, {"LM_Call   ", "LM_Call"},
        {"Cam_MouseMode", "Cam_MouseMode"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Execute(c.line), PtrLine(OptionsManager::FindCommand(c.word)) + c.line + "\n") << c.line;
    }
    EXPECT_EQ(GlobalText("ran"), "nil");
}

TEST_F(ConsoleCommandTest, SlashFormReachesTheMacroWithItsArguments) {
    // In a macro body, %0 and %1 are replaced by the call's arguments. A missing argument becomes
    // the text NULL, as "/m only" shows.
    lua_->NewMacro("m", "first = '%0'\nsecond = '%1'");
    const struct {
        const char* line;
        const char* first;
        const char* second;
    } cases[] = {
        {"/m a b", "a", "b"},
        {"/M \"hello world\" b", "hello world", "b"},  // macro names ignore case
        {"/m only", "only", "NULL"},
        {"LM_Call m c d", "c", "d"},
    };
    for (const auto& c : cases) {
        lua_->ExecuteString("first = nil second = nil");
        std::string err = Execute(c.line);
        EXPECT_EQ(err.find("Error in command"), std::string::npos) << err;
        EXPECT_EQ(GlobalText("first"), c.first) << c.line;
        EXPECT_EQ(GlobalText("second"), c.second) << c.line;
    }
}

// Each line makes the tokenizer fail. ExecuteCommand reports the error, clears the flag, and the
// macro body never runs.
TEST_F(ConsoleCommandTest, RejectedLinesRunNothing) {
    lua_->NewMacro("m", "ran = '%0'");
    const char* lines[] = {
        "/",              // no macro name: the quoted name is empty
        "LM_Call m \"\"",  // an empty argument is a tokenizer failure
        "LM \"\"",
    };
    for (const char* line : lines) {
        std::string err = Execute(line);
        EXPECT_NE(err.find("Error in command: "), std::string::npos) << line << ": " << err;
        EXPECT_FALSE(g_parseErrorFlag);
        EXPECT_EQ(GlobalText("ran"), "nil") << line;
    }
}

TEST_F(ConsoleCommandTest, WithoutALuaManagerCommandsStillReturn) {
    // With no manager, LM still echoes but sets nothing, and the slash form returns without an
    // error message.
    Global().luaManager = nullptr;
    std::string err = Execute("LM x=1");
    EXPECT_NE(err.find("LM x=1\n"), std::string::npos);
    EXPECT_EQ(GlobalText("x"), "nil");
    err = Execute("/m a");
    EXPECT_EQ(err.find("Error in command"), std::string::npos);
}

TEST_F(ConsoleCommandTest, CameraMouseModeEchoes) {
    std::string err = Execute("Cam_MouseMode 1");
    // Cam_MouseMode with an argument still only echoes after its Ptr line.
    EXPECT_EQ(err, PtrLine(OptionsManager::FindCommand("Cam_MouseMode")) + "Cam_MouseMode 1\n");
}

}  // namespace
