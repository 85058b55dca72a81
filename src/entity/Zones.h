#pragma once
// Zones: axis-aligned rectangles that give part of a level a property (a
// checkpoint, damage or a death pit, a ladder, a push, an icy floor, a
// slippery wall, water, or just a named location). They are passive: each
// lives in its own special list of the entity manager, and the player and
// a few others look them up and read their values. They come from level
// data or from the zone script functions (ZoneFunctions.cpp).
//
// Rectangles are world pixels, y growing downwards, edges inclusive for
// ContainsPoint; area tests against hitboxes use the entity overlap rule
// (HitboxesOverlap: truncated, inclusive ends).

#include <cstdint>

#include "entity/RootEntity.h"

// A named rectangle (type 500). Plain ones named by level objects live in
// "Location List" for scripts to query.
class RootZone : public RootEntity {
public:
    RootZone();

    // The centre, z 0.
    void GetPosition(float& x, float& y, float& z) override;
    // Fills left, top, right and bottom; the rest of `out` is not written.
    void GetHitbox(HitboxRecord& out) override;

    // left <= x <= right and top <= y <= bottom.
    virtual bool ContainsPoint(float x, float y) const;
    // Stores the four edges and the centre, and tells the zone-moved hooks.
    virtual void SetRectangle(float left, float top, float right, float bottom);

    float GetLeft() const { return left_; }
    float GetTop() const { return top_; }
    float GetRight() const { return right_; }
    float GetBottom() const { return bottom_; }
    float GetCentreX() const { return centreX_; }
    float GetCentreY() const { return centreY_; }
    // The entity overlap rule between the zone's rectangle and `box`.
    bool Overlaps(const HitboxRecord& box) const;

protected:
    // The debug outline (only while "ShowHitboxes" is on): the hitbox
    // outline drawn from (left, top).
    void RenderOutline();

    float left_ = 0.0f;
    float top_ = 0.0f;
    float right_ = 0.0f;
    float bottom_ = 0.0f;
    float centreX_ = 0.0f;
    float centreY_ = 0.0f;
};

// Type 501, in "Checkpoint List". The player activates it when it passes
// and respawns at its respawn position; once activated it stays so until
// the level's lists are reset.
class Checkpoint : public RootZone {
public:
    Checkpoint();

    bool IsActivated() const { return activated_; }
    void Activate() { activated_ = true; }
    float GetRespawnX() const { return respawnX_; }
    float GetRespawnY() const { return respawnY_; }
    // A negative coordinate prints "Error, checkpoint %s was given negative
    // X value.\n" (or Y) with the name and keeps the old position: false.
    // So does a NaN one ("... was given X value nan."); one beyond
    // kMaxWorldCoordinate is clamped to it.
    bool SetRespawnLocation(float x, float y);
    // -1, -1 until set.
    float GetCameraX() const { return cameraX_; }
    float GetCameraY() const { return cameraY_; }
    // Each coordinate clamped to +-kMaxWorldCoordinate; a NaN one keeps its
    // old value.
    void SetCameraLocation(float x, float y);

private:
    bool activated_ = false;
    float respawnX_ = 0.0f;
    float respawnY_ = 0.0f;
    float cameraX_ = -1.0f;
    float cameraY_ = -1.0f;
};

// Type 502, in "Damage Zone List": hurts the player, or kills it as a
// death pit.
class DamageZone : public RootZone {
public:
    // What a death pit deals.
    static constexpr int32_t kDeathPitDamage = 100;

    DamageZone();

    int32_t GetDamageToPlayer() const { return damageToPlayer_; }
    void SetDamageToPlayer(int32_t damage) { damageToPlayer_ = damage; }
    bool IsDeathPit() const { return deathPit_; }
    void SetDeathPit(bool deathPit) { deathPit_ = deathPit; }

    // The hitbox overlaps the zone and its top is at or below the zone's
    // top (it has fallen in). Says nothing of the death-pit flag.
    bool DeathPitTest(const HitboxRecord& box) const;
    // 100 for a death pit, the damage to the player otherwise.
    int32_t DamageQuery() const { return deathPit_ ? kDeathPitDamage : damageToPlayer_; }

    void Render() override;

private:
    int32_t damageToPlayer_ = 0;
    bool deathPit_ = false;
};

// Type 503, in "Ladder List". Its top row is a one-way platform for a box
// moving down while the mover's ladder-tops switch is on.
class LadderZone : public RootZone {
public:
    LadderZone();

