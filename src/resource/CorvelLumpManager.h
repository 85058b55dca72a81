#pragma once
// Keeps exactly one lump file open: loads it whole through a FileReader,
// finds lumps by name with a binary search over the sorted directory and
// checks their type field. Users take turns: opening a file closes the
// previous one.
//
// Lump file layout (little-endian): 16 bytes of header text, a uint32 lump
// count, then per lump {uint8 name length, name bytes, uint64 position};
// each lump body starts with a 10-byte type field.
//
// The file is untrusted. A directory that cannot fit in the file is refused
// when it is opened; a lump whose body lies outside the file is refused when
// it is used. Either way one message names the file and what was wrong:
//   "CorvelLumpManager:  Error, %s is damaged: %s\n"
// and the caller sees the same result as for a lump that does not exist.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "resource/FileReader.h"
#include "script/TarballChunk.h"

struct lua_State;

class CorvelLumpManager {
public:
    static constexpr int kHeaderSize = 16;
    static constexpr int kTypeSize = 10;

    struct LumpEntry {
        uint64_t position;
        std::string name;
    };

    CorvelLumpManager() = default;
    CorvelLumpManager(const CorvelLumpManager&) = delete;
    CorvelLumpManager& operator=(const CorvelLumpManager&) = delete;

    // Opening the file that is already open does nothing (it is not re-read).
    void Open(const char* path);
    // Opens `bytes` as a lump file made in memory (a level packed from a map
    // as the editor saved it); `path` names it in GetOpenPath and messages.
    // Always takes the new bytes, even under the open file's name, and is
    // checked like a file read from disk.
    void OpenFromMemory(const char* path, std::vector<uint8_t> bytes);
    void Close();
    bool IsOpen() const { return open_; }
    // Null when no file is open.
    const char* GetOpenPath() const { return open_ ? path_.c_str() : nullptr; }
    uint32_t GetLumpCount() const { return static_cast<uint32_t>(directory_.size()); }
    const std::string& GetHeader() const { return header_; }
    const LumpEntry* GetLump(int32_t index) const;
    // The open file's bytes, for the typed lump readers (null when closed).
    FileReader* GetReader() { return open_ ? reader_.get() : nullptr; }

    // Index of the named lump or -1.
    int32_t FindLump(const char* name) const;
    // True when the lump exists and its type field begins with `type`; the
    // reader's cursor then stands on the first payload byte.
    bool SeekToLump(const char* name, const char* type);
    // The lump's type field (up to its first NUL), or nothing when the lump
    // is absent. The reader's cursor is left where it was.
    std::optional<std::string> ReadLumpType(const char* name);
    // The payload of the named lump (the bytes after its type field) up to
    // where the next lump begins, or the end of the file: readers of
    // structured lumps check every count against it. Nothing when the lump
    // is missing, lies outside the file, or its type field does not begin
    // with `type`.
    struct Payload {
        const uint8_t* data = nullptr;
        size_t size = 0;
    };
    std::optional<Payload> ReadPayload(const char* name, const char* type);

    // Moves the cursor past lump i's type field; false out of range.
    bool SeekToLumpIndex(int32_t index);
    // Lump i as a script of an archive: named "Data/Scripts/" + lump name,
    // with its source and no compiled form.
    std::optional<TarballChunk> ReadTarballLump(int32_t index);

    // Opens `path` and reads every lump as an archived script, in directory
    // order. The file stays open afterwards. False when it does not open.
    bool ReadTarball(const std::string& path, std::vector<TarballChunk>& chunks);

private:
    bool ReadDirectory();
    void ReportDamaged(const std::string& what) const;

    bool open_ = false;
    std::string path_;
    std::string header_;
    std::unique_ptr<FileReader> reader_;
    std::vector<LumpEntry> directory_;
    // Every lump's start, sorted: a lump ends where the next one begins.
    std::vector<uint64_t> starts_;
};

// CLF_Open, CLF_Close, CLF_IsFileOpen, CLF_GetOpenPath; they act on the
// global state's lump manager.
void RegisterLumpFunctions(lua_State* L, CorvelLumpManager* const* lumps);
