// Fonts: the atlas steps on plain numbers (layout, coverage cut, smoothing)
// and the FreeType side without a window (metrics, failures, the library's
// lifetime). Drawing in a real window is in FontGLTest.cpp.

#include "resource/Font.h"

#include "core/GlobalState.h"
#include "support/Process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// The same absolute paths as the window tests use. The FreeType tests below assert that these
// files load.
const char* const kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// ---------------------------------------------------------------------------
// Layout

struct LayoutCase {
    const char* name;
    // Each entry is a glyph's width and height. LayoutAtlas returns one rectangle per entry, in
    // the same order.
    std::vector<GlyphSize> sizes;
    std::vector<std::pair<int64_t, int64_t>> places;  // expected x, y
    // This is the atlas height the layout needs: the bottom of its last row.
    int64_t height;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class FontLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(FontLayout, PlacesGlyphsAndSizesTheAtlas) {
    const LayoutCase& c = GetParam();
    // LayoutAtlas is a pure function of the sizes, so the whole packing can be checked here
    // without FreeType or GL.
    const AtlasLayout layout = LayoutAtlas(c.sizes);
    ASSERT_EQ(layout.rects.size(), c.places.size());
    for (size_t i = 0; i < c.places.size(); ++i) {
        EXPECT_EQ(layout.rects[i].x, c.places[i].first) << "glyph " << i;
        EXPECT_EQ(layout.rects[i].y, c.places[i].second) << "glyph " << i;
    }
    EXPECT_EQ(layout.height, c.height);
}

// Glyphs go left to right, 3 pixels apart. A glyph that would end past 1024 starts a new row at x
// 0. That row begins below the tallest glyph of the row it leaves, or the wrapping glyph if it is
// taller, plus 3. For example, in TallestOfTheRow, 500 + 3 + 400 + 3 + 200 = 1106 > 1024, so the
// 200-wide glyph wraps to y 30 + 3 = 33, and the height is 33 + 6 = 39. In WiderThanTheAtlas, even
// the first glyph wraps, to y 10 + 3 = 13.
INSTANTIATE_TEST_SUITE_P(
    Rows, FontLayout,
    ::testing::Values(
        LayoutCase{"Empty", {}, {}, 0},
        LayoutCase{"OneRowThreePixelsApart", {{10, 5}, {20, 8}, {7, 2}}, {{0, 0}, {13, 0}, {36, 0}}, 8},
        // 1021 + 3 lands exactly on 1024: not past it, so the row goes on.
        LayoutCase{"EdgePlusGapAt1024Stays", {{1021, 5}}, {{0, 0}}, 5},
        // The 1-pixel glyph would start at 1024 and end past it: new row.
        LayoutCase{"PastTheEdgeStartsANewRow", {{1021, 5}, {1, 1}, {4, 2}}, {{0, 0}, {0, 8}, {4, 8}}, 10},
        // The wrapping glyph is taller than the row it leaves, and the row
        // step counts it; the next glyph follows 3 pixels after it.
        LayoutCase{"RowStepCountsTheWrappingGlyph",
                   {{1000, 10}, {30, 20}, {5, 7}},
                   {{0, 0}, {0, 23}, {33, 23}},
                   43},
        LayoutCase{"TallestOfTheRowSetsTheStep",
                   {{500, 4}, {400, 30}, {200, 6}, {10, 1}},
                   {{0, 0}, {503, 0}, {0, 33}, {203, 33}},
                   39},
        // Wider than the atlas: it still gets its own row at x 0 (the
        // writers clip it), and nothing wraps to a negative place.
        LayoutCase{"WiderThanTheAtlas", {{2000, 10}, {5, 5}}, {{0, 13}, {0, 26}}, 31},
        LayoutCase{"NegativeSizesCountAsZero", {{-5, -9}, {10, 10}}, {{0, 0}, {3, 0}}, 10}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Coverage and smoothing

const uint8_t* At(const std::vector<uint8_t>& atlas, int x, int y) { return &atlas[(y * 1024 + x) * 4]; }

::testing::AssertionResult PixelIs(const std::vector<uint8_t>& atlas, int x, int y, std::array<int, 4> want) {
    // The atlas is always 1024 pixels wide in RGBA, so pixel (x, y) starts at byte (y * 1024 + x)
    // * 4. For example, (1, 2) starts at byte 8196.
    const uint8_t* p = At(atlas, x, y);
    for (int i = 0; i < 4; ++i) {
        if (p[i] != want[i]) {
            // All four channels are printed on a mismatch, so a failure shows the whole pixel
            // rather than just the first channel that differed.
            return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is " << int(p[0]) << "," << int(p[1])
                                                 << "," << int(p[2]) << "," << int(p[3]);
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(FontAtlas, BlankAtlasIsTransparentWhiteAndRefusesAbsurdHeights) {
    // A blank pixel is white with zero alpha. Smoothing and coverage writes later set all four
    // channels together.
    const std::vector<uint8_t> atlas = MakeBlankAtlas(3);
    ASSERT_EQ(atlas.size(), 1024u * 3 * 4);
    for (int x : {0, 511, 1023}) EXPECT_TRUE(PixelIs(atlas, x, 2, {255, 255, 255, 0}));
    // A zero, negative or too-large height gives an empty vector rather than a huge or invalid
    // allocation.
    EXPECT_TRUE(MakeBlankAtlas(0).empty());
    EXPECT_TRUE(MakeBlankAtlas(-4).empty());
    EXPECT_TRUE(MakeBlankAtlas(kFontAtlasMaxHeight + 1).empty());
}

TEST(FontAtlas, CoverageAbove191IsKeptInAllChannelsTheRestBecomesZero) {
    std::vector<uint8_t> atlas = MakeBlankAtlas(4);
    const uint8_t coverage[] = {0, 100, 191, 192, 255};
    // The arguments are the atlas, its height, the destination rectangle {x, y, w, h}, the source
    // bytes, and the source width, rows and stride.
    WriteGlyphCoverage(atlas, 4, {10, 2, 5, 1}, coverage, 5, 1, 5);
    // The cut is exact: 191 becomes 0 and 192 stays 192. A kept value is written to all four
    // channels, so the pixel's colour scales with its alpha.
    const int want[] = {0, 0, 0, 192, 255};
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(PixelIs(atlas, 10 + i, 2, {want[i], want[i], want[i], want[i]}));
    EXPECT_TRUE(PixelIs(atlas, 9, 2, {255, 255, 255, 0}));
    EXPECT_TRUE(PixelIs(atlas, 15, 2, {255, 255, 255, 0}));
}

TEST(FontAtlas, CoverageUsesTheStrideAndClipsAtTheAtlasEdges) {
    std::vector<uint8_t> atlas = MakeBlankAtlas(3);
    // Two rows of three, four bytes apart (the fourth byte is padding).
    const uint8_t coverage[] = {200, 201, 202, 1, 210, 211, 212, 1};
    // With a stride of 4, the second source row starts at coverage[4] = 210, and each padding byte
    // of 1 is never read.
    WriteGlyphCoverage(atlas, 3, {0, 0, 3, 2}, coverage, 3, 2, 4);
    EXPECT_TRUE(PixelIs(atlas, 0, 1, {210, 210, 210, 210}));
    EXPECT_TRUE(PixelIs(atlas, 2, 0, {202, 202, 202, 202}));
    EXPECT_TRUE(PixelIs(atlas, 3, 0, {255, 255, 255, 0}));

    // Past the right and bottom edges, and from above and left: what is
    // inside lands, the rest is dropped (the sanitiser sees any stray write).
    std::vector<uint8_t> full(2000 * 5, 250);
    // The rectangle starts at x 1020, so only columns 1020 to 1023 can land. The atlas has 3 rows,
    // so only rows 1 and 2 can land.
    WriteGlyphCoverage(atlas, 3, {1020, 1, 2000, 5}, full.data(), 2000, 5, 2000);
    EXPECT_TRUE(PixelIs(atlas, 1023, 2, {250, 250, 250, 250}));
    EXPECT_TRUE(PixelIs(atlas, 1019, 2, {255, 255, 255, 0}));
    // The rectangle starts at (-5, -5), so the source's own (5, 5) reaches pixel (0, 0). The
    // written area ends at x 1, which leaves (2, 0) holding the 202 from before.
    WriteGlyphCoverage(atlas, 3, {-5, -5, 7, 6}, full.data(), 7, 6, 7);
    EXPECT_TRUE(PixelIs(atlas, 1, 0, {250, 250, 250, 250}));
    EXPECT_TRUE(PixelIs(atlas, 2, 0, {202, 202, 202, 202}));

    // A stride shorter than a row would read the wrong bytes: nothing written.
    std::vector<uint8_t> untouched = MakeBlankAtlas(3);
    // A stride of 2 is less than the width of 3, so the call is refused as a whole. No partial
    // rows are written.
    WriteGlyphCoverage(untouched, 3, {0, 0, 3, 2}, coverage, 3, 2, 2);
    EXPECT_EQ(untouched, MakeBlankAtlas(3));
}

struct SmoothCase {
    const char* name;
    std::vector<const char*> pattern;  // '#' set, '.' clear; the rectangle
    std::vector<std::vector<int>> want;
};

void PrintTo(const SmoothCase& c, std::ostream* os) { *os << c.name; }

class FontSmoothing : public ::testing::TestWithParam<SmoothCase> {};

TEST_P(FontSmoothing, BorderGoesToZeroInnerPixelsCountTheirNeighbours) {
    const SmoothCase& c = GetParam();
    const int h = static_cast<int>(c.pattern.size());
    const int w = static_cast<int>(std::strlen(c.pattern[0]));
    // The rectangle sits away from the atlas corner so pixels around it show
    // that nothing outside it changes.
    const int ox = 7, oy = 2;
    // The two spare rows below the rectangle give the outside checks at the end something to read.
    std::vector<uint8_t> atlas = MakeBlankAtlas(oy + h + 2);
    std::vector<uint8_t> coverage;
    for (const char* row : c.pattern)
        for (int x = 0; x < w; ++x) coverage.push_back(row[x] == '#' ? 255 : 0);
    const AtlasRect rect{ox, oy, w, h};
    WriteGlyphCoverage(atlas, oy + h + 2, rect, coverage.data(), w, h, w);
    const std::vector<uint8_t> before = atlas;

    // SmoothAtlas returns a new atlas. Every rectangle's border is cleared to 0. Each inner pixel
    // becomes 128 if it was set, plus 32 for each set neighbour above, below, left and right,
    // capped at 255. Diagonal neighbours do not count.
    const std::vector<uint8_t> out = SmoothAtlas(atlas, oy + h + 2, {rect});
    EXPECT_EQ(atlas, before) << "the input is left alone";
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int v = c.want[y][x];
            EXPECT_TRUE(PixelIs(out, ox + x, oy + y, {v, v, v, v}));
        }
    }
    // These three pixels sit just left of, right of and below the rectangle. They must stay blank,
    // so smoothing writes nothing outside its rectangles.
    EXPECT_TRUE(PixelIs(out, ox - 1, oy, {255, 255, 255, 0}));
    EXPECT_TRUE(PixelIs(out, ox + w, oy + h - 1, {255, 255, 255, 0}));
    EXPECT_TRUE(PixelIs(out, ox, oy + h, {255, 255, 255, 0}));
}

// Each want table follows the rule in the test. In ShortBar, (1, 1) is set and has one set
// neighbour, giving 128 + 32 = 160. In AllSet, an inner pixel would reach 128 + 4 * 32 = 256,
// which is capped at 255.
INSTANTIATE_TEST_SUITE_P(
    Patterns, FontSmoothing,
    ::testing::Values(
        SmoothCase{"IsolatedPixel",
                   {".....", ".....", "..#..", ".....", "....."},
                   {{0, 0, 0, 0, 0}, {0, 0, 32, 0, 0}, {0, 32, 128, 32, 0}, {0, 0, 32, 0, 0}, {0, 0, 0, 0, 0}}},
        // Neighbours are read before the border is cleared: the inner ring
        // still counts its set border neighbours.
        SmoothCase{"AllSet",
                   {"####", "####", "####", "####"},
                   {{0, 0, 0, 0}, {0, 255, 255, 0}, {0, 255, 255, 0}, {0, 0, 0, 0}}},
        SmoothCase{"ClearCentreOfAPlus",
                   {".....", "..#..", ".#.#.", "..#..", "....."},
                   {{0, 0, 0, 0, 0}, {0, 64, 128, 64, 0}, {0, 128, 128, 128, 0}, {0, 64, 128, 64, 0}, {0, 0, 0, 0, 0}}},
        SmoothCase{"ShortBar",
                   {"......", ".##...", "......", "......"},
                   {{0, 0, 0, 0, 0, 0}, {0, 160, 160, 32, 0, 0}, {0, 32, 32, 0, 0, 0}, {0, 0, 0, 0, 0, 0}}},
        SmoothCase{"TwoWideIsAllBorder", {"##", "##"}, {{0, 0}, {0, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FontAtlas, SmoothingClipsRectanglesReachingPastTheAtlas) {
    std::vector<uint8_t> atlas = MakeBlankAtlas(4);
    // Both rectangles reach past the atlas. Only their inside parts are smoothed. The border is
    // still judged by the rectangle's own edges, not the clipped ones.
    const std::vector<uint8_t> out = SmoothAtlas(atlas, 4, {{1000, 1, 2000, 10}, {-3, -3, 5, 5}});
    EXPECT_TRUE(PixelIs(out, 1000, 1, {0, 0, 0, 0}));  // its top-left corner: border
    // Pixel (1023, 3) lies on the atlas edge but inside the clipped rectangle. It has no set
    // neighbours, so it smooths to 0.
    EXPECT_TRUE(PixelIs(out, 1023, 3, {0, 0, 0, 0}));  // inner, nothing set around
    EXPECT_TRUE(PixelIs(out, 999, 1, {255, 255, 255, 0}));
    // The second rectangle covers -3 to 1 on both axes, so (1, 1) is its bottom-right corner, a
    // border pixel, and (2, 2) lies outside it.
    EXPECT_TRUE(PixelIs(out, 1, 1, {0, 0, 0, 0}));
    EXPECT_TRUE(PixelIs(out, 2, 2, {255, 255, 255, 0}));
}

// ---------------------------------------------------------------------------
// FreeType without a window

class FontLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The globals are reset on both sides of each test, so headless and drawing flags set by
        // one test never reach another.
        ResetGlobalState();
        ASSERT_TRUE(InitFontLibrary());
    }
    void TearDown() override {
        ShutdownFontLibrary();
        ResetGlobalState();
    }
};

enum class NoDrawing { kHeadless, kDrawingOff, kNoContext };

class FontWithoutGL : public FontLibraryTest, public ::testing::WithParamInterface<NoDrawing> {};

TEST_P(FontWithoutGL, LoadsMetricsButMakesNoGLObjects) {
    GlobalState& g = Global();
    // The three modes are: headless; drawing off without headless; and both flags left for
    // drawing. This fixture opens no window, so even the last mode has no GL context.
    g.headless = GetParam() == NoDrawing::kHeadless;
    g.drawingEnabled = GetParam() != NoDrawing::kDrawingOff && !g.headless;
    CaptureStderr();
    Font font(kSans);
    const std::string err = GetCapturedStderr();

    ASSERT_TRUE(font.IsLoaded());
    EXPECT_GT(font.GetFaceGlyphCount(), 256);
    // When loading works, exactly one line is written, and it reports the face's glyph count.
    EXPECT_EQ(err, "Booted font with " + std::to_string(font.GetFaceGlyphCount()) + " glyphs\n");
    // No texture or display lists are made here. GetTextWidth then gives 0, whereas an unloaded
    // font gives 1 (see MissingFileGivesAQuietUnloadedFont).
    EXPECT_EQ(font.GetAtlasTexture(), 0u);
    EXPECT_EQ(font.GetAtlasWidth(), 1024.0f);
    EXPECT_GT(font.GetAtlasHeight(), 60.0f);
    EXPECT_EQ(font.GetTextWidth("Anything"), 0.0f);

    const FontGlyph& a = font.GetGlyph('A');
    ASSERT_TRUE(a.present);
    EXPECT_EQ(a.displayList, 0u);
    // Cap height of a 60-pixel face.
    EXPECT_GT(a.height, 35.0f);
    EXPECT_LT(a.height, 60.0f);
    EXPECT_TRUE(font.GetGlyph(' ').present) << "a space has a glyph (and an advance) even with no pixels";
    EXPECT_EQ(font.GetGlyph(' ').width, 0.0f);
    EXPECT_FALSE(font.GetGlyph(1).present) << "control codes have no glyph in this face";
    // Codes below 0 or above 255 are outside the font's table and read as not present.
    EXPECT_FALSE(font.GetGlyph(-1).present);
    EXPECT_FALSE(font.GetGlyph(256).present);
}

INSTANTIATE_TEST_SUITE_P(Modes, FontWithoutGL,
                         ::testing::Values(NoDrawing::kHeadless, NoDrawing::kDrawingOff, NoDrawing::kNoContext));

// Each present glyph must lie inside the atlas. Each pair of present glyphs must not overlap,
// unless one of them has no width.
TEST_F(FontLibraryTest, RealFaceGlyphsStayInsideTheAtlasWithoutOverlapping) {
    Global().headless = true;
    CaptureStderr();
    Font font(kSansBold);
    GetCapturedStderr();
    ASSERT_TRUE(font.IsLoaded());
    std::vector<const FontGlyph*> placed;
    for (int code = 0; code < Font::kGlyphCount; ++code) {
        const FontGlyph& g = font.GetGlyph(code);
        if (!g.present) continue;
        EXPECT_GE(g.x, 0.0f);
        EXPECT_LE(g.x + g.width, 1024.0f) << code;
        EXPECT_LE(g.y + g.height, font.GetAtlasHeight()) << code;
        for (const FontGlyph* other : placed) {
            // Two rectangles are apart when one ends at or before the other starts on either axis.
            // Touching edges count as apart.
            const bool apart = g.x >= other->x + other->width || other->x >= g.x + g.width ||
                               g.y >= other->y + other->height || other->y >= g.y + g.height;
            EXPECT_TRUE(apart || g.width == 0 || other->width == 0) << "code " << code;
        }
        placed.push_back(&g);
    }
    // Requiring a minimum count stops the overlap check from passing on a nearly empty table.
    EXPECT_GT(placed.size(), 180u);
}

TEST_F(FontLibraryTest, SizeSelectsTheRasterisationHeight) {
    Global().headless = true;
    CaptureStderr();
    Font standard(kSans);
    // The height of "A" must be the same for the default, -30, 0, and -30 with flags 0x7F. A size
    // of 30 gives about half that height and a shorter atlas.
    Font systemSize(kSans, -30);
    Font zero(kSans, 0);
    Font small(kSans, 30);
    Font reservedFlags(kSans, -30, 0x7F);
    GetCapturedStderr();
    const float a = standard.GetGlyph('A').height;
    EXPECT_EQ(systemSize.GetGlyph('A').height, a);
    EXPECT_EQ(zero.GetGlyph('A').height, a);
    EXPECT_EQ(reservedFlags.GetGlyph('A').height, a);
    EXPECT_NEAR(small.GetGlyph('A').height, a / 2.0f, 2.0f);
    EXPECT_LT(small.GetAtlasHeight(), standard.GetAtlasHeight());
}

TEST_F(FontLibraryTest, MissingFileGivesAQuietUnloadedFont) {
    Global().headless = true;
    CaptureStderr();
    // A missing file must stay silent. Neither the constructor nor either draw call may write to
    // stderr.
    Font font("/nonexistent/NoSuchFont.ttf");
    font.DrawText(3.0f, 4.0f, 8, "text");
    font.DrawGlyphsAtPen("text", 0x20);
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_FALSE(font.IsLoaded());
    // An unloaded font reports a width of 1, both for text and for a null pointer.
    EXPECT_EQ(font.GetTextWidth("text"), 1.0f);
    EXPECT_EQ(font.GetTextWidth(nullptr), 1.0f);
    EXPECT_FALSE(font.GetGlyph('A').present);
}

TEST_F(FontLibraryTest, DamagedFileIsNamedOnceAndNotLoaded) {
    Global().headless = true;
    // The file is made in a fresh temporary directory, and the path appears in the expected
    // message.
    const std::string path = MakeTempDir("font") + "/Broken.ttf";
    {
        std::ofstream out(path, std::ios::binary);
        const char bytes[] = "\0\1\0\0garbage that is no font at all";
        // sizeof counts the literal's closing zero, so one byte less writes exactly the literal's
        // contents. The embedded zero bytes are written too.
        out.write(bytes, sizeof bytes - 1);
    }
    CaptureStderr();
    Font font(path.c_str());
    const std::string err = GetCapturedStderr();
    EXPECT_FALSE(font.IsLoaded());
    // A bad file is reported on one line that names its path. The line that a successful load
    // would print never appears.
    EXPECT_NE(err.find(path), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(err.find("Booted font"), std::string::npos);
}

TEST_F(FontLibraryTest, FontsNeedTheLibraryAndOutliveItSafely) {
    Global().headless = true;
    CaptureStderr();
    Font early(kSans);  // built while the library is up
    // Shutting down the library while early still exists tests both directions: building a font
    // with no library, and a font outliving the library.
    ShutdownFontLibrary();
    Font orphan(kSans);  // built while it is down
    const std::string err = GetCapturedStderr();
    // Across both constructions, exactly one line is written in total.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_FALSE(orphan.IsLoaded());
    EXPECT_EQ(orphan.GetTextWidth("x"), 1.0f);
    // The library took the early font's face with it: the font no longer
    // reaches into FreeType, and its destructor must not free the face again.
    EXPECT_EQ(early.GetFaceGlyphCount(), 0);
    // This draw must not reach the face that the shutdown already released.
    early.DrawText(0.0f, 0.0f, 0, "A");
    EXPECT_TRUE(InitFontLibrary());
    // Repeated starts both report success.
    EXPECT_TRUE(InitFontLibrary()) << "a second start is harmless";
    EXPECT_EQ(early.GetFaceGlyphCount(), 0) << "a new library does not revive the old face";
}

TEST_F(FontLibraryTest, DeleteFontDestroysARegisteredFont) {
    Global().headless = true;
    CaptureStderr();
    // The font is held through its RootObject base, as DeleteFont takes it. Under the sanitiser, a
    // wrong deletion path would show up.
    RootObject* font = new Font(kSans);
    GetCapturedStderr();
    // A Font made with new carries the type kNone.
    EXPECT_EQ(font->type, ObjectType::kNone);
    DeleteFont(font);  // the sanitiser reports a leak or a bad free
}

}  // namespace
