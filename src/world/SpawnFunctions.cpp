// Lua families of spawning and triggers: PTrigger_ (proxy triggers and the
// spawning point's properties), ZTrigger_ (zone triggers) and
// SpawnManager_ (spawn points and the pastable table). New triggers go to
// the entity manager in the trigger families' slot; the spawn family acts
// on the spawn manager in its own.

#include <strings.h>

#include <memory>

#include "entity/EntityManager.h"
#include "script/DataLibrary.h"
#include "script/LuaBinding.h"
#include "world/SpawnManager.h"
#include "world/Triggers.h"

namespace {

// --- Messages of the families' own.

// The active object is not a trigger of the function's kind.
constexpr FunctionMessage kInvalidObject{"%s:  Failed, invalid object\n", Mute::Never};
// A count beyond what a zone trigger holds (function name, count asked,
// count made).
constexpr FunctionMessage kTooManyHitboxes{"%s: %i hitboxes are more than a zone trigger holds; %i are made.\n",
                                           Mute::Never};
// Function name, preset name.
constexpr FunctionMessage kNoPreset{"%s:  Error, no preset %s\n", Mute::Never};
// Function name, count asked, count made.
constexpr FunctionMessage kTooManyPastables{
    "%s: %i entries are more than spawn numbers can reach; %i are made.\n", Mute::Never};

// Made, named and registered in the main list; the creator's active object
// is pushed first, even when the call then fails, so its pop stays
// balanced; the new trigger becomes the active object.
template <class Trigger>
int CreateTrigger(lua_State* L, const ScriptArgs& args) {
    // The push comes before the argument check. A refused call still leaves one entry for the
    // creator's matching pop, but only when a library exists; without one, nothing is pushed.
    DataLibrary* library = ScriptLibrary();
    if (library) library->PushActiveEntity(nullptr);
    // Bad arguments return here, before any trigger is made; the pushed entry stays in place.
    if (!ArgsFit(L, args)) return 0;
    EntityManager* manager = OwnerInSlot<EntityManager>(L);
    // With no entity manager in the slot, nothing is created and the active object is not set.
    if (!manager) return 0;
    auto trigger = std::make_unique<Trigger>();
    // Argument 1 does two jobs: it names the trigger and it is the key the trigger is registered
    // under.
    trigger->SetName(args.Text(1));
    // The manager takes ownership. The returned pointer is only used to make the trigger active,
    // so a null result leaves the active object as the push left it.
    Trigger* created = manager->RegisterEntity(args.Text(1), std::move(trigger));
    if (created && library) library->SetActiveObject(created);
    return 0;
}

// --- PTrigger_

ProxyTrigger* FindProxy(lua_State*, const char* function) {
    // The function name is passed along so the %s of kInvalidObject can name the caller.
    return ActiveAs<ProxyTrigger>(function, TypeIn<ObjectType::kProxyTrigger>, kInvalidObject);
}

int SetProxyHitbox(lua_State*, const ScriptArgs& args, ProxyTrigger& trigger) {
    // Argument 1 is the property name that picked this row; arguments 2 to 5 are left, top, right
    // and bottom, passed on unchanged.
    trigger.SetRectangle(args.Float(2), args.Float(3), args.Float(4), args.Float(5));
    return 0;
}

// Each row holds a property name, its argument list, its results, its handler and its help text.
const ScriptProperty<ProxyTrigger> kProxySetters[] = {
    {"Hitbox", "left, top, right, bottom", "", SetProxyHitbox, "Its rectangle, in world pixels."},
};

// The no-match message takes three values: the function name, the property name and the argument
// count.
const PropertySet<ProxyTrigger> kProxySetterSet{
    "PTrigger_SetProperty", kProxySetters, FindProxy,
    NoMatch{"%s:  Failed, could not resolve %s with %i args\n", Mute::Never, Result::Nothing}};

// Outside an enemy's constructor there is no spawning point: "Nil".
int PTrigger_QuerySpawnProperty(lua_State* L, const ScriptArgs& args) {
    // This pointer is null outside an enemy constructor, and that case falls through to "Nil"
    // below.
    if (const TriggerProperties* properties = EnemySpawnTrigger::SpawningProperties()) {
        const char* key = args.Text(1);
        // Keys are compared without regard to case, and the first match returns. If two keys
        // differ only in case, the one met first in iteration order answers.
        for (const auto& [k, v] : *properties) {
            if (strcasecmp(k.c_str(), key) == 0) return ReturnString(L, v.c_str());
        }
    }
    // A missing key and a missing spawning point both return "Nil". A stored value that is the
    // text Nil looks the same to the script.
    return ReturnString(L, "Nil");
}

constexpr ScriptFunction kProxyRows[] = {
    {"PTrigger_Create", CreateTrigger<ProxyTrigger>, "name", "",
     "Makes a plain proxy trigger (a scripted rectangle) in the entity list and makes it the active object; the "
     "creator's active object is pushed even when the call fails.",
     Refusal{&kBadArgs, Result::Nothing, 0, true}},
    {"PTrigger_SetProperty", kProxySetterSet, "name, ...", "",
     "Sets a property of the active proxy trigger or spawn point."},
    {"PTrigger_QuerySpawnProperty", PTrigger_QuerySpawnProperty, "key", "text",
     "In an enemy's constructor script: the value of that property (any case) of the level object its spawn "
     "point came from; \"Nil\" when it has none, and outside a constructor.",
     kUnchecked},
};

// These are the messages the proxy family counts as its own; the zone family lists kInvalidObject
// too.
const FunctionMessage* const kProxyMessages[] = {&kInvalidObject};

const ScriptFamily kProxyFamily{
    "Proxy triggers",
    "A proxy trigger is a rectangle in the world that scripts place; it does nothing of its own and shows its "
    "outline while hitboxes are shown. Spawn points are proxy triggers too (the same type), so the setter also "
    "moves the spawn point a script holds. While an enemy's constructor script runs, the properties of the level "
    "object its spawn point came from can be read.",
    kProxyRows, kProxyMessages};

// --- ZTrigger_

ZoneTrigger* FindZoneTrigger(lua_State*, const char* function) {
    // The type list is wider than the one FindProxy uses. The getter set below uses the same list,
    // so getters and setters accept the same objects.
    return ActiveAs<ZoneTrigger>(function, TypeIn<ObjectType::kZoneTrigger, 499>, kInvalidObject);
}

int SetHitboxesTotal(lua_State*, const ScriptArgs& args, ZoneTrigger& trigger) {
    // A count over the limit is only reported; it is still passed on, and the trigger caps it. For
    // example, 5000 logs "5000 hitboxes ... 4096 are made" and then makes 4096. A negative count
    // is not reported here.
    const int32_t count = args.Int(2);
    if (count > ZoneTrigger::kMaxHitboxes)
        Report(kTooManyHitboxes, "ZTrigger_SetProperty", static_cast<int>(count),
               static_cast<int>(ZoneTrigger::kMaxHitboxes));
    trigger.SetHitboxCount(count);
    return 0;
}

// An index out of range changes nothing.
int SetZoneHitbox(lua_State*, const ScriptArgs& args, ZoneTrigger& trigger) {
    // Argument 2 is the index and arguments 3 to 6 are the four edges. The bounds check is left to
    // the trigger.
    trigger.SetHitboxAt(args.Int(2), args.Float(3), args.Float(4), args.Float(5), args.Float(6));
    return 0;
}

int SetCallScript(lua_State*, const ScriptArgs& args, ZoneTrigger& trigger) {
    // Two rows named CallData differ only in how many arguments they take, and that count chooses
    // between them. This one-argument form hands the script -1.
    trigger.SetCallData(args.String(2), -1);
    return 0;
}

int SetCallScriptAndNumber(lua_State*, const ScriptArgs& args, ZoneTrigger& trigger) {
    // Argument 3 is the number handed to the call script each time it runs.
    trigger.SetCallData(args.String(2), args.Int(3));
    return 0;
}

int SetNoRefire(lua_State*, const ScriptArgs& args, ZoneTrigger& trigger) {
    trigger.SetNoRefire(args.Bool(2));
    return 0;
}

int SetIsWater(lua_State*, const ScriptArgs& args, ZoneTrigger& trigger) {
    trigger.SetWater(args.Bool(2));
    return 0;
}

int GetActiveHitboxSlot(lua_State* L, const ScriptArgs&, ZoneTrigger& trigger) {
    // Returns one integer, the slot index, counted from 0.
    return ReturnInteger(L, trigger.GetActiveSlot());
}

int GetDimensionsOfHitbox(lua_State* L, const ScriptArgs& args, ZoneTrigger& trigger) {
    // The edges array is not initialised here, so GetHitboxAt has to write all four, including the
    // zeros for an index out of range.
    float edges[4];
    trigger.GetHitboxAt(args.Int(2), edges[0], edges[1], edges[2], edges[3]);
    // The values are pushed as left, top, right, bottom, and the return of 4 tells Lua how many
    // results there are.
    for (float edge : edges) lua_pushnumber(L, edge);
    return 4;
}

const ScriptProperty<ZoneTrigger> kZoneSetters[] = {
    {"HitboxesTotal", "count", "", SetHitboxesTotal,
     "Replaces the hitboxes by `count` empty ones (none for a negative count, 4096 at most)."},
    {"Hitbox", "index, left, top, right, bottom", "", SetZoneHitbox,
     "One hitbox's rectangle (index from 0); an index out of range changes nothing."},
    {"CallData", "script", "", SetCallScript, "The script run on contact, handed the number -1."},
    {"CallData", "script, number", "", SetCallScriptAndNumber, "The script run on contact and the number it is handed."},
    {"NoRefire", "bool", "", SetNoRefire,
     "Whether the script runs once per entry of the player rather than every tick while touching."},
    {"IsWater", "bool", "", SetIsWater, "Whether its hitboxes count as water for EM_AmIInWater."},
};

const ScriptProperty<ZoneTrigger> kZoneGetters[] = {
    {"GetActiveHitboxSlot", "", "slot", GetActiveHitboxSlot,
     "The hitbox touched last (from 0), -1 until one has been touched."},
    {"GetDimensionsOfHitbox", "index", "left, top, right, bottom", GetDimensionsOfHitbox,
     "One hitbox's rectangle; four zeros for an index out of range."},
};

// The setter set uses the default no-match handling of PropertySet.
const PropertySet<ZoneTrigger> kZoneSetterSet{"ZTrigger_SetProperty", kZoneSetters, FindZoneTrigger};
// The getters look the trigger up through FindActive with the same type list as FindZoneTrigger,
// and they report a failed match through kGetterNoMatch instead of the default.
const PropertySet<ZoneTrigger> kZoneGetterSet{"ZTrigger_GetProperty", kZoneGetters,
                                              FindActive<ZoneTrigger, TypeIn<ObjectType::kZoneTrigger, 499>>,
                                              kGetterNoMatch};

constexpr ScriptFunction kZoneRows[] = {
    {"ZTrigger_Create", CreateTrigger<ZoneTrigger>, "name", "",
     "Makes a zone trigger in the entity list and makes it the active object; the creator's active object is "
     "pushed even when the call fails.",
     Refusal{&kBadArgs, Result::Nothing, 0, true}},
    {"ZTrigger_SetProperty", kZoneSetterSet, "name, ...", "", "Sets a property of the active zone trigger."},
    {"ZTrigger_GetProperty", kZoneGetterSet, "name, ...", "the property's values",
     "Reads a property of the active zone trigger.", kCheckedNil},
};

// Only the zone family lists kWrongType among its messages.
const FunctionMessage* const kZoneMessages[] = {&kInvalidObject, &kWrongType, &kTooManyHitboxes};

const ScriptFamily kZoneFamily{
    "Zone triggers",
    "A zone trigger is a set of rectangles (hitboxes) that runs its call script, as the active object and with "
    "its call number, while the player's hitbox touches one of them: on every tick of contact, or with NoRefire "
    "once each time the player enters. One flagged as water also counts for EM_AmIInWater. Zone triggers live in "
    "the entity list.",
    kZoneRows, kZoneMessages};

// --- SpawnManager_

SpawnManager* FindSpawnManager(lua_State* L, const char*) { return OwnerInSlot<SpawnManager>(L); }

// Held by the script: it sets the point's data (RE_DefineData) and
// rectangle (PTrigger_SetProperty) itself.
int AddSpawnPoint(lua_State*, const ScriptArgs&, SpawnManager& spawns) {
    // As in CreateTrigger, the creator's active object is pushed before anything else, and only
    // when a library exists.
    DataLibrary* library = ScriptLibrary();
    if (library) library->PushActiveEntity(nullptr);
    // No name, data or rectangle is set here; the script supplies all of them afterwards.
    EnemySpawnTrigger* added = spawns.AddSpawn(std::make_unique<EnemySpawnTrigger>(), true);
    // The pointer AddSpawn returns becomes the active object, so the following RE_DefineData and
    // PTrigger_SetProperty calls act on this point.
    if (library) library->SetActiveObject(added);
    return 0;
}

const ScriptProperty<SpawnManager> kAddSpawnKinds[] = {
    {"EnemySpawnPoint", "", "", AddSpawnPoint,
     "An empty spawn point, pushed as the active object for the script to fill: its data (EnemyName, "
     "PathToConstructorScript, SpawnPositionX and Y, CanRespawn, ...) and its rectangle."},
};

// An unknown kind name falls to kSetterNoMatch.
const PropertySet<SpawnManager> kAddSpawnSet{"SpawnManager_AddSpawn", kAddSpawnKinds, FindSpawnManager,
                                             kSetterNoMatch, ObjectOrder::RowFirst};

int SpawnManager_AddSpawnAuto(lua_State* L, const ScriptArgs& args) {
    // A missing spawn manager makes this a silent no-op.
    SpawnManager* spawns = OwnerInSlot<SpawnManager>(L);
    if (!spawns) return 0;
    auto point = std::make_unique<EnemySpawnTrigger>();
    // Argument 2 does two jobs: it is the point's name and the enemy name given to the preset.
    // Arguments 3 and 4 are x and y.
    point->SetName(args.Text(2));
    // For an unknown preset, the unfinished point is destroyed with its unique_ptr when the
    // function returns, and kNoPreset names the preset.
    if (!spawns->BuildFromPreset(args.Text(1), *point, args.String(2), args.Float(3), args.Float(4))) {
        Report(kNoPreset, "SpawnManager_AddSpawnAuto", args.Text(1));
        return 0;
    }
    // This point is neither pushed nor made the active object, and AddSpawn gets no second
    // argument, unlike in AddSpawnPoint.
    spawns->AddSpawn(std::move(point));
    return 0;
}

int SpawnManager_Clear(lua_State* L, const ScriptArgs&) {
    // Without a spawn manager this does nothing and reports nothing.
    if (SpawnManager* spawns = OwnerInSlot<SpawnManager>(L)) spawns->Clear();
    return 0;
}

int SpawnManager_SetPastableSize(lua_State* L, const ScriptArgs& args) {
    SpawnManager* spawns = OwnerInSlot<SpawnManager>(L);
    if (!spawns) return 0;
    const int32_t count = args.Int(1);
    // As with hitbox counts, a size over the limit is only reported, and the count is passed on to
    // the manager to cap. A count of 0 or less is not reported.
    if (count > SpawnManager::kMaxPastables)
        Report(kTooManyPastables, "SpawnManager_SetPastableSize", static_cast<int>(count),
               static_cast<int>(SpawnManager::kMaxPastables));
    spawns->SetPastableSize(count);
    return 0;
}

int SpawnManager_SetPastable(lua_State* L, const ScriptArgs& args) {
    // Only arguments 1 to 5 are read: the index, the preset index, the spawn number and the two
    // offsets.
    if (SpawnManager* spawns = OwnerInSlot<SpawnManager>(L))
        spawns->SetPastable(args.Int(1), args.Int(2), args.Int(3), args.Float(4), args.Float(5));
    return 0;
}

constexpr ScriptFunction kSpawnRows[] = {
    {"SpawnManager_AddSpawn", kAddSpawnSet, "kind, ...", "",
     "Adds a spawn point of that kind to the level and makes it the active object (the creator's is pushed)."},
    {"SpawnManager_AddSpawnAuto", SpawnManager_AddSpawnAuto, "preset, enemy name, x, y", "",
     "Adds a spawn point of a preset (its constructor script and size) at (x, y) that creates an entity of that "
     "name; the presets are the enemy kinds, \"PathNode\" and the pickups \"BigHealth\", \"SmallHealth\", "
     "\"HeartTank\", \"SubTank\", \"BigWeapon\" and \"SmallWeapon\"."},
    {"SpawnManager_Clear", SpawnManager_Clear, "", "", "Removes every spawn point of the level.", kUnchecked},
    {"SpawnManager_SetPastableSize", SpawnManager_SetPastableSize, "count", "",
     "Replaces the pastable table (what a tiled level's objects with a spawn number become) by `count` empty "
     "entries; none for 0 or less, 65536 at most.",
     kUnchecked},
    {"SpawnManager_SetPastable", SpawnManager_SetPastable,
     "index, preset index, spawn number, offset x, offset y, ...", "",
     "Fills a pastable entry (index from 0; one out of range is ignored): a tiled level's object carrying the "
     "spawn number (the first entry with it counts) becomes a spawn point of the preset (0 to 65) at the object's "
     "x - 1 + offset x, y - 151 + offset y, named \"Spawn\", its id and a line feed, with the object's properties."},
};

// Both messages belong to the spawn family alone; its rows use no message shared with the trigger
// families.
const FunctionMessage* const kSpawnMessages[] = {&kNoPreset, &kTooManyPastables};

const ScriptFamily kSpawnFamily{
    "Spawn manager",
    "Enemies and pickups are placed as spawn points, which belong to the current level: each creates its entity "
    "when it scrolls into the band just outside the camera view (40 pixels to the left and above, 10 to the right "
    "and below), once per approach, and again after its entity is gone and its respawn timer has run out. Points "
    "come from the level file, from a tiled level's objects through the pastable table the level script fills, "
    "or from these functions.",
    kSpawnRows, kSpawnMessages};

}  // namespace

void RegisterTriggerFunctions(lua_State* L, EntityManager* const* manager) {
    // The proxy and zone families share one slot, which holds the address of the entity manager
    // pointer. Each function in them checks for a missing manager through OwnerInSlot.
    RegisterFamilyWithSlot(L, kProxyFamily, manager);
    RegisterFamilyWithSlot(L, kZoneFamily, manager);
}

void RegisterSpawnManagerFunctions(lua_State* L, SpawnManager* const* manager) {
    // The spawn family gets its own slot, pointing at the spawn manager and kept apart from the
    // entity manager's.
    RegisterFamilyWithSlot(L, kSpawnFamily, manager);
}
