// The collision routines on hand-built geometry: the tile shape table with
// its flips, the solidity query for each level kind, the scans and side
// tests, the pixel-stepping mover's edge cases and the wall crawl.

#include "support/Owned.h"
#include "support/TestEngine.h"
#include "actor/PlayerPony.h"
#include "physics/Collision.h"

#include "core/GlobalState.h"
#include "entity/EntityManager.h"
#include "script/DataLibrary.h"
#include "physics/CollisionGeometry.h"
#include "physics/Solidity.h"
#include "physics/TileShapes.h"
#include "entity/Zones.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// --- Geometry builders ------------------------------------------------------------

// A line-art level of one chunk with a mask the test paints pixel by pixel.
struct MaskLevel {
    CollisionGeometry geometry;
    std::vector<uint8_t> mask;
    int stride;

    MaskLevel(int width, int height) : stride((width + 7) / 8) {
        geometry.kind = CollisionGeometry::Kind::kLineart;
        geometry.widthPixels = width;
        geometry.heightPixels = height;
        geometry.columns = 1;
        geometry.rows = 1;
        geometry.chunkWidth = width;
        geometry.chunkHeight = height;
        mask.assign(static_cast<size_t>(stride) * height, 0);
        geometry.chunkMasks = {mask.data()};
        geometry.maskStrides = {stride};
        geometry.maskWidths = {width};
        geometry.maskHeights = {height};
    }
    void Set(int x, int y) { mask[static_cast<size_t>(y) * stride + x / 8] |= static_cast<uint8_t>(1u << (x % 8)); }
    // Columns x0..x1-1, rows y0..y1-1.
    void Fill(int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) Set(x, y);
    }
};

// A tiled level, cells column by column.
struct TileLevel {
    CollisionGeometry geometry;

    TileLevel(int wide, int high) {
        geometry.kind = CollisionGeometry::Kind::kTiled;
        geometry.tilesWide = wide;
        geometry.tilesHigh = high;
        geometry.widthPixels = wide * kTileSize;
        geometry.heightPixels = high * kTileSize;
        geometry.cellShapes.assign(static_cast<size_t>(wide) * high, 0);
    }
    void Set(int tx, int ty, int code, int flips = 0) {
        geometry.cellShapes[static_cast<size_t>(tx) * geometry.tilesHigh + ty] = TileShapeIndex(code, flips);
    }
};

HitboxRecord Box(float left, float top, float right, float bottom) {
    HitboxRecord box;
    box[HitboxRecord::kLeft] = left;
    box[HitboxRecord::kTop] = top;
    box[HitboxRecord::kRight] = right;
    box[HitboxRecord::kBottom] = bottom;
    box[HitboxRecord::kX] = (left + right) / 2.0f;
    box[HitboxRecord::kY] = (top + bottom) / 2.0f;
    return box;
}

// A box of that size standing with its bottom edge on row `ground`.
HitboxRecord Standing(float left, float ground, float width = 16.0f, float height = 30.0f) {
    return Box(left, ground - height, left + width, ground);
}

// Whether any pixel of the box is solid in the level geometry.
bool BoxInsideSolid(const HitboxRecord& box) {
    const CollisionGeometry* g = GetWorldGeometry();
    for (int y = TruncPixel(box[HitboxRecord::kTop]); y < TruncPixel(box[HitboxRecord::kBottom]); ++y)
        for (int x = TruncPixel(box[HitboxRecord::kLeft]); x < TruncPixel(box[HitboxRecord::kRight]); ++x)
            if (g->IsSolid(x, y)) return true;
    return false;
}

int ShapePixelCount(int code, int flips) {
    const uint16_t index = TileShapeIndex(code, flips);
    int count = 0;
    for (int ly = 0; ly < kTileSize; ++ly)
        for (int lx = 0; lx < kTileSize; ++lx) count += TileShapeSolid(index, lx, ly);
    return count;
}

// Every switch off, stride 1, no geometry, no entity manager.
class CollisionTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override {
        SetWorldGeometry(nullptr);
        Reset();
    }
    static void Reset() {
        GetMovementSwitches() = MovementSwitches{};
        GetSlopeReport() = SlopeReport{};
        SetScanStride(1);
    }
    // MoveHitbox, returning what it printed.
    static std::string Move(float dx, float dy, HitboxRecord& box) {
        ::testing::internal::CaptureStderr();
        MoveHitbox(dx, dy, 0.0f, box);
        return ::testing::internal::GetCapturedStderr();
    }
};

// --- Tile shape table ------------------------------------------------------------

TEST(TileShapeTable, CodesMapToShapes) {
    struct Case {
        int code, shape;
    } cases[] = {{0, 0},  {1, 1},   {9, 9},  {16, 16}, {17, 5},  {21, 9},  {29, 17},
                 {40, 28}, {62, 50}, {99, 87}, {100, 0}, {250, 0}, {-3, 0}};
    for (const Case& c : cases) EXPECT_EQ(TileShapeOfCode(c.code), c.shape) << "code " << c.code;
}

// Code 29 is shape 17, which is empty in every flip; code 21 is shape 9,
// the bottom half, exactly as code 9.
TEST(TileShapeTable, EmptyAndAliasedCodes) {
    for (int flips = 0; flips < 8; ++flips) {
        EXPECT_EQ(ShapePixelCount(29, flips), 0) << flips;
        EXPECT_EQ(TileShapeIndex(150, flips), 0) << flips;
        const uint16_t a = TileShapeIndex(21, flips), b = TileShapeIndex(9, flips);
        for (int ly = 0; ly < kTileSize; ++ly)
            for (int lx = 0; lx < kTileSize; ++lx)
                ASSERT_EQ(TileShapeSolid(a, lx, ly), TileShapeSolid(b, lx, ly)) << flips << ": " << lx << "," << ly;
    }
    const uint16_t half = TileShapeIndex(21, 0);
    for (int ly = 0; ly < kTileSize; ++ly)
        for (int lx = 0; lx < kTileSize; ++lx) EXPECT_EQ(TileShapeSolid(half, lx, ly), ly >= 12) << lx << "," << ly;
}

