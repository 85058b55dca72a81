/*
 * Rasterises the glyphs of a font with FreeType into one RGBA atlas texture and draws text from
 * per-glyph OpenGL display lists. All fonts share one FreeType library, and a generation counter
 * tells each Font whether its face still exists after a shutdown. Construction opens and sizes the
 * face. BuildAtlas then renders each glyph, places it with LayoutAtlas, writes thresholded
 * coverage with WriteGlyphCoverage, softens it with SmoothAtlas, uploads the texture and compiles
 * one quad list per glyph. Drawing moves the modelview matrix along by each glyph's advance and
 * undoes the total afterwards.
 */
#include "resource/Font.h"

#include "resource/TextureUpload.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_opengl.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

// Shared by every Font; null while the library is down, which FontLibraryReady reports.
FT_Library g_library = nullptr;
// Bumped whenever the library comes up, so a font can tell that the library
// its face belonged to has been released (which freed the face with it).
uint64_t g_libraryGeneration = 0;

// Four bytes per pixel in rows kFontAtlasWidth pixels wide, so PixelOffset(0, h) is the byte size
// of an atlas h rows tall.
size_t PixelOffset(int64_t x, int64_t y) {
    return (static_cast<size_t>(y) * kFontAtlasWidth + static_cast<size_t>(x)) * 4;
}

// Writes one value to all four channels, so a pixel's grey level and alpha match.
void SetPixel(std::vector<uint8_t>& atlas, size_t at, uint8_t v) {
    atlas[at] = v;
    atlas[at + 1] = v;
    atlas[at + 2] = v;
    atlas[at + 3] = v;
}

// One glyph as rasterised, kept until the layout has placed it.
struct RenderedGlyph {
    int code = 0;
    int64_t width = 0;
    int64_t rows = 0;
    int64_t bearingX = 0;  // whole pixels
    int64_t bearingY = 0;
    std::vector<uint8_t> coverage;  // rows x width, tightly packed
};

// Default glyph returned by GetGlyph for codes outside the table.
const FontGlyph kNoGlyph{};

}  // namespace

bool InitFontLibrary() {
    // Calling again while the library is up does nothing, so the generation changes only after a
    // shutdown.
    if (g_library) return true;
    if (FT_Init_FreeType(&g_library) != 0) {
        g_library = nullptr;
        return false;
    }
    // Each successful start gets a new generation, so a face from before a shutdown never matches,
    // even once g_library is non-null again.
    ++g_libraryGeneration;
    return true;
}

void ShutdownFontLibrary() {
    if (!g_library) return;
    // Freeing the library frees every face made from it; Font uses the generation check instead of
    // touching those faces.
    FT_Done_FreeType(g_library);
    g_library = nullptr;
}

bool FontLibraryReady() { return g_library != nullptr; }

// Packs glyphs in rows, left to right, in the order given. Each rectangle starts at the pen, and
// the pen moves on by width plus kFontAtlasGap. When the pen passes kFontAtlasWidth, the glyph
// moves to x = 0 of a new row. That row sits below the tallest height tracked so far, plus the
// gap. The result has one rectangle per size, in the same order. Its height reaches the bottom of
// the last row and is not capped here.
AtlasLayout LayoutAtlas(const std::vector<GlyphSize>& sizes) {
    AtlasLayout layout;
    layout.rects.reserve(sizes.size());
    int64_t penX = 0, rowY = 0, tallest = 0;
    for (const GlyphSize& size : sizes) {
        // Sizes come from the face, so they are capped well below where the
        // sums could overflow; a face that big is refused by the atlas height.
        const int64_t w = std::clamp<int64_t>(size.width, 0, INT32_MAX);
        const int64_t h = std::clamp<int64_t>(size.height, 0, INT32_MAX);
        AtlasRect rect{penX, rowY, w, h};
        tallest = std::max(tallest, h);
        penX += w + kFontAtlasGap;
        if (penX > kFontAtlasWidth) {
            rowY += tallest + kFontAtlasGap;
            rect.x = 0;
            rect.y = rowY;
            penX = w + kFontAtlasGap;
            // The new row's height starts from the glyph just moved onto it.
            tallest = h;
        }
        layout.rects.push_back(rect);
    }
    // An empty list gives height 0.
    layout.height = rowY + tallest;
    return layout;
}

