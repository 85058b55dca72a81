// Cost of the world solidity query and of the mover on a tiled level of
// 200 x 40 tiles: hills of 1:1 and 1:2 slopes (either way round), half and
// quarter tiles, floating platforms, codes that mean empty, random flips.
//
// Queries go through IsWorldPixelSolid, so empty pixels fall through to the
// entity manager: measured with no manager, with a real one holding
// entities and ladders but nothing solid, with a few solid platforms, and
// with the ladder-tops switch on. The mover figure is a 16 x 30 box walking
// back and forth across the hills the way the player moves (climb slopes,
// free move, ladder tops solid, gravity).
//
// Build it in Release:
//   cmake -S . -B build-rel -DCMAKE_BUILD_TYPE=Release -DIRONVALE_TESTS=OFF
//   cmake --build build-rel -j2 --target solidity_bench
// Usage: solidity_bench [seconds per figure]   (default 0.5, of the thread's
// CPU time)

#include "core/GlobalState.h"
#include "entity/EntityManager.h"
#include "script/DataLibrary.h"
#include "physics/Collision.h"
#include "physics/CollisionGeometry.h"
#include "physics/Solidity.h"
#include "entity/Zones.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <time.h>
#include <vector>

namespace {

// The bench makes entities with new and keeps a pointer; registering hands them over.
template <class T>
std::unique_ptr<T> OwnedHere(T* object) {
    return std::unique_ptr<T>(object);
}

constexpr int kWide = 200;
constexpr int kHigh = 40;

// The thread's own CPU time, not the wall clock: other work on a shared
// machine then slows the figures far less.
struct Clock {
    using time_point = double;
    static double now() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    }
};

// Codes by shape (codes 17 and up are shape + 12).
constexpr int kFull = 1;
constexpr int kTopHalf = 10;
constexpr int kQuarter = 13;
constexpr int kSlope11 = 40;     // shape 28: rising to the right
constexpr int kSlope12Low = 33;  // shapes 21 and 22: a 1:2 rise over two tiles
constexpr int kSlope12High = 34;
constexpr int kEmptyShape = 29;  // shape 17
constexpr int kEmptyHigh = 140;  // codes from 100 up are empty

struct Level {
    CollisionGeometry geometry;
    std::vector<int> groundRow;  // per tile column: the first tile row of ground

    void Set(int tx, int ty, int code, int flips = 0) {
        if (tx < 0 || tx >= kWide || ty < 0 || ty >= kHigh) return;
        geometry.cellShapes[static_cast<size_t>(tx) * kHigh + ty] = TileShapeIndex(code, flips);
    }
};

Level BuildLevel() {
    Level level;
    CollisionGeometry& g = level.geometry;
    g.kind = CollisionGeometry::Kind::kTiled;
    g.tilesWide = kWide;
    g.tilesHigh = kHigh;
    g.widthPixels = kWide * kTileSize;
    g.heightPixels = kHigh * kTileSize;
    g.cellShapes.assign(static_cast<size_t>(kWide) * kHigh, 0);
    level.groundRow.assign(kWide, 30);

    std::mt19937 random(2024);
    // Air: mostly empty cells, some stored with codes that mean empty.
    for (int tx = 0; tx < kWide; ++tx)
        for (int ty = 0; ty < kHigh; ++ty)
            if (random() % 5 == 0) level.Set(tx, ty, random() % 2 ? kEmptyShape : kEmptyHigh, random() % 8);

    // Hills: the ground goes up or down by a tile over a 1:1 slope or a
    // two-tile 1:2 slope, or stays flat for a while.
    int ground = 30;
    for (int tx = 0; tx < kWide;) {
        const int kind = static_cast<int>(random() % 6);
        const bool up = ground > 24 && (ground >= 34 || random() % 2);
        auto column = [&](int x, int row) {
            if (x >= kWide) return;
            level.groundRow[x] = row;
            for (int ty = row; ty < kHigh; ++ty) level.Set(x, ty, kFull);
        };
        if (kind == 0) {  // 1:1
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
        } else if (kind == 1) {  // 1:2 over two tiles
            if (up) {
                column(tx, ground);
                column(tx + 1, ground);
                level.Set(tx, ground - 1, kSlope12Low);
                level.Set(tx + 1, ground - 1, kSlope12High);
                --ground;
            } else {
                column(tx, ground + 1);
                column(tx + 1, ground + 1);
                level.Set(tx, ground, kSlope12High, kTileFlipX);
                level.Set(tx + 1, ground, kSlope12Low, kTileFlipX);
                ++ground;
            }
            tx += 2;
        } else {
            const int run = 2 + static_cast<int>(random() % 4);
            for (int i = 0; i < run; ++i) column(tx + i, ground);
            tx += run;
        }
    }
    // Floating platforms of half and quarter tiles, well above the walker.
    for (int tx = 3; tx + 4 < kWide; tx += 7 + static_cast<int>(random() % 6)) {
        const int row = level.groundRow[tx] - 5;
        for (int i = 0; i < 4; ++i) level.Set(tx + i, row, i == 3 ? kQuarter : kTopHalf, random() % 2 ? 0 : kTileFlipY);
    }
    return level;
}

