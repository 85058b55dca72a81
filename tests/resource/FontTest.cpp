// Fonts: the atlas steps on plain numbers (layout, coverage cut, smoothing),
// the FreeType side without a window (metrics, failures, the library's
// lifetime) and real drawing under Xvfb, where the glyphs' orientation and
// placement are pinned by reading pixels back.

#include "resource/Font.h"

#include "core/GlobalState.h"
#include "platform/GLWindowFixture.h"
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

const char* const kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// ---------------------------------------------------------------------------
// Layout

struct LayoutCase {
    const char* name;
    std::vector<GlyphSize> sizes;
    std::vector<std::pair<int64_t, int64_t>> places;  // expected x, y
    int64_t height;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class FontLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(FontLayout, PlacesGlyphsAndSizesTheAtlas) {
    const LayoutCase& c = GetParam();
    const AtlasLayout layout = LayoutAtlas(c.sizes);
    ASSERT_EQ(layout.rects.size(), c.places.size());
    for (size_t i = 0; i < c.places.size(); ++i) {
        EXPECT_EQ(layout.rects[i].x, c.places[i].first) << "glyph " << i;
        EXPECT_EQ(layout.rects[i].y, c.places[i].second) << "glyph " << i;
    }
    EXPECT_EQ(layout.height, c.height);
}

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
    const uint8_t* p = At(atlas, x, y);
    for (int i = 0; i < 4; ++i) {
        if (p[i] != want[i]) {
            return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is " << int(p[0]) << "," << int(p[1])
                                                 << "," << int(p[2]) << "," << int(p[3]);
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(FontAtlas, BlankAtlasIsTransparentWhiteAndRefusesAbsurdHeights) {
    const std::vector<uint8_t> atlas = MakeBlankAtlas(3);
    ASSERT_EQ(atlas.size(), 1024u * 3 * 4);
    for (int x : {0, 511, 1023}) EXPECT_TRUE(PixelIs(atlas, x, 2, {255, 255, 255, 0}));
    EXPECT_TRUE(MakeBlankAtlas(0).empty());
    EXPECT_TRUE(MakeBlankAtlas(-4).empty());
    EXPECT_TRUE(MakeBlankAtlas(kFontAtlasMaxHeight + 1).empty());
}

TEST(FontAtlas, CoverageAbove191IsKeptInAllChannelsTheRestBecomesZero) {
    std::vector<uint8_t> atlas = MakeBlankAtlas(4);
    const uint8_t coverage[] = {0, 100, 191, 192, 255};
    WriteGlyphCoverage(atlas, 4, {10, 2, 5, 1}, coverage, 5, 1, 5);
    const int want[] = {0, 0, 0, 192, 255};
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(PixelIs(atlas, 10 + i, 2, {want[i], want[i], want[i], want[i]}));
    EXPECT_TRUE(PixelIs(atlas, 9, 2, {255, 255, 255, 0}));
    EXPECT_TRUE(PixelIs(atlas, 15, 2, {255, 255, 255, 0}));
}

TEST(FontAtlas, CoverageUsesTheStrideAndClipsAtTheAtlasEdges) {
    std::vector<uint8_t> atlas = MakeBlankAtlas(3);
    // Two rows of three, four bytes apart (the fourth byte is padding).
    const uint8_t coverage[] = {200, 201, 202, 1, 210, 211, 212, 1};
    WriteGlyphCoverage(atlas, 3, {0, 0, 3, 2}, coverage, 3, 2, 4);
    EXPECT_TRUE(PixelIs(atlas, 0, 1, {210, 210, 210, 210}));
    EXPECT_TRUE(PixelIs(atlas, 2, 0, {202, 202, 202, 202}));
    EXPECT_TRUE(PixelIs(atlas, 3, 0, {255, 255, 255, 0}));

    // Past the right and bottom edges, and from above and left: what is
    // inside lands, the rest is dropped (the sanitiser sees any stray write).
    std::vector<uint8_t> full(2000 * 5, 250);
    WriteGlyphCoverage(atlas, 3, {1020, 1, 2000, 5}, full.data(), 2000, 5, 2000);
    EXPECT_TRUE(PixelIs(atlas, 1023, 2, {250, 250, 250, 250}));
    EXPECT_TRUE(PixelIs(atlas, 1019, 2, {255, 255, 255, 0}));
    WriteGlyphCoverage(atlas, 3, {-5, -5, 7, 6}, full.data(), 7, 6, 7);
    EXPECT_TRUE(PixelIs(atlas, 1, 0, {250, 250, 250, 250}));
    EXPECT_TRUE(PixelIs(atlas, 2, 0, {202, 202, 202, 202}));

    // A stride shorter than a row would read the wrong bytes: nothing written.
    std::vector<uint8_t> untouched = MakeBlankAtlas(3);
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
    std::vector<uint8_t> atlas = MakeBlankAtlas(oy + h + 2);
    std::vector<uint8_t> coverage;
    for (const char* row : c.pattern)
        for (int x = 0; x < w; ++x) coverage.push_back(row[x] == '#' ? 255 : 0);
    const AtlasRect rect{ox, oy, w, h};
    WriteGlyphCoverage(atlas, oy + h + 2, rect, coverage.data(), w, h, w);
    const std::vector<uint8_t> before = atlas;

    const std::vector<uint8_t> out = SmoothAtlas(atlas, oy + h + 2, {rect});
    EXPECT_EQ(atlas, before) << "the input is left alone";
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int v = c.want[y][x];
            EXPECT_TRUE(PixelIs(out, ox + x, oy + y, {v, v, v, v}));
        }
    }
    EXPECT_TRUE(PixelIs(out, ox - 1, oy, {255, 255, 255, 0}));
    EXPECT_TRUE(PixelIs(out, ox + w, oy + h - 1, {255, 255, 255, 0}));
    EXPECT_TRUE(PixelIs(out, ox, oy + h, {255, 255, 255, 0}));
}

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
    const std::vector<uint8_t> out = SmoothAtlas(atlas, 4, {{1000, 1, 2000, 10}, {-3, -3, 5, 5}});
    EXPECT_TRUE(PixelIs(out, 1000, 1, {0, 0, 0, 0}));  // its top-left corner: border
    EXPECT_TRUE(PixelIs(out, 1023, 3, {0, 0, 0, 0}));  // inner, nothing set around
    EXPECT_TRUE(PixelIs(out, 999, 1, {255, 255, 255, 0}));
    EXPECT_TRUE(PixelIs(out, 1, 1, {0, 0, 0, 0}));
    EXPECT_TRUE(PixelIs(out, 2, 2, {255, 255, 255, 0}));
}

