/*
 * Writes and reads back the lump file layout: a 16-byte NUL-padded header text, a little-endian
 * u32 lump count, a directory of entries (a name-length byte, the name, a u64 body offset), then
 * the bodies back to back in directory order. The Put helpers append little-endian integers for
 * the payload writers and for BuildLumpFile. ReadLumpDirectory walks the same layout and gets each
 * lump's size from where the next-starting lump begins, because the directory stores no sizes.
 */
#include "pack/LumpWriter.h"

#include <algorithm>
#include <cstring>
#include <numeric>

void PutU8(Bytes& out, uint8_t v) { out.push_back(v); }
// Least significant byte first: 0x1234 appends 0x34, then 0x12.
void PutU16(Bytes& out, uint16_t v) {
    for (int i = 0; i < 2; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutU32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// The cast keeps the two's-complement bits, so -1 is written as FF FF FF FF.
void PutI32(Bytes& out, int32_t v) { PutU32(out, static_cast<uint32_t>(v)); }
void PutU64(Bytes& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Types longer than 10 bytes are cut to 10, and shorter ones are zero-padded, so a 10-byte type
// has no terminating NUL.
void PutTypeField(Bytes& out, const std::string& type) {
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
    // Header text is padded with zeros to exactly 16 bytes.
    for (size_t i = 0; i < 16; ++i)
        out.push_back(i < std::strlen(kClfHeaderText) ? static_cast<uint8_t>(kClfHeaderText[i]) : 0);
    PutU32(out, static_cast<uint32_t>(lumps.size()));

    // Bodies start after the whole directory, so this first pass adds every entry's size (length
    // byte + name + 8-byte offset) to the 20-byte header. Two lumps named "a" and "bc" put the
    // first body at 20 + 10 + 11 = 41.
    uint64_t position = out.size();
    for (const Lump& l : lumps) position += 1 + l.name.size() + 8;
    for (const Lump& l : lumps) {
        PutU8(out, static_cast<uint8_t>(l.name.size()));
        out.insert(out.end(), l.name.begin(), l.name.end());
        PutU64(out, position);
        // Each offset is the previous one plus the previous body's size, which matches the order
        // the bodies are appended below.
        position += l.body.size();
    }
    for (const Lump& l : lumps) out.insert(out.end(), l.body.begin(), l.body.end());
    return out;
}

namespace {

// Assembles n bytes at `at` as a little-endian value by starting at the highest byte, so each
// shift moves earlier bytes up; the caller keeps at + n within b.
uint64_t ReadLE(const Bytes& b, size_t at, int n) {
    uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<size_t>(i)];
    return v;
}

// A lump name for a message: its first bytes, control characters as '?'.
std::string Shown(const std::string& name) {
    std::string shown = name.substr(0, 60);
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    }
    return "'" + shown + (name.size() > 60 ? "...'" : "'");
}

// Compares as unsigned bytes, so a name byte 0xC3 sorts after 'z', the same order BuildLumpFile
// sorts into.
bool ByteLess(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<uint8_t>(x) < static_cast<uint8_t>(y);
    });
}

}  // namespace

bool ReadLumpDirectory(const Bytes& file, std::vector<LumpInfo>& lumps, std::string& why) {
    lumps.clear();
    constexpr size_t kHeader = 16 + 4;
    constexpr uint64_t kTypeField = 10;
    if (file.size() < kHeader) {
        why = "is " + std::to_string(file.size()) + " bytes, too short for a lump file's 20-byte header";
        return false;
    }
    const uint64_t count = ReadLE(file, 16, 4);
    // Each entry takes a length byte and a position at the least.
    if (count > (file.size() - kHeader) / 9) {
        why = "claims " + std::to_string(count) + " lumps, more than its " + std::to_string(file.size()) +
              " bytes can list";
        return false;
    }
    size_t at = kHeader;
    for (uint64_t i = 0; i < count; ++i) {
        // The guard avoids reading past the end; a length of 0 then still fails the check below,
        // because 9 more bytes are needed.
        const size_t length = at < file.size() ? file[at] : 0;
        if (at + 1 + length + 8 > file.size()) {
            why = "has a directory cut short at entry " + std::to_string(i + 1) + " of " + std::to_string(count);
            return false;
        }
        LumpInfo lump;
        lump.name.assign(reinterpret_cast<const char*>(file.data() + at + 1), length);
        lump.position = ReadLE(file, at + 1 + length, 8);
        at += 1 + length + 8;
        lumps.push_back(std::move(lump));
    }
    for (size_t i = 1; i < lumps.size(); ++i) {
        // Strict less-than also rejects equal neighbours, so one check covers both duplicates and
        // disorder.
        if (!ByteLess(lumps[i - 1].name, lumps[i].name)) {
            why = "lists lump " + Shown(lumps[i].name) + " after " + Shown(lumps[i - 1].name) +
                  "; names must be unique and in byte order for the engine to find them";
            return false;
        }
    }
    // Sizes come from the gaps between starts, so lumps are visited in start order through an
    // index list, leaving the directory order untouched.
    std::vector<size_t> byStart(lumps.size());
    std::iota(byStart.begin(), byStart.end(), size_t{0});
    std::sort(byStart.begin(), byStart.end(), [&](size_t a, size_t b) { return lumps[a].position < lumps[b].position; });
    for (size_t k = 0; k < byStart.size(); ++k) {
        LumpInfo& lump = lumps[byStart[k]];
        // The last-starting lump runs to the end of the file.
        const uint64_t end = k + 1 < byStart.size() ? lumps[byStart[k + 1]].position : file.size();
        // `at` now points just past the directory, so no body may begin inside the header or the
        // directory.
        if (lump.position < at || lump.position > file.size()) {
            why = "puts lump " + Shown(lump.name) + " at byte " + std::to_string(lump.position) +
                  ", outside the lumps (bytes " + std::to_string(at) + " to " + std::to_string(file.size()) + ")";
            return false;
        }
        // Starts are sorted, so end equal to position means the next lump shares this start and
        // this lump would have zero size.
        if (end == lump.position) {
            why = "starts lump " + Shown(lump.name) + " where another starts (byte " +
                  std::to_string(lump.position) + ")";
            return false;
        }
        lump.size = end - lump.position;
        if (lump.size < kTypeField) {
            why = "has lump " + Shown(lump.name) + " of " + std::to_string(lump.size) +
                  " bytes, too short for its 10-byte type field";
            return false;
        }
        const char* type = reinterpret_cast<const char*>(file.data() + lump.position);
        // strnlen stops at 10, so a full-width type with no NUL is still read correctly.
        lump.type.assign(type, strnlen(type, kTypeField));
    }
    return true;
}
