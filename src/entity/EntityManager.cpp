#include "entity/EntityManager.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_opengl.h>
#include <lua.hpp>
#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "actor/Enemy.h"
#include "actor/PlayerPony.h"
#include "core/DebugPrint.h"
#include "core/GlobalState.h"
#include "entity/RootProjectile.h"
#include "platform/OptionsManager.h"
#include "resource/TextureUpload.h"
#include "script/DataLibrary.h"
#include "script/LuaBinding.h"
#include "script/LuaManager.h"
#include "world/Solidity.h"

namespace {

bool IsProjectile(const RootEntity* e) { return RootProjectile::IsProjectileType(e->type); }

// A Lua global as a number, 0 when unset.
float LuaGlobalNumber(const char* name) {
    LuaManager* lua = GetLuaManager();
    if (!lua) return 0.0f;
    lua_State* L = lua->GetLuaState();
    lua_getglobal(L, name);
    const float value = lua_isnumber(L, -1) ? static_cast<float>(lua_tonumber(L, -1)) : 0.0f;
    lua_pop(L, 1);
    return value;
}

}  // namespace

EntityManager::EntityManager() : player_(std::make_unique<PlayerPony>()) {
    // The list never destroys the player; the manager does, last.
    RegisterEntity("Player", player_.get(), KeepEntity);
    ResetSpecialLists();
}

EntityManager::~EntityManager() {
    targetList_.Clear();
    mainList_.Clear();
    specialLists_.Clear();
    particles_.clear();
}

// --- Registration -------------------------------------------------------------

void EntityManager::RegisterEntity(const char* name, RootEntity* entity, EntityList::Deleter deleter) {
    if (!name || !entity) return;
    mainList_.Add(name, entity, deleter);
    lastId_ = entity->id;
}

void EntityManager::RegisterProjectile(const char* source, RootEntity* projectile, EntityList::Deleter deleter) {
    if (!source || !projectile) return;
    const std::string name = "PROJ|" + std::string(source) + "|" + std::to_string(projectile->id);
    RegisterEntity(name.c_str(), projectile, deleter);
    ResetTargetList();
}

int EntityManager::CountProjectilesOf(const char* source) {
    if (!source) return 0;
    // The closing bar keeps "Bee" from counting the shots of "BeeHive".
    const std::string prefix = "PROJ|" + std::string(source) + "|";
    int count = 0;
    for (RootEntity* e = mainList_.BeginIterate(); e; e = mainList_.NextIterate()) {
        const char* name = mainList_.IterateName();
        if (name && std::strncmp(name, prefix.c_str(), prefix.size()) == 0) ++count;
    }
    return count;
}

bool EntityManager::RegisterSpecialObject(const char* listName, const char* name, RootEntity* entity,
                                          EntityList::Deleter deleter) {
    EntityList* list = FindSpecialList(listName);
    if (!list) {
        std::fprintf(stderr, "EM::RegisterSpecialObject:  Error, no sub-list %s\n", listName ? listName : "(null)");
        return false;
    }
    if (!name || !entity) return false;
    list->Add(name, entity, deleter);
    return true;
}

EntityList* EntityManager::FindSpecialList(const char* name) { return name ? specialLists_.Find(name) : nullptr; }

void EntityManager::AddParticle(std::unique_ptr<Particle> particle) {
    if (particle) particles_.push_back(std::move(particle));
}

// --- Lookups --------------------------------------------------------------------

RootEntity* EntityManager::FindById(int32_t id) {
    RootEntity* found = nullptr;
    for (RootEntity* e = mainList_.BeginIterate(); e; e = mainList_.NextIterate()) {
        if (e->id == id) {
            found = e;
            mainList_.EndIterate();
            break;
        }
    }
    return found;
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
    for (RootEntity* e = mainList_.BeginIterate(); e; e = mainList_.NextIterate()) {
        if (e->type >= low && e->type <= high) list->Add("X", e);
    }
    return list;
}

