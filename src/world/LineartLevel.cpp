/*
 * Loads a chunked line-art level from an open lump file and builds the collision view that the
 * physics reads. Read calls ReadHeader, ReadChunks and BuildGeometry in that order and returns
 * null at the first failure. The header must come first, because the grid size, chunk size and
 * lump prefixes it stores are what ReadChunks uses to name and size every chunk. BuildGeometry
 * stores pointers into the chunks' mask vectors, so the geometry stays valid only while those
 * vectors are unchanged.
 */
#include "world/LineartLevel.h"

#include <cstdio>

#include "core/DebugPrint.h"
#include "resource/ByteCursor.h"
#include "resource/CorvelLumpManager.h"

std::unique_ptr<LineartLevel> LineartLevel::Read(CorvelLumpManager& lumps, std::string& error) {
    auto level = std::make_unique<LineartLevel>();
    if (!level->ReadHeader(lumps, error)) return nullptr;
    Debug_Print("Precaching level\n");
    if (!level->ReadChunks(lumps, error)) return nullptr;
    level->BuildGeometry();
    return level;
}

bool LineartLevel::ReadHeader(CorvelLumpManager& lumps, std::string& error) {
    auto payload = lumps.ReadPayload("AMapInfo", "MAPINFO");
    if (!payload) {
        std::fprintf(stderr, "[Fail GetLineartLevel] Error in CLF file\n");
        error = "no AMapInfo lump";
        return false;
    }
    ByteCursor in(payload->data, payload->size);
    uint8_t type = 0, reservedByte = 0;
    uint32_t columns = 0, rows = 0, reserved = 0;
    int32_t width = 0, height = 0;
    std::string reservedText;
    // The comma expression sets the error and then returns false.
    if (!in.ReadU8(type, "the level type")) return error = "AMapInfo: " + in.Error(), false;
    if (type != 1) {
        std::fprintf(stderr, "[Fail GetLineartLevel] Map is the wrong type\n");
        error = "AMapInfo lists type " + std::to_string(type) + ", not 1";
        return false;
    }
    if (!in.ReadU32(columns, "the chunk columns") || !in.ReadU32(rows, "the chunk rows") ||
        !in.ReadU32(reserved, "the header") || !in.ReadI32(width, "the chunk width") ||
        !in.ReadI32(height, "the chunk height") || !in.ReadU32(reserved, "the header") ||
        !in.ReadString(basePrefix_, "the base prefix") || !in.ReadString(frontPrefix_, "the front prefix") ||
        !in.ReadString(clipPrefix_, "the clip prefix") || !in.ReadU8(reservedByte, "the header") ||
        !in.ReadString(reservedText, "the header"))
        return error = "AMapInfo: " + in.Error(), false;
    // The 64-bit product cannot overflow: 300 by 300 is 90000 chunks, above 65536, so it is
    // refused.
    if (static_cast<uint64_t>(columns) * rows > kMaxChunks) {
        error = "AMapInfo: " + std::to_string(columns) + " x " + std::to_string(rows) + " chunks is too many";
        return false;
    }
    // If either size is zero, the default 256 x 256 is kept, even when the other is negative.
    if (width != 0 && height != 0) {
        if (width < 0 || height < 0 || width > 65535 || height > 65535) {
            error = "AMapInfo: the chunk size " + std::to_string(width) + " x " + std::to_string(height) +
                    " is out of range";
            return false;
        }
        chunkWidth_ = width;
        chunkHeight_ = height;
    }
    // The level size in pixels must fit the engine's integer coordinates.
    if (static_cast<uint64_t>(columns) * chunkWidth_ > INT32_MAX / 2 ||
        static_cast<uint64_t>(rows) * chunkHeight_ > INT32_MAX / 2) {
        error = "AMapInfo: the level is too large";
        return false;
    }
    columns_ = static_cast<int32_t>(columns);
    rows_ = static_cast<int32_t>(rows);
    return true;
}

