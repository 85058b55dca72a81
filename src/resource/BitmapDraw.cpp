// The Bitmap class itself: textures, the per-flip display lists, drawing and
// the hitbox list. Its destructor, and with it the class's vtable and type
// information, belongs to the GL side, so every member is defined here and
// Bitmap.cpp (the lump reader) links without GL.

#include <allegro5/allegro.h>
#include <allegro5/allegro_opengl.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "resource/Bitmap.h"
#include "resource/CorvelAnimation.h"
#include "resource/CorvelLumpManager.h"
#include "resource/TextureUpload.h"

// Goes through SetTexture, so the sizes are read from the texture exactly as a later replacement
// would read them.
Bitmap::Bitmap(uint32_t texture) { SetTexture(texture, true); }

Bitmap::~Bitmap() {
    // Clears this bitmap from every live animation's frames before anything is freed, so no
    // animation keeps a dangling pointer.
    CorvelAnimation::ForgetBitmap(this);
    ReleaseGL();
}

void Bitmap::ReleaseGL() {
    // Without a context there is nothing to delete (and nothing was made).
    if (GLContextAvailable()) {
        for (uint32_t& list : displayLists_) {
            // Display lists are always this bitmap's own, so they are deleted whether or not the
            // texture is owned.
            if (list) glDeleteLists(list, 1);
        }
        if (texture_ && ownsTexture_) {
            GLuint name = texture_;
            glDeleteTextures(1, &name);
        }
    }
    // Zeroed even without a context, so a later Draw finds no texture and rebuilds no stale list.
    for (uint32_t& list : displayLists_) list = 0;
    texture_ = 0;
}

void Bitmap::SetTexture(uint32_t texture, bool owns) {
    ReleaseGL();
    texture_ = texture;
    ownsTexture_ = owns;
    // With no texture or no context, the previous sizes are kept.
    if (!texture_ || !GLContextAvailable()) return;
    GLint w = 0, h = 0;
    glBindTexture(GL_TEXTURE_2D, texture_);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    // Image and frame both take level 0's size, so a zero offset fills the frame exactly.
    width_ = frameWidth_ = w;
    height_ = frameHeight_ = h;
}

void Bitmap::AllocateHitboxes(int32_t count) {
    // A negative count empties the list instead of converting to a huge size_t.
    hitboxes_.assign(count > 0 ? static_cast<size_t>(count) : 0, Hitbox{});
}

void Bitmap::SetHitbox(int32_t i, uint16_t left, uint16_t top, uint16_t right, uint16_t bottom) {
    if (i < 0 || i >= GetHitboxCount()) return;
    hitboxes_[static_cast<size_t>(i)] = Hitbox{left, top, right, bottom};
}

Hitbox Bitmap::GetHitbox(int32_t i) const {
    if (i < 0 || i >= GetHitboxCount()) return Hitbox{};
    return hitboxes_[static_cast<size_t>(i)];
}

void Bitmap::Bind() const {
    if (GLContextAvailable()) glBindTexture(GL_TEXTURE_2D, texture_);
}

std::unique_ptr<Bitmap> Bitmap::FromFile(const char* path) {
    auto bitmap = std::make_unique<Bitmap>();
    // Every early exit returns an empty bitmap, never null; Draw on it yields 0.
    if (!path) return bitmap;
    if (!al_filename_exists(path)) {
        std::fprintf(stderr, "Image file %s not found\n", path);
        return bitmap;
    }
    // A memory bitmap with straight alpha: the engine blends with source
    // alpha itself, and premultiplied edges would come out dark.
    const int savedFlags = al_get_new_bitmap_flags();
    const int savedFormat = al_get_new_bitmap_format();
    al_set_new_bitmap_flags(static_cast<int>(ALLEGRO_MEMORY_BITMAP) | static_cast<int>(ALLEGRO_NO_PREMULTIPLIED_ALPHA));
    al_set_new_bitmap_format(ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE);
    ALLEGRO_BITMAP* image = al_load_bitmap_flags(path, ALLEGRO_NO_PREMULTIPLIED_ALPHA);
    // Restored straight after loading, so other code creating bitmaps keeps its own flags and
    // format.
    al_set_new_bitmap_flags(savedFlags);
    al_set_new_bitmap_format(savedFormat);
    if (!image) {
        std::fprintf(stderr, "Image file %s could not be decoded\n", path);
        return bitmap;
    }
    const int w = al_get_bitmap_width(image);
    const int h = al_get_bitmap_height(image);
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    // Locked as R, G, B, A bytes whatever the loader chose; the pitch may be
    // padded or negative, so rows are copied one by one, top row first.
    ALLEGRO_LOCKED_REGION* region = al_lock_bitmap(image, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_READONLY);
    if (!region) {
        al_destroy_bitmap(image);
        std::fprintf(stderr, "Image file %s could not be decoded\n", path);
        return bitmap;
    }
    for (int y = 0; y < h; ++y) {
        const auto* row = static_cast<const uint8_t*>(region->data) + static_cast<ptrdiff_t>(y) * region->pitch;
        // Destination rows are packed at w*4 bytes: a 3-pixel-wide image steps 12 bytes per row,
        // whatever the pitch.
        std::memcpy(pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(w) * 4, row,
                    static_cast<size_t>(w) * 4);
    }
    al_unlock_bitmap(image);
    al_destroy_bitmap(image);

    // Set before the context check, so headless runs still record the picture's size.
    bitmap->SetSize(w, h);
    bitmap->SetFrameSize(w, h);
    if (!GLContextAvailable()) return bitmap;
    // The buffer is handed over as kRaw with size w*h*4, matching IsUploadable's minimum for raw
    // data.
    const uint32_t texture = UploadTexture(pixels.data(), w, h, 0, static_cast<uint8_t>(ImageCompression::kRaw),
                                           static_cast<uint32_t>(pixels.size()), GetTextureDefaults());
    if (texture) bitmap->SetTexture(texture, true);
    return bitmap;
}

