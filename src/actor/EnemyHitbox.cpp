/*
 * Keeps one enemy's hitbox rectangles in a flat table indexed by animation, frame, facing and
 * hitbox. Each tick it moves a set of hitbox projectiles onto the rectangles of the frame on show,
 * then collects the player's shots on them for the enemy to judge. Scripts first set the counts,
 * then call AllocateHitboxData, then fill the table through SetHitboxData or DeriveFromAnimation,
 * and may call CalculateMissingHitboxes to mirror one-sided entries. The projectiles and this
 * object share a Lease flag. ReleaseProjectiles and the destructor clear that flag, and each
 * projectile then destroys itself on its next update.
 */
#include "actor/EnemyHitbox.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "actor/Enemy.h"
#include "actor/EnemyAppearance.h"
#include "core/GlobalState.h"
#include "entity/EntityManager.h"
#include "entity/RootProjectile.h"
#include "resource/Bitmap.h"
#include "resource/CorvelAnimation.h"

using H = HitboxRecord;

namespace {

// A hitbox projectile: a plain projectile that leaves on its own update
// once its hitbox object revokes the lease.
class HitboxProjectile : public RootProjectile {
public:
    // The projectile shares ownership of the lease, so the flag stays readable after the
    // EnemyHitbox is gone.
    explicit HitboxProjectile(std::shared_ptr<const EnemyHitbox::Lease> lease) : lease_(std::move(lease)) {}
    void Update() override {
        // The lease is checked before RootProjectile::Update, so a revoked projectile does none of
        // its own update and is marked for destruction instead.
        if (!lease_->live) {
            SetEnabled(false);
            SetDestruct(true);
            return;
        }
        RootProjectile::Update();
    }

private:
    std::shared_ptr<const EnemyHitbox::Lease> lease_;
};

// The update's faults, each said once (bits of reportedFaults_).
enum Fault {
    // Each value is a bit position in reportedFaults_, used as 1u << fault.
    kFaultAnimation = 0,
    kFaultFrames = 1,
    kFaultFacing = 2,
};

}  // namespace

// The first batch of projectiles made by SetNumberOfHitboxes shares this lease.
EnemyHitbox::EnemyHitbox(Enemy& owner) : owner_(owner), lease_(std::make_shared<Lease>()) {
    type = ObjectType::kEnemyHitbox;
}

// Only the flag is flipped here, and the entity manager is left alone, so the projectiles leave on
// their own next update.
EnemyHitbox::~EnemyHitbox() { lease_->live = false; }

// --- Counts ----------------------------------------------------------------------

void EnemyHitbox::ReleaseProjectiles() {
    lease_->live = false;
    // A fresh lease is made after the old one is revoked, so the projectiles made next are not
    // born already revoked.
    lease_ = std::make_shared<Lease>();
    if (EntityManager* entities = GetEntityManager()) {
        for (int32_t id : projectileIds_) {
            // An id of 0 marks a projectile the manager refused, and it is skipped.
            if (RootEntity* projectile = id ? entities->FindById(id) : nullptr) {
                projectile->SetEnabled(false);
                projectile->SetDestruct(true);
            }
        }
    }
    projectileIds_.clear();
    // Clearing the fault bits lets each update fault be reported again under the new counts.
    reportedFaults_ = 0;
}