// Every shape family's pixel count, in all eight flips (a flip moves pixels,
// it never adds or loses one), worked out by hand from the rules.
TEST(TileShapeTable, PixelCountPerShapeInEveryFlip) {
    struct Case {
        int shape, pixels;
    } cases[] = {
        {0, 0},    {1, 576},  {2, 0},    {4, 576},  {5, 432},  {6, 432},  {7, 432},  {8, 432},
        {9, 288},  {10, 288}, {11, 288}, {12, 288}, {13, 144}, {14, 144}, {15, 144}, {16, 144},
        {17, 0},   {18, 576}, {20, 0},   {21, 132}, {22, 420}, {23, 420}, {24, 132}, {25, 84},
        {26, 276}, {27, 468}, {28, 276}, {29, 492}, {30, 300}, {31, 108}, {32, 300}, {33, 60},
        {34, 204}, {35, 348}, {36, 492}, {37, 492}, {38, 348}, {39, 204}, {40, 60},  {41, 46},
        {42, 166}, {43, 286}, {44, 406}, {45, 502}, {46, 506}, {47, 386}, {48, 266}, {49, 146},
        {50, 30},  {51, 0},   {52, 0},   {53, 576}, {56, 253}, {60, 300}, {61, 132}, {62, 420},
        {63, 420}, {64, 132}, {65, 0},
    };
    for (const Case& c : cases) {
        const int code = c.shape >= 17 ? c.shape + 12 : c.shape;
        ASSERT_EQ(TileShapeOfCode(code), c.shape);
        for (int flips = 0; flips < 8; ++flips)
            EXPECT_EQ(ShapePixelCount(code, flips), c.pixels) << "shape " << c.shape << " flips " << flips;
    }
}

// Probe pixels of each family under each kind of flip. Mirroring maps
// column lx to 23 - lx, so a mirrored half tile is exactly 12 pixels wide.
TEST(TileShapeTable, ProbePixelsUnderFlips) {
    struct Case {
        const char* label;
        int code, flips, lx, ly;
        bool solid;
    } cases[] = {
        {"bottom half", 9, 0, 0, 12, true},
        {"bottom half, row above", 9, 0, 0, 11, false},
        {"bottom half mirrored vertically", 9, kTileFlipY, 5, 11, true},
        {"bottom half mirrored vertically", 9, kTileFlipY, 5, 12, false},
        {"bottom half swapped: right half", 9, kTileFlipDiagonal, 12, 0, true},
        {"bottom half swapped: right half", 9, kTileFlipDiagonal, 11, 23, false},
        {"right half mirrored: left half", 11, kTileFlipX, 11, 7, true},
        {"right half mirrored: left half", 11, kTileFlipX, 12, 7, false},
        {"quarter top-left", 13, 0, 11, 11, true},
        {"quarter top-left mirrored both", 13, kTileFlipX | kTileFlipY, 12, 12, true},
        {"quarter top-left mirrored both", 13, kTileFlipX | kTileFlipY, 11, 11, false},
        {"three-quarter missing bottom-left", 6, 0, 11, 12, false},
        {"three-quarter missing bottom-left", 6, 0, 12, 12, true},
        {"1:1 rising right", 40, 0, 23, 1, true},
        {"1:1 rising right", 40, 0, 23, 0, false},
        {"1:1 rising right mirrored", 40, kTileFlipX, 0, 1, true},
        {"1:1 rising right mirrored", 40, kTileFlipX, 0, 0, false},
        {"1:2 low half", 33, 0, 23, 13, true},
        {"1:2 low half", 33, 0, 23, 12, false},
        {"1:2 low half upside down", 33, kTileFlipY, 23, 10, true},
        {"1:2 low half upside down", 33, kTileFlipY, 23, 11, false},
        {"1:3 low third", 37, 0, 23, 17, true},
        {"1:3 low third", 37, 0, 23, 16, false},
        {"1:4 low quarter", 45, 0, 23, 19, true},
        {"1:4 low quarter", 45, 0, 23, 18, false},
        {"1:5 low fifth", 53, 0, 23, 20, true},
        {"1:5 low fifth", 53, 0, 23, 19, false},
        {"1:5 low fifth swapped", 53, kTileFlipDiagonal, 20, 23, true},
        {"1:5 low fifth swapped", 53, kTileFlipDiagonal, 19, 23, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TileShapeSolid(TileShapeIndex(c.code, c.flips), c.lx, c.ly), c.solid)
            << c.label << " (code " << c.code << ", flips " << c.flips << ") at " << c.lx << "," << c.ly;
    }
}

TEST(TileShapeTable, MirroredHalfTilesAreExactly12Pixels) {
    struct Case {
        int code, flips;
        bool byColumn;  // the half is a set of columns (else of rows)
    } cases[] = {{9, kTileFlipY, false}, {10, kTileFlipY, false}, {11, kTileFlipX, true},
                 {12, kTileFlipX, true}, {9, kTileFlipDiagonal, true}, {11, kTileFlipDiagonal, false},
                 {9, kTileFlipX | kTileFlipY | kTileFlipDiagonal, true}};
    for (const Case& c : cases) {
        const uint16_t index = TileShapeIndex(c.code, c.flips);
        for (int line = 0; line < kTileSize; ++line) {
            int solid = 0;
            for (int i = 0; i < kTileSize; ++i)
                solid += c.byColumn ? TileShapeSolid(index, i, line) : TileShapeSolid(index, line, i);
            EXPECT_EQ(solid, 12) << "code " << c.code << " flips " << c.flips << " line " << line;
        }
    }
}

