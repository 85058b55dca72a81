/*
 * Exercises the lump-file manager against archives built byte by byte with the fixture, each
 * written into a fresh temporary directory. A lump file here is a 16-byte header, a 32-bit entry
 * count, and a sorted directory of entries, each a length-prefixed name followed by an 8-byte
 * position. The tests cover name lookup, typed seeks that leave the reader on the payload, and how
 * open, reopen and close replace state. Damage is caught at two points: a broken header or
 * directory refuses the whole file at open, while a lump whose body runs past the end is refused
 * only when it is read. The last tests drive the same manager through the Lua script-archive boot
 * and the CLF_ functions.
 */
#include "resource/CorvelLumpManager.h"

#include "core/GlobalState.h"
#include "app/Startup.h"
#include "resource/LumpFixture.h"
#include "script/LuaBinding.h"
#include "script/LuaManager.h"
#include "support/LuaFixture.h"
#include "support/Process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// A plain lump: the type field, then the payload bytes, with nothing recording how long the
// payload is.
std::string Body(const std::string& type, const std::string& payload) {
    return LumpBytes().Type(type).Raw(payload).Str();
}

// An archived script: any type field, the source length, the source.
std::string ScriptBody(const std::string& source) {
    // The length is written as 32 bits, so a lump can claim more source than the file holds, as
    // Bad4 does below.
    return LumpBytes().Type("SCRIPT").U32(static_cast<uint32_t>(source.size())).Raw(source).Str();
}

class LumpManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Errors are compared against captured stderr, so printing is switched back on in case an
        // earlier test silenced it.
        SetSilenced(false);
        dir_ = MakeTempDir("lumps");
    }
    // Returns the full path, which is also the name the manager prints in its error messages.
    std::string Write(const std::string& name, const LumpBytes& bytes) {
        std::string path = dir_ + "/" + name;
        bytes.WriteTo(path);
        return path;
    }
    // Opens and returns what the open printed.
    std::string OpenCapturing(const std::string& path) {
        // Only output from this open lands in the result, so an empty string means the open was
        // silent.
        CaptureStderr();
        lumps_.Open(path.c_str());
        return GetCapturedStderr();
    }

    std::string dir_;
    CorvelLumpManager lumps_;
};

// --- Directory search --------------------------------------------------------

