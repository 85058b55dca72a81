// Cost of one player tick (PlayerPony::Update: control intake, zone tests,
// contact probes, ground or air move and the collision sweep) on a busy
// tiled level of 200 x 40 tiles: hills of 1:1 slopes, floating half-tile
// platforms, 300 entities in the main list, and ladders, slide, slip, push
// and water zones along the way. The player runs back and forth under
// emulated controls, jumping and dashing at fixed intervals.
//
// The busy case ("busy" after the tick count) runs the same on a level four
// times as wide (800 tiles) with a zone group every 160 pixels: about 120
// each of ladders, slide, slip, push, water, harmless damage and location
// zones, 40 checkpoints and 20 death pits below the floor, some 930 zones in
// all, so the cost of the player's zone tests shows against the rest.
//
// Build it in Release:
//   cmake -S . -B build-rel -DCMAKE_BUILD_TYPE=Release -DIRONVALE_TESTS=OFF
//   cmake --build build-rel -j2 --target player_update_bench
// Usage: player_update_bench [ticks] [busy]   (default 200000 ticks, the plain level)

#include <allegro5/allegro.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <time.h>

#include "actor/PlayerPony.h"
#include "core/GlobalState.h"
#include "entity/EntityManager.h"
#include "platform/ControlManager.h"
#include "script/DataLibrary.h"
#include "physics/CollisionGeometry.h"
#include "physics/Solidity.h"
#include "entity/Zones.h"

namespace {

// The bench makes entities with new and keeps a pointer; registering hands them over.
template <class T>
std::unique_ptr<T> OwnedHere(T* object) {
    return std::unique_ptr<T>(object);
}

constexpr int kPlainWide = 200;
constexpr int kBusyWide = 800;
constexpr int kHigh = 40;
constexpr int kFull = 1;
constexpr int kTopHalf = 10;
constexpr int kSlope11 = 40;

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Level {
    int wide = kPlainWide;
    CollisionGeometry geometry;
    std::vector<int> groundRow;
    void Set(int tx, int ty, int code, int flips = 0) {
        if (tx < 0 || tx >= wide || ty < 0 || ty >= kHigh) return;
        geometry.cellShapes[static_cast<size_t>(tx) * kHigh + ty] = TileShapeIndex(code, flips);
    }
};

Level BuildLevel(int wide) {
    Level level;
    level.wide = wide;
    CollisionGeometry& g = level.geometry;
    g.kind = CollisionGeometry::Kind::kTiled;
    g.tilesWide = wide;
    g.tilesHigh = kHigh;
    g.widthPixels = wide * kTileSize;
    g.heightPixels = kHigh * kTileSize;
    g.cellShapes.assign(static_cast<size_t>(wide) * kHigh, 0);
    level.groundRow.assign(wide, 30);
    std::mt19937 random(2024);
    int ground = 30;
    auto column = [&](int x, int row) {
        if (x >= wide) return;
        level.groundRow[x] = row;
        for (int ty = row; ty < kHigh; ++ty) level.Set(x, ty, kFull);
    };
    for (int tx = 0; tx < wide;) {
        const int kind = static_cast<int>(random() % 4);
        const bool up = ground > 24 && (ground >= 34 || random() % 2);
        if (kind == 0 && tx > 4 && tx < wide - 5) {
            if (up) {
                column(tx, ground);
                level.Set(tx, ground - 1, kSlope11);
                --ground;
            } else {
                column(tx, ground + 1);
                level.Set(tx, ground, kSlope11, kTileFlipX);
                ++ground;
            }
            tx += 1;
        } else {
            const int run = 3 + static_cast<int>(random() % 4);
            for (int i = 0; i < run; ++i) column(tx + i, ground);
            tx += run;
        }
    }
    for (int ty = 0; ty < kHigh; ++ty) {
        level.Set(0, ty, kFull);
        level.Set(wide - 1, ty, kFull);
    }
    for (int tx = 6; tx + 4 < wide; tx += 9 + static_cast<int>(random() % 6)) {
        const int row = level.groundRow[tx] - 6;
        for (int i = 0; i < 3; ++i) level.Set(tx + i, row, kTopHalf);
    }
    return level;
}

class Walker : public RootEntity {};

template <class Z>
Z* Zone(EntityManager& manager, const char* list, float l, float t, float r, float b) {
    auto* zone = new Z();
    zone->SetRectangle(l, t, r, b);
    manager.RegisterSpecialObject(list, "Zone", OwnedHere(zone));
    return zone;
}

}  // namespace

