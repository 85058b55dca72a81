/*
 * Checks the byte reader over small files written into a temporary directory: loading,
 * little-endian fixed-width reads, bulk reads, seeks and strings with a one-byte length. A missing
 * file behaves as an unloaded reader of size zero. Reads and seeks that would leave the file fail
 * without moving the cursor or writing to the destination.
 */
#include "resource/FileReader.h"
#include "support/Process.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

namespace {

class FileReaderTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = MakeTempDir("filereader"); }
    std::string Write(const std::string& name, const std::string& bytes) {
        std::string path = dir_ + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string dir_;
};

TEST_F(FileReaderTest, MissingFileStaysUnloadedAndReadsNothing) {
    FileReader reader((dir_ + "/absent.bin").c_str());
    EXPECT_FALSE(reader.IsLoaded());
    EXPECT_EQ(reader.GetSize(), 0);
    // Seeded with 7 to prove that a failed read leaves the output untouched.
    uint8_t byte = 7;
    EXPECT_FALSE(reader.ReadU8(byte));
    EXPECT_EQ(byte, 7);
}

TEST_F(FileReaderTest, EmptyFileLoadsWithSizeZero) {
    FileReader reader(Write("empty.bin", "").c_str());
    EXPECT_TRUE(reader.IsLoaded());
    EXPECT_EQ(reader.GetSize(), 0);
    uint32_t value = 0;
    EXPECT_FALSE(reader.ReadU32(value));
}

TEST_F(FileReaderTest, ValuesAreLittleEndianAndAdvanceTheCursor) {
    // Eight bytes feed the U64, four the float (0x3fc00000 is 1.5), and two the U16 (0x1234 stored
    // low byte first).
    std::string bytes("\x01\x02\x03\x04\x05\x06\x07\x08\x00\x00\xc0\x3f\x34\x12", 14);
    FileReader reader(Write("values.bin", bytes).c_str());
    uint64_t u64 = 0;
    float f = 0;
    uint16_t u16 = 0;
    ASSERT_TRUE(reader.ReadU64(u64));
    EXPECT_EQ(u64, 0x0807060504030201ull);
    ASSERT_TRUE(reader.ReadFloat(f));
    EXPECT_EQ(f, 1.5f);
    ASSERT_TRUE(reader.ReadU16(u16));
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(reader.Tell(), 14);
    // Seeking to 1 and reading four bytes gives 02 03 04 05, assembled low byte first into
    // 0x05040302.
    ASSERT_TRUE(reader.Seek(1));
    uint32_t u32 = 0;
    ASSERT_TRUE(reader.ReadU32(u32));
    EXPECT_EQ(u32, 0x05040302u);
}

// A read that would pass the end copies nothing and leaves the cursor.
TEST_F(FileReaderTest, ShortReadsFailWithoutCopying) {
    FileReader reader(Write("six.bin", "abcdef").c_str());
    struct Case {
        int start;
        size_t elementSize, count;
        bool ok;
    };
    // Includes a zero-length read at the very end, which succeeds, and two sizes whose product
    // overflows size_t: SIZE_MAX times 2, and (SIZE_MAX/2 + 1) times 2, which wraps to 0. Both
    // must fail rather than be read as small sizes.
    const Case cases[] = {
        {0, 1, 6, true},  {0, 1, 7, false}, {4, 2, 1, true},          {5, 2, 1, false},
        {6, 1, 0, true},  {6, 1, 1, false}, {0, 3, 2, true},          {0, 3, 3, false},
        {0, SIZE_MAX, 2, false},            {1, 2, SIZE_MAX / 2 + 1, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(reader.Seek(c.start));
        char buffer[16];
        // Filled with '#' so that a failed read which copied anything would show.
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(reader.Read(buffer, c.elementSize, c.count), c.ok) << c.start << " " << c.elementSize << "x" << c.count;
        if (c.ok) {
            EXPECT_EQ(reader.Tell(), c.start + static_cast<int>(c.elementSize * c.count));
            EXPECT_EQ(std::string(buffer, c.elementSize * c.count), std::string("abcdef").substr(c.start, c.elementSize * c.count));
        } else {
            EXPECT_EQ(reader.Tell(), c.start);
            EXPECT_EQ(buffer[0], '#');
        }
    }
}

TEST_F(FileReaderTest, NullDestinationDoesNothing) {
    FileReader reader(Write("two.bin", "ab").c_str());
    EXPECT_FALSE(reader.Read(nullptr, 1, 1));
    EXPECT_EQ(reader.Tell(), 0);
}

TEST_F(FileReaderTest, SeekOutsideTheFileIsRefused) {
    FileReader reader(Write("four.bin", "abcd").c_str());
    ASSERT_TRUE(reader.Seek(2));
    // Seeking to 5 in a 4-byte file fails and keeps the cursor at 2, while seeking to 4, the end
    // itself, is allowed.
    EXPECT_FALSE(reader.Seek(5));
    EXPECT_FALSE(reader.Seek(-1));
    EXPECT_EQ(reader.Tell(), 2);
    EXPECT_TRUE(reader.Seek(4));
}

TEST_F(FileReaderTest, ShortStrings) {
    struct Case {
        std::string bytes;
        bool ok;
        std::string text;
    };
    // A short string is one length byte followed by that many bytes, so \x05 with only three bytes
    // after it fails, as does an empty file.
    const Case cases[] = {
        {std::string("\x03" "Ab|", 4), true, "Ab|"},
        {std::string("\x00", 1), true, ""},
        {std::string("\x05" "abc", 4), false, "unchanged"},
        {"", false, "unchanged"},
    };
    int n = 0;
    for (const Case& c : cases) {
        FileReader reader(Write("s" + std::to_string(n++), c.bytes).c_str());
        std::string out = "unchanged";
        EXPECT_EQ(reader.ReadShortString(out), c.ok);
        EXPECT_EQ(out, c.text);
        EXPECT_EQ(reader.Tell(), c.ok ? static_cast<int>(c.bytes.size()) : 0);
    }
}

}  // namespace