EnemyHitbox::Error EnemyHitbox::SetNumberOfHitboxes(int32_t n) {
    // The range checks come before ReleaseProjectiles, so a refused count keeps the current
    // projectiles.
    if (n < 1) return Error::kTooFewHitboxes;
    if (n > kMaxHitboxes) return Error::kTooManyHitboxes;
    ReleaseProjectiles();
    EntityManager* entities = GetEntityManager();
    // The list is sized n even when there is no entity manager, so GetNumberOfHitboxes reports n
    // while every id stays 0 and GetProjectile returns null.
    projectileIds_.assign(static_cast<size_t>(n), 0);
    if (!entities) return Error::kOk;
    for (int32_t i = 0; i < n; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Hitbox%i", i);
        auto made = std::make_unique<HitboxProjectile>(lease_);
        made->SetName(name);
        made->SetTargetFlags(ProjectileTarget::kPlayer);
        // Damage and reflecting are copied in at creation. SetContactDamage and SetReflecting
        // update projectiles that already exist.
        made->SetDamage(contactDamage_);
        made->SetOwnerId(owner_.GetId());
        made->SetDescription(owner_.GetName());
        made->SetBlockOffscreenDestruction(true);
        made->SetIgnoreDoorDespawn(owner_.GetIgnoreDoorDespawn());
        made->SetReflecting(reflecting_);
        made->SetBusterBlocker(reflecting_);
        // Only a hit shape: it never moves itself, meets the level or the
        // other projectiles.
        made->SetNoAutoMove(true);
        made->SetIgnoreClips(true);
        made->SetImmuneToInterception(true);
        // Out of reach until a frame gives it a rectangle.
        made->SetPosition(kParkedAt, kParkedAt);
        // When registration is refused the slot keeps id 0.
        if (RootProjectile* projectile = entities->RegisterEntity(name, std::move(made)))
            projectileIds_[static_cast<size_t>(i)] = projectile->GetId();
    }
    return Error::kOk;
}

EnemyHitbox::Error EnemyHitbox::SetNumberOfAnimations(int32_t n) {
    if (n <= 0) return Error::kTooFewAnimations;
    if (n > kMaxAnimations) return Error::kTooManyAnimations;
    animationCount_ = n;
    // Only the counts are reset here. The table keeps its old sizes until AllocateHitboxData runs
    // again.
    framesPerAnimation_.assign(static_cast<size_t>(n), 0);
    reportedFaults_ = 0;
    return Error::kOk;
}

EnemyHitbox::Error EnemyHitbox::SetNumberOfFrames(int32_t animation, int32_t frames) {
    // After ClearHitboxes animationCount_ still passes this check but the frame vector is empty,
    // so the call returns kAnimationsNotSet.
    if (animation < 0 || animation >= animationCount_) return Error::kAnimationOutOfBounds;
    if (frames < 1) return Error::kTooFewFrames;
    if (frames > kMaxFramesPerAnimation) return Error::kTooManyFrames;
    if (static_cast<size_t>(animation) >= framesPerAnimation_.size()) return Error::kAnimationsNotSet;
    framesPerAnimation_[static_cast<size_t>(animation)] = frames;
    reportedFaults_ = 0;
    return Error::kOk;
}

int32_t EnemyHitbox::GetNumberOfFrames(int32_t animation) const {
    // Reads the configured counts, not the sizes of the built table.
    if (animation < 0 || static_cast<size_t>(animation) >= framesPerAnimation_.size()) return 0;
    return framesPerAnimation_[static_cast<size_t>(animation)];
}

EnemyHitbox::Error EnemyHitbox::SetAnimationSize(int32_t width, int32_t height) {
    // Only the width is read in this file, where it serves as the mirror width in
    // CalculateMissingHitboxes.
    if (width < 0 || height < 0) return Error::kNegativeSize;
    animationWidth_ = width;
    animationHeight_ = height;
    return Error::kOk;
}

// --- The table ---------------------------------------------------------------------

EnemyHitbox::Error EnemyHitbox::AllocateHitboxData() {
    // Animations whose frame count is still 0 add no rows.
    if (animationCount_ <= 0 || framesPerAnimation_.empty()) return Error::kAnimationsNotSet;
    const int32_t hitboxes = GetNumberOfHitboxes();
    int64_t rows = 0;
    for (int32_t frames : framesPerAnimation_) rows += frames;
    // Uses 64-bit arithmetic. For example, frame counts {10, 20, 30} with 4 hitboxes give 60 rows,
    // 60*2*4 = 480 entries, which is well under the limit.
    if (rows * 2 * hitboxes > kMaxTableEntries) return Error::kTableTooLarge;
    Table table;
    table.hitboxes = hitboxes;
    table.frames = framesPerAnimation_;
    table.firstRow.reserve(framesPerAnimation_.size());
    int64_t row = 0;
    // firstRow is a running sum of frame counts. For frames {10, 20, 30} it becomes {0, 10, 30}.
    for (int32_t frames : framesPerAnimation_) {
        table.firstRow.push_back(row);
        row += frames;
    }
    table.entries.assign(static_cast<size_t>(rows * 2 * hitboxes), Entry{});
    // The table is built aside before it replaces table_, so a refused allocation leaves the
    // previous table untouched.
    table_ = std::move(table);
    reportedFaults_ = 0;
    return Error::kOk;
}

