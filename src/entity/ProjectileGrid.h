#pragma once
// The projectiles of the entity manager's main list filed in a coarse grid
// of square cells, so that a hit query (what overlaps this box, what has a
// corner in this polygon) looks at the projectiles near the box instead of
// at every projectile, for every projectile, every tick.
//
// Query gives the projectiles that may meet a pixel rectangle, in main-list
// order, each once: every filed projectile whose rectangle, truncated to
// pixels as the overlap rule truncates it (a filed rectangle is always the
// projectile's current one), shares a pixel with the rectangle, and every
// projectile that is not filed. The caller runs its own exact test on
// each, so a test that can only pass where the two rectangles share a pixel
// finds the same projectiles in the same order as a walk over the whole
// list.
//
// Exact at every moment, not only right after a build: a projectile
// registered is filed at once (it is the tail of the list, so the last in
// the order), one that leaves the list or dies is dropped, and one whose
// rectangle changes is filed again from the projectile's moved hook, in
// the middle of the update walk as much as between ticks. Not filed, and so
// asked by every query:
//  - a projectile whose rectangle was handed out to be written in place
//    (RootProjectile::MutableHitbox): writes through it cannot be watched,
//    so it stays loose until Refresh, at the start of the next update,
//    reads the rectangle back;
//  - a projectile whose hit shape may reach outside its rectangle
//    (HitShapeWithinHitbox);
//  - a rectangle over more than kMaxCellsPerEntry cells, or outside the
//    area the grid covers. When too many lie outside, or too many entries
//    are dead, the grid is thrown away and the next query builds it afresh
//    from the list.
// The grid borrows the projectiles and never outlives them; an entity gone
// is dropped by address only, so the destroyed hook may call Removed.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "entity/ZoneGrid.h"
#include "physics/Hitbox.h"
#include "util/LinkedList.h"

class RootEntity;
class RootProjectile;

class ProjectileGrid {
public:
    using Rect = ZoneGrid::Rect;

    // 32-pixel cells (a shot is 8 to 40 pixels across), larger when the
    // projectiles spread so far that the grid would pass kMaxCells cells.
    static constexpr int kBaseCellShift = 5;
    static constexpr int64_t kMaxCells = 1 << 14;
    static constexpr int64_t kMaxCellsPerEntry = 16;
    // Empty cells kept around the projectiles' area, so that a projectile
    // flying out of it is filed without a new build for a while.
    static constexpr int64_t kPadCells = 4;

    // Pixels as the overlap rule truncates them (see ZoneGrid::PixelRect).
    static Rect PixelRect(const HitboxRecord& box);

    // Drops everything; the next query builds from the list.
    void Invalidate();
    bool IsBuilt() const { return built_; }
    // Projectiles the grid knows, and of those the ones asked by every
    // query (tests).
    int MemberCount() const { return static_cast<int>(live_); }
    int LooseCount() const { return static_cast<int>(loose_.size()); }

    // `projectile` was appended at the tail of the main list.
    void Appended(RootProjectile* projectile);
    // An entity leaves the main list or dies: dropped by address, nothing
    // of it is read.
    void Removed(const RootEntity* entity);
    // A projectile's rectangle may have changed, or was handed out.
    void Moved(RootProjectile* projectile);
    // Once a tick, before the update walk: rectangles handed out are read
    // back and filed; a grid carrying too many dead entries is dropped.
    void Refresh();

    // The projectiles of `mainList` that may meet `rect` (see above), in
    // list order, into `out` (cleared first). Builds the grid first when
    // needed.
    void Query(LinkedList<RootEntity>& mainList, const Rect& rect, std::vector<RootProjectile*>& out);
    // Every projectile of `mainList`, in list order, into `out`.
    void All(LinkedList<RootEntity>& mainList, std::vector<RootProjectile*>& out);

private:
    struct Entry {
        RootProjectile* projectile = nullptr;  // null once removed
        Rect rect;                             // as last read
        int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // its cells, while inCells
        bool inCells = false;
        bool outside = false;  // loose because it lies outside the grid
        bool shapeInRect = true;  // HitShapeWithinHitbox, asked once
    };

    void Build(LinkedList<RootEntity>& mainList);
    void Add(RootProjectile* projectile);
    // Files entry `index` in the cells, or among the loose ones.
    void File(uint32_t index);
    void Unfile(uint32_t index);
    // The cells `r` lies in; false unless it lies wholly in the grid.
    bool CellsOf(const Rect& r, int64_t& x0, int64_t& y0, int64_t& x1, int64_t& y1) const;
    // The cells that share a pixel with `r`; false when none does.
    bool CellsMeeting(const Rect& r, int64_t& x0, int64_t& y0, int64_t& x1, int64_t& y1) const;
    std::vector<uint32_t>& Cell(int64_t cx, int64_t cy) { return cells_[static_cast<size_t>(cy * cols_ + cx)]; }
    // Too much lies outside, or too much is dead: build afresh.
    bool WornOut() const;

    bool built_ = false;
    // Every projectile the grid was told of, in list order; an index is the
    // projectile's place in that order.
    std::vector<Entry> entries_;
    std::unordered_map<const RootEntity*, uint32_t> slots_;
    size_t live_ = 0;
    size_t dead_ = 0;
    size_t outside_ = 0;
    // Per cell, the indices of the entries filed there, ascending.
    std::vector<std::vector<uint32_t>> cells_;
    // Entries asked by every query, ascending.
    std::vector<uint32_t> loose_;
    int64_t originX_ = 0, originY_ = 0;
    int64_t cols_ = 0, rows_ = 0;
    int shift_ = kBaseCellShift;
    std::vector<uint32_t> scratch_;
};