// A platform that is solid ground over its box.
class Platform : public RootEntity {
public:
    Platform(int left, int top, int right, int bottom) : left_(left), top_(top), right_(right), bottom_(bottom) {}
    bool MayBeSolid() const override { return true; }
    bool IsSolidAt(int x, int y) override { return x >= left_ && x < right_ && y >= top_ && y < bottom_; }

private:
    int left_, top_, right_, bottom_;
};

// An entity that is never solid, like most of a level's.
class Walker : public RootEntity {};

double Seconds(Clock::time_point start) { return Clock::now() - start; }

// Queries per second of `pass` (which runs some queries, adds the solid
// ones to its argument and returns how many it ran), for about `seconds`.
template <class Pass>
double QueriesPerSecond(Pass pass, double seconds, uint64_t& sink) {
    uint64_t queries = 0, solid = 0;
    const Clock::time_point start = Clock::now();
    double elapsed = 0.0;
    do {
        queries += pass(solid);
        elapsed = Seconds(start);
    } while (elapsed < seconds);
    sink += solid;
    return static_cast<double>(queries) / elapsed;
}

constexpr int kWidthPixels = kWide * kTileSize;
constexpr int kHeightPixels = kHigh * kTileSize;

// Every pixel of the level row by row, as row scans and side tests walk.
uint64_t RowPass(uint64_t& solid) {
    for (int y = 0; y < kHeightPixels; ++y)
        for (int x = 0; x < kWidthPixels; ++x) solid += IsWorldPixelSolid(x, y);
    return static_cast<uint64_t>(kWidthPixels) * kHeightPixels;
}

// Column by column, as column scans walk.
uint64_t ColumnPass(uint64_t& solid) {
    for (int x = 0; x < kWidthPixels; ++x)
        for (int y = 0; y < kHeightPixels; ++y) solid += IsWorldPixelSolid(x, y);
    return static_cast<uint64_t>(kWidthPixels) * kHeightPixels;
}

// Pixels scattered over the level, as many movers in different places ask.
std::vector<int> MakeScattered() {
    std::mt19937 random(7);
    std::vector<int> points;
    const size_t count = 1 << 16;
    points.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        points.push_back(static_cast<int>(random() % kWidthPixels));
        points.push_back(static_cast<int>(random() % kHeightPixels));
    }
    return points;
}

// Moves per second of a 16 x 30 box walking the hills with the player's
// switches, turning round at the level's ends or when stuck.
double MovesPerSecond(const Level& level, double seconds, uint64_t& sink) {
    const float startX = 2.0f * kTileSize;
    const float ground = static_cast<float>(level.groundRow[2] * kTileSize);
    HitboxRecord box;
    box[HitboxRecord::kLeft] = startX;
    box[HitboxRecord::kRight] = startX + 16.0f;
    box[HitboxRecord::kTop] = ground - 30.0f;
    box[HitboxRecord::kBottom] = ground;
    float dx = 2.5f;
    uint64_t moves = 0, turns = 0;
    const float rightEnd = static_cast<float>(kWide * kTileSize - 2 * kTileSize);
    const Clock::time_point start = Clock::now();
    double elapsed = 0.0;
    do {
        for (int i = 0; i < 1000; ++i) {
            const float before = box[HitboxRecord::kLeft];
            MovementSwitches& sw = GetMovementSwitches();
            sw.climbSlopes = true;
            sw.freeMove = true;
            sw.ladderTopsSolid = true;
            MoveHitbox(dx, 2.0f, 0.0f, box);
            if (box[HitboxRecord::kLeft] == before || box[HitboxRecord::kLeft] < 2.0f * kTileSize ||
                box[HitboxRecord::kRight] > rightEnd) {
                dx = -dx;
                ++turns;
            }
        }
        moves += 1000;
        elapsed = Seconds(start);
    } while (elapsed < seconds);
    sink += turns + static_cast<uint64_t>(box[HitboxRecord::kLeft]);
    return static_cast<double>(moves) / elapsed;
}

