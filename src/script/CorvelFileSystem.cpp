#include "script/CorvelFileSystem.h"

#include <allegro5/allegro.h>
#include <sys/stat.h>

#include <algorithm>

#include "core/DebugPrint.h"
#include "core/GlobalState.h"

namespace {

std::string WithForwardSlashes(std::string text) {
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

std::string WithTrailingSlash(std::string text) {
    if (text.empty() || text.back() != '/') text += '/';
    return text;
}

// Allegro's entry mode follows links, so a link back up the tree would look
// like an ordinary directory and the descent would never end. Links are
// listed but never walked into.
bool IsSymbolicLink(const char* path) {
    struct stat info;
    return lstat(path, &info) == 0 && S_ISLNK(info.st_mode);
}

struct ScanFlags {
    bool recursive;
    bool filesOnly;
};

// Appends what `directory` holds to `out`, in the order the platform gives
// it; false when the directory cannot be opened. A subdirectory that cannot
// be opened is still listed, just with nothing under it.
bool CollectInto(ALLEGRO_FS_ENTRY* directory, const ScanFlags& flags, std::vector<PathEntry>& out) {
    // Reading a directory that failed to open aborts inside Allegro.
    if (!al_open_directory(directory)) return false;
    while (ALLEGRO_FS_ENTRY* child = al_read_directory(directory)) {
        const char* name = al_get_fs_entry_name(child);
        bool isDirectory = (al_get_fs_entry_mode(child) & ALLEGRO_FILEMODE_ISDIR) != 0;
        if (isDirectory && flags.recursive && !IsSymbolicLink(name)) CollectInto(child, flags, out);
        if (!isDirectory || !flags.filesOnly) {
            std::string path = WithForwardSlashes(name);
            if (isDirectory) path = WithTrailingSlash(std::move(path));
            out.push_back(PathEntry{std::move(path), false, true});
        }
        al_destroy_fs_entry(child);
    }
    al_close_directory(directory);
    return true;
}

CorvelFileSystem::ScanResult WhyNotOpened(ALLEGRO_FS_ENTRY* entry) {
    if (!al_fs_entry_exists(entry)) return CorvelFileSystem::ScanResult::Missing;
    if (!(al_get_fs_entry_mode(entry) & ALLEGRO_FILEMODE_ISDIR)) return CorvelFileSystem::ScanResult::NotDirectory;
    return CorvelFileSystem::ScanResult::Unreadable;
}

}  // namespace

CorvelFileSystem::ScanResult CorvelFileSystem::Scan(const char* directory) {
    entries_.clear();
    basePath_.clear();
    cursor_ = 0;
    if (!directory) return ScanResult::Missing;

    std::vector<PathEntry> collected;
    if (!noParentLink_) {
        // The link is spelled from the text the caller gave, as a path:
        // "Data/Saves" and "Data/Saves/" both give "Data/Saves/..".
        std::string text = WithForwardSlashes(directory);
        if (!text.empty()) text = WithTrailingSlash(std::move(text));
        collected.push_back(PathEntry{text + "..", true, false});
    }

    ALLEGRO_FS_ENTRY* top = al_create_fs_entry(directory);
    if (!top) return ScanResult::Unreadable;
    if (!CollectInto(top, ScanFlags{recursive_, filesOnly_}, collected)) {
        ScanResult why = WhyNotOpened(top);
        al_destroy_fs_entry(top);
        return why;
    }
    basePath_ = WithTrailingSlash(WithForwardSlashes(al_get_fs_entry_name(top)));
    al_destroy_fs_entry(top);

    std::stable_sort(collected.begin(), collected.end(), [](const PathEntry& a, const PathEntry& b) {
        if (a.isParentLink != b.isParentLink) return a.isParentLink;
        // std::string compares as unsigned bytes.
        return a.path < b.path;
    });
    entries_ = std::move(collected);
    PrintListing();
    return ScanResult::Ok;
}

const PathEntry* CorvelFileSystem::Entry(int32_t i) const {
    if (i < 0 || i >= EntryCount()) return nullptr;
    return &entries_[static_cast<size_t>(i)];
}

const char* CorvelFileSystem::NameAtCursor() const {
    const PathEntry* entry = Entry(cursor_);
    return entry ? entry->path.c_str() : nullptr;
}

void CorvelFileSystem::PrintListing() const {
    Debug_PushPrintS("Debug_FileSystem", "Directory scanned: %s\n", basePath_.c_str());
    Debug_Print("Found %i elements.\n", EntryCount());
    for (const PathEntry& entry : entries_) Debug_Print(" %s\n", entry.path.c_str());
    Debug_PopPrint("Done.\n");
}
