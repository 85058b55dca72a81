// Fonts drawn in a real window under Xvfb: the atlas texture and the glyphs'
// display lists, and the glyphs' orientation and placement, pinned by
// reading pixels back.

#include "resource/Font.h"

#include "core/GlobalState.h"
#include "platform/GLWindowFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// These paths are absolute system font locations. Each test that needs a loaded face asserts
// IsLoaded, so a machine without these DejaVu files fails at that assertion rather than skipping.
const char* const kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Window size in pixels. Picture indexes its buffer with kW, and SetUp's projection maps one unit
// to one pixel of this size, so all three must stay in step.
constexpr int kW = 480, kH = 360;

// The bounding box of the lit pixels (red above 128) and the picture itself.
struct Picture {
    // Four bytes per pixel, kW * kH pixels, with rows stored top first once Grab has reordered
    // them.
    std::vector<uint8_t> rgba;
    // The bounds start inverted, so the first lit pixel sets both ends of each axis. If nothing is
    // lit, maxX stays at -1, and that is what Empty tests.
    int minX = kW, maxX = -1, minY = kH, maxY = -1;

    // Only the red byte is read, because the tests draw white text over black. For example, pixel
    // (2, 1) starts at byte (1 * 480 + 2) * 4 = 1928.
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
        // Gaps inside the row are counted. For example, lit pixels at x 10 and x 14 give a span of
        // 5, whatever lies between them.
        return first < 0 ? 0 : last - first + 1;
    }
    // The narrow end of an "A" is its apex.
    bool ApexOnTop() const {
        // This compares the row a fifth of the height below the top with the row a fifth above the
        // bottom. For h 40 these are rows minY + 8 and maxY - 8. An upright A is narrower at the
        // first of these rows, and an inverted one at the second.
        const int h = maxY - minY + 1;
        return Span(minY + h / 5) < Span(maxY - h / 5);
    }
};

class FontWindow : public GLWindowTest {
protected:
    // This method sets up the fixed GL state that every pixel test relies on: viewport,
    // projection, texturing, blending and a white colour. It then clears to black and saves Font's
    // two static switches.
    void SetUp() override {
        GLWindowTest::SetUp();
        ASSERT_TRUE(InitFontLibrary());
        ASSERT_NE(Open(kW, kH, ""), nullptr);
        // The virtual screen's projection: y down, one unit a pixel.
        glViewport(0, 0, kW, kH);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // With bottom kH and top 0, y = 0 is the top of the window. Drawn coordinates then match
        // the Picture's top-first rows directly.
        glOrtho(0.0, kW, kH, 0.0, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // The atlas carries its coverage in alpha. White drawn with this blend over black lights a
        // pixel in proportion to that alpha.
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        ClearBlack();
        // These switches are static, so one test that sets them would change every later test.
        // TearDown restores the saved values.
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
        // The constructor reports on stderr (FontTest checks its "Booted font" line). Capturing
        // and discarding that output keeps the test log quiet.
        CaptureStderr();
        auto font = std::make_unique<Font>(path);
        GetCapturedStderr();
        return font;
    }

    static Picture Grab() {
        Picture p;
        p.rgba.resize(static_cast<size_t>(kW) * kH * 4);
        // glFinish makes sure every queued draw has reached the buffer before it is read back.
        glFinish();
        glReadBuffer(GL_BACK);
        // A pack alignment of 1 makes the packing independent of whatever earlier GL state left
        // behind. A row here is kW * 4 = 1920 bytes.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        std::vector<uint8_t> rows(p.rgba.size());
        glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        // GL reads bottom row first; the picture is kept top row first.
        for (int y = 0; y < kH; ++y)
            std::copy_n(&rows[static_cast<size_t>(kH - 1 - y) * kW * 4], kW * 4, &p.rgba[static_cast<size_t>(y) * kW * 4]);
        // The bounds are taken after the flip, so minY is the topmost lit row on screen.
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

    // GL matrices are column-major, so element 12 is the x translation. The tests read it to see
    // where drawing left the pen.
    static float ModelViewX() {
        float m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        return m[12];
    }

    bool savedSkip_ = false, savedContinue_ = false;
};

// The atlas must be 1024 pixels wide with nearest filtering and clamped edges. Three sample codes
// across the range must each have a display list. The unpack alignment must read back as GL's
// default of 4 after loading.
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
    // yScale is applied with glScalef before drawing. A value of -1 mirrors the frame about the
    // pen at y = 100.
    float yScale;      // the caller's transform: 1 y-down, -1 y-up
    // This value is passed unchanged as DrawText's flags argument.
    int flags;
    float flip;        // the font's vertical flip factor
    float fontScale;
    bool upright;      // apex on top
    bool aboveLine;    // the glyph stands on y = 100 rather than hanging under it
};

// gtest uses this overload to print a failing parameter by its name instead of as raw bytes.
void PrintTo(const OrientationCase& c, std::ostream* os) { *os << c.name; }

class FontOrientation : public FontWindow, public ::testing::WithParamInterface<OrientationCase> {};

TEST_P(FontOrientation, LetterAIsPlacedAndTurnedAsAsked) {
    const OrientationCase& c = GetParam();
    auto font = LoadFont(kSansBold);
    ASSERT_TRUE(font->IsLoaded());
    font->SetVerticalFlip(c.flip);
    font->SetScale(c.fontScale);
    // The expected on-screen size is the glyph's size in the atlas times the font scale. At scale
    // 2, a 40-pixel glyph should cover about 80 rows.
    const float glyphH = font->GetGlyph('A').height * c.fontScale;
    const float glyphW = font->GetGlyph('A').width * c.fontScale;

    // The pen origin is (100, 100). The scale that follows turns the y-down screen into a y-up
    // frame about that point.
    glTranslatef(100.0f, 100.0f, 0.0f);
    glScalef(1.0f, c.yScale, 1.0f);
    font->DrawText(0.0f, 0.0f, c.flags, "A");
    const Picture p = Grab();

    ASSERT_FALSE(p.Empty());
    EXPECT_EQ(p.ApexOnTop(), c.upright);
    // The smoothing clears each glyph's border, so the lit box is a pixel or
    // two inside the glyph's rectangle.
    const int h = p.maxY - p.minY + 1, w = p.maxX - p.minX + 1;
    // The tolerance grows with the scale, because the smoothed border scales with the glyph. Scale
    // 1 allows 6 pixels of height and scale 2 allows 10.
    EXPECT_NEAR(h, glyphH, 4.0f * c.fontScale + 2.0f);
    EXPECT_NEAR(w, glyphW, 4.0f * c.fontScale + 3.0f);
    // The glyph starts at the pen, x = 100. A two-pixel slack on the left allows for edge
    // blending.
    EXPECT_GE(p.minX, 98);
    EXPECT_LE(p.maxX, 100 + static_cast<int>(glyphW) + 4);
    // A glyph standing on the line ends at row 99, just above y = 100. A hanging glyph starts at
    // row 100. The slack is 3 pixels per unit of scale.
    if (c.aboveLine) {
        EXPECT_NEAR(p.maxY, 99, 3.0f * c.fontScale);
    } else {
        EXPECT_NEAR(p.minY, 100, 3.0f * c.fontScale);
    }
    // Everything away from the glyph stays black.
    EXPECT_FALSE(p.Lit(50, 50));
    EXPECT_FALSE(p.Lit(300, 300));
}

// The name generator gives each instantiated test its case name, so a failure reads as
// FontOrientation/.../FpsTextTransform.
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

// The picture of a lone "A" is the reference. Each string below adds bytes above 127 or a control
// code around that same "A". Identical bytes then prove those codes neither draw nor move the pen.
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
        // Comparing the whole RGBA buffer is stricter than comparing bounds. A shift of one pixel
        // in the A would fail it.
        EXPECT_EQ(Grab().rgba, plain.rgba) << "text with " << int(static_cast<unsigned char>(text[0]));
    }

    // With ContinuePen on, the modelview keeps the translation left by the draw, so ModelViewX
    // gives the total advance.
    Font::SetContinuePen(true);
    font->BindAtlas();
    font->DrawGlyphsAtPen("A", 0);
    const float advanceA = ModelViewX();
    EXPECT_GT(advanceA, 30.0f);
    glLoadIdentity();
    font->DrawGlyphsAtPen("\xC3" "A\x01\xC3", 0);
    // Exact equality shows that the three skipped bytes add exactly nothing to the advance of the
    // single A.
    EXPECT_EQ(ModelViewX(), advanceA);
}

