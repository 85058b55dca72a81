#pragma once
// Hand-laid lump file bytes for the reader tests: every field is appended
// explicitly, so a damaged file is as easy to write as a sound one.

#include "resource/Bitmap.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

class LumpBytes {
public:
    LumpBytes& Raw(const std::string& bytes) {
        data_ += bytes;
        return *this;
    }
    LumpBytes& U8(uint8_t v) { return Raw(std::string(1, static_cast<char>(v))); }
    LumpBytes& U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    LumpBytes& U64(uint64_t v) {
        for (int i = 0; i < 8; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    // A 10-byte type field: the name, then zero padding.
    LumpBytes& Type(const std::string& name) { return Raw((name + std::string(10, '\0')).substr(0, 10)); }
    // Name length, name, position.
    LumpBytes& Entry(const std::string& name, uint64_t position) {
        return U8(static_cast<uint8_t>(name.size())).Raw(name).U64(position);
    }
    size_t Size() const { return data_.size(); }
    const std::string& Str() const { return data_; }

    void WriteTo(const std::string& path) const {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << data_;
    }

private:
    std::string data_;
};

// A sound lump file: 16-byte header, sorted directory, then each body (a
// type field and its payload) in directory order.
inline LumpBytes MakeLumpFile(const std::vector<std::pair<std::string, std::string>>& lumps) {
    size_t position = 16 + 4;
    for (const auto& lump : lumps) position += 1 + lump.first.size() + 8;
    LumpBytes file;
    file.Raw("IronvaleLump0001").U32(static_cast<uint32_t>(lumps.size()));
    for (const auto& lump : lumps) {
        file.Entry(lump.first, position);
        position += lump.second.size();
    }
    for (const auto& lump : lumps) file.Raw(lump.second);
    return file;
}

// IMAGE lumps, field by field.
inline LumpBytes& U16(LumpBytes& b, uint16_t v) { return b.U8(static_cast<uint8_t>(v)).U8(static_cast<uint8_t>(v >> 8)); }

struct ImageFields {
    uint8_t flag = 1;
    int32_t frameW = 0, frameH = 0, offX = 0, offY = 0, w = 0, h = 0;
};

// The IMAGE body with `data` under its own size and the given hitboxes.
inline LumpBytes ImageBody(const ImageFields& f, const std::string& data, const std::vector<Hitbox>& boxes) {
    LumpBytes b;
    b.Type("IMAGE").U8(f.flag);
    for (int32_t v : {f.frameW, f.frameH, f.offX, f.offY, f.w, f.h}) b.U32(static_cast<uint32_t>(v));
    b.U32(static_cast<uint32_t>(data.size())).Raw(data).U8(static_cast<uint8_t>(boxes.size()));
    for (const Hitbox& box : boxes) {
        U16(b, box.left);
        U16(b, box.top);
        U16(b, box.right);
        U16(b, box.bottom);
    }
    return b;
}
