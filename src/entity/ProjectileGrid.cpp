#include "entity/ProjectileGrid.h"

#include <algorithm>
#include <utility>

#include "entity/RootEntity.h"
#include "entity/RootProjectile.h"

namespace {

// Beyond this many dead entries (and more dead than alive) the grid is
// built afresh rather than carried.
constexpr size_t kMaxDead = 64;
// Beyond this many projectiles outside the grid (and more than one in 32)
// every query pays for them: the grid is built again around them all.
constexpr size_t kMaxOutside = 16;

void InsertSorted(std::vector<uint32_t>& list, uint32_t index) {
    if (list.empty() || list.back() < index) {
        list.push_back(index);
        return;
    }
    auto at = std::lower_bound(list.begin(), list.end(), index);
    if (at == list.end() || *at != index) list.insert(at, index);
}

void EraseSorted(std::vector<uint32_t>& list, uint32_t index) {
    auto at = std::lower_bound(list.begin(), list.end(), index);
    if (at != list.end() && *at == index) list.erase(at);
}

int64_t Span(const ProjectileGrid::Rect& r, int shift) {
    const int64_t w = (static_cast<int64_t>(r.right) >> shift) - (static_cast<int64_t>(r.left) >> shift) + 1;
    const int64_t h = (static_cast<int64_t>(r.bottom) >> shift) - (static_cast<int64_t>(r.top) >> shift) + 1;
    return w * h;
}

}  // namespace

ProjectileGrid::Rect ProjectileGrid::PixelRect(const HitboxRecord& box) {
    return ZoneGrid::PixelRect(box[HitboxRecord::kLeft], box[HitboxRecord::kTop], box[HitboxRecord::kRight],
                               box[HitboxRecord::kBottom]);
}

void ProjectileGrid::Invalidate() {
    built_ = false;
    entries_.clear();
    slots_.clear();
    cells_.clear();
    loose_.clear();
    live_ = dead_ = outside_ = 0;
    originX_ = originY_ = 0;
    cols_ = rows_ = 0;
    shift_ = kBaseCellShift;
}

bool ProjectileGrid::WornOut() const {
    return (dead_ > kMaxDead && dead_ > live_) || (outside_ > kMaxOutside && outside_ * 32 > live_);
}

bool ProjectileGrid::CellsOf(const Rect& r, int64_t& x0, int64_t& y0, int64_t& x1, int64_t& y1) const {
    if (cols_ == 0) return false;
    const int64_t left = r.left - originX_, top = r.top - originY_;
    if (left < 0 || top < 0) return false;
    x0 = left >> shift_;
    y0 = top >> shift_;
    x1 = (r.right - originX_) >> shift_;
    y1 = (r.bottom - originY_) >> shift_;
    return x1 < cols_ && y1 < rows_;
}

bool ProjectileGrid::CellsMeeting(const Rect& r, int64_t& x0, int64_t& y0, int64_t& x1, int64_t& y1) const {
    if (cols_ == 0) return false;
    const int64_t right = r.right - originX_, bottom = r.bottom - originY_;
    if (right < 0 || bottom < 0) return false;
    x0 = std::max<int64_t>(0, (r.left - originX_) >> shift_);
    y0 = std::max<int64_t>(0, (r.top - originY_) >> shift_);
    if (x0 >= cols_ || y0 >= rows_) return false;
    x1 = std::min<int64_t>(cols_ - 1, right >> shift_);
    y1 = std::min<int64_t>(rows_ - 1, bottom >> shift_);
    return true;
}

void ProjectileGrid::File(uint32_t index) {
    Entry& e = entries_[index];
    e.inCells = false;
    e.outside = false;
    int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (e.projectile->hitboxLent_ || !e.shapeInRect) {
        InsertSorted(loose_, index);
        return;
    }
    if (!CellsOf(e.rect, x0, y0, x1, y1)) {
        // Too large for any grid of this cell size, or only outside this
        // one: only the second is a reason to build again.
        e.outside = Span(e.rect, shift_) <= kMaxCellsPerEntry;
        if (e.outside) ++outside_;
        InsertSorted(loose_, index);
        return;
    }
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCellsPerEntry) {
        InsertSorted(loose_, index);
        return;
    }
    for (int64_t cy = y0; cy <= y1; ++cy)
        for (int64_t cx = x0; cx <= x1; ++cx) InsertSorted(Cell(cx, cy), index);
    e.x0 = x0;
    e.y0 = y0;
    e.x1 = x1;
    e.y1 = y1;
    e.inCells = true;
}

void ProjectileGrid::Unfile(uint32_t index) {
    Entry& e = entries_[index];
    if (e.inCells) {
        for (int64_t cy = e.y0; cy <= e.y1; ++cy)
            for (int64_t cx = e.x0; cx <= e.x1; ++cx) EraseSorted(Cell(cx, cy), index);
    } else {
        EraseSorted(loose_, index);
        if (e.outside) --outside_;
    }
    e.inCells = false;
    e.outside = false;
}

void ProjectileGrid::Add(RootProjectile* projectile) {
    Entry e;
    e.projectile = projectile;
    e.rect = PixelRect(std::as_const(*projectile).Hitbox());
    e.shapeInRect = projectile->HitShapeWithinHitbox();
    const auto index = static_cast<uint32_t>(entries_.size());
    projectile->broadPhaseSlot_ = index;
    slots_[static_cast<const RootEntity*>(projectile)] = index;
    entries_.push_back(e);
    ++live_;
}