// The first solid row of each column of two tiles side by side.
std::vector<int> Surface(int codeA, int flipsA, int codeB, int flipsB) {
    std::vector<int> heights;
    for (int tile = 0; tile < 2; ++tile) {
        const uint16_t index = TileShapeIndex(tile == 0 ? codeA : codeB, tile == 0 ? flipsA : flipsB);
        for (int lx = 0; lx < kTileSize; ++lx) {
            int ly = 0;
            while (ly < kTileSize && !TileShapeSolid(index, lx, ly)) ++ly;
            heights.push_back(ly);
        }
    }
    return heights;
}

// The two halves of a 1:2 slope (shapes 21 and 22), and their mirror
// image, make one slope: the surface rises one pixel every two columns,
// across the seam as inside each tile. The same for the 1:1 pair of a
// slope tile and the full tile it leads up to.
TEST(TileShapeTable, SlopePairsJoinWithoutAStep) {
    const std::vector<int> rising = Surface(33, 0, 34, 0);
    for (size_t i = 0; i + 1 < rising.size(); ++i) {
        EXPECT_EQ(rising[i] - rising[i + 1], i % 2 == 1 ? 1 : 0) << "column " << i;
    }
    EXPECT_EQ(rising.front(), 24);  // the low end meets the ground below
    EXPECT_EQ(rising.back(), 1);
    const std::vector<int> falling = Surface(34, kTileFlipX, 33, kTileFlipX);
    for (size_t i = 0; i + 1 < falling.size(); ++i) {
        EXPECT_EQ(falling[i + 1] - falling[i], i % 2 == 1 ? 1 : 0) << "column " << i;
    }
    // 1:1, then the full tile: the slope's top column is one below the top.
    const std::vector<int> ramp = Surface(40, 0, 1, 0);
    for (size_t i = 0; i + 1 < ramp.size(); ++i) EXPECT_LE(ramp[i] - ramp[i + 1], 1) << "column " << i;
}

// --- Solidity query -----------------------------------------------------------------

TEST_F(CollisionTest, NoLevelMeansEverythingSolid) {
    SetWorldGeometry(nullptr);
    for (int p : {-100, -1, 0, 5, 100000}) EXPECT_TRUE(IsWorldPixelSolid(p, p)) << p;
}

TEST_F(CollisionTest, OutsideTheLevelIsSolidInEveryKind) {
    MaskLevel lineart(32, 16);
    TileLevel tiled(2, 2);
    CollisionGeometry allSolid;
    struct Kind {
        const char* label;
        CollisionGeometry* geometry;
        int width, height;
    } kinds[] = {{"line art", &lineart.geometry, 32, 16}, {"tiled", &tiled.geometry, 48, 48}};
    for (const Kind& k : kinds) {
        SetWorldGeometry(k.geometry);
        EXPECT_TRUE(IsWorldPixelSolid(-1, 5)) << k.label;
        EXPECT_TRUE(IsWorldPixelSolid(5, -1)) << k.label;
        EXPECT_TRUE(IsWorldPixelSolid(k.width, 5)) << k.label;
        EXPECT_TRUE(IsWorldPixelSolid(5, k.height)) << k.label;
        EXPECT_FALSE(IsWorldPixelSolid(0, 0)) << k.label;
        EXPECT_FALSE(IsWorldPixelSolid(k.width - 1, k.height - 1)) << k.label;
    }
    SetWorldGeometry(&allSolid);
    EXPECT_TRUE(IsWorldPixelSolid(-1, 0));
    EXPECT_TRUE(IsWorldPixelSolid(3, 3));
}

// Bit 0 of a mask byte is the leftmost of its eight pixels; rows follow
// one another `stride` bytes apart.
TEST_F(CollisionTest, LineartMaskBitOrder) {
    MaskLevel level(16, 4);
    level.mask[0] = 0x01;              // (0, 0)
    level.mask[1] = 0x80;              // (15, 0)
    level.mask[level.stride] = 0x04;   // (2, 1)
    SetWorldGeometry(&level.geometry);
    struct Probe {
        int x, y;
        bool solid;
    } probes[] = {{0, 0, true}, {1, 0, false}, {7, 0, false}, {8, 0, false}, {15, 0, true},
                  {2, 1, true}, {2, 0, false}, {1, 1, false}, {0, 1, false}};
    for (const Probe& p : probes) EXPECT_EQ(IsWorldPixelSolid(p.x, p.y), p.solid) << p.x << "," << p.y;
}

// Chunks column by column; a chunk without a mask, or pixels beyond a mask
// smaller than its chunk, are empty.
TEST_F(CollisionTest, LineartChunksAndShortMasks) {
    CollisionGeometry g;
    g.kind = CollisionGeometry::Kind::kLineart;
    g.columns = 2;
    g.rows = 2;
    g.chunkWidth = 8;
    g.chunkHeight = 8;
    g.widthPixels = 16;
    g.heightPixels = 16;
    std::vector<uint8_t> full(8, 0xFF), small(2, 0xFF);
    // column 0 row 1 full; column 1 row 0 a 4 x 2 mask; the rest none.
    g.chunkMasks = {nullptr, full.data(), small.data(), nullptr};
    g.maskStrides = {1, 1, 1, 1};
    g.maskWidths = {8, 8, 4, 8};
    g.maskHeights = {8, 8, 2, 8};
    SetWorldGeometry(&g);
    EXPECT_FALSE(IsWorldPixelSolid(3, 3));   // column 0, row 0: no mask
    EXPECT_TRUE(IsWorldPixelSolid(3, 11));   // column 0, row 1
    EXPECT_TRUE(IsWorldPixelSolid(11, 1));   // column 1, row 0, inside the small mask
    EXPECT_FALSE(IsWorldPixelSolid(12, 1));  // beyond its width
    EXPECT_FALSE(IsWorldPixelSolid(11, 2));  // beyond its height
    EXPECT_FALSE(IsWorldPixelSolid(11, 11)); // column 1, row 1: no mask
}

