// Cost of tiled levels: loading a 200 x 40-tile level with two drawn layers
// and a collision layer (headless: reading and building the geometry,
// without texture uploads), and with --draw, drawing a full screen of its
// tiles in an 800 x 600 window (run it under Xvfb on a machine without a
// display: xvfb-run -s "-screen 0 800x600x24" level_bench --draw).
// Usage: level_bench [--draw] [loads]   (default 50 loads, 300 frames)

#include <allegro5/allegro.h>
#include <allegro5/allegro_opengl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/Engine.h"
#include "core/GlobalState.h"
#include "entity/EntityManager.h"
#include "resource/CorvelLumpManager.h"
#include "script/DataLibrary.h"
#include "script/LuaManager.h"
#include "world/MapManager.h"

namespace {

// Level size in tiles; 200 columns of 24 pixels also bound the scroll below.
constexpr int kWidth = 200, kHeight = 40;

// Bytes appends integers least significant byte first. Str writes a one-byte length and then the
// text. Type pads or cuts to exactly 10 bytes, so "IMAGE" gets five zero bytes and "LAYERDATA1"
// fits as it is.
struct Bytes {
    std::string data;
    Bytes& U8(uint8_t v) { data.push_back(static_cast<char>(v)); return *this; }
    Bytes& U16(uint16_t v) { return U8(static_cast<uint8_t>(v)).U8(static_cast<uint8_t>(v >> 8)); }
    Bytes& U32(uint32_t v) { for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(v >> (8 * i))); return *this; }
    Bytes& U64(uint64_t v) { for (int i = 0; i < 8; ++i) U8(static_cast<uint8_t>(v >> (8 * i))); return *this; }
    Bytes& Str(const std::string& s) { U8(static_cast<uint8_t>(s.size())); data += s; return *this; }
    Bytes& Type(const std::string& s) { data += (s + std::string(10, '\0')).substr(0, 10); return *this; }
};

// The layer is a header and then two 200 x 40 grids of 16-bit values, column by column. The first
// grid holds tile numbers first + (c*7 + r*3) % count: c=1, r=2 gives 13 for Back, and 100 + 13 %
// 60 = 113 for Clips.
std::string TileLayer(const std::string& name, const std::vector<std::pair<std::string, std::string>>& props,
                      int first, int count) {
    Bytes b;
    b.Type("LAYERDATA1").Str("Tile").Str(name).U16(static_cast<uint16_t>(props.size()));
    for (const auto& [k, v] : props) b.Str(k).Str(v);
    b.U16(0).U16(0).U16(kWidth).U16(kHeight);
    for (int c = 0; c < kWidth; ++c)
        for (int r = 0; r < kHeight; ++r) b.U16(static_cast<uint16_t>(first + (c * 7 + r * 3) % count));
    for (int c = 0; c < kWidth; ++c)
        for (int r = 0; r < kHeight; ++r) b.U16(static_cast<uint16_t>((c + r) % 8));
    return b.data;
}

// A 240 x 240 raw RGBA tileset: 100 tiles of coloured checks.
std::string TilesetImage() {
    Bytes b;
    b.Type("IMAGE").U8(1);
    for (uint32_t v : {240u, 240u, 0u, 0u, 240u, 240u}) b.U32(v);
    // The pixel data is 240*240*4 = 230,400 bytes.
    b.U32(240 * 240 * 4);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 240; ++x) {
            // Red follows x and green follows y; blue alternates 200 and 60 in 6-pixel checks.
            const bool check = ((x / 6) + (y / 6)) % 2 == 0;
            b.U8(static_cast<uint8_t>(x)).U8(static_cast<uint8_t>(y)).U8(check ? 200 : 60).U8(255);
        }
    b.U8(0);
    return b.data;
}

void WriteLevel(const std::string& path) {
    Bytes info;
    info.Type("MAPINFO").U8(4).U16(2).Str("Ground").U16(0).U16(100).Str("Shapes").U16(0).U16(80);
    std::vector<std::pair<std::string, std::string>> lumps = {
        {"AMapInfo", info.data},
        {"Layer 00", TileLayer("Back", {{"Depth", "-0.9"}}, 0, 100)},
        {"Layer 01", TileLayer("Front", {{"Depth", "-0.5"}}, 0, 100)},
        {"Layer 02", TileLayer("Clips", {{"Collision", "1"}}, 100, 60)},
        {"Tileset|Ground", TilesetImage()},
    };
    // Lumps are sorted by name in byte order, so the header and data below follow one order.
    std::sort(lumps.begin(), lumps.end());
    Bytes file;
    // A 16-byte signature plus the 4-byte count make the 20 bytes that position starts from. Each
    // header entry is then 1 + name + 8 bytes, "AMapInfo" taking 17, so the loop ends at the first
    // data byte.
    file.data = "IronvaleLump0001";
    file.U32(static_cast<uint32_t>(lumps.size()));
    uint64_t position = 20;
    for (const auto& l : lumps) position += 1 + l.first.size() + 8;
    // Offsets are handed out in the same order in which the data is appended, so each offset
    // points at its own lump.
    for (const auto& l : lumps) {
        file.Str(l.first).U64(position);
        position += l.second.size();
    }
    for (const auto& l : lumps) file.data += l.second;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << file.data;
}