// ---------------------------------------------------------------------------
// FreeType without a window

class FontLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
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
    g.headless = GetParam() == NoDrawing::kHeadless;
    g.drawingEnabled = GetParam() != NoDrawing::kDrawingOff && !g.headless;
    CaptureStderr();
    Font font(kSans);
    const std::string err = GetCapturedStderr();

    ASSERT_TRUE(font.IsLoaded());
    EXPECT_GT(font.GetFaceGlyphCount(), 256);
    EXPECT_EQ(err, "Booted font with " + std::to_string(font.GetFaceGlyphCount()) + " glyphs\n");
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
    EXPECT_FALSE(font.GetGlyph(-1).present);
    EXPECT_FALSE(font.GetGlyph(256).present);
}

INSTANTIATE_TEST_SUITE_P(Modes, FontWithoutGL,
                         ::testing::Values(NoDrawing::kHeadless, NoDrawing::kDrawingOff, NoDrawing::kNoContext));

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
            const bool apart = g.x >= other->x + other->width || other->x >= g.x + g.width ||
                               g.y >= other->y + other->height || other->y >= g.y + g.height;
            EXPECT_TRUE(apart || g.width == 0 || other->width == 0) << "code " << code;
        }
        placed.push_back(&g);
    }
    EXPECT_GT(placed.size(), 180u);
}

TEST_F(FontLibraryTest, SizeSelectsTheRasterisationHeight) {
    Global().headless = true;
    CaptureStderr();
    Font standard(kSans);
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
    Font font("/nonexistent/NoSuchFont.ttf");
    font.DrawText(3.0f, 4.0f, 8, "text");
    font.DrawGlyphsAtPen("text", 0x20);
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_FALSE(font.IsLoaded());
    EXPECT_EQ(font.GetTextWidth("text"), 1.0f);
    EXPECT_EQ(font.GetTextWidth(nullptr), 1.0f);
    EXPECT_FALSE(font.GetGlyph('A').present);
}