// Cells are stored column by column: cell (tx, ty) at tx * tilesHigh + ty.
TEST_F(CollisionTest, TiledCellsAreColumnMajor) {
    TileLevel level(3, 2);
    level.Set(2, 0, 1);  // full tile at column 2, row 0
    level.Set(0, 1, 10); // top half at column 0, row 1
    SetWorldGeometry(&level.geometry);
    EXPECT_TRUE(IsWorldPixelSolid(48, 0));
    EXPECT_TRUE(IsWorldPixelSolid(71, 23));
    EXPECT_FALSE(IsWorldPixelSolid(24, 24));  // column 1, row 1 (what a row-major reading would give)
    EXPECT_FALSE(IsWorldPixelSolid(47, 0));
    EXPECT_TRUE(IsWorldPixelSolid(0, 24));
    EXPECT_TRUE(IsWorldPixelSolid(23, 35));
    EXPECT_FALSE(IsWorldPixelSolid(0, 36));
    // Flips are taken into account: the top half upside down is the bottom.
    level.Set(0, 1, 10, kTileFlipY);
    EXPECT_FALSE(IsWorldPixelSolid(0, 24));
    EXPECT_TRUE(IsWorldPixelSolid(0, 47));
}

// An entity that stands as solid ground from row 40 down, between two
// columns.
class Pillar : public RootEntity {
public:
    bool IsSolidAt(int x, int y) override { return x >= 10 && x < 14 && y >= 40; }
    bool MayBeSolid() const override { return true; }
};

// Where the level says empty the entity manager is asked; where the level
// says solid it is not needed.
TEST_F(CollisionTest, EmptyPixelsAskTheEntities) {
    ResetGlobalState();
    DataLibrary library;
    Global().dataLibrary = &library;
    TestEngine engine;
    engine.Boot({Managed::Entities});
    EntityManager* manager = Global().entityManager;
    MaskLevel level(64, 64);
    SetWorldGeometry(&level.geometry);
    EXPECT_FALSE(IsWorldPixelSolid(11, 50));
    auto* pillar = new Pillar();
    manager->RegisterEntity("Pillar", Owned(pillar));
    EXPECT_TRUE(IsWorldPixelSolid(11, 50));   // at once, not only from the next update
    EXPECT_FALSE(IsWorldPixelSolid(11, 39));
    EXPECT_FALSE(IsWorldPixelSolid(14, 50));
    manager->Update();
    EXPECT_TRUE(IsWorldPixelSolid(11, 50));
    pillar->SetDestruct(true);
    manager->Update();  // destroyed by the walk: the query forgets it
    EXPECT_FALSE(IsWorldPixelSolid(11, 50));
    EXPECT_TRUE(manager->GetSolidEntities().empty());
    engine.ShutDown();
    ResetGlobalState();
}

// --- Scans and side tests ------------------------------------------------------------

TEST_F(CollisionTest, ScansWithStride) {
    MaskLevel level(64, 64);
    level.Set(5, 10);
    level.Set(10, 5);
    SetWorldGeometry(&level.geometry);
    struct Case {
        int stride;
        bool rowFree, columnFree;
    } cases[] = {{1, false, false}, {5, false, false}, {14, true, true}, {0, false, false}, {-3, false, false}};
    for (const Case& c : cases) {
        SetScanStride(c.stride);
        EXPECT_EQ(RowFree(10, 0, 20), c.rowFree) << "stride " << c.stride;
        EXPECT_EQ(RowHasSolid(10, 0, 20), !c.rowFree) << "stride " << c.stride;
        EXPECT_EQ(ColumnFree(10, 0, 20), c.columnFree) << "stride " << c.stride;
    }
    SetScanStride(1);
    EXPECT_TRUE(RowFree(10, 0, 5));    // the end is exclusive
    EXPECT_FALSE(RowFree(10, 0, 6));
    EXPECT_TRUE(RowFree(10, 6, 6));    // nothing to scan
    EXPECT_TRUE(ColumnFree(10, 6, 60));
}

TEST_F(CollisionTest, SideTests) {
    struct Case {
        const char* label;
        int px, py;
        bool left, top, right, bottom;
    } cases[] = {
        {"left", 9, 15, true, false, false, false},
        {"top", 15, 9, false, true, false, false},
        {"right (right is exclusive)", 20, 15, false, false, true, false},
        {"bottom (bottom is exclusive)", 15, 20, false, false, false, true},
        {"inside", 15, 15, false, false, false, false},
        {"diagonal corner", 9, 9, false, false, false, false},
    };
    for (const Case& c : cases) {
        MaskLevel level(64, 64);
        level.Set(c.px, c.py);
        SetWorldGeometry(&level.geometry);
        const HitboxRecord box = Box(10, 10, 20, 20);
        EXPECT_EQ(IsHitboxSideBlocked(box, kSideLeft), c.left) << c.label;
        EXPECT_EQ(IsHitboxSideBlocked(box, kSideTop), c.top) << c.label;
        EXPECT_EQ(IsHitboxSideBlocked(box, kSideRight), c.right) << c.label;
        EXPECT_EQ(IsHitboxSideBlocked(box, kSideBottom), c.bottom) << c.label;
        EXPECT_FALSE(IsHitboxSideBlocked(box, 7)) << c.label;
        SetWorldGeometry(nullptr);
    }
    // The outside coordinate is worked out in float, then truncated:
    // left 10.5 looks at column trunc(9.5) = 9.
    MaskLevel level(64, 64);
    level.Set(9, 15);
    SetWorldGeometry(&level.geometry);
    EXPECT_TRUE(IsHitboxSideBlocked(Box(10.5f, 10, 20, 20), kSideLeft));
    EXPECT_FALSE(IsHitboxSideBlocked(Box(11.0f, 10, 20, 20), kSideLeft));
}

