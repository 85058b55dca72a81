/*
 * Watches the level's files once at construction; Check, called each tick, turns queued changes
 * into a reload. For a level file it re-arms the watches and asks for a reload; for an editor map
 * it packs again and hands over the bytes first.
 */
#include "app/LevelWatcher.h"

#include <cstdio>
#include <utility>

#include "app/EditorMap.h"
#include "core/DebugPrint.h"

LevelWatcher::LevelWatcher(LevelReloadTarget target, std::string name, std::string mapPath,
                           const std::vector<std::string>& files)
    : target_(std::move(target)), name_(std::move(name)), mapPath_(std::move(mapPath)) {
    // When the watcher could not open, no watch is set and this warning is the only notice.
    if (!watcher_.IsOpen()) {
        std::fprintf(stderr, "Warning: -watch cannot watch files here (no inotify); level %s will not reload.\n",
                     name_.c_str());
        return;
    }
    WatchLevelFiles(files);
}

void LevelWatcher::WatchLevelFiles(const std::vector<std::string>& files) {
    // Cleared first, so files the map no longer reads stop counting.
    watcher_.Clear();
    if (mapPath_.empty()) {
        watcher_.WatchFile("Data/Maps/" + name_ + ".clf");
    } else {
        for (const std::string& file : files) {
            if (!watcher_.WatchFile(file)) Debug_Print("[LevelWatcher] Cannot watch %s\n", file.c_str());
        }
    }
    watcher_.WatchFile("Data/Scripts/Maps/" + name_ + ".lua");
    // The script's folder form may not exist; it is looked for again after
    // each reload.
    watcher_.WatchFolder("Data/Scripts/Maps/" + name_);
}

void LevelWatcher::Check() {
    if (!watcher_.TakeChanges()) return;
    if (mapPath_.empty()) {
        WatchLevelFiles({});
        target_.requestReload(name_);
        return;
    }
    PackedMap packed;
    std::string error;
    // A map that fails to pack keeps the old watches and leaves the level running as it was.
    if (!PackEditorMap(mapPath_, packed, error)) {
        std::fprintf(stderr, "Level %s not reloaded: %s\n", name_.c_str(), error.c_str());
        return;
    }
    for (const std::string& warning : packed.warnings)
        std::fprintf(stderr, "Level %s: warning: %s\n", name_.c_str(), warning.c_str());
    // The map may name other tilesets now.
    WatchLevelFiles(packed.files);
    target_.setBytes(name_, std::move(packed.bytes), mapPath_);
    target_.requestReload(name_);
}
