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

#include <string>
#include <vector>

#include "core/FileWatcher.h"

class MapManager;

class LevelWatcher {
public:
    // `mapPath` is the map file the level was packed from (empty for a
    // level file), `files` what that pack read.
    LevelWatcher(MapManager& maps, std::string name, std::string mapPath, const std::vector<std::string>& files);

    bool IsWatching() const { return watcher_.IsOpen(); }
    void Check();

private:
    void WatchLevelFiles(const std::vector<std::string>& files);

    MapManager& maps_;
    std::string name_;
    std::string mapPath_;
    FileWatcher watcher_;
};