// --- Mover ------------------------------------------------------------------------

// Flat ground from row 100 down, and a step of `height` pixels from column
// 50 on.
struct StepLevel : MaskLevel {
    explicit StepLevel(int height) : MaskLevel(256, 160) {
        Fill(0, 100, 256, 160);
        Fill(50, 100 - height, 256, 100);
    }
};

TEST_F(CollisionTest, OnePixelStepIsClimbedTwoStop) {
    struct Case {
        int step;
        float left, bottom;
        bool risingRight;
    } cases[] = {{1, 50, 99, true}, {2, 34, 100, false}};
    for (const Case& c : cases) {
        StepLevel level(c.step);
        SetWorldGeometry(&level.geometry);
        HitboxRecord box = Standing(20, 100);
        GetMovementSwitches().climbSlopes = true;
        GetMovementSwitches().freeMove = true;
        EXPECT_EQ(Move(30, 0, box), "");
        EXPECT_EQ(box[HitboxRecord::kLeft], c.left) << "step " << c.step;
        EXPECT_EQ(box[HitboxRecord::kRight], c.left + 16) << "step " << c.step;
        EXPECT_EQ(box[HitboxRecord::kBottom], c.bottom) << "step " << c.step;
        EXPECT_EQ(box[HitboxRecord::kTop], c.bottom - 30) << "step " << c.step;
        EXPECT_EQ(box[HitboxRecord::kY], c.bottom - 15) << "step " << c.step;
        EXPECT_EQ(GetSlopeReport().risingRight, c.risingRight) << "step " << c.step;
        EXPECT_FALSE(GetSlopeReport().risingLeft);
        SetWorldGeometry(nullptr);
    }
}

// Climbing needs climb slopes, and no climb forbids it.
TEST_F(CollisionTest, ClimbNeedsItsSwitches) {
    StepLevel level(1);
    SetWorldGeometry(&level.geometry);
    struct Case {
        bool climb, noClimb;
        float left;
    } cases[] = {{false, false, 34}, {true, true, 34}, {true, false, 50}};
    for (const Case& c : cases) {
        HitboxRecord box = Standing(20, 100);
        GetMovementSwitches().climbSlopes = c.climb;
        GetMovementSwitches().noClimb = c.noClimb;
        GetMovementSwitches().freeMove = true;
        Move(30, 0, box);
        EXPECT_EQ(box[HitboxRecord::kLeft], c.left) << c.climb << c.noClimb;
    }
}

// Every call ends with the caller's switches off; the slope report is
// cleared at the start of the next call.
TEST_F(CollisionTest, SwitchesAreClearedOnReturn) {
    MaskLevel level(64, 64);
    SetWorldGeometry(&level.geometry);
    MovementSwitches& sw = GetMovementSwitches();
    sw = MovementSwitches{true, true, true, true, true, false};
    GetSlopeReport() = SlopeReport{true, true};
    HitboxRecord box = Box(10, 10, 20, 20);
    Move(0, 0, box);
    EXPECT_FALSE(sw.climbSlopes || sw.slideUnderSlopes || sw.freeMove || sw.ladderTopsSolid || sw.noClimb ||
                 sw.movingDown);
    EXPECT_FALSE(GetSlopeReport().risingLeft || GetSlopeReport().risingRight);
}

// Climbing a one-pixel step under a ceiling that reaches down to just
// above the box's top row at the step's column: the climb would put the
// box's leading top corner into that pixel, so it does not happen.
TEST_F(CollisionTest, ClimbNeverPutsTheBoxIntoTheCeiling) {
    StepLevel level(1);
    level.Set(50, 69);  // above the top row (70) of the column the box steps into
    SetWorldGeometry(&level.geometry);
    HitboxRecord box = Standing(20, 100);
    GetMovementSwitches().climbSlopes = true;
    GetMovementSwitches().freeMove = true;
    Move(30, 0, box);
    EXPECT_EQ(box[HitboxRecord::kRight], 50);
    EXPECT_EQ(box[HitboxRecord::kBottom], 100);
    EXPECT_FALSE(BoxInsideSolid(box));
}

// A platform ending at column 40 over a pit.
TEST_F(CollisionTest, LedgeKeepsTheWalkerUnlessFreeMove) {
    MaskLevel level(256, 160);
    level.Fill(0, 100, 40, 160);
    SetWorldGeometry(&level.geometry);
    struct Case {
        bool freeMove, climb;
        float left;
    } cases[] = {
        {false, false, 24},  // stops with its leading column over the last ground column
        {true, false, 40},   // walks straight off
        {true, true, 40},    // and does not descend: there is nothing a pixel below
    };
    for (const Case& c : cases) {
        HitboxRecord box = Standing(20, 100);
        GetMovementSwitches().freeMove = c.freeMove;
        GetMovementSwitches().climbSlopes = c.climb;
        Move(20, 0, box);
        EXPECT_EQ(box[HitboxRecord::kLeft], c.left) << c.freeMove << c.climb;
        EXPECT_EQ(box[HitboxRecord::kBottom], 100) << c.freeMove << c.climb;
    }
}

