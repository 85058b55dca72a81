#pragma once
// An enemy's per-animation, per-frame, per-facing hitbox rectangles and the
// hitbox projectiles that follow them: each tick every projectile takes the
// rectangle of the frame the appearance shows (or is parked far away when
// that frame has none), hurts the player it touches and takes the player's
// shots for the enemy.
//
// Scripts set the counts (hitboxes, animations, frames per animation), then
// build the table and fill it. The table keeps the sizes it was built with:
// counts changed afterwards never make an access reach outside it, every
// read and write is checked against those sizes.
//
// The projectiles are entities of the entity manager's main list, known by
// id. They hold a lease from this object and leave on their own update once
// it is revoked: when this object dies (with its enemy; a destructor must
// not walk the manager's lists, which may be in the middle of a wipe) or
// when the counts that made them change.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/RootObject.h"

class Enemy;
class RootProjectile;

class EnemyHitbox : public RootObject {
public:
    // Counts above these are refused: they would only come from a mistyped
    // or hostile script, and the table is their product.
    static constexpr int32_t kMaxHitboxes = 64;
    static constexpr int32_t kMaxAnimations = 4096;
    static constexpr int32_t kMaxFramesPerAnimation = 65536;
    static constexpr int64_t kMaxTableEntries = 1 << 18;
    // Where a hitbox projectile without a rectangle this frame waits.
    static constexpr float kParkedAt = -1000.0f;

    // One rectangle, relative to the enemy's position plus the appearance's
    // draw offset.
    struct Entry {
        float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
        bool set = false;
    };

    // What a setter refused; kOk when it did what it was asked.
    enum class Error {
        kOk,
        kAnimationOutOfBounds,
        kAnimationsNotSet,
        kFrameOutOfBounds,
        kFacingNotSet,
        kHitboxOutOfBounds,
        kNotAllocated,
        kNegativeSize,
        kTooFewHitboxes,
        kTooManyHitboxes,
        kTooFewAnimations,
        kTooManyAnimations,
        kTooFewFrames,
        kTooManyFrames,
        kTableTooLarge,
    };

    explicit EnemyHitbox(Enemy& owner);
    // Revokes the projectiles' lease: they leave on their next update.
    ~EnemyHitbox() override;

    // --- Counts.
    // n >= 1: the old hitbox projectiles leave and n new ones are made.
    Error SetNumberOfHitboxes(int32_t n);
    int32_t GetNumberOfHitboxes() const { return static_cast<int32_t>(projectileIds_.size()); }
    // n >= 1: every animation's frame count goes back to 0.
    Error SetNumberOfAnimations(int32_t n);
    int32_t GetNumberOfAnimations() const { return animationCount_; }
    Error SetNumberOfFrames(int32_t animation, int32_t frames);
    // 0 outside the animations or after ClearHitboxes.
    int32_t GetNumberOfFrames(int32_t animation) const;
    // The width mirrored hitboxes are reflected in.
    Error SetAnimationSize(int32_t width, int32_t height);
    int32_t GetAnimationWidth() const { return animationWidth_; }
    int32_t GetAnimationHeight() const { return animationHeight_; }
    void SetIgnoreMissingHitboxData(bool on) { ignoreMissing_ = on; }

    // --- The table.
    // Builds it from the counts, every entry cleared: for each animation its
    // frames x 2 facings x the number of hitboxes now.
    Error AllocateHitboxData();
    // Stores one entry (Hitbox_SetProperty "Hitbox"); facing is 0 left, 1
    // right. The checks run in the order of the Error values.
    Error SetHitboxData(int32_t animation, int32_t frame, int32_t facing, int32_t hitbox, const Entry& entry);
    // The entry, or null outside the table as it was built.
    const Entry* GetEntry(int32_t animation, int32_t frame, int32_t facing, int32_t hitbox) const;
    // Fills the entries of one animation frame and facing from the
    // rectangles its bitmap carries, one per hitbox from hitbox 0.
    Error DeriveFromAnimation(int32_t animation, int32_t frame, int32_t facing);
    // Where only one facing of an entry is set, the other becomes its
    // mirror image inside the animation width. Returns the entries set for
    // neither facing as (animation, frame, hitbox), unless missing data is
    // ignored.
    struct Missing {
        int32_t animation, frame, hitbox;
    };
    std::vector<Missing> CalculateMissingHitboxes();
    // The projectiles leave; the table and the frame counts go.
    void ClearHitboxes();

    // --- The hitbox projectiles.
    // Id of hitbox projectile `index`; 0 outside the list or when the entity
    // manager refused it.
    int32_t GetProjectileId(int32_t index) const;
    // The live projectile, or null.
    RootProjectile* GetProjectile(int32_t index) const;

    // Once a tick while the box is not the enemy's hitbox: the hitbox
    // projectiles follow the appearance's frame, and the damage this tick
    // from the player's shots is returned; `timedHit` is the winning shot's
    // invincible-timer flag.
    int32_t Update(bool& timedHit);
    int32_t GetDamageThisTick() const { return damageThisTick_; }
    void SetIgnoreDamage(bool on) { ignoreDamage_ = on; }
    // "BusterBlocker" without the box as hitbox: every hitbox projectile
    // reflects and blocks the player's shots.
    bool IsReflecting() const { return reflecting_; }
    void SetReflecting(bool on);
    // Every hitbox projectile's "Damage", now and when made.
    void SetContactDamage(int32_t damage);

    // Shared between this object and its projectiles: false once they
    // must leave.
    struct Lease {
        bool live = true;
    };

private:
    struct Table {
        int32_t hitboxes = 0;
        // Per animation: its first frame's row and its frame count.
        std::vector<int64_t> firstRow;
        std::vector<int32_t> frames;
        std::vector<Entry> entries;
    };
    Entry* EntryAt(int32_t animation, int32_t frame, int32_t facing, int32_t hitbox);
    // The projectiles leave now (when the manager can be asked) and on their
    // next update in any case.
    void ReleaseProjectiles();
    // Parks every projectile; the update then deals no damage.
    void ParkAll();
    // Says each fault of the update once, until the counts change: it would
    // otherwise repeat every tick.
    void ReportOnce(int fault, const char* format, int32_t a = 0, int32_t b = 0);

    Enemy& owner_;
    Table table_;
    std::vector<int32_t> projectileIds_;
    std::shared_ptr<Lease> lease_;
    bool ignoreMissing_ = false;
    bool reflecting_ = false;
    int32_t animationCount_ = 0;
    int32_t animationWidth_ = 0, animationHeight_ = 0;
    std::vector<int32_t> framesPerAnimation_;
    int32_t damageThisTick_ = 0;
    bool ignoreDamage_ = false;
    bool timedHit_ = false;
    int32_t contactDamage_ = 0;
    uint32_t reportedFaults_ = 0;
};

// Lua family Hitbox_, acting on the active enemy hitbox
// (Enemy_PushPropertyAsActiveObject "Hitbox").
struct lua_State;
void RegisterHitboxFunctions(lua_State* L);