// Finds an entry at index ((firstRow[a] + frame) * 2 + facing) * hitboxes + hitbox. For example,
// animation 1, frame 2, facing 1, hitbox 3 with 4 hitboxes and firstRow {0, 10} gives row 12 and
// index (24 + 1) * 4 + 3 = 103.
EnemyHitbox::Entry* EnemyHitbox::EntryAt(int32_t animation, int32_t frame, int32_t facing, int32_t hitbox) {
    if (animation < 0 || static_cast<size_t>(animation) >= table_.frames.size()) return nullptr;
    if (frame < 0 || frame >= table_.frames[static_cast<size_t>(animation)]) return nullptr;
    if (facing != EnemyAppearance::kFacingLeft && facing != EnemyAppearance::kFacingRight) return nullptr;
    // Every bound here comes from the table as built, not from the current counts.
    if (hitbox < 0 || hitbox >= table_.hitboxes) return nullptr;
    const int64_t row = table_.firstRow[static_cast<size_t>(animation)] + frame;
    return &table_.entries[static_cast<size_t>((row * 2 + facing) * table_.hitboxes + hitbox)];
}

const EnemyHitbox::Entry* EnemyHitbox::GetEntry(int32_t animation, int32_t frame, int32_t facing,
                                                 int32_t hitbox) const {
    // Shares EntryAt's bounds checks and hands back a read-only pointer.
    return const_cast<EnemyHitbox*>(this)->EntryAt(animation, frame, facing, hitbox);
}

EnemyHitbox::Error EnemyHitbox::SetHitboxData(int32_t animation, int32_t frame, int32_t facing, int32_t hitbox,
                                              const Entry& entry) {
    // Checks against the current counts come first. If the counts pass but the older table is
    // smaller, EntryAt returns null and the call reports kNotAllocated.
    if (animation < 0 || animation >= animationCount_) return Error::kAnimationOutOfBounds;
    if (static_cast<size_t>(animation) >= framesPerAnimation_.size()) return Error::kAnimationsNotSet;
    if (frame < 0 || frame >= framesPerAnimation_[static_cast<size_t>(animation)]) return Error::kFrameOutOfBounds;
    if (facing != EnemyAppearance::kFacingLeft && facing != EnemyAppearance::kFacingRight) return Error::kFacingNotSet;
    if (hitbox < 0 || hitbox >= GetNumberOfHitboxes()) return Error::kHitboxOutOfBounds;
    Entry* slot = EntryAt(animation, frame, facing, hitbox);
    // The counts allow it, but the table was built before they did (or not
    // at all).
    if (!slot) return Error::kNotAllocated;
    // This size check runs only after the slot lookup, so a table mismatch is reported before a
    // negative size.
    if (entry.width < 0.0f || entry.height < 0.0f) return Error::kNegativeSize;
    *slot = entry;
    // The entry is marked set even if the caller passed set as false.
    slot->set = true;
    return Error::kOk;
}

EnemyHitbox::Error EnemyHitbox::DeriveFromAnimation(int32_t animation, int32_t frame, int32_t facing) {
    if (facing != EnemyAppearance::kFacingLeft && facing != EnemyAppearance::kFacingRight) return Error::kFacingNotSet;
    CorvelAnimation* source = owner_.Appearance().GetAnimation(animation);
    if (!source) return Error::kAnimationOutOfBounds;
    Bitmap* bitmap = source->GetFrame(frame);
    if (!bitmap) return Error::kFrameOutOfBounds;
    // Only the table is checked here, not the current counts, so a frame outside the table fails
    // even when the appearance has it.
    if (!EntryAt(animation, frame, facing, 0)) return Error::kNotAllocated;
    // A bitmap with 5 rectangles and 3 hitboxes fills hitboxes 0 to 2. A bitmap with 1 rectangle
    // fills only hitbox 0 and leaves the others as they were.
    const int32_t count = std::min(bitmap->GetHitboxCount(), table_.hitboxes);
    for (int32_t i = 0; i < count; ++i) {
        const Hitbox box = bitmap->GetHitbox(i);
        // The slot cannot be null: i is below table_.hitboxes, and the animation and frame passed
        // the check above.
        Entry* slot = EntryAt(animation, frame, facing, i);
        slot->x = box.left;
        slot->y = box.top;
        // A rectangle stored the wrong way round is empty, never negative.
        slot->width = std::max(0, box.right - box.left);
        slot->height = std::max(0, box.bottom - box.top);
        slot->set = true;
    }
    return Error::kOk;
}