void ProjectileGrid::Build(LinkedList<RootEntity>& mainList) {
    Invalidate();
    built_ = true;
    for (auto walk = mainList.StartWalk(); RootEntity* e = walk.Next();) {
        if (!RootProjectile::IsProjectileType(e->GetType())) continue;
        auto* projectile = dynamic_cast<RootProjectile*>(e);
        // Listed twice (put in the list behind the manager's back): one
        // entry, the first place, as the walk's first match.
        if (projectile && !slots_.count(e)) Add(projectile);
    }
    // The area comes from the rectangles the grid will file.
    bool any = false;
    int64_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (const Entry& e : entries_) {
        if (e.projectile->hitboxLent_ || !e.shapeInRect || Span(e.rect, kBaseCellShift) > kMaxCellsPerEntry) continue;
        minX = any ? std::min<int64_t>(minX, e.rect.left) : e.rect.left;
        minY = any ? std::min<int64_t>(minY, e.rect.top) : e.rect.top;
        maxX = any ? std::max<int64_t>(maxX, e.rect.right) : e.rect.right;
        maxY = any ? std::max<int64_t>(maxY, e.rect.bottom) : e.rect.bottom;
        any = true;
    }
    if (any) {
        for (;; ++shift_) {
            originX_ = minX - (kPadCells << shift_);
            originY_ = minY - (kPadCells << shift_);
            cols_ = ((maxX - originX_) >> shift_) + 1 + kPadCells;
            rows_ = ((maxY - originY_) >> shift_) + 1 + kPadCells;
            if (cols_ * rows_ <= kMaxCells) break;
        }
        cells_.resize(static_cast<size_t>(cols_ * rows_));
    }
    for (uint32_t i = 0; i < entries_.size(); ++i) File(i);
}

void ProjectileGrid::Appended(RootProjectile* projectile) {
    if (!built_ || !projectile) return;
    if (slots_.count(static_cast<const RootEntity*>(projectile))) {
        Invalidate();
        return;
    }
    Add(projectile);
    File(static_cast<uint32_t>(entries_.size() - 1));
}

void ProjectileGrid::Removed(const RootEntity* entity) {
    if (!built_) return;
    auto it = slots_.find(entity);
    if (it == slots_.end()) return;
    const uint32_t index = it->second;
    slots_.erase(it);
    Unfile(index);
    entries_[index] = Entry{};
    --live_;
    ++dead_;
}

void ProjectileGrid::Moved(RootProjectile* projectile) {
    if (!built_) return;
    const uint32_t index = projectile->broadPhaseSlot_;
    if (index >= entries_.size() || entries_[index].projectile != projectile) return;
    Entry& e = entries_[index];
    const Rect moved = PixelRect(std::as_const(*projectile).Hitbox());
    if (projectile->hitboxLent_ || !e.shapeInRect) {
        // Asked by every query whatever its rectangle says.
        e.rect = moved;
        if (e.inCells || e.outside) {
            Unfile(index);
            File(index);
        }
        return;
    }
    // The same pixels: filed where it was (in its cells, or loose for its
    // size or for lying outside).
    if (moved == e.rect) return;
    if (e.inCells) {
        int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (CellsOf(moved, x0, y0, x1, y1) && x0 == e.x0 && y0 == e.y0 && x1 == e.x1 && y1 == e.y1) {
            e.rect = moved;
            return;
        }
    }
    Unfile(index);
    e.rect = moved;
    File(index);
}

void ProjectileGrid::Refresh() {
    if (!built_) return;
    if (WornOut()) {
        Invalidate();
        return;
    }
    // A copy: filing changes the loose list.
    scratch_ = loose_;
    for (uint32_t index : scratch_) {
        Entry& e = entries_[index];
        if (!e.projectile || !e.projectile->hitboxLent_) continue;
        e.projectile->hitboxLent_ = false;
        Unfile(index);
        e.rect = PixelRect(std::as_const(*e.projectile).Hitbox());
        File(index);
    }
}

void ProjectileGrid::All(LinkedList<RootEntity>& mainList, std::vector<RootProjectile*>& out) {
    if (!built_ || WornOut()) Build(mainList);
    out.clear();
    for (const Entry& e : entries_)
        if (e.projectile) out.push_back(e.projectile);
}

void ProjectileGrid::Query(LinkedList<RootEntity>& mainList, const Rect& rect, std::vector<RootProjectile*>& out) {
    if (!built_ || WornOut()) Build(mainList);
    out.clear();
    scratch_.clear();
    int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (CellsMeeting(rect, x0, y0, x1, y1)) {
        // A box over more cells than there are projectiles: the walk over
        // them all is as cheap, and is the answer too.
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > static_cast<int64_t>(live_)) {
            for (const Entry& e : entries_)
                if (e.projectile) out.push_back(e.projectile);
            return;
        }
        for (int64_t cy = y0; cy <= y1; ++cy) {
            for (int64_t cx = x0; cx <= x1; ++cx) {
                for (uint32_t index : Cell(cx, cy)) {
                    const Entry& e = entries_[index];
                    // Each once, from the first cell it shares with the box.
                    if (cx != std::max(e.x0, x0) || cy != std::max(e.y0, y0)) continue;
                    // A filed rectangle is the projectile's own, truncated:
                    // one that shares no pixel with the box cannot overlap
                    // it, nor hold a corner in it.
                    const Rect& r = e.rect;
                    if (r.right < rect.left || rect.right < r.left || r.bottom < rect.top || rect.bottom < r.top) continue;
                    scratch_.push_back(index);
                }
            }
        }
    }
    // Cells and the loose ones are each in list order; together they are
    // put back into it (a handful of indices).
    scratch_.insert(scratch_.end(), loose_.begin(), loose_.end());
    if (scratch_.size() > 1) std::sort(scratch_.begin(), scratch_.end());
    for (uint32_t index : scratch_) out.push_back(entries_[index].projectile);
}
