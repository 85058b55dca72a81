// Level files as the map manager reads them: the tiled and the line-art
// level readers over a lump file held in memory, then what the load does
// with the result: tile lookups, collision codes, and the range-checked
// numbers of every object and layer.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "resource/CorvelLumpManager.h"
#include "world/LineartLevel.h"
#include "world/TiledLevel.h"

namespace {

// Property names read as numbers from every object, whether or not the object has them, so both
// present and absent keys go through the range checks below.
const char* const kNumberKeys[] = {"Flag", "Speed", "Damage", "CameraX", "SpawnY", "PushX", "Depth", "Friction"};

// Each __builtin_trap marks a promise the level reader makes; breaking one crashes the process, so
// libFuzzer reports the input.
void UseTiled(TiledLevel& level) {
    const int32_t w = level.GetWidthTiles(), h = level.GetHeightTiles();
    // Both sides are widened to 64 bits before multiplying, so a map of 70000 x 70000 gives 4.9e9
    // instead of wrapping in 32-bit arithmetic and slipping under kMaxLevelCells.
    if (static_cast<uint64_t>(w) * static_cast<uint64_t>(h) > TiledLevel::kMaxLevelCells) __builtin_trap();
    // Probes one cell outside each edge, the first, middle and last column and row, and one past
    // the end: 25 lookups, including (-1, -1) and (w, h), which lie off the map.
    for (int32_t column : {-1, 0, w / 2, w - 1, w}) {
        for (int32_t row : {-1, 0, h / 2, h - 1, h}) level.GetCollisionCode(column, row);
    }
    for (const TiledTileLayer& layer : level.GetTileLayers()) {
        for (int16_t t : layer.tiles) {
            int32_t set = 0, local = 0;
            // A tile that resolves must name an index inside the tileset list, because that index
            // is used to pick a tileset.
            if (level.ResolveTile(t, set, local) && (set < 0 || static_cast<size_t>(set) >= level.GetTilesets().size()))
                __builtin_trap();
        }
    }
    // Called once per level with negative first two arguments, so coordinates left of and above
    // the map reach it.
    level.OverrideClips(-5, -5, 3, 3, 7);
    for (const TiledObject& object : level.GetObjects()) {
        for (const char* key : kNumberKeys) {
            const double v = LevelPropertyNumber(object.properties, key, kLevelCoordinate, 0.0, "fuzz");
            // Written as a negation so a NaN, which fails both comparisons, also traps.
            if (!(v >= kLevelCoordinate.lo && v <= kLevelCoordinate.hi)) __builtin_trap();
            // The same key is read again under the blocker-flag range; only that the read returns
            // is checked.
            LevelPropertyNumber(object.properties, key, kLevelBlockerFlag, 0.0, "fuzz");
        }
    }
    for (const TiledImageLayer& layer : level.GetImageLayers())
        LevelPropertyNumber(layer.properties, "AppearancesX", kLevelAppearances, 1.0, "fuzz");
}

// Only the first and last chunk are read, and only when both counts are positive, since
// GetColumns() - 1 would be -1 on an empty level.
void UseLineart(const LineartLevel& level) {
    if (level.GetColumns() > 0 && level.GetRows() > 0) {
        level.GetChunk(0, 0);
        level.GetChunk(level.GetColumns() - 1, level.GetRows() - 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CorvelLumpManager lumps;
    // The bytes are handed over in memory, so this fuzzer needs no scratch file.
    lumps.OpenFromMemory("fuzz.clf", std::vector<uint8_t>(data, data + size));
    if (!lumps.IsOpen()) return 0;
    std::string error;
    // Both readers are tried on every input; a reader that refuses the lumps returns null and its
    // checks are skipped, and the shared error text is not inspected.
    if (std::unique_ptr<TiledLevel> tiled = TiledLevel::Read(lumps, error)) UseTiled(*tiled);
    if (std::unique_ptr<LineartLevel> lineart = LineartLevel::Read(lumps, error)) UseLineart(*lineart);
    lumps.Close();
    return 0;
}
