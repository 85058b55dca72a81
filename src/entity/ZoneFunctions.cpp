// Lua families of the zones: RootZone_, Checkpoint_, DamageZone_,
// Ladder_Create, Push_Create, Slide_, Slip_Create and Water_Create. The
// entity manager whose special lists receive new zones is the families'
// upvalue. Rectangles are left, top, right, bottom unless the function says
// x, y, w, h.

#include <memory>

#include "entity/EntityManager.h"
#include "entity/Zones.h"
#include "script/DataLibrary.h"
#include "script/LuaBinding.h"

namespace {

// --- Making zones

// Hands `zone` to the named special list under its own name; the zone, or
// null when there is no manager or the list refused it (it is destroyed).
template <class Zone>
Zone* Register(lua_State* L, const char* listName, std::unique_ptr<Zone> zone) {
    // The manager comes from the family's upvalue slot; when it is missing, the zone is dropped
    // here without being offered to any list.
    EntityManager* manager = OwnerInSlot<EntityManager>(L);
    if (!manager) return nullptr;
    // The name is copied out first because the same call moves the zone away, and argument
    // evaluation order is unspecified, so reading it through the pointer inside that call could
    // find the pointer already moved.
    const std::string name = zone->GetName();
    return manager->RegisterSpecialObject(listName, name.c_str(), std::move(zone));
}

// A zone named by argument 1 with the rectangle of arguments 2 to 5.
template <class Zone>
std::unique_ptr<Zone> MakeZone(const ScriptArgs& args) {
    // Argument 1 becomes the name as given, empty or not; arguments 2 to 5 are handed over in
    // order as left, top, right and bottom.
    auto zone = std::make_unique<Zone>();
    zone->SetName(args.Text(1));
    zone->SetRectangle(args.Float(2), args.Float(3), args.Float(4), args.Float(5));
    return zone;
}

// --- Typed access to the active object

RootZone* ActiveZone(const char* function) {
    // Accepts an active object whose type passes TypeIn over kZone and kZoneLast; the function's
    // name goes along to ActiveAs.
    return ActiveAs<RootZone>(function, TypeIn<ObjectType::kZone, ObjectType::kZoneLast>);
}

Checkpoint* ActiveCheckpoint(const char* function) {
    return ActiveAs<Checkpoint>(function, TypeIn<ObjectType::kCheckpoint>);
}

// --- RootZone_

// Four zeros for anything that is not a zone.
int RootZone_GetHitbox(lua_State* L, const ScriptArgs&) {
    // Starting from zeros lets the same four pushes serve both cases, so Lua always receives
    // exactly four numbers, matching the count returned.
    float edges[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (RootZone* zone = ActiveZone("RootZone_GetHitbox")) {
        edges[0] = zone->GetLeft();
        edges[1] = zone->GetTop();
        edges[2] = zone->GetRight();
        edges[3] = zone->GetBottom();
    }
    for (float edge : edges) lua_pushnumber(L, edge);
    return 4;
}

int RootZone_SetHitbox(lua_State*, const ScriptArgs& args) {
    // There is no name argument here, so the edges start at argument 1 rather than 2 as in
    // MakeZone; a non-zone active object leaves everything unchanged.
    if (RootZone* zone = ActiveZone("RootZone_SetHitbox"))
        zone->SetRectangle(args.Float(1), args.Float(2), args.Float(3), args.Float(4));
    return 0;
}

// --- Checkpoint_

// An empty name keeps the class's own, "Checkpoint". The new checkpoint
// becomes the active object, the creator's saved on the stack.
int Checkpoint_Create(lua_State* L, const ScriptArgs& args) {
    auto checkpoint = std::make_unique<Checkpoint>();
    if (args.TextLength(1) > 0) checkpoint->SetName(args.Text(1));
    const float x = args.Float(2), y = args.Float(3);
    // Width and height become edges: x 10, y 20, w 30, h 5 give left 10, top 20, right 40, bottom
    // 25.
    checkpoint->SetRectangle(x, y, x + args.Float(4), y + args.Float(5));
    Checkpoint* created = Register(L, "Checkpoint List", std::move(checkpoint));
    // A refused checkpoint returns before any push, so the active-object stack is left as it was,
    // unlike DamageZone_Create.
    if (!created) return 0;
    // Without a script library the checkpoint stays registered but does not become the active
    // object.
    if (DataLibrary* library = ScriptLibrary()) library->PushActiveEntity(created);
    return 0;
}

int GetIsActivated(lua_State* L, const ScriptArgs&, Checkpoint& checkpoint) {
    return ReturnBool(L, checkpoint.IsActivated());
}

// Argument 1 holds the property name, so a setter's values start at argument 2.
int SetRespawnLocation(lua_State*, const ScriptArgs& args, Checkpoint& checkpoint) {
    checkpoint.SetRespawnLocation(args.Float(2), args.Float(3));
    return 0;
}

int SetCamera(lua_State*, const ScriptArgs& args, Checkpoint& checkpoint) {
    checkpoint.SetCameraLocation(args.Float(2), args.Float(3));
    return 0;
}

// Checkpoint_GetProperty looks up its argument 1 among these names.
const ScriptProperty<Checkpoint> kCheckpointGetters[] = {
    {"IsActivated", "", "bool", GetIsActivated, "Whether the player has touched it."},
};

const ScriptProperty<Checkpoint> kCheckpointSetters[] = {
    {"Respawn Location", "x, y", "", SetRespawnLocation, "Where the player reappears after dying."},
    {"Camera", "x, y", "", SetCamera, "Where the camera starts when the player reappears."},
};

// Both sets share this finder, so reading and writing accept the same active objects.
constexpr auto CheckpointFinder = FindActive<Checkpoint, TypeIn<ObjectType::kCheckpoint>>;
// Only the getter set names kGetterNoMatch for an unknown name; the setter set below passes no
// such entry.
const PropertySet<Checkpoint> kCheckpointGetterSet{"Checkpoint_GetProperty", kCheckpointGetters,
                                                   CheckpointFinder, kGetterNoMatch};
const PropertySet<Checkpoint> kCheckpointSetterSet{"Checkpoint_SetProperty", kCheckpointSetters,
                                                   CheckpointFinder};

int Checkpoint_Activate(lua_State* , const ScriptArgs&) {
    // When the active object is not a checkpoint, nothing is activated.
    if (Checkpoint* checkpoint = ActiveCheckpoint("Checkpoint_Activate")) checkpoint->Activate();
    return 0;
}

// --- DamageZone_

// The creator's active object is saved even when the call then fails.
int DamageZone_Create(lua_State* L, const ScriptArgs& args) {
    DataLibrary* library = ScriptLibrary();
    // The push comes before the argument check and before the zone exists, which is why null is
    // pushed and the new zone is only set active at the end.
    if (library) library->PushActiveEntity(nullptr);
    if (!ArgsFit(L, args)) return 0;
    auto zone = std::make_unique<DamageZone>();
    // No rectangle is given at creation; scripts set it afterwards through the Rectangle or
    // RectangleWH property.
    zone->SetName(args.Text(1));
    DamageZone* created = Register(L, "Damage Zone List", std::move(zone));
    // When the list refuses the zone it is destroyed, and nothing replaces what was pushed above.
    if (created && library) library->SetActiveObject(created);
    return 0;
}

int SetRectangle(lua_State*, const ScriptArgs& args, DamageZone& zone) {
    // Arguments 2 to 5 are edges as given; RectangleWH takes a corner and size instead.
    zone.SetRectangle(args.Float(2), args.Float(3), args.Float(4), args.Float(5));
    return 0;
}

int SetRectangleWH(lua_State*, const ScriptArgs& args, DamageZone& zone) {
    const float x = args.Float(2), y = args.Float(3);
    // x 5, y 5, w 10, h 2 give left 5, top 5, right 15, bottom 7.
    zone.SetRectangle(x, y, x + args.Float(4), y + args.Float(5));
    return 0;
}

int SetDamageToPlayer(lua_State*, const ScriptArgs& args, DamageZone& zone) {
    zone.SetDamageToPlayer(args.Int(2));
    return 0;
}

int SetIsDeathPit(lua_State*, const ScriptArgs& args, DamageZone& zone) {
    zone.SetDeathPit(args.Bool(2));
    return 0;
}

// Damage zones have setters only; no getter set is built for them.
const ScriptProperty<DamageZone> kDamageZoneSetters[] = {
    {"Rectangle", "left, top, right, bottom", "", SetRectangle, "Its area by its edges."},
    {"RectangleWH", "x, y, w, h", "", SetRectangleWH, "Its area by corner and size."},
    {"DamageToPlayer", "damage", "", SetDamageToPlayer, "What touching it costs the player."},
    {"IsDeathPit", "bool", "", SetIsDeathPit, "A pit kills the player outright."},
};

// Only a damage zone: any other active object gets the wrong-type message
// and is left alone.
const PropertySet<DamageZone> kDamageZoneSetterSet{
    "DamageZone_SetProperty", kDamageZoneSetters, FindActive<DamageZone, TypeIn<ObjectType::kDamageZone>>,
    NoMatch{"%s: Cannot resolve %s with %i args.\n", Mute::Never, Result::Nothing}};

// --- Ladder, push, slide, slip and water zones

int Ladder_Create(lua_State* L, const ScriptArgs& args) {
    // The ladder is not made active, and the result of Register is not needed, since a refusal has
    // already destroyed it.
    Register(L, "Ladder List", MakeZone<LadderZone>(args));
    return 0;
}

int Push_Create(lua_State* L, const ScriptArgs& args) {
    auto zone = MakeZone<PushZone>(args);
    // Arguments 6 and 7 are the push's x and y parts.
    zone->SetPush(args.Float(6), args.Float(7));
    Register(L, "Push List", std::move(zone));
    return 0;
}

// Both frictions from argument 6; argument 7 replaces the rightward one,
// argument 8 is a lifetime in ticks.
int Slide_Create(lua_State* L, const ScriptArgs& args) {
    auto zone = MakeZone<SlideZone>(args);
    zone->SetFrictionLeft(args.Float(6));
    // With seven arguments ending 0.5, 0.8 the left friction is 0.5 and the right 0.8; with six
    // ending 0.5 both are 0.5.
    zone->SetFrictionRight(args.Float(args.Count() >= 7 ? 7 : 6));
    // Since the count must reach 8, a lifetime always comes with a right friction in argument 7.
    if (args.Count() >= 8) zone->SetExpiryTick(ZoneExpiryAfter(args.Int(8)));
    Register(L, "Slide List", std::move(zone));
    return 0;
}

// The smallest of 1.0 and the leftward frictions of the slide zones that
// hold the point, so a friction above 1.0 never prevails.
int Slide_GetPrevailingFriction(lua_State* L, const ScriptArgs& args) {
    const float x = args.Float(1), y = args.Float(2);
    // Starting at 1.0 caps the result: holding zones with leftward 0.6 and 0.3 give 0.3, one with
    // 1.5 alone gives 1.0, and no manager, no list or no holding zone also give 1.0.
    float friction = 1.0f;
    EntityManager* manager = OwnerInSlot<EntityManager>(L);
    // The list is found by name on every call.
    if (EntityList* slides = manager ? manager->FindSpecialList("Slide List") : nullptr) {
        for (auto walk = slides->StartWalk(); RootEntity* e = walk.Next();) {
            // Members that are not SlideZones fail the cast and are skipped; only the leftward
            // friction is compared, never the rightward one.
            auto* zone = dynamic_cast<SlideZone*>(e);
            if (zone && zone->ContainsPoint(x, y) && zone->GetFrictionLeft() < friction)
                friction = zone->GetFrictionLeft();
        }
    }
    return ReturnNumber(L, friction);
}

// Argument 6 is a lifetime in ticks.
int Slip_Create(lua_State* L, const ScriptArgs& args) {
    auto zone = MakeZone<SlipZone>(args);
    // With six or more arguments the sixth sets the expiry tick through ZoneExpiryAfter; with five
    // the expiry tick is not set here.
    if (args.Count() >= 6) zone->SetExpiryTick(ZoneExpiryAfter(args.Int(6)));
    Register(L, "Slip List", std::move(zone));
    return 0;
}

int Water_Create(lua_State* L, const ScriptArgs& args) {
    // Like ladders, water zones are not made active.
    Register(L, "Water List", MakeZone<WaterZone>(args));
    return 0;
}

// Each row gives the Lua name, its handler or property set, the argument text, the result text and
// a description, some rows adding a trailing check or refusal entry.
constexpr ScriptFunction kZoneRows[] = {
    {"Ladder_Create", Ladder_Create, "name, left, top, right, bottom", "", "Makes a ladder the player can climb."},
    {"Checkpoint_Create", Checkpoint_Create, "name, x, y, w, h, ...", "",
     "Makes a checkpoint (an empty name keeps \"Checkpoint\") and pushes it as the active object; the player "
     "respawns at the last one touched."},
    {"Checkpoint_GetProperty", kCheckpointGetterSet, "name", "the property's values",
     "Reads a property of the active checkpoint.", kCheckedNil},
    {"Checkpoint_SetProperty", kCheckpointSetterSet, "name, ...", "", "Sets a property of the active checkpoint."},
    {"Checkpoint_Activate", Checkpoint_Activate, "", "", "Activates the active checkpoint as if touched.",
     kUnchecked},
    {"DamageZone_Create", DamageZone_Create, "name", "",
     "Makes a damage zone and makes it the active object; the creator's active object is pushed even when the "
     "call fails.",
     Refusal{&kBadArgs, Result::Nothing, 0, true}},
    {"DamageZone_SetProperty", kDamageZoneSetterSet, "name, ...", "", "Sets a property of the active damage zone."},
    {"Slip_Create", Slip_Create, "name, left, top, right, bottom[, ticks, ...]", "",
     "Makes a slippery zone, for `ticks` when given."},
    {"Push_Create", Push_Create, "name, left, top, right, bottom, push x, push y", "",
     "Makes a zone that pushes the player by (push x, push y) each tick."},
    {"Slide_Create", Slide_Create, "name, left, top, right, bottom, friction[, right friction[, ticks, ...]]", "",
     "Makes a slide zone: `friction` leftward and, unless `right friction` is given, rightward; for `ticks` when "
     "given."},
    {"Slide_GetPrevailingFriction", Slide_GetPrevailingFriction, "x, y", "friction",
     "The lowest leftward friction of the slide zones holding the point, at most 1.", kCheckedNil},
};

// These rows form a family of their own, registered by RegisterWaterAndRootZoneFunctions, so
// either family can be installed without the other.
constexpr ScriptFunction kWaterAndRootZoneRows[] = {
    {"Water_Create", Water_Create, "name, left, top, right, bottom", "", "Makes a water zone the player swims in."},
    {"RootZone_GetHitbox", RootZone_GetHitbox, "", "left, top, right, bottom",
     "The active zone's rectangle (four zeros when the active object is no zone).", kUnchecked},
    {"RootZone_SetHitbox", RootZone_SetHitbox, "left, top, right, bottom, ...", "",
     "Moves the active zone to the rectangle."},
};

// Both families share this list, which holds only the wrong-type message.
const FunctionMessage* const kZoneMessages[] = {&kWrongType};

const ScriptFamily kZoneFamily{
    "Zones",
    "Zones are invisible rectangles that change what the player does inside them: ladders, checkpoints, "
    "damage zones and pits, slippery, pushing and sliding floors. A new zone goes to its list in the entity "
    "manager under its own name. Rectangles are left, top, right, bottom unless the function says x, y, w, h.",
    kZoneRows, kZoneMessages};

const ScriptFamily kWaterAndRootZoneFamily{
    "Water and zone rectangles",
    "Water zones, and reading or moving the active zone's rectangle (any zone type).",
    kWaterAndRootZoneRows, kZoneMessages};

}  // namespace

// The manager arrives as the address of a pointer and becomes the family's upvalue, read back by
// OwnerInSlot; Register and Slide_GetPrevailingFriction both handle it being null.
void RegisterZoneFunctions(lua_State* L, EntityManager* const* manager) {
    RegisterFamilyWithSlot(L, kZoneFamily, manager);
}

// Uses the same manager slot, registered for the water and rectangle functions only.
void RegisterWaterAndRootZoneFunctions(lua_State* L, EntityManager* const* manager) {
    RegisterFamilyWithSlot(L, kWaterAndRootZoneFamily, manager);
}
