#include "entity/EntityManager.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_opengl.h>
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/DebugPrint.h"
#include "core/GlobalState.h"
#include "entity/CameraView.h"
#include "entity/RootProjectile.h"
#include "entity/Zones.h"
#include "physics/Solidity.h"
#include "platform/OptionsManager.h"
#include "resource/TextureUpload.h"
#include "script/DataLibrary.h"
#include "script/LuaBinding.h"
#include "script/LuaManager.h"

namespace {

bool IsProjectile(const RootEntity* e) { return RootProjectile::IsProjectileType(e->type); }

// The list entry of the player: the manager owns the player, so no list ever
// destroys it.
void KeepPlayer(RootEntity*) {}

// A Lua global as a number, 0 when unset (or when reading it fails).
float LuaGlobalNumber(const char* name) {
    LuaManager* lua = GetLuaManager();
    return lua ? lua->GetGlobalNumberOrZero(name) : 0.0f;
}

// The solidity query's second question, asked of the program's manager.
bool EntitiesSolidAt(int x, int y) {
    EntityManager* entities = GetEntityManager();
    return entities && entities->IsSolidAt(x, y);
}

}  // namespace

EntityManager::EntityManager() : EntityManager(std::make_unique<PlayerEntity>()) {}

EntityManager::EntityManager(std::unique_ptr<PlayerEntity> player) : player_(std::move(player)) {
    AddEntityDestroyedHook(&OnEntityDestroyed, this);
    AddZoneMovedHook(&OnZoneMoved, this);
    AddProjectileMovedHook(&OnProjectileMoved, this);
    SetSolidEntityTest(&EntitiesSolidAt);
    player_->owner_ = this;
    mainList_.Add("Player", player_.get(), KeepPlayer);
    idIndex_[player_->id] = player_.get();
    lastId_ = player_->id;
    ResetSpecialLists();
    GatherSolidEntities();
}

EntityManager::~EntityManager() {
    CheckNoWalkRuns("Destruction");
    nodeWalk_.reset();
    // Nothing borrowed is left to look after while the owners go.
    RemoveEntityDestroyedHook(&OnEntityDestroyed, this);
    RemoveZoneMovedHook(&OnZoneMoved, this);
    RemoveProjectileMovedHook(&OnProjectileMoved, this);
    projectileGrid_.Invalidate();
    idIndex_.clear();
    for (ZoneGrid& grid : zoneGrids_) grid.Invalidate();
    specialListHandles_.fill(nullptr);
    targetList_.Clear();
    solidEntities_.clear();
    otherLadderMembers_.clear();
    ladderList_ = nullptr;
    mainList_.Clear();
    specialLists_.Clear();
    particles_.clear();
}

void EntityManager::OnEntityDestroyed(void* manager, RootEntity* entity) {
    static_cast<EntityManager*>(manager)->Forget(entity);
}

void EntityManager::OnZoneMoved(void* context, RootZone* zone) {
    auto* manager = static_cast<EntityManager*>(context);
    const int list = manager->SpecialListIndex(zone->GetOwner());
    if (list >= 0) manager->zoneGrids_[static_cast<size_t>(list)].Moved(zone);
}

void EntityManager::OnProjectileMoved(void* context, RootProjectile* projectile) {
    // The grid knows its own projectiles (also one put in the list behind
    // our back) and ignores the rest.
    static_cast<EntityManager*>(context)->projectileGrid_.Moved(projectile);
}

int EntityManager::SpecialListIndex(const void* owner) const {
    if (!owner) return -1;
    for (int i = 0; i < kSpecialListCount; ++i)
        if (specialListHandles_[static_cast<size_t>(i)] == owner) return i;
    return -1;
}

