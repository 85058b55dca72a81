#pragma once
// Levels from maps as the Tiled editor saves them (.tmx, .tmx.gz, .json),
// packed in memory with the level packer's own reader and writer, so that
// -skipto can start a map the editor just saved and -watch can read it
// again each time it is saved. The bytes are exactly those clfpack would
// write to the level file.

#include <cstdint>
#include <string>
#include <vector>

// Whether a -skipto argument names a map file (ends in .tmx, .tmx.gz or
// .json) rather than a level name.
bool IsEditorMapPath(const std::string& argument);

// The level a map file becomes: the file's name without its folder and
// ending ("game/Maps/TiledDemo.tmx" is "TiledDemo"), which names its script.
std::string LevelNameOfMap(const std::string& path);

struct PackedMap {
    std::vector<uint8_t> bytes;
    // Every file the level was made from: the map, its external tilesets
    // and the pictures they and the image layers name.
    std::vector<std::string> files;
    // Lines that did not stop the pack (no collision layer, ...).
    std::vector<std::string> warnings;
};

// Reads and packs the map at `path`. False with the packer's one-line
// reason ("FILE: reason") in `error`. Allegro's image add-on must be up.
bool PackEditorMap(const std::string& path, PackedMap& out, std::string& error);
