// PALETTE lumps: base colours and named swap sets read from hand-laid bytes,
// and damaged counts refused before anything is allocated.

#include "resource/Palette.h"

#include "resource/CorvelLumpManager.h"
#include "resource/LumpFixture.h"
#include "support/Process.h"

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <string>

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// Byte strings built from numbers, since a literal stops at its first NUL.
std::string Bytes(std::initializer_list<int> values) {
    // Each int is appended as one char holding its low eight bits, so values such as 0x00 and 0xFF
    // land in the body as single raw bytes.
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

// Channels are scaled by dividing by 255 and alpha is fixed at 1, so Rgb(0, 128, 255) is {0,
// 128/255, 1, 1}. The tests compare colours with ==, so the reader's scaling has to give exactly
// these floats.
PaletteColor Rgb(int r, int g, int b) { return PaletteColor{r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

class PaletteLumpTest : public ::testing::Test {
protected:
    // Each test gets its own temporary directory, and serial_ gives every file Extract writes a
    // distinct name inside it.
    void SetUp() override { dir_ = MakeTempDir("palettes"); }
    // Wraps body as a lump named Pal in a fresh lump file, opens that file in the shared manager
    // and extracts the palette. Standard error is captured from before Open, so messages from
    // opening and from extraction both come back through log.
    std::unique_ptr<Palette> Extract(const std::string& body, std::string& log) {
        std::string path = dir_ + "/pal" + std::to_string(serial_++) + ".clf";
        MakeLumpFile({{"Pal", body}}).WriteTo(path);
        CaptureStderr();
        lumps_.Open(path.c_str());
        std::unique_ptr<Palette> palette = ExtractPalette(lumps_, "Pal");
        log = GetCapturedStderr();
        return palette;
    }

    std::string dir_;
    int serial_ = 0;
    CorvelLumpManager lumps_;
};

TEST_F(PaletteLumpTest, TwoSwapSetsFollowTheBaseColours) {
    LumpBytes body;
    // Layout: type tag, colour count 2, three bytes per base colour (FF 00 00 and 00 80 FF), then
    // the swap-set count 2. Each set that follows is a one-byte name length, the name, and one
    // three-byte colour per base colour.
    body.Type("PALETTE").U32(2).Raw(Bytes({0xFF, 0x00, 0x00, 0x00, 0x80, 0xFF})).U32(2);
    body.U8(4).Raw("Fire").Raw("\x11\x22\x33").Raw("\x44\x55\x66");
    // Ice's colours contain zero bytes, which a string literal would cut short, so they are built
    // with Bytes.
    body.U8(3).Raw("Ice").Raw(Bytes({0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF}));
    std::string log;
    auto palette = Extract(body.Str(), log);
    ASSERT_NE(palette, nullptr) << log;
    EXPECT_EQ(log, "");
    ASSERT_EQ(palette->GetColorCount(), 2);
    EXPECT_EQ(palette->GetBaseColor(0), Rgb(255, 0, 0));
    EXPECT_EQ(palette->GetBaseColor(1), Rgb(0, 128, 255));
    // An index at or past the count gives a default PaletteColor rather than failing.
    EXPECT_EQ(palette->GetBaseColor(2), PaletteColor{});
    ASSERT_EQ(palette->GetSwapSetCount(), 2);
    EXPECT_EQ(palette->GetSwapSetName(0), "Fire");
    EXPECT_EQ(palette->GetSwapSetName(1), "Ice");
    EXPECT_EQ(palette->GetSwapSetName(2), "");
    // After loading, the current set is the last one read.
    EXPECT_EQ(palette->GetCurrentSetName(), "Ice");
    const SwapSet* fire = palette->FindSwapSet("Fire");
    const SwapSet* ice = palette->FindSwapSet("Ice");
    ASSERT_NE(fire, nullptr);
    ASSERT_NE(ice, nullptr);
    EXPECT_EQ(fire->colors, (std::vector<PaletteColor>{Rgb(0x11, 0x22, 0x33), Rgb(0x44, 0x55, 0x66)}));
    EXPECT_EQ(ice->colors, (std::vector<PaletteColor>{Rgb(0, 0, 0), Rgb(255, 255, 255)}));
    // Set lookup is case-sensitive: "fire" does not find "Fire".
    EXPECT_EQ(palette->FindSwapSet("fire"), nullptr);
}

// A name length of 200 is above 127, so it only survives if the length byte is read as unsigned.
TEST_F(PaletteLumpTest, LongSetNameIsKeptWhole) {
    const std::string name(200, 'n');
    LumpBytes body;
    body.Type("PALETTE").U32(1).Raw("\x01\x02\x03").U32(1).U8(200).Raw(name).Raw("\x04\x05\x06");
    std::string log;
    auto palette = Extract(body.Str(), log);
    ASSERT_NE(palette, nullptr) << log;
    EXPECT_EQ(palette->GetSwapSetName(0), name);
    ASSERT_NE(palette->FindSwapSet(name), nullptr);
    EXPECT_EQ(palette->FindSwapSet(name)->colors[0], Rgb(4, 5, 6));
}

TEST_F(PaletteLumpTest, DamagedLumpsAreRefused) {
    // Builds the common start of a lump: the type tag, a colour count n, and whatever colour bytes
    // are given, which need not match n.
    auto head = [](uint32_t n, const std::string& colors) { return LumpBytes().Type("PALETTE").U32(n).Raw(colors); };
    struct Case {
        const char* what;
        std::string body;
        std::string message;
    } cases[] = {
        {"no colour count", LumpBytes().Type("PALETTE").Raw(Bytes({0x01, 0x00})).Str(), "no colour count"},
        {"huge colour count", head(0xFFFFFFFFu, "\x01\x02\x03").U32(0).Str(),
         "the base colours run past the end of the file"},
        {"no set count", head(1, "\x01\x02\x03").Str(), "no swap-set count"},
        {"huge set count", head(1, "\x01\x02\x03").U32(0x40000000u).U8(1).Raw("A").Raw("\x01\x02\x03").Str(),
         "the swap sets run past the end of the file"},
        {"set name past the end", head(0, "").U32(1).U8(50).Raw("Short").Str(),
         "a swap-set name runs past the end of the file"},
        {"set colours cut short", head(2, "\x01\x02\x03\x04\x05\x06").U32(1).U8(1).Raw("A").Raw("\x01\x02\x03\x04\x05").Str(),
         "a swap set runs past the end of the file"},
    };
    // Each damaged body must give null and exactly two lines: the lump manager's general error
    // line, then the palette's own reason. The 0xFFFFFFFF colour count times three bytes would
    // wrap in 32-bit arithmetic, yet it must still be reported as running past the end.
    for (const Case& c : cases) {
        std::string log;
        EXPECT_EQ(Extract(c.body, log), nullptr) << c.what;
        EXPECT_EQ(log, "Error in CLF file\nPalette lump Pal is damaged: " + c.message + "\n") << c.what;
    }
}

// A lump of another type named Pal yields null with only the general error line and no palette
// message. A manager that never opened a file also yields null.
TEST_F(PaletteLumpTest, MissingLumpOrClosedFileGivesNull) {
    std::string log;
    EXPECT_EQ(Extract(LumpBytes().Type("IMAGE").U8(1).Str(), log), nullptr);
    EXPECT_EQ(log, "Error in CLF file\n");
    CorvelLumpManager closed;
    EXPECT_EQ(ExtractPalette(closed, "Pal"), nullptr);
}

// Base and swap colours at an index below 0 or at or past the count are dropped, as are writes to
// an unknown set name. None of these grow the palette.
TEST(Palette, IndicesOutsideThePaletteAreIgnored) {
    Palette palette;
    palette.SetColorCount(2);
    palette.SetBaseColor(0, Rgb(1, 2, 3));
    palette.SetBaseColor(2, Rgb(9, 9, 9));
    palette.SetBaseColor(-1, Rgb(9, 9, 9));
    // A newly added swap set starts as a copy of the base colours.
    palette.AddSwapSet("Set");
    EXPECT_EQ(palette.FindSwapSet("Set")->colors[0], Rgb(1, 2, 3));
    palette.SetSwapColor("Set", 1, Rgb(7, 7, 7));
    palette.SetSwapColor("Set", 2, Rgb(9, 9, 9));
    palette.SetSwapColor("Set", -5, Rgb(9, 9, 9));
    palette.SetSwapColor("Other", 0, Rgb(9, 9, 9));
    EXPECT_EQ(palette.FindSwapSet("Set")->colors, (std::vector<PaletteColor>{Rgb(1, 2, 3), Rgb(7, 7, 7)}));

    // A negative count is clamped to 0, and resizing this way also drops every swap set and clears
    // the current set name.
    palette.SetColorCount(-4);
    EXPECT_EQ(palette.GetColorCount(), 0);
    EXPECT_EQ(palette.GetSwapSetCount(), 0);
    EXPECT_EQ(palette.GetCurrentSetName(), "");
}

// What the packer writes, the reader takes back unchanged.
TEST_F(PaletteLumpTest, ReadsAPalettePackedByClfpack) {
    // Packer input: each "base" line gives one base colour and "set" opens a swap set, followed by
    // one RGB line per base colour. The value 254 checks that a colour passes through without
    // rounding.
    std::ofstream(dir_ + "/hero.txt") << "base 255 0 0\nbase 0 0 254\nset Fire\n255 128 0\n1 2 3\nset Ice\n10 20 30\n40 50 60\n";
    std::ofstream(dir_ + "/palettes.txt") << "palette Hero hero.txt\n";
    // The packer takes the list file and the output path. A non-zero exit fails the test and shows
    // the packer's output.
    ProcessResult r = RunProcess({IRONVALE_CLFPACK, dir_ + "/palettes.txt", dir_ + "/Palettes.clf"}, ProcessOptions{});
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;

    lumps_.Open((dir_ + "/Palettes.clf").c_str());
    auto palette = ExtractPalette(lumps_, "Hero");
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->GetColorCount(), 2);
    EXPECT_EQ(palette->GetBaseColor(1), Rgb(0, 0, 254));
    ASSERT_EQ(palette->GetSwapSetCount(), 2);
    EXPECT_EQ(palette->FindSwapSet("Fire")->colors, (std::vector<PaletteColor>{Rgb(255, 128, 0), Rgb(1, 2, 3)}));
    EXPECT_EQ(palette->FindSwapSet("Ice")->colors, (std::vector<PaletteColor>{Rgb(10, 20, 30), Rgb(40, 50, 60)}));
}

}  // namespace
