#pragma once
// The members of one special list filed in a coarse grid of square cells
// over the area its zones cover, so that finding what a box may touch costs
// what lies near the box, not a walk over the whole list.
//
// The answer to Query is exactly what a walk over the list would visit less
// the zones that cannot meet the box, in list order: every member that is
// not filed (anything that is not a zone owned by the list, whose area is
// asked live, and zones too large for the grid) and every filed zone whose
// rectangle, truncated to pixels as the overlap rule truncates it, shares a
// pixel with the box's. The caller runs its own test on each member, so a
// test that passes only where the box meets the zone's rectangle, or a part
// of it cut off along one edge (water counted from 20 pixels below its top,
// a ladder less its bottom 32), finds the same members in the same order as
// the walk: the first match and every match are the walk's.
//
// Kept up to date by the entity manager: members appended at the tail are
// filed as they come, a zone whose rectangle changes is filed again, a
// destroyed member is dropped (from the destroyed hook, before its pointer
// could dangle). Anything else (a grid never asked, a zone moved out of the
// covered area, the list's count no longer the grid's) throws the grid
// away, and the next query builds it again from the list. The grid borrows
// its members and never outlives them.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "physics/Collision.h"
#include "physics/Hitbox.h"
#include "util/LinkedList.h"

class RootEntity;
class RootZone;

class ZoneGrid {
public:
    // Cells are 256 pixels square, larger when the zones spread so far that
    // the grid would pass kMaxCells cells.
    static constexpr int kBaseCellShift = 8;
    static constexpr int64_t kMaxCells = 1 << 16;
    // A zone over more cells than this is not filed; every query meets it.
    static constexpr int64_t kMaxCellsPerZone = 64;

    // Drops everything; the next query builds from the list.
    void Invalidate();
    bool IsBuilt() const { return built_; }
    // Members the grid knows (tests).
    int MemberCount() const { return static_cast<int>(live_); }

    // `entity` was appended at the tail of `list`, which it now belongs to.
    void Appended(RootEntity* entity, const LinkedList<RootEntity>& list);
    // A member goes (its destructor runs): it is dropped by address only.
    void Removed(const RootEntity* entity);
    // A member zone's rectangle changed.
    void Moved(const RootZone* zone);

    // The members of `list` that may meet `box` (see above), in list order,
    // into `out` (cleared first).
    void Query(LinkedList<RootEntity>& list, const HitboxRecord& box, std::vector<RootEntity*>& out);

    // Whether `test` holds for a member of `list` that may hold the pixel
    // (x, y): a filed zone whose rectangle holds it, or a member not filed;
    // in no particular order, so `test` must only answer. The pixel is
    // taken as float first, as a zone compares it with its float edges,
    // which keeps every zone whose edges hold it among those asked. For the
    // solidity query: one cell, no allocation.
    template <class Test>
    bool AnyAt(LinkedList<RootEntity>& list, int x, int y, Test test) {
        if (!built_ || static_cast<size_t>(list.Count()) != live_) Build(list);
        for (uint32_t index : loose_)
            if (test(entries_[index].entity)) return true;
        if (cols_ == 0) return false;
        const int32_t px = TruncPixel(static_cast<float>(x)), py = TruncPixel(static_cast<float>(y));
        const int64_t cx = (px - originX_) >> shift_, cy = (py - originY_) >> shift_;
        if (cx < 0 || cy < 0 || cx >= cols_ || cy >= rows_) return false;
        for (uint32_t index : Cell(cx, cy)) {
            const Entry& e = entries_[index];
            if (e.rect.left <= px && px <= e.rect.right && e.rect.top <= py && py <= e.rect.bottom && test(e.entity))
                return true;
        }
        return false;
    }

    // Whole pixels as the overlap rule truncates them, left <= right and
    // top <= bottom (a rectangle given inside out meets the same boxes as
    // the span between its edges, or fewer).
    struct Rect {
        int32_t left = 0, top = 0, right = 0, bottom = 0;
        bool operator==(const Rect&) const = default;
    };
    static Rect PixelRect(float left, float top, float right, float bottom);

private:
    struct Entry {
        RootEntity* entity = nullptr;  // null once removed
        const RootZone* zone = nullptr;  // null: never filed, asked by every query
        Rect rect;
        bool filed = false;  // in the cells (else, while alive, in loose_)
    };

    void Build(LinkedList<RootEntity>& list);
    // Files entry `index` in the cells when its rectangle lies in the grid
    // and is small enough, else among the loose ones; false when the
    // rectangle is outside the grid (which must then be built again).
    bool File(uint32_t index, bool append);
    void Unfile(uint32_t index);
    // The cells `r` lies in; false unless it lies wholly in the grid.
    bool CellsOf(const Rect& r, int64_t& x0, int64_t& y0, int64_t& x1, int64_t& y1) const;
    // The cells that share a pixel with `r`; false when none does.
    bool CellsMeeting(const Rect& r, int64_t& x0, int64_t& y0, int64_t& x1, int64_t& y1) const;
    // Cells of the current size a rectangle spans, wherever the grid lies
    // (give or take one per axis).
    int64_t Span(const Rect& r) const;
    std::vector<uint32_t>& Cell(int64_t cx, int64_t cy) {
        return cells_[static_cast<size_t>(cy * cols_ + cx)];
    }

    bool built_ = false;
    // Every member the grid was told of, in list order; an index is the
    // member's place in that order.
    std::vector<Entry> entries_;
    size_t live_ = 0;
    size_t dead_ = 0;
    std::unordered_map<const RootEntity*, uint32_t> slots_;
    // Per cell, the indices of the entries filed there, ascending.
    std::vector<std::vector<uint32_t>> cells_;
    // Entries asked by every query, ascending.
    std::vector<uint32_t> loose_;
    int64_t originX_ = 0, originY_ = 0;
    int64_t cols_ = 0, rows_ = 0;
    int shift_ = kBaseCellShift;
    std::vector<uint32_t> scratch_;
};