uint32_t Bitmap::Draw(float x, float y, int flags) {
    if (!texture_ || !GLContextAvailable()) return 0;
    // Only the two low bits matter, and they index one of the four cached lists; any higher bits
    // are ignored.
    const int flip = flags & 3;
    const bool mirrorX = (flip & 1) != 0;
    const bool mirrorY = (flip & 2) != 0;
    // Mirroring takes the offset from the far side: in a 100-wide frame with a 60-wide image at
    // offsetX 10, the mirrored x offset is 100-60-10 = 30.
    x += mirrorX ? static_cast<float>(frameWidth_ - width_ - offsetX_) : static_cast<float>(offsetX_);
    y += mirrorY ? static_cast<float>(frameHeight_ - height_ - offsetY_) : static_cast<float>(offsetY_);

    // Paired with the reverse translate at the end, so the matrix comes back unchanged without a
    // push or pop.
    glTranslatef(x, y, 0.0f);
    uint32_t& list = displayLists_[flip];
    if (list) {
        glCallList(list);
    } else {
        // If glGenLists gives 0, the quad is drawn immediately and the slot stays 0, so the next
        // draw tries to build it again.
        list = glGenLists(1);
        if (list) glNewList(list, GL_COMPILE_AND_EXECUTE);
        const float s0 = mirrorX ? 1.0f : 0.0f, s1 = mirrorX ? 0.0f : 1.0f;
        // Unflipped, t is 1 at y=0 and 0 at y=h; bit 1 swaps the two.
        const float tTop = mirrorY ? 0.0f : 1.0f, tBottom = mirrorY ? 1.0f : 0.0f;
        const float w = static_cast<float>(width_), h = static_cast<float>(height_);
        // The bind is compiled into the list, which is why SetTexture deletes the lists whenever
        // the texture changes.
        glBindTexture(GL_TEXTURE_2D, texture_);
        glBegin(GL_QUADS);
        glTexCoord2f(s0, tTop);
        glVertex2f(0.0f, 0.0f);
        glTexCoord2f(s1, tTop);
        glVertex2f(w, 0.0f);
        glTexCoord2f(s1, tBottom);
        glVertex2f(w, h);
        glTexCoord2f(s0, tBottom);
        glVertex2f(0.0f, h);
        glEnd();
        if (list) glEndList();
    }
    glTranslatef(-x, -y, 0.0f);
    return texture_;
}

// Same coordinates as an unflipped Draw, but with no bind, translate or list, so the caller must
// bind the texture and place the quad.
void Bitmap::DrawAtOrigin() const {
    if (!GLContextAvailable()) return;
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(0.0f, 0.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(w, 0.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(w, h);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(0.0f, h);
    glEnd();
}

void Bitmap::TranslateByOffset() const {
    if (GLContextAvailable()) glTranslatef(static_cast<float>(offsetX_), static_cast<float>(offsetY_), 0.0f);
}

void Bitmap::TranslateBackByOffset() const {
    if (GLContextAvailable()) glTranslatef(-static_cast<float>(offsetX_), -static_cast<float>(offsetY_), 0.0f);
}

std::unique_ptr<Bitmap> ExtractBitmap(CorvelLumpManager& lumps, const char* name) {
    std::unique_ptr<ImageRecord> record = ReadImageLump(lumps, name);
    if (!record) return nullptr;
    uint32_t texture = 0;
    // With a context the upload decides; without one IsUploadable runs, so a lump is accepted or
    // refused either way.
    if (GLContextAvailable()) {
        texture = UploadTexture(record->data.data(), record->width, record->height, 0, record->compression,
                                static_cast<uint32_t>(record->data.size()), record->defaults);
        if (!texture) {
            std::fprintf(stderr, "Failed, error uploading the data\n");
            return nullptr;
        }
    } else if (!IsUploadable(*record)) {
        std::fprintf(stderr, "Failed, error uploading the data\n");
        return nullptr;
    }
    // Built only after the upload succeeds, so a refused lump never gives a partial bitmap; the
    // uploaded texture becomes owned here.
    auto bitmap = std::make_unique<Bitmap>();
    if (texture) bitmap->SetTexture(texture, true);
    bitmap->SetOffset(record->offsetX, record->offsetY);
    bitmap->SetFrameSize(record->frameWidth, record->frameHeight);
    bitmap->SetSize(record->width, record->height);
    // Hitboxes are copied through the public setters after allocating, so each index is already in
    // range.
    bitmap->AllocateHitboxes(static_cast<int32_t>(record->hitboxes.size()));
    for (size_t i = 0; i < record->hitboxes.size(); ++i) {
        const Hitbox& box = record->hitboxes[i];
        bitmap->SetHitbox(static_cast<int32_t>(i), box.left, box.top, box.right, box.bottom);
    }
    return bitmap;
}

void DrawRectangleOutline(float x1, float y1, float x2, float y2, uint8_t red, uint8_t green, uint8_t blue,
                          uint8_t alpha, float lineWidth) {
    if (!GLContextAvailable()) return;
    glDisable(GL_TEXTURE_2D);
    glLineWidth(lineWidth);
    glColor4f(red / 255.0f, green / 255.0f, blue / 255.0f, alpha / 255.0f);
    glBegin(GL_LINE_LOOP);
    glVertex2f(x1, y1);
    glVertex2f(x2, y1);
    glVertex2f(x2, y2);
    glVertex2f(x1, y2);
    glEnd();
    // Texturing is re-enabled and the colour reset unconditionally, whatever state the caller had
    // before.
    glEnable(GL_TEXTURE_2D);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}