// Carry 0.4, 0.8, then 1.2: one step on the third call, 0.2 left.
TEST_F(CollisionTest, SubPixelCarry) {
    MaskLevel level(256, 160);
    SetWorldGeometry(&level.geometry);
    HitboxRecord box = Box(20, 20, 36, 50);
    const float expected[] = {20, 20, 21, 21, 22};
    for (float left : expected) {
        GetMovementSwitches().freeMove = true;
        MoveHitbox(0.4f, 0.0f, 0.0f, box);
        EXPECT_EQ(box[HitboxRecord::kLeft], left);
    }
    EXPECT_NEAR(box[HitboxRecord::kCarryX], 0.0f, 1e-5f);
    // Backwards and vertically the same way.
    HitboxRecord up = Box(20, 60, 36, 90);
    for (int i = 0; i < 3; ++i) MoveHitbox(0.0f, -0.4f, 0.0f, up);
    EXPECT_EQ(up[HitboxRecord::kTop], 59);
    EXPECT_NEAR(up[HitboxRecord::kCarryY], -0.2f, 1e-5f);
}

TEST_F(CollisionTest, FiftyIterationCap) {
    MaskLevel level(256, 160);
    SetWorldGeometry(&level.geometry);
    struct Case {
        float dx, dy;
        float left, top;
        bool caught;
    } cases[] = {
        {80, 0, 70, 20, true},
        {50, 0, 70, 20, false},
        {-15, 80, 5, 70, true},
        {30, 30, 50, 50, false},
    };
    for (const Case& c : cases) {
        HitboxRecord box = Box(20, 20, 36, 50);
        GetMovementSwitches().freeMove = true;
        const std::string printed = Move(c.dx, c.dy, box);
        EXPECT_EQ(printed, c.caught ? "Movement loop got caught\n" : "") << c.dx << "," << c.dy;
        EXPECT_EQ(box[HitboxRecord::kLeft], c.left) << c.dx << "," << c.dy;
        EXPECT_EQ(box[HitboxRecord::kTop], c.top) << c.dx << "," << c.dy;
    }
    // Wild values neither hang nor overflow.
    HitboxRecord box = Box(20, 20, 36, 50);
    GetMovementSwitches().freeMove = true;
    EXPECT_EQ(Move(1e30f, -1e30f, box), "Movement loop got caught\n");
    Move(std::numeric_limits<float>::quiet_NaN(), 0.0f, box);
    EXPECT_EQ(box[HitboxRecord::kCarryX], 0.0f);
}

// Falling onto and walking through a ladder in the Ladder List whose top
// row is 60, columns 100 to 124.
class LadderTest : public CollisionTest {
protected:
    void SetUp() override {
        CollisionTest::SetUp();
        ResetGlobalState();
        Global().dataLibrary = &library_;
        engine_.Boot({Managed::Entities});
        manager_ = Global().entityManager;
        auto* ladder = new LadderZone();
        ladder->SetRectangle(100, 60, 124, 140);
        manager_->RegisterSpecialObject("Ladder List", "Ladder", Owned(ladder));
        SetWorldGeometry(&level_.geometry);
    }
    void TearDown() override {
        engine_.ShutDown();
        ResetGlobalState();
        CollisionTest::TearDown();
    }
    MaskLevel level_{256, 160};
    DataLibrary library_;
    TestEngine engine_;
    EntityManager* manager_ = nullptr;
};

TEST_F(LadderTest, TopIsSolidOnlyMovingDownWithTheSwitch) {
    struct Case {
        const char* label;
        bool ladderTops;
        float startBottom, dy, endBottom;
    } cases[] = {
        {"falls onto it", true, 50, 20, 60},
        {"without the switch falls through", false, 50, 20, 70},
        {"jumps up through it from below", true, 91, -20, 71},
    };
    for (const Case& c : cases) {
        HitboxRecord box = Box(104, c.startBottom - 30, 120, c.startBottom);
        GetMovementSwitches().ladderTopsSolid = c.ladderTops;
        Move(0, c.dy, box);
        EXPECT_EQ(box[HitboxRecord::kBottom], c.endBottom) << c.label;
    }
    // Horizontal steps never see it, switch or not: a box whose bottom row
    // is the ladder's top walks across.
    HitboxRecord box = Box(70, 31, 86, 61);
    GetMovementSwitches().ladderTopsSolid = true;
    GetMovementSwitches().freeMove = true;
    Move(40, 0, box);
    EXPECT_EQ(box[HitboxRecord::kLeft], 110);
    // The query itself: both switches, the top row, inclusive ends.
    MovementSwitches& sw = GetMovementSwitches();
    sw.ladderTopsSolid = true;
    EXPECT_FALSE(IsWorldPixelSolid(110, 60));
    sw.movingDown = true;
    EXPECT_TRUE(IsWorldPixelSolid(110, 60));
    EXPECT_TRUE(IsWorldPixelSolid(100, 60));
    EXPECT_TRUE(IsWorldPixelSolid(124, 60));
    EXPECT_FALSE(IsWorldPixelSolid(125, 60));
    EXPECT_FALSE(IsWorldPixelSolid(110, 61));
    sw.ladderTopsSolid = false;
    EXPECT_FALSE(IsWorldPixelSolid(110, 60));
    sw.movingDown = false;
}

