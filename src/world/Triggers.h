#pragma once
// Triggers: scripted rectangles in the world.
//
//  - ProxyTrigger (type 401): a rectangle that scripts place (PTrigger_)
//    and that carries the string properties of the level object it came
//    from. A plain one does nothing of its own; it lives in the entity
//    manager's main list and shows its outline while "ShowHitboxes" is on.
//  - EnemySpawnTrigger (type 401): a spawn point. It creates its enemy or
//    pickup when it scrolls into the band just outside the camera view,
//    once per approach. Its settings are named values in its data list, so
//    level scripts can build one field by field (SpawnManager_AddSpawn and
//    RE_DefineData). The spawn manager owns every spawn point.
//  - ZoneTrigger (type 400): rectangles that run a script while the player
//    touches one of them, once per entry or every tick; one flagged as
//    water counts for EM_AmIInWater. It lives in the main list.
//
// Spawn-point data keys, all numbers unless said:
//   "EnemyName" (text)    the entity to create; also the copy check
//   "PathToConstructorScript" (text)
//   "SpawnPositionX", "SpawnPositionY"
//   "CanRespawn"          1: again after its enemy is gone; 0: once. An
//                         enemy spawns only when the key exists.
//   "HasSpawned"          0 until the first spawn, then 1 (pickups: its
//                         existence alone means "spawned this level")
//   "HasHoldOnRespawn"    1 holds the point (no spawning)
//   "SuspendLightingRespawn" 1: a waiting point is held while the level
//                         is dark
//   "IsActivated"         1 once the point fired during this approach
//   "AllowCopies"         non-zero: spawn even while its enemy lives
//   "RespawnTimer"        ticks to wait, counted down once a tick
//   "iCanSpawnOnScreen"   read by content, no effect here
//   "iIsItem"             the pickup preset's index (60 to 65)
//   "IsPathNode"          marks a path-node spawn point

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "entity/RootEntity.h"

// A level object's properties, as copied into a trigger.
using TriggerProperties = std::vector<std::pair<std::string, std::string>>;

class ProxyTrigger : public RootEntity {
public:
    ProxyTrigger();

    // left, top, right, bottom (world pixels, y down).
    void SetRectangle(float left, float top, float right, float bottom);
    float GetLeft() const { return rect_[0]; }
    float GetTop() const { return rect_[1]; }
    float GetRight() const { return rect_[2]; }
    float GetBottom() const { return rect_[3]; }
    // The rectangle as a hitbox record (the rest zero), for overlap tests.
    HitboxRecord Rectangle() const;
    bool IsActive() const { return active_; }

    void SetProperties(TriggerProperties properties) { properties_ = std::move(properties); }
    const TriggerProperties& GetProperties() const { return properties_; }
    // The value of `key` (compared without regard to case), or null.
    const std::string* FindProperty(const char* key) const;
    // The value of `key` read as a decimal integer (clamped to the int
    // range); 0 when it is missing or not a number.
    int32_t PropertyInt(const char* key) const;

    // The outline in colour (0.792, 0.666, 0.819) while "ShowHitboxes" is
    // on, under the caller's camera transform.
    void Render() override;

protected:
    bool active_ = false;

private:
    // left, top, right, bottom and two spare values.
    std::array<float, 6> rect_{};
    TriggerProperties properties_;
};

// What a spawn point's update needs to know of the tick.
struct SpawnTick {
    // The camera view and the band around it (the view widened 40 pixels
    // to the left and top, 10 to the right and bottom).
    HitboxRecord view;
    HitboxRecord band;
    // Ambient darkness is on.
    bool dark = false;
};

class EnemySpawnTrigger : public ProxyTrigger {
public:
    EnemySpawnTrigger();

    // Once a tick while active: the condition, then the band and the spawn.
    void UpdateSpawnPoint(const SpawnTick& tick);
    // Whether another update would change nothing while the point stays
    // out of the band: the spawn manager then leaves the point alone until
    // it nears the view or its respawn timer is set.
    bool IsSettled(const SpawnTick& tick);

    // The properties of the spawn point whose enemy's constructor script is
    // running; empty outside one (PTrigger_QuerySpawnProperty).
    static const TriggerProperties* SpawningProperties();

    // Data access for the spawn manager and tests.
    bool HasData(const char* key);
    int32_t DataInt(const char* key);
    void PutNumber(const char* key, float value);
    void PutText(const char* key, const std::string& text);

private:
    // Step 1: whether the point may spawn this tick (and its bookkeeping).
    bool Condition(const SpawnTick& tick);
    // Steps 2 to 5.
    void BandAndSpawn(const SpawnTick& tick);
    void SpawnPickup();
    void SpawnEnemy();
    // What the band logic leaves "IsActivated" at while the point is out of
    // the band.
    int32_t ArmedValue();
};

class ZoneTrigger : public RootEntity {
public:
    // More hitboxes than a level could use; "HitboxesTotal" stops here.
    static constexpr int32_t kMaxHitboxes = 4096;

    ZoneTrigger();
    ~ZoneTrigger() override;

    // Replaces the hitboxes by `count` zeroed ones (negative: none; above
    // kMaxHitboxes: that many). The active slot is kept.
    void SetHitboxCount(int32_t count);
    int32_t GetHitboxCount() const { return static_cast<int32_t>(hitboxes_.size()); }
    // False (nothing changed) for an index out of range.
    bool SetHitboxAt(int32_t index, float left, float top, float right, float bottom);
    // False and four zeros for an index out of range.
    bool GetHitboxAt(int32_t index, float& left, float& top, float& right, float& bottom) const;
    // -1 until the player (or a water test) touches one.
    int32_t GetActiveSlot() const { return activeSlot_; }

    void SetCallData(const std::string& script, int32_t number) {
        callScript_ = script;
        callNumber_ = number;
    }
    const std::string& GetCallScript() const { return callScript_; }
    int32_t GetCallNumber() const { return callNumber_; }
    void SetNoRefire(bool on) { noRefire_ = on; }
    bool GetNoRefire() const { return noRefire_; }
    void SetWater(bool on);
    bool IsWater() const { return water_; }
    bool HasFired() const { return fired_; }

    // The first hitbox `box` touches (the entity overlap rule) becomes the
    // active slot; -1 when none does (the slot is then left as it was).
    int32_t Touch(const HitboxRecord& box);
    // The water test: the entity's hitbox raised 40 pixels against the
    // hitboxes; the first touched becomes the active slot.
    bool WaterTest(RootEntity& entity);
    // Whether any zone trigger flagged as water in the entity manager's
    // main list holds `entity` by its water test (in the order they were
    // made). For EM_AmIInWater: the composition root installs it.
    static bool AnyWaterTriggerHolds(RootEntity& entity);

    // With a call script: the player's hitbox against the hitboxes; the
    // script runs (the trigger active, the call number its one argument)
    // on entry, or every tick while touching unless "NoRefire" is set.
    void Update() override;
    // The hitboxes in red while "ShowHitboxes" is on.
    void Render() override;

private:
    std::vector<std::array<float, 6>> hitboxes_;
    int32_t activeSlot_ = -1;
    std::string callScript_;
    int32_t callNumber_ = -1;
    bool water_ = false;
    bool noRefire_ = false;
    bool fired_ = false;
};

struct lua_State;
class EntityManager;
// PTrigger_ and ZTrigger_ families (two pages), in their place of the
// registration order; new triggers go to the main list of the entity
// manager that `manager` points at when they are made.
void RegisterTriggerFunctions(lua_State* L, EntityManager* const* manager);