    // True only while the movement switches ladderTopsSolid and movingDown
    // are both on, y is the ladder's top, and left <= x <= right. Final: the
    // entity manager's solidity query reads TopRowHolds straight from a
    // ladder instead of asking it.
    bool IsSolidAt(int x, int y) final;
    bool HasHitbox() final { return true; }
    void Render() override;

    // y is the ladder's top and left <= x <= right (the switches aside).
    bool TopRowHolds(int x, int y) const {
        const float fx = static_cast<float>(x);
        return static_cast<float>(y) == top_ && left_ <= fx && fx <= right_;
    }
};

// Type 504, in "Push List": the player is pushed by (push x, push y) while
// inside.
class PushZone : public RootZone {
public:
    PushZone();

    float GetPushX() const { return pushX_; }
    float GetPushY() const { return pushY_; }
    void SetPush(float x, float y) {
        pushX_ = x;
        pushY_ = y;
    }

private:
    float pushX_ = 0.0f;
    float pushY_ = 0.0f;
};

// Type 505, in "Slide List": an icy floor with a friction for each
// direction of motion; may expire.
class SlideZone : public RootZone {
public:
    SlideZone();

    // -1: never. Otherwise the zone asks to be destroyed once the tick
    // count reaches it.
    int32_t GetExpiryTick() const { return expiryTick_; }
    void SetExpiryTick(int32_t tick) { expiryTick_ = tick; }
    // Negative values (and NaN) are stored as 0.
    void SetFrictionLeft(float friction);
    void SetFrictionRight(float friction);
    float GetFrictionLeft() const { return frictionLeft_; }
    float GetFrictionRight() const { return frictionRight_; }
    bool IsSuperIcy() const { return superIcy_; }
    void SetSuperIcy(bool superIcy) { superIcy_ = superIcy; }

    // Expiry.
    void UpdateSpecial() override;
    void Render() override;

private:
    int32_t expiryTick_ = -1;
    // For leftward and rightward motion.
    float frictionLeft_ = 1.0f;
    float frictionRight_ = 1.0f;
    bool superIcy_ = false;
};

// Type 506, in "Slip List": a wall the player cannot cling to; may expire.
class SlipZone : public RootZone {
public:
    SlipZone();

    int32_t GetExpiryTick() const { return expiryTick_; }
    void SetExpiryTick(int32_t tick) { expiryTick_ = tick; }
    // Expiry.
    void UpdateSpecial() override;

private:
    int32_t expiryTick_ = -1;
};

// Type 507, in "Water List". Updated by the entity manager's water pass
// and drawn by the map's front pass: a translucent body with an animated
// waterline along its top.
class WaterZone : public RootZone {
public:
    // The waterline drawn along the top edge, when the data library has it.
    static constexpr const char* kWaterlineAnimation = "Root/Animations/Environmental/Waterline/Idle";

    WaterZone();

    int32_t GetAnimationTimer() const { return animationTimer_; }
    // Advances the waterline animation.
    void Update() override;
    // In world coordinates under the caller's transform; no GL calls while
    // drawing is off.
    void Render() override;

private:
    int32_t animationTimer_ = 0;
};

// Every zone whose rectangle changes while a list owns it, right after the
// change: the entity manager files it again in its zone grid. The same
// small hook list as the destroyed hooks.
using ZoneMovedHook = DestroyedHooks<RootZone>::Hook;
void AddZoneMovedHook(ZoneMovedHook hook, void* context);
void RemoveZoneMovedHook(ZoneMovedHook hook, void* context);

// Whether a zone's expiry tick (-1 never) has been reached by the
// program-wide tick count.
bool ZoneExpired(int32_t expiryTick);
// The expiry tick for a zone made now that lives `lifetime` ticks.
int32_t ZoneExpiryAfter(int32_t lifetime);

// Within the zone family (types 500 to 507).
inline bool IsZoneType(int32_t type) { return type >= ObjectType::kZone && type <= ObjectType::kZoneLast; }

struct lua_State;
class EntityManager;
// Zone script families, in the two places of the registration order:
// Ladder_Create, Checkpoint_, DamageZone_, Slip_Create, Push_Create, Slide_;
// and, later, Water_Create and RootZone_. New zones go to the special lists
// of the entity manager that `manager` points at when they are made.
void RegisterZoneFunctions(lua_State* L, EntityManager* const* manager);
void RegisterWaterAndRootZoneFunctions(lua_State* L, EntityManager* const* manager);