// A non-positive height or one above kFontAtlasMaxHeight gives an empty vector, which means no
// atlas; otherwise every pixel starts white and fully transparent.
std::vector<uint8_t> MakeBlankAtlas(int64_t height) {
    if (height <= 0 || height > kFontAtlasMaxHeight) return {};
    std::vector<uint8_t> atlas(PixelOffset(0, height));
    for (size_t i = 0; i < atlas.size(); i += 4) {
        atlas[i] = 255;
        atlas[i + 1] = 255;
        atlas[i + 2] = 255;
        atlas[i + 3] = 0;
    }
    return atlas;
}

void WriteGlyphCoverage(std::vector<uint8_t>& atlas, int64_t atlasHeight, const AtlasRect& at,
                        const uint8_t* coverage, int64_t width, int64_t rows, int64_t stride) {
    // stride is the distance between source rows and must be at least width so rows do not
    // overlap.
    if (!coverage || width <= 0 || rows <= 0 || stride < width) return;
    // The atlas must hold at least atlasHeight rows; pixels falling outside it are skipped one by
    // one instead of refusing the glyph.
    if (atlasHeight <= 0 || atlas.size() < PixelOffset(0, atlasHeight)) return;
    for (int64_t row = 0; row < rows; ++row) {
        const int64_t y = at.y + row;
        if (y < 0 || y >= atlasHeight) continue;
        for (int64_t col = 0; col < width; ++col) {
            const int64_t x = at.x + col;
            if (x < 0 || x >= kFontAtlasWidth) continue;
            const uint8_t c = coverage[row * stride + col];
            // Coverage above 191 is kept and anything lower becomes 0, so edges are hard until
            // SmoothAtlas softens them.
            SetPixel(atlas, PixelOffset(x, y), c > 191 ? c : 0);
        }
    }
}

// Reads neighbours from the input and writes into a copy, so each result depends only on the
// thresholded atlas and not on pixels already smoothed. Only pixels inside the given rectangles
// change.
std::vector<uint8_t> SmoothAtlas(const std::vector<uint8_t>& atlas, int64_t atlasHeight,
                                 const std::vector<AtlasRect>& rects) {
    std::vector<uint8_t> out = atlas;
    if (atlasHeight <= 0 || atlas.size() < PixelOffset(0, atlasHeight)) return out;
    auto isSet = [&](int64_t x, int64_t y) {
        if (x < 0 || y < 0 || x >= kFontAtlasWidth || y >= atlasHeight) return false;
        // A pixel counts as set when its alpha byte is non-zero.
        return atlas[PixelOffset(x, y) + 3] != 0;
    };
    for (const AtlasRect& r : rects) {
        if (r.width <= 0 || r.height <= 0) continue;
        const int64_t x0 = std::max<int64_t>(r.x, 0), x1 = std::min<int64_t>(r.x + r.width, kFontAtlasWidth);
        const int64_t y0 = std::max<int64_t>(r.y, 0), y1 = std::min<int64_t>(r.y + r.height, atlasHeight);
        for (int64_t y = y0; y < y1; ++y) {
            for (int64_t x = x0; x < x1; ++x) {
                // Each rectangle's outer ring gets n = 0, so it ends up fully clear.
                const bool border = x == r.x || y == r.y || x == r.x + r.width - 1 || y == r.y + r.height - 1;
                int n = 0;
                if (!border) {
                    n = isSet(x - 1, y) + isSet(x + 1, y) + isSet(x, y - 1) + isSet(x, y + 1);
                    if (isSet(x, y)) n += 4;
                }
                // A set pixel counts 4 plus its set neighbours, an unset one just its set
                // neighbours, times 32. A set pixel with all four neighbours set gives 256, capped
                // to 255. A lone set pixel gives 128, and an unset pixel beside two set ones gives
                // 64.
                SetPixel(out, PixelOffset(x, y), static_cast<uint8_t>(std::min(255, n * 32)));
            }
        }
    }
    return out;
}