int main(int argc, char** argv) {
    const long ticks = argc > 1 ? std::atol(argv[1]) : 200000;
    const bool busy = argc > 2 && std::strcmp(argv[2], "busy") == 0;
    const int wide = busy ? kBusyWide : kPlainWide;
    if (!al_install_system(ALLEGRO_VERSION_INT, nullptr)) return 1;
    Global().headless = true;
    Global().drawingEnabled = false;
    Level level = BuildLevel(wide);
    SetWorldGeometry(&level.geometry);

    DataLibrary library;
    Global().dataLibrary = &library;
    auto controls = std::make_unique<ControlManager>();
    controls->DefineDefaultControls(false);
    Global().controlManager = controls.get();
    auto manager = std::make_unique<EntityManager>(std::make_unique<PlayerPony>());
    Global().entityManager = manager.get();
    for (int i = 0; i < 300; ++i) manager->RegisterEntity("Walker", std::make_unique<Walker>());
    const float w = static_cast<float>(wide * kTileSize);
    for (int i = 0; i < 10; ++i) {
        const float x = 300.0f + static_cast<float>(i) * 450.0f;
        Zone<LadderZone>(*manager, "Ladder List", x, 400.0f, x + 24.0f, 900.0f);
        Zone<SlideZone>(*manager, "Slide List", x + 100.0f, 0.0f, x + 200.0f, 960.0f)->SetFrictionLeft(0.5f);
        Zone<SlipZone>(*manager, "Slip List", x + 150.0f, 0.0f, x + 250.0f, 960.0f);
        Zone<PushZone>(*manager, "Push List", x + 220.0f, 0.0f, x + 280.0f, 960.0f)->SetPush(0.5f, 0.0f);
        Zone<WaterZone>(*manager, "Water List", x + 300.0f, 600.0f, x + 400.0f, 960.0f);
        Zone<RootZone>(*manager, "Location List", x, 0.0f, x + 50.0f, 50.0f);
    }
    int zones = 60;
    if (busy) {
        const float h = static_cast<float>(kHigh * kTileSize);
        for (float x = 160.0f; x + 400.0f < w; x += 160.0f) {
            Zone<LadderZone>(*manager, "Ladder List", x, 400.0f, x + 24.0f, 900.0f);
            Zone<SlideZone>(*manager, "Slide List", x + 30.0f, 0.0f, x + 90.0f, h)->SetFrictionLeft(0.5f);
            Zone<SlipZone>(*manager, "Slip List", x + 60.0f, 0.0f, x + 110.0f, h);
            Zone<PushZone>(*manager, "Push List", x + 100.0f, 0.0f, x + 130.0f, h)->SetPush(0.25f, 0.0f);
            Zone<WaterZone>(*manager, "Water List", x + 120.0f, 640.0f, x + 150.0f, h);
            Zone<DamageZone>(*manager, "Damage Zone List", x + 40.0f, 0.0f, x + 140.0f, 300.0f);
            Zone<RootZone>(*manager, "Location List", x, 0.0f, x + 50.0f, 50.0f);
            zones += 7;
        }
        for (int i = 0; i < 40; ++i) {
            const float x = 200.0f + static_cast<float>(i) * 470.0f;
            Zone<Checkpoint>(*manager, "Checkpoint List", x, 0.0f, x + 40.0f, h);
            ++zones;
        }
        for (int i = 0; i < 20; ++i) {
            const float x = static_cast<float>(i) * 960.0f;
            Zone<DamageZone>(*manager, "Damage Zone List", x, h + 100.0f, x + 900.0f, h + 200.0f)->SetDeathPit(true);
            ++zones;
        }
    }
    manager->Update();

    auto* player = static_cast<PlayerPony*>(manager->GetPlayer());
    player->GiveUpgrade(PlayerPony::kWings);
    player->SetPositionAutoCenter(100.0f, static_cast<float>(level.groundRow[4] * kTileSize) - 60.0f, 0.0f);
    int dir = 1;
    long airTicks = 0, ladderTicks = 0;
    const double start = CpuSeconds();
    for (long t = 0; t < ticks; ++t) {
        HitboxRecord box;
        player->GetHitbox(box);
        if (dir > 0 && box[HitboxRecord::kX] > w - 200.0f) dir = -1;
        if (dir < 0 && box[HitboxRecord::kX] < 200.0f) dir = 1;
        player->SetEmulation(dir > 0 ? "Right" : "Left", 2);
        if (t % 45 < 12) player->SetEmulation("Jump", 2);
        if (t % 70 < 30) player->SetEmulation("Dash", 2);
        player->Update();
        if (player->IsOnLadder()) {
            ++ladderTicks;
            player->SetEmulation("Jump", 2);
        } else if (!player->IsOnGround()) {
            ++airTicks;
        }
    }
    const double elapsed = CpuSeconds() - start;
    std::printf("Player ticks: %ld (%.0f%% in the air, %ld on ladders), %i tiles wide, 300 entities, %i zones\n",
                ticks, 100.0 * static_cast<double>(airTicks) / static_cast<double>(ticks), ladderTicks, wide, zones);
    std::printf("%.3f microseconds per player tick (thread CPU time)\n", elapsed * 1e6 / static_cast<double>(ticks));

    SetWorldGeometry(nullptr);
    Global().entityManager = nullptr;
    manager.reset();
    Global().controlManager = nullptr;
    controls.reset();
    Global().dataLibrary = nullptr;
    return 0;
}
