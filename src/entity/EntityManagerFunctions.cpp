// Lua family EM_ (lookups, queries, requests and callbacks of the entity
// manager) and Particle_SpawnSnow. Names are looked up as the manager does:
// the first main-list entity of that name, or the active entity for "This".

#include <cstring>

#include "entity/AIAutoScript.h"
#include "entity/EntityManager.h"
#include "script/DataLibrary.h"
#include "script/LuaBinding.h"

namespace {

EntityManager* Manager(lua_State* L) { return OwnerInSlot<EntityManager>(L); }

RootEntity* NamedEntity(lua_State* L, const ScriptArgs& args, int index) {
    EntityManager* manager = Manager(L);
    const char* name = args.TextOrNull(index);
    return manager && name ? manager->FindByName(name) : nullptr;
}

HitboxRecord RectangleArgs(const ScriptArgs& args, int first) {
    HitboxRecord box;
    box[HitboxRecord::kLeft] = args.Float(first);
    box[HitboxRecord::kTop] = args.Float(first + 1);
    box[HitboxRecord::kRight] = args.Float(first + 2);
    box[HitboxRecord::kBottom] = args.Float(first + 3);
    return box;
}

int EM_Exists(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgsOneOf(args, "EM_Exists", {1, 2})) return ReturnNil(L);
    if (args.Count() == 1) return ReturnBool(L, NamedEntity(L, args, 1) != nullptr);
    EntityManager* manager = Manager(L);
    return ReturnBool(L, manager && manager->FindById(args.Int(2)) != nullptr);
}

int EM_PushEntity(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgsAtLeast(args, "EM_PushEntity", 1)) return 0;
    const int count = args.Count();
    EntityManager* manager = Manager(L);
    DataLibrary* library = ScriptLibrary();
    if (!library) return 0;
    RootEntity* found = nullptr;
    const char* mode = args.Text(1);
    if (manager) {
        if (std::strcmp(mode, "By ID") == 0 && count >= 2) {
            found = manager->FindById(args.Int(2));
        } else if (std::strcmp(mode, "SpecialList") == 0 && count >= 3) {
            EntityList* list = manager->FindSpecialList(args.Text(2));
            found = list ? list->Find(args.Text(3)) : nullptr;
        } else {
            found = manager->FindByName(mode);
        }
    }
    // A name that matches nothing still pushes, and leaves nothing active.
    library->PushActiveEntity(found);
    return 0;
}

int EM_WipeAllProjectiles(lua_State* L) {
    if (EntityManager* manager = Manager(L)) manager->RequestWipeProjectiles();
    return 0;
}

int EM_CleanHostileEntities(lua_State* L) {
    if (EntityManager* manager = Manager(L)) manager->RequestCleanHostiles();
    return 0;
}

int EM_GetLastID(lua_State* L) {
    EntityManager* manager = Manager(L);
    return ReturnInteger(L, manager ? manager->GetLastId() : 0);
}

int EM_TerminateAutoScripts(lua_State* L) {
    EntityManager* manager = Manager(L);
    if (!manager) return 0;
    for (auto walk = manager->GetMainList().StartWalk(); RootEntity* e = walk.Next();) {
        if (e->type == ObjectType::kAutoScript && dynamic_cast<AIAutoScript*>(e)) e->SetDestruct(true);
    }
    return 0;
}

int EM_PushNode(lua_State* L) {
    EntityManager* manager = Manager(L);
    return ReturnBool(L, manager && manager->PushNode());
}

int EM_NextNode(lua_State* L) {
    EntityManager* manager = Manager(L);
    return ReturnBool(L, manager && manager->NextNode());
}

int EM_DoneNodes(lua_State* L) {
    if (EntityManager* manager = Manager(L)) manager->DoneNodes();
    return 0;
}

int EM_ParticleExplosion(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgs(args, "EM_ParticleExplosion", 3)) return 0;
    if (EntityManager* manager = Manager(L)) manager->ParticleExplosion(args.Float(1), args.Float(2), args.Float(3));
    return 0;
}

int EM_GetTotalParticleCount(lua_State* L) {
    EntityManager* manager = Manager(L);
    return ReturnNumber(L, manager ? manager->GetParticleCount() : 0);
}

// The two measures between named entities print the family form and a note
// about the value they hand back instead.
bool CheckPairOfNames(const ScriptArgs& args, const char* function, const char* dummy) {
    if (CheckArgs(args, function, 2, kFamilyBadArgs)) return true;
    Report(Mute::Never, " - Pushing dummy value of %s\n", dummy);
    return false;
}

