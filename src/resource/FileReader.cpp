/*
 * Holds a whole file's bytes in a vector and reads them through a bounds-checked cursor. Open and
 * Adopt both reset every field before loading, so a failed load leaves an empty, unloaded reader.
 * Read is the single copying step that the little-endian integer, float and string readers are
 * built on.
 */
#include "resource/FileReader.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

bool FileReader::Open(const char* path) {
    loaded_ = false;
    size_ = 0;
    cursor_ = 0;
    data_.clear();
    if (!path) return false;

    std::FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    std::vector<uint8_t> bytes;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    // The size comes from seeking to the end; ftell's -1 on failure is rejected below with the
    // other checks.
    long length = ok ? std::ftell(file) : -1;
    // Offsets are 32-bit: a larger file cannot be addressed and is refused.
    ok = ok && length >= 0 && length <= std::numeric_limits<int32_t>::max() && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        bytes.resize(static_cast<size_t>(length));
        // A zero-length file skips fread, since there is nothing to read into.
        ok = length == 0 || std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    std::fclose(file);
    if (!ok) return false;

    // The members change only after every step has succeeded.
    data_ = std::move(bytes);
    size_ = static_cast<int32_t>(data_.size());
    loaded_ = true;
    return true;
}

bool FileReader::Adopt(std::vector<uint8_t> bytes) {
    loaded_ = false;
    size_ = 0;
    cursor_ = 0;
    data_.clear();
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return false;
    data_ = std::move(bytes);
    size_ = static_cast<int32_t>(data_.size());
    loaded_ = true;
    return true;
}

bool FileReader::Seek(int64_t offset) {
    // The end itself is allowed: the cursor may stand at size with nothing remaining.
    if (offset < 0 || offset > size_) return false;
    cursor_ = static_cast<int32_t>(offset);
    return true;
}

bool FileReader::Read(void* destination, size_t elementSize, size_t count) {
    if (!destination) return false;
    // Checked in a form that cannot overflow: elementSize * count is only
    // formed once both factors are known to fit what is left.
    size_t left = static_cast<size_t>(Remaining());
    // With 10 bytes left, 3 elements of 4 bytes are refused since 3 > 10 / 4 = 2. An elementSize
    // of zero reads nothing and succeeds.
    if (elementSize != 0 && count > left / elementSize) return false;
    size_t bytes = elementSize * count;
    if (bytes > 0) std::memcpy(destination, data_.data() + cursor_, bytes);
    cursor_ += static_cast<int32_t>(bytes);
    return true;
}

namespace {
template <class T>
bool ReadLittleEndian(FileReader& reader, T& value) {
    uint8_t bytes[sizeof(T)];
    if (!reader.Read(bytes, 1, sizeof(T))) return false;
    T result = 0;
    // Byte i lands in bits 8i upward, so the bytes 01 02 00 00 read as a uint32 give 0x0201, which
    // is 513.
    for (size_t i = 0; i < sizeof(T); ++i) result |= static_cast<T>(bytes[i]) << (8 * i);
    value = result;
    return true;
}
}  // namespace

bool FileReader::ReadU8(uint8_t& value) { return Read(&value, 1, 1); }
bool FileReader::ReadU16(uint16_t& value) { return ReadLittleEndian(*this, value); }
bool FileReader::ReadU32(uint32_t& value) { return ReadLittleEndian(*this, value); }
bool FileReader::ReadU64(uint64_t& value) { return ReadLittleEndian(*this, value); }

bool FileReader::ReadI32(int32_t& value) {
    uint32_t bits;
    if (!ReadU32(bits)) return false;
    // The same 32 bits taken as signed, so FF FF FF FF reads as -1.
    value = static_cast<int32_t>(bits);
    return true;
}

bool FileReader::ReadFloat(float& value) {
    uint32_t bits;
    if (!ReadU32(bits)) return false;
    // memcpy moves the bits into the float without breaking aliasing rules.
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

bool FileReader::ReadShortString(std::string& out) {
    int32_t start = cursor_;
    uint8_t length;
    if (!ReadU8(length)) return false;
    if (length > Remaining()) {
        // ReadU8 has already stepped past the length byte, so the cursor is put back to keep the
        // no-move-on-failure rule.
        cursor_ = start;
        return false;
    }
    out.assign(reinterpret_cast<const char*>(data_.data() + cursor_), length);
    cursor_ += length;
    return true;
}