void EntityManager::CheckNoWalkRuns(const char* operation) {
    if (mainList_.WalkCount() == 0) {
        bool quiet = true;
        for (auto walk = specialLists_.StartWalk(); EntityList* list = walk.Next();) quiet = quiet && list->WalkCount() == 0;
        // The node iteration is a handle, not a running walk: it is ended
        // before a reset.
        if (quiet) return;
    }
    // Destroying entities while a walk runs would pull the running entity
    // (or the one a walk stands on) out from under it.
    std::fprintf(stderr, "EntityManager: internal error, %s of entities while a walk over them runs.\n", operation);
    std::abort();
}

// --- Registration -------------------------------------------------------------

bool EntityManager::TakeOwnership(EntityList& list, const char* listName, const char* name, RootEntity* entity) {
    if (!name || !entity) return false;
    if (entity->owner_) {
        std::fprintf(stderr,
                     "EntityManager: Error, %s (id %i) already belongs to a list; not added to %s as %s.\n",
                     entity->GetName().c_str(), static_cast<int>(entity->id), listName, name);
        return false;
    }
    entity->owner_ = &list;
    list.Add(name, entity, DeleteEntity);
    return true;
}

RootEntity* EntityManager::Refuse(const HandedEntity& handed) {
    if (handed.owned) DeleteEntity(handed.entity);
    return nullptr;
}

RootEntity* EntityManager::TakeEntity(const char* name, HandedEntity handed) {
    RootEntity* entity = handed.entity;
    if (!TakeOwnership(mainList_, "the main list", name, entity)) return Refuse(handed);
    lastId_ = entity->id;
    idIndex_[entity->id] = entity;
    // A projectile registered as a plain entity (an enemy's body) is on the
    // hit lists from now on, as a list built afresh would have it: at the
    // tail of the list, filed where its rectangle is.
    if (IsProjectile(entity)) {
        if (auto* projectile = dynamic_cast<RootProjectile*>(entity)) projectileGrid_.Appended(projectile);
    }
    // Asked by the solidity query from now on, in this tick too.
    if (entity->MayBeSolid()) solidEntities_.push_back(entity);
    return entity;
}

RootEntity* EntityManager::TakeProjectile(const char* source, HandedEntity handed) {
    if (!source || !handed.entity) return Refuse(handed);
    const std::string name = "PROJ|" + std::string(source) + "|" + std::to_string(handed.entity->id);
    RootEntity* projectile = TakeEntity(name.c_str(), handed);
    if (projectile) ResetTargetList();
    return projectile;
}

int EntityManager::CountProjectilesOf(const char* source) {
    if (!source) return 0;
    // The closing bar keeps "Bee" from counting the shots of "BeeHive".
    const std::string prefix = "PROJ|" + std::string(source) + "|";
    int count = 0;
    for (auto walk = mainList_.StartWalk(); walk.Next();) {
        const char* name = walk.Name();
        if (name && std::strncmp(name, prefix.c_str(), prefix.size()) == 0) ++count;
    }
    return count;
}

RootEntity* EntityManager::TakeSpecialObject(const char* listName, const char* name, HandedEntity handed) {
    RootEntity* entity = handed.entity;
    EntityList* list = FindSpecialList(listName);
    if (!list) {
        std::fprintf(stderr, "EM::RegisterSpecialObject:  Error, no sub-list %s\n", listName ? listName : "(null)");
        return Refuse(handed);
    }
    if (!TakeOwnership(*list, listName, name, entity)) return Refuse(handed);
    if (list == ladderList_) AddLadderMember(entity);
    const int index = SpecialListIndex(list);
    if (index >= 0) zoneGrids_[static_cast<size_t>(index)].Appended(entity, *list);
    return entity;
}

EntityList* EntityManager::FindSpecialList(const char* name) { return name ? specialLists_.Find(name) : nullptr; }

void EntityManager::ZonesNear(SpecialList which, const HitboxRecord& box, std::vector<RootEntity*>& out) {
    const auto index = static_cast<size_t>(which);
    EntityList* list = index < specialListHandles_.size() ? specialListHandles_[index] : nullptr;
    if (!list) {
        out.clear();
        return;
    }
    zoneGrids_[index].Query(*list, box, out);
}

