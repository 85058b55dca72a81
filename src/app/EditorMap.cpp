/*
 * Recognises editor map paths by their ending, turns such a path into a level name, and packs a
 * map into level-file bytes in memory. PackEditorMap reads the map, builds its lumps, writes them
 * into one buffer, then lists each source file once, map first.
 */
#include "app/EditorMap.h"

#include <set>
#include <utility>

#include "pack/LevelLumps.h"
#include "pack/LumpWriter.h"
#include "pack/TiledMap.h"

namespace {

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// What the editor saves; ".tmx.gz" is one ending, taken off whole.
const char* const kMapEndings[] = {".tmx.gz", ".tmx", ".json"};

}  // namespace

bool IsEditorMapPath(const std::string& argument) {
    for (const char* ending : kMapEndings)
        if (EndsWith(argument, ending)) return true;
    return false;
}

std::string LevelNameOfMap(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    for (const char* ending : kMapEndings) {
        if (EndsWith(name, ending)) {
            name.resize(name.size() - std::string(ending).size());
            break;
        }
    }
    return name;
}

bool PackEditorMap(const std::string& path, PackedMap& out, std::string& error) {
    // Reset first, so a failed pack leaves no bytes or files from an earlier call, only the
    // warnings gathered before the failure.
    out = PackedMap{};
    TiledMap map;
    std::vector<Lump> lumps;
    if (!ReadTiledMap(path, map, error) || !BuildTiledLevelLumps(map, lumps, out.warnings, error)) return false;
    out.bytes = BuildLumpFile(std::move(lumps));

    std::set<std::string> seen;
    // Empty names are skipped and the set keeps only the first sighting, so an image named by two
    // tilesets is listed once.
    auto add = [&](const std::string& file) {
        if (!file.empty() && seen.insert(file).second) out.files.push_back(file);
    };
    add(path);
    for (const MapTileset& tileset : map.tilesets) {
        add(tileset.origin);
        add(tileset.imagePath);
    }
    for (const MapLayer& layer : map.layers)
        if (layer.kind == MapLayer::Kind::Image) add(layer.imagePath);
    return true;
}
