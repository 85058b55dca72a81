/*
 * Exercises a directory scanner that lists a tree as an ordered set of entries headed by a parent
 * link, and the FS_ Lua functions that keep a stack of such scanners. TempTree builds a fresh tree
 * under /tmp for each test, and Relative strips its root so expected listings do not depend on the
 * temporary name. Scanner tests set the flags before Scan, then read entries by index or through
 * the Advance/Reset cursor. Script tests bind the FS_ functions to the address of a slot that
 * points at a ScannerStack; clearing the slot and freeing the stack stands in for engine shutdown.
 */
#include "script/CorvelFileSystem.h"

#include "core/DebugPrint.h"
#include "core/GlobalState.h"
#include "script/LuaBinding.h"

#include <gtest/gtest.h>
#include <lua.hpp>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A fresh directory under /tmp holding a.lua and sub/b.lua; removed after
// the test (remove_all does not follow links, so loops are safe).
class TempTree {
public:
    // mkdtemp fills in the XXXXXX of pattern in place and returns null on failure. In that case
    // root_ stays empty, and the destructor removes nothing.
    TempTree() {
        char pattern[] = "/tmp/ivfs_XXXXXX";
        const char* made = mkdtemp(pattern);
        EXPECT_NE(made, nullptr);
        root_ = made ? made : "";
        // Every tree starts as a.lua, sub/ and sub/b.lua; tests add their own files and links on
        // top.
        Touch("a.lua");
        Directory("sub");
        Touch("sub/b.lua");
    }
    // The error_code form of remove_all reports failure through ignored instead of throwing, so a
    // failed clean-up cannot throw out of a destructor.
    ~TempTree() {
        std::error_code ignored;
        if (!root_.empty()) fs::remove_all(root_, ignored);
    }
    // Each file gets one line of Lua comment, so none is empty. An existing file of that name is
    // overwritten.
    void Touch(const std::string& relative) const { std::ofstream(root_ + "/" + relative) << "-- x\n"; }
    void Directory(const std::string& relative) const { fs::create_directory(root_ + "/" + relative); }
    // The target is stored exactly as given, so a relative target such as ".." resolves from the
    // link's own directory.
    void Link(const std::string& relative, const std::string& target) const {
        fs::create_symlink(target, root_ + "/" + relative);
    }
    // Root without a trailing "/".
    const std::string& Root() const { return root_; }
    std::string Path(const std::string& relative) const { return root_ + "/" + relative; }

private:
    std::string root_;
};

// The listing with the tree's root cut off each path; the parent link reads
// "..", so expectations do not depend on the temporary name.
std::vector<std::string> Relative(const CorvelFileSystem& scanner, const TempTree& tree) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < scanner.EntryCount(); ++i) {
        const PathEntry* entry = scanner.Entry(i);
        if (entry->isParentLink) {
            out.push_back("..");
            continue;
        }
        std::string prefix = tree.Root() + "/";
        // Every other entry must begin with the root plus "/". Directories keep a trailing slash,
        // as in "sub/".
        EXPECT_EQ(entry->path.compare(0, prefix.size(), prefix), 0) << entry->path;
        out.push_back(entry->path.substr(prefix.size()));
    }
    return out;
}

// --- The scanner class.

struct FlagCase {
    // Shown as the test's parameter name and in failure output.
    const char* name;
    // The three flags are applied before Scan; expected is the listing Relative should produce.
    bool recursive;
    bool filesOnly;
    bool noParentLink;
    std::vector<std::string> expected;
};

// gtest then prints only the case name for a failing parameter, not the raw bytes of the struct.
void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.name; }

class ScannerFlags : public ::testing::TestWithParam<FlagCase> {};

TEST_P(ScannerFlags, ListsInOrder) {
    const FlagCase& c = GetParam();
    TempTree tree;
    CorvelFileSystem scanner;
    scanner.SetRecursive(c.recursive);
    scanner.SetFilesOnly(c.filesOnly);
    scanner.SetNoParentLink(c.noParentLink);
    // Any result other than Ok stops the test, since the listing would be meaningless.
    ASSERT_EQ(scanner.Scan(tree.Root().c_str()), CorvelFileSystem::ScanResult::Ok);
    EXPECT_EQ(Relative(scanner, tree), c.expected);
    // The base path comes back with a trailing "/" even though the root was given without one.
    EXPECT_EQ(scanner.BasePath(), tree.Root() + "/");
}

