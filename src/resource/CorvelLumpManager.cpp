/*
 * Reads a lump file's directory and serves lumps by name or index out of a FileReader that holds
 * the whole file. Open or OpenFromMemory closes any earlier file, loads the bytes and calls
 * ReadDirectory. ReadDirectory keeps the header text, the entries in file order and a sorted copy
 * of every start position. Any failure ends in Close, so a half-read file never stays open.
 * Lookups run FindLump, then SeekToLumpIndex to step over the type field. SeekToLump, ReadPayload,
 * ReadLumpType and ReadTarballLump then read from the one shared cursor, so one caller's seek
 * moves it for the next.
 */
#include "resource/CorvelLumpManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// Directory entry: name length, at least no name bytes, position.
constexpr int64_t kMinDirectoryEntry = 1 + 8;

}  // namespace

void CorvelLumpManager::Open(const char* path) {
    // A null path leaves whatever file is open as it is, unlike OpenFromMemory, which closes
    // first.
    if (!path) return;
    if (open_ && path_ == path) return;

    Close();
    // open_ and path_ are set before reading so that ReportDamaged names the file; each failure
    // path then calls Close, which clears them again and leaves IsOpen false.
    open_ = true;
    path_ = path;
    reader_ = std::make_unique<FileReader>(path);
    if (!reader_->IsLoaded()) {
        std::fprintf(stderr, "CorvelLumpManager:  Error, could not find %s\n", path);
        Close();
        return;
    }
    if (!ReadDirectory()) Close();
}

void CorvelLumpManager::OpenFromMemory(const char* path, std::vector<uint8_t> bytes) {
    Close();
    // Close runs before this check, so a null path still closes the previous file.
    if (!path) return;
    open_ = true;
    path_ = path;
    reader_ = std::make_unique<FileReader>();
    // Adopt refuses only a buffer larger than a 32-bit offset can reach, hence this message.
    if (!reader_->Adopt(std::move(bytes))) {
        ReportDamaged("it is too large to address");
        Close();
        return;
    }
    if (!ReadDirectory()) Close();
}

bool CorvelLumpManager::ReadDirectory() {
    FileReader& reader = *reader_;
    char header[kHeaderSize];
    uint32_t count = 0;
    // 16 bytes of header text, then a little-endian uint32 lump count; a file shorter than those
    // 20 bytes fails here.
    if (!reader.Read(header, 1, kHeaderSize) || !reader.ReadU32(count)) {
        ReportDamaged("the header is cut short");
        return false;
    }
    header_.assign(header, kHeaderSize);
    // Checked before reserving: a damaged count must not allocate gigabytes.
    if (count > reader.Remaining() / kMinDirectoryEntry) {
        ReportDamaged("the directory does not fit in the file");
        return false;
    }
    // Every entry takes at least 9 bytes, so with 100 bytes left after the header any count above
    // 11 was refused above, and the reservation is bounded by the file size.
    directory_.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        LumpEntry entry;
        // ReadShortString and ReadU64 fail without reading past the end, so an entry cut short
        // anywhere is caught here; the partial directory is dropped and the caller closes the
        // file.
        if (!reader.ReadShortString(entry.name) || !reader.ReadU64(entry.position)) {
            ReportDamaged("the directory does not fit in the file");
            directory_.clear();
            return false;
        }
        directory_.push_back(std::move(entry));
    }
    // starts_ holds one position per entry, duplicates included, sorted ascending so ReadPayload
    // can find where the following lump begins with upper_bound.
    starts_.clear();
    for (const LumpEntry& entry : directory_) starts_.push_back(entry.position);
    std::sort(starts_.begin(), starts_.end());
    return true;
}

void CorvelLumpManager::ReportDamaged(const std::string& what) const {
    std::fprintf(stderr, "CorvelLumpManager:  Error, %s is damaged: %s\n", path_.c_str(), what.c_str());
}

void CorvelLumpManager::Close() {
    open_ = false;
    path_.clear();
    header_.clear();
    reader_.reset();
    directory_.clear();
    starts_.clear();
}

const CorvelLumpManager::LumpEntry* CorvelLumpManager::GetLump(int32_t index) const {
    // Negative and too-large indexes give null; the pointer stays valid only until Close or
    // another open clears the directory.
    if (index < 0 || static_cast<size_t>(index) >= directory_.size()) return nullptr;
    return &directory_[static_cast<size_t>(index)];
}

