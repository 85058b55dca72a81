#pragma once
// Builds a lump file in memory: header, sorted directory, bodies. The caller
// adds each lump's complete body (10-byte type field first).

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Little-endian appenders shared by the payload writers.
void PutU8(Bytes& out, uint8_t v);
void PutU16(Bytes& out, uint16_t v);
void PutU32(Bytes& out, uint32_t v);
void PutI32(Bytes& out, int32_t v);
void PutU64(Bytes& out, uint64_t v);
// The 10-byte type field: the name, NUL-padded.
void PutTypeField(Bytes& out, const std::string& type);

struct Lump {
    std::string name;
    Bytes body;
};

// The header text; readers keep it but never check it, so it only tells a
// person with a hex dump what the file is.
inline constexpr char kClfHeaderText[] = "IRONVALE CLF 1";

// Lays out the whole file. Lumps are sorted by byte-wise name order because
// the reader's binary search never sorts. Names must be unique and at most
// 255 bytes (checked by the manifest parser).
Bytes BuildLumpFile(std::vector<Lump> lumps);

// One lump of a file read back: its name, its type tag (the type field up
// to its first NUL) and its size in bytes (type field included: up to the
// next lump's start, or the end of the file).
struct LumpInfo {
    std::string name;
    std::string type;
    uint64_t position = 0;
    uint64_t size = 0;
};

// Reads the directory of the lump file `file` back, checking it the way
// the engine relies on it: the directory fits, every lump lies inside the
// file past the directory, holds its type field and starts where no other
// does, and the names are in the byte order lookups search. False with
// `why` naming the first fault.
bool ReadLumpDirectory(const Bytes& file, std::vector<LumpInfo>& lumps, std::string& why);
