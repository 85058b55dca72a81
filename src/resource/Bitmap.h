#pragma once
// The CPU half of a drawable image: its placement inside an animation frame,
// its hitboxes and, until it is uploaded, the pixel bytes of an "IMAGE" lump.
//
// An "IMAGE" lump payload (after the type field, little-endian): uint8
// compression flag; int32 frame width, frame height, offset x, offset y,
// width, height; uint32 data size; the pixel data; uint8 hitbox count K;
// K hitboxes of four uint16 (left, top, right, bottom).
//
// Reading and checking a lump touches no OpenGL (Bitmap.cpp), so headless
// runs and tests decode images exactly as a windowed run does; the Bitmap
// class (texture, per-flip display lists, drawing, hitboxes) lives in
// BitmapDraw.cpp. Without a GL context a bitmap keeps its geometry and
// hitboxes and draws nothing.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/RootObject.h"

class CorvelLumpManager;
class FileReader;

// The compression flag of an "IMAGE" lump.
enum class ImageCompression : uint8_t {
    kNone = 0,       // no pixel data at all: a broken lump
    kRaw = 1,        // RGBA, 4 bytes a pixel, rows tightly packed, bottom row first
    kReserved = 2,   // never written; refused without a message
    kDxt1 = 3,       // S3TC DXT1 without alpha (GL format 0x83F0)
    kDxt1Alpha = 4,  // S3TC DXT1 with 1-bit alpha (0x83F1)
    kDxt3 = 5,       // S3TC DXT3 (0x83F2)
    kDxt5 = 6,       // S3TC DXT5 (0x83F3)
    kOnePixel = 7,   // one RGBA pixel, stretched over width x height
};

struct Hitbox {
    uint16_t left = 0;
    uint16_t top = 0;
    uint16_t right = 0;
    uint16_t bottom = 0;
    bool operator==(const Hitbox&) const = default;
};

// The process-wide GL texture parameters used by uploads, in upload order.
struct TextureDefaults {
    int32_t minFilter = 0x2600;  // GL_NEAREST
    int32_t magFilter = 0x2600;  // GL_NEAREST
    int32_t baseLevel = 0;
    int32_t maxLevel = 0;
    int32_t wrapS = 0x812D;      // GL_CLAMP_TO_BORDER
    int32_t wrapT = 0x812D;
};
TextureDefaults& GetTextureDefaults();

// One "IMAGE" lump as read, before it becomes a bitmap. Each lump keeps the
// texture defaults in effect when it was read, so a script changing them
// later does not change how this image is uploaded.
struct ImageRecord {
    uint8_t compression = 0;
    int32_t frameWidth = 0;
    int32_t frameHeight = 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> data;  // exactly the lump's data size
    std::vector<Hitbox> hitboxes;
    TextureDefaults defaults;
};

// Bytes an S3TC image of this size and kind must hold: 4x4 pixel blocks of
// 8 bytes (DXT1) or 16 bytes (DXT3, DXT5), partial blocks rounded up. Zero
// for kinds that are not S3TC or for non-positive sizes.
uint64_t CompressedDataSize(uint8_t compression, int32_t width, int32_t height);

// The checks an upload makes before it hands anything to the GPU: the flag
// must be a known, uploadable kind and the data must hold what the kind
// needs (raw: at least width x height x 4 bytes; one pixel: at least 4;
// S3TC: exactly CompressedDataSize). Prints the warning for unknown flags.
bool IsUploadable(const ImageRecord& record);
bool IsUploadable(uint8_t compression, int32_t width, int32_t height, uint64_t dataSize);

// Reads the payload at the reader's cursor. Null (after a message naming
// `name`) when it is cut short or a count runs past the bytes left.
std::unique_ptr<ImageRecord> ParseImagePayload(FileReader& reader, const char* name);

// Seeks to `name` as an "IMAGE" lump in the open file and reads it. Null when
// no file is open, the lump is missing ("Error in CLF file\n" and
// "Failed, can't find data %s\n") or damaged.
std::unique_ptr<ImageRecord> ReadImageLump(CorvelLumpManager& lumps, const char* name);