TEST_F(LumpManagerTest, BinarySearchFindsEveryNameAndMissesTheGaps) {
    // The names are given in sorted byte order, which the binary search relies on; "Credits|Back"
    // and "Credits|Back0" sit side by side, so a compare that stopped at the shorter name would
    // confuse them.
    std::string path = Write("names.clf", MakeLumpFile({{"Alpha", Body("IMAGE", "a")},
                                                        {"Beta|x", Body("IMAGE", "b")},
                                                        {"Credits|Back", Body("IMAGE", "c")},
                                                        {"Credits|Back0", Body("IMAGE", "d")},
                                                        {"Gamma", Body("IMAGE", "e")}}));
    EXPECT_EQ(OpenCapturing(path), "");
    ASSERT_TRUE(lumps_.IsOpen());
    ASSERT_EQ(lumps_.GetLumpCount(), 5u);
    EXPECT_EQ(lumps_.GetHeader(), "IronvaleLump0001");
    struct Case {
        const char* name;
        int32_t index;
    };
    // The misses probe every gap: before the first name ("A"), between neighbours ("Beta",
    // "Credits|Bac"), past a prefix pair ("Credits|Back1", "Credits|Back00"), and after the last
    // ("Zeta"); "alpha" shows the match is case-sensitive.
    const Case cases[] = {
        {"Alpha", 0},          {"Beta|x", 1},          {"Credits|Back", 2}, {"Credits|Back0", 3},
        {"Gamma", 4},          {"Beta", -1},           {"Beta|y", -1},      {"Credits|Bac", -1},
        {"Credits|Back1", -1}, {"Credits|Back00", -1}, {"A", -1},           {"", -1},
        {"Zeta", -1},          {"alpha", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(lumps_.FindLump(c.name), c.index) << c.name;
    EXPECT_EQ(lumps_.FindLump(nullptr), -1);
}

TEST_F(LumpManagerTest, EmptyDirectoryFindsNothingQuietly) {
    // A header and a zero count with no entries form a valid file that opens without any message.
    std::string path = Write("none.clf", LumpBytes().Raw("IronvaleLump0001").U32(0));
    EXPECT_EQ(OpenCapturing(path), "");
    ASSERT_TRUE(lumps_.IsOpen());
    // Every lookup on the empty directory must fail without printing, unlike the damaged-lump
    // failures further down.
    CaptureStderr();
    EXPECT_EQ(lumps_.FindLump("Alpha"), -1);
    EXPECT_EQ(lumps_.FindLump(""), -1);
    EXPECT_FALSE(lumps_.SeekToLump("Alpha", "IMAGE"));
    EXPECT_FALSE(lumps_.SeekToLumpIndex(0));
    EXPECT_FALSE(lumps_.ReadTarballLump(0).has_value());
    EXPECT_EQ(GetCapturedStderr(), "");
}

// --- Types -------------------------------------------------------------------

TEST_F(LumpManagerTest, SeekToLumpChecksTheTypeAsAPrefix) {
    // The palette's type field is built on its own so that a byte past the name "PALETTE" can be
    // overwritten before the file is written.
    std::string palette = LumpBytes().Type("PALETTE").Str();
    palette[8] = 'Z';  // bytes after the name are not examined
    std::string path = Write("types.clf", MakeLumpFile({{"Face", Body("IMAGE", LumpBytes().U32(42).Str())},
                                                        {"Hues", palette + "\x07"}}));
    lumps_.Open(path.c_str());
    ASSERT_TRUE(lumps_.IsOpen());
    struct Case {
        const char* name;
        const char* type;
        bool found;
    };
    // A requested type matches when it is a prefix of the stored one, so "IMA" and "" find Face,
    // while "IMAGEX" and a type longer than the stored field do not.
    const Case cases[] = {
        {"Face", "IMAGE", true},      {"Face", "PALETTE", false}, {"Face", "IMA", true},
        {"Face", "IMAGEX", false},    {"Face", "", true},         {"Hues", "PALETTE", true},
        {"Hues", "PALETTEZ", false},  {"Hues", "IMAGE", false},   {"Gone", "IMAGE", false},
        {"Face", "IMAGE0123456789", false},
    };
    for (const Case& c : cases) EXPECT_EQ(lumps_.SeekToLump(c.name, c.type), c.found) << c.name << " " << c.type;

    // On success the cursor stands on the first payload byte.
    ASSERT_TRUE(lumps_.SeekToLump("Face", "IMAGE"));
    uint32_t payload = 0;
    ASSERT_TRUE(lumps_.GetReader()->ReadU32(payload));
    EXPECT_EQ(payload, 42u);
    // Seeking by index behaves the same way: index 1 is Hues, whose only payload byte is 7, and
    // indexes 2 and -1 lie outside the two entries.
    ASSERT_TRUE(lumps_.SeekToLumpIndex(1));
    uint8_t byte = 0;
    ASSERT_TRUE(lumps_.GetReader()->ReadU8(byte));
    EXPECT_EQ(byte, 7);
    EXPECT_FALSE(lumps_.SeekToLumpIndex(2));
    EXPECT_FALSE(lumps_.SeekToLumpIndex(-1));
}

TEST_F(LumpManagerTest, ReadLumpTypeLeavesTheCursor) {
    std::string path = Write("t.clf", MakeLumpFile({{"Face", Body("IMAGE", "x")}, {"Level", Body("MAPINFO", "")}}));
    lumps_.Open(path.c_str());
    // The cursor is moved to an arbitrary spot first, so the final check proves ReadLumpType
    // restores it on both hits and misses.
    ASSERT_TRUE(lumps_.GetReader()->Seek(3));
    EXPECT_EQ(lumps_.ReadLumpType("Level"), std::optional<std::string>("MAPINFO"));
    EXPECT_EQ(lumps_.ReadLumpType("Face"), std::optional<std::string>("IMAGE"));
    EXPECT_FALSE(lumps_.ReadLumpType("Nope").has_value());
    EXPECT_EQ(lumps_.GetReader()->Tell(), 3);
}

// --- Open and close ----------------------------------------------------------

TEST_F(LumpManagerTest, MissingFileIsReportedAndLeavesItClosed) {
    std::string path = Write("a.clf", MakeLumpFile({{"Alpha", Body("IMAGE", "")}}));
    // A good file is opened first to show that a failed open also drops whatever was open before.
    lumps_.Open(path.c_str());
    std::string missing = dir_ + "/missing.clf";
    EXPECT_EQ(OpenCapturing(missing), "CorvelLumpManager:  Error, could not find " + missing + "\n");
    EXPECT_FALSE(lumps_.IsOpen());
    EXPECT_EQ(lumps_.GetOpenPath(), nullptr);
    EXPECT_EQ(lumps_.GetLumpCount(), 0u);
    EXPECT_EQ(lumps_.GetReader(), nullptr);
}

TEST_F(LumpManagerTest, OpeningTheOpenFileAgainDoesNotRereadIt) {
    std::string path = Write("same.clf", MakeLumpFile({{"Old", Body("IMAGE", "")}}));
    lumps_.Open(path.c_str());
    // The same path is rewritten with different lumps; the second Open sees the path that is
    // already open and keeps the old directory, so "Old" is still found.
    Write("same.clf", MakeLumpFile({{"New", Body("IMAGE", "")}, {"Newer", Body("IMAGE", "")}}));
    lumps_.Open(path.c_str());
    EXPECT_TRUE(lumps_.IsOpen());
    EXPECT_EQ(lumps_.FindLump("Old"), 0);
    EXPECT_EQ(lumps_.FindLump("New"), -1);
    // Closing first makes the next open read the file again.
    lumps_.Close();
    lumps_.Open(path.c_str());
    EXPECT_EQ(lumps_.FindLump("Old"), -1);
    // Newer is at index 1 because New sorts before it.
    EXPECT_EQ(lumps_.FindLump("Newer"), 1);
}

TEST_F(LumpManagerTest, OpeningAnotherFileReplacesTheFirst) {
    std::string first = Write("1.clf", MakeLumpFile({{"One", Body("IMAGE", "")}}));
    std::string second = Write("2.clf", MakeLumpFile({{"Two", Body("IMAGE", "")}}));
    lumps_.Open(first.c_str());
    lumps_.Open(second.c_str());
    EXPECT_STREQ(lumps_.GetOpenPath(), second.c_str());
    EXPECT_EQ(lumps_.FindLump("One"), -1);
    EXPECT_EQ(lumps_.FindLump("Two"), 0);
    lumps_.Open(nullptr);  // does nothing
    EXPECT_STREQ(lumps_.GetOpenPath(), second.c_str());
}

// A level packed in memory opens like the same bytes read from disk, under
// the name it was given; unlike a path, the name open already is no reason
// to keep the old bytes, and a damaged buffer is refused as a file is.
TEST_F(LumpManagerTest, BytesFromMemoryOpenUnderTheirNameAndAreCheckedLikeAFile) {
    // Copies a fixture's bytes into the vector that OpenFromMemory takes.
    auto bytes = [](const LumpBytes& b) { return std::vector<uint8_t>(b.Str().begin(), b.Str().end()); };
    std::string onDisk = Write("disk.clf", MakeLumpFile({{"Disk", Body("IMAGE", "")}}));
    lumps_.Open(onDisk.c_str());

    CaptureStderr();
    // Success prints nothing and replaces the disk file, so "Disk" is no longer found.
    lumps_.OpenFromMemory("Maps/Room.tmx", bytes(MakeLumpFile({{"Alpha", Body("MAPINFO", "ab")},
                                                                 {"Beta", Body("IMAGE", "cde")}})));
    EXPECT_EQ(GetCapturedStderr(), "");
    ASSERT_TRUE(lumps_.IsOpen());
    EXPECT_STREQ(lumps_.GetOpenPath(), "Maps/Room.tmx");
    EXPECT_EQ(lumps_.FindLump("Disk"), -1);
    // The payload comes back as a pointer and a size; the size of 2 shows that it ends before
    // Beta's bytes begin.
    auto payload = lumps_.ReadPayload("Alpha", "MAPINFO");
    ASSERT_TRUE(payload.has_value());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(payload->data), payload->size), "ab");

    // Opening under the same name again with new bytes replaces the buffer, unlike Open with the
    // path that is already open.
    lumps_.OpenFromMemory("Maps/Room.tmx", bytes(MakeLumpFile({{"Gamma", Body("IMAGE", "")}})));
    EXPECT_EQ(lumps_.FindLump("Alpha"), -1);
    EXPECT_EQ(lumps_.FindLump("Gamma"), 0);
    // A file opened afterwards replaces the buffer.
    lumps_.Open(onDisk.c_str());
    EXPECT_EQ(lumps_.FindLump("Disk"), 0);

    CaptureStderr();
    // A count of 7 with a single entry fails the directory check, and the message uses the given
    // name where a path would appear.
    lumps_.OpenFromMemory("Maps/Room.tmx", bytes(LumpBytes().Raw("IronvaleLump0001").U32(7).Entry("A", 30)));
    EXPECT_EQ(GetCapturedStderr(),
              "CorvelLumpManager:  Error, Maps/Room.tmx is damaged: the directory does not fit in the file\n");
    EXPECT_FALSE(lumps_.IsOpen());
    CaptureStderr();
    // An empty buffer fails before the count is even read.
    lumps_.OpenFromMemory("Maps/Empty.tmx", {});
    EXPECT_EQ(GetCapturedStderr(), "CorvelLumpManager:  Error, Maps/Empty.tmx is damaged: the header is cut short\n");
    EXPECT_FALSE(lumps_.IsOpen());
}