Font::Font(const char* path, int size, int flags) {
    (void)flags;  // Only outline fonts exist; the other bits are reserved.
    // Without a path or an initialised library the font stays unloaded and draws nothing.
    if (!path || !g_library) return;
    FT_Face face = nullptr;
    const FT_Error error = FT_New_Face(g_library, path, 0, &face);
    if (error != 0) {
        // A missing file is an ordinary "no such font"; one that is there but
        // will not parse is damaged, and says so.
        std::error_code ec;
        // The error_code overload reports a failed check through ec instead of throwing.
        if (std::filesystem::is_regular_file(path, ec)) {
            std::fprintf(stderr, "Font %s cannot be read (FreeType error %d); its text is not drawn.\n", path,
                         static_cast<int>(error));
        }
        return;
    }
    // The face and its generation are recorded before sizing, so the destructor frees the face
    // even when the font is never marked loaded.
    face_ = face;
    libraryGeneration_ = g_libraryGeneration;
    // A size of zero or less falls back to kStandardPixelHeight.
    const FT_UInt pixelHeight = size > 0 ? static_cast<FT_UInt>(size) : kStandardPixelHeight;
    if (FT_Set_Pixel_Sizes(face, 0, pixelHeight) != 0) {
        std::fprintf(stderr, "Font %s cannot be sized to %u pixels; its text is not drawn.\n", path, pixelHeight);
        return;
    }
    std::fprintf(stderr, "Booted font with %li glyphs\n", static_cast<long>(face->num_glyphs));
    // loaded_ is set before BuildAtlas because BuildAtlas clears it again when the atlas would be
    // too tall.
    loaded_ = true;
    // Without GL drawing only the glyph positions and sizes are filled in; no texture or lists are
    // made.
    BuildAtlas(path, DrawingWithGL());
}

void Font::BuildAtlas(const char* path, bool makeGLObjects) {
    FT_Face face = face_;
    std::vector<RenderedGlyph> rendered;
    for (int code = 0; code < kGlyphCount; ++code) {
        // Glyph index 0 is FreeType's missing glyph, so codes the face does not map are skipped
        // and get no atlas slot.
        if (FT_Get_Char_Index(face, static_cast<FT_ULong>(code)) == 0) continue;
        if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        RenderedGlyph g;
        g.code = code;
        g.width = bitmap.width;
        g.rows = bitmap.rows;
        // Metrics are in 26.6 fixed point; shifting right by 6 keeps whole pixels, so 832 becomes
        // 13.
        g.bearingX = slot->metrics.horiBearingX >> 6;
        g.bearingY = slot->metrics.horiBearingY >> 6;
        // Only 8-bit grey top-down bitmaps are copied; anything else keeps its
        // place and metrics but shows nothing.
        const bool grey = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.buffer &&
                          bitmap.pitch >= static_cast<int>(bitmap.width);
        // The area cap keeps a single bitmap within the largest atlas that could be accepted; a
        // larger bitmap keeps only its metrics.
        if (grey && g.width > 0 && g.rows > 0 && g.width * g.rows <= kFontAtlasWidth * kFontAtlasMaxHeight) {
            g.coverage.resize(static_cast<size_t>(g.width * g.rows));
            for (int64_t row = 0; row < g.rows; ++row) {
                // Each source row starts pitch bytes after the previous one and only width bytes
                // of it are copied, so coverage ends up tightly packed.
                std::memcpy(&g.coverage[static_cast<size_t>(row * g.width)], bitmap.buffer + row * bitmap.pitch,
                            static_cast<size_t>(g.width));
            }
        }
        // Glyphs without copied coverage still join the layout, so they keep their place.
        rendered.push_back(std::move(g));
    }

    std::vector<GlyphSize> sizes;
    sizes.reserve(rendered.size());
    for (const RenderedGlyph& g : rendered) sizes.push_back({g.width, g.rows});
    const AtlasLayout layout = LayoutAtlas(sizes);
    // The height is checked before glyphs_ is written, so a refused font leaves its glyph table
    // untouched.
    if (layout.height > kFontAtlasMaxHeight) {
        std::fprintf(stderr, "Font %s needs a glyph atlas %lld pixels tall (at most %lld); its text is not drawn.\n",
                     path, static_cast<long long>(layout.height), static_cast<long long>(kFontAtlasMaxHeight));
        loaded_ = false;
        return;
    }
    atlasHeight_ = static_cast<float>(layout.height);
    for (size_t i = 0; i < rendered.size(); ++i) {
        // rendered and layout.rects share one order, so index i matches across both.
        FontGlyph& glyph = glyphs_[rendered[i].code];
        glyph.x = static_cast<float>(layout.rects[i].x);
        glyph.y = static_cast<float>(layout.rects[i].y);
        glyph.width = static_cast<float>(rendered[i].width);
        glyph.height = static_cast<float>(rendered[i].rows);
        glyph.present = true;
    }
    if (!makeGLObjects) return;

    // Empty when the layout height is 0; no texture is made then.
    std::vector<uint8_t> atlas = MakeBlankAtlas(layout.height);
    for (size_t i = 0; i < rendered.size(); ++i) {
        const RenderedGlyph& g = rendered[i];
        if (g.coverage.empty()) continue;
        WriteGlyphCoverage(atlas, layout.height, layout.rects[i], g.coverage.data(), g.width, g.rows, g.width);
    }
    const std::vector<uint8_t> smoothed = SmoothAtlas(atlas, layout.height, layout.rects);

    // Saving all server and client state lets the binding and unpack alignment changed below be
    // restored at the end.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    if (!smoothed.empty()) {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        texture_ = texture;
        glBindTexture(GL_TEXTURE_2D, texture);
        // Atlas rows are packed with no padding between them.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // The smoothed copy is uploaded; the thresholded atlas was only its input.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kFontAtlasWidth, static_cast<GLsizei>(layout.height), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, smoothed.data());
    }
    // Keeps the t division defined when the layout is 0 rows tall.
    const float atlasH = layout.height > 0 ? static_cast<float>(layout.height) : 1.0f;
    for (const RenderedGlyph& g : rendered) {
        FontGlyph& glyph = glyphs_[g.code];
        const float left = static_cast<float>(g.bearingX);
        const float right = left + glyph.width;
        // The lists are laid out for a y-down screen, the way the engine's
        // virtual screen runs: the glyph's top row sits bearing-y above the
        // baseline, at y = -bearing y. Text drawn under a y-up transform
        // (a negative y scale) asks for the vertical mirror instead.
        const float top = -static_cast<float>(g.bearingY);
        const float bottom = top + glyph.height;
        // Texture coordinates are the atlas rectangle divided by the atlas size: s across
        // kFontAtlasWidth, t down the atlas height.
        const float s0 = glyph.x / static_cast<float>(kFontAtlasWidth);
        const float s1 = (glyph.x + glyph.width) / static_cast<float>(kFontAtlasWidth);
        const float t0 = glyph.y / atlasH;
        const float t1 = (glyph.y + glyph.height) / atlasH;
        const GLuint list = glGenLists(1);
        // When no list name is available the glyph keeps displayList 0, and DrawGlyphs skips it.
        if (list == 0) continue;
        glyph.displayList = list;
        glNewList(list, GL_COMPILE);
        glBegin(GL_QUADS);
        // Bottom vertices take t1 and top ones t0, since the glyph's top row was stored first and
        // atlas row 0 is uploaded at t = 0.
        glTexCoord2f(s0, t1);
        glVertex2f(left, bottom);
        glTexCoord2f(s1, t1);
        glVertex2f(right, bottom);
        glTexCoord2f(s1, t0);
        glVertex2f(right, top);
        glTexCoord2f(s0, t0);
        glVertex2f(left, top);
        glEnd();
        glEndList();
    }
    glPopClientAttrib();
    glPopAttrib();
}