void EntityManager::AddParticle(std::unique_ptr<Particle> particle) {
    if (particle) particles_.push_back(std::move(particle));
}

// --- Lookups --------------------------------------------------------------------

RootEntity* EntityManager::FindById(int32_t id) {
    CheckMainListKnown();
    const auto found = idIndex_.find(id);
    return found == idIndex_.end() ? nullptr : found->second;
}

void EntityManager::CheckMainListKnown() {
    if (idIndex_.size() == static_cast<size_t>(mainList_.Count())) return;
    // Ids are unique, so the first entry of an id is the only one, unless
    // one entity was put in twice; the walk's first match wins.
    idIndex_.clear();
    for (auto walk = mainList_.StartWalk(); RootEntity* e = walk.Next();) idIndex_.emplace(e->id, e);
    projectileGrid_.Invalidate();
}

void EntityManager::Unindex(const RootEntity* entity) {
    const auto found = idIndex_.find(entity->id);
    if (found != idIndex_.end() && found->second == entity) idIndex_.erase(found);
}

RootEntity* EntityManager::FindByName(const char* name) {
    if (!name) return nullptr;
    if (strcasecmp(name, "This") == 0) return dynamic_cast<RootEntity*>(ActiveObject());
    return mainList_.Find(name);
}

RootEntity* EntityManager::FindByNamePrefix(const char* prefix) { return prefix ? mainList_.FindPrefix(prefix) : nullptr; }

std::unique_ptr<EntityList> EntityManager::ListOfType(int32_t type) { return ListOfTypeRange(type, type); }

std::unique_ptr<EntityList> EntityManager::ListOfTypeRange(int32_t low, int32_t high) {
    auto list = std::make_unique<EntityList>(false);
    for (auto walk = mainList_.StartWalk(); RootEntity* e = walk.Next();) {
        if (e->type >= low && e->type <= high) list->Add("X", e);
    }
    return list;
}

bool EntityManager::AskSolidEntities(int x, int y) {
    // The same answer as a walk over the whole main list: only entities
    // that MayBeSolid can say yes. By index, so even an entity registered
    // from inside a query would not upset it.
    for (size_t i = 0; i < solidEntities_.size(); ++i) {
        if (solidEntities_[i]->IsSolidAt(x, y)) return true;
    }
    const MovementSwitches& sw = GetMovementSwitches();
    if (!sw.ladderTopsSolid) return false;
    for (size_t i = 0; i < otherLadderMembers_.size(); ++i) {
        RootEntity* e = otherLadderMembers_[i];
        if (e->HasHitbox() && e->IsSolidAt(x, y)) return true;
    }
    // A ladder's IsSolidAt (final) is exactly this. Only ladders whose
    // rectangle holds the pixel can hold it on their top row: the list's
    // zone grid gives those, not every ladder of the level.
    if (!sw.movingDown || !ladderList_) return false;
    ZoneGrid& ladders = zoneGrids_[static_cast<size_t>(SpecialList::kLadder)];
    return ladders.AnyAt(*ladderList_, x, y, [x, y](RootEntity* e) {
        auto* ladder = e->type == ObjectType::kLadderZone ? dynamic_cast<LadderZone*>(e) : nullptr;
        return ladder && ladder->TopRowHolds(x, y);
    });
}

void EntityManager::AddLadderMember(RootEntity* entity) {
    // Ladders are read through the list's zone grid; anything else
    // registered there is asked.
    const bool ladder = entity->type == ObjectType::kLadderZone && dynamic_cast<LadderZone*>(entity);
    if (!ladder) otherLadderMembers_.push_back(entity);
}