TEST_F(FontLibraryTest, DamagedFileIsNamedOnceAndNotLoaded) {
    Global().headless = true;
    const std::string path = MakeTempDir("font") + "/Broken.ttf";
    {
        std::ofstream out(path, std::ios::binary);
        const char bytes[] = "\0\1\0\0garbage that is no font at all";
        out.write(bytes, sizeof bytes - 1);
    }
    CaptureStderr();
    Font font(path.c_str());
    const std::string err = GetCapturedStderr();
    EXPECT_FALSE(font.IsLoaded());
    EXPECT_NE(err.find(path), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(err.find("Booted font"), std::string::npos);
}

TEST_F(FontLibraryTest, FontsNeedTheLibraryAndOutliveItSafely) {
    Global().headless = true;
    CaptureStderr();
    Font early(kSans);  // built while the library is up
    ShutdownFontLibrary();
    Font orphan(kSans);  // built while it is down
    const std::string err = GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_FALSE(orphan.IsLoaded());
    EXPECT_EQ(orphan.GetTextWidth("x"), 1.0f);
    // The library took the early font's face with it: the font no longer
    // reaches into FreeType, and its destructor must not free the face again.
    EXPECT_EQ(early.GetFaceGlyphCount(), 0);
    early.DrawText(0.0f, 0.0f, 0, "A");
    EXPECT_TRUE(InitFontLibrary());
    EXPECT_TRUE(InitFontLibrary()) << "a second start is harmless";
    EXPECT_EQ(early.GetFaceGlyphCount(), 0) << "a new library does not revive the old face";
}

TEST_F(FontLibraryTest, DeleteFontDestroysARegisteredFont) {
    Global().headless = true;
    CaptureStderr();
    RootObject* font = new Font(kSans);
    GetCapturedStderr();
    EXPECT_EQ(font->type, ObjectType::kNone);
    DeleteFont(font);  // the sanitiser reports a leak or a bad free
}

// ---------------------------------------------------------------------------
// Drawing in a real window

constexpr int kW = 480, kH = 360;

// The bounding box of the lit pixels (red above 128) and the picture itself.
struct Picture {
    std::vector<uint8_t> rgba;
    int minX = kW, maxX = -1, minY = kH, maxY = -1;

    bool Lit(int x, int y) const { return rgba[(static_cast<size_t>(y) * kW + x) * 4] > 128; }
    bool Empty() const { return maxX < 0; }
    // Columns from the first to the last lit pixel of row y (0 when none).
    int Span(int y) const {
        int first = -1, last = -1;
        for (int x = 0; x < kW; ++x) {
            if (!Lit(x, y)) continue;
            if (first < 0) first = x;
            last = x;
        }
        return first < 0 ? 0 : last - first + 1;
    }
    // The narrow end of an "A" is its apex.
    bool ApexOnTop() const {
        const int h = maxY - minY + 1;
        return Span(minY + h / 5) < Span(maxY - h / 5);
    }
};

class FontWindow : public GLWindowTest {
protected:
    void SetUp() override {
        GLWindowTest::SetUp();
        ASSERT_TRUE(InitFontLibrary());
        ASSERT_NE(Open(kW, kH, ""), nullptr);
        // The virtual screen's projection: y down, one unit a pixel.
        glViewport(0, 0, kW, kH);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0.0, kW, kH, 0.0, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        ClearBlack();
        savedSkip_ = Font::GetSkipAtlasBind();
        savedContinue_ = Font::GetContinuePen();
    }
    void TearDown() override {
        Font::SetSkipAtlasBind(savedSkip_);
        Font::SetContinuePen(savedContinue_);
        GLWindowTest::TearDown();
        ShutdownFontLibrary();
    }

    static std::unique_ptr<Font> LoadFont(const char* path) {
        CaptureStderr();
        auto font = std::make_unique<Font>(path);
        GetCapturedStderr();
        return font;
    }

    static Picture Grab() {
        Picture p;
        p.rgba.resize(static_cast<size_t>(kW) * kH * 4);
        glFinish();
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        std::vector<uint8_t> rows(p.rgba.size());
        glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        // GL reads bottom row first; the picture is kept top row first.
        for (int y = 0; y < kH; ++y)
            std::copy_n(&rows[static_cast<size_t>(kH - 1 - y) * kW * 4], kW * 4, &p.rgba[static_cast<size_t>(y) * kW * 4]);
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                if (!p.Lit(x, y)) continue;
                p.minX = std::min(p.minX, x);
                p.maxX = std::max(p.maxX, x);
                p.minY = std::min(p.minY, y);
                p.maxY = std::max(p.maxY, y);
            }
        }
        return p;
    }

    static float ModelViewX() {
        float m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        return m[12];
    }

    bool savedSkip_ = false, savedContinue_ = false;
};