Font::~Font() {
    // Headless fonts never made GL objects; and with the context gone, GL
    // has already dropped them.
    if (GLContextAvailable()) {
        for (FontGlyph& glyph : glyphs_) {
            if (glyph.displayList != 0) glDeleteLists(glyph.displayList, 1);
        }
        if (texture_ != 0) {
            const GLuint texture = texture_;
            glDeleteTextures(1, &texture);
        }
    }
    // The face is freed only if its library is still the one it was made in; otherwise
    // FT_Done_FreeType has freed it already.
    if (FaceAlive()) FT_Done_Face(face_);
}

bool Font::FaceAlive() const {
    // True only while the face exists and the library is up and has not been restarted since the
    // face was made.
    return face_ && g_library && libraryGeneration_ == g_libraryGeneration;
}

// 0 once the face is gone, without reading it.
long Font::GetFaceGlyphCount() const { return FaceAlive() ? static_cast<long>(face_->num_glyphs) : 0; }

const FontGlyph& Font::GetGlyph(int code) const {
    // Codes outside [0, kGlyphCount) get the shared kNoGlyph instead of indexing past glyphs_.
    if (code < 0 || code >= kGlyphCount) return kNoGlyph;
    return glyphs_[code];
}

float Font::GetTextWidth(const char* text) const {
    (void)text;
    return loaded_ ? 0.0f : 1.0f;
}

