// Lua family Player_: the current player's position, properties, control
// locks and emulation, damage, freezing, progress flags and camera
// channels. The entity manager (which holds the player) is the family's
// upvalue: the address of its slot, read at each call.

#include <lua.hpp>

#include <strings.h>

#include <cstring>

#include "actor/PlayerPony.h"
#include "entity/EntityManager.h"
#include "script/DataLibrary.h"
#include "script/LuaBinding.h"

using H = HitboxRecord;

namespace {

PlayerPony* ThePlayer(lua_State* L) {
    EntityManager* entities = OwnerInSlot<EntityManager>(L);
    return entities ? dynamic_cast<PlayerPony*>(entities->GetPlayer()) : nullptr;
}

// The text scripts and logs know this failure by, kept letter for letter.
constexpr FunctionMessage kSetPositionBadArgs{"%s:  Failed, invalid argument lmIst\n", Mute::Never};

// --- Player_GetProperty ------------------------------------------------------------

int GetDimensions(lua_State* L, const ScriptArgs&, PlayerPony& p) {
    HitboxRecord box;
    p.GetHitbox(box);
    lua_pushnumber(L, box[H::kLeft]);
    lua_pushnumber(L, box[H::kTop]);
    lua_pushnumber(L, box[H::kRight]);
    lua_pushnumber(L, box[H::kBottom]);
    return 4;
}
int GetCenter(lua_State* L, const ScriptArgs&, PlayerPony& p) {
    HitboxRecord box;
    p.GetHitbox(box);
    lua_pushnumber(L, (box[H::kLeft] + box[H::kRight]) / 2.0f);
    lua_pushnumber(L, (box[H::kTop] + box[H::kBottom]) / 2.0f);
    return 2;
}
int GetIsDying(lua_State* L, const ScriptArgs&, PlayerPony& p) { return ReturnBool(L, p.GetHealth() < 1); }
int GetIsInMech(lua_State* L, const ScriptArgs&, PlayerPony& p) { return ReturnBool(L, p.GetMech() != nullptr); }
int GetPressedFire(lua_State* L, const ScriptArgs&, PlayerPony& p) { return ReturnBool(L, p.GetPressedFire()); }
int GetPressedDash(lua_State* L, const ScriptArgs&, PlayerPony& p) { return ReturnBool(L, p.GetPressedDash()); }
int GetPressedJump(lua_State* L, const ScriptArgs&, PlayerPony& p) { return ReturnBool(L, p.GetPressedJump()); }
int GetFacing(lua_State* L, const ScriptArgs&, PlayerPony& p) { return ReturnNumber(L, p.IsFacingLeft() ? 1.0 : 0.0); }
int GetHealth(lua_State* L, const ScriptArgs&, PlayerPony& p) { return ReturnInteger(L, p.GetHealth()); }
int GetAtLeastOneWeapon(lua_State* L, const ScriptArgs&, PlayerPony& p) { return ReturnBool(L, p.HasAnyWeapon()); }
int GetIsFrozen(lua_State* L, const ScriptArgs&, PlayerPony& p) { return ReturnBool(L, p.IsFrozen()); }
int GetNeedsAmmo(lua_State* L, const ScriptArgs&, PlayerPony& p) { return ReturnBool(L, p.NeedsAmmo()); }

// The weapons, for level scripts and tests: the selection (-1 = buster)
// and a weapon's energy by index (-1 for an index with no weapon).
int GetSelectedWeapon(lua_State* L, const ScriptArgs&, PlayerPony& p) { return ReturnInteger(L, p.GetSelectedWeapon()); }
int GetWeaponEnergy(lua_State* L, const ScriptArgs& args, PlayerPony& p) {
    PlayerWeapon* weapon = p.GetWeapon(args.Int(2));
    return ReturnInteger(L, weapon ? weapon->GetEnergy() : -1);
}
int GetCharge(lua_State* L, const ScriptArgs&, PlayerPony& p) { return ReturnInteger(L, p.GetCharge()); }

const PropertyRow<PlayerPony> kGetters[] = {
    {"SelectedWeapon", 1, GetSelectedWeapon}, {"WeaponEnergy", 2, GetWeaponEnergy},
    {"Charge", 1, GetCharge},
    {"Dimensions", 1, GetDimensions},   {"Center", 1, GetCenter},
    {"IsDying", 1, GetIsDying},         {"IsInMech", 1, GetIsInMech},
    {"PressedFire", 1, GetPressedFire}, {"PressedDash", 1, GetPressedDash},
    {"PressedJump", 1, GetPressedJump}, {"Facing", 1, GetFacing},
    {"Health", 1, GetHealth},           {"AtLeastOneWeapon", 1, GetAtLeastOneWeapon},
    {"IsFrozen", 1, GetIsFrozen},       {"NeedsAmmo", 1, GetNeedsAmmo},
};
const PropertyTable<PlayerPony> kGetterTable{"Player_GetProperty", kGetters, SetterNoMatch};

// --- Player_SetProperty ------------------------------------------------------------

template <int Layer>
int SetLayer(lua_State*, const ScriptArgs& args, PlayerPony& p) {
    static const char* const kErrors[] = {
        "Player_SetProperty:  Error setting Animation %s\n",        "Player_SetProperty:  Error setting Boots Animation %s\n",
        "Player_SetProperty:  Error setting Chest Animation %s\n",  "Player_SetProperty:  Error setting Buster Animation %s\n",
        "Player_SetProperty:  Error setting Helmet Animation %s\n", "Player_SetProperty:  Error setting Animation %s\n"};
    const int32_t slot = args.Int(2);
    if (slot < 0 || slot >= PlayerPony::kAnimationSlots) return 0;
    if (!p.SetLayerAnimation(Layer, slot, args.Text(3))) Report(Mute::Never, kErrors[Layer], args.Text(3));
    return 0;
}
int SetChargeAnim(lua_State*, const ScriptArgs& args, PlayerPony& p) {
    const int32_t slot = args.Int(2);
    if (slot < 0 || slot > 1) return 0;
    if (!p.SetChargeAnimation(slot, args.Text(3)))
        Report(Mute::Never, "Player_SetProperty:  Error setting charge Animation %s\n", args.Text(3));
    return 0;
}
int SetCutsceneBypass(lua_State*, const ScriptArgs& args, PlayerPony& p) {
    p.SetCutsceneBypass(args.Bool(2));
    return 0;
}
int SetForceAnim(lua_State*, const ScriptArgs& args, PlayerPony& p) {
    p.SetForcedAnimation(args.Int(2), args.Int(3));
    return 0;
}
int SetXPush(lua_State*, const ScriptArgs& args, PlayerPony& p) {
    p.ApplyPush(args.Float(2), 0.0f, 0.0f);
    return 0;
}
int SetYPush(lua_State*, const ScriptArgs& args, PlayerPony& p) {
    p.ApplyPush(0.0f, args.Float(2), 0.0f);
    return 0;
}
int SetZPush(lua_State*, const ScriptArgs& args, PlayerPony& p) {
    p.ApplyPush(0.0f, 0.0f, args.Float(2));
    return 0;
}
int SetIsInWater(lua_State*, const ScriptArgs& args, PlayerPony& p) {
    p.SetInWater(args.Bool(2));
    return 0;
}
int SetScriptOffsets(lua_State*, const ScriptArgs& args, PlayerPony& p) {
    p.SetScriptOffsets(args.Float(2), args.Float(3));
    return 0;
}
int SetRenderOverOverlay(lua_State*, const ScriptArgs& args, PlayerPony& p) {
    p.SetRenderOverOverlay(args.Bool(2));
    return 0;
}
int SetRirudarur(lua_State*, const ScriptArgs& args, PlayerPony& p) {
    p.SetRirudarur(args.Bool(2));
    return 0;
}
int SetCancelCharge(lua_State*, const ScriptArgs&, PlayerPony& p) {
    p.CancelCharge();
    return 0;
}
int SetSelectWeapon(lua_State*, const ScriptArgs& args, PlayerPony& p) {
    p.SelectWeapon(args.Int(2));
    return 0;
}
int SetWeaponOwned(lua_State*, const ScriptArgs& args, PlayerPony& p) {
    p.SetWeaponOwned(args.Int(2), args.Bool(3));
    return 0;
}
int SetWeaponEnergy(lua_State*, const ScriptArgs& args, PlayerPony& p) {
    if (PlayerWeapon* weapon = p.GetWeapon(args.Int(2))) weapon->SetEnergy(args.Int(3));
    return 0;
}
int SetHealth(lua_State*, const ScriptArgs& args, PlayerPony& p) {
    p.SetHealth(args.Int(2));
    return 0;
}
template <int Number>
int SetUpgrade(lua_State*, const ScriptArgs& args, PlayerPony& p) {
    if (args.Bool(2)) {
        p.GiveUpgrade(Number);
    } else if (p.HasUpgrade(Number)) {
        p.ToggleUpgrade(Number);
    }
    return 0;
}
// Hand-over: "Lying Health" goes to the health bar "BrisaHealthBar" once the GUI exists.
int SetLyingHealth(lua_State*, const ScriptArgs&, PlayerPony&) { return 0; }
int SetLightRadius(lua_State*, const ScriptArgs& args, PlayerPony& p) {
    p.SetLightRadius(args.Float(2));
    return 0;
}

const PropertyRow<PlayerPony> kSetters[] = {
    {"CutsceneBypassCollisions", 2, SetCutsceneBypass},
    {"Animation", 3, SetLayer<PlayerPony::kLayerBody>},
    {"BootsAnimation", 3, SetLayer<PlayerPony::kLayerBoots>},
    {"ChestAnimation", 3, SetLayer<PlayerPony::kLayerChest>},
    {"ProtoAnimation", 3, SetLayer<PlayerPony::kLayerProto>},
    {"ChargeAnim", 3, SetChargeAnim},
    {"ForceAnim", 3, SetForceAnim},
    {"XPush", 2, SetXPush},
    {"YPush", 2, SetYPush},
    {"ZPush", 2, SetZPush},
    {"IsInWater", 2, SetIsInWater},
    {"ScriptOffsets", 3, SetScriptOffsets},
    {"RenderOverOverlay", 2, SetRenderOverOverlay},
    {"Rirudarur", 2, SetRirudarur},
    {"CancelCharge", 1, SetCancelCharge},
    {"SelectWeapon", 2, SetSelectWeapon},
    {"WeaponOwned", 3, SetWeaponOwned},
    {"WeaponEnergy", 3, SetWeaponEnergy},
    {"Health", 2, SetHealth},
    {"Upgrade_Boots", 2, SetUpgrade<PlayerPony::kBoots>},
    {"Upgrade_Buster", 2, SetUpgrade<PlayerPony::kBuster>},
    {"Upgrade_Chest", 2, SetUpgrade<PlayerPony::kChest>},
    {"Upgrade_Ammo", 2, SetUpgrade<PlayerPony::kAmmo>},
    {"Upgrade_Wings", 2, SetUpgrade<PlayerPony::kWings>},
    {"Lying Health", 2, SetLyingHealth},
    {"Light Radius", 2, SetLightRadius},
};
const PropertyTable<PlayerPony> kSetterTable{"Player_SetProperty", kSetters, SetterNoMatch};

// --- Functions ---------------------------------------------------------------------

int Player_PushSelf(lua_State* L) {
    PlayerPony* p = ThePlayer(L);
    if (DataLibrary* library = ScriptLibrary(); library && p) library->PushActiveEntity(p);
    return 0;
}

int Player_GetProperty(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgsAtLeast(args, "Player_GetProperty", 1)) return 0;
    PlayerPony* p = ThePlayer(L);
    return p ? DispatchProperty(L, args, kGetterTable, *p) : 0;
}

