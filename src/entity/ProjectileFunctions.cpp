// Lua family Proj_: creating projectiles and reading or changing them while
// they are the active object (any type from 200 to 299), the program-wide
// siphon, and the buster shot a buster target is reacting to. The entity
// manager is the family's upvalue.

#include <strings.h>

#include <cstring>

#include "entity/EntityManager.h"
#include "entity/RootProjectile.h"
#include "script/DataLibrary.h"
#include "script/LuaBinding.h"

namespace {

using P = RootProjectile;
using H = HitboxRecord;

// --- Setters ----------------------------------------------------------------------

int SetDespawnTimer(lua_State*, const ScriptArgs& a, P& p) {
    p.SetDespawnTimer(a.Int(2));
    return 0;
}
int SetTargetFlags(lua_State*, const ScriptArgs& a, P& p) {
    // Only the low eight bits are flags.
    p.SetTargetFlags(static_cast<uint8_t>(static_cast<uint32_t>(a.Int(2)) & 0xFFu));
    return 0;
}
int SetIgnoreDamage(lua_State*, const ScriptArgs& a, P& p) {
    p.SetIgnoreDamage(a.Bool(2));
    return 0;
}
int SetDamage(lua_State*, const ScriptArgs& a, P& p) {
    p.SetDamage(a.Int(2));
    return 0;
}
int SetIsBuster(lua_State*, const ScriptArgs& a, P& p) {
    p.SetBuster(a.Bool(2));
    return 0;
}
int SetBusterTarget(lua_State*, const ScriptArgs& a, P& p) {
    p.SetBusterTarget(a.Bool(2), a.String(3));
    return 0;
}
int SetBusterBlocker(lua_State*, const ScriptArgs& a, P& p) {
    p.SetBusterBlocker(a.Bool(2));
    return 0;
}
int SetIgnoreClips(lua_State*, const ScriptArgs& a, P& p) {
    p.SetIgnoreClips(a.Bool(2));
    return 0;
}
int SetPosition(lua_State*, const ScriptArgs& a, P& p) {
    p.SetPosition(a.Float(2), a.Float(3));
    return 0;
}
int SetDimensions(lua_State*, const ScriptArgs& a, P& p) {
    p.SetOffsets(a.Float(2), a.Float(3), a.Float(4), a.Float(5));
    return 0;
}
// The third value is read and ignored.
int SetSpeeds(lua_State*, const ScriptArgs& a, P& p) {
    p.SetSpeeds(a.Float(2), a.Float(3));
    return 0;
}
int SetLogicScript(lua_State*, const ScriptArgs& a, P& p) {
    p.SetLogicScript(a.String(2));
    return 0;
}
int SetRenderScript(lua_State*, const ScriptArgs& a, P& p) {
    p.SetRenderScript(a.String(2));
    return 0;
}
int SetBlockScript(lua_State*, const ScriptArgs& a, P& p) {
    p.SetBlockScript(a.String(2));
    return 0;
}
int SetImpactScript(lua_State*, const ScriptArgs& a, P& p) {
    p.SetImpactScript(a.String(2));
    return 0;
}
int SetResetScript(lua_State*, const ScriptArgs& a, P& p) {
    p.SetResetScript(a.String(2));
    return 0;
}
int SetHitPlayerScript(lua_State*, const ScriptArgs& a, P& p) {
    p.SetHitPlayerScript(a.String(2));
    return 0;
}
int SetRenderFrame(lua_State*, const ScriptArgs& a, P& p) {
    p.SetRenderFrame(a.Text(2), a.Int(3), a.Float(4), a.Float(5));
    return 0;
}
int SetFlipFlag(lua_State*, const ScriptArgs& a, P& p) {
    p.SetFlipFlag(a.Int(2));
    return 0;
}
int SetDrawingOffsets(lua_State*, const ScriptArgs& a, P& p) {
    p.SetDrawingOffsets(a.Float(2), a.Float(3));
    return 0;
}
int SetAnimationPath(lua_State*, const ScriptArgs& a, P& p) {
    p.SetAnimationLibraryPath(a.String(2));
    return 0;
}
int SetSelfDestruct(lua_State*, const ScriptArgs& a, P& p) {
    p.SetDestruct(a.Bool(2));
    return 0;
}
int SetInvincibleTimer(lua_State*, const ScriptArgs& a, P& p) {
    p.SetInvincibleTimer(a.Bool(2), a.Int(3));
    return 0;
}
int SetBlockOffscreen(lua_State*, const ScriptArgs& a, P& p) {
    p.SetBlockOffscreenDestruction(a.Bool(2));
    return 0;
}
int ResetAnimationTimer(lua_State*, const ScriptArgs&, P& p) {
    p.ResetAnimationTimer();
    return 0;
}
int SetIsReflecting(lua_State*, const ScriptArgs& a, P& p) {
    p.SetReflecting(a.Bool(2));
    return 0;
}
int IgnoreNoAnimationError(lua_State*, const ScriptArgs&, P& p) {
    p.SetIgnoreMissingAnimation(true);
    return 0;
}
int SetIsObstacle(lua_State*, const ScriptArgs& a, P& p) {
    p.SetObstacle(a.Bool(2));
    return 0;
}
int SetRotation(lua_State*, const ScriptArgs& a, P& p) {
    p.SetRotation(a.Float(2));
    return 0;
}
int SetForceWhite(lua_State*, const ScriptArgs& a, P& p) {
    p.SetForceWhite(a.Bool(2));
    return 0;
}
int SetUnderlay(lua_State*, const ScriptArgs& a, P& p) {
    p.SetUnderlay(a.Float(2), a.Float(3), a.Float(4));
    return 0;
}
int SetImmuneToInterception(lua_State*, const ScriptArgs& a, P& p) {
    p.SetImmuneToInterception(a.Bool(2));
    return 0;
}
int SetAlwaysPersist(lua_State*, const ScriptArgs& a, P& p) {
    p.SetAlwaysPersist(a.Bool(2));
    return 0;
}
int SetNeverPersist(lua_State*, const ScriptArgs& a, P& p) {
    p.SetNeverPersist(a.Bool(2));
    return 0;
}
int SetIsMagnetic(lua_State*, const ScriptArgs& a, P& p) {
    p.SetMagnetic(a.Bool(2));
    return 0;
}

const PropertyRow<P> kSetters[] = {
    {"DespawnTimer", 2, SetDespawnTimer},
    {"TargetFlags", 2, SetTargetFlags},
    {"IgnoreDamage", 2, SetIgnoreDamage},
    {"Damage", 2, SetDamage},
    {"IsBuster", 2, SetIsBuster},
    {"BusterTarget", 3, SetBusterTarget},
    {"BusterBlocker", 2, SetBusterBlocker},
    {"IgnoreClips", 2, SetIgnoreClips},
    {"Position", 3, SetPosition},
    {"Dimensions", 5, SetDimensions},
    {"Speeds", 4, SetSpeeds},
    {"LogicScript", 2, SetLogicScript},
    {"RenderScript", 2, SetRenderScript},
    {"BlockScript", 2, SetBlockScript},
    {"ImpactScript", 2, SetImpactScript},
    {"DestructScript", 2, SetImpactScript},
    {"ResetScript", 2, SetResetScript},
    {"HitPlayerScript", 2, SetHitPlayerScript},
    {"RenderFrame", 5, SetRenderFrame},
    {"FlipFlag", 2, SetFlipFlag},
    {"AnimationDrawingOffsets", 3, SetDrawingOffsets},
    {"AnimationLibraryPath", 2, SetAnimationPath},
    {"SelfDestruct", 2, SetSelfDestruct},
    {"InvincibleTimer", 3, SetInvincibleTimer},
    {"BlockAutoOffscreenDestruction", 2, SetBlockOffscreen},
    {"ResetAnimationTimer", 1, ResetAnimationTimer},
    {"IsReflecting", 2, SetIsReflecting},
    {"IgnoreNoAnimationError", 1, IgnoreNoAnimationError},
    {"IsObstacle", 2, SetIsObstacle},
    {"Rotation", 2, SetRotation},
    {"ForceWhite", 2, SetForceWhite},
    {"ShowUnderlay", 4, SetUnderlay},
    {"ImmuneToInterception", 2, SetImmuneToInterception},
    {"AlwaysPersist", 2, SetAlwaysPersist},
    {"NeverPersist", 2, SetNeverPersist},
    {"IsMagnetic", 2, SetIsMagnetic},
};

const PropertyTable<P> kSetterTable{"Proj_SetProperty", kSetters, SetterNoMatch};

// --- Getters ----------------------------------------------------------------------

int GetLifetime(lua_State* L, const ScriptArgs&, P& p) { return ReturnInteger(L, p.GetLifetime()); }
int GetPosition(lua_State* L, const ScriptArgs&, P& p) {
    lua_pushnumber(L, p.GetX());
    lua_pushnumber(L, p.GetY());
    return 2;
}
int GetCenter(lua_State* L, const ScriptArgs&, P& p) {
    const H& b = p.Hitbox();
    lua_pushnumber(L, (b[H::kLeft] + b[H::kRight]) / 2.0f);
    lua_pushnumber(L, (b[H::kTop] + b[H::kBottom]) / 2.0f);
    return 2;
}
int GetSpeeds(lua_State* L, const ScriptArgs&, P& p) {
    lua_pushnumber(L, p.GetSpeedX());
    lua_pushnumber(L, p.GetSpeedY());
    lua_pushnumber(L, p.GetSpeedZ());
    return 3;
}
int GetWidthAndHeight(lua_State* L, const ScriptArgs&, P& p) {
    const H& b = p.Hitbox();
    lua_pushnumber(L, b[H::kRight] - b[H::kLeft]);
    lua_pushnumber(L, b[H::kBottom] - b[H::kTop]);
    return 2;
}
int GetIsReflecting(lua_State* L, const ScriptArgs&, P& p) { return ReturnBool(L, p.IsReflecting()); }
int GetIgnoreClips(lua_State* L, const ScriptArgs&, P& p) { return ReturnBool(L, p.GetIgnoreClips()); }
int GetIsSideBlocked(lua_State* L, const ScriptArgs& a, P& p) { return ReturnBool(L, p.IsSideBlocked(a.Int(2))); }
int GetHitLastTick(lua_State* L, const ScriptArgs&, P& p) {
    return ReturnBool(L, p.GetId() != 0 && RootProjectile::LastPlayerHitId() == p.GetId());
}
int GetIsOnScreen(lua_State* L, const ScriptArgs&, P& p) { return ReturnBool(L, p.IsOnScreen()); }

const PropertyRow<P> kGetters[] = {
    {"Lifetime", 1, GetLifetime},
    {"Position", 1, GetPosition},
    {"Center", 1, GetCenter},
    {"Speeds", 1, GetSpeeds},
    {"WidthAndHeight", 1, GetWidthAndHeight},
    {"IsReflecting", 1, GetIsReflecting},
    {"IgnoreClips", 1, GetIgnoreClips},
    {"IsSideBlocked", 2, GetIsSideBlocked},
    {"HitLastTick", 1, GetHitLastTick},
    {"IsOnScreen", 1, GetIsOnScreen},
};

// An unknown property or count prints the family's cannot-resolve message
// and gives nil, as a failed read does everywhere in this family.
const PropertyTable<P> kGetterTable{"Proj_GetProperty", kGetters,
                                    [](lua_State* L, const char* function, const char* name, int totalArgs) {
                                        SetterNoMatch(L, function, name, totalArgs);
                                        return ReturnNil(L);
                                    }};

// --- Functions --------------------------------------------------------------------

int Proj_Create(lua_State* L) {
    ScriptArgs args(L);
    DataLibrary* library = ScriptLibrary();
    // Pushed before the check: scripts pop after every call, failed or not.
    if (library) library->PushActiveEntity(library->GetActiveObject());
    if (!CheckArgs(args, "Proj_Create", 1)) return 0;
    EntityManager* manager = OwnerInSlot<EntityManager>(L);
    if (!manager || !library) return 0;
    auto made = std::make_unique<RootProjectile>();
    made->SetName(args.Text(1));
    RootProjectile* projectile = manager->RegisterProjectile(args.Text(1), std::move(made));
    if (!projectile) return 0;
    library->SetActiveObject(projectile);
    return 0;
}

int Proj_SetProperty(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgsAtLeast(args, "Proj_SetProperty", 1)) return 0;
    // The siphon is program-wide: no projectile needs to be active.
    const char* name = args.TextOrNull(1);
    if (name && std::strcmp(name, "Siphon Activity") == 0 && args.Count() == 2) {
        RootProjectile::GetSiphon().active = args.Bool(2);
        return 0;
    }
    if (name && std::strcmp(name, "Siphon Position") == 0 && args.Count() == 3) {
        RootProjectile::GetSiphon().x = args.Float(2);
        RootProjectile::GetSiphon().y = args.Float(3);
        return 0;
    }
    RootProjectile* projectile = RootProjectile::ActiveProjectile("Proj_SetProperty");
    if (!projectile) return 0;
    return DispatchProperty(L, args, kSetterTable, *projectile);
}