void EntityManager::GatherSolidEntities() {
    solidEntities_.clear();
    for (auto walk = mainList_.StartWalk(); RootEntity* e = walk.Next();) {
        if (e->MayBeSolid()) solidEntities_.push_back(e);
    }
    otherLadderMembers_.clear();
    if (!ladderList_) return;
    for (auto walk = ladderList_->StartWalk(); RootEntity* e = walk.Next();) AddLadderMember(e);
}

// --- Whole-list operations -----------------------------------------------------

void EntityManager::Forget(RootEntity* entity) {
    while (targetList_.RemoveValue(entity)) {
    }
    // From the destroyed hook the entity is only a RootEntity any more: the
    // index and the grid drop it by id and address, and the solidity
    // query's lists without asking MayBeSolid, which would say no.
    Unindex(entity);
    projectileGrid_.Removed(entity);
    std::erase(solidEntities_, entity);
    std::erase(otherLadderMembers_, entity);
    // Read, not followed: the owner is only compared.
    const int list = SpecialListIndex(entity->owner_);
    if (list >= 0) zoneGrids_[static_cast<size_t>(list)].Removed(entity);
}

void EntityManager::DetachEntity(RootEntity* entity) {
    if (!entity || entity == player_.get() || entity->owner_ != &mainList_) return;
    Forget(entity);
    mainList_.RemoveValueKeep(entity);
    entity->owner_ = nullptr;
    ResetTargetList();
}

void EntityManager::WipeLevelEntities() {
    // A script may have left a node iteration open; it stands in a list
    // whose nodes go now.
    EndNodeIteration();
    CheckNoWalkRuns("A wipe");
    ResetTargetList();
    // Nearly everything goes: the grid is built again when next asked
    // rather than emptied one projectile at a time.
    projectileGrid_.Invalidate();
    // A mech the player rides is a level entity: the player lets go first.
    player_->ForgetLevelEntities();
    // The player stays, where it was.
    mainList_.RemoveUnless([this](RootEntity* e, EntityList::Deleter) { return e == player_.get(); });
}

void EntityManager::EndNodeIteration() { nodeWalk_.reset(); }

void EntityManager::ResetSpecialLists() {
    // The node iteration stands in "Path Nodes", which goes now.
    EndNodeIteration();
    CheckNoWalkRuns("A reset");
    ladderList_ = nullptr;
    specialListHandles_.fill(nullptr);
    for (ZoneGrid& grid : zoneGrids_) grid.Invalidate();
    specialLists_.Clear();
    otherLadderMembers_.clear();
    particles_.clear();
    for (const char* name : kSpecialListNames) specialLists_.Add(name, new EntityList(true));
    for (int i = 0; i < kSpecialListCount; ++i)
        specialListHandles_[static_cast<size_t>(i)] = FindSpecialList(kSpecialListNames[i]);
    ladderList_ = GetSpecialList(SpecialList::kLadder);
}

void EntityManager::MapLoaded() {
    for (auto walk = mainList_.StartWalk(); RootEntity* e = walk.Next();) e->OnMapLoad();
}

// --- Projectile target list ----------------------------------------------------

void EntityManager::BuildTargetList(uint8_t flag) {
    if (flag == 0) {
        targetList_.Clear();
        targetFlag_ = 0;
        Debug_Print("[Entities] Done list, passed PROJECTILE_TARGET_NONE\n");
        return;
    }
    if (flag == targetFlag_) {
        Debug_Print("[Entities] Done list, passed same flag as before.\n");
        return;
    }
    targetList_.Clear();
    for (auto walk = mainList_.StartWalk(); RootEntity* e = walk.Next();) {
        if (!IsProjectile(e) || e->GetDestruct()) continue;
        auto* projectile = dynamic_cast<RootProjectile*>(e);
        if (!projectile || (projectile->GetTargetFlags() & flag) == 0 || projectile->IsSiphoned()) continue;
        targetList_.Add("X", e);
    }
    targetFlag_ = flag;
    Debug_Print("[Entities] Done constructing list, has %i entries.\n", targetList_.Count());
}

