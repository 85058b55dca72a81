#include "entity/ZoneGrid.h"

#include <algorithm>

#include "entity/RootEntity.h"
#include "entity/Zones.h"
#include "physics/Collision.h"

namespace {

// Empty cells kept around the zones' area, so a zone that moves a little
// or one added near the others is filed without building the grid again.
constexpr int64_t kPadCells = 2;
// Beyond this many dead entries (and more dead than alive) the grid is
// built afresh rather than carried.
constexpr size_t kMaxDead = 64;

// A zone the grid may file: one the list owns (registered there), so its
// moves and its end reach the grid. Anything else is asked live.
const RootZone* FilableZone(const RootEntity* e, const LinkedList<RootEntity>& list) {
    if (!IsZoneType(e->GetType()) || e->GetOwner() != &list) return nullptr;
    return dynamic_cast<const RootZone*>(e);
}

ZoneGrid::Rect ZoneRect(const RootZone& zone) {
    return ZoneGrid::PixelRect(zone.GetLeft(), zone.GetTop(), zone.GetRight(), zone.GetBottom());
}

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

}  // namespace

ZoneGrid::Rect ZoneGrid::PixelRect(float left, float top, float right, float bottom) {
    const int32_t l = TruncPixel(left), t = TruncPixel(top), r = TruncPixel(right), b = TruncPixel(bottom);
    return Rect{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

void ZoneGrid::Invalidate() {
    built_ = false;
    entries_.clear();
    slots_.clear();
    cells_.clear();
    loose_.clear();
    live_ = 0;
    dead_ = 0;
    originX_ = originY_ = 0;
    cols_ = rows_ = 0;
    shift_ = kBaseCellShift;
}

int64_t ZoneGrid::Span(const Rect& r) const {
    const int64_t w = (static_cast<int64_t>(r.right) >> shift_) - (static_cast<int64_t>(r.left) >> shift_) + 1;
    const int64_t h = (static_cast<int64_t>(r.bottom) >> shift_) - (static_cast<int64_t>(r.top) >> shift_) + 1;
    return w * h;
}

bool ZoneGrid::CellsOf(const Rect& r, int64_t& x0, int64_t& y0, int64_t& x1, int64_t& y1) const {
    if (cols_ == 0) return false;
    const int64_t left = r.left - originX_, top = r.top - originY_;
    const int64_t right = r.right - originX_, bottom = r.bottom - originY_;
    if (left < 0 || top < 0) return false;
    x0 = left >> shift_;
    y0 = top >> shift_;
    x1 = right >> shift_;
    y1 = bottom >> shift_;
    return x1 < cols_ && y1 < rows_;
}

bool ZoneGrid::CellsMeeting(const Rect& r, int64_t& x0, int64_t& y0, int64_t& x1, int64_t& y1) const {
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

bool ZoneGrid::File(uint32_t index, bool append) {
    Entry& e = entries_[index];
    e.filed = false;
    int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    const bool inside = e.zone && CellsOf(e.rect, x0, y0, x1, y1);
    if (!e.zone || (inside && (x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCellsPerZone) ||
        (!inside && Span(e.rect) > kMaxCellsPerZone)) {
        InsertSorted(loose_, index);
        return true;
    }
    if (!inside) return false;
    for (int64_t cy = y0; cy <= y1; ++cy) {
        for (int64_t cx = x0; cx <= x1; ++cx) {
            std::vector<uint32_t>& cell = Cell(cx, cy);
            if (append) cell.push_back(index);
            else InsertSorted(cell, index);
        }
    }
    e.filed = true;
    return true;
}

void ZoneGrid::Unfile(uint32_t index) {
    Entry& e = entries_[index];
    if (!e.filed) {
        EraseSorted(loose_, index);
        return;
    }
    int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (CellsOf(e.rect, x0, y0, x1, y1)) {
        for (int64_t cy = y0; cy <= y1; ++cy)
            for (int64_t cx = x0; cx <= x1; ++cx) EraseSorted(Cell(cx, cy), index);
    }
    e.filed = false;
}

void ZoneGrid::Build(LinkedList<RootEntity>& list) {
    Invalidate();
    built_ = true;
    entries_.reserve(static_cast<size_t>(list.Count()));
    bool any = false;
    int64_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (auto walk = list.StartWalk(); RootEntity* member = walk.Next();) {
        Entry e;
        e.entity = member;
        e.zone = FilableZone(member, list);
        if (e.zone) {
            e.rect = ZoneRect(*e.zone);
            // The area the grid covers comes from the zones it will file.
            if (Span(e.rect) <= kMaxCellsPerZone) {
                minX = any ? std::min<int64_t>(minX, e.rect.left) : e.rect.left;
                minY = any ? std::min<int64_t>(minY, e.rect.top) : e.rect.top;
                maxX = any ? std::max<int64_t>(maxX, e.rect.right) : e.rect.right;
                maxY = any ? std::max<int64_t>(maxY, e.rect.bottom) : e.rect.bottom;
                any = true;
            }
        }
        slots_[member] = static_cast<uint32_t>(entries_.size());
        entries_.push_back(e);
    }
    live_ = entries_.size();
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
    for (uint32_t i = 0; i < entries_.size(); ++i) {
        // Every zone counted in the area lies in it; one that does not (too
        // large to count) is filed loose instead.
        if (!File(i, true)) InsertSorted(loose_, i);
    }
}

void ZoneGrid::Appended(RootEntity* entity, const LinkedList<RootEntity>& list) {
    if (!built_ || !entity) return;
    if (slots_.count(entity)) {
        Invalidate();
        return;
    }
    Entry e;
    e.entity = entity;
    e.zone = FilableZone(entity, list);
    if (e.zone) e.rect = ZoneRect(*e.zone);
    const auto index = static_cast<uint32_t>(entries_.size());
    entries_.push_back(e);
    slots_[entity] = index;
    ++live_;
    if (!File(index, true)) Invalidate();
}

void ZoneGrid::Removed(const RootEntity* entity) {
    if (!built_) return;
    auto it = slots_.find(entity);
    if (it == slots_.end()) return;
    const uint32_t index = it->second;
    slots_.erase(it);
    Unfile(index);
    entries_[index] = Entry{};
    --live_;
    ++dead_;
    if (dead_ > kMaxDead && dead_ > live_) Invalidate();
}

void ZoneGrid::Moved(const RootZone* zone) {
    if (!built_ || !zone) return;
    auto it = slots_.find(zone);
    if (it == slots_.end()) return;
    const uint32_t index = it->second;
    Entry& e = entries_[index];
    // A member the grid never filed is asked live anyway.
    if (!e.zone) return;
    const Rect moved = ZoneRect(*zone);
    if (moved == e.rect) return;
    Unfile(index);
    e.rect = moved;
    if (!File(index, false)) Invalidate();
}

void ZoneGrid::Query(LinkedList<RootEntity>& list, const HitboxRecord& box, std::vector<RootEntity*>& out) {
    out.clear();
    // A list changed behind the manager's back (entries added or taken out
    // without registering or destroying them) no longer counts what the
    // grid holds.
    if (!built_ || static_cast<size_t>(list.Count()) != live_) Build(list);
    const Rect q = PixelRect(box[HitboxRecord::kLeft], box[HitboxRecord::kTop], box[HitboxRecord::kRight],
                             box[HitboxRecord::kBottom]);
    scratch_.clear();
    int sources = loose_.empty() ? 0 : 1;
    int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (CellsMeeting(q, x0, y0, x1, y1)) {
        // A box over more cells than there are members: the walk is as
        // cheap, and is the answer too.
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > static_cast<int64_t>(live_)) {
            for (const Entry& e : entries_)
                if (e.entity) out.push_back(e.entity);
            return;
        }
        for (int64_t cy = y0; cy <= y1; ++cy) {
            for (int64_t cx = x0; cx <= x1; ++cx) {
                const std::vector<uint32_t>& cell = Cell(cx, cy);
                if (cell.empty()) continue;
                scratch_.insert(scratch_.end(), cell.begin(), cell.end());
                ++sources;
            }
        }
    }
    scratch_.insert(scratch_.end(), loose_.begin(), loose_.end());
    // One source is in order already; more are merged back into list order,
    // each member once.
    if (sources > 1) {
        std::sort(scratch_.begin(), scratch_.end());
        scratch_.erase(std::unique(scratch_.begin(), scratch_.end()), scratch_.end());
    }
    for (uint32_t index : scratch_) out.push_back(entries_[index].entity);
}
