#pragma once
// The player as the floors below the actors see it. The entity manager owns
// it and lists it first; the map manager hands it each level's drop point,
// spawn point and tick; the camera follows its target; the state log reads
// its record. Start-up hands the real player character in. The base is a
// player that does nothing of its own: tests drive cameras, projectiles and
// levels with it (or with a small class of their own over it).

#include <cstdint>

#include "entity/RootEntity.h"

class PlayerGauges;
class PlayerProgress;

// The state log's view of the player (-statelog). `flags` has one bit per
// flag of the player character's log (see actor/PlayerPony.h).
struct PlayerLogState {
    float x = 0.0f, y = 0.0f, vx = 0.0f, vy = 0.0f;
    // "teleport", "dying", "frozen", "ladder", "ground" or "air".
    const char* mode = "none";
    uint32_t flags = 0;
    int32_t health = 0;
};

class PlayerEntity : public RootEntity {
public:
    // The point a camera that follows the player centres on. Base: the
    // hitbox's centre, or the origin without one.
    virtual void GetCameraTarget(float& x, float& y);
    // Facing and horizontal speed, for what rides along with the player (a
    // charged shot following it out of the muzzle). Base: facing right, not
    // moving.
    virtual bool IsFacingLeft() const { return false; }
    virtual float GetVelocityX() const { return 0.0f; }

    // --- What a level load hands over (the map manager).
    // Where a level load drops the player instead of the level's drop
    // point; false keeps the level's.
    virtual bool GetOverrideDropPoint(float& /*x*/, float& /*y*/) const { return false; }
    // Health, weapons and poses as a new level starts them.
    virtual void ResetForLevel() {}
    // The level's own spawn point, for respawns.
    virtual void SetLevelSpawnPoint(float /*x*/, float /*y*/) {}
    // A camera position the player asks the level load for (a respawn's
    // checkpoint camera); answered once.
    virtual bool TakeCameraRequest(float& /*x*/, float& /*y*/) { return false; }
    // Once a tick from the map manager's update.
    virtual void MapTick() {}
    // The respawn the player asked for (MapManager::RequestRespawn), run
    // between walks at the end of the tick: the level is loaded again.
    virtual void Respawn() {}
    // Drawn after the level's overlay layer when the player asks to be.
    virtual void RenderAboveOverlay() {}
    // Before a level's entities go: the respawn point, the checkpoint, the
    // ladder and the mech are let go.
    virtual void ClearRespawnPoint() {}
    // Before a wipe of the level's entities: whatever the player rides or
    // holds of them is let go (the respawn point stays).
    virtual void ForgetLevelEntities() {}

    // The stage-completion bits the player carries between levels (16, one
    // per stage), which the map manager tests and sets for the active
    // stage. Base: none, and setting them keeps none.
    virtual uint16_t GetProgressFlags() const { return 0; }
    virtual void SetProgressFlags(uint16_t /*flags*/) {}
    // Whether the player has collected the heart tank (or sub tank) that a
    // pickup's "HeartCode" ("SubCode") names, so its spawn point leaves it
    // out. Base: none.
    virtual bool OwnsHeartTank(int32_t /*code*/) const { return false; }
    virtual bool OwnsSubTank(int32_t /*code*/) const { return false; }

    // Control locks by name: while the player holds any, it takes no input,
    // and the GUI's hot keys that play with the level wait. Base: none.
    virtual bool HoldsControlLocks() const { return false; }
    virtual void AddControlLock(const char* /*name*/) {}
    virtual void RemoveControlLock(const char* /*name*/) {}
    // The health, refills and weapon energy the head-up display shows and
    // runs; null when the player has none (the base).
    virtual PlayerGauges* Gauges() { return nullptr; }
    // The lasting progress the menus and saves read and change; null when
    // the player has none (the base).
    virtual PlayerProgress* Progress() { return nullptr; }

    // The record of the state log. Base: the default record.
    virtual void GetLogState(PlayerLogState& out) const { out = PlayerLogState{}; }
};
