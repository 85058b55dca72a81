#include "support/GameTree.h"

#include "support/Process.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// True when a file to write lies inside `entry` (a path relative to the
// tree), so `entry` must be a real folder.
bool HoldsAFileToWrite(const std::string& entry, const std::map<std::string, std::string>& files) {
    const std::string prefix = entry + "/";
    for (const auto& [path, text] : files)
        if (path.compare(0, prefix.size(), prefix) == 0) return true;
    return false;
}

// Links `relative` (a file or folder of the game) into the tree, or makes
// it a real folder and goes on inside when files are written in it.
void Mirror(const fs::path& gameDir, const fs::path& tree, const std::string& relative,
            const std::map<std::string, std::string>& files) {
    if (files.count(relative)) return;
    const fs::path source = gameDir / relative;
    if (!HoldsAFileToWrite(relative, files)) {
        if (fs::exists(source)) fs::create_symlink(source, tree / relative);
        return;
    }
    fs::create_directories(tree / relative);
    if (!fs::is_directory(source)) return;
    for (const fs::directory_entry& e : fs::directory_iterator(source))
        Mirror(gameDir, tree, relative + "/" + e.path().filename().string(), files);
}

}  // namespace

std::string MakeGameTree(const std::string& gameDir, const std::string& stem,
                         const std::map<std::string, std::string>& files) {
    const std::string dir = MakeTempDir(stem);
    for (const char* entry : {"Bootstrap.lua", "Data", "Shaders"}) Mirror(gameDir, dir, entry, files);
    fs::create_directories(fs::path(dir) / "Saves");
    for (const auto& [path, text] : files) {
        const fs::path target = fs::path(dir) / path;
        fs::create_directories(target.parent_path());
        FILE* f = std::fopen(target.c_str(), "w");
        if (!f) throw std::runtime_error("cannot write " + target.string());
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }
    return dir;
}
