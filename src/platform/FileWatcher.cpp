/*
 * Turns the queued inotify events into one yes-or-no answer about saves. WatchFile and WatchFolder
 * both add a watch on a folder, then record either a file name under that watch's descriptor or
 * the descriptor itself. TakeChanges drains the non-blocking descriptor and matches each save
 * event against those records. Clear empties only the records, so events from old watches are
 * still read, then ignored.
 */
#include "platform/FileWatcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

namespace {

// A save: written and closed, or renamed into the folder. Deletions do not
// count: a map that is gone has nothing to read.
constexpr uint32_t kSaveEvents = IN_CLOSE_WRITE | IN_MOVED_TO;

// Splits at the last slash: "maps/a.txt" gives "maps", "a.txt" gives "." and "/a.txt" gives "/",
// so a bare name is watched in the working folder.
std::string FolderOf(const std::string& file) {
    const size_t slash = file.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return file.substr(0, slash);
}

std::string NameOf(const std::string& file) {
    const size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

}  // namespace

FileWatcher::FileWatcher() { fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC); }

FileWatcher::~FileWatcher() {
    if (fd_ >= 0) close(fd_);
}

int FileWatcher::WatchOf(const std::string& folder) {
    if (fd_ < 0) return -1;
    // The same folder (by any path) gives the same watch back.
    return inotify_add_watch(fd_, folder.c_str(), kSaveEvents | IN_ONLYDIR);
}

bool FileWatcher::WatchFile(const std::string& file) {
    const int wd = WatchOf(FolderOf(file));
    if (wd < 0) return false;
    files_[wd].insert(NameOf(file));
    return true;
}

bool FileWatcher::WatchFolder(const std::string& folder) {
    const int wd = WatchOf(folder);
    if (wd < 0) return false;
    folders_.insert(wd);
    return true;
}

void FileWatcher::Clear() {
    files_.clear();
    folders_.clear();
}

bool FileWatcher::TakeChanges() {
    if (fd_ < 0) return false;
    bool changed = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t length = read(fd_, buffer, sizeof buffer);
        if (length <= 0) break;  // EAGAIN: the queue is empty
        // Each record is the fixed header plus event.len name bytes, so one read can hold several
        // records of different lengths.
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= length;) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            const char* name = buffer + at + sizeof(inotify_event);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
            // A record whose name would run past the bytes read ends this buffer, so no name is
            // read beyond it.
            if (at > length) break;
            if (event.mask & IN_Q_OVERFLOW) {
                changed = true;
                continue;
            }
            // An event without a name is about the watched folder itself, not a file in it, so it
            // never counts.
            if (!(event.mask & kSaveEvents) || event.len == 0) continue;
            if (folders_.count(event.wd)) {
                changed = true;
                continue;
            }
            auto it = files_.find(event.wd);
            // The name is NUL-padded to its length.
            if (it != files_.end() && it->second.count(std::string(name, strnlen(name, event.len)))) changed = true;
        }
    }
    return changed;
}
