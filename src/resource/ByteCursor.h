#pragma once
// A bounded little-endian reader over one lump's bytes. Level data comes
// from outside: every read checks its length against what is left of the
// lump, and the first failure is remembered with what was being read, so
// the loader can say exactly what was wrong and stop.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

class ByteCursor {
public:
    ByteCursor() = default;
    ByteCursor(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    size_t Remaining() const { return size_ - pos_; }
    size_t Tell() const { return pos_; }
    bool Ok() const { return error_.empty(); }
    // What the first failed read was reading, with where it stood.
    const std::string& Error() const { return error_; }

    bool ReadU8(uint8_t& v, const char* what) { return ReadRaw(&v, 1, what); }
    bool ReadU16(uint16_t& v, const char* what) {
        uint8_t b[2] = {};
        if (!ReadRaw(b, 2, what)) return false;
        v = static_cast<uint16_t>(b[0] | (b[1] << 8));
        return true;
    }
    bool ReadI16(int16_t& v, const char* what) {
        uint16_t u;
        if (!ReadU16(u, what)) return false;
        v = static_cast<int16_t>(u);
        return true;
    }
    bool ReadU32(uint32_t& v, const char* what) {
        uint8_t b[4] = {};
        if (!ReadRaw(b, 4, what)) return false;
        v = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
            (static_cast<uint32_t>(b[3]) << 24);
        return true;
    }
    bool ReadI32(int32_t& v, const char* what) {
        uint32_t u;
        if (!ReadU32(u, what)) return false;
        v = static_cast<int32_t>(u);
        return true;
    }
    bool ReadFloat(float& v, const char* what) {
        uint32_t u;
        if (!ReadU32(u, what)) return false;
        std::memcpy(&v, &u, sizeof v);
        return true;
    }
    // One length byte, then that many bytes.
    bool ReadString(std::string& out, const char* what) {
        uint8_t length = 0;
        if (!ReadU8(length, what)) return false;
        if (length > Remaining()) return Fail(what, length);
        out.assign(reinterpret_cast<const char*>(data_ + pos_), length);
        pos_ += length;
        return true;
    }
    // `count` elements of `elementSize` bytes must still be there; the
    // multiplication cannot overflow for the 16- and 32-bit counts of levels.
    bool Has(uint64_t count, uint64_t elementSize, const char* what) {
        if (!Ok()) return false;
        if (count * elementSize > Remaining()) return Fail(what, count * elementSize);
        return true;
    }
    bool Skip(size_t n, const char* what) {
        if (!Ok()) return false;
        if (n > Remaining()) return Fail(what, n);
        pos_ += n;
        return true;
    }
    const uint8_t* Here() const { return data_ + pos_; }
    // Records a failure found by the caller (a bad value rather than a
    // short read); the first one wins.
    bool Fail(const std::string& message) {
        if (error_.empty()) error_ = message;
        return false;
    }

private:
    bool ReadRaw(void* out, size_t n, const char* what) {
        if (!Ok()) return false;
        if (n > Remaining()) return Fail(what, n);
        std::memcpy(out, data_ + pos_, n);
        pos_ += n;
        return true;
    }
    bool Fail(const char* what, uint64_t needed) {
        return Fail(std::string(what) + " needs " + std::to_string(needed) + " bytes at offset " +
                    std::to_string(pos_) + " but only " + std::to_string(Remaining()) + " are left");
    }

    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t pos_ = 0;
    std::string error_;
};