void EntityManager::Candidates(const ProjectileGrid::Rect& rect, std::vector<RootProjectile*>& out) {
    CheckMainListKnown();
    projectileGrid_.Query(mainList_, rect, out);
}

void EntityManager::QueryTargets(uint8_t flag, const HitboxRecord& box, std::vector<RootProjectile*>& out) {
    if (flag == 0) return;
    // Taken for this query: one started from inside it gets a vector of its
    // own.
    std::vector<RootProjectile*> near = std::move(candidates_);
    Candidates(ProjectileGrid::PixelRect(box), near);
    for (RootProjectile* p : near) {
        // The list's rule (not drawn in, a bit of the flag), then the
        // query's (not marked, overlapping).
        if (p->IsSiphoned() || (p->GetTargetFlags() & flag) == 0) continue;
        if (!p->GetDestruct() && p->OverlapsBox(box)) out.push_back(p);
    }
    candidates_ = std::move(near);
}

namespace {

// Even-odd rule over the polygon's edges.
bool PointInPolygon(float x, float y, const std::vector<float>& points) {
    const size_t n = points.size() / 2;
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const float xi = points[2 * i], yi = points[2 * i + 1], xj = points[2 * j], yj = points[2 * j + 1];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
}

// The pixels a point PointInPolygon takes as inside may lie in, as a
// rectangle: the polygon's bounds, widened by 2 pixels for the rounding of
// the edge crossings (a point left of every crossing meets an even number of
// edges, so only rounding lets one near the bounds in). False for a polygon
// with a coordinate that is not a number or beyond 2^20 pixels, where the
// rounding grows: every projectile is asked then.
bool PolygonArea(const std::vector<float>& points, ProjectileGrid::Rect& area) {
    constexpr float kLimit = 1048576.0f;  // 2^20
    constexpr float kSlack = 2.0f;
    const size_t n = points.size() / 2;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (size_t i = 0; i < n; ++i) {
        const float x = points[2 * i], y = points[2 * i + 1];
        if (!(std::fabs(x) <= kLimit) || !(std::fabs(y) <= kLimit)) return false;
        minX = i == 0 ? x : std::min(minX, x);
        maxX = i == 0 ? x : std::max(maxX, x);
        minY = i == 0 ? y : std::min(minY, y);
        maxY = i == 0 ? y : std::max(maxY, y);
    }
    area = ZoneGrid::PixelRect(minX - kSlack, minY - kSlack, maxX + kSlack, maxY + kSlack);
    return true;
}

}  // namespace

void EntityManager::QueryTargetsInPolygon(uint8_t flag, const std::vector<float>& points,
                                          std::vector<RootProjectile*>& out) {
    if (flag == 0 || points.size() < 6) return;
    std::vector<RootProjectile*> near = std::move(candidates_);
    ProjectileGrid::Rect area;
    if (PolygonArea(points, area)) Candidates(area, near);
    else {
        CheckMainListKnown();
        projectileGrid_.All(mainList_, near);
    }
    for (RootProjectile* p : near) {
        if (p->IsSiphoned() || (p->GetTargetFlags() & flag) == 0 || p->GetDestruct()) continue;
        const HitboxRecord& b = p->Hitbox();
        const float l = b[HitboxRecord::kLeft], t = b[HitboxRecord::kTop], r = b[HitboxRecord::kRight],
                    bt = b[HitboxRecord::kBottom];
        if (PointInPolygon(l, t, points) || PointInPolygon(r, t, points) || PointInPolygon(r, bt, points) ||
            PointInPolygon(l, bt, points))
            out.push_back(p);
    }
    candidates_ = std::move(near);
}

void EntityManager::QueryShotBlockers(const HitboxRecord& box, std::vector<RootProjectile*>& out) {
    std::vector<RootProjectile*> near = std::move(candidates_);
    Candidates(ProjectileGrid::PixelRect(box), near);
    for (RootProjectile* p : near) {
        if (!p->IsSiphoned() && !p->GetDestruct() && p->BlocksShots() && p->OverlapsBox(box)) out.push_back(p);
    }
    candidates_ = std::move(near);
}

