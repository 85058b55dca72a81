#pragma once
// The single owner of the world's entities: one ordered main list (the
// player first) and ten named special lists, the per-tick update and
// post-update walks, the render and light-mask passes, the lazily built list
// of projectiles that can hit a kind of target, lookups and queries for
// scripts (EM_ family), particle explosions and named script callbacks.
//
// Walks: every pass over a list uses its own iterator (LinkedList's nestable
// iteration), so an entity removed right after its own update, entities
// appended during a walk (reached in the same walk) and nested read-only
// walks started from scripts or from the solidity query never disturb the
// walk that is running. Entities are destroyed only by the update walk or by
// whole-list wipes, which run between walks.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "entity/Particle.h"
#include "entity/RootEntity.h"
#include "util/LinkedList.h"

using EntityList = LinkedList<RootEntity>;

// A script run by name (EM_SetCallback): the script path and the number it
// is handed.
struct EntityCallback {
    std::string script;
    float number = 0.0f;
};

class EntityManager {
public:
    // Special lists in their order of creation.
    static constexpr const char* kSpecialListNames[10] = {
        "Ladder List", "Checkpoint List", "Particle List", "Damage Zone List", "Slip List",
        "Push List",   "Slide List",      "Path Nodes",    "Water List",       "Location List"};

    // Builds the player (a minimal one until the player character arrives)
    // and registers it first, under "Player", with a deleter that keeps it.
    EntityManager();
    ~EntityManager();
    EntityManager(const EntityManager&) = delete;
    EntityManager& operator=(const EntityManager&) = delete;

    RootEntity* GetPlayer() const { return player_.get(); }
    int32_t GetLastId() const { return lastId_; }
    EntityList& GetMainList() { return mainList_; }

    // --- Registration.
    void RegisterEntity(const char* name, RootEntity* entity, EntityList::Deleter deleter = DeleteEntity);
    // Under "PROJ|<source>|<id>"; resets the projectile target list.
    void RegisterProjectile(const char* source, RootEntity* projectile, EntityList::Deleter deleter = DeleteEntity);
    // Main-list entries whose name starts with "PROJ|<source>|".
    int CountProjectilesOf(const char* source);
    bool RegisterSpecialObject(const char* listName, const char* name, RootEntity* entity,
                               EntityList::Deleter deleter = DeleteEntity);
    EntityList* FindSpecialList(const char* name);
    // Particles are not entities; they live in their own list under the
    // "Particle List" name.
    void AddParticle(std::unique_ptr<Particle> particle);
    int GetParticleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<std::unique_ptr<Particle>>& GetParticles() const { return particles_; }

    // --- Lookups (first match in list order; none when nothing matches).
    RootEntity* FindById(int32_t id);
    // "This" (any case) is the active object when it is an entity.
    RootEntity* FindByName(const char* name);
    RootEntity* FindByNamePrefix(const char* prefix);
    // New non-owning lists (entries named "X"), for the caller to keep.
    std::unique_ptr<EntityList> ListOfType(int32_t type);
    std::unique_ptr<EntityList> ListOfTypeRange(int32_t low, int32_t high);
    bool IsSolidAt(int x, int y);

    // --- Whole-list operations (between walks).
    // Removes without destroying; resets the projectile target list.
    void DetachEntity(RootEntity* entity);
    // Keeps only the entries registered with KeepEntity (the player).
    void WipeLevelEntities();
    void ResetSpecialLists();
    // OnMapLoad on every main-list entity (doors reset themselves once they
    // exist).
    void MapLoaded();

    // --- Projectile target list.
    void BuildTargetList(uint8_t flag);
    void ResetTargetList() { BuildTargetList(0); }
    const EntityList& GetTargetList() const { return targetList_; }
    uint8_t GetTargetFlagInUse() const { return targetFlag_; }

    // --- Callbacks.
    void SetCallback(const char* name, const char* script, float number);
    void RemoveCallback(const char* name);
    void WipeCallbacks() { callbacks_.Clear(); }
    // Runs the script stored under `name` with its number; nothing when none.
    void RunCallback(const char* name);

    // --- Requests consumed later in the tick.
    void RequestCleanHostiles() { cleanHostiles_ = true; }
    void RequestWipeProjectiles() { wipeProjectiles_ = true; }

    // --- Per tick and per frame.
    void Update();
    // While the gear skips the entity update: only the event sequence runs.
    void UpdateSequenceOnly();
    void PostUpdate();
    void Render();
    void RenderLightMask();

    // Particle burst: 30 to 100 coloured points from (x, y) along `angle`.
    void ParticleExplosion(float x, float y, float angle);
    // Wind for particles, refreshed every update from "gfWindAngle"
    // (degrees) and "gfWindStrength".
    float GetWindAngle() const { return windAngle_; }
    float GetWindStrength() const { return windStrength_; }

    // Degrees, 0 straight up and 90 to the right; 361 when either is missing.
    float AngleBetween(RootEntity* a, RootEntity* b);
    // 10000 when either is missing (after the message).
    float DistanceBetween(RootEntity* a, RootEntity* b);
    // Hitbox overlap of two entities that both have one.
    static bool EntitiesColliding(RootEntity* a, RootEntity* b);
    // The water test of `entity`: a Water List member overlapping its hitbox
    // raised by 20 pixels.
    bool IsInWater(RootEntity* entity);

    // Path-node iteration for EM_PushNode / EM_NextNode / EM_DoneNodes.
    bool PushNode();
    bool NextNode();
    void DoneNodes();

private:
    void CleanHostiles();
    void UpdateParticles();
    void RefreshWind();
    // Scrubs a dying entity from the target list and the node iteration.
    void Forget(RootEntity* entity);
    static void OnObjectDestroyed(RootObject* object);

    std::unique_ptr<RootEntity> player_;
    int32_t lastId_ = 0;
    EntityList mainList_{true};
    uint8_t targetFlag_ = 0;
    EntityList targetList_{false};
    LinkedList<EntityList> specialLists_{true};
    std::vector<std::unique_ptr<Particle>> particles_;
    LinkedList<EntityCallback> callbacks_{true};
    bool cleanHostiles_ = false;
    bool wipeProjectiles_ = false;
    float windAngle_ = 0.0f;
    float windStrength_ = 0.0f;
    // The node iteration: the list position of the node made active, -1 when
    // no iteration runs.
    int nodeIndex_ = -1;
};

// RootEntity lookup by name as scripts use it (EM_ names, "This").
RootEntity* FindEntityByName(const char* name);

// EM_ family.
void RegisterEntityManagerFunctions(lua_State* L);
// Particle_SpawnSnow.
void RegisterParticleFunctions(lua_State* L);