// --- Damaged files -----------------------------------------------------------

// Each damaged file opens to nothing (or to a refused lump) with exactly one
// message naming the file and what was wrong.
TEST_F(LumpManagerTest, DamagedDirectoriesAreRefusedWithOneMessage) {
    struct Case {
        const char* label;
        LumpBytes bytes;
        const char* what;
    };
    // The cases run from files too short for the 16-byte header and 4-byte count, through a count
    // far larger than the entries present, to single entries whose name length (200) or 8-byte
    // position (only 4 bytes given) runs off the end.
    const Case cases[] = {
        {"empty", LumpBytes(), "the header is cut short"},
        {"short header", LumpBytes().Raw("IronvaleLu"), "the header is cut short"},
        {"no count", LumpBytes().Raw("IronvaleLump0001").U8(1), "the header is cut short"},
        {"huge count", LumpBytes().Raw("IronvaleLump0001").U32(0xFFFFFFFFu).Entry("A", 30),
         "the directory does not fit in the file"},
        {"truncated directory",
         LumpBytes().Raw("IronvaleLump0001").U32(3).Entry("Alpha", 60).Entry("Beta", 60).Raw("\x05Gam"),
         "the directory does not fit in the file"},
        {"name past the end", LumpBytes().Raw("IronvaleLump0001").U32(1).U8(200).Raw("Alpha").U64(0).U64(0),
         "the directory does not fit in the file"},
        {"position cut short", LumpBytes().Raw("IronvaleLump0001").U32(1).U8(1).Raw("A").U32(20),
         "the directory does not fit in the file"},
    };
    for (const Case& c : cases) {
        std::string path = Write("damaged.clf", c.bytes);
        // Close comes first because every case reuses the same path, and reopening the path that
        // is already open would be skipped.
        lumps_.Close();
        EXPECT_EQ(OpenCapturing(path), "CorvelLumpManager:  Error, " + path + " is damaged: " + c.what + "\n")
            << c.label;
        EXPECT_FALSE(lumps_.IsOpen()) << c.label;
        EXPECT_EQ(lumps_.GetLumpCount(), 0u) << c.label;
        EXPECT_EQ(lumps_.FindLump("Alpha"), -1) << c.label;
    }
}