std::unique_ptr<EntityList> EntityManager::TargetsOverlapping(uint8_t flag, const HitboxRecord& box) {
    std::vector<RootProjectile*> found;
    QueryTargets(flag, box, found);
    auto list = std::make_unique<EntityList>(false);
    for (RootProjectile* p : found) list->Add("X", p);
    return list;
}

std::unique_ptr<EntityList> EntityManager::TargetsInPolygon(uint8_t flag, const std::vector<float>& points) {
    std::vector<RootProjectile*> found;
    QueryTargetsInPolygon(flag, points, found);
    auto list = std::make_unique<EntityList>(false);
    for (RootProjectile* p : found) list->Add("X", p);
    return list;
}

// --- Callbacks -------------------------------------------------------------------

void EntityManager::SetCallback(const char* name, const char* script, float number) {
    if (!name || !script) return;
    if (EntityCallback* existing = callbacks_.Find(name)) {
        existing->script = script;
        existing->number = number;
        return;
    }
    callbacks_.Add(name, new EntityCallback{script, number});
}

void EntityManager::RemoveCallback(const char* name) {
    if (name) callbacks_.RemoveByName(name);
}

void EntityManager::RunCallback(const char* name) {
    const EntityCallback* callback = name ? callbacks_.Find(name) : nullptr;
    LuaManager* lua = GetLuaManager();
    if (!callback || !lua) return;
    // A copy: the script may replace or remove the callback while it runs.
    const EntityCallback run = *callback;
    lua->ExecuteLuaFile(run.script.c_str(), {LuaManager::NumberArg(run.number)});
}

// --- Per tick ----------------------------------------------------------------------

void EntityManager::UpdateSequenceOnly() {
    // The event sequence ticks here once it exists; it also runs while the
    // world is paused.
}

void EntityManager::CleanHostiles() {
    for (auto walk = mainList_.StartWalk(); RootEntity* e = walk.Next();) e->OnHostilesCleaned();
    ResetTargetList();
}

void EntityManager::Update() {
    GatherSolidEntities();
    // Rectangles handed out during the last tick are read back.
    projectileGrid_.Refresh();
    UpdateSequenceOnly();
    if (cleanHostiles_) {
        cleanHostiles_ = false;
        CleanHostiles();
    }

    // A walk of our own: an entity removed here, entities appended by
    // scripts (reached in this same walk) and nested walks from scripts
    // leave it standing where it should. Entities made during the walk are
    // reached in it up to a limit, so one that makes its like on every run
    // cannot keep the tick from ending: the rest wait for the next tick.
    // Ids grow with every object made, so the newcomers are those above the
    // last id made before the walk.
    const int32_t lastIdBefore = LastObjectId();
    int32_t newcomers = 0;
    for (auto walk = mainList_.StartWalk(); RootEntity* e = walk.Next();) {
        if (e->id > lastIdBefore && ++newcomers > kMaxNewcomersPerWalk) {
            if (!newcomerLimitReported_) {
                newcomerLimitReported_ = true;
                std::fprintf(stderr,
                             "EntityManager: more than %d entities were made during one update; the rest wait for "
                             "the next tick.\n",
                             kMaxNewcomersPerWalk);
            }
            break;
        }
        if (e->IsEnabled()) e->Update();
        if (!e->GetDestruct()) continue;
        if (IsProjectile(e)) ResetTargetList();
        e->OnDestroy();
        // Normally the walk still stands on it. If its update detached it,
        // the walk stepped back and the entity is no longer the list's to
        // destroy: whoever detached it owns it now. Out of the index first,
        // as out of the list: its destructor may look ids up.
        if (walk.Current() == e) {
            Unindex(e);
            walk.RemoveCurrent();
        }
    }

    if (EntityList* water = GetSpecialList(SpecialList::kWater)) {
        for (auto walk = water->StartWalk(); RootEntity* e = walk.Next();) {
            if (e->IsEnabled()) e->Update();
        }
    }

    UpdateParticles();

    for (auto lists = specialLists_.StartWalk(); EntityList* list = lists.Next();) {
        if (list == GetSpecialList(SpecialList::kParticle)) continue;
        for (auto walk = list->StartWalk(); RootEntity* e = walk.Next();) {
            e->UpdateSpecial();
            if (e->GetDestruct() && walk.Current() == e) walk.RemoveCurrent();
        }
    }
}

