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
    EntityManager* manager = OwnerInSlot<EntityManager>(L);
    if (!manager) return nullptr;
    const std::string name = zone->GetName();
    return manager->RegisterSpecialObject(listName, name.c_str(), std::move(zone));
}

// A zone named by argument 1 with the rectangle of arguments 2 to 5.
template <class Zone>
std::unique_ptr<Zone> MakeZone(const ScriptArgs& args) {
    auto zone = std::make_unique<Zone>();
    zone->SetName(args.Text(1));
    zone->SetRectangle(args.Float(2), args.Float(3), args.Float(4), args.Float(5));
    return zone;
}

// --- Typed access to the active object

RootZone* ActiveZone(const char* function) {
    return ActiveAs<RootZone>(function, TypeIn<ObjectType::kZone, ObjectType::kZoneLast>);
}

Checkpoint* ActiveCheckpoint(const char* function) {
    return ActiveAs<Checkpoint>(function, TypeIn<ObjectType::kCheckpoint>);
}

// --- RootZone_

// Four zeros for anything that is not a zone.
int RootZone_GetHitbox(lua_State* L) {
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

int RootZone_SetHitbox(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgsAtLeast(args, "RootZone_SetHitbox", 4)) return 0;
    if (RootZone* zone = ActiveZone("RootZone_SetHitbox"))
        zone->SetRectangle(args.Float(1), args.Float(2), args.Float(3), args.Float(4));
    return 0;
}

// --- Checkpoint_

// An empty name keeps the class's own, "Checkpoint". The new checkpoint
// becomes the active object, the creator's saved on the stack.
int Checkpoint_Create(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgsAtLeast(args, "Checkpoint_Create", 5)) return 0;
    auto checkpoint = std::make_unique<Checkpoint>();
    if (args.TextLength(1) > 0) checkpoint->SetName(args.Text(1));
    const float x = args.Float(2), y = args.Float(3);
    checkpoint->SetRectangle(x, y, x + args.Float(4), y + args.Float(5));
    Checkpoint* created = Register(L, "Checkpoint List", std::move(checkpoint));
    if (!created) return 0;
    if (DataLibrary* library = ScriptLibrary()) library->PushActiveEntity(created);
    return 0;
}

int GetIsActivated(lua_State* L, const ScriptArgs&, Checkpoint& checkpoint) {
    return ReturnBool(L, checkpoint.IsActivated());
}

int SetRespawnLocation(lua_State*, const ScriptArgs& args, Checkpoint& checkpoint) {
    checkpoint.SetRespawnLocation(args.Float(2), args.Float(3));
    return 0;
}

int SetCamera(lua_State*, const ScriptArgs& args, Checkpoint& checkpoint) {
    checkpoint.SetCameraLocation(args.Float(2), args.Float(3));
    return 0;
}

const PropertyRow<Checkpoint> kCheckpointGetters[] = {
    {"IsActivated", 1, GetIsActivated},
};

const PropertyRow<Checkpoint> kCheckpointSetters[] = {
    {"Respawn Location", 3, SetRespawnLocation},
    {"Camera", 3, SetCamera},
};

const PropertyTable<Checkpoint> kCheckpointGetterTable{"Checkpoint_GetProperty", kCheckpointGetters,
                                                       GetterNoMatch};
const PropertyTable<Checkpoint> kCheckpointSetterTable{"Checkpoint_SetProperty", kCheckpointSetters,
                                                       SetterNoMatch};

int Checkpoint_GetProperty(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgs(args, "Checkpoint_GetProperty", 1)) return ReturnNil(L);
    Checkpoint* checkpoint = ActiveCheckpoint("Checkpoint_GetProperty");
    return checkpoint ? DispatchProperty(L, args, kCheckpointGetterTable, *checkpoint) : ReturnNil(L);
}

int Checkpoint_SetProperty(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgsAtLeast(args, "Checkpoint_SetProperty", 1)) return 0;
    Checkpoint* checkpoint = ActiveCheckpoint("Checkpoint_SetProperty");
    return checkpoint ? DispatchProperty(L, args, kCheckpointSetterTable, *checkpoint) : 0;
}

int Checkpoint_Activate(lua_State*) {
    if (Checkpoint* checkpoint = ActiveCheckpoint("Checkpoint_Activate")) checkpoint->Activate();
    return 0;
}

// --- DamageZone_

// The creator's active object is saved even when the call then fails.
int DamageZone_Create(lua_State* L) {
    ScriptArgs args(L);
    DataLibrary* library = ScriptLibrary();
    if (library) library->PushActiveEntity(nullptr);
    if (!CheckArgs(args, "DamageZone_Create", 1)) return 0;
    auto zone = std::make_unique<DamageZone>();
    zone->SetName(args.Text(1));
    DamageZone* created = Register(L, "Damage Zone List", std::move(zone));
    if (created && library) library->SetActiveObject(created);
    return 0;
}

int SetRectangle(lua_State*, const ScriptArgs& args, DamageZone& zone) {
    zone.SetRectangle(args.Float(2), args.Float(3), args.Float(4), args.Float(5));
    return 0;
}

