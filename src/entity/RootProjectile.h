#pragma once
// A projectile: the scriptable moving hitbox behind enemy bullets, hazards,
// the player's shots, moving platforms and breakable blocks. It carries a
// rectangle hung from its position by offsets, speeds, target flags saying
// what it can hurt, a damage index, and up to seven script hooks that run
// with the projectile as the active object. It moves itself every tick,
// leaves when it goes out of view, lets player shots be blocked by shields,
// lets targets react to player shots, and can be drawn in to a siphon point.
//
// The projectile knows the player only as an entity (the entity manager's
// player): its hitbox, and its facing and horizontal speed through the
// entity slots, so nothing here builds on the player's class.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "entity/RootEntity.h"

class Bitmap;
class CorvelAnimation;

// Bits of a projectile's target flags.
namespace ProjectileTarget {
constexpr uint8_t kNone = 0;
constexpr uint8_t kPlayer = 1;
constexpr uint8_t kEnemies = 2;
constexpr uint8_t kObstacles = 4;
constexpr uint8_t kAll = 255;
}  // namespace ProjectileTarget

// The number each script hook is handed.
namespace ProjectileHook {
constexpr int kLogic = 0;
constexpr int kRender = 1;
constexpr int kBlocked = 2;
constexpr int kImpact = 3;
constexpr int kBusterTargetHit = 4;
constexpr int kDestroy = 5;  // reserved: nothing sets a destroy hook
constexpr int kReset = 6;
constexpr int kHitPlayer = 7;
}  // namespace ProjectileHook

class RootProjectile : public RootEntity {
public:
    RootProjectile();
    ~RootProjectile() override;

    static bool IsProjectileType(int32_t t) { return t >= 200 && t <= 299; }
    // The active object as a projectile (types 200..299), or null after the
    // wrong-type message naming `function`.
    static RootProjectile* ActiveProjectile(const char* function);

    // --- Program-wide state.
    struct Siphon {
        bool active = false;
        float x = 0.0f, y = 0.0f;
    };
    static Siphon& GetSiphon();
    // The buster shot being handled while a buster target reacts to it
    // (Proj_PushShotDown); null outside that call.
    static RootProjectile* GetCurrentShot();
    // The id of the last projectile that hurt the player (the player's hit
    // check records it; "HitLastTick" compares against it). 0 = none.
    static int32_t& LastPlayerHitId();
    // Forgets the program-wide state (a new game, tests).
    static void ResetProgramState();

