#pragma once
// Text drawn with OpenGL quads: a TrueType file is rasterised once by
// FreeType into one glyph atlas texture (1024 pixels wide, as tall as the
// glyphs need), and every character code 0..255 that the face covers gets a
// display list holding its quad. Drawing a character replays its list and
// moves the pen by the glyph's advance.
//
// The atlas is built by three pure steps (layout, coverage, smoothing) that
// know nothing of GL or FreeType, so they are tested on plain numbers. In
// headless runs a font still opens its face and lays its glyphs out, but no
// texture or display list is made and nothing is drawn.

#include <cstdint>
#include <vector>

#include "core/RootObject.h"

// ---------------------------------------------------------------------------
// The FreeType library handle, one for the process. Start-up initialises it
// before the system font is loaded; shut-down releases it after the fonts are
// gone. A font made while it is down is not loaded and draws nothing.

// True when the library is (now or already) up.
bool InitFontLibrary();
// Releases the library. Fonts still alive lose their face with it: they stop
// drawing, and their destructors no longer touch FreeType.
void ShutdownFontLibrary();
bool FontLibraryReady();

// Keeps the library up for as long as it lives.
class FontLibraryHandle {
public:
    FontLibraryHandle() { InitFontLibrary(); }
    ~FontLibraryHandle() { ShutdownFontLibrary(); }
    FontLibraryHandle(const FontLibraryHandle&) = delete;
    FontLibraryHandle& operator=(const FontLibraryHandle&) = delete;
};

// ---------------------------------------------------------------------------
// Atlas building blocks.

constexpr int32_t kFontAtlasWidth = 1024;
// Gap left between glyphs, across and down, so linear filtering at a glyph's
// edge never picks up its neighbour.
constexpr int32_t kFontAtlasGap = 3;
// Tallest atlas we build. A normal face at 60 pixels needs a few hundred
// rows; anything past this comes from a damaged or absurd face.
constexpr int64_t kFontAtlasMaxHeight = 8192;

struct GlyphSize {
    int64_t width = 0;
    int64_t height = 0;
};

// A glyph's place in the atlas, in pixels, y down from the first row.
struct AtlasRect {
    int64_t x = 0;
    int64_t y = 0;
    int64_t width = 0;
    int64_t height = 0;
};

struct AtlasLayout {
    std::vector<AtlasRect> rects;  // one per input size, same order
    int64_t height = 0;            // last row's y + its tallest glyph
};

// Places glyphs left to right, `kFontAtlasGap` apart. A glyph whose right
// edge plus the gap passes the atlas width starts a new row at x 0; the row
// below starts under the tallest glyph of the row above, counting the glyph
// that wrapped. Negative sizes count as 0. Wide glyphs are not narrowed, so
// a rectangle can reach past the atlas width: the writers clip.
AtlasLayout LayoutAtlas(const std::vector<GlyphSize>& sizes);

// A 1024 x `height` RGBA buffer of white at alpha 0 (255, 255, 255, 0), the
// colour linear filtering blends the glyph edges towards. Empty for a height
// outside 1..kFontAtlasMaxHeight.
std::vector<uint8_t> MakeBlankAtlas(int64_t height);

// Writes a glyph's 8-bit coverage (`rows` rows of `width` bytes, `stride`
// bytes apart) at `at`: a value c above 191 becomes (c, c, c, c), anything
// else (0, 0, 0, 0). The cut keeps the glyphs hard-edged; the smoothing pass
// puts back a controlled soft edge. Pixels outside the buffer are dropped; a
// stride shorter than the width writes nothing.
void WriteGlyphCoverage(std::vector<uint8_t>& atlas, int64_t atlasHeight, const AtlasRect& at,
                        const uint8_t* coverage, int64_t width, int64_t rows, int64_t stride);

// The smoothed copy of `atlas`: inside every rectangle, a pixel on the
// rectangle's border becomes 0 (so filtering never bleeds past it), and an
// inner pixel becomes min(255, 32 n) in all four channels, n being the number
// of its four neighbours that are set plus 4 when it is set itself ("set":
// alpha non-zero). Neighbours are read from `atlas`, never from the copy.
// Pixels outside the buffer are ignored.
std::vector<uint8_t> SmoothAtlas(const std::vector<uint8_t>& atlas, int64_t atlasHeight,
                                 const std::vector<AtlasRect>& rects);

// ---------------------------------------------------------------------------