std::vector<EnemyHitbox::Missing> EnemyHitbox::CalculateMissingHitboxes() {
    std::vector<Missing> missing;
    const float width = static_cast<float>(animationWidth_);
    // Walks the table as built, so both lookups below stay inside it.
    for (int32_t a = 0; a < static_cast<int32_t>(table_.frames.size()); ++a) {
        for (int32_t f = 0; f < table_.frames[static_cast<size_t>(a)]; ++f) {
            for (int32_t h = 0; h < table_.hitboxes; ++h) {
                Entry* left = EntryAt(a, f, EnemyAppearance::kFacingLeft, h);
                Entry* right = EntryAt(a, f, EnemyAppearance::kFacingRight, h);
                // If both facings are set the entry is kept. If neither is set it is reported
                // missing.
                if (left->set == right->set) {
                    if (!left->set && !ignoreMissing_) missing.push_back(Missing{a, f, h});
                    continue;
                }
                const Entry& from = left->set ? *left : *right;
                Entry& to = left->set ? *right : *left;
                to = from;
                // Mirrors the entry inside the width. With width 64, x 10 and entry width 20, the
                // other facing gets x = 64 - 10 - 20 = 34. Because of fabs, x = -10 gives the same
                // result.
                to.x = width - std::fabs(from.x) - from.width;
            }
        }
    }
    return missing;
}

void EnemyHitbox::ClearHitboxes() {
    // This empties projectileIds_, so the hitbox count becomes 0 until SetNumberOfHitboxes is
    // called.
    ReleaseProjectiles();
    table_ = Table{};
    // animationCount_ is kept. SetNumberOfFrames then returns kAnimationsNotSet until
    // SetNumberOfAnimations is called again.
    framesPerAnimation_.clear();
}

// --- The hitbox projectiles --------------------------------------------------------

int32_t EnemyHitbox::GetProjectileId(int32_t index) const {
    if (index < 0 || index >= GetNumberOfHitboxes()) return 0;
    return projectileIds_[static_cast<size_t>(index)];
}

RootProjectile* EnemyHitbox::GetProjectile(int32_t index) const {
    const int32_t id = GetProjectileId(index);
    EntityManager* entities = GetEntityManager();
    if (!id || !entities) return nullptr;
    // The result is null when the id no longer finds an entity, or finds one that is not a
    // RootProjectile.
    return dynamic_cast<RootProjectile*>(entities->FindById(id));
}

void EnemyHitbox::SetReflecting(bool on) {
    // Stored so projectiles made later pick it up.
    reflecting_ = on;
    for (int32_t i = 0; i < GetNumberOfHitboxes(); ++i) {
        if (RootProjectile* projectile = GetProjectile(i)) {
            projectile->SetReflecting(on);
            projectile->SetBusterBlocker(on);
        }
    }
}

void EnemyHitbox::SetContactDamage(int32_t damage) {
    contactDamage_ = damage;
    for (int32_t i = 0; i < GetNumberOfHitboxes(); ++i) {
        if (RootProjectile* projectile = GetProjectile(i)) projectile->SetDamage(damage);
    }
}

void EnemyHitbox::ReportOnce(int fault, const char* format, int32_t a, int32_t b) {
    const uint32_t bit = 1u << fault;
    if (reportedFaults_ & bit) return;
    reportedFaults_ |= bit;
    std::fprintf(stderr, format, a, b);
}

void EnemyHitbox::ParkAll() {
    for (int32_t i = 0; i < GetNumberOfHitboxes(); ++i) {
        if (RootProjectile* projectile = GetProjectile(i)) {
            // Zero offsets and the parked position together leave the projectile no reachable
            // rectangle.
            projectile->SetOffsets(0.0f, 0.0f, 0.0f, 0.0f);
            projectile->SetPosition(kParkedAt, kParkedAt);
        }
    }
}

