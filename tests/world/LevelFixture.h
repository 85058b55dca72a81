#pragma once
// Hand-laid level lumps: every field of the level format appended
// explicitly, so tests can show the byte order (tiles column by column,
// mask bit 0 the leftmost pixel) and damage any count or string.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "resource/LumpFixture.h"

class LevelBytes {
public:
    LevelBytes& Raw(const std::string& bytes) {
        data_ += bytes;
        return *this;
    }
    LevelBytes& U8(uint8_t v) { return Raw(std::string(1, static_cast<char>(v))); }
    LevelBytes& U16(uint16_t v) { return U8(static_cast<uint8_t>(v)).U8(static_cast<uint8_t>(v >> 8)); }
    LevelBytes& I16(int16_t v) { return U16(static_cast<uint16_t>(v)); }
    LevelBytes& U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    LevelBytes& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
    LevelBytes& F32(float v) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        return U32(u);
    }
    LevelBytes& Str(const std::string& s) { return U8(static_cast<uint8_t>(s.size())).Raw(s); }
    // A 10-byte type field.
    LevelBytes& Type(const std::string& name) { return Raw((name + std::string(10, '\0')).substr(0, 10)); }
    const std::string& Bytes() const { return data_; }

private:
    std::string data_;
};

using Lumps = std::vector<std::pair<std::string, std::string>>;

// Writes a lump file with its directory sorted by name.
inline void WriteLevelFile(const std::string& path, Lumps lumps) {
    std::sort(lumps.begin(), lumps.end());
    MakeLumpFile(lumps).WriteTo(path);
}

struct TilesetSpec {
    std::string name;
    uint16_t tiles;
};

inline std::string TiledInfo(const std::vector<TilesetSpec>& sets) {
    LevelBytes b;
    b.Type("MAPINFO").U8(4).U16(static_cast<uint16_t>(sets.size()));
    for (const auto& s : sets) b.Str(s.name).U16(0).U16(s.tiles);
    return b.Bytes();
}

// A tile layer; `tiles` column by column; flips written when `version` is
// above '0'.
inline std::string TileLayer(char version, const std::string& name, const Lumps& properties, int16_t w, int16_t h,
                             const std::vector<int16_t>& tiles, const std::vector<uint16_t>& flips = {}) {
    LevelBytes b;
    b.Type(std::string("LAYERDATA") + version).Str("Tile").Str(name).U16(static_cast<uint16_t>(properties.size()));
    for (const auto& [k, v] : properties) b.Str(k).Str(v);
    b.I16(0).I16(0).I16(w).I16(h);
    for (int16_t t : tiles) b.I16(t);
    if (version > '0') {
        for (size_t i = 0; i < tiles.size(); ++i) b.U16(i < flips.size() ? flips[i] : 0);
    }
    return b.Bytes();
}

struct ObjectSpec {
    std::string name, type;
    float x, y, w, h;
    Lumps properties;
};

inline std::string ObjectLayer(const std::vector<ObjectSpec>& objects) {
    LevelBytes b;
    b.Type("LAYERDATA1").Str("Object").Str("Objects").U16(0).U16(static_cast<uint16_t>(objects.size()));
    for (const auto& o : objects) {
        b.Str(o.name).Str(o.type).F32(o.x).F32(o.y).F32(o.w).F32(o.h).U16(0).U16(static_cast<uint16_t>(o.properties.size()));
        for (const auto& [k, v] : o.properties) b.Str(k).Str(v);
    }
    return b.Bytes();
}

inline std::string LineartInfo(uint32_t columns, uint32_t rows, int32_t chunkW, int32_t chunkH) {
    LevelBytes b;
    b.Type("MAPINFO").U8(1).U32(columns).U32(rows).U32(0).I32(chunkW).I32(chunkH).U32(0);
    b.Str("Base").Str("Front").Str("Clip").U8(0).Str("");
    return b.Bytes();
}

// A CLIP lump: rows from the top, ceil(w / 8) bytes a row.
inline std::string Clip(uint16_t w, uint16_t h, const std::string& mask) {
    LevelBytes b;
    b.Type("CLIP").U8(0).U16(w).U16(h).U32(static_cast<uint32_t>(mask.size())).Raw(mask);
    return b.Bytes();
}
