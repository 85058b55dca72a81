// The virtual console without a window: text entry fed key by key through
// the control manager's typed-character queue, one key per tick as a
// developer types, the wrap modes, the scrollback, running lines as console
// commands or Lua, and the log reaching the master console.

#include "gui/VirtualConsole.h"

#include "actor/PlayerPony.h"
#include "core/DebugPrint.h"
#include "core/GlobalState.h"
#include "entity/EntityManager.h"
#include "gui/GUIConsole.h"
#include "platform/ControlManager.h"
#include "platform/OptionsManager.h"
#include "script/LuaManager.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// Filled by RecordCommand through Test_ConsoleRecord, and later through LM_Call, and emptied in
// SetUp so each test sees only its own command lines.
std::vector<std::string> g_commandLines;
// Receives the whole line as the options manager passes it, command word included:
// MacroLinesCountAsCommands expects "LM_Call \"Greet\" 5" here.
void RecordCommand(const char* line) { g_commandLines.push_back(line); }

// Keys by name inside a keystroke text: "ab<L>c" types a, b, Left, c.
struct NamedKey {
    const char* name;
    int key;
};
// Type checks these names in this order at each position and takes the first that matches in full;
// any text that matches none is typed one character at a time.
constexpr NamedKey kNamedKeys[] = {
    {"<L>", ALLEGRO_KEY_LEFT},      {"<R>", ALLEGRO_KEY_RIGHT},    {"<Home>", ALLEGRO_KEY_HOME},
    {"<End>", ALLEGRO_KEY_END},     {"<Del>", ALLEGRO_KEY_DELETE}, {"<BS>", ALLEGRO_KEY_BACKSPACE},
    {"<Up>", ALLEGRO_KEY_UP},       {"<Dn>", ALLEGRO_KEY_DOWN},    {"<Esc>", ALLEGRO_KEY_ESCAPE},
    {"<Enter>", ALLEGRO_KEY_ENTER}, {"<PgUp>", ALLEGRO_KEY_PGUP},  {"<PgDn>", ALLEGRO_KEY_PGDN},
};

class VirtualConsoleTest : public ::testing::Test {
protected:
    // Boot messages are swallowed by capturing standard error around Boot. RegisterConsoleCommands
    // runs before Test_ConsoleRecord is added because TearDown relies on it to put back only the
    // real commands; registering the test command afterwards keeps it for this test.
    void SetUp() override {
        ResetGlobalState();
        Debug_ResetForTests();
        CaptureStderr();
        engine_.Boot({Managed::Lua, Managed::Controls});
        GetCapturedStderr();
        g_commandLines.clear();
        RegisterConsoleCommands();
        OptionsManager::RegisterCommand("Test_ConsoleRecord", RecordCommand);
    }
    void TearDown() override {
        // The registry is process-wide: put back the real commands.
        RegisterConsoleCommands();
        engine_.ShutDown();
        ResetGlobalState();
        Debug_ResetForTests();
    }

    // One key as the event handler hands it over (Shift held or not), then
    // one tick of the console.
    void Press(int key, bool shift = false) {
        // Zero-initialised, so only the pressed key, and Left Shift when asked, read as down.
        ALLEGRO_KEYBOARD_STATE state{};
        if (shift) SetKeyInState(state, ALLEGRO_KEY_LSHIFT, true);
        SetKeyInState(state, key, true);
        ControlManager* controls = GetControlManager();
        // The state is local to this call, so the manager sees it only while HandleInput reads it,
        // and the pointer is cleared before the state goes out of scope.
        controls->SetKeyboardState(&state);
        controls->HandleInput(key, -1, -1);
        controls->SetKeyboardState(nullptr);
        // One console tick, which has to drain the typed-character queue:
        // KeystrokesEditTheInputLine checks that no typed character is left over.
        typing_->ProcessInput();
    }
    // Each printable character by the key (and Shift) that types it.
    void PressChar(char c) {
        // Tries every key code, unshifted before shifted, so a character that both can type comes
        // from the unshifted key and the lowest key code.
        for (int key = 1; key < ALLEGRO_KEY_MAX; ++key) {
            for (bool shift : {false, true}) {
                if (ControlManager::CharFor(key, shift) == static_cast<uint8_t>(c)) {
                    Press(key, shift);
                    return;
                }
            }
        }
        // A character that no key produces, such as one outside the layout's table, fails the test
        // instead of being skipped silently.
        ADD_FAILURE() << "no key types '" << c << "'";
    }
    void Type(const std::string& keys) {
        for (size_t i = 0; i < keys.size();) {
            bool named = false;
            for (const NamedKey& k : kNamedKeys) {
                // compare takes at most the name's length from position i, so a name cut off by
                // the end of the text never matches and its characters are typed one by one.
                if (keys.compare(i, std::char_traits<char>::length(k.name), k.name) == 0) {
                    Press(k.key);
                    i += std::char_traits<char>::length(k.name);
                    named = true;
                    break;
                }
            }
            // The index moves on by one here and by the name's length above, so every position is
            // consumed exactly once.
            if (!named) PressChar(keys[i++]);
        }
    }
    // Every line the console holds, the one being written included.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (size_t i = 0; i < console_.LineCount(); ++i) lines.push_back(console_.Line(i));
        return lines;
    }
    // Counts exact matches only, so a message that wrapped onto two rows would not count.
    int CountLines(const std::string& text) const {
        int count = 0;
        for (const std::string& line : Lines()) count += line == text ? 1 : 0;
        return count;
    }

    TestEngine engine_;
    VirtualConsole console_;
    // The console the keys go to.
    VirtualConsole* typing_ = &console_;
};