TEST_F(LumpManagerTest, LumpsOutsideTheFileAreRefusedWhenUsed) {
    // Five 4-letter names: the directory ends at 20 + 5 * 13 = 85.
    const uint64_t bad4At = 85;
    // A script lump whose source length says 1000 while only four bytes follow it.
    const std::string bad4 = LumpBytes().Type("SCRIPT").U32(1000).Raw("abcd").Str();  // claims 1000 bytes
    const uint64_t goodAt = bad4At + bad4.size();
    const std::string good = ScriptBody("ok");
    const uint64_t size = goodAt + good.size();
    LumpBytes fixed;
    fixed.Raw("IronvaleLump0001").U32(5);
    fixed.Entry("Bad1", size + 10000);          // far past the end
    fixed.Entry("Bad2", 0x100000000ull + 20);   // only the low 32 bits are inside
    fixed.Entry("Bad3", size - 4);              // type field cut by the end
    fixed.Entry("Bad4", bad4At);                // source length past the end
    fixed.Entry("Good", goodAt);
    // Confirms the arithmetic in the comment above before the bodies are appended, so the Bad4 and
    // Good positions really point at them.
    ASSERT_EQ(fixed.Size(), bad4At);
    fixed.Raw(bad4).Raw(good);
    std::string path = Write("lumps.clf", fixed);
    EXPECT_EQ(OpenCapturing(path), "");
    ASSERT_TRUE(lumps_.IsOpen());

    struct Case {
        const char* name;
        const char* what;  // null: sound
    };
    const Case cases[] = {
        {"Bad1", "lump Bad1 lies past the end of the file"},
        {"Bad2", "lump Bad2 lies past the end of the file"},
        {"Bad3", "lump Bad3 lies past the end of the file"},
        {"Bad4", "lump Bad4 has a source length past the end of the file"},
        {"Good", nullptr},
    };
    // Each bad lump is still found by name, because only the directory is checked at open; it is
    // refused, with one message, when its body is read.
    for (const Case& c : cases) {
        int32_t index = lumps_.FindLump(c.name);
        ASSERT_GE(index, 0) << c.name;
        std::string expected = c.what ? "CorvelLumpManager:  Error, " + path + " is damaged: " + c.what + "\n" : "";
        CaptureStderr();
        std::optional<TarballChunk> chunk = lumps_.ReadTarballLump(index);
        EXPECT_EQ(GetCapturedStderr(), expected) << c.name;
        EXPECT_EQ(chunk.has_value(), c.what == nullptr) << c.name;
        // Bad4's type field is whole, so a seek to its type succeeds; only reading the source
        // catches the bad length.
        if (std::string(c.name) != "Bad4") {
            CaptureStderr();
            EXPECT_EQ(lumps_.SeekToLump(c.name, "SCRIPT"), c.what == nullptr) << c.name;
            EXPECT_EQ(GetCapturedStderr(), expected) << c.name;
        }
    }
    EXPECT_TRUE(lumps_.IsOpen()) << "a damaged lump leaves the file usable";
}

