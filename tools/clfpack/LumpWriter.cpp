/*
 * Writes the packer's binary formats: the Put helpers append fixed-size little-endian integers and
 * a 10-byte type field to a byte buffer. BuildLumpFile sorts the lumps by name and lays out a
 * 16-byte zero-padded header text and a uint32 lump count. After that come a directory of (uint8
 * name length, name, uint64 absolute body offset) entries and then the bodies, in the same order
 * as the directory.
 */
#include "LumpWriter.h"

#include <algorithm>
#include <cstring>

void PutU8(Bytes& out, uint8_t v) { out.push_back(v); }
void PutU16(Bytes& out, uint16_t v) {
    for (int i = 0; i < 2; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutU32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutI32(Bytes& out, int32_t v) { PutU32(out, static_cast<uint32_t>(v)); }
void PutU64(Bytes& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutTypeField(Bytes& out, const std::string& type) {
    // The type field is always exactly 10 bytes. Shorter types are padded with zeros and longer
    // ones are cut.
    for (size_t i = 0; i < 10; ++i) out.push_back(i < type.size() ? static_cast<uint8_t>(type[i]) : 0);
}

Bytes BuildLumpFile(std::vector<Lump> lumps) {
    // Unsigned byte order, the order strcmp gives for the reader's lookups.
    std::sort(lumps.begin(), lumps.end(), [](const Lump& a, const Lump& b) {
        return std::lexicographical_compare(
            a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
            [](char x, char y) { return static_cast<uint8_t>(x) < static_cast<uint8_t>(y); });
    });

    Bytes out;
    for (size_t i = 0; i < 16; ++i)
        out.push_back(i < std::strlen(kClfHeaderText) ? static_cast<uint8_t>(kClfHeaderText[i]) : 0);
    PutU32(out, static_cast<uint32_t>(lumps.size()));

    // The first body starts after the 20 bytes of header and count and after every directory
    // entry, each 9 bytes plus its name. Example: lumps "A" and "Sky" give 20 + 10 + 12 = 42, so
    // "A" starts at 42, and "Sky" starts at 42 plus the size of A's body.
    uint64_t position = out.size();
    for (const Lump& l : lumps) position += 1 + l.name.size() + 8;
    for (const Lump& l : lumps) {
        PutU8(out, static_cast<uint8_t>(l.name.size()));
        out.insert(out.end(), l.name.begin(), l.name.end());
        PutU64(out, position);
        position += l.body.size();
    }
    for (const Lump& l : lumps) out.insert(out.end(), l.body.begin(), l.body.end());
    return out;
}