// Median takes a copy; for an even count it returns the upper middle, so four values give index 2.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    bool draw = false;
    int loads = 50;
    // --draw may appear anywhere; any other argument is the load count, and a non-number gives
    // atoi 0, raised to 1.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--draw") == 0) draw = true;
        else loads = std::max(1, std::atoi(argv[i]));
    }
    // mkdtemp fills in the X's. The relative paths that follow land in that directory, which is
    // removed at the end.
    char dir[] = "/tmp/level_bench_XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0) return 1;
    WriteLevel("Data/Maps/Bench.clf");
    std::filesystem::create_directories("Data/Scripts/Maps");
    std::ofstream("Data/Scripts/Maps/Bench.lua") << "-- nothing to set up\n";
    std::ofstream("Data/Scripts/Maps/ZGlobalReset.lua") << "-- nothing to reset\n";

    ResetGlobalState();
    GlobalState& g = Global();
    g.headless = !draw;
    g.drawingEnabled = draw;
    ALLEGRO_DISPLAY* display = nullptr;
    if (draw) {
        al_init();
        al_set_new_display_flags(ALLEGRO_OPENGL | ALLEGRO_WINDOWED);
        display = al_create_display(800, 600);
        if (!display) {
            std::fprintf(stderr, "level_bench: no display (run it under Xvfb)\n");
            return 1;
        }
    }
    auto engine = std::make_unique<Engine>();
    Publish(engine->lumps, g.lumpManager);
    Publish(engine->lua, g.luaManager);
    Publish(engine->dataLibrary, g.dataLibrary);
    Publish(engine->entities, g.entityManager);
    MapManager* maps = Publish(engine->maps, g.mapManager);

    std::vector<double> loadMs;
    for (int i = 0; i < loads; ++i) {
        // A different name each time, so no load counts as a respawn.
        const auto start = std::chrono::steady_clock::now();
        maps->LoadMap("Bench");
        loadMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        // Each timed load is followed by an untimed CleanMap, so the next load starts from an
        // empty map.
        maps->CleanMap();
    }
    std::printf("load 200x40 tiles, 3 layers%s: median %.2f ms, min %.2f ms over %d loads\n",
                draw ? " (with the tileset upload)" : " (headless, no upload)", Median(loadMs),
                *std::min_element(loadMs.begin(), loadMs.end()), loads);

    if (draw) {
        maps->LoadMap("Bench");
        const TiledLevel* level = maps->GetTiledLevel();
        glViewport(0, 0, 800, 600);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // 480 x 360 world units map onto the 800 x 600 viewport with y pointing down.
        glOrtho(0.0, 480.0, 360.0, 0.0, 0.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_DEPTH_TEST);
        // The same frame without the tiles: what clearing and presenting
        // cost on their own.
        std::vector<double> emptyMs;
        for (int f = 0; f < 100; ++f) {
            const auto start = std::chrono::steady_clock::now();
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            // glFinish makes the timing include the GPU work, and the flip stays outside it.
            glFinish();
            emptyMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            al_flip_display();
        }
        std::printf("clear only: median %.3f ms a frame\n", Median(emptyMs));
        std::vector<double> frameMs;
        for (int f = 0; f < 300; ++f) {
            // The view scrolls 3 pixels a frame and wraps at 200*24 - 480 = 4320, so it never
            // passes the right edge. With 300 frames, left reaches at most 897.
            const float left = static_cast<float>((f * 3) % (kWidth * 24 - 480));
            const auto start = std::chrono::steady_clock::now();
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glPushMatrix();
            // Shifting by -left puts world x = left at the screen's left edge, matching the
            // rectangle handed to Render.
            glTranslatef(-left, 0.0f, 0.0f);
            level->Render(left, 0.0f, left + 480.0f, 360.0f);
            glPopMatrix();
            glFinish();
            frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            al_flip_display();
        }
        std::printf("draw a full 480x360 view of 2 tile layers (641 tiles) at 800x600: median %.3f ms, min %.3f ms "
                    "a frame over %zu frames\n",
                    Median(frameMs), *std::min_element(frameMs.begin(), frameMs.end()), frameMs.size());
    }
    // The engine is released before the display it may have drawn to.
    engine.reset();
    if (display) al_destroy_display(display);
    std::filesystem::remove_all(dir);
    return 0;
}