bool EntityManager::IsSolidAt(int x, int y) {
    // A nested walk: the solidity query runs inside entity updates.
    for (RootEntity* e = mainList_.BeginIterate(); e; e = mainList_.NextIterate()) {
        if (e->IsSolidAt(x, y)) {
            mainList_.EndIterate();
            return true;
        }
    }
    // Ladder tops join in while the map's ladder-tops-solid switch is on,
    // once levels have one.
    return false;
}

// --- Whole-list operations -----------------------------------------------------

void EntityManager::Forget(RootEntity* entity) {
    while (targetList_.RemoveValue(entity)) {
    }
}

void EntityManager::DetachEntity(RootEntity* entity) {
    if (!entity) return;
    Forget(entity);
    while (mainList_.RemoveValueKeep(entity)) {
    }
    ResetTargetList();
}

void EntityManager::WipeLevelEntities() {
    ResetTargetList();
    // Entries registered to be kept (the player) stay, in order.
    mainList_.RemoveUnless([](RootEntity*, EntityList::Deleter deleter) { return deleter == KeepEntity; });
}

void EntityManager::ResetSpecialLists() {
    specialLists_.Clear();
    particles_.clear();
    for (const char* name : kSpecialListNames) specialLists_.Add(name, new EntityList(true));
    nodeIndex_ = -1;
}

void EntityManager::MapLoaded() {
    for (RootEntity* e = mainList_.BeginIterate(); e; e = mainList_.NextIterate()) e->OnMapLoad();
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
    for (RootEntity* e = mainList_.BeginIterate(); e; e = mainList_.NextIterate()) {
        if (!IsProjectile(e) || e->GetDestruct()) continue;
        auto* projectile = dynamic_cast<RootProjectile*>(e);
        if (!projectile || (projectile->GetTargetFlags() & flag) == 0 || projectile->IsSiphoned()) continue;
        targetList_.Add("X", e);
    }
    targetFlag_ = flag;
    Debug_Print("[Entities] Done constructing list, has %i entries.\n", targetList_.Count());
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
    for (RootEntity* e = mainList_.BeginIterate(); e; e = mainList_.NextIterate()) {
        if (IsProjectile(e)) {
            auto* projectile = dynamic_cast<RootProjectile*>(e);
            if (projectile && (projectile->GetTargetFlags() & ProjectileTarget::kPlayer))
                projectile->SetTargetFlags(ProjectileTarget::kNone);
        } else if (e->type == ObjectType::kEnemy) {
            auto* enemy = dynamic_cast<Enemy*>(e);
            if (enemy && !enemy->IsBoss()) enemy->SetHealth(0.0f);
        }
    }
    ResetTargetList();
}