int Player_SetProperty(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgsAtLeast(args, "Player_SetProperty", 1)) return 0;
    PlayerPony* p = ThePlayer(L);
    if (!p) return 0;
    // The buster and helmet layers are named without regard to case.
    const char* name = args.Text(1);
    if (args.Count() == 3 && strcasecmp(name, "BusterAnimation") == 0)
        return SetLayer<PlayerPony::kLayerBuster>(L, args, *p);
    if (args.Count() == 3 && strcasecmp(name, "HelmetAnimation") == 0)
        return SetLayer<PlayerPony::kLayerHelmet>(L, args, *p);
    return DispatchProperty(L, args, kSetterTable, *p);
}

int Player_SetPosition(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgs(args, "Player_SetPosition", 3, kSetPositionBadArgs)) return 0;
    if (PlayerPony* p = ThePlayer(L)) p->SetPositionAutoCenter(args.Float(1), args.Float(2), args.Float(3));
    return 0;
}

int Player_GetPosition(lua_State* L) {
    PlayerPony* p = ThePlayer(L);
    if (!p) return 0;
    HitboxRecord box;
    p->GetHitbox(box);
    lua_pushnumber(L, box[H::kX]);
    lua_pushnumber(L, box[H::kY]);
    return 2;
}

int Player_GetCenter(lua_State* L) {
    PlayerPony* p = ThePlayer(L);
    if (!p) return 0;
    HitboxRecord box;
    p->GetHitbox(box);
    lua_pushnumber(L, (box[H::kLeft] + box[H::kRight]) / 2.0f);
    lua_pushnumber(L, (box[H::kTop] + box[H::kBottom]) / 2.0f);
    return 2;
}