// A ceiling that comes down one pixel a column from column 51 on. Sliding
// under it, a box moving right is pushed down along it; without the switch
// it stops.
TEST_F(CollisionTest, SlideUnderSlopedCeiling) {
    MaskLevel level(256, 160);
    for (int x = 0; x < 120; ++x) level.Fill(x, 0, x + 1, x <= 50 ? 40 : 40 + (x - 50));
    SetWorldGeometry(&level.geometry);
    struct Case {
        bool slide;
        float right, top;
    } cases[] = {{true, 56, 45}, {false, 51, 40}};
    for (const Case& c : cases) {
        HitboxRecord box = Box(20, 40, 36, 70);
        GetMovementSwitches().slideUnderSlopes = c.slide;
        GetMovementSwitches().freeMove = true;
        Move(20, 0, box);
        EXPECT_EQ(box[HitboxRecord::kRight], c.right) << c.slide;
        EXPECT_EQ(box[HitboxRecord::kTop], c.top) << c.slide;
        EXPECT_EQ(GetSlopeReport().risingLeft, c.slide);  // moving right, pushed down: as a descent
        EXPECT_FALSE(BoxInsideSolid(box));
    }
}

// Sliding under the same ceiling with a bump on the floor just where the
// box's leading bottom corner would go: it does not slide into it.
TEST_F(CollisionTest, SlideNeverPutsTheBoxIntoTheFloor) {
    MaskLevel level(256, 160);
    for (int x = 0; x < 120; ++x) level.Fill(x, 0, x + 1, x <= 50 ? 40 : 40 + (x - 50));
    level.Set(51, 70);  // below the bottom row (69) of the column the box steps into
    SetWorldGeometry(&level.geometry);
    HitboxRecord box = Box(20, 40, 36, 70);
    GetMovementSwitches().slideUnderSlopes = true;
    GetMovementSwitches().freeMove = true;
    Move(20, 0, box);
    EXPECT_EQ(box[HitboxRecord::kRight], 51);
    EXPECT_EQ(box[HitboxRecord::kTop], 40);
    EXPECT_FALSE(BoxInsideSolid(box));
}

// Walking down a 1:1 slope with climb slopes on, the box follows the
// ground a pixel at a time, and every third descent earns an extra step.
TEST_F(CollisionTest, DescentGainsAPixelPerThree) {
    MaskLevel level(256, 256);
    for (int x = 0; x < 256; ++x) level.Fill(x, x < 50 ? 100 : 100 + (x - 50), x + 1, 256);
    SetWorldGeometry(&level.geometry);
    struct Case {
        float dx;
        float left, bottom;
    } cases[] = {
        {1, 61, 111}, {2, 62, 112}, {3, 64, 114},  // the third descent adds a step (and its descent)
        {6, 68, 118}, {9, 73, 123}, {-6, 54, 104},
    };
    for (const Case& c : cases) {
        HitboxRecord box = Standing(60, 110);  // its trailing column on the slope's surface
        GetMovementSwitches().climbSlopes = true;
        GetMovementSwitches().freeMove = true;
        Move(c.dx, 0, box);
        EXPECT_EQ(box[HitboxRecord::kLeft], c.left) << c.dx;
        EXPECT_EQ(box[HitboxRecord::kBottom], c.bottom) << c.dx;
        EXPECT_FALSE(BoxInsideSolid(box)) << c.dx;
    }
}

// Random moves with every mix of switches over slopes, steps and
// ceilings of every family and flip never put the box into the level.
TEST_F(CollisionTest, RandomMovesNeverEnterSolid) {
    TileLevel level(24, 10);
    std::mt19937 random(12345);
    const int codes[] = {0, 0, 0, 1, 5, 9, 10, 11, 13, 33, 34, 35, 36, 37, 40, 41, 44, 45, 52, 53, 60, 68};
    for (int tx = 0; tx < 24; ++tx) {
        for (int ty = 0; ty < 10; ++ty) {
            const int code = ty == 9 ? 1 : (ty < 3 ? 0 : codes[random() % std::size(codes)]);
            level.Set(tx, ty, code, static_cast<int>(random() % 8));
        }
    }
    SetWorldGeometry(&level.geometry);
    HitboxRecord box = Box(10, 10, 26, 40);
    ASSERT_FALSE(BoxInsideSolid(box));
    std::uniform_real_distribution<float> step(-12.0f, 12.0f);
    for (int i = 0; i < 3000; ++i) {
        MovementSwitches& sw = GetMovementSwitches();
        const unsigned bits = random();
        sw.climbSlopes = bits & 1;
        sw.slideUnderSlopes = bits & 2;
        sw.freeMove = bits & 4;
        sw.noClimb = (bits & 24) == 24;
        const HitboxRecord before = box;
        MoveHitbox(step(random), step(random), 0.0f, box);
        ASSERT_FALSE(BoxInsideSolid(box)) << "move " << i << " from " << before[HitboxRecord::kLeft] << ","
                                          << before[HitboxRecord::kTop] << " to " << box[HitboxRecord::kLeft]
                                          << "," << box[HitboxRecord::kTop];
    }
}

// --- Wall crawl ---------------------------------------------------------------------

// A 10 x 10 block at (40, 40) in open space, and a 4 x 4 crawler above it.
class WallCrawlTest : public CollisionTest {
protected:
    void SetUp() override {
        CollisionTest::SetUp();
        level_.Fill(40, 40, 50, 50);
        SetWorldGeometry(&level_.geometry);
    }
    MaskLevel level_{128, 128};
};