void EntityManager::Update() {
    UpdateSequenceOnly();
    if (cleanHostiles_) {
        cleanHostiles_ = false;
        CleanHostiles();
    }

    // Our own iterator: an entity removed here, entities appended by
    // scripts (reached in this same walk) and nested walks from scripts
    // leave it standing where it should.
    for (RootEntity* e = mainList_.BeginIterate(); e; e = mainList_.NextIterate()) {
        if (e->IsEnabled()) e->Update();
        if (!e->GetDestruct()) continue;
        if (IsProjectile(e)) ResetTargetList();
        e->OnDestroy();
        Forget(e);
        // Normally the walk still stands on it; if its update detached it
        // already, the walk stepped back and it is looked up instead.
        if (mainList_.IterateValue() == e) mainList_.RemoveAtIterate();
        else mainList_.RemoveValue(e);
    }

    if (EntityList* water = FindSpecialList("Water List")) {
        for (RootEntity* e = water->BeginIterate(); e; e = water->NextIterate()) {
            if (e->IsEnabled()) e->Update();
        }
    }

    UpdateParticles();

    for (EntityList* list = specialLists_.BeginIterate(); list; list = specialLists_.NextIterate()) {
        const char* name = specialLists_.IterateName();
        if (name && std::strcmp(name, "Particle List") == 0) continue;
        for (RootEntity* e = list->BeginIterate(); e; e = list->NextIterate()) {
            e->UpdateSpecial();
            if (e->GetDestruct()) {
                Forget(e);
                if (list->IterateValue() == e) list->RemoveAtIterate();
                else list->RemoveValue(e);
            }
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
    for (RootEntity* e = mainList_.BeginIterate(); e; e = mainList_.NextIterate()) e->PostUpdate();
    if (!wipeProjectiles_) return;
    wipeProjectiles_ = false;
    ResetTargetList();
    // Marked now, removed by the next update walk. The player's own shots
    // and shots that belong to another entity stay.
    for (RootEntity* e = mainList_.BeginIterate(); e; e = mainList_.NextIterate()) {
        auto* projectile = IsProjectile(e) ? dynamic_cast<RootProjectile*>(e) : nullptr;
        if (!projectile || projectile->IsBuster() || projectile->GetOwnerId() != 0) continue;
        projectile->SetDestruct(true);
    }
}

void EntityManager::Render() {
    if (!DrawingWithGL()) {
        // Without drawing there is nothing to render, but entities still get
        // their render call: some keep frame-counted state there.
        for (RootEntity* e = mainList_.BeginIterate(); e; e = mainList_.NextIterate()) e->Render();
        return;
    }
    glPushMatrix();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.0f);
    // The camera translation goes here once cameras exist.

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

    for (RootEntity* e = mainList_.BeginIterate(); e; e = mainList_.NextIterate()) e->Render();

    OptionsManager* options = Global().optionsManager;
    if (options && options->GetBool("ShowHitboxes")) {
        for (const char* name : {"Ladder List", "Damage Zone List", "Slide List", "Slip List"}) {
            EntityList* list = FindSpecialList(name);
            if (!list) continue;
            for (RootEntity* e = list->BeginIterate(); e; e = list->NextIterate()) e->Render();
        }
    }
    glPopAttrib();
    glPopMatrix();
}

void EntityManager::RenderLightMask() {
    for (RootEntity* e = mainList_.BeginIterate(); e; e = mainList_.NextIterate()) e->RenderLightMask();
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
    // Water triggers are asked first once triggers exist.
    if (!entity || !entity->HasHitbox()) return false;
    EntityList* water = FindSpecialList("Water List");
    if (!water) return false;
    HitboxRecord box;
    entity->GetHitbox(box);
    box[HitboxRecord::kTop] -= 20.0f;
    box[HitboxRecord::kBottom] -= 20.0f;
    for (RootEntity* w = water->BeginIterate(); w; w = water->NextIterate()) {
        if (!w->HasHitbox()) continue;
        HitboxRecord area;
        w->GetHitbox(area);
        if (HitboxesOverlap(box, area)) {
            water->EndIterate();
            return true;
        }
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
    RootEntity* first = nodes->FirstValue();
    if (!first || !library) return false;
    library->PushActiveEntity(first);
    nodeIndex_ = 0;
    return true;
}

bool EntityManager::NextNode() {
    EntityList* nodes = FindSpecialList("Path Nodes");
    DataLibrary* library = Global().dataLibrary;
    if (!nodes) {
        std::fprintf(stderr, "EM_NextNode: Error, no 'Path Nodes' list was found\n");
        return false;
    }
    // Without an iteration there is nothing to advance and nothing to pop.
    if (nodeIndex_ < 0 || !library) return false;
    RootEntity* next = nodes->ValueAt(++nodeIndex_);
    if (next) {
        library->SetActiveObject(next);
        return true;
    }
    nodeIndex_ = -1;
    library->PopActiveEntity();
    return false;
}

void EntityManager::DoneNodes() {
    if (!FindSpecialList("Path Nodes")) {
        std::fprintf(stderr, "EM_DoneNodes: Error, no 'Path Nodes' list was found\n");
        return;
    }
    if (nodeIndex_ < 0) return;
    nodeIndex_ = -1;
    if (DataLibrary* library = Global().dataLibrary) library->PopActiveEntity();
}

RootEntity* FindEntityByName(const char* name) {
    EntityManager* manager = GetEntityManager();
    return manager ? manager->FindByName(name) : nullptr;
}