int32_t CorvelLumpManager::FindLump(const char* name) const {
    if (!name) return -1;
    // Half-open bounds: an empty directory is simply an empty range.
    size_t low = 0, high = directory_.size();
    while (low < high) {
        // Computed from the difference so low + high cannot overflow.
        size_t middle = low + (high - low) / 2;
        // Byte-wise, as the packer sorts the names.
        int order = std::strcmp(name, directory_[middle].name.c_str());
        // The search relies on the directory being in strcmp order; with duplicate names any one
        // of the matches may be returned.
        if (order == 0) return static_cast<int32_t>(middle);
        if (order < 0) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return -1;
}

bool CorvelLumpManager::SeekToLumpIndex(int32_t index) {
    // GetLump rejects indexes outside the directory; a closed manager fails here before the reader
    // is touched.
    const LumpEntry* lump = open_ ? GetLump(index) : nullptr;
    if (!lump) return false;
    // The whole type field must lie inside the file.
    if (lump->position > static_cast<uint64_t>(reader_->GetSize()) ||
        static_cast<int64_t>(lump->position) + kTypeSize > reader_->GetSize()) {
        ReportDamaged("lump " + lump->name + " lies past the end of the file");
        return false;
    }
    // With a 100-byte file, a lump at 95 is refused since 95 + 10 > 100, while one at 90 seeks to
    // 100 and has an empty payload. The first test stops a huge position from wrapping negative in
    // the int64 cast.
    return reader_->Seek(static_cast<int64_t>(lump->position) + kTypeSize);
}

bool CorvelLumpManager::SeekToLump(const char* name, const char* type) {
    if (!open_ || !name || !type) return false;
    int32_t index = FindLump(name);
    if (index < 0 || !SeekToLumpIndex(index)) return false;
    // The extra zeroed byte keeps the copy NUL-terminated, so a `type` longer than the field meets
    // that NUL and cannot match, and an empty `type` matches every lump.
    char field[kTypeSize + 1] = {};
    // Tell minus kTypeSize is the lump's own position, just checked to lie inside the file.
    std::memcpy(field, reader_->Data() + reader_->Tell() - kTypeSize, kTypeSize);
    // The type name is a prefix of the field; the bytes after it are free.
    return std::strncmp(field, type, std::strlen(type)) == 0;
}

std::optional<CorvelLumpManager::Payload> CorvelLumpManager::ReadPayload(const char* name, const char* type) {
    if (!SeekToLump(name, type)) return std::nullopt;
    const uint64_t begin = static_cast<uint64_t>(reader_->Tell());
    uint64_t end = static_cast<uint64_t>(reader_->GetSize());
    // The first start beyond this lump's own (its type field included).
    auto next = std::upper_bound(starts_.begin(), starts_.end(), begin - kTypeSize);
    // upper_bound skips lumps sharing this start. A next start inside this lump's type field is
    // clamped to begin: lumps at 100 and 105 give begin 110 and end max(105, 110) = 110, an empty
    // payload. A next start at or past the file size leaves the end of the file as the end.
    if (next != starts_.end() && *next < end) end = std::max(*next, begin);
    // The payload points into the reader's buffer, so it lasts only while this file stays open.
    return Payload{reader_->Data() + begin, static_cast<size_t>(end - begin)};
}

std::optional<std::string> CorvelLumpManager::ReadLumpType(const char* name) {
    if (!open_ || !name) return std::nullopt;
    int32_t index = FindLump(name);
    if (index < 0) return std::nullopt;
    // SeekToLumpIndex moves the cursor only on success, so a failed seek also leaves it where it
    // was saved.
    int32_t saved = reader_->Tell();
    if (!SeekToLumpIndex(index)) return std::nullopt;
    char field[kTypeSize + 1] = {};
    std::memcpy(field, reader_->Data() + reader_->Tell() - kTypeSize, kTypeSize);
    reader_->Seek(saved);
    // std::string stops at the first NUL, so a field padded with NULs yields just the type name.
    return std::string(field);
}

std::optional<TarballChunk> CorvelLumpManager::ReadTarballLump(int32_t index) {
    // The type field is not compared here; every lump is read as script text after it.
    if (!SeekToLumpIndex(index)) return std::nullopt;
    const LumpEntry& lump = directory_[static_cast<size_t>(index)];
    uint32_t length = 0;
    // Checking the length against Remaining means the Read below cannot fail, so its result is not
    // needed.
    if (!reader_->ReadU32(length) || length > static_cast<uint32_t>(reader_->Remaining())) {
        ReportDamaged("lump " + lump.name + " has a source length past the end of the file");
        return std::nullopt;
    }
    TarballChunk chunk;
    chunk.name = "Data/Scripts/" + lump.name;
    chunk.source.resize(length);
    reader_->Read(chunk.source.data(), 1, length);
    return chunk;
}

bool CorvelLumpManager::ReadTarball(const std::string& path, std::vector<TarballChunk>& chunks) {
    Open(path.c_str());
    // Open does nothing when given the path already open, so that file is reused without
    // rereading; either way this confirms `path` is now the open file.
    if (!open_ || path_ != path) return false;
    chunks.clear();
    chunks.reserve(directory_.size());
    // A damaged lump has been reported; the other scripts stay usable.
    for (uint32_t i = 0; i < GetLumpCount(); ++i) {
        // Chunks come out in directory order; a lump that fails is only missing from the list, and
        // the call still returns true.
        if (std::optional<TarballChunk> chunk = ReadTarballLump(static_cast<int32_t>(i))) {
            chunks.push_back(std::move(*chunk));
        }
    }
    return true;
}