void EntityManager::RefreshWind() {
    windAngle_ = LuaGlobalNumber("gfWindAngle") * 0.017453f;
    windStrength_ = LuaGlobalNumber("gfWindStrength");
}

void EntityManager::UpdateParticles() {
    RefreshWind();
    const ParticleWorld world{IsWorldPixelSolid, windAngle_, windStrength_};
    size_t kept = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        if (particles_[i]->Update(world)) continue;
        if (kept != i) particles_[kept] = std::move(particles_[i]);
        ++kept;
    }
    particles_.resize(kept);
}

void EntityManager::PostUpdate() {
    for (auto walk = mainList_.StartWalk(); RootEntity* e = walk.Next();) e->PostUpdate();
    if (!wipeProjectiles_) return;
    wipeProjectiles_ = false;
    ResetTargetList();
    // Marked now, removed by the next update walk. The player's own shots
    // and shots that belong to another entity stay.
    for (auto walk = mainList_.StartWalk(); RootEntity* e = walk.Next();) {
        auto* projectile = IsProjectile(e) ? dynamic_cast<RootProjectile*>(e) : nullptr;
        if (!projectile || projectile->IsBuster() || projectile->GetOwnerId() != 0) continue;
        projectile->SetDestruct(true);
    }
}

void EntityManager::Render() {
    if (!DrawingWithGL()) {
        // Without drawing there is nothing to render, but entities still get
        // their render call: some keep frame-counted state there.
        for (auto walk = mainList_.StartWalk(); RootEntity* e = walk.Next();) e->Render();
        return;
    }
    glPushMatrix();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.0f);
    ApplyCameraTransform();

    if (!particles_.empty()) {
        // One batch of untextured points from one temporary array.
        std::vector<float> points;
        points.reserve(particles_.size() * 7);
        for (const auto& p : particles_) {
            points.insert(points.end(), {p->x, p->y, p->z, p->r, p->g, p->b, p->a});
        }
        glDisable(GL_TEXTURE_2D);
        glPointSize(3.0f);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(3, GL_FLOAT, 7 * sizeof(float), points.data());
        glColorPointer(4, GL_FLOAT, 7 * sizeof(float), points.data() + 3);
        glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(particles_.size()));
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        glEnable(GL_TEXTURE_2D);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }

    for (auto walk = mainList_.StartWalk(); RootEntity* e = walk.Next();) e->Render();

    OptionsManager* options = Global().optionsManager;
    if (options && options->GetBool("ShowHitboxes")) {
        for (const char* name : {"Ladder List", "Damage Zone List", "Slide List", "Slip List"}) {
            EntityList* list = FindSpecialList(name);
            if (!list) continue;
            for (auto walk = list->StartWalk(); RootEntity* e = walk.Next();) e->Render();
        }
    }
    glPopAttrib();
    glPopMatrix();
}

void EntityManager::RenderLightMask() {
    for (auto walk = mainList_.StartWalk(); RootEntity* e = walk.Next();) e->RenderLightMask();
}

void EntityManager::ParticleExplosion(float x, float y, float angle) {
    const int count = Particle::ExplosionCount();
    for (int i = 0; i < count; ++i) AddParticle(Particle::MakeExplosionParticle(x, y, angle));
}

