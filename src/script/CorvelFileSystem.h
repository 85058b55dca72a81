#pragma once
// Directory scanner: lists a directory (and, unless told otherwise, all its
// subdirectories) into a sorted array of paths that scripts walk with a
// cursor. Scripts open scanners with FS_Open; the open scanners form a stack
// in the global state and the other FS_ functions work on the newest one.

#include <cstdint>
#include <string>
#include <vector>

#include "util/LinkedList.h"

struct lua_State;

// One listed path. Paths use "/" separators and directories end in "/".
struct PathEntry {
    std::string path;
    // True only for the ".." entry that leads to the parent.
    bool isParentLink = false;
    // True for every entry read from the directory.
    bool listed = false;
};

class CorvelFileSystem {
public:
    enum class ScanResult {
        Ok,
        Missing,       // nothing of that name
        NotDirectory,  // it names a file
        Unreadable,    // a directory that could not be opened
    };

    // Replaces the entries with the listing of `directory`. When the
    // directory cannot be opened the scanner lists nothing at all (not even
    // the parent link), so a walk over it ends at once.
    ScanResult Scan(const char* directory);

    int32_t EntryCount() const { return static_cast<int32_t>(entries_.size()); }
    // Null when `i` is out of range.
    const PathEntry* Entry(int32_t i) const;
    // Path under the cursor; null past the end.
    const char* NameAtCursor() const;
    void Advance() {
        if (cursor_ < EntryCount()) ++cursor_;
    }
    void Reset() { cursor_ = 0; }
    int32_t Cursor() const { return cursor_; }

    // The scanned directory's full name, "/"-separated with a trailing "/";
    // empty until a scan opened its directory.
    const std::string& BasePath() const { return basePath_; }

    // Files only: directories are walked into but not listed themselves.
    void SetFilesOnly(bool on) { filesOnly_ = on; }
    bool FilesOnly() const { return filesOnly_; }
    // No parent link: the ".." entry is left out.
    void SetNoParentLink(bool on) { noParentLink_ = on; }
    bool NoParentLink() const { return noParentLink_; }
    void SetRecursive(bool on) { recursive_ = on; }
    bool Recursive() const { return recursive_; }

private:
    void PrintListing() const;

    std::vector<PathEntry> entries_;
    std::string basePath_;
    int32_t cursor_ = 0;
    bool filesOnly_ = false;
    bool noParentLink_ = false;
    bool recursive_ = true;
};

// The stack of scanners opened by scripts, newest at the tail; it owns its
// scanners.
using ScannerStack = LinkedList<CorvelFileSystem>;

// Registers FS_Open, FS_Reset, FS_Iterate and FS_Close, which work on the
// stack that `stack` points at when they are called.
void RegisterFileSystemFunctions(lua_State* L, ScannerStack* const* stack);