class Bitmap : public RootObject {
public:
    Bitmap() = default;
    // Takes ownership of an existing texture; the four sizes come from its
    // level 0.
    explicit Bitmap(uint32_t texture);
    // Deletes an owned texture and the built display lists.
    ~Bitmap() override;

    // Decodes an image file (PNG and the other kinds Allegro's image add-on
    // reads) and uploads it with the current texture defaults, top row of the
    // picture first, so it shows upright when drawn with the vertical mirror.
    // A file that does not decode leaves a bitmap that draws nothing; so does
    // a run without a GL context, which still records the picture's size.
    static std::unique_ptr<Bitmap> FromFile(const char* path);

    // Releases an owned texture, takes `texture` and re-reads the sizes from
    // it; the display lists are rebuilt on the next draw.
    void SetTexture(uint32_t texture, bool owns);

    void SetOffset(int32_t x, int32_t y) { offsetX_ = x; offsetY_ = y; }
    void SetSize(int32_t w, int32_t h) { width_ = w; height_ = h; }
    void SetFrameSize(int32_t w, int32_t h) { frameWidth_ = w; frameHeight_ = h; }
    // Discards the old hitboxes; a negative count gives none.
    void AllocateHitboxes(int32_t count);
    // Out of range: ignored.
    void SetHitbox(int32_t i, uint16_t left, uint16_t top, uint16_t right, uint16_t bottom);
    // Out of range: an all-zero box.
    Hitbox GetHitbox(int32_t i) const;
    int32_t GetHitboxCount() const { return static_cast<int32_t>(hitboxes_.size()); }

    int32_t GetOffsetX() const { return offsetX_; }
    int32_t GetOffsetY() const { return offsetY_; }
    int32_t GetWidth() const { return width_; }
    int32_t GetHeight() const { return height_; }
    int32_t GetFrameWidth() const { return frameWidth_; }
    int32_t GetFrameHeight() const { return frameHeight_; }

    // GL texture name, 0 = none (headless, or the upload failed).
    uint32_t GetTexture() const { return texture_; }
    bool OwnsTexture() const { return ownsTexture_; }
    void Bind() const;

    // Draws the image inside its frame at (x, y). Flip bit 0 mirrors it
    // horizontally, bit 1 vertically, each within the frame (the offset is
    // taken from the other side). Yields the texture, 0 when nothing drew.
    uint32_t Draw(float x, float y, int flags);
    // A quad of width x height at the origin with the texture already bound:
    // no offset, flips or display list.
    void DrawAtOrigin() const;
    // Around a DrawAtOrigin, to place it as Draw would without flips.
    void TranslateByOffset() const;
    void TranslateBackByOffset() const;

private:
    int32_t offsetX_ = 0;
    int32_t offsetY_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t frameWidth_ = 0;
    int32_t frameHeight_ = 0;
    bool ownsTexture_ = true;
    uint32_t texture_ = 0;
    // One per flip combination (bit 0 horizontal, bit 1 vertical); built on
    // first draw by the GL side.
    uint32_t displayLists_[4] = {0, 0, 0, 0};
    std::vector<Hitbox> hitboxes_;

    void ReleaseGL();
};

// Turns an "IMAGE" lump into a bitmap, uploaded with the texture defaults in
// effect when the lump was read. A lump the upload refuses gives
// "Failed, error uploading the data\n" and null, never a half-built bitmap.
// Without a GL context the same checks run and the bitmap has no texture.
std::unique_ptr<Bitmap> ExtractBitmap(CorvelLumpManager& lumps, const char* name);

// An outlined rectangle in immediate mode, texturing off while it draws; the
// colour is reset to opaque white afterwards. Byte colours are 0..255.
void DrawRectangleOutline(float x1, float y1, float x2, float y2, uint8_t red, uint8_t green, uint8_t blue,
                          uint8_t alpha, float lineWidth);