void Report(const char* label, double perSecond, const char* unit) {
    std::printf("  %-58s %9.1f M %s/s\n", label, perSecond / 1e6, unit);
}

}  // namespace


int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 0.5;
    ResetGlobalState();
    Global().headless = true;
    Global().drawingEnabled = false;

    const Level level = BuildLevel();
    SetWorldGeometry(&level.geometry);
    const std::vector<int> scattered = MakeScattered();
    uint64_t sink = 0;

    int solidPixels = 0;
    for (int y = 0; y < kHeightPixels; ++y)
        for (int x = 0; x < kWidthPixels; ++x) solidPixels += level.geometry.IsSolid(x, y);
    std::printf("Tiled level %d x %d tiles (%d x %d pixels), %.1f%% of pixels solid\n", kWide, kHigh, kWidthPixels,
                kHeightPixels, 100.0 * solidPixels / (static_cast<double>(kWidthPixels) * kHeightPixels));
    std::printf("IsWorldPixelSolid (per second of the thread's CPU time):\n");

    auto scatteredPass = [&scattered](uint64_t& solid) {
        const size_t n = scattered.size() / 2;
        for (size_t i = 0; i < n; ++i) solid += IsWorldPixelSolid(scattered[2 * i], scattered[2 * i + 1]);
        return static_cast<uint64_t>(n);
    };
    auto queries = [&](const char* label) {
        char line[128];
        std::snprintf(line, sizeof line, "%s, rows", label);
        Report(line, QueriesPerSecond(RowPass, seconds, sink), "queries");
        std::snprintf(line, sizeof line, "%s, columns", label);
        Report(line, QueriesPerSecond(ColumnPass, seconds, sink), "queries");
        std::snprintf(line, sizeof line, "%s, scattered", label);
        Report(line, QueriesPerSecond(scatteredPass, seconds, sink), "queries");
    };

    queries("no entity manager");

    DataLibrary library;
    Global().dataLibrary = &library;
    auto manager = std::make_unique<EntityManager>();
    Global().entityManager = manager.get();
    for (int i = 0; i < 300; ++i) manager->RegisterEntity("Walker", std::make_unique<Walker>());
    for (int i = 0; i < 12; ++i) {
        auto* ladder = new LadderZone();
        const float x = static_cast<float>(i * 16 * kTileSize + 100);
        ladder->SetRectangle(x, 200.0f, x + 24.0f, 700.0f);
        manager->RegisterSpecialObject("Ladder List", "Ladder", OwnedHere(ladder));
    }
    manager->Update();
    queries("manager: 300 entities, 12 ladders, none solid");

    GetMovementSwitches().ladderTopsSolid = true;
    queries("  ladder-tops switch on");
    GetMovementSwitches().movingDown = true;
    queries("  ladder-tops switch on, moving down");
    GetMovementSwitches() = MovementSwitches{};

    for (int i = 0; i < 4; ++i) {
        const int x = 500 + i * 1000;
        manager->RegisterEntity("Platform", std::make_unique<Platform>(x, 300, x + 96, 316));
    }
    manager->Update();
    queries("  and 4 solid platforms");
    for (RootEntity* e : std::vector<RootEntity*>(manager->GetSolidEntities())) e->SetDestruct(true);
    manager->Update();

    std::printf("Mover (16 x 30 box walking the hills, climb slopes, free move, gravity):\n");
    Report("moves", MovesPerSecond(level, seconds, sink), "moves");

    std::printf("(checksum %llu)\n", static_cast<unsigned long long>(sink));
    SetWorldGeometry(nullptr);
    Global().entityManager = nullptr;
    manager.reset();
    Global().dataLibrary = nullptr;
    return 0;
}