int32_t EnemyHitbox::Update(bool& timedHit) {
    // The outputs are reset first, so every early return below reports no damage and no timed hit.
    timedHit = false;
    damageThisTick_ = 0;
    timedHit_ = false;
    if (projectileIds_.empty()) return 0;
    // Nothing built: nothing to place, and nothing to say about it.
    if (table_.frames.empty()) {
        ParkAll();
        return 0;
    }

    const EnemyAppearance& appearance = owner_.Appearance();
    const int32_t index = appearance.GetAnimationIndex();
    // The appearance's animation index is checked against the table as built.
    if (index < 0 || static_cast<size_t>(index) >= table_.frames.size()) {
        ReportOnce(kFaultAnimation, "EnemyHitbox::Update error, %i animation is out of range (%i)\n", index,
                   static_cast<int32_t>(table_.frames.size()));
        ParkAll();
        return 0;
    }
    const CorvelAnimation* animation = appearance.GetAnimation(index);
    const int32_t frames = animation ? animation->GetFrameCount() : 0;
    // A null animation counts as 0 frames. Any mismatch parks everything, because the table rows
    // would not line up with the frames shown.
    if (frames != table_.frames[static_cast<size_t>(index)]) {
        ReportOnce(kFaultFrames,
                   "EnemyHitbox::Update error, number of frames set for hitboxes to account for does not match actual "
                   "number of frames Animation index %d has.\n",
                   index);
        ParkAll();
        return 0;
    }
    const int32_t facing = appearance.GetDirectionFacing();
    if (facing != EnemyAppearance::kFacingLeft && facing != EnemyAppearance::kFacingRight) {
        ReportOnce(kFaultFacing, "EnemyHitbox::Update error, direction facing from EnemyAppearance not set.\n");
        ParkAll();
        return 0;
    }

    // Place every projectile on its rectangle of the frame on show.
    const int32_t frame = appearance.ShownFrame();
    float drawX = 0.0f, drawY = 0.0f;
    appearance.GetDrawOffset(drawX, drawY);
    const float originX = owner_.GetX() + drawX, originY = owner_.GetY() + drawY;
    std::vector<RootProjectile*> placed;
    for (int32_t i = 0; i < GetNumberOfHitboxes(); ++i) {
        RootProjectile* projectile = GetProjectile(i);
        if (!projectile) continue;
        const Entry* entry = GetEntry(index, frame, facing, i);
        if (entry && entry->set) {
            projectile->SetOffsets(0.0f, 0.0f, entry->width, entry->height);
            projectile->SetPosition(originX + entry->x, originY + entry->y);
            placed.push_back(projectile);
        } else {
            projectile->SetOffsets(0.0f, 0.0f, 0.0f, 0.0f);
            projectile->SetPosition(kParkedAt, kParkedAt);
        }
    }

    EntityManager* entities = GetEntityManager();
    // The projectiles are already placed at this point, so with damage ignored they still follow
    // the frame and can touch the player.
    if (ignoreDamage_ || !entities) return 0;
    // The player's shots on each placed rectangle. A shot over two
    // rectangles is judged once.
    std::vector<RootProjectile*> judged, shots;
    RootProjectile* winner = nullptr;
    int32_t best = 0;
    for (RootProjectile* hitbox : placed) {
        entities->QueryTargets(ProjectileTarget::kEnemies, hitbox->Hitbox(), shots);
        for (RootProjectile* shot : shots) {
            // The judged list keeps a shot that overlaps several rectangles from being judged more
            // than once.
            if (!shot->IsEnabled() || std::find(judged.begin(), judged.end(), shot) != judged.end()) continue;
            judged.push_back(shot);
            const int32_t damage = owner_.JudgeShot(*shot);
            // The comparison is strictly greater, so a tie keeps the earlier shot and a shot
            // judged at 0 never wins.
            if (damage > best) {
                best = damage;
                winner = shot;
            }
        }
        shots.clear();
    }
    if (winner) {
        // Only the winning shot is passed to ShotWon. The other judged shots get no further call
        // here.
        owner_.ShotWon(*winner);
        timedHit_ = winner->GetInvincibleTimerOn();
    }
    timedHit = timedHit_;
    damageThisTick_ = best;
    return best;
}