// Each row is flags plus the listing expected from the standard tree. The final lambda names every
// instance after its name field, for example ScannerFlags/Tree.FilesOnly.
INSTANTIATE_TEST_SUITE_P(
    Tree, ScannerFlags,
    ::testing::Values(
        FlagCase{"Recursive", true, false, false, {"..", "a.lua", "sub/", "sub/b.lua"}},
        FlagCase{"Flat", false, false, false, {"..", "a.lua", "sub/"}},
        FlagCase{"FilesOnly", true, true, false, {"..", "a.lua", "sub/b.lua"}},
        FlagCase{"FlatFilesOnly", false, true, false, {"..", "a.lua"}},
        FlagCase{"NoParentLink", true, false, true, {"a.lua", "sub/", "sub/b.lua"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Order is by raw bytes over the whole path: "Z" (0x5A) sorts before "a" (0x61), and "sub.txt"
// sorts before "sub/" because '.' (0x2E) is below '/' (0x2F). The parent link stays first whatever
// it holds.
TEST(CorvelFileSystem, SortsByBytesWithParentLinkFirst) {
    TempTree tree;
    tree.Touch("Z.lua");    // upper case sorts before lower case
    tree.Touch("sub.txt");  // '.' sorts before '/'
    tree.Touch("sub/A.lua");
    CorvelFileSystem scanner;
    ASSERT_EQ(scanner.Scan(tree.Root().c_str()), CorvelFileSystem::ScanResult::Ok);
    std::vector<std::string> expected{"..", "Z.lua", "a.lua", "sub.txt", "sub/", "sub/A.lua", "sub/b.lua"};
    EXPECT_EQ(Relative(scanner, tree), expected);
    // Only the parent link carries its flag; only read entries are "listed".
    for (int32_t i = 0; i < scanner.EntryCount(); ++i) {
        // Only entry 0, the parent link, has isParentLink set, and it is the only entry with
        // listed false.
        EXPECT_EQ(scanner.Entry(i)->isParentLink, i == 0);
        EXPECT_EQ(scanner.Entry(i)->listed, i != 0);
    }
}

// The link is the given path with one trailing "/" dropped and a backslash turned into "/", then
// "/.." appended. For example, root + "\\sub" gives root + "/sub/..".
TEST(CorvelFileSystem, ParentLinkIsSpelledFromTheGivenText) {
    TempTree tree;
    struct Case {
        std::string given, link;
    } cases[] = {
        {tree.Root(), tree.Root() + "/.."},
        {tree.Root() + "/", tree.Root() + "/.."},
        {tree.Root() + "\\sub", tree.Root() + "/sub/.."},
    };
    for (const Case& c : cases) {
        CorvelFileSystem scanner;
        ASSERT_EQ(scanner.Scan(c.given.c_str()), CorvelFileSystem::ScanResult::Ok) << c.given;
        ASSERT_GT(scanner.EntryCount(), 0);
        EXPECT_EQ(scanner.Entry(0)->path, c.link);
    }
}

// Entry gives null for any index outside 0..count-1.
TEST(CorvelFileSystem, CursorAndIndexStayInRange) {
    TempTree tree;
    CorvelFileSystem scanner;
    scanner.SetRecursive(false);
    ASSERT_EQ(scanner.Scan(tree.Root().c_str()), CorvelFileSystem::ScanResult::Ok);
    ASSERT_EQ(scanner.EntryCount(), 3);
    EXPECT_EQ(scanner.Entry(-1), nullptr);
    EXPECT_EQ(scanner.Entry(3), nullptr);
    // Five advances over three entries stop at 3, one past the last entry, where NameAtCursor
    // gives null.
    for (int i = 0; i < 5; ++i) scanner.Advance();
    EXPECT_EQ(scanner.NameAtCursor(), nullptr);
    EXPECT_EQ(scanner.Cursor(), 3);
    // Reset puts the cursor back on entry 0, the parent link.
    scanner.Reset();
    EXPECT_STREQ(scanner.NameAtCursor(), (tree.Root() + "/..").c_str());
}

TEST(CorvelFileSystem, RescanReplacesEntriesAndRewinds) {
    TempTree tree;
    CorvelFileSystem scanner;
    ASSERT_EQ(scanner.Scan(tree.Root().c_str()), CorvelFileSystem::ScanResult::Ok);
    scanner.Advance();
    // The new scan replaces the old entries rather than adding to them: sub lists only its parent
    // link and b.lua, and the cursor moved by Advance is back at 0.
    ASSERT_EQ(scanner.Scan(tree.Path("sub").c_str()), CorvelFileSystem::ScanResult::Ok);
    EXPECT_EQ(scanner.EntryCount(), 2);
    EXPECT_EQ(scanner.Cursor(), 0);
}

// sub/loop points at the tree's own root and up points at its parent. Both are listed with a
// trailing slash as directories, but neither is entered, so the recursive scan ends.
TEST(CorvelFileSystem, DirectoryLinksAreListedButNotEntered) {
    TempTree tree;
    tree.Link("sub/loop", tree.Root());  // sub/loop -> the tree itself
    tree.Link("up", "..");
    CorvelFileSystem scanner;
    ASSERT_EQ(scanner.Scan(tree.Root().c_str()), CorvelFileSystem::ScanResult::Ok);
    std::vector<std::string> expected{"..", "a.lua", "sub/", "sub/b.lua", "sub/loop/", "up/"};
    EXPECT_EQ(Relative(scanner, tree), expected);
}

TEST(CorvelFileSystem, UnopenableDirectoryListsNothing) {
    TempTree tree;
    struct Case {
        std::string path;
        CorvelFileSystem::ScanResult result;
    } cases[] = {
        {tree.Path("missing"), CorvelFileSystem::ScanResult::Missing},
        {tree.Path("a.lua"), CorvelFileSystem::ScanResult::NotDirectory},
    };
    for (const Case& c : cases) {
        CorvelFileSystem scanner;
        // The first scan succeeds, so the checks below show that a failed rescan clears what it
        // held.
        ASSERT_EQ(scanner.Scan(tree.Root().c_str()), CorvelFileSystem::ScanResult::Ok);
        EXPECT_EQ(scanner.Scan(c.path.c_str()), c.result) << c.path;
        // After a failed scan the count is 0, the cursor gives null and the base path is empty.
        EXPECT_EQ(scanner.EntryCount(), 0) << c.path;
        EXPECT_EQ(scanner.NameAtCursor(), nullptr);
        EXPECT_EQ(scanner.BasePath(), "");
    }
}

// A channel resolver for the debug system that reports only Debug_FileSystem as switched on.
bool FileSystemChannelOn(const char* channel, bool* isOn) {
    *isOn = std::string(channel) == "Debug_FileSystem";
    return true;
}

TEST(CorvelFileSystem, ListingGoesToItsDebugChannel) {
    TempTree tree;
    CorvelFileSystem scanner;
    scanner.SetRecursive(false);

    // Clears any resolver or state left by earlier tests, so the first scan runs with the channel
    // off.
    Debug_ResetForTests();
    testing::internal::CaptureStderr();
    scanner.Scan(tree.Root().c_str());  // channel off: silent
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    Debug_SetChannelResolver(FileSystemChannelOn);
    testing::internal::CaptureStderr();
    scanner.Scan(tree.Root().c_str());
    std::string out = testing::internal::GetCapturedStderr();
    // The resolver is removed right after capture, so later tests see the channel off again.
    Debug_SetChannelResolver(nullptr);

    const std::string& r = tree.Root();
    // Expected channel output: the scanned base path, the entry count, each entry indented by two
    // spaces, then "Done.".
    EXPECT_EQ(out, "Directory scanned: " + r + "/\n Found 3 elements.\n  " + r + "/..\n  " + r + "/a.lua\n  " + r +
                       "/sub/\nDone.\n");
    // Printing must leave the debug stack balanced.
    EXPECT_EQ(Debug_StackSize(), 0);
}

// --- The FS_ script family.

class FileSystemScript : public ::testing::Test {
protected:
    // Each test gets a new Lua state with the standard libraries. The FS_ functions get the
    // address of slot_, so they see later changes to slot_ itself, not a copy of the stack
    // pointer.
    void SetUp() override {
        SetSilenced(false);
        L_ = luaL_newstate();
        luaL_openlibs(L_);
        stack_ = std::make_unique<ScannerStack>(true);
        slot_ = stack_.get();
        RegisterFileSystemFunctions(L_, &slot_);
    }
    void TearDown() override {
        lua_close(L_);
        SetSilenced(false);
    }

    // A Lua error fails the test and shows the message Lua left on top of the stack.
    void Run(const std::string& code) { ASSERT_EQ(luaL_dostring(L_, code.c_str()), 0) << lua_tostring(L_, -1); }

    // Runs `code` and gives what it wrote on standard error.
    std::string RunCapturing(const std::string& code) {
        testing::internal::CaptureStderr();
        int status = luaL_dostring(L_, code.c_str());
        std::string err = testing::internal::GetCapturedStderr();
        // A failing chunk is reported but not fatal here, so the captured text is still returned
        // for checking.
        EXPECT_EQ(status, 0) << lua_tostring(L_, -1);
        return err;
    }

    // Calls FS_Iterate through a protected call and returns its string, or a marker if it returned
    // something else; the result is popped to keep the stack level.
    std::string Iterate() {
        lua_getglobal(L_, "FS_Iterate");
        EXPECT_EQ(lua_pcall(L_, 0, 1, 0), 0);
        std::string out = lua_isstring(L_, -1) ? lua_tostring(L_, -1) : "(not a string)";
        lua_pop(L_, 1);
        return out;
    }

    static std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

    // The stack's count is the number of scanners FS_Open has pushed and FS_Close has not yet
    // popped.
    int OpenScanners() { return stack_ ? stack_->Count() : 0; }

    lua_State* L_ = nullptr;
    std::unique_ptr<ScannerStack> stack_;
    ScannerStack* slot_ = nullptr;
    TempTree tree_;
};

// After the last entry, FS_Iterate keeps returning the text "NULL" rather than nil, until FS_Reset
// rewinds the scanner to its first entry.
TEST_F(FileSystemScript, IteratesInOrderThenNullUntilReset) {
    Run("FS_Open(" + Quoted(tree_.Root()) + ")");
    const std::string& r = tree_.Root();
    EXPECT_EQ(Iterate(), r + "/..");
    EXPECT_EQ(Iterate(), r + "/a.lua");
    EXPECT_EQ(Iterate(), r + "/sub/");
    EXPECT_EQ(Iterate(), r + "/sub/b.lua");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Iterate(), "NULL");
    Run("FS_Reset()");
    EXPECT_EQ(Iterate(), r + "/..");
}

TEST_F(FileSystemScript, SecondArgumentFalseStaysFlat) {
    // A false second argument turns recursion off, so sub/b.lua is not listed.
    Run("FS_Open(" + Quoted(tree_.Root()) + ", false)");
    // The usual script loop: skip the parent link, walk until "NULL".
    Run("names = {} FS_Iterate() local p = FS_Iterate() "
        "while p ~= 'NULL' do names[#names + 1] = p p = FS_Iterate() end");
    // Only a.lua and sub/ remain once the loop has skipped the parent link, with sub/ last.
    Run("count = #names last = names[#names]");
    lua_getglobal(L_, "count");
    EXPECT_EQ(lua_tointeger(L_, -1), 2);
    lua_getglobal(L_, "last");
    EXPECT_EQ(std::string(lua_tostring(L_, -1)), tree_.Root() + "/sub/");
    lua_pop(L_, 2);
}

// FS_Open pushes a new scanner and FS_Iterate uses the newest one. FS_Close pops it, and the
// earlier scanner carries on from where it stopped.
TEST_F(FileSystemScript, CloseReturnsToThePreviousScanner) {
    Run("FS_Open(" + Quoted(tree_.Root()) + ")");
    EXPECT_EQ(Iterate(), tree_.Root() + "/..");
    Run("FS_Open(" + Quoted(tree_.Path("sub")) + ")");
    EXPECT_EQ(Iterate(), tree_.Root() + "/sub/..");
    Run("FS_Close()");
    EXPECT_EQ(OpenScanners(), 1);
    // The first scanner kept its place.
    EXPECT_EQ(Iterate(), tree_.Root() + "/a.lua");
}

// With no scanner open, FS_Iterate returns "NULL" and prints the FS_Reset message, the same text
// FS_Reset prints itself. FS_Close with nothing open prints nothing.
TEST_F(FileSystemScript, NoScannerOpen) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(Iterate(), "NULL");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "FS_Reset:  Failed, no open CorvelFileSystem.\n");
    EXPECT_EQ(RunCapturing("FS_Reset()"), "FS_Reset:  Failed, no open CorvelFileSystem.\n");
    EXPECT_EQ(RunCapturing("FS_Close()"), "");
    // The family's own message is not muted by the silence flag.
    SetSilenced(true);
    EXPECT_EQ(RunCapturing("FS_Reset()"), "FS_Reset:  Failed, no open CorvelFileSystem.\n");
}

// A failed FS_Open still pushes a scanner, so the count is 2; that scanner lists nothing. The
// reason given tells a missing path from a path that is not a directory.
TEST_F(FileSystemScript, UnopenableDirectoryIsReportedAndListsNothing) {
    Run("FS_Open(" + Quoted(tree_.Root()) + ")");
    struct Case {
        std::string path, reason;
    } cases[] = {
        {tree_.Path("missing"), "it does not exist"},
        {tree_.Path("a.lua"), "it is not a directory"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunCapturing("FS_Open(" + Quoted(c.path) + ")"),
                  "FS_Open:  Failed, cannot open directory " + c.path + ", " + c.reason + ".\n");
        EXPECT_EQ(OpenScanners(), 2);
        EXPECT_EQ(Iterate(), "NULL");
        // Its FS_Close pairs with it, not with the scanner before it.
        Run("FS_Close()");
        EXPECT_EQ(Iterate(), tree_.Root() + "/..");
        // Rewinds the root scanner so the next case starts again from its parent link.
        Run("FS_Reset()");
    }
}

// No argument, three arguments, a table and a nil path are each refused, and no scanner is pushed.
// This message has a single space after the colon, unlike the others, and the silence flag does
// mute it.
TEST_F(FileSystemScript, WrongArgumentsOpenNothing) {
    const char* calls[] = {"FS_Open()", "FS_Open('a', true, 1)", "FS_Open({})", "FS_Open(nil, true)"};
    for (const char* call : calls) {
        EXPECT_EQ(RunCapturing(call), "FS_Open: Failed, invalid argument list\n") << call;
        EXPECT_EQ(OpenScanners(), 0) << call;
    }
    SetSilenced(true);
    EXPECT_EQ(RunCapturing("FS_Open()"), "");
}

// Two FS_Open calls push two scanners.
TEST_F(FileSystemScript, ShutDownFreesScannersLeftOpen) {
    Run("FS_Open(" + Quoted(tree_.Root()) + ") FS_Open(" + Quoted(tree_.Root()) + ")");
    ASSERT_EQ(OpenScanners(), 2);
    // The stack goes with the engine; a script running after that finds no
    // stack rather than freed memory.
    slot_ = nullptr;
    // slot_ is cleared before the stack is freed, so the FS_ functions read null through the slot.
    // FS_Close and FS_Open then do nothing, and FS_Iterate prints the no-scanner message.
    stack_.reset();
    EXPECT_EQ(RunCapturing("FS_Close() FS_Open(" + Quoted(tree_.Root()) + ") x = FS_Iterate()"),
              "FS_Reset:  Failed, no open CorvelFileSystem.\n");
}

}  // namespace