int EM_GetDistanceBetweenEntities(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckPairOfNames(args, "EM_GetDistanceBetweenEntities", "10000.0f")) return ReturnNumber(L, 10000.0);
    EntityManager* manager = Manager(L);
    if (!manager) return ReturnNumber(L, 10000.0);
    return ReturnNumber(L, manager->DistanceBetween(NamedEntity(L, args, 1), NamedEntity(L, args, 2)));
}

int EM_GetAngleBetweenEntities(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckPairOfNames(args, "EM_GetAngleBetweenEntities", "0.0f")) return ReturnNumber(L, 0.0);
    EntityManager* manager = Manager(L);
    if (!manager) return ReturnNumber(L, 361.0);
    return ReturnNumber(L, manager->AngleBetween(NamedEntity(L, args, 1), NamedEntity(L, args, 2)));
}

int EM_AreEntitiesColliding(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgsOneOf(args, "EM_AreEntitiesColliding", {2, 5, 8})) return ReturnNil(L);
    switch (args.Count()) {
        case 2:
            return ReturnBool(L, EntityManager::EntitiesColliding(NamedEntity(L, args, 1), NamedEntity(L, args, 2)));
        case 5: {
            RootEntity* entity = NamedEntity(L, args, 5);
            if (!entity || !entity->HasHitbox()) {
                Report(Mute::Never, "Failed %p\n", static_cast<void*>(entity));
                return ReturnBool(L, false);
            }
            HitboxRecord box;
            entity->GetHitbox(box);
            return ReturnBool(L, HitboxesOverlap(RectangleArgs(args, 1), box));
        }
        default: return ReturnBool(L, HitboxesOverlap(RectangleArgs(args, 1), RectangleArgs(args, 5)));
    }
}

int EM_AmIInWater(lua_State* L) {
    EntityManager* manager = Manager(L);
    RootEntity* entity = dynamic_cast<RootEntity*>(ActiveObject());
    return ReturnBool(L, manager && entity && manager->IsInWater(entity));
}

int EM_SetCallback(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgsAtLeast(args, "EM_SetCallback", 3)) return 0;
    if (EntityManager* manager = Manager(L)) manager->SetCallback(args.Text(1), args.Text(2), args.Float(3));
    return 0;
}

int EM_RemoveCallback(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgs(args, "EM_RemoveCallback", 1)) return 0;
    if (EntityManager* manager = Manager(L)) manager->RemoveCallback(args.Text(1));
    return 0;
}

int EM_WipeCallbacks(lua_State* L) {
    if (EntityManager* manager = Manager(L)) manager->WipeCallbacks();
    return 0;
}

int Particle_SpawnSnow(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgs(args, "Particle_SpawnSnow", 3)) return 0;
    EntityManager* manager = Manager(L);
    if (!manager) return 0;
    manager->AddParticle(Particle::MakeSnow(args.Float(1), args.Float(2), args.Float(3), manager->GetWindAngle(),
                                            manager->GetWindStrength()));
    return 0;
}

const LuaFunctionRow kRows[] = {
    {"EM_Exists", EM_Exists},
    {"EM_PushEntity", EM_PushEntity},
    {"EM_WipeAllProjectiles", EM_WipeAllProjectiles},
    {"EM_CleanHostileEntities", EM_CleanHostileEntities},
    {"EM_GetLastID", EM_GetLastID},
    {"EM_TerminateAutoScripts", EM_TerminateAutoScripts},
    {"EM_PushNode", EM_PushNode},
    {"EM_NextNode", EM_NextNode},
    {"EM_DoneNodes", EM_DoneNodes},
    {"EM_ParticleExplosion", EM_ParticleExplosion},
    {"EM_GetTotalParticleCount", EM_GetTotalParticleCount},
    {"EM_GetDistanceBetweenEntities", EM_GetDistanceBetweenEntities},
    {"EM_GetAngleBetweenEntities", EM_GetAngleBetweenEntities},
    {"EM_AreEntitiesColliding", EM_AreEntitiesColliding},
    {"EM_AmIInWater", EM_AmIInWater},
    {"EM_SetCallback", EM_SetCallback},
    {"EM_RemoveCallback", EM_RemoveCallback},
    {"EM_WipeCallbacks", EM_WipeCallbacks},
};

const LuaFunctionRow kParticleRows[] = {
    {"Particle_SpawnSnow", Particle_SpawnSnow},
};

}  // namespace

void RegisterEntityManagerFunctions(lua_State* L, EntityManager* const* manager) {
    RegisterFunctionsWithSlot(L, kRows, manager);
}

void RegisterParticleFunctions(lua_State* L, EntityManager* const* manager) {
    RegisterFunctionsWithSlot(L, kParticleRows, manager);
}