    // --- Fields the scripts and the hit logic read and set.
    int32_t GetLifetime() const { return lifetime_; }
    int32_t GetDespawnTimer() const { return despawnTimer_; }
    void SetDespawnTimer(int32_t ticks) { despawnTimer_ = ticks; }
    const std::string& GetDescription() const { return description_; }
    void SetDescription(const std::string& text) { description_ = text; }
    bool GetIgnoreDamage() const { return ignoreDamage_; }
    void SetIgnoreDamage(bool on) { ignoreDamage_ = on; }
    bool GetIgnoreDoorDespawn() const { return ignoreDoorDespawn_; }
    void SetIgnoreDoorDespawn(bool on) { ignoreDoorDespawn_ = on; }
    bool GetNoAutoMove() const { return noAutoMove_; }
    void SetNoAutoMove(bool on) { noAutoMove_ = on; }
    bool IsObstacle() const { return isObstacle_; }
    void SetObstacle(bool on);
    bool IsImmuneToInterception() const { return immuneToInterception_; }
    void SetImmuneToInterception(bool on) { immuneToInterception_ = on; }
    bool GetAlwaysPersist() const { return alwaysPersist_; }
    bool GetNeverPersist() const { return neverPersist_; }
    // Setting either true clears the other.
    void SetAlwaysPersist(bool on);
    void SetNeverPersist(bool on);
    bool GetPierces() const { return pierces_; }
    void SetPierces(bool on) { pierces_ = on; }
    int32_t GetDamage() const { return damage_; }
    void SetDamage(int32_t damage) { damage_ = damage; }
    bool GetInvincibleTimerOn() const { return invincibleTimerOn_; }
    int32_t GetInvincibleTime() const { return invincibleTime_; }
    void SetInvincibleTimer(bool on, int32_t ticks) {
        invincibleTimerOn_ = on;
        invincibleTime_ = ticks;
    }
    // The player's own shots.
    virtual bool IsBuster() const { return buster_; }
    void SetBuster(bool buster) { buster_ = buster; }
    bool IsBusterBlocker() const { return busterBlocker_; }
    void SetBusterBlocker(bool on);
    bool IsBusterTarget() const { return busterTarget_; }
    void SetBusterTarget(bool on, const std::string& script) {
        busterTarget_ = on;
        busterTargetScript_ = script;
    }
    bool IsBreakable() const { return breakable_; }
    void SetBreakable(bool on) { breakable_ = on; }
    uint8_t GetTargetFlags() const { return targetFlags_; }
    void SetTargetFlags(uint8_t flags);
    // Several projectiles of one shot may share a shot id, so a target hit
    // by one of them is not hit by the others. Starts as the projectile's id.
    int32_t GetShotId() const { return shotId_; }
    void SetShotId(int32_t id) { shotId_ = id; }
    bool GetRemembersHits() const { return remembersHits_; }
    void SetRemembersHits(bool on) { remembersHits_ = on; }
    // Entities already hit, by id (an entity may die before the projectile).
    bool HasHit(int32_t entityId) const;
    void RememberHit(int32_t entityId);
    bool IsReflecting() const { return isReflecting_; }
    void SetReflecting(bool on) { isReflecting_ = on; }
    bool GetIgnoreClips() const { return ignoreClips_; }
    void SetIgnoreClips(bool on) { ignoreClips_ = on; }
    bool GetBlockOffscreenDestruction() const { return blockOffscreen_; }
    void SetBlockOffscreenDestruction(bool on) { blockOffscreen_ = on; }
    // The frame-based blocking state of an animated hit shape (-1 = none).
    int32_t GetBlockerState() const { return blockerState_; }
    void SetBlockerState(int32_t state);
    // Whether this projectile stops buster shots right now: its
    // "BusterBlocker", whatever its target flags say.
    virtual bool BlocksShots() const { return busterBlocker_ || blockerState_ > 0; }
    // False for every class that may answer OnTouchProjectile or
    // BlocksShots differently from a plain projectile: the hit passes skip
    // work a plain one would only spend on its empty slots.
    bool IsPlain() const;
    // The entity that fired it and keeps it (enemies' body parts); 0 = none.
    int32_t GetOwnerId() const { return ownerId_; }
    void SetOwnerId(int32_t id) { ownerId_ = id; }
    bool IsMagnetic() const { return isMagnetic_; }
    void SetMagnetic(bool on) { isMagnetic_ = on; }
    // Being drawn in by the siphon: no longer a threat to anything.
    bool IsSiphoned() const { return siphoned_; }

    // --- Follow-player mode (the player's charged shots ride along with it
    // for a few ticks after leaving the muzzle).
    void StartFollowPlayer(int32_t ticks, bool facingLeft, float recordedY, float offsetX, float offsetY);
    bool IsFollowingPlayer() const { return follow_.on && follow_.ticks > 0; }

    // --- Position, hitbox and movement.
    float GetX() const { return hitbox_[HitboxRecord::kX]; }
    float GetY() const { return hitbox_[HitboxRecord::kY]; }
    void SetPosition(float x, float y);
    void GetOffsets(float& left, float& top, float& right, float& bottom) const;
    void SetOffsets(float left, float top, float right, float bottom);
    // left/top/right/bottom := position + offsets.
    void RecomputeHitbox();
    float GetSpeedX() const { return speeds_[0]; }
    float GetSpeedY() const { return speeds_[1]; }
    float GetSpeedZ() const { return speeds_[2]; }
    void SetSpeeds(float x, float y) {
        speeds_[0] = x;
        speeds_[1] = y;
    }
    // Plain translation when ignoring clips, else the collision-aware mover
    // with the movement switches as the caller left them.
    void Move(float dx, float dy, float dz);
    // Proj_RunMove: Move with the mover's free move switched on.
    void RunMove(float dx, float dy, float dz);
    // Proj_RunWallCrawl: the crawl on the hitbox record, then the rectangle
    // is rebuilt from the position.
    void RunWallCrawl(int32_t steps);
    // Moves the rectangle and position by (dx, dy) without any test.
    void Translate(float dx, float dy);
    const HitboxRecord& Hitbox() const { return hitbox_; }
    // The record to change in place, for code that hands it to the
    // collision routines. Every other change goes through the setters and
    // moves above, which tell the entity manager's broad phase where the
    // rectangle went; writes through this reference cannot be watched, so
    // from this call until the manager's next update the hit queries ask
    // this projectile whatever its rectangle says (exact, but slower).
    HitboxRecord& MutableHitbox() {
        if (!hitboxLent_) LendHitbox();
        return hitbox_;
    }
    // True when this projectile's hit shape (its rectangle, or the current
    // frame's polygons of a hit shape animation) overlaps `box`.
    virtual bool OverlapsBox(const HitboxRecord& box) const;
    // Whether OverlapsBox can only be true for a box that shares a pixel
    // with the rectangle (so the broad phase may file the projectile by its
    // rectangle). A class whose hit shape may reach outside it answers
    // false, for the whole of its life: it is then asked by every query.
    virtual bool HitShapeWithinHitbox() const { return true; }
    // The hitbox overlaps the camera's view.
    bool IsOnScreen() const;