float Font::MeasureText(const char* text) const {
    if (!loaded_ || !text || !FaceAlive()) return 0.0f;
    float advance = 0.0f;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        // Bytes of 128 and above and codes with no glyph add nothing.
        if (*p >= 128 || !glyphs_[*p].present) continue;
        if (FT_Load_Char(face_, *p, FT_LOAD_DEFAULT) != 0) continue;
        // The advance comes from the glyph slot that FT_Load_Char just filled, in 26.6 units
        // shifted to whole pixels.
        advance += static_cast<float>(face_->glyph->advance.x >> 6);
    }
    return advance;
}

void Font::BindAtlas() const {
    // A font without a texture binds nothing.
    if (texture_ != 0 && DrawingWithGL()) glBindTexture(GL_TEXTURE_2D, texture_);
}

// Callers check FaceAlive first, since each glyph is loaded from face_ to get its advance. After
// each glyph the modelview matrix moves by that advance, so the pen ends past the text and the
// returned total lets the caller move back.
float Font::DrawGlyphs(const unsigned char* text, int flags) {
    // A verticalFlip_ of -1 or the kMirrorVertical flag mirrors each glyph about the baseline.
    const bool mirror = verticalFlip_ == -1.0f || (flags & kMirrorVertical) != 0;
    FT_Face face = face_;
    float advance = 0.0f;
    for (const unsigned char* p = text; *p; ++p) {
        const unsigned char code = *p;
        if (code >= 128) continue;
        const FontGlyph& glyph = glyphs_[code];
        if (!glyph.present || glyph.displayList == 0) continue;
        if (FT_Load_Char(face, code, FT_LOAD_DEFAULT) != 0) continue;
        // The mirror wraps each list call alone, so the pen translation below stays unflipped.
        if (mirror) glScalef(1.0f, -1.0f, 1.0f);
        glCallList(glyph.displayList);
        if (mirror) glScalef(1.0f, -1.0f, 1.0f);
        const float step = static_cast<float>(face->glyph->advance.x >> 6);
        glTranslatef(step, 0.0f, 0.0f);
        advance += step;
    }
    return advance;
}

void Font::DrawText(float x, float y, int flags, const char* text) {
    if (!loaded_ || !text || !FaceAlive() || !DrawingWithGL()) return;
    // With no offset and no flags the matrix and attributes are not pushed, and the steps below
    // are undone one by one instead.
    const bool isolate = x != 0.0f || y != 0.0f || flags != 0;
    if (isolate) {
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glPushAttrib(GL_ALL_ATTRIB_BITS);
    }
    if (flags & kCentre) x -= GetTextWidth(text) / 2.0f;
    glTranslatef(x, y, 0.0f);
    const bool scaled = scale_ != 1.0f;
    // Scaling comes after the offset, so x and y stay unscaled while glyph sizes and advances are
    // scaled.
    if (scaled) glScalef(scale_, scale_, scale_);
    // When skipAtlasBind_ is set, whatever texture is already bound stays in use.
    if (!skipAtlasBind_) BindAtlas();
    const float advance = DrawGlyphs(reinterpret_cast<const unsigned char*>(text), flags);
    // Undone in reverse order: the advance first, in scaled space, then the scale, then the
    // offset. Drawing "AB" with advances 7 and 8 at x = 10 moves the pen by 10 and then 15, then
    // back 15 and 10, to where it began.
    glTranslatef(-advance, 0.0f, 0.0f);
    // The inverse scale is applied only where 1 / scale_ is defined.
    if (scaled && scale_ != 0.0f) glScalef(1.0f / scale_, 1.0f / scale_, 1.0f / scale_);
    glTranslatef(-x, -y, 0.0f);
    if (isolate) {
        glPopAttrib();
        glPopMatrix();
    }
}

void Font::DrawGlyphsAtPen(const char* text, int flags) {
    if (!loaded_ || !text || !FaceAlive() || !DrawingWithGL()) return;
    const float advance = DrawGlyphs(reinterpret_cast<const unsigned char*>(text), flags);
    // With continuePen_ set the pen stays past the text, so the next call carries on from there;
    // otherwise it returns to where it started.
    if (!continuePen_) glTranslatef(-advance, 0.0f, 0.0f);
}

// Deleting a null pointer does nothing.
void DeleteFont(RootObject* object) {
    // The virtual destructor picks the right class whatever was registered.
    delete object;
}
