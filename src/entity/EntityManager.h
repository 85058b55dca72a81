#pragma once
// The single owner of the world's entities: one ordered main list (the
// player first) and ten named special lists, the per-tick update and
// post-update walks, the render and light-mask passes, the projectile hit
// queries (through a broad phase of the main list's projectiles), lookups
// (by id through an index of the main list) and queries for scripts (EM_
// family), particle explosions and named script callbacks.
//
// Ownership: every entity has exactly one owning list, the main list or the
// one special list it was registered in (the player, which the manager holds
// itself, heads the main list without being owned by it). Registering an
// entity that already has an owner is refused, so nothing is destroyed
// twice. The target list, the id index, the projectile grid and the
// path-node iteration only borrow entities; the destroyed-object hook drops
// an entity from them when it dies.
//
// Walks: every pass over a list is a scoped walk of its own (LinkedList's
// Walk), so an entity removed right after its own update, entities appended
// during a walk (reached in the same walk) and nested read-only walks
// started from scripts or from the solidity query never disturb the walk
// that is running, and a walk left early ends by itself. Entities are
// destroyed only by the update walk or by whole-list wipes, which run
// between walks (they check that none is running).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "entity/Particle.h"
#include "entity/PlayerEntity.h"
#include "entity/ProjectileGrid.h"
#include "entity/RootEntity.h"
#include "entity/SpecialList.h"
#include "entity/ZoneGrid.h"
#include "physics/Collision.h"
#include "util/LinkedList.h"