int Player_Enable(lua_State* L) {
    if (PlayerPony* p = ThePlayer(L)) p->SetEnabled(true);
    return 0;
}

int Player_Disable(lua_State* L) {
    if (PlayerPony* p = ThePlayer(L)) p->SetEnabled(false);
    return 0;
}

int Player_SetCameraVars(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgs(args, "Player_SetCameraVars", 6)) return 0;
    if (PlayerPony* p = ThePlayer(L))
        p->SetCameraVars(args.Int(1), args.Float(2), args.Float(3), args.Int(4), args.Float(5), args.Float(6));
    return 0;
}

int Player_AddControlLock(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgs(args, "Player_AddControlLock", 1)) return 0;
    if (PlayerPony* p = ThePlayer(L)) p->AddControlLock(args.Text(1));
    return 0;
}

int Player_RemControlLock(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgs(args, "Player_RemControlLock", 1)) return 0;
    if (PlayerPony* p = ThePlayer(L)) p->RemoveControlLock(args.Text(1));
    return 0;
}

int Player_Freeze(lua_State* L) {
    if (PlayerPony* p = ThePlayer(L)) p->Freeze(30);
    return 0;
}

int Player_Damage(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgs(args, "Player_Damage", 1)) return 0;
    if (PlayerPony* p = ThePlayer(L)) p->SetPendingDamage(args.Int(1));
    return 0;
}

