// Lua families EM_ (lookups, queries, requests and callbacks of the entity
// manager) and Particle_SpawnSnow. Names are looked up as the manager does:
// the first main-list entity of that name, or the active entity for "This".

#include <cstring>

#include "entity/AIAutoScript.h"
#include "entity/EntityManager.h"
#include "entity/WaterTriggers.h"
#include "script/DataLibrary.h"
#include "script/LuaBinding.h"

namespace {

// The manager the family's slot points at when the call runs; it can be null, so every function
// below checks it (directly or through NamedEntity) before use.
EntityManager* Manager(lua_State* L) { return OwnerInSlot<EntityManager>(L); }

// The entity named by argument `index`, found as the manager finds names ("This" gives the active
// entity); null when there is no manager, the argument gives no text, or nothing has the name.
RootEntity* NamedEntity(lua_State* L, const ScriptArgs& args, int index) {
    EntityManager* manager = Manager(L);
    const char* name = args.TextOrNull(index);
    return manager && name ? manager->FindByName(name) : nullptr;
}

// Four numbers starting at argument `first`, read as left, top, right, bottom: with `first` 5,
// arguments 5 to 8 fill the box.
HitboxRecord RectangleArgs(const ScriptArgs& args, int first) {
    HitboxRecord box;
    box[HitboxRecord::kLeft] = args.Float(first);
    box[HitboxRecord::kTop] = args.Float(first + 1);
    box[HitboxRecord::kRight] = args.Float(first + 2);
    box[HitboxRecord::kBottom] = args.Float(first + 3);
    return box;
}

// The two measures between named entities print the family form and a note
// about the value they hand back instead.
constexpr FunctionMessage kDistanceRefused{"%s:  Failed, invalid argument list\n - Pushing dummy value of 10000.0f\n",
                                           Mute::Never};
constexpr FunctionMessage kAngleRefused{"%s:  Failed, invalid argument list\n - Pushing dummy value of 0.0f\n",
                                        Mute::Never};
// A rectangle tested against an entity without a hitbox: the entity's
// address (nil when none has the name).
constexpr FunctionMessage kNoHitbox{"Failed %p\n", Mute::Never};

// With exactly one argument the name is looked up; with any other count only argument 2 is read as
// an id, so the first argument is ignored.
int EM_Exists(lua_State* L, const ScriptArgs& args) {
    if (args.Count() == 1) return ReturnBool(L, NamedEntity(L, args, 1) != nullptr);
    EntityManager* manager = Manager(L);
    return ReturnBool(L, manager && manager->FindById(args.Int(2)) != nullptr);
}

// Argument 1 picks the mode: "By ID" (with at least two arguments) looks up the id, "SpecialList"
// (with at least three) finds the named list and then the named member in it, and anything else is
// taken as an entity name. So "By ID" with no id searches for an entity literally named "By ID".
int EM_PushEntity(lua_State* L, const ScriptArgs& args) {
    const int count = args.Count();
    EntityManager* manager = Manager(L);
    DataLibrary* library = ScriptLibrary();
    // Without a data library nothing is pushed at all, so the script's later pop has no matching
    // push.
    if (!library) return 0;
    RootEntity* found = nullptr;
    const char* mode = args.Text(1);
    if (manager) {
        if (std::strcmp(mode, "By ID") == 0 && count >= 2) {
            found = manager->FindById(args.Int(2));
        } else if (std::strcmp(mode, "SpecialList") == 0 && count >= 3) {
            EntityList* list = manager->FindSpecialList(args.Text(2));
            // An unknown list name leaves `found` null, which is still pushed below.
            found = list ? list->Find(args.Text(3)) : nullptr;
        } else {
            found = manager->FindByName(mode);
        }
    }
    // A name that matches nothing still pushes, and leaves nothing active.
    library->PushActiveEntity(found);
    // Pushing is the whole effect; nothing is returned to the script.
    return 0;
}

// Only raises the manager's request flag; the projectiles are removed later in the tick, not
// during this call.
int EM_WipeAllProjectiles(lua_State* L, const ScriptArgs&) {
    if (EntityManager* manager = Manager(L)) manager->RequestWipeProjectiles();
    return 0;
}

// Only raises the request flag; the manager does the cleaning at its next update.
int EM_CleanHostileEntities(lua_State* L, const ScriptArgs&) {
    if (EntityManager* manager = Manager(L)) manager->RequestCleanHostiles();
    return 0;
}

// 0 stands in for the newest id when there is no manager.
int EM_GetLastID(lua_State* L, const ScriptArgs&) {
    EntityManager* manager = Manager(L);
    return ReturnInteger(L, manager ? manager->GetLastId() : 0);
}

int EM_TerminateAutoScripts(lua_State* L, const ScriptArgs&) {
    EntityManager* manager = Manager(L);
    if (!manager) return 0;
    // The main list is walked in a scoped walk and entries are only marked with SetDestruct,
    // because entities are destroyed only by the update walk. The type test comes first; the cast
    // then confirms the class, so an entry of that type that is not an AIAutoScript is left alone.
    for (auto walk = manager->GetMainList().StartWalk(); RootEntity* e = walk.Next();) {
        if (e->type == ObjectType::kAutoScript && dynamic_cast<AIAutoScript*>(e)) e->SetDestruct(true);
    }
    return 0;
}

// False without a manager; otherwise the manager starts the path-node walk and reports whether a
// first node was pushed.
int EM_PushNode(lua_State* L, const ScriptArgs&) {
    EntityManager* manager = Manager(L);
    return ReturnBool(L, manager && manager->PushNode());
}

int EM_NextNode(lua_State* L, const ScriptArgs&) {
    EntityManager* manager = Manager(L);
    return ReturnBool(L, manager && manager->NextNode());
}

int EM_DoneNodes(lua_State* L, const ScriptArgs&) {
    if (EntityManager* manager = Manager(L)) manager->DoneNodes();
    return 0;
}

// Arguments are x, y and the angle in radians, passed straight through.
int EM_ParticleExplosion(lua_State* L, const ScriptArgs& args) {
    if (EntityManager* manager = Manager(L)) manager->ParticleExplosion(args.Float(1), args.Float(2), args.Float(3));
    return 0;
}

int EM_GetTotalParticleCount(lua_State* L, const ScriptArgs&) {
    EntityManager* manager = Manager(L);
    return ReturnNumber(L, manager ? manager->GetParticleCount() : 0);
}

// Without a manager this returns 10000, the same number DistanceBetween gives when either entity
// is missing.
int EM_GetDistanceBetweenEntities(lua_State* L, const ScriptArgs& args) {
    EntityManager* manager = Manager(L);
    if (!manager) return ReturnNumber(L, 10000.0);
    return ReturnNumber(L, manager->DistanceBetween(NamedEntity(L, args, 1), NamedEntity(L, args, 2)));
}

// Without a manager this returns 361, the same number AngleBetween gives when either entity is
// missing.
int EM_GetAngleBetweenEntities(lua_State* L, const ScriptArgs& args) {
    EntityManager* manager = Manager(L);
    if (!manager) return ReturnNumber(L, 361.0);
    return ReturnNumber(L, manager->AngleBetween(NamedEntity(L, args, 1), NamedEntity(L, args, 2)));
}

// The argument count picks the form: 2 compares two named entities, 5 compares the rectangle in
// arguments 1 to 4 with the entity named by argument 5, and any other count compares the
// rectangles in arguments 1 to 4 and 5 to 8.
int EM_AreEntitiesColliding(lua_State* L, const ScriptArgs& args) {
    switch (args.Count()) {
        case 2:
            return ReturnBool(L, EntityManager::EntitiesColliding(NamedEntity(L, args, 1), NamedEntity(L, args, 2)));
        case 5: {
            RootEntity* entity = NamedEntity(L, args, 5);
            if (!entity || !entity->HasHitbox()) {
                // The reported address is null when no entity has the name, and the entity's own
                // address when it exists but has no hitbox.
                Report(kNoHitbox, static_cast<void*>(entity));
                return ReturnBool(L, false);
            }
            HitboxRecord box;
            entity->GetHitbox(box);
            return ReturnBool(L, HitboxesOverlap(RectangleArgs(args, 1), box));
        }
        default: return ReturnBool(L, HitboxesOverlap(RectangleArgs(args, 1), RectangleArgs(args, 5)));
    }
}

// Water triggers first, then the water zones.
int EM_AmIInWater(lua_State* L, const ScriptArgs&) {
    EntityManager* manager = Manager(L);
    // A non-entity active object fails the cast and yields false. The water-trigger test runs
    // first, so the water zones are asked only when no trigger holds the entity.
    RootEntity* entity = dynamic_cast<RootEntity*>(ActiveObject());
    return ReturnBool(L, manager && entity && (WaterTriggerHolds(*entity) || manager->IsInWater(entity)));
}

// Argument 1 is the callback name, argument 2 the script path and argument 3 the number it is
// handed.
int EM_SetCallback(lua_State* L, const ScriptArgs& args) {
    if (EntityManager* manager = Manager(L)) manager->SetCallback(args.Text(1), args.Text(2), args.Float(3));
    return 0;
}

int EM_RemoveCallback(lua_State* L, const ScriptArgs& args) {
    if (EntityManager* manager = Manager(L)) manager->RemoveCallback(args.Text(1));
    return 0;
}

int EM_WipeCallbacks(lua_State* L, const ScriptArgs&) {
    if (EntityManager* manager = Manager(L)) manager->WipeCallbacks();
    return 0;
}

// The flake's sideways speed comes from the wind read at spawn time; after that, each particle
// update applies the wind of that moment.
int Particle_SpawnSnow(lua_State* L, const ScriptArgs& args) {
    EntityManager* manager = Manager(L);
    if (!manager) return 0;
    manager->AddParticle(Particle::MakeSnow(args.Float(1), args.Float(2), args.Float(3), manager->GetWindAngle(),
                                            manager->GetWindStrength()));
    return 0;
}

// Each row gives the Lua name, the function, argument and result summaries and a description, and
// optionally an argument-check setting; a Refusal row pairs a message with the number that is
// handed back.
constexpr ScriptFunction kRows[] = {
    {"EM_Exists", EM_Exists, "name[, id]", "bool",
     "Whether an entity of that name exists (\"This\" for the active one); with two arguments, whether one has "
     "the id (the first is then ignored: scripts write \"By ID\").",
     kCheckedNil},
    {"EM_PushEntity", EM_PushEntity, "name[, id or list, ...]", "",
     "Pushes an entity as the active object: by name, (\"By ID\", id) or (\"SpecialList\", list, name); one that "
     "is not found still pushes, leaving nothing active, so the script's pop stays balanced."},
    {"EM_WipeAllProjectiles", EM_WipeAllProjectiles, "", "",
     "Asks for the projectiles to be removed at the end of the tick; the player's shots and those an entity "
     "owns stay.", kUnchecked},
    {"EM_CleanHostileEntities", EM_CleanHostileEntities, "", "",
     "Asks for the hostiles to be cleaned at the next update: projectiles stop aiming at the player and every "
     "enemy but a boss loses its health.",
     kUnchecked},
    {"EM_GetLastID", EM_GetLastID, "", "id", "The id of the newest object; 0 without an entity manager.",
     kUnchecked},
    {"EM_TerminateAutoScripts", EM_TerminateAutoScripts, "", "",
     "Marks every auto-script of the main list for removal.", kUnchecked},
    {"EM_PushNode", EM_PushNode, "", "bool",
     "Starts a walk over the \"Path Nodes\" list and pushes its first node as the active object; false when "
     "there is none (nothing is pushed).",
     kUnchecked},
    {"EM_NextNode", EM_NextNode, "", "bool",
     "Makes the walk's next path node the active object; false at the end, where the walk ends and the pushed "
     "active object is popped.",
     kUnchecked},
    {"EM_DoneNodes", EM_DoneNodes, "", "", "Ends a path-node walk early and pops its active object.", kUnchecked},
    {"EM_ParticleExplosion", EM_ParticleExplosion, "x, y, angle", "",
     "A burst of 30 to 100 coloured particles from (x, y) along `angle`, in radians."},
    {"EM_GetTotalParticleCount", EM_GetTotalParticleCount, "", "count", "How many particles are alive.",
     kUnchecked},
    {"EM_GetDistanceBetweenEntities", EM_GetDistanceBetweenEntities, "name, name", "distance",
     "The distance in pixels between the positions of two named entities; 10000 (after a message) when either "
     "is missing.",
     Refusal{&kDistanceRefused, Result::Number, 10000}},
    {"EM_GetAngleBetweenEntities", EM_GetAngleBetweenEntities, "name, name", "degrees",
     "The direction from the first named entity to the second, 0 straight up and 90 to the right; 361 when "
     "either is missing.",
     Refusal{&kAngleRefused, Result::Number, 0}},
    {"EM_AreEntitiesColliding", EM_AreEntitiesColliding, "a, b[, c, d, e[, f, g, h]]", "bool",
     "Whether two named entities' hitboxes overlap (a, b); whether the rectangle left, top, right, bottom "
     "overlaps the named entity's hitbox (a to d, then the name; false after `Failed <address>` when the name "
     "matches nothing or the entity has no hitbox); or whether two rectangles overlap (a to d, e to h).",
     kCheckedNil},
    {"EM_AmIInWater", EM_AmIInWater, "", "bool",
     "Whether the active entity is in water: held by a zone trigger flagged as water (its hitbox raised by 40 "
     "pixels), else overlapping a water zone (raised by 20); false for anything else.",
     kUnchecked},
    {"EM_SetCallback", EM_SetCallback, "name, script, number, ...", "",
     "Names a script the engine runs by that name, handing it `number`; a known name is replaced."},
    {"EM_RemoveCallback", EM_RemoveCallback, "name", "", "Forgets the callback of that name."},
    {"EM_WipeCallbacks", EM_WipeCallbacks, "", "", "Forgets every callback.", kUnchecked},
};

constexpr ScriptFunction kParticleRows[] = {
    {"Particle_SpawnSnow", Particle_SpawnSnow, "x, y, z", "",
     "One snowflake at (x, y, z), drifting with the wind of the moment."},
};

// The family's message list holds only kNoHitbox; the two refusal messages are reached through
// their rows instead.
const FunctionMessage* const kMessages[] = {&kNoHitbox};

const ScriptFamily kFamily{
    "Entity manager",
    "Looking entities up by name or id and pushing them as the active object, measuring between them, "
    "walking the path nodes, requests carried out later in the tick (wiping projectiles, cleaning hostiles), "
    "particle bursts and named callbacks. Names are looked up as the manager does: the first main-list entity "
    "of that name, or the active entity for \"This\".",
    kRows, kMessages};

// The particle family is registered with rows only and no message list.
const ScriptFamily kParticleFamily{
    "Particles",
    "Particles are small drawn points that live in the entity manager's own list, not as entities.",
    kParticleRows};

}  // namespace

// The slot keeps the address of the caller's manager pointer, not the manager itself, so every
// call acts on whatever manager that pointer holds at that moment, null included.
void RegisterEntityManagerFunctions(lua_State* L, EntityManager* const* manager) {
    RegisterFamilyWithSlot(L, kFamily, manager);
}

void RegisterParticleFunctions(lua_State* L, EntityManager* const* manager) {
    RegisterFamilyWithSlot(L, kParticleFamily, manager);
}