// --- Queries ---------------------------------------------------------------------

float EntityManager::AngleBetween(RootEntity* a, RootEntity* b) {
    if (!a || !b) return 361.0f;
    float x1 = 0, y1 = 0, z1 = 0, x2 = 0, y2 = 0, z2 = 0;
    a->GetPosition(x1, y1, z1);
    b->GetPosition(x2, y2, z2);
    return std::atan2(y2 - y1, x2 - x1) * 57.29578f + 90.0f;
}

float EntityManager::DistanceBetween(RootEntity* a, RootEntity* b) {
    if (!a || !b) {
        std::fprintf(stderr, "EntityManager::GetDistanceBetweenEntities:  Failed, one of the entities %p/%p is invalid\n",
                     static_cast<void*>(a), static_cast<void*>(b));
        return 10000.0f;
    }
    float x1 = 0, y1 = 0, z1 = 0, x2 = 0, y2 = 0, z2 = 0;
    a->GetPosition(x1, y1, z1);
    b->GetPosition(x2, y2, z2);
    const float dx = x2 - x1, dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}

bool EntityManager::EntitiesColliding(RootEntity* a, RootEntity* b) {
    if (!a || !b || !a->HasHitbox() || !b->HasHitbox()) return false;
    HitboxRecord ha, hb;
    a->GetHitbox(ha);
    b->GetHitbox(hb);
    return HitboxesOverlap(ha, hb);
}

bool EntityManager::IsInWater(RootEntity* entity) {
    // The water zones only: EM_AmIInWater asks the water triggers first.
    if (!entity || !entity->HasHitbox()) return false;
    HitboxRecord box;
    entity->GetHitbox(box);
    box[HitboxRecord::kTop] -= 20.0f;
    box[HitboxRecord::kBottom] -= 20.0f;
    std::vector<RootEntity*> near;
    ZonesNear(SpecialList::kWater, box, near);
    for (RootEntity* w : near) {
        // Zones give their rectangle without claiming a hitbox (only
        // ladders do): what counts is that the member is a zone.
        if (w->type < ObjectType::kZone || w->type > ObjectType::kZoneLast) continue;
        HitboxRecord area;
        w->GetHitbox(area);
        if (HitboxesOverlap(box, area)) return true;
    }
    return false;
}

// --- Path nodes --------------------------------------------------------------------

bool EntityManager::PushNode() {
    EntityList* nodes = FindSpecialList("Path Nodes");
    DataLibrary* library = Global().dataLibrary;
    if (!nodes) {
        std::fprintf(stderr, "EM_PushNode: Error, no 'Path Nodes' list was found\n");
        return false;
    }
    if (!nodes->FirstValue() || !library) return false;
    nodeWalk_ = std::make_unique<EntityList::Walk>(*nodes);
    library->PushActiveEntity(nodeWalk_->Next());
    return true;
}

bool EntityManager::NextNode() {
    if (!FindSpecialList("Path Nodes")) {
        std::fprintf(stderr, "EM_NextNode: Error, no 'Path Nodes' list was found\n");
        return false;
    }
    DataLibrary* library = Global().dataLibrary;
    // Without an iteration there is nothing to advance and nothing to pop.
    if (!nodeWalk_ || !library) return false;
    // A node destroyed under the iteration stepped it back: the next step
    // lands on the node that followed it.
    if (RootEntity* next = nodeWalk_->Next()) {
        library->SetActiveObject(next);
        return true;
    }
    EndNodeIteration();
    library->PopActiveEntity();
    return false;
}

void EntityManager::DoneNodes() {
    if (!FindSpecialList("Path Nodes")) {
        std::fprintf(stderr, "EM_DoneNodes: Error, no 'Path Nodes' list was found\n");
        return;
    }
    if (!nodeWalk_) return;
    EndNodeIteration();
    if (DataLibrary* library = Global().dataLibrary) library->PopActiveEntity();
}