TEST_F(FontWindow, BuildsTheAtlasTextureAndOneListPerGlyph) {
    auto font = LoadFont(kSansBold);
    ASSERT_TRUE(font->IsLoaded());
    ASSERT_NE(font->GetAtlasTexture(), 0u);
    glBindTexture(GL_TEXTURE_2D, font->GetAtlasTexture());
    GLint w = 0, h = 0, mag = 0, wrap = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrap);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, static_cast<GLint>(font->GetAtlasHeight()));
    EXPECT_EQ(mag, GL_NEAREST);
    EXPECT_EQ(wrap, GL_CLAMP_TO_EDGE);
    for (int code : {int(' '), int('A'), int('~')}) EXPECT_TRUE(glIsList(font->GetGlyph(code).displayList)) << code;
    GLint unpack = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
    EXPECT_EQ(unpack, 4) << "the upload's unpack alignment does not leak out";
}

struct OrientationCase {
    const char* name;
    float yScale;      // the caller's transform: 1 y-down, -1 y-up
    int flags;
    float flip;        // the font's vertical flip factor
    float fontScale;
    bool upright;      // apex on top
    bool aboveLine;    // the glyph stands on y = 100 rather than hanging under it
};

void PrintTo(const OrientationCase& c, std::ostream* os) { *os << c.name; }

class FontOrientation : public FontWindow, public ::testing::WithParamInterface<OrientationCase> {};

TEST_P(FontOrientation, LetterAIsPlacedAndTurnedAsAsked) {
    const OrientationCase& c = GetParam();
    auto font = LoadFont(kSansBold);
    ASSERT_TRUE(font->IsLoaded());
    font->SetVerticalFlip(c.flip);
    font->SetScale(c.fontScale);
    const float glyphH = font->GetGlyph('A').height * c.fontScale;
    const float glyphW = font->GetGlyph('A').width * c.fontScale;

    glTranslatef(100.0f, 100.0f, 0.0f);
    glScalef(1.0f, c.yScale, 1.0f);
    font->DrawText(0.0f, 0.0f, c.flags, "A");
    const Picture p = Grab();

    ASSERT_FALSE(p.Empty());
    EXPECT_EQ(p.ApexOnTop(), c.upright);
    // The smoothing clears each glyph's border, so the lit box is a pixel or
    // two inside the glyph's rectangle.
    const int h = p.maxY - p.minY + 1, w = p.maxX - p.minX + 1;
    EXPECT_NEAR(h, glyphH, 4.0f * c.fontScale + 2.0f);
    EXPECT_NEAR(w, glyphW, 4.0f * c.fontScale + 3.0f);
    EXPECT_GE(p.minX, 98);
    EXPECT_LE(p.maxX, 100 + static_cast<int>(glyphW) + 4);
    if (c.aboveLine) {
        EXPECT_NEAR(p.maxY, 99, 3.0f * c.fontScale);
    } else {
        EXPECT_NEAR(p.minY, 100, 3.0f * c.fontScale);
    }
    // Everything away from the glyph stays black.
    EXPECT_FALSE(p.Lit(50, 50));
    EXPECT_FALSE(p.Lit(300, 300));
}

