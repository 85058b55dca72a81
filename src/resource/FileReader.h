#pragma once
// A whole file held in memory with a byte cursor. Lump files are read once
// from disk; every later read is a copy out of this buffer.
//
// The files come from outside and may be damaged, so every read checks the
// cursor plus its length against the size first: a read that would run past
// the end copies nothing, leaves the cursor where it was and returns false.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class FileReader {
public:
    FileReader() = default;
    explicit FileReader(const char* path) { Open(path); }

    // Reads the whole file in binary mode. A missing or unreadable file (or
    // one too large for a 32-bit offset) leaves the reader unloaded.
    bool Open(const char* path);
    // Takes `bytes` as the whole file (a file made in memory); refused, like
    // a file on disk, when too large for a 32-bit offset.
    bool Adopt(std::vector<uint8_t> bytes);
    bool IsLoaded() const { return loaded_; }
    int32_t GetSize() const { return size_; }
    int32_t Tell() const { return cursor_; }
    int32_t Remaining() const { return size_ - cursor_; }
    // Moves the cursor; an offset outside [0, size] is refused.
    bool Seek(int64_t offset);

    // Copies elementSize * count bytes from the cursor and advances it. A null
    // destination does nothing.
    bool Read(void* destination, size_t elementSize, size_t count);
    // Little-endian integers and floats, whatever the host's byte order.
    bool ReadU8(uint8_t& value);
    bool ReadU16(uint16_t& value);
    bool ReadU32(uint32_t& value);
    bool ReadU64(uint64_t& value);
    bool ReadI32(int32_t& value);
    bool ReadFloat(float& value);
    // A uint8 length L followed by L bytes. On failure `out` is untouched and
    // the cursor does not move.
    bool ReadShortString(std::string& out);

    // The loaded bytes (empty when unloaded).
    const uint8_t* Data() const { return data_.data(); }

private:
    bool loaded_ = false;
    int32_t size_ = 0;
    std::vector<uint8_t> data_;
    int32_t cursor_ = 0;
};