// --- Script archives ---------------------------------------------------------

TEST_F(LumpManagerTest, TarballLumpsCarryTheScriptPathAndExactSource) {
    // The source holds a NUL, a CRLF, a tab and a 0xff byte, so any text conversion, or stopping
    // at the NUL, would change it.
    const std::string source = "-- enemy\nresult = 'foo'\n\tx = \"|\"\r\n" + std::string(1, '\0') + "\xff";
    std::string path = Write("scripts.clf", MakeLumpFile({{"Common.lua", ScriptBody("")},
                                                          {"Enemies/Foo.lua", ScriptBody(source)}}));
    lumps_.Open(path.c_str());
    std::optional<TarballChunk> common = lumps_.ReadTarballLump(0);
    std::optional<TarballChunk> foo = lumps_.ReadTarballLump(1);
    ASSERT_TRUE(common && foo);
    // Archive names gain the "Data/Scripts/" prefix, so they match the paths that scripts are run
    // by.
    EXPECT_EQ(common->name, "Data/Scripts/Common.lua");
    EXPECT_EQ(common->source, "");
    EXPECT_EQ(foo->name, "Data/Scripts/Enemies/Foo.lua");
    EXPECT_EQ(foo->source, source);
    // Reading an archived script fills only the source; the compiled field stays empty.
    EXPECT_TRUE(foo->compiled.empty());
    EXPECT_FALSE(lumps_.ReadTarballLump(2).has_value());
    EXPECT_FALSE(lumps_.ReadTarballLump(-1).has_value());
}

TEST_F(LumpManagerTest, LuaManagerBootsFromALumpArchiveAndKeepsItOpen) {
    std::string path = Write("boot.clf", MakeLumpFile({{"Enemies/Foo.lua", ScriptBody("result = 'from archive'")},
                                                       {"Setup.lua", ScriptBody("setup = LM_GetCallStack(0)")}}));
    std::string other = Write("other.clf", MakeLumpFile({{"Alpha", Body("IMAGE", "")}}));
    // Another file is opened first to show that the boot replaces it.
    lumps_.Open(other.c_str());
    LuaManager lua;
    // Links the Lua manager to this lump manager, so that booting tarball mode opens the archive
    // here.
    ConnectScriptArchives(lua, lumps_);
    CaptureStderr();
    lua.ExecuteString(("LM_BootTarballMode('" + path + "')").c_str());
    std::string log = GetCapturedStderr();
    EXPECT_EQ(log, "LuaManager:  Tarball is open!  " + path + "\n");
    ASSERT_TRUE(lua.IsTarball());
    EXPECT_STREQ(lumps_.GetOpenPath(), path.c_str()) << "the archive replaces the open file and stays open";

    // Nothing on disk under these names: they can only come from the archive.
    EXPECT_TRUE(lua.ExecuteFile("Data/Scripts/Enemies/Foo.lua"));
    EXPECT_TRUE(lua.ExecuteFile("Data/Scripts/Setup.lua"));
    lua_State* L = lua.GetLuaState();
    lua_getglobal(L, "result");
    lua_getglobal(L, "setup");
    EXPECT_STREQ(lua_tostring(L, -2), "from archive");
    // LM_GetCallStack(0) run inside Setup.lua reports the archive path the script was executed
    // under.
    EXPECT_STREQ(lua_tostring(L, -1), "Data/Scripts/Setup.lua");
    lua_pop(L, 2);
}

