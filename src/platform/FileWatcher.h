#pragma once
// Notices files being saved, through Linux inotify. Editors save by writing
// a new file and renaming it over the old one, so folders are watched, not
// files: a file counts as saved when it is closed after writing or renamed
// into place. Nothing here waits or reads the disk: TakeChanges reads the
// events the kernel has queued, without blocking (an event is queued before
// the write that caused it returns, so a check after a save always sees it).

#include <map>
#include <set>
#include <string>

class FileWatcher {
public:
    FileWatcher();
    ~FileWatcher();
    FileWatcher(const FileWatcher&) = delete;
    FileWatcher& operator=(const FileWatcher&) = delete;

    // False when the kernel refused an inotify instance (then nothing is
    // ever reported).
    bool IsOpen() const { return fd_ >= 0; }
    // Counts saves of `file` from now on. False when its folder cannot be
    // watched (it does not exist).
    bool WatchFile(const std::string& file);
    // Counts saves of every file in `folder`.
    bool WatchFolder(const std::string& folder);
    // Forgets every file and folder that counted (the folders' watches stay
    // and cost nothing).
    void Clear();
    // Reads every queued event; true when one was a save of a file that
    // counts (or the queue overflowed, so saves may have been lost).
    bool TakeChanges();

private:
    // The watch of `folder`, or -1.
    int WatchOf(const std::string& folder);

    int fd_ = -1;
    // Per watch: the file names in its folder that count.
    std::map<int, std::set<std::string>> files_;
    // Watches whose every file counts.
    std::set<int> folders_;
};
