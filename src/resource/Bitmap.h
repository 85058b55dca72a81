#pragma once
// The CPU half of a drawable image: its placement inside an animation frame,
// its hitboxes and, until it is uploaded, the pixel bytes of an "IMAGE" lump.
//
// An "IMAGE" lump payload (after the type field, little-endian): uint8
// compression flag; int32 frame width, frame height, offset x, offset y,
// width, height; uint32 data size; the pixel data; uint8 hitbox count K;
// K hitboxes of four uint16 (left, top, right, bottom).
//
// Nothing here touches OpenGL, so headless runs and tests decode images
// exactly as a windowed run does. The GPU upload, the per-flip display lists
// and drawing sit behind `texture` (0 until an upload fills it in).

#include <cstdint>
#include <memory>
#include <vector>

#include "entity/RootObject.h"

class CorvelLumpManager;
class FileReader;

// The compression flag of an "IMAGE" lump.
enum class ImageCompression : uint8_t {
    kNone = 0,       // no pixel data at all: a broken lump
    kRaw = 1,        // RGBA, 4 bytes a pixel, rows tightly packed, first row first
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

    // GL texture name, 0 = none. The upload fills it in from the pending
    // pixels; until then the bitmap has its geometry but draws nothing.
    uint32_t GetTexture() const { return texture_; }
    bool OwnsTexture() const { return ownsTexture_; }

    // The image's bytes and kind, kept until the upload takes them.
    const std::vector<uint8_t>& GetPendingPixels() const { return pendingPixels_; }
    uint8_t GetPendingCompression() const { return pendingCompression_; }
    const TextureDefaults& GetPendingDefaults() const { return pendingDefaults_; }
    void SetPendingPixels(std::vector<uint8_t> pixels, uint8_t compression, const TextureDefaults& defaults);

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
    std::vector<uint8_t> pendingPixels_;
    uint8_t pendingCompression_ = 0;
    TextureDefaults pendingDefaults_;
};

// Turns an "IMAGE" lump into a bitmap. A lump the upload would refuse gives
// "Failed, error uploading the data\n" and null, never a half-built bitmap.
std::unique_ptr<Bitmap> ExtractBitmap(CorvelLumpManager& lumps, const char* name);