    // --- Scripts.
    void SetLogicScript(const std::string& path);  // "OVERRIDE_DRAGONFLAME" installs the flame
    void SetRenderScript(const std::string& path) { renderScript_ = path; }
    void SetBlockScript(const std::string& path) { blockScript_ = path; }
    void SetImpactScript(const std::string& path) { impactScript_ = path; }
    void SetResetScript(const std::string& path) { resetScript_ = path; }
    void SetHitPlayerScript(const std::string& path) { hitPlayerScript_ = path; }
    // Pushes this projectile as the active object, runs `path` with the
    // number, pops. Nothing for an empty path.
    void RunHook(const std::string& path, int number);

    // --- Drawing.
    int32_t GetFlipFlag() const { return flipFlag_; }
    void SetFlipFlag(int32_t flag) { flipFlag_ = flag; }
    void SetAnimationLibraryPath(const std::string& path) { animationPath_ = path; }
    const std::string& GetAnimationLibraryPath() const { return animationPath_; }
    void SetIgnoreMissingAnimation(bool on) { ignoreMissingAnimation_ = on; }
    void ResetAnimationTimer() { animationTimer_ = 0; }
    int32_t GetAnimationTimer() const { return animationTimer_; }
    void SetDrawingOffsets(float x, float y) {
        drawOffsetX_ = x;
        drawOffsetY_ = y;
    }
    // "RenderFrame": the frame of the animation at `path`; false (after the
    // message) when no animation is there.
    bool SetRenderFrame(const char* path, int32_t frame, float offsetX, float offsetY);
    void SetCurrentFrame(Bitmap* frame);
    // The frame "RenderFrame" or SetCurrentFrame chose, null when none.
    Bitmap* CurrentFrame() const;
    float GetDrawOffsetX() const { return drawOffsetX_; }
    float GetDrawOffsetY() const { return drawOffsetY_; }
    // z drawn at: the depth, or 0 while the depth was never set.
    float DrawDepth() const;
    bool IsForceWhite() const { return forceWhite_; }
    float GetRotation() const { return rotation_; }
    void SetRotation(float degrees) { rotation_ = degrees; }
    void SetForceWhite(bool on) { forceWhite_ = on; }
    void SetUnderlay(float r, float g, float b);

    // Frame chooser for code-made projectiles (the weapons'): gives the image
    // to draw and its offsets, or null to draw nothing this frame.
    using FrameOverride = std::function<Bitmap*(RootProjectile&, float& offsetX, float& offsetY)>;
    void SetFrameOverride(FrameOverride chooser) { frameOverride_ = std::move(chooser); }
    // Built-in behaviours draw themselves: (projectile, frame, offsets).
    using RenderOverride = std::function<void(RootProjectile&)>;
    void SetRenderOverride(RenderOverride render) { renderOverride_ = std::move(render); }
    using LogicOverride = std::function<void(RootProjectile&)>;

    // --- RootEntity slots.
    void GetPosition(float& x, float& y, float& z) override;
    bool IsSideBlocked(int side) override;
    bool IsSolidAt(int x, int y) override;
    // Only an obstacle is ever solid. Turning "IsObstacle" on or off after
    // registration asks the entity manager to gather its solid entities
    // again, so the solidity query keeps skipping plain projectiles.
    bool MayBeSolid() const override { return isObstacle_; }
    bool HasHitbox() override { return true; }
    void GetHitbox(HitboxRecord& out) override { out = hitbox_; }
    void OnDestroy() override {}
    // Runs the reset script.
    void OnMapLoad() override;
    // Stops aiming at the player.
    void OnHostilesCleaned() override;
    void Update() override;
    void Render() override;

