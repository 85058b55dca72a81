#pragma once
// -watch: the level -skipto started is read again, in the running game,
// when its map or one of its scripts is saved. The files that count are the
// map the editor saves (or the level file Data/Maps/NAME.clf when the level
// was named), the files the map reads (external tilesets, pictures), the
// level script Data/Scripts/Maps/NAME.lua and every file in the folder
// Data/Scripts/Maps/NAME/.
//
// Check runs once per game tick, at the end-of-tick change point, before
// the map manager's pending change: it reads what the kernel queued without
// waiting. A saved map is packed again here; the new bytes and a reload go
// to the map manager, which replaces the level at that change point. A map
// that no longer packs leaves the level as it is, with the packer's reason.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/FileWatcher.h"

// What a save asks of the level's keeper (the map manager, wired in by
// start-up): new bytes for the level, then its reload.
struct LevelReloadTarget {
    std::function<void(const std::string& name, std::vector<uint8_t> bytes, const std::string& origin)> setBytes;
    std::function<void(const std::string& name)> requestReload;
};

class LevelWatcher {
public:
    // `mapPath` is the map file the level was packed from (empty for a
    // level file), `files` what that pack read.
    LevelWatcher(LevelReloadTarget target, std::string name, std::string mapPath,
                 const std::vector<std::string>& files);

    bool IsWatching() const { return watcher_.IsOpen(); }
    void Check();

private:
    void WatchLevelFiles(const std::vector<std::string>& files);

    LevelReloadTarget target_;
    std::string name_;
    std::string mapPath_;
    FileWatcher watcher_;
};