int Proj_GetProperty(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgsAtLeast(args, "Proj_GetProperty", 1)) return ReturnNil(L);
    RootProjectile* projectile = RootProjectile::ActiveProjectile("Proj_GetProperty");
    if (!projectile) return ReturnNil(L);
    // These two have always been asked for in any letter case.
    const char* name = args.TextOrNull(1);
    if (name && args.Count() == 1 && strcasecmp(name, "Description") == 0)
        return ReturnString(L, projectile->GetDescription().c_str());
    if (name && args.Count() == 1 && strcasecmp(name, "Damage") == 0)
        return ReturnInteger(L, projectile->GetDamage());
    return DispatchProperty(L, args, kGetterTable, *projectile);
}

int Proj_RunMove(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgs(args, "Proj_RunMove", 3)) return ReturnNil(L);
    if (RootProjectile* p = RootProjectile::ActiveProjectile("Proj_RunMove"))
        p->RunMove(args.Float(1), args.Float(2), args.Float(3));
    return 0;
}

int Proj_RunWallCrawl(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgs(args, "Proj_RunWallCrawl", 1)) return ReturnNil(L);
    if (RootProjectile* p = RootProjectile::ActiveProjectile("Proj_RunWallCrawl")) p->RunWallCrawl(args.Int(1));
    return 0;
}

int Proj_Impact(lua_State*) {
    if (RootProjectile* p = RootProjectile::ActiveProjectile("Proj_Impact")) {
        p->SetDestruct(true);
        p->OnImpact();
    }
    return 0;
}

int Proj_PushShotDown(lua_State*) {
    DataLibrary* library = ScriptLibrary();
    if (!library) return 0;
    library->PushActiveEntity(RootProjectile::GetCurrentShot());
    return 0;
}

const LuaFunctionRow kRows[] = {
    {"Proj_Create", Proj_Create},
    {"Proj_SetProperty", Proj_SetProperty},
    {"Proj_GetProperty", Proj_GetProperty},
    {"Proj_RunMove", Proj_RunMove},
    {"Proj_RunWallCrawl", Proj_RunWallCrawl},
    {"Proj_Impact", Proj_Impact},
    {"Proj_PushShotDown", Proj_PushShotDown},
};

}  // namespace

void RegisterProjectileFunctions(lua_State* L, EntityManager* const* manager) {
    RegisterFunctionsWithSlot(L, kRows, manager);
}
