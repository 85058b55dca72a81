/*
 * Reads an "IMAGE" lump into an ImageRecord and decides whether its pixel data can be uploaded,
 * all without GL. ReadImageLump seeks to the named lump and hands its reader to ParseImagePayload.
 * The parser fills the record field by field, checks each size or count against the bytes left
 * before allocating or looping, and stamps the record with a copy of the shared texture defaults.
 * IsUploadable then compares the data size with what the compression kind needs, using
 * CompressedDataSize for the S3TC kinds.
 */
#include "resource/Bitmap.h"

#include <cstdio>

#include "resource/CorvelLumpManager.h"
#include "resource/FileReader.h"

namespace {

// Four uint16 fields per hitbox, used to check a hitbox count against the bytes left before the
// vector is resized.
constexpr int kHitboxBytes = 8;

// Shared by every parse failure; a null name prints as "(null)" instead of being passed to %s.
void ReportDamagedImage(const char* name, const char* what) {
    std::fprintf(stderr, "Error in CLF file\n");
    std::fprintf(stderr, "Image lump %s is damaged: %s\n", name ? name : "(null)", what);
}

}  // namespace

// Function-local static, so it exists on first use from any file; callers get a mutable reference,
// and ParseImagePayload copies it into each record.
TextureDefaults& GetTextureDefaults() {
    static TextureDefaults defaults;
    return defaults;
}

uint64_t CompressedDataSize(uint8_t compression, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return 0;
    uint64_t blockBytes = 0;
    switch (static_cast<ImageCompression>(compression)) {
        case ImageCompression::kDxt1:
        case ImageCompression::kDxt1Alpha: blockBytes = 8; break;
        case ImageCompression::kDxt3:
        case ImageCompression::kDxt5: blockBytes = 16; break;
        default: return 0;
    }
    // Partial blocks round up: a 10x5 DXT5 image is 3 x 2 blocks, and 6 x 16 = 96 bytes.
    uint64_t blocksX = (static_cast<uint64_t>(width) + 3) / 4;
    uint64_t blocksY = (static_cast<uint64_t>(height) + 3) / 4;
    return blocksX * blocksY * blockBytes;
}

bool IsUploadable(const ImageRecord& record) {
    return IsUploadable(record.compression, record.width, record.height, record.data.size());
}

bool IsUploadable(uint8_t compression, int32_t width, int32_t height, uint64_t size) {
    // Non-positive sizes and empty data are refused before the flag is looked at, with no message.
    if (width <= 0 || height <= 0 || size == 0) return false;
    switch (static_cast<ImageCompression>(compression)) {
        case ImageCompression::kNone:
        case ImageCompression::kReserved: return false;
        case ImageCompression::kRaw:
            // 64-bit: an int32 width times height times 4 overflows 32 bits.
            return size >= static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4;
        case ImageCompression::kOnePixel: return size >= 4;
        case ImageCompression::kDxt1:
        case ImageCompression::kDxt1Alpha:
        case ImageCompression::kDxt3:
        case ImageCompression::kDxt5:
            // The GPU reads exactly this many bytes; any other size is a
            // broken image or a read past our buffer.
            return size == CompressedDataSize(compression, width, height);
    }
    // Reached only for flags outside the enumerators, such as 8 or 255, because every named kind
    // returns inside the switch.
    std::fprintf(stderr, "Warning: %i is not a valid compression flag!\n", static_cast<int>(compression));
    return false;
}

std::unique_ptr<ImageRecord> ParseImagePayload(FileReader& reader, const char* name) {
    auto record = std::make_unique<ImageRecord>();
    // Copied now, so later changes to the shared defaults do not change how this record uploads.
    record->defaults = GetTextureDefaults();
    if (!reader.ReadU8(record->compression)) {
        ReportDamagedImage(name, "no compression flag");
        return nullptr;
    }
    if (record->compression == static_cast<uint8_t>(ImageCompression::kNone)) {
        // Nothing more is read; the upload check refuses the empty record.
        std::fprintf(stderr, "Compression error in %s\n", name ? name : "(null)");
        return record;
    }
    uint32_t dataSize = 0;
    // The reads follow the payload layout: six int32 fields, then the uint32 size.
    // Short-circuiting stops at the first short read.
    if (!reader.ReadI32(record->frameWidth) || !reader.ReadI32(record->frameHeight) ||
        !reader.ReadI32(record->offsetX) || !reader.ReadI32(record->offsetY) ||
        !reader.ReadI32(record->width) || !reader.ReadI32(record->height) || !reader.ReadU32(dataSize)) {
        ReportDamagedImage(name, "the header is cut short");
        return nullptr;
    }
    // Checked before allocating: a damaged size must not reserve gigabytes.
    if (reader.Remaining() < 0 || dataSize > static_cast<uint32_t>(reader.Remaining())) {
        ReportDamagedImage(name, "the pixel data runs past the end of the file");
        return nullptr;
    }
    // The vector holds exactly dataSize bytes; a zero size skips the Read call.
    record->data.resize(dataSize);
    if (dataSize > 0 && !reader.Read(record->data.data(), 1, dataSize)) {
        ReportDamagedImage(name, "the pixel data runs past the end of the file");
        return nullptr;
    }
    uint8_t hitboxCount = 0;
    if (!reader.ReadU8(hitboxCount)) {
        ReportDamagedImage(name, "the hitbox count is missing");
        return nullptr;
    }
    // Widened to 64 bits before comparing: 255 hitboxes need 2040 bytes, and a lump with fewer
    // left is rejected before any hitbox is allocated.
    if (static_cast<int64_t>(hitboxCount) * kHitboxBytes > reader.Remaining()) {
        ReportDamagedImage(name, "the hitbox list runs past the end of the file");
        return nullptr;
    }
    record->hitboxes.resize(hitboxCount);
    for (Hitbox& box : record->hitboxes) {
        // Each field is still checked, so a short read partway through returns null instead of
        // leaving zeroed boxes.
        if (!reader.ReadU16(box.left) || !reader.ReadU16(box.top) || !reader.ReadU16(box.right) ||
            !reader.ReadU16(box.bottom)) {
            ReportDamagedImage(name, "the hitbox list runs past the end of the file");
            return nullptr;
        }
    }
    return record;
}

std::unique_ptr<ImageRecord> ReadImageLump(CorvelLumpManager& lumps, const char* name) {
    // A null name or a closed file returns null quietly, without the CLF messages.
    if (!name || !lumps.IsOpen()) return nullptr;
    if (!lumps.SeekToLump(name, "IMAGE")) {
        std::fprintf(stderr, "Error in CLF file\n");
        std::fprintf(stderr, "Failed, can't find data %s\n", name);
        return nullptr;
    }
    FileReader* reader = lumps.GetReader();
    if (!reader) return nullptr;
    return ParseImagePayload(*reader, name);
}
