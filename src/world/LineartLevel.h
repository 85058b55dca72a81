#pragma once
// A level drawn from large pictures cut into chunks, with a per-pixel
// collision mask per chunk.
//
// "AMapInfo" MAPINFO after the type byte 1: columns u32, rows u32, a
// reserved u32, chunk width i32, chunk height i32 (both non-zero to replace
// the default 256 x 256), a reserved u32, then the base, front and clip lump
// prefixes (strings), a reserved byte and a reserved string. Chunk (i, j)
// uses the lumps prefix + "%03i%03i": a base picture, an optional front
// picture and a CLIP lump {reserved u8, width u16, height u16, byte count
// u32, mask: per row from the top ceil(width / 8) bytes, bit 0 the leftmost
// pixel, set = solid}.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "physics/CollisionGeometry.h"
#include "resource/Bitmap.h"

class CorvelLumpManager;

struct LineartChunk {
    std::unique_ptr<Bitmap> base;
    std::unique_ptr<Bitmap> front;
    std::vector<uint8_t> mask;  // empty: no collision in this chunk
    int32_t maskWidth = 0, maskHeight = 0, maskStride = 0;
};

class LineartLevel {
public:
    // Chunk grids beyond this many chunks are refused as damaged: a level
    // that size would not fit in any lump file we make.
    static constexpr uint64_t kMaxChunks = 1u << 16;

    // Reads the header and every chunk from the open lump file. Null with
    // `error` set when anything is missing or damaged.
    static std::unique_ptr<LineartLevel> Read(CorvelLumpManager& lumps, std::string& error);

    int32_t GetColumns() const { return columns_; }
    int32_t GetRows() const { return rows_; }
    int32_t GetChunkWidth() const { return chunkWidth_; }
    int32_t GetChunkHeight() const { return chunkHeight_; }
    int32_t GetWidthPixels() const { return columns_ * chunkWidth_; }
    int32_t GetHeightPixels() const { return rows_ * chunkHeight_; }
    const std::string& GetBasePrefix() const { return basePrefix_; }
    const LineartChunk& GetChunk(int32_t column, int32_t row) const {
        return chunks_[static_cast<size_t>(column) * rows_ + row];
    }
    const CollisionGeometry& GetGeometry() const { return geometry_; }

    // Angle 0 switches the rotation off.
    void SetRotation(float degrees, float centreX, float centreY);

    // The chunks near the view, under the caller's camera transform.
    void Render(float viewLeft, float viewTop, float viewRight, float viewBottom, float zoom, bool showMask) const;

private:
    bool ReadHeader(CorvelLumpManager& lumps, std::string& error);
    bool ReadChunks(CorvelLumpManager& lumps, std::string& error);
    void BuildGeometry();

    int32_t columns_ = 0, rows_ = 0;
    int32_t chunkWidth_ = 256, chunkHeight_ = 256;
    std::string basePrefix_, frontPrefix_, clipPrefix_;
    std::vector<LineartChunk> chunks_;
    bool rotate_ = false;
    float angle_ = 0.0f, centreX_ = 0.0f, centreY_ = 0.0f;
    CollisionGeometry geometry_;
};
