// Lua family EM_ (lookups, queries, requests and callbacks of the entity
// manager) and Particle_SpawnSnow. Names are looked up as the manager does:
// the first main-list entity of that name, or the active entity for "This".

#include <cstdio>
#include <cstring>
#include <string>

#include "core/GlobalState.h"
#include "entity/AIAutoScript.h"
#include "entity/EntityManager.h"
#include "script/DataLibrary.h"
#include "script/LuaBinding.h"

namespace {

EntityManager* Manager() { return GetEntityManager(); }

RootEntity* NamedEntity(lua_State* L, int index) {
    EntityManager* manager = Manager();
    const char* name = ArgCString(L, index);
    return manager && name ? manager->FindByName(name) : nullptr;
}

HitboxRecord RectangleArgs(lua_State* L, int first) {
    HitboxRecord box;
    box[HitboxRecord::kLeft] = ArgFloat(L, first);
    box[HitboxRecord::kTop] = ArgFloat(L, first + 1);
    box[HitboxRecord::kRight] = ArgFloat(L, first + 2);
    box[HitboxRecord::kBottom] = ArgFloat(L, first + 3);
    return box;
}

int EM_Exists(lua_State* L) {
    EntityManager* manager = Manager();
    const int count = ArgCount(L);
    if (count == 1) return ReturnBool(L, NamedEntity(L, 1) != nullptr);
    if (count == 2) return ReturnBool(L, manager && manager->FindById(ArgInt(L, 2)) != nullptr);
    ReportBadArgs("EM_Exists");
    return ReturnNil(L);
}

int EM_PushEntity(lua_State* L) {
    const int count = ArgCount(L);
    if (!CheckArgsAtLeast(L, "EM_PushEntity", 1)) return 0;
    EntityManager* manager = Manager();
    DataLibrary* library = Global().dataLibrary;
    if (!library) return 0;
    RootEntity* found = nullptr;
    const std::string mode = ArgString(L, 1);
    if (manager) {
        if (mode == "By ID" && count >= 2) {
            found = manager->FindById(ArgInt(L, 2));
        } else if (mode == "SpecialList" && count >= 3) {
            EntityList* list = manager->FindSpecialList(ArgString(L, 2).c_str());
            const std::string name = ArgString(L, 3);
            found = list ? list->Find(name.c_str()) : nullptr;
        } else {
            found = manager->FindByName(mode.c_str());
        }
    }
    // A name that matches nothing still pushes, and leaves nothing active.
    library->PushActiveEntity(found);
    return 0;
}

int EM_WipeAllProjectiles(lua_State*) {
    if (EntityManager* manager = Manager()) manager->RequestWipeProjectiles();
    return 0;
}

int EM_CleanHostileEntities(lua_State*) {
    if (EntityManager* manager = Manager()) manager->RequestCleanHostiles();
    return 0;
}

int EM_GetLastID(lua_State* L) {
    EntityManager* manager = Manager();
    return ReturnInteger(L, manager ? manager->GetLastId() : 0);
}

int EM_TerminateAutoScripts(lua_State*) {
    EntityManager* manager = Manager();
    if (!manager) return 0;
    EntityList& list = manager->GetMainList();
    for (RootEntity* e = list.BeginIterate(); e; e = list.NextIterate()) {
        if (e->type == ObjectType::kAutoScript && dynamic_cast<AIAutoScript*>(e)) e->SetDestruct(true);
    }
    return 0;
}

int EM_PushNode(lua_State* L) {
    EntityManager* manager = Manager();
    return ReturnBool(L, manager && manager->PushNode());
}

int EM_NextNode(lua_State* L) {
    EntityManager* manager = Manager();
    return ReturnBool(L, manager && manager->NextNode());
}

int EM_DoneNodes(lua_State*) {
    if (EntityManager* manager = Manager()) manager->DoneNodes();
    return 0;
}

int EM_ParticleExplosion(lua_State* L) {
    if (!CheckArgs(L, "EM_ParticleExplosion", 3)) return 0;
    if (EntityManager* manager = Manager()) manager->ParticleExplosion(ArgFloat(L, 1), ArgFloat(L, 2), ArgFloat(L, 3));
    return 0;
}

int EM_GetTotalParticleCount(lua_State* L) {
    EntityManager* manager = Manager();
    return ReturnNumber(L, manager ? manager->GetParticleCount() : 0);
}

int EM_GetDistanceBetweenEntities(lua_State* L) {
    if (ArgCount(L) != 2) {
        std::fprintf(stderr, "EM_GetDistanceBetweenEntities:  Failed, invalid argument list\n");
        std::fprintf(stderr, " - Pushing dummy value of 10000.0f\n");
        return ReturnNumber(L, 10000.0);
    }
    EntityManager* manager = Manager();
    if (!manager) return ReturnNumber(L, 10000.0);
    return ReturnNumber(L, manager->DistanceBetween(NamedEntity(L, 1), NamedEntity(L, 2)));
}

int EM_GetAngleBetweenEntities(lua_State* L) {
    if (ArgCount(L) != 2) {
        std::fprintf(stderr, "EM_GetAngleBetweenEntities:  Failed, invalid argument list\n");
        std::fprintf(stderr, " - Pushing dummy value of 0.0f\n");
        return ReturnNumber(L, 0.0);
    }
    EntityManager* manager = Manager();
    if (!manager) return ReturnNumber(L, 361.0);
    return ReturnNumber(L, manager->AngleBetween(NamedEntity(L, 1), NamedEntity(L, 2)));
}

int EM_AreEntitiesColliding(lua_State* L) {
    switch (ArgCount(L)) {
        case 2: return ReturnBool(L, EntityManager::EntitiesColliding(NamedEntity(L, 1), NamedEntity(L, 2)));
        case 5: {
            RootEntity* entity = NamedEntity(L, 5);
            if (!entity || !entity->HasHitbox()) {
                std::fprintf(stderr, "Failed %p\n", static_cast<void*>(entity));
                return ReturnBool(L, false);
            }
            HitboxRecord box;
            entity->GetHitbox(box);
            return ReturnBool(L, HitboxesOverlap(RectangleArgs(L, 1), box));
        }
        case 8: return ReturnBool(L, HitboxesOverlap(RectangleArgs(L, 1), RectangleArgs(L, 5)));
        default: ReportBadArgs("EM_AreEntitiesColliding"); return ReturnNil(L);
    }
}

int EM_AmIInWater(lua_State* L) {
    EntityManager* manager = Manager();
    RootEntity* entity = dynamic_cast<RootEntity*>(ActiveObject());
    return ReturnBool(L, manager && entity && manager->IsInWater(entity));
}

int EM_SetCallback(lua_State* L) {
    if (!CheckArgsAtLeast(L, "EM_SetCallback", 3)) return 0;
    if (EntityManager* manager = Manager())
        manager->SetCallback(ArgString(L, 1).c_str(), ArgString(L, 2).c_str(), ArgFloat(L, 3));
    return 0;
}

int EM_RemoveCallback(lua_State* L) {
    if (!CheckArgs(L, "EM_RemoveCallback", 1)) return 0;
    if (EntityManager* manager = Manager()) manager->RemoveCallback(ArgString(L, 1).c_str());
    return 0;
}

int EM_WipeCallbacks(lua_State*) {
    if (EntityManager* manager = Manager()) manager->WipeCallbacks();
    return 0;
}

int Particle_SpawnSnow(lua_State* L) {
    if (!CheckArgs(L, "Particle_SpawnSnow", 3)) return 0;
    EntityManager* manager = Manager();
    if (!manager) return 0;
    manager->AddParticle(Particle::MakeSnow(ArgFloat(L, 1), ArgFloat(L, 2), ArgFloat(L, 3), manager->GetWindAngle(),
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

void RegisterEntityManagerFunctions(lua_State* L) { RegisterFunctions(L, kRows); }

void RegisterParticleFunctions(lua_State* L) { RegisterFunctions(L, kParticleRows); }
