// Maps as the Tiled editor saves them, read the way the packer and the game
// read them: XML or JSON, gzip-compressed whole or not, with csv, base64,
// zlib and gzip tile data. The path names a folder that does not exist, so
// external tilesets simply fail to load.

#include <cstddef>
#include <cstdint>
#include <string>

#include "pack/TiledMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TiledMap map;
    std::string error;
    if (!ReadTiledMapText("/nonexistent-fuzz-folder/map.tmx", std::string(reinterpret_cast<const char*>(data), size),
                          map, error)) {
        // A refusal is one line naming the map.
        if (error.empty() || error.find('\n') != std::string::npos) __builtin_trap();
        return 0;
    }
    // What the reader promises the writer.
    for (const MapLayer& layer : map.layers) {
        if (layer.kind == MapLayer::Kind::Tile &&
            (layer.width != map.width || layer.height != map.height ||
             layer.gids.size() != static_cast<size_t>(layer.width) * static_cast<size_t>(layer.height)))
            __builtin_trap();
    }
    return 0;
}