TEST_F(LumpManagerTest, LuaManagerReportsAnArchiveThatDoesNotOpen) {
    LuaManager lua;
    ConnectScriptArchives(lua, lumps_);
    std::string missing = dir_ + "/none.clf";
    CaptureStderr();
    // Both managers report, in order: first the lump manager's missing-file line, then the Lua
    // manager's line.
    lua.BootTarball(missing.c_str());
    EXPECT_EQ(GetCapturedStderr(), "CorvelLumpManager:  Error, could not find " + missing +
                                       "\nLuaManager:  Could not open tarball mode on " + missing + "\n");
    EXPECT_FALSE(lua.IsTarball());
}

// --- CLF_ family -------------------------------------------------------------

class LumpFunctionsTest : public LuaFixture {
protected:
    void SetUp() override {
        LuaFixture::SetUp();
        SetSilenced(false);
        dir_ = MakeTempDir("clf");
        // The global pointer is switched to this test's manager and restored in TearDown, so other
        // tests see their own.
        previous_ = Global().lumpManager;
        Global().lumpManager = &lumps_;
        // Registration receives the address of the global pointer rather than its value.
        RegisterLumpFunctions(L_, &Global().lumpManager);
        path_ = dir_ + "/gui.clf";
        MakeLumpFile({{"Alpha", Body("IMAGE", "")}}).WriteTo(path_);
    }
    void TearDown() override {
        Global().lumpManager = previous_;
        LuaFixture::TearDown();
    }

    std::string dir_, path_;
    CorvelLumpManager lumps_;
    CorvelLumpManager* previous_ = nullptr;
};

TEST_F(LumpFunctionsTest, OpenQueryAndClose) {
    Run("CLF_Open('" + path_ + "') open = CLF_IsFileOpen() path = CLF_GetOpenPath()");
    EXPECT_EQ(LuaGlobal("open"), "boolean true");
    EXPECT_EQ(LuaGlobal("path"), "string " + path_);
    Run("CLF_Close() open = CLF_IsFileOpen() path = CLF_GetOpenPath()");
    EXPECT_EQ(LuaGlobal("open"), "boolean false");
    // A closed manager reports its path as the string "NULL", not as a Lua nil.
    EXPECT_EQ(LuaGlobal("path"), "string NULL");
    EXPECT_FALSE(lumps_.IsOpen());
}

TEST_F(LumpFunctionsTest, WrongArgumentCountsLeaveTheOpenFile) {
    Run("CLF_Open('" + path_ + "')");
    const char* calls[] = {"CLF_Open('a', 'b')", "CLF_Open()"};
    for (const char* call : calls) {
        // Too many and too few arguments both print the same line and leave gui.clf open.
        EXPECT_EQ(RunCapturing(call), "CorvelLumpManager: Failed, invalid argument list\n") << call;
        EXPECT_STREQ(lumps_.GetOpenPath(), path_.c_str()) << call;
    }
    // While silenced, the same failure prints nothing.
    SetSilenced(true);
    EXPECT_EQ(RunCapturing("CLF_Open('a', 'b')"), "");
    SetSilenced(false);
}

TEST_F(LumpFunctionsTest, MissingFileThroughLua) {
    std::string missing = dir_ + "/gone.clf";
    EXPECT_EQ(RunCapturing("CLF_Open('" + missing + "') open = CLF_IsFileOpen() path = CLF_GetOpenPath()"),
              "CorvelLumpManager:  Error, could not find " + missing + "\n");
    EXPECT_EQ(LuaGlobal("open"), "boolean false");
    EXPECT_EQ(LuaGlobal("path"), "string NULL");
}

}  // namespace