// One character code's entry in the glyph table.
struct FontGlyph {
    float x = 0.0f;       // atlas position and rendered size, in pixels
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    uint32_t displayList = 0;  // 0: not built (headless, or no glyph)
    bool present = false;      // the face has a glyph for this code
};

struct FT_FaceRec_;

class Font : public RootObject {
public:
    static constexpr int kGlyphCount = 256;
    // Rasterisation height for the standard size.
    static constexpr int kStandardPixelHeight = 60;

    // DrawText / DrawGlyphsAtPen flag bits.
    static constexpr int kCentre = 0x08;          // x moves left by half the text width
    // Glyphs mirrored about the baseline. Glyph quads are laid out for the
    // y-down virtual screen (upright, standing on the pen's y); callers that
    // draw under a negative y scale (y up) set this to keep them upright.
    static constexpr int kMirrorVertical = 0x20;

    // `path`: a TrueType file. `size` <= 0 asks for the standard 60-pixel
    // rasterisation (the system font passes -30); a positive size is the pixel
    // height to rasterise at. `flags`: 0 is a TrueType outline font; other
    // bits are reserved and ignored. A file FreeType cannot open, or a
    // font made before InitFontLibrary, gives a font that is not loaded.
    explicit Font(const char* path, int size = -30, int flags = 0);
    ~Font() override;

    // Draws `text` with the pen starting at (x, y) in the current model-view.
    // Non-zero x, y or flags keep the GL state the caller had (model-view
    // and all attributes pushed and popped). Codes 128 and up draw nothing;
    // codes the face lacks are skipped without moving the pen.
    void DrawText(float x, float y, int flags, const char* text);
    // Only the glyph quads, at the current model-view: no state isolation,
    // no scale and no atlas bind (the caller binds it). The pen comes back to
    // where it started, unless the continue-pen switch is set.
    void DrawGlyphsAtPen(const char* text, int flags);
    // 1 when the font is not loaded, 0 otherwise: centring (flag 8) never
    // moves a loaded font's text, and callers rely on that placement.
    float GetTextWidth(const char* text) const;
    // The pen advance `text` takes at scale 1 (what DrawText moves the pen
    // by): codes 128 and up and codes the face lacks count nothing. 0 for a
    // font that is not loaded.
    float MeasureText(const char* text) const;

    void BindAtlas() const;
    void SetScale(float scale) { scale_ = scale; }
    float GetScale() const { return scale_; }
    // -1 mirrors every glyph vertically about the baseline; 1 leaves them.
    void SetVerticalFlip(float factor) { verticalFlip_ = factor; }
    float GetVerticalFlip() const { return verticalFlip_; }
    bool IsLoaded() const { return loaded_; }

    // Out of range: a record with nothing present.
    const FontGlyph& GetGlyph(int code) const;
    float GetAtlasWidth() const { return atlasWidth_; }
    float GetAtlasHeight() const { return atlasHeight_; }
    uint32_t GetAtlasTexture() const { return texture_; }
    long GetFaceGlyphCount() const;

    // Process-wide switches, saved and restored around the console's drawing.
    // Skip-atlas-bind: DrawText leaves the bound texture alone (the caller has
    // bound this font's atlas already).
    static void SetSkipAtlasBind(bool skip) { skipAtlasBind_ = skip; }
    static bool GetSkipAtlasBind() { return skipAtlasBind_; }
    // Continue-pen: DrawGlyphsAtPen leaves the pen after the text, so the
    // next call carries on along the same line.
    static void SetContinuePen(bool keep) { continuePen_ = keep; }
    static bool GetContinuePen() { return continuePen_; }

private:
    // The atlas and the per-glyph display lists; GL parts only when drawing.
    void BuildAtlas(const char* path, bool makeGLObjects);
    // Replays the glyph lists at the current model-view; the pen advance summed.
    float DrawGlyphs(const unsigned char* text, int flags);
    // The face is still usable (the library has not gone away under it).
    bool FaceAlive() const;

    bool loaded_ = false;
    FT_FaceRec_* face_ = nullptr;
    uint32_t texture_ = 0;
    FontGlyph glyphs_[kGlyphCount];
    float atlasWidth_ = static_cast<float>(kFontAtlasWidth);
    float atlasHeight_ = 0.0f;
    float verticalFlip_ = 1.0f;
    float scale_ = 1.0f;
    uint64_t libraryGeneration_ = 0;

    static inline bool skipAtlasBind_ = false;
    static inline bool continuePen_ = false;
};

// Data-library deleter for a registered font.
void DeleteFont(RootObject* object);