int SetRectangleWH(lua_State*, const ScriptArgs& args, DamageZone& zone) {
    const float x = args.Float(2), y = args.Float(3);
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

const PropertyRow<DamageZone> kDamageZoneSetters[] = {
    {"Rectangle", 5, SetRectangle},
    {"RectangleWH", 5, SetRectangleWH},
    {"DamageToPlayer", 2, SetDamageToPlayer},
    {"IsDeathPit", 2, SetIsDeathPit},
};

const PropertyTable<DamageZone> kDamageZoneSetterTable{
    "DamageZone_SetProperty", kDamageZoneSetters, [](lua_State*, const char*, const char* name, int totalArgs) {
        Report(Mute::Never, "DamageZone_SetProperty: Cannot resolve %s with %i args.\n", name, totalArgs);
        return 0;
    }};

// Only a damage zone: any other active object gets the wrong-type message
// and is left alone.
int DamageZone_SetProperty(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgsAtLeast(args, "DamageZone_SetProperty", 1)) return 0;
    DamageZone* zone = ActiveAs<DamageZone>("DamageZone_SetProperty", TypeIn<ObjectType::kDamageZone>);
    return zone ? DispatchProperty(L, args, kDamageZoneSetterTable, *zone) : 0;
}

// --- Ladder, push, slide, slip and water zones

int Ladder_Create(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgs(args, "Ladder_Create", 5)) return 0;
    Register(L, "Ladder List", MakeZone<LadderZone>(args));
    return 0;
}

int Push_Create(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgs(args, "Push_Create", 7)) return 0;
    auto zone = MakeZone<PushZone>(args);
    zone->SetPush(args.Float(6), args.Float(7));
    Register(L, "Push List", std::move(zone));
    return 0;
}

// Both frictions from argument 6; argument 7 replaces the rightward one,
// argument 8 is a lifetime in ticks.
int Slide_Create(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgsAtLeast(args, "Slide_Create", 6)) return 0;
    auto zone = MakeZone<SlideZone>(args);
    zone->SetFrictionLeft(args.Float(6));
    zone->SetFrictionRight(args.Float(args.Count() >= 7 ? 7 : 6));
    if (args.Count() >= 8) zone->SetExpiryTick(ZoneExpiryAfter(args.Int(8)));
    Register(L, "Slide List", std::move(zone));
    return 0;
}

// The smallest of 1.0 and the leftward frictions of the slide zones that
// hold the point, so a friction above 1.0 never prevails.
int Slide_GetPrevailingFriction(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgs(args, "Slide_GetPrevailingFriction", 2)) return ReturnNil(L);
    const float x = args.Float(1), y = args.Float(2);
    float friction = 1.0f;
    EntityManager* manager = OwnerInSlot<EntityManager>(L);
    if (EntityList* slides = manager ? manager->FindSpecialList("Slide List") : nullptr) {
        for (auto walk = slides->StartWalk(); RootEntity* e = walk.Next();) {
            auto* zone = dynamic_cast<SlideZone*>(e);
            if (zone && zone->ContainsPoint(x, y) && zone->GetFrictionLeft() < friction)
                friction = zone->GetFrictionLeft();
        }
    }
    return ReturnNumber(L, friction);
}

// Argument 6 is a lifetime in ticks.
int Slip_Create(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgsAtLeast(args, "Slip_Create", 5)) return 0;
    auto zone = MakeZone<SlipZone>(args);
    if (args.Count() >= 6) zone->SetExpiryTick(ZoneExpiryAfter(args.Int(6)));
    Register(L, "Slip List", std::move(zone));
    return 0;
}

int Water_Create(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgs(args, "Water_Create", 5)) return 0;
    Register(L, "Water List", MakeZone<WaterZone>(args));
    return 0;
}

const LuaFunctionRow kZoneRows[] = {
    {"Ladder_Create", Ladder_Create},
    {"Checkpoint_Create", Checkpoint_Create},
    {"Checkpoint_GetProperty", Checkpoint_GetProperty},
    {"Checkpoint_SetProperty", Checkpoint_SetProperty},
    {"Checkpoint_Activate", Checkpoint_Activate},
    {"DamageZone_Create", DamageZone_Create},
    {"DamageZone_SetProperty", DamageZone_SetProperty},
    {"Slip_Create", Slip_Create},
    {"Push_Create", Push_Create},
    {"Slide_Create", Slide_Create},
    {"Slide_GetPrevailingFriction", Slide_GetPrevailingFriction},
};

const LuaFunctionRow kWaterAndRootZoneRows[] = {
    {"Water_Create", Water_Create},
    {"RootZone_GetHitbox", RootZone_GetHitbox},
    {"RootZone_SetHitbox", RootZone_SetHitbox},
};

}  // namespace

void RegisterZoneFunctions(lua_State* L, EntityManager* const* manager) {
    RegisterFunctionsWithSlot(L, kZoneRows, manager);
}

void RegisterWaterAndRootZoneFunctions(lua_State* L, EntityManager* const* manager) {
    RegisterFunctionsWithSlot(L, kWaterAndRootZoneRows, manager);
}