int Player_SetEmulation(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgsAtLeast(args, "Player_SetEmulation", 2)) return 0;
    PlayerPony* p = ThePlayer(L);
    if (!p) return 0;
    if (strcasecmp(args.Text(1), "WipeAll") == 0) {
        p->ClearEmulation();
    } else {
        p->SetEmulation(args.Text(1), args.Int(2));
    }
    return 0;
}

int Player_SetProgressFlags(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgs(args, "Player_SetProgressFlags", 1)) return 0;
    if (PlayerPony* p = ThePlayer(L)) p->SetProgressFlags(static_cast<uint16_t>(args.Int(1) & 0xFFFF));
    return 0;
}

int Player_GetProgressFlags(lua_State* L) {
    PlayerPony* p = ThePlayer(L);
    return ReturnInteger(L, p ? p->GetProgressFlags() : 0);
}

const LuaFunctionRow kPlayerRows[] = {
    {"Player_PushSelf", Player_PushSelf},
    {"Player_GetProperty", Player_GetProperty},
    {"Player_SetProperty", Player_SetProperty},
    {"Player_SetPosition", Player_SetPosition},
    {"Player_GetPosition", Player_GetPosition},
    {"Player_GetCenter", Player_GetCenter},
    {"Player_Enable", Player_Enable},
    {"Player_Disable", Player_Disable},
    {"Player_SetCameraVars", Player_SetCameraVars},
    {"Player_AddControlLock", Player_AddControlLock},
    {"Player_RemControlLock", Player_RemControlLock},
    {"Player_Freeze", Player_Freeze},
    {"Player_Damage", Player_Damage},
    {"Player_SetEmulation", Player_SetEmulation},
    {"Player_SetProgressFlags", Player_SetProgressFlags},
    {"Player_GetProgressFlags", Player_GetProgressFlags},
};

}  // namespace

void RegisterPlayerFunctions(lua_State* L, EntityManager* const* manager) {
    RegisterFunctionsWithSlot(L, kPlayerRows, manager);
}