INSTANTIATE_TEST_SUITE_P(
    Transforms, FontOrientation,
    ::testing::Values(
        // The frame-rate text: y-up transform, centred and mirrored.
        OrientationCase{"FpsTextTransform", -1.0f, 0x28, 1.0f, 1.0f, true, true},
        OrientationCase{"YUpWithoutMirrorIsUpsideDown", -1.0f, 0x08, 1.0f, 1.0f, false, false},
        OrientationCase{"FlipFactorMirrorsLikeTheFlag", -1.0f, 0x08, -1.0f, 1.0f, true, true},
        OrientationCase{"FlagAndFactorTogetherMirrorOnce", -1.0f, 0x28, -1.0f, 1.0f, true, true},
        OrientationCase{"YDownScreenUnflagged", 1.0f, 0, 1.0f, 1.0f, true, true},
        OrientationCase{"ScaleTwoDoublesAroundThePen", -1.0f, 0x28, 1.0f, 2.0f, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FontWindow, BytesAbove127AndMissingGlyphsDrawNothingAndDoNotAdvance) {
    auto font = LoadFont(kSansBold);
    ASSERT_TRUE(font->IsLoaded());
    ASSERT_TRUE(font->GetGlyph(0xC3).present) << "the face has the Latin-1 glyph, yet it is never drawn";
    ASSERT_FALSE(font->GetGlyph(1).present);

    font->DrawText(100.0f, 100.0f, 0, "A");
    const Picture plain = Grab();
    ASSERT_FALSE(plain.Empty());
    for (const char* text : {"\xC3" "A", "\x01" "A", "\xFF\x80" "A\xE9"}) {
        ClearBlack();
        font->DrawText(100.0f, 100.0f, 0, text);
        EXPECT_EQ(Grab().rgba, plain.rgba) << "text with " << int(static_cast<unsigned char>(text[0]));
    }

    Font::SetContinuePen(true);
    font->BindAtlas();
    font->DrawGlyphsAtPen("A", 0);
    const float advanceA = ModelViewX();
    EXPECT_GT(advanceA, 30.0f);
    glLoadIdentity();
    font->DrawGlyphsAtPen("\xC3" "A\x01\xC3", 0);
    EXPECT_EQ(ModelViewX(), advanceA);
}

TEST_F(FontWindow, PenReturnsUnlessContinuePenIsSet) {
    auto font = LoadFont(kSans);
    font->BindAtlas();
    Font::SetContinuePen(false);
    font->DrawGlyphsAtPen("Hello", 0x20);
    EXPECT_EQ(ModelViewX(), 0.0f);
    Font::SetContinuePen(true);
    font->DrawGlyphsAtPen("Hel", 0x20);
    const float afterHel = ModelViewX();
    font->DrawGlyphsAtPen("lo", 0x20);
    const float afterHello = ModelViewX();
    glLoadIdentity();
    font->DrawGlyphsAtPen("Hello", 0x20);
    EXPECT_GT(afterHel, 0.0f);
    EXPECT_EQ(afterHello, ModelViewX()) << "two calls continue one line";

    // DrawText always leaves the pen where it found it.
    glLoadIdentity();
    font->SetScale(0.5f);
    font->DrawText(0.0f, 0.0f, 0, "Hello");
    EXPECT_NEAR(ModelViewX(), 0.0f, 1e-4f);
}

struct StateCase {
    const char* name;
    float x;
    int flags;
    bool skipBind;
    bool atlasBoundAfter;  // else the caller's texture is still bound
};

void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

class FontState : public FontWindow, public ::testing::WithParamInterface<StateCase> {};

TEST_P(FontState, IsolationAndSkipAtlasBindDecideWhatIsBoundAfterwards) {
    const StateCase& c = GetParam();
    auto font = LoadFont(kSans);
    GLuint other = 0;
    glGenTextures(1, &other);
    glBindTexture(GL_TEXTURE_2D, other);
    Font::SetSkipAtlasBind(c.skipBind);
    font->DrawText(c.x, 0.0f, c.flags, "Hi");
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), c.atlasBoundAfter ? font->GetAtlasTexture() : other);
    EXPECT_NEAR(ModelViewX(), 0.0f, 1e-4f);
    glDeleteTextures(1, &other);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FontState,
    ::testing::Values(StateCase{"PlainDrawLeavesTheAtlasBound", 0.0f, 0, false, true},
                      StateCase{"FlagsIsolateTheState", 0.0f, 0x08, false, false},
                      StateCase{"PositionIsolatesTheState", 5.0f, 0, false, false},
                      StateCase{"SkipAtlasBindKeepsTheCallersTexture", 0.0f, 0, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FontWindow, UnloadedFontDrawsNothing) {
    CaptureStderr();
    Font missing("/nonexistent/NoSuchFont.ttf");
    GetCapturedStderr();
    missing.DrawText(100.0f, 100.0f, 0x28, "Nothing here");
    missing.DrawGlyphsAtPen("Nor here", 0);
    EXPECT_TRUE(Grab().Empty());
    EXPECT_EQ(ModelViewX(), 0.0f);
}

}  // namespace