using EntityList = LinkedList<RootEntity>;
class RootProjectile;
class RootZone;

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

    // A player that does nothing of its own, listed first under "Player"
    // (tests that need no player character).
    EntityManager();
    // With the player start-up hands in (the player character), or one of
    // a test's making; listed first, under "Player".
    explicit EntityManager(std::unique_ptr<PlayerEntity> player);
    ~EntityManager();
    EntityManager(const EntityManager&) = delete;
    EntityManager& operator=(const EntityManager&) = delete;

    PlayerEntity* GetPlayer() const { return player_.get(); }
    int32_t GetLastId() const { return lastId_; }
    EntityList& GetMainList() { return mainList_; }

    // --- Registration. Each takes the entity over and returns it, borrowed;
    // or returns null when refused: the name or the entity is missing or the
    // list does not exist (the entity is destroyed), or the entity already
    // has an owner (reported: it stays with that owner). Callers never
    // delete after handing over.
    template <class T>
    T* RegisterEntity(const char* name, std::unique_ptr<T> entity) {
        return static_cast<T*>(TakeEntity(name, Handed(std::move(entity))));
    }
    // Under "PROJ|<source>|<id>"; resets the projectile target list.
    template <class T>
    T* RegisterProjectile(const char* source, std::unique_ptr<T> projectile) {
        return static_cast<T*>(TakeProjectile(source, Handed(std::move(projectile))));
    }
    // Main-list entries whose name starts with "PROJ|<source>|".
    int CountProjectilesOf(const char* source);
    template <class T>
    T* RegisterSpecialObject(const char* listName, const char* name, std::unique_ptr<T> entity) {
        return static_cast<T*>(TakeSpecialObject(listName, name, Handed(std::move(entity))));
    }
    EntityList* FindSpecialList(const char* name);
    // The same by number, found once per reset of the lists (per-tick code
    // asks this, never by name).
    EntityList* GetSpecialList(SpecialList which) const { return specialListHandles_[static_cast<size_t>(which)]; }
    // The members of a special list that may touch `box`, into `out`
    // (cleared first): a walk over the list less the zones that cannot
    // meet the box, in list order, so the caller's own test on each finds
    // the walk's first match and every match (see ZoneGrid for which tests
    // that holds for). Found through the list's zone grid, kept up to date
    // as members are registered, move and are destroyed.
    void ZonesNear(SpecialList which, const HitboxRecord& box, std::vector<RootEntity*>& out);
    // Particles are not entities; they live in their own list under the
    // "Particle List" name.
    void AddParticle(std::unique_ptr<Particle> particle);
    int GetParticleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<std::unique_ptr<Particle>>& GetParticles() const { return particles_; }

    // --- Lookups (first match in list order; none when nothing matches).
    // The main-list entity with this id, from an index kept as entities are
    // registered, detached, destroyed and wiped: O(1), the answer of a walk
    // over the main list (an entity on its way out of the list, whose
    // destructor runs, is no longer found).
    RootEntity* FindById(int32_t id);
    // "This" (any case) is the active object when it is an entity.
    RootEntity* FindByName(const char* name);
    RootEntity* FindByNamePrefix(const char* prefix);
    // New non-owning lists (entries named "X"), for the caller to keep.
    std::unique_ptr<EntityList> ListOfType(int32_t type);
    std::unique_ptr<EntityList> ListOfTypeRange(int32_t low, int32_t high);
    // The entities' part of the world solidity query, for a pixel the level
    // says is empty: a main-list entity answering IsSolidAt, or, while the
    // mover's ladder-tops switch is on, a "Ladder List" member answering
    // HasHitbox and IsSolidAt (a ladder: while the mover is moving down, the
    // pixel is on its top row). The same answer as walking the lists, from
    // flat arrays and the ladder list's zone grid: only main-list entities
    // that MayBeSolid are asked, and only ladders whose rectangle holds the
    // pixel, so with nothing solid around and the switch off this is two
    // tests.
    bool IsSolidAt(int x, int y) {
        if (solidEntities_.empty() && !GetMovementSwitches().ladderTopsSolid) return false;
        return AskSolidEntities(x, y);
    }
    // An entity already in the main list changed whether it may be solid
    // (a projectile's "IsObstacle"): the solidity query gathers again.
    void RegatherSolidEntities() { GatherSolidEntities(); }
    // The main-list entities IsSolidAt asks, in main-list order (tests).
    const std::vector<RootEntity*>& GetSolidEntities() const { return solidEntities_; }

    // --- Whole-list operations (between walks).
    // Removes from the main list without destroying: the caller owns the
    // entity again. Resets the projectile target list.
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
    // The hit queries: the projectiles that would be on the list of `flag`
    // if BuildTargetList built it right now (main-list projectiles not
    // drawn in by the siphon, with a bit of `flag` in their target flags)
    // that are not marked `destruct` and whose hit shape overlaps `box`,
    // appended to `out` in main-list order. The caller gets a copy, so a
    // script run for one of them may register or flag projectiles without
    // disturbing the answer being walked.
    //
    // Every projectile asks these each tick, so they look only at the
    // projectiles the broad phase (ProjectileGrid) finds near the box, and
    // read the flags, marks and siphon state as they are when asked:
    // projectiles registered, moved, flagged or destroyed during the tick,
    // in the update walk or out of it, count at once, as they would in a
    // list built afresh for each query.
    void QueryTargets(uint8_t flag, const HitboxRecord& box, std::vector<RootProjectile*>& out);
    // The same by polygon (x, y pairs): projectiles with a hitbox corner
    // inside it.
    void QueryTargetsInPolygon(uint8_t flag, const std::vector<float>& points, std::vector<RootProjectile*>& out);
    // The projectiles that stop a buster shot overlapping `box` right now
    // (BlocksShots), whatever they are set to hit; in main-list order.
    void QueryShotBlockers(const HitboxRecord& box, std::vector<RootProjectile*>& out);
    // The broad phase behind the queries (tests).
    const ProjectileGrid& GetProjectileGrid() const { return projectileGrid_; }
    // The lists of the queries as new non-owning entity lists (entries "X").
    std::unique_ptr<EntityList> TargetsOverlapping(uint8_t flag, const HitboxRecord& box);
    std::unique_ptr<EntityList> TargetsInPolygon(uint8_t flag, const std::vector<float>& points);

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

    // How many walks run over the main list right now (tests).
    int MainListWalkCount() const { return mainList_.WalkCount(); }