// With ContinuePen off, DrawGlyphsAtPen undoes its own translation. With it on, consecutive calls
// add up as one line.
TEST_F(FontWindow, PenReturnsUnlessContinuePenIsSet) {
    auto font = LoadFont(kSans);
    font->BindAtlas();
    Font::SetContinuePen(false);
    font->DrawGlyphsAtPen("Hello", 0x20);
    // "Hello" advances the pen, yet x reads back 0, so the call restored the matrix.
    EXPECT_EQ(ModelViewX(), 0.0f);
    Font::SetContinuePen(true);
    font->DrawGlyphsAtPen("Hel", 0x20);
    const float afterHel = ModelViewX();
    font->DrawGlyphsAtPen("lo", 0x20);
    const float afterHello = ModelViewX();
    glLoadIdentity();
    font->DrawGlyphsAtPen("Hello", 0x20);
    EXPECT_GT(afterHel, 0.0f);
    // "Hel" then "lo" must end exactly where "Hello" in one call ends, so no per-call offset
    // creeps in.
    EXPECT_EQ(afterHello, ModelViewX()) << "two calls continue one line";

    // DrawText always leaves the pen where it found it.
    glLoadIdentity();
    // Scale 0.5 makes the translations fractional, so the return to the origin is checked within
    // 1e-4 rather than exactly.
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

// Some caller texture is bound before the draw. The case then decides whether DrawText leaves the
// font atlas or the caller's texture bound.
TEST_P(FontState, IsolationAndSkipAtlasBindDecideWhatIsBoundAfterwards) {
    const StateCase& c = GetParam();
    auto font = LoadFont(kSans);
    GLuint other = 0;
    // A distinct texture name lets the final binding be told apart from both the atlas and no
    // binding at all.
    glGenTextures(1, &other);
    glBindTexture(GL_TEXTURE_2D, other);
    Font::SetSkipAtlasBind(c.skipBind);
    font->DrawText(c.x, 0.0f, c.flags, "Hi");
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    // Only a plain draw, at x 0 with no flags and binding not skipped, leaves the atlas bound. A
    // nonzero x, flags 0x08, or the skip switch each leave the caller's texture in place.
    EXPECT_EQ(static_cast<GLuint>(bound), c.atlasBoundAfter ? font->GetAtlasTexture() : other);
    // In every case the pen ends where it began.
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

// A font whose file is missing must neither light a pixel nor move the pen through either drawing
// entry point. This holds even with flags and a live window.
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