TEST_F(VirtualConsoleTest, KeystrokesEditTheInputLine) {
    // 79 characters fill an input line; each case below that types past this length checks that
    // the extra characters are dropped.
    const std::string full(79, 'a');
    const struct {
        const char* what;
        std::string keys;
        std::string line;
        int cursor;
        bool active;
    } cases[] = {
        {"typed in order", "Say \"hi\"!", "Say \"hi\"!", 9, true},
        {"insert in the middle", "abd<L>c", "abcd", 3, true},
        {"backspace takes the character before the cursor", "abcd<L><L><BS>", "acd", 1, true},
        {"delete takes the character at the cursor", "abcd<L><L><Del>", "abd", 2, true},
        {"home and end", "abc<Home>x<End>y", "xabcy", 5, true},
        {"nothing to edit at the ends", "<BS><Del><L>ab<R><R><Home><BS><L>", "ab", 0, true},
        {"the 79th character fits", std::string(78, 'a') + "<Home>b", "b" + std::string(78, 'a'), 1, true},
        {"a full line drops more, wherever the cursor is", full + "bc<Home>d", full, 0, true},
        {"escape ends entry and later keys are dropped", "abc<Esc>xyz", "abc", 3, false},
        {"enter starts entry again", "abc<Esc>xyz<Enter>q", "q", 1, true},
        {"page keys leave the line alone", "ab<PgUp><PgDn>c", "abc", 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh console per case keeps earlier text, cursor and entry state from carrying over;
        // typing_ sends Press to it.
        VirtualConsole fresh;
        typing_ = &fresh;
        fresh.StartInput();
        Type(c.keys);
        EXPECT_EQ(fresh.InputLine(), c.line);
        EXPECT_EQ(fresh.InputCursor(), c.cursor);
        EXPECT_EQ(fresh.IsInputActive(), c.active);
        // Keys typed after Esc are dropped but still taken from the queue, so the count is zero in
        // every case.
        EXPECT_EQ(GetControlManager()->TypedCharCount(), 0u);
        // Sets typing_ back to console_ before the local console is destroyed at the end of this
        // iteration.
        typing_ = &console_;
    }
}

TEST_F(VirtualConsoleTest, AFullInputLineSaysOncePerLineThatItWasCut) {
    const std::string message = "Console: a line holds at most 79 characters; the rest was dropped.";
    console_.StartInput();
    Type(std::string(79, 'x') + "yz");
    EXPECT_EQ(console_.InputLine(), std::string(79, 'x'));
    EXPECT_EQ(CountLines(message), 1);
    // A new line may be cut again, and is told so again.
    Type("<Esc><Enter>" + std::string(80, 'w'));
    EXPECT_EQ(console_.InputLine(), std::string(79, 'w'));
    EXPECT_EQ(CountLines(message), 2);
}

// Two commands are entered, then Up and Down walk the history from newest to oldest and back.
// Going past the newest entry gives an empty line, and going past the oldest stays on the oldest.
TEST_F(VirtualConsoleTest, HistoryBrowsesOlderAndNewerCommands) {
    console_.StartInput();
    CaptureStderr();
    Type("Test_ConsoleRecord one<Enter>Test_ConsoleRecord two<Enter>");
    GetCapturedStderr();
    ASSERT_EQ(g_commandLines, (std::vector<std::string>{"Test_ConsoleRecord one", "Test_ConsoleRecord two"}));
    EXPECT_TRUE(console_.IsInputActive());
    EXPECT_EQ(console_.InputLine(), "");
    const struct {
        const char* keys;
        const char* line;
    } steps[] = {
        {"<Up>", "Test_ConsoleRecord two"},
        {"<Up>", "Test_ConsoleRecord one"},
        {"<Dn>", "Test_ConsoleRecord two"},
        {"<Up><Up><Up>", "Test_ConsoleRecord one"},  // no older entry
        {"<Dn><Dn>", ""},                            // past the newest: an empty line
        {"<Dn>", ""},
    };
    for (const auto& step : steps) {
        Type(step.keys);
        EXPECT_EQ(console_.InputLine(), step.line) << step.keys;
    }
    // A recalled line is edited like a typed one, the cursor at its end.
    Type("<Up><BS>x");
    EXPECT_EQ(console_.InputLine(), "Test_ConsoleRecord twx");
}

// Twelve commands leave the ten newest, 11 down to 2, with index 0 the newest. The final bare
// Enter adds nothing, and index 10, past the end, reads as "".
TEST_F(VirtualConsoleTest, HistoryKeepsTheTenNewestLinesAndSkipsEmptyOnes) {
    console_.StartInput();
    CaptureStderr();
    for (int i = 0; i < 12; ++i) Type("Test_ConsoleRecord " + std::to_string(i) + "<Enter>");
    Type("<Enter>");
    GetCapturedStderr();
    EXPECT_EQ(console_.HistoryCount(), 10);
    EXPECT_EQ(console_.HistoryEntry(0), "Test_ConsoleRecord 11");
    EXPECT_EQ(console_.HistoryEntry(9), "Test_ConsoleRecord 2");
    EXPECT_EQ(console_.HistoryEntry(10), "");
}

// Rows are 80 columns. For example, 75 a's plus " hello world" fits "hello" in mode 1 only up to
// "hell". In mode 2 the last words move to the next row whole.
TEST_F(VirtualConsoleTest, WrapModes) {
    const std::string a75(75, 'a');
    const struct {
        const char* what;
        uint8_t mode;
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"no space: the row breaks at the column", 2, std::string(85, 'x'), {std::string(80, 'x'), "xxxxx"}},
        {"the last word moves down", 2, a75 + " hello world", {a75, "hello world"}},
        {"a word ending at the column stays", 2, std::string(80, 'a') + " b", {std::string(80, 'a'), "b"}},
        {"mode 1 goes on at the column", 1, a75 + " hello", {a75 + " hell", "o"}},
        {"mode 0 drops the rest of the text line", 0, std::string(85, 'a') + "\nnext",
         {std::string(80, 'a'), "next"}},
        {"a full row then a line break makes no empty row", 2, std::string(80, 'a') + "\nb",
         {std::string(80, 'a'), "b"}},
        {"tabs, returns and control bytes", 2, "a\tb\r\x01", {"a   b?"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualConsole console;
        console.SetWrapMode(c.mode);
        console.Write(c.text.c_str());
        std::vector<std::string> lines;
        for (size_t i = 0; i < console.LineCount(); ++i) lines.push_back(console.Line(i));
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(VirtualConsoleTest, ScrollbackPagesThroughOlderLinesAndTypingReturnsToTheBottom) {
    for (int i = 0; i < 40; ++i) console_.WriteLine(("line " + std::to_string(i)).c_str());
    auto rows = [this] { return console_.VisibleLines(); };
    // Fifteen rows without entry, fourteen above the input line with it.
    EXPECT_EQ(rows().size(), 15u);
    EXPECT_EQ(rows().front(), "line 25");
    console_.StartInput();
    ASSERT_EQ(rows().size(), 14u);
    EXPECT_EQ(rows().front(), "line 26");
    EXPECT_EQ(rows().back(), "line 39");

    Type("<PgUp>");
    EXPECT_EQ(rows().front(), "line 12");
    EXPECT_EQ(rows().back(), "line 25");
    Type("<PgUp><PgUp>");  // stops at the oldest line
    EXPECT_EQ(rows().front(), "line 0");
    EXPECT_EQ(rows().size(), 14u);
    Type("<PgDn>");
    EXPECT_EQ(rows().front(), "line 14");
    // Lines logged meanwhile leave the view where it is.
    console_.WriteLine("later");
    console_.Write("partial");
    EXPECT_EQ(rows().front(), "line 14");
    // Any key typed brings the newest lines back.
    Type("a");
    EXPECT_EQ(rows().back(), "partial");
    // With entry on, the 14 rows end with the unfinished "partial" at index 13, so "later" sits at
    // index 12.
    EXPECT_EQ(rows()[12], "later");
    EXPECT_EQ(console_.ScrollOffset(), 0);
}

TEST_F(VirtualConsoleTest, ScrollbackKeepsTheNewestLinesOnly) {
    for (int i = 0; i < 600; ++i) console_.WriteLine(("line " + std::to_string(i)).c_str());
    EXPECT_EQ(console_.LineCount(), VirtualConsole::kScrollback);
    EXPECT_EQ(console_.Line(0), "line 101");
    for (int i = 0; i < 50; ++i) console_.TypeChar(kTypedPageUp);
    EXPECT_EQ(console_.VisibleLines().front(), "line 101");
}

TEST_F(VirtualConsoleTest, ALineRunsAsACommandWhenItsFirstWordIsOneAndAsLuaOtherwise) {
    console_.StartInput();
    CaptureStderr();
    Type("Test_ConsoleRecord a \"b c\"<Enter>");
    Type("console_answer = 6 * 7<Enter>");
    // Not a command word and not valid Lua, so it produces the failure line counted below.
    Type("x = = 1<Enter>");
    GetCapturedStderr();
    EXPECT_EQ(g_commandLines, std::vector<std::string>{"Test_ConsoleRecord a \"b c\""});
    EXPECT_EQ(GetLuaManager()->GetGlobalNumber("console_answer"), 42.0f);
    // Each line is echoed before it runs; a failed Lua line says so.
    EXPECT_EQ(CountLines("> Test_ConsoleRecord a \"b c\""), 1);
    EXPECT_EQ(CountLines("> console_answer = 6 * 7"), 1);
    EXPECT_EQ(CountLines("Console: the Lua line failed (its error is in the log above)."), 1);
}

// The cases show that an "LM" or "LM_" prefix or a leading slash makes a command, that matching is
// case-sensitive, and that empty or null words never count.
TEST_F(VirtualConsoleTest, MacroLinesCountAsCommands) {
    const struct {
        const char* word;
        bool command;
    } cases[] = {
        {"LM_Execute", true}, {"LM", true},      {"/AnyMacro", true}, {"Test_ConsoleRecord", true},
        {"lm", false},        {"print", false},  {"", false},         {nullptr, false},
    };
    for (const auto& c : cases) EXPECT_EQ(OptionsManager::HasCommand(c.word), c.command) << (c.word ? c.word : "null");
    // A "/name" line goes to the macro call, not to Lua.
    OptionsManager::RegisterCommand("LM_Call", RecordCommand);
    console_.StartInput();
    CaptureStderr();
    Type("/Greet 5<Enter>");
    GetCapturedStderr();
    EXPECT_EQ(g_commandLines, std::vector<std::string>{"LM_Call \"Greet\" 5"});
}

// Writes log lines through plain, nested and hidden prints, then compares the six lines before the
// newest. Push/pop nesting indents " inside" by one space, and the hidden pair's text never
// reaches the console.
TEST_F(VirtualConsoleTest, TheLogReachesTheMasterConsole) {
    VirtualConsole& master = MasterVirtualConsole();
    EXPECT_EQ(&master, &MasterVirtualConsole());
    AttachLogToMasterConsole();
    CaptureStderr();
    Debug_ForcePrint("logged %i\n", 7);
    Debug_PushPrint(true, "level\n");
    Debug_Print("inside\n");
    Debug_PopPrint("done\n");
    Debug_PushPrint(false, "hidden\n");
    Debug_PopPrint("hidden\n");
    // A console command's echo comes through the log, and so do the
    // script functions' messages (a refused call's).
    OptionsManager::ExecuteCommand("LM_Execute");
    GetLuaManager()->ExecuteString("LM_ExecuteScript()");
    const std::string err = GetCapturedStderr();
    // Detaches before counting lines, so the count read next covers only what came in while the
    // log was attached.
    Debug_SetLogTap(nullptr, nullptr);
    const size_t n = master.LineCount();
    ASSERT_GE(n, 7u);
    const std::vector<std::string> tail = {master.Line(n - 7), master.Line(n - 6), master.Line(n - 5),
                                           master.Line(n - 4), master.Line(n - 3), master.Line(n - 2)};
    EXPECT_EQ(tail, (std::vector<std::string>{"logged 7", "level", " inside", "done", "LM_Execute",
                                              "LM_ExecuteScript: Failed, invalid argument list"}));
    EXPECT_NE(err.find("logged 7\n"), std::string::npos);
    // Detached, the log goes to standard error only.
    CaptureStderr();
    Debug_ForcePrint("after\n");
    GetCapturedStderr();
    EXPECT_EQ(master.LineCount(), n);
}

// The tap is not called for what it prints itself.
int g_tapCalls = 0;
// Prints from inside the tap. The expected output shows this nested print goes to standard error
// but does not call the tap again, which leaves the count at 1.
void PrintingTap(void*, const char*, size_t) {
    ++g_tapCalls;
    Debug_ForcePrint("from the tap\n");
}

TEST_F(VirtualConsoleTest, TheLogTapDoesNotFeedItself) {
    g_tapCalls = 0;
    Debug_SetLogTap(PrintingTap, nullptr);
    CaptureStderr();
    Debug_ForcePrint("once\n");
    const std::string err = GetCapturedStderr();
    Debug_SetLogTap(nullptr, nullptr);
    EXPECT_EQ(g_tapCalls, 1);
    EXPECT_EQ(err, "once\nfrom the tap\n");
}

// Registers a console as the tap context and lets it be destroyed. The context then reads as null,
// and a later print reaches only standard error.
TEST_F(VirtualConsoleTest, AConsoleGoingAwayDetachesTheLog) {
    {
        VirtualConsole temporary;
        // A lambda with no captures converts to the plain function pointer that Debug_SetLogTap
        // takes; the console reaches it through the context argument.
        Debug_SetLogTap([](void* context, const char* text, size_t length) {
            static_cast<VirtualConsole*>(context)->Write(text, length);
        }, &temporary);
        EXPECT_EQ(Debug_LogTapContext(), &temporary);
    }
    EXPECT_EQ(Debug_LogTapContext(), nullptr);
    CaptureStderr();
    Debug_ForcePrint("no reader\n");
    EXPECT_EQ(GetCapturedStderr(), "no reader\n");
}

// The window: entry follows Show and Hide, and its update reads the keys
// only on ticks, locking the player's controls while it does.
TEST_F(VirtualConsoleTest, TheConsoleWindowTypesOnTicksAndLocksThePlayer) {
    CaptureStderr();
    engine_.Boot({Managed::Entities});
    GetCapturedStderr();
    GUIConsole window;
    EXPECT_EQ(window.GetName(), "Unnamed GUI Console");
    window.SetVirtualConsole(&console_);
    window.Show();
    EXPECT_TRUE(console_.IsInputActive());
    auto* player = static_cast<PlayerPony*>(GetEntityManager()->GetPlayer());
    // Queues 'a' now. The update with 0 leaves it in the queue, and only the tick update (-1)
    // reads it.
    GetControlManager()->HandleInput(ALLEGRO_KEY_A, -1, -1);
    EXPECT_FALSE(window.Update(0, 10, 10));  // a click: nothing read
    EXPECT_EQ(console_.InputLine(), "");
    EXPECT_FALSE(player->HasControlLock("ConsoleLock"));
    EXPECT_FALSE(window.Update(-1, 0, 0));
    EXPECT_EQ(console_.InputLine(), "a");
    EXPECT_TRUE(player->HasControlLock("ConsoleLock"));
    // A player held by another lock is left alone.
    player->RemoveControlLock("ConsoleLock");
    // With a different lock held, a tick still types but does not add ConsoleLock.
    player->AddControlLock("CutsceneLock");
    window.Update(-1, 0, 0);
    EXPECT_FALSE(player->HasControlLock("ConsoleLock"));
    window.Hide();
    EXPECT_FALSE(console_.IsInputActive());
    EXPECT_FALSE(window.IsVisible());
}

}  // namespace