    // --- Slots of its own, in this order.
    // True lets the projectile survive hitting an enemy it does not kill.
    virtual bool PiercesOnHit() { return false; }
    virtual void OnBlocked();
    virtual void OnImpact();
    virtual void OnBusterTargetHit();
    // The player calls it when this projectile hurts it.
    virtual void OnHitPlayer();
    void ImpactAndDestroy();
    virtual void RunLogic();
    virtual void OnTouchProjectile(RootProjectile* other);
    // Enemies call it when this projectile damages them.
    virtual void OnHitEnemy(RootEntity* enemy);

protected:
    int32_t lifetime_ = 0;

private:
    friend class ProjectileGrid;
    // The rectangle changed: the moved hooks hear of it.
    void HitboxChanged();
    void LendHitbox();
    void UpdateSiphon(bool& endUpdate);
    void UpdateFollowPlayer();
    void CheckOffscreen();
    void CheckHits();
    Bitmap* ChooseFrame(float& offsetX, float& offsetY);

    bool ignoreDamage_ = false;
    int32_t despawnTimer_ = 0;
    std::string description_ = "Unidentified";
    bool ignoreDoorDespawn_ = false;
    struct Follow {
        bool on = false, xReleased = false, yReleased = false;
        int32_t ticks = 0;
        bool facingLeft = false;
        float recordedY = 0.0f, offsetX = 0.0f, offsetY = 0.0f;
    } follow_;
    bool noAutoMove_ = false;
    LogicOverride logicOverride_;
    std::string logicScript_;
    bool flame_ = false;  // the built-in flame is installed
    bool isObstacle_ = false;
    bool immuneToInterception_ = false;
    bool alwaysPersist_ = false, neverPersist_ = false;
    bool pierces_ = false;
    int32_t damage_ = 0;
    bool invincibleTimerOn_ = false;
    int32_t invincibleTime_ = 0;
    bool buster_ = false;
    bool busterBlocker_ = false;
    bool busterTarget_ = false;
    bool breakable_ = false;
    std::string busterTargetScript_;
    uint8_t targetFlags_ = ProjectileTarget::kNone;
    int32_t shotId_ = 0;
    bool remembersHits_ = false;
    std::vector<int32_t> hitList_;
    bool isReflecting_ = false;
    bool ignoreClips_ = true;
    bool blockOffscreen_ = false;
    float offsets_[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    HitboxRecord hitbox_;
    // Handed out by MutableHitbox since the broad phase last read it back.
    bool hitboxLent_ = false;
    // The projectile's entry in the broad phase that files it (checked
    // there against the entry before use).
    uint32_t broadPhaseSlot_ = UINT32_MAX;
    int32_t blockerState_ = -1;
    int32_t ownerId_ = 0;
    std::string impactScript_, blockScript_, hitPlayerScript_, resetScript_;
    bool isMagnetic_ = false;
    float speeds_[3] = {0.0f, 0.0f, 0.0f};
    int32_t flipFlag_ = 0;
    int32_t animationTimer_ = 0;
    float rotation_ = 0.0f;
    bool underlayOn_ = false;
    float underlay_[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    RenderOverride renderOverride_;
    FrameOverride frameOverride_;
    float drawOffsetX_ = 0.0f, drawOffsetY_ = 0.0f;
    std::string animationPath_;
    bool ignoreMissingAnimation_ = false;
    // A missing animation is reported once per projectile, not every frame.
    bool reportedMissingAnimation_ = false, reportedMissingFrame_ = false;
    Bitmap* currentFrame_ = nullptr;
    // "RenderFrame" keeps the animation's path and the frame index.
    std::string framePath_;
    int32_t frameIndex_ = 0;
    std::string renderScript_;
    bool forceWhite_ = false;
    bool siphoned_ = false;
    int32_t siphonTicks_ = 0;
    float siphonX_ = 0.0f, siphonY_ = 0.0f;
};

// Functions called whenever a projectile's rectangle changes (it moved, its
// offsets changed, it was handed out by MutableHitbox), each with the
// context it was added with: the entity manager files the projectile again
// when it is one of its own.
using ProjectileMovedHook = DestroyedHooks<RootProjectile>::Hook;
void AddProjectileMovedHook(ProjectileMovedHook hook, void* context);
void RemoveProjectileMovedHook(ProjectileMovedHook hook, void* context);

struct lua_State;
class EntityManager;
// Proj_ family, acting on the entity manager that `manager` points at.
void RegisterProjectileFunctions(lua_State* L, EntityManager* const* manager);