// Clockwise (steps > 0) and the other way (steps < 0): the crawler goes
// round the block over its four sides in order, never entering it, and
// settles into a cycle that brings it back to the same place on the floor.
TEST_F(WallCrawlTest, AroundASmallBlock) {
    for (int dir : {1, -1}) {
        HitboxRecord box = Box(40, 35, 44, 39);
        box[HitboxRecord::kZ] = kCrawlFloor;
        // Crawls until it is back on the floor after the other three sides.
        auto lap = [&](std::vector<int>& surfaces) {
            surfaces = {static_cast<int>(box[HitboxRecord::kZ])};
            for (int steps = 0; steps < 500; ++steps) {
                WallCrawl(dir, box);
                EXPECT_FALSE(BoxInsideSolid(box)) << "direction " << dir << " step " << steps;
                const int surface = static_cast<int>(box[HitboxRecord::kZ]);
                if (surface != surfaces.back()) surfaces.push_back(surface);
                if (surfaces.size() == 5) return;
            }
        };
        const std::vector<int> order = dir > 0 ? std::vector<int>{0, 1, 3, 2, 0} : std::vector<int>{0, 2, 3, 1, 0};
        std::vector<int> surfaces;
        lap(surfaces);
        EXPECT_EQ(surfaces, order) << "direction " << dir;
        const HitboxRecord first = box;
        lap(surfaces);
        EXPECT_EQ(surfaces, order) << "direction " << dir;
        for (int i = 0; i < 12; ++i) EXPECT_EQ(box[i], first[i]) << "direction " << dir << " slot " << i;
        EXPECT_EQ(box[HitboxRecord::kBottom] - box[HitboxRecord::kTop], 4);
        EXPECT_EQ(box[HitboxRecord::kRight] - box[HitboxRecord::kLeft], 4);
    }
    // Many steps in one call go as far as the same number one at a time.
    HitboxRecord once = Box(40, 35, 44, 39), stepped = once;
    WallCrawl(37, once);
    for (int i = 0; i < 37; ++i) WallCrawl(1, stepped);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(once[i], stepped[i]) << i;
    // A wild count goes only as far as the cap (the lap cycles, so both
    // end in the same place), and returns at once.
    HitboxRecord wild = Box(40, 35, 44, 39), capped = wild;
    WallCrawl(INT32_MIN, wild);
    WallCrawl(-kMaxCrawlSteps, capped);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(wild[i], capped[i]) << i;
}

// The tables one step at a time: the surface slot and the move, for a
// crawler placed against each side.
TEST_F(WallCrawlTest, OneStepTable) {
    struct Case {
        const char* label;
        float left, top, surface;
        int steps;
        float endLeft, endTop, endSurface;
    } cases[] = {
        {"floor, moving right", 42, 35, 0, 1, 43, 35, 0},
        {"floor, moving left", 42, 35, 0, -1, 41, 35, 0},
        {"floor lost going right: over the edge", 50, 35, 0, 1, 50, 37, 1},
        {"floor lost going left: over the edge", 36, 35, 0, -1, 36, 37, 2},
        {"left wall, going down", 50, 42, 1, 1, 50, 43, 1},
        {"left wall, going up", 50, 42, 1, -1, 50, 41, 1},
        {"left wall lost going down: under", 50, 50, 1, 1, 49, 50, 3},
        {"ceiling, going left", 44, 50, 3, 1, 43, 50, 3},
        {"ceiling, going right", 44, 50, 3, -1, 45, 50, 3},
        {"ceiling lost going left: up the side", 36, 50, 3, 1, 36, 49, 2},
        {"right wall, going up", 36, 44, 2, 1, 36, 43, 2},
        {"right wall, going down", 36, 44, 2, -1, 36, 45, 2},
        {"right wall lost going up: onto the top", 36, 35, 2, 1, 38, 35, 0},
        {"any other value counts as the right wall", 36, 44, 7, 1, 36, 43, 7},
    };
    for (const Case& c : cases) {
        HitboxRecord box = Box(c.left, c.top, c.left + 4, c.top + 4);
        box[HitboxRecord::kZ] = c.surface;
        WallCrawl(c.steps, box);
        EXPECT_EQ(box[HitboxRecord::kLeft], c.endLeft) << c.label;
        EXPECT_EQ(box[HitboxRecord::kRight], c.endLeft + 4) << c.label;
        EXPECT_EQ(box[HitboxRecord::kTop], c.endTop) << c.label;
        EXPECT_EQ(box[HitboxRecord::kZ], c.endSurface) << c.label;
    }
}

// Inner corners: a crawler on a floor that meets a wall turns onto it
// without moving, then climbs it.
TEST_F(CollisionTest, CrawlTurnsAtInnerCorners) {
    MaskLevel level(128, 128);
    level.Fill(0, 60, 128, 128);  // floor
    level.Fill(60, 0, 128, 128);  // wall on the right
    SetWorldGeometry(&level.geometry);
    HitboxRecord box = Box(50, 55, 54, 59);  // the floor is seen at bottom + 1
    box[HitboxRecord::kZ] = kCrawlFloor;
    WallCrawl(1, box);
    EXPECT_EQ(box[HitboxRecord::kLeft], 51);
    for (int guard = 0; guard < 20 && static_cast<int>(box[HitboxRecord::kZ]) == kCrawlFloor; ++guard) WallCrawl(1, box);
    EXPECT_EQ(static_cast<int>(box[HitboxRecord::kZ]), kCrawlRightWall);
    EXPECT_EQ(box[HitboxRecord::kRight], 59);  // the wall is seen at right + 1
    EXPECT_EQ(box[HitboxRecord::kTop], 55);
    WallCrawl(1, box);
    EXPECT_EQ(box[HitboxRecord::kTop], 54);  // climbing
    EXPECT_EQ(box[HitboxRecord::kRight], 59);
}

}  // namespace