bool LineartLevel::ReadChunks(CorvelLumpManager& lumps, std::string& error) {
    // Chunks are stored column by column (index i * rows + j), the same order GetChunk reads.
    chunks_.resize(static_cast<size_t>(columns_) * rows_);
    char name[300];
    for (int32_t i = 0; i < columns_; ++i) {
        for (int32_t j = 0; j < rows_; ++j) {
            LineartChunk& chunk = chunks_[static_cast<size_t>(i) * rows_ + j];
            // Prefix "Lv" with column 3 and row 12 gives "Lv003012".
            std::snprintf(name, sizeof name, "%s%03i%03i", basePrefix_.c_str(), i, j);
            chunk.base = ExtractBitmap(lumps, name);
            std::snprintf(name, sizeof name, "%s%03i%03i", frontPrefix_.c_str(), i, j);
            // The base picture is always extracted, but the front picture only when its lump
            // exists.
            if (lumps.FindLump(name) >= 0) chunk.front = ExtractBitmap(lumps, name);

            std::snprintf(name, sizeof name, "%s%03i%03i", clipPrefix_.c_str(), i, j);
            auto clip = lumps.ReadPayload(name, "CLIP");
            // A missing clip lump is reported but does not fail the load: the mask stays empty and
            // the chunk has no collision.
            if (!clip) {
                std::fprintf(stderr, "[Fail ClipLump] %s Not found.\n", name);
                continue;
            }
            ByteCursor in(clip->data, clip->size);
            uint8_t reserved = 0;
            uint16_t w = 0, h = 0;
            uint32_t count = 0;
            if (!in.ReadU8(reserved, "the clip header") || !in.ReadU16(w, "the clip width") ||
                !in.ReadU16(h, "the clip height") || !in.ReadU32(count, "the mask size") ||
                !in.Has(count, 1, "the mask"))
                return error = std::string(name) + ": " + in.Error(), false;
            // Each row takes whole bytes: width 20 gives a stride of 3, so a height of 10 needs 30
            // bytes.
            const uint64_t stride = (w + 7u) / 8u;
            if (count < stride * h) {
                error = std::string(name) + ": a " + std::to_string(w) + " x " + std::to_string(h) + " mask needs " +
                        std::to_string(stride * h) + " bytes but the lump gives " + std::to_string(count);
                return false;
            }
            // Bytes past stride * h are ignored; only the needed rows are copied.
            chunk.mask.assign(in.Here(), in.Here() + stride * h);
            chunk.maskWidth = w;
            chunk.maskHeight = h;
            chunk.maskStride = static_cast<int32_t>(stride);
        }
    }
    return true;
}

void LineartLevel::BuildGeometry() {
    // The geometry is reset first, so a second build does not append to the old vectors.
    geometry_ = CollisionGeometry{};
    geometry_.kind = CollisionGeometry::Kind::kLineart;
    geometry_.columns = columns_;
    geometry_.rows = rows_;
    geometry_.chunkWidth = chunkWidth_;
    geometry_.chunkHeight = chunkHeight_;
    geometry_.widthPixels = GetWidthPixels();
    geometry_.heightPixels = GetHeightPixels();
    for (const LineartChunk& chunk : chunks_) {
        // A chunk with no mask gives a null pointer, which keeps the per-chunk vectors the same
        // length as the chunk list.
        geometry_.chunkMasks.push_back(chunk.mask.empty() ? nullptr : chunk.mask.data());
        geometry_.maskStrides.push_back(chunk.maskStride);
        geometry_.maskWidths.push_back(chunk.maskWidth);
        geometry_.maskHeights.push_back(chunk.maskHeight);
    }
}

void LineartLevel::SetRotation(float degrees, float centreX, float centreY) {
    // The angle is stored even at 0, but then no rotation is applied.
    rotate_ = degrees != 0.0f;
    angle_ = degrees;
    centreX_ = centreX;
    centreY_ = centreY;
}