private:
    // Adds to `list` as its owner, or refuses (see RegisterEntity).
    bool TakeOwnership(EntityList& list, const char* listName, const char* name, RootEntity* entity);
    // Wipes and resets destroy entities, which only happens between walks.
    void CheckNoWalkRuns(const char* operation);
    // An entity handed to Register*: one that already has an owner stays
    // that owner's and is never destroyed here.
    struct HandedEntity {
        RootEntity* entity = nullptr;
        bool owned = false;
    };
    template <class T>
    static HandedEntity Handed(std::unique_ptr<T> entity) {
        RootEntity* raw = entity.release();
        return HandedEntity{raw, raw && !raw->owner_};
    }
    // Destroys a refused entity that was ours to destroy; null.
    static RootEntity* Refuse(const HandedEntity& handed);
    RootEntity* TakeEntity(const char* name, HandedEntity handed);
    RootEntity* TakeProjectile(const char* source, HandedEntity handed);
    RootEntity* TakeSpecialObject(const char* listName, const char* name, HandedEntity handed);
    void CleanHostiles();
    void UpdateParticles();
    void RefreshWind();
    void EndNodeIteration();
    // Drops a dying entity (or one detached) from what only borrows it:
    // the target list, the id index, the projectile grid and the solidity
    // query's lists. (The node iteration is a walk, which steps back by
    // itself.)
    void Forget(RootEntity* entity);
    // Takes `entity` out of the id index when the index has it.
    void Unindex(const RootEntity* entity);
    // The id index holds one entry per main-list entry. When the counts
    // differ, entries were put in or taken out behind the manager's back
    // (the list is public): the index and the grid are built again from
    // the list.
    void CheckMainListKnown();
    // The projectiles of the main list that may meet `rect`, in list order.
    void Candidates(const ProjectileGrid::Rect& rect, std::vector<RootProjectile*>& out);
    bool AskSolidEntities(int x, int y);
    // Rebuilds what the solidity query reads from the lists.
    void GatherSolidEntities();
    // Files a Ladder List member for the solidity query.
    void AddLadderMember(RootEntity* entity);
    // The destroyed-entity hook: every entity that dies while the manager
    // exists comes through here.
    static void OnEntityDestroyed(void* manager, RootEntity* entity);
    // The zone-moved hook: a zone in one of our lists is filed again.
    static void OnZoneMoved(void* manager, RootZone* zone);
    // The projectile-moved hook: a projectile of our main list is filed
    // again.
    static void OnProjectileMoved(void* manager, RootProjectile* projectile);
    // Which special list `owner` is (an entity's owner), or -1.
    int SpecialListIndex(const void* owner) const;

    std::unique_ptr<PlayerEntity> player_;
    int32_t lastId_ = 0;
    EntityList mainList_{true};
    uint8_t targetFlag_ = 0;
    EntityList targetList_{false};
    // The main list's entities by id (never iterated, so its order is never
    // seen).
    std::unordered_map<int32_t, RootEntity*> idIndex_;
    // The main list's projectiles for the hit queries, and the candidates
    // of the query running (reused; a query nested in another gets its
    // own).
    ProjectileGrid projectileGrid_;
    std::vector<RootProjectile*> candidates_;
    LinkedList<EntityList> specialLists_{true};
    static_assert(sizeof(kSpecialListNames) / sizeof(kSpecialListNames[0]) == kSpecialListCount);
    // The special lists by number (null while they are being reset), and
    // one zone grid each, built the first time a list is asked.
    std::array<EntityList*, kSpecialListCount> specialListHandles_{};
    std::array<ZoneGrid, kSpecialListCount> zoneGrids_;
    // "Ladder List", found once per reset of the special lists: the
    // solidity query must not look lists up by name.
    EntityList* ladderList_ = nullptr;
    // What the solidity query reads, borrowed (Forget drops the dead),
    // gathered at the start of each update and kept up to date as entities
    // are registered and destroyed in between:
    //  - main-list entities that MayBeSolid, in list order;
    //  - Ladder List members that are not ladders, which are asked (the
    //    ladders' top-row test is read through the list's zone grid).
    std::vector<RootEntity*> solidEntities_;
    std::vector<RootEntity*> otherLadderMembers_;
    std::vector<std::unique_ptr<Particle>> particles_;
    LinkedList<EntityCallback> callbacks_{true};
    bool cleanHostiles_ = false;
    // Entities made during one update walk that the walk still reaches.
    static constexpr int32_t kMaxNewcomersPerWalk = 4096;
    bool newcomerLimitReported_ = false;
    bool wipeProjectiles_ = false;
    float windAngle_ = 0.0f;
    float windStrength_ = 0.0f;
    // The path-node iteration of EM_PushNode / EM_NextNode / EM_DoneNodes,
    // kept between the scripts' calls; null when none runs.
    std::unique_ptr<EntityList::Walk> nodeWalk_;
};

// EM_ family and Particle_SpawnSnow, acting on the manager that `manager`
// points at when they are called.
void RegisterEntityManagerFunctions(lua_State* L, EntityManager* const* manager);
void RegisterParticleFunctions(lua_State* L, EntityManager* const* manager);
