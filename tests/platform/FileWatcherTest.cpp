// Saves noticed through inotify, without waiting: the kernel queues a
// save's events before the write or rename returns, so each check below
// sees exactly what was done before it.

#include "platform/FileWatcher.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/Process.h"

namespace {

void Save(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::trunc) << text; }

// An editor's save: a new file renamed over the old one.
void SaveByRename(const std::string& path, const std::string& text) {
    Save(path + ".tmp~", text);
    ASSERT_EQ(std::rename((path + ".tmp~").c_str(), path.c_str()), 0);
}

TEST(FileWatcher, SeesSavesOfTheFilesThatCountAndNothingElse) {
    const std::string dir = MakeTempDir("watch");
    std::filesystem::create_directories(dir + "/maps");
    std::filesystem::create_directories(dir + "/scripts/Room");
    Save(dir + "/maps/Room.tmx", "old");
    FileWatcher watcher;
    ASSERT_TRUE(watcher.IsOpen());
    ASSERT_TRUE(watcher.WatchFile(dir + "/maps/Room.tmx"));
    ASSERT_TRUE(watcher.WatchFolder(dir + "/scripts/Room"));
    EXPECT_FALSE(watcher.WatchFile(dir + "/missing/Room.lua"));
    EXPECT_FALSE(watcher.WatchFolder(dir + "/scripts/Gone"));
    EXPECT_FALSE(watcher.TakeChanges());

    struct Step {
        const char* label;
        void (*act)(const std::string& dir);
        bool noticed;
    };
    const Step steps[] = {
        {"written in place", [](const std::string& d) { Save(d + "/maps/Room.tmx", "new"); }, true},
        {"renamed into place", [](const std::string& d) { SaveByRename(d + "/maps/Room.tmx", "newer"); }, true},
        {"another file in the map's folder", [](const std::string& d) { Save(d + "/maps/Other.tmx", "x"); }, false},
        {"read only", [](const std::string& d) { (void)ReadFile(d + "/maps/Room.tmx"); }, false},
        {"any file in a watched folder", [](const std::string& d) { Save(d + "/scripts/Room/Extra.lua", "x"); }, true},
        {"deleted", [](const std::string& d) { std::filesystem::remove(d + "/maps/Room.tmx"); }, false},
    };
    for (const Step& step : steps) {
        step.act(dir);
        EXPECT_EQ(watcher.TakeChanges(), step.noticed) << step.label;
        // Each check takes what was queued.
        EXPECT_FALSE(watcher.TakeChanges()) << step.label;
    }

    // Forgotten files no longer count.
    watcher.Clear();
    Save(dir + "/maps/Room.tmx", "again");
    EXPECT_FALSE(watcher.TakeChanges());
}

}  // namespace
