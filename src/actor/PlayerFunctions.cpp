// Lua family Player_: the current player's position, properties, control
// locks and emulation, damage, freezing, progress flags and camera
// channels. The entity manager (which holds the player) is the family's
// upvalue: the address of its slot, read at each call.

#include <lua.hpp>

#include <strings.h>

#include <iterator>

#include "actor/PlayerPony.h"
#include "entity/EntityManager.h"
#include "entity/EntityProperties.h"
#include "gui/GUISBrisaHealthBar.h"
#include "script/DataLibrary.h"
#include "script/LuaBinding.h"

using H = HitboxRecord;

namespace {

// Every function below starts here and does nothing when this gives null. It reads the entity
// manager from the family's slot, asks it for the player and casts the result to PlayerPony. The
// result is null when there is no manager, no player, or a player of another type.
PlayerPony* ThePlayer(lua_State* L) {
    EntityManager* entities = OwnerInSlot<EntityManager>(L);
    return entities ? dynamic_cast<PlayerPony*>(entities->GetPlayer()) : nullptr;
}

// The property sets' finder: no player is no call, without a word.
PlayerPony* FindPlayer(lua_State* L, const char*) { return ThePlayer(L); }

// The text scripts and logs know this failure by, kept letter for letter.
constexpr FunctionMessage kSetPositionBadArgs{"%s:  Failed, invalid argument lmIst\n", Mute::Never};

// --- Player_GetProperty ------------------------------------------------------------

int GetIsDying(lua_State* L, const ScriptArgs&, PlayerPony& p) { return ReturnBool(L, p.GetHealth() < 1); }
// True whenever GetMech returns any non-null pointer; the mech itself is never handed to the
// script.
int GetIsInMech(lua_State* L, const ScriptArgs&, PlayerPony& p) { return ReturnBool(L, p.GetMech() != nullptr); }
int GetPressedFire(lua_State* L, const ScriptArgs&, PlayerPony& p) { return ReturnBool(L, p.GetPressedFire()); }
int GetPressedDash(lua_State* L, const ScriptArgs&, PlayerPony& p) { return ReturnBool(L, p.GetPressedDash()); }
int GetPressedJump(lua_State* L, const ScriptArgs&, PlayerPony& p) { return ReturnBool(L, p.GetPressedJump()); }
// Sent as the number 1.0 or 0.0 rather than a bool, matching the "number" result the row declares.
int GetFacing(lua_State* L, const ScriptArgs&, PlayerPony& p) { return ReturnNumber(L, p.IsFacingLeft() ? 1.0 : 0.0); }
// The same value GetIsDying tests, so a health of 0 or below reads both here and as IsDying true.
int GetHealth(lua_State* L, const ScriptArgs&, PlayerPony& p) { return ReturnInteger(L, p.GetHealth()); }
int GetAtLeastOneWeapon(lua_State* L, const ScriptArgs&, PlayerPony& p) { return ReturnBool(L, p.HasAnyWeapon()); }
int GetIsFrozen(lua_State* L, const ScriptArgs&, PlayerPony& p) { return ReturnBool(L, p.IsFrozen()); }
int GetNeedsAmmo(lua_State* L, const ScriptArgs&, PlayerPony& p) { return ReturnBool(L, p.NeedsAmmo()); }

// The weapons, for level scripts and tests: the selection (-1 = buster)
// and a weapon's energy by index (-1 for an index with no weapon).
int GetSelectedWeapon(lua_State* L, const ScriptArgs&, PlayerPony& p) { return ReturnInteger(L, p.GetSelectedWeapon()); }
// The weapon's index is argument 2, after the property name. An index with no weapon gives -1
// rather than 0, so a script can tell a missing weapon from one with no energy left.
int GetWeaponEnergy(lua_State* L, const ScriptArgs& args, PlayerPony& p) {
    PlayerWeapon* weapon = p.GetWeapon(args.Int(2));
    return ReturnInteger(L, weapon ? weapon->GetEnergy() : -1);
}
int GetCharge(lua_State* L, const ScriptArgs&, PlayerPony& p) { return ReturnInteger(L, p.GetCharge()); }

// "Dimensions" and "Center" are the shared entity rows, read through the
// player's GetHitbox.
const ScriptProperty<PlayerPony> kGetters[] = {
    {"SelectedWeapon", "", "index", GetSelectedWeapon, "The selected weapon's index; -1 for the buster."},
    {"WeaponEnergy", "index", "energy", GetWeaponEnergy, "A weapon's energy by index; -1 when there is none."},
    {"Charge", "", "ticks", GetCharge, "How long the buster has been charging; -1 when it is not."},
    kEntityDimensions<PlayerPony>,
    kEntityCenter<PlayerPony>,
    {"IsDying", "", "bool", GetIsDying, "Whether its health is below 1."},
    {"IsInMech", "", "bool", GetIsInMech, "Whether it rides a mech."},
    {"PressedFire", "", "bool", GetPressedFire, "Whether fire was pressed this tick."},
    {"PressedDash", "", "bool", GetPressedDash, "Whether dash was pressed this tick."},
    {"PressedJump", "", "bool", GetPressedJump, "Whether jump was pressed this tick."},
    {"Facing", "", "number", GetFacing, "1 when it faces left, 0 when right."},
    {"Health", "", "health", GetHealth, "Its health."},
    {"AtLeastOneWeapon", "", "bool", GetAtLeastOneWeapon, "Whether it owns a usable weapon besides the buster."},
    {"IsFrozen", "", "bool", GetIsFrozen, "Whether it is frozen (Player_Freeze)."},
    {"NeedsAmmo", "", "bool", GetNeedsAmmo, "Whether an owned weapon is short of energy."},
};
// A name that matches nothing prints the setter's message and gives no
// result, as it always has.
const PropertySet<PlayerPony> kGetterSet{"Player_GetProperty", kGetters, FindPlayer};

// --- Player_SetProperty ------------------------------------------------------------

// What a slot that names no animation prints, per layer (the proto layer's
// text is the body's).
constexpr FunctionMessage kBodyAnimationFailed{"%s:  Error setting Animation %s\n", Mute::Never};
// Each message's two %s take the function name and then the path that failed, in the order
// SetLayer and SetChargeAnim pass them to Report.
constexpr FunctionMessage kBootsAnimationFailed{"%s:  Error setting Boots Animation %s\n", Mute::Never};
constexpr FunctionMessage kChestAnimationFailed{"%s:  Error setting Chest Animation %s\n", Mute::Never};
constexpr FunctionMessage kBusterAnimationFailed{"%s:  Error setting Buster Animation %s\n", Mute::Never};
constexpr FunctionMessage kHelmetAnimationFailed{"%s:  Error setting Helmet Animation %s\n", Mute::Never};
constexpr FunctionMessage kChargeAnimationFailed{"%s:  Error setting charge Animation %s\n", Mute::Never};

// Layer indexes kErrors directly, so the table must follow the values of the PlayerPony layer
// constants. The proto entry reuses the body's message, so the two layers print the same text.
template <int Layer>
int SetLayer(lua_State*, const ScriptArgs& args, PlayerPony& p) {
    static const FunctionMessage* const kErrors[] = {&kBodyAnimationFailed,   &kBootsAnimationFailed,
                                                     &kChestAnimationFailed,  &kBusterAnimationFailed,
                                                     &kHelmetAnimationFailed, &kBodyAnimationFailed};
    // Stops the build if a layer is added to PlayerPony without a message here, which would
    // otherwise index past the table.
    static_assert(std::size(kErrors) == PlayerPony::kLayerCount);
    const int32_t slot = args.Int(2);
    // A slot out of range returns with no message at all, unlike a bad path. SetLayerAnimation
    // would refuse such a slot too, but it would then be reported as a failed animation.
    if (slot < 0 || slot >= PlayerPony::kAnimationSlots) return 0;
    // SetLayerAnimation fails for a null path, or for a path that names no CorvelAnimation in the
    // data library. "NULL" clears the slot and counts as success. Only a failure prints, and it
    // shows the text exactly as given.
    if (!p.SetLayerAnimation(Layer, slot, args.Text(3))) Report(*kErrors[Layer], "Player_SetProperty", args.Text(3));
    return 0;
}
int SetChargeAnim(lua_State*, const ScriptArgs& args, PlayerPony& p) {
    const int32_t slot = args.Int(2);
    // Only charge slots 0 and 1 exist, the same range SetChargeAnimation checks. Anything else is
    // dropped quietly before the path is looked at.
    if (slot < 0 || slot > 1) return 0;
    if (!p.SetChargeAnimation(slot, args.Text(3))) Report(kChargeAnimationFailed, "Player_SetProperty", args.Text(3));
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
// Each push call passes zeros for the other two axes, so one property moves the player along one
// axis only.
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
// With no weapon at the index the value is dropped silently. Otherwise it goes to SetEnergy as
// given, with no range check here.
int SetWeaponEnergy(lua_State*, const ScriptArgs& args, PlayerPony& p) {
    if (PlayerWeapon* weapon = p.GetWeapon(args.Int(2))) weapon->SetEnergy(args.Int(3));
    return 0;
}
int SetHealth(lua_State*, const ScriptArgs& args, PlayerPony& p) {
    p.SetHealth(args.Int(2));
    return 0;
}
// A true always calls GiveUpgrade. A false reaches ToggleUpgrade only when HasUpgrade says the
// upgrade is held, so taking an upgrade the player lacks calls nothing.
template <int Number>
int SetUpgrade(lua_State*, const ScriptArgs& args, PlayerPony& p) {
    if (args.Bool(2)) {
        p.GiveUpgrade(Number);
    } else if (p.HasUpgrade(Number)) {
        p.ToggleUpgrade(Number);
    }
    return 0;
}
// The health bar shows the value instead of the real health (-1: the real
// one again); nothing without the bar.
int SetLyingHealth(lua_State*, const ScriptArgs& args, PlayerPony&) {
    // The bar comes from a static accessor, not from the player argument. The value, including -1,
    // is passed on untouched; when there is no bar the call is a no-op.
    if (GUISBrisaHealthBar* bar = PlayerPony::HealthBar()) bar->SetShownHealth(args.Int(2));
    return 0;
}
int SetLightRadius(lua_State*, const ScriptArgs& args, PlayerPony& p) {
    p.SetLightRadius(args.Float(2));
    return 0;
}

// The buster and helmet layers are named without regard to case, ahead of
// the rest.
const ScriptProperty<PlayerPony> kSetters[] = {
    {"BusterAnimation", "slot, animation path", "", SetLayer<PlayerPony::kLayerBuster>,
     "The buster layer's animation for a slot (0 to 27); \"NULL\" clears it.", kAnyCase},
    {"HelmetAnimation", "slot, animation path", "", SetLayer<PlayerPony::kLayerHelmet>,
     "The helmet layer's animation for a slot.", kAnyCase},
    {"CutsceneBypassCollisions", "bool", "", SetCutsceneBypass, "Whether damage zones and projectiles leave it alone (for cutscenes)."},
    {"Animation", "slot, animation path", "", SetLayer<PlayerPony::kLayerBody>,
     "The body's animation for a slot (0 to 27); \"NULL\" clears it, another slot is ignored."},
    {"BootsAnimation", "slot, animation path", "", SetLayer<PlayerPony::kLayerBoots>,
     "The boots layer's animation for a slot."},
    {"ChestAnimation", "slot, animation path", "", SetLayer<PlayerPony::kLayerChest>,
     "The chest layer's animation for a slot."},
    {"ProtoAnimation", "slot, animation path", "", SetLayer<PlayerPony::kLayerProto>,
     "The proto layer's animation for a slot."},
    {"ChargeAnim", "slot, animation path", "", SetChargeAnim, "The charge glow's animation for slot 0 or 1."},
    {"ForceAnim", "slot, frame", "", SetForceAnim, "Draws that body slot and frame whatever it does; a slot below 0 stops."},
    {"XPush", "pixels", "", SetXPush, "Pushes it sideways."},
    {"YPush", "pixels", "", SetYPush, "Pushes it up or down."},
    {"ZPush", "pixels", "", SetZPush, "Pushes it in depth."},
    {"IsInWater", "bool", "", SetIsInWater, "Whether it moves as in water, until the water zones are asked again next tick."},
    {"ScriptOffsets", "x, y", "", SetScriptOffsets, "Where it is drawn from its position."},
    {"RenderOverOverlay", "bool", "", SetRenderOverOverlay, "Whether it is drawn again above the overlay."},
    {"Rirudarur", "bool", "", SetRirudarur, "A mode with no dash and no shot, a slippery floor and the proto layer drawn."},
    {"CancelCharge", "", "", SetCancelCharge, "Drops the buster's charge."},
    {"SelectWeapon", "index", "", SetSelectWeapon, "Selects a weapon by index; -1 the buster."},
    {"WeaponOwned", "index, bool", "", SetWeaponOwned, "Gives or takes a weapon."},
    {"WeaponEnergy", "index, energy", "", SetWeaponEnergy, "Sets a weapon's energy; no weapon there, no change."},
    {"Health", "health", "", SetHealth, "Sets its health."},
    {"Upgrade_Boots", "bool", "", SetUpgrade<PlayerPony::kBoots>, "Gives or takes the boots upgrade."},
    {"Upgrade_Buster", "bool", "", SetUpgrade<PlayerPony::kBuster>, "Gives or takes the buster upgrade."},
    {"Upgrade_Chest", "bool", "", SetUpgrade<PlayerPony::kChest>, "Gives or takes the chest upgrade."},
    {"Upgrade_Ammo", "bool", "", SetUpgrade<PlayerPony::kAmmo>, "Gives or takes the ammo upgrade."},
    {"Upgrade_Wings", "bool", "", SetUpgrade<PlayerPony::kWings>, "Gives or takes the wings upgrade."},
    {"Lying Health", "health", "", SetLyingHealth,
     "The health bar shows this many units instead of the real health; -1 shows the real health again."},
    {"Light Radius", "pixels", "", SetLightRadius, "The radius of the light it carries in dark levels."},
};
// FindPlayer makes a missing player a silent no-op for every setter, just as for the getters.
const PropertySet<PlayerPony> kSetterSet{"Player_SetProperty", kSetters, FindPlayer};

// --- Functions ---------------------------------------------------------------------

int Player_PushSelf(lua_State* L, const ScriptArgs&) {
    // Both the script library and the player must exist; if either is missing, nothing is pushed
    // and no error is raised.
    PlayerPony* p = ThePlayer(L);
    if (DataLibrary* library = ScriptLibrary(); library && p) library->PushActiveEntity(p);
    return 0;
}

// Arguments 1 to 3 are x, y and z. This handler checks nothing itself; its row pairs it with
// kSetPositionBadArgs for rejected arguments.
int Player_SetPosition(lua_State* L, const ScriptArgs& args) {
    if (PlayerPony* p = ThePlayer(L)) p->SetPositionAutoCenter(args.Float(1), args.Float(2), args.Float(3));
    return 0;
}

// Reads a copy of the hitbox and returns two values, kX and kY. With no player it returns zero
// values, so a Lua caller sees nil for both.
int Player_GetPosition(lua_State* L, const ScriptArgs&) {
    PlayerPony* p = ThePlayer(L);
    if (!p) return 0;
    HitboxRecord box;
    p->GetHitbox(box);
    lua_pushnumber(L, box[H::kX]);
    lua_pushnumber(L, box[H::kY]);
    return 2;
}

// The "Center" property's reading.
int Player_GetCenter(lua_State* L, const ScriptArgs& args) {
    PlayerPony* p = ThePlayer(L);
    return p ? kEntityCenter<PlayerPony>.apply(L, args, *p) : 0;
}

int Player_Enable(lua_State* L, const ScriptArgs&) {
    if (PlayerPony* p = ThePlayer(L)) p->SetEnabled(true);
    return 0;
}

int Player_Disable(lua_State* L, const ScriptArgs&) {
    if (PlayerPony* p = ThePlayer(L)) p->SetEnabled(false);
    return 0;
}

// The two modes are integers (arguments 1 and 4), and each is followed by two float distances for
// its axis.
int Player_SetCameraVars(lua_State* L, const ScriptArgs& args) {
    if (PlayerPony* p = ThePlayer(L))
        p->SetCameraVars(args.Int(1), args.Float(2), args.Float(3), args.Int(4), args.Float(5), args.Float(6));
    return 0;
}

// Locks are kept by name, so adding and removing must use the same text.
int Player_AddControlLock(lua_State* L, const ScriptArgs& args) {
    if (PlayerPony* p = ThePlayer(L)) p->AddControlLock(args.Text(1));
    return 0;
}

int Player_RemControlLock(lua_State* L, const ScriptArgs& args) {
    if (PlayerPony* p = ThePlayer(L)) p->RemoveControlLock(args.Text(1));
    return 0;
}

// The count of 30 is fixed here; scripts cannot choose a different one.
int Player_Freeze(lua_State* L, const ScriptArgs&) {
    if (PlayerPony* p = ThePlayer(L)) p->Freeze(30);
    return 0;
}

// The amount is only stored as pending, not applied at once, so health read in the same tick is
// still the old value.
int Player_Damage(lua_State* L, const ScriptArgs& args) {
    if (PlayerPony* p = ThePlayer(L)) p->SetPendingDamage(args.Int(1));
    return 0;
}

// "WipeAll" is compared without regard to case and clears every emulated control. Any other text
// is taken as a control name, held for the tick count in argument 2.
int Player_SetEmulation(lua_State* L, const ScriptArgs& args) {
    PlayerPony* p = ThePlayer(L);
    if (!p) return 0;
    if (strcasecmp(args.Text(1), "WipeAll") == 0) {
        p->ClearEmulation();
    } else {
        p->SetEmulation(args.Text(1), args.Int(2));
    }
    return 0;
}

// The value is masked before narrowing, so only the low 16 bits count. For example, 65541 & 0xFFFF
// gives 5, and -1 gives 65535, which sets all 16 flags.
int Player_SetProgressFlags(lua_State* L, const ScriptArgs& args) {
    if (PlayerPony* p = ThePlayer(L)) p->SetProgressFlags(static_cast<uint16_t>(args.Int(1) & 0xFFFF));
    return 0;
}

// Unlike the other readers, this one returns 0 instead of nothing when there is no player, so a
// script always gets a number.
int Player_GetProgressFlags(lua_State* L, const ScriptArgs&) {
    PlayerPony* p = ThePlayer(L);
    return ReturnInteger(L, p ? p->GetProgressFlags() : 0);
}

// Each row gives the Lua name, the handler or property set, the text for arguments and results,
// and a description. Some rows add a trailing flag or refusal.
constexpr ScriptFunction kPlayerRows[] = {
    {"Player_PushSelf", Player_PushSelf, "", "",
     "Pushes the player as the active object; nothing is pushed when there is no player.", kUnchecked},
    {"Player_GetProperty", kGetterSet, "name, ...", "the property's values", "Reads a property of the player."},
    {"Player_SetProperty", kSetterSet, "name, ...", "", "Sets a property of the player."},
    {"Player_SetPosition", Player_SetPosition, "x, y, z", "",
     "Puts the top-left corner of the player's box at (x, y, z), truncated to whole pixels.",
     Refusal{&kSetPositionBadArgs}},
    {"Player_GetPosition", Player_GetPosition, "", "x, y",
     "The point the player's box hangs from (its top-left corner); nothing when there is no player.", kUnchecked},
    {"Player_GetCenter", Player_GetCenter, "", "x, y",
     "The centre of the player's hitbox, as the property \"Center\"; nothing when there is no player.",
     kUnchecked},
    {"Player_Enable", Player_Enable, "", "", "Lets the player be updated again.", kUnchecked},
    {"Player_Disable", Player_Disable, "", "", "Stops updating the player (it is still drawn).", kUnchecked},
    {"Player_SetCameraVars", Player_SetCameraVars, "x mode, x a, x b, y mode, y a, y b", "",
     "How the camera target follows the player on each axis: a mode (a negative one keeps the offset built up "
     "so far) and two distances."},
    {"Player_AddControlLock", Player_AddControlLock, "name", "",
     "Adds a named lock; while any is held and nothing is emulated, the player's controls read as released."},
    {"Player_RemControlLock", Player_RemControlLock, "name", "", "Removes a named lock."},
    {"Player_Freeze", Player_Freeze, "", "", "Freezes the player until 30 presses break it out.", kUnchecked},
    {"Player_Damage", Player_Damage, "damage", "", "Hurts the player by that much at its next update."},
    {"Player_SetEmulation", Player_SetEmulation, "control, ticks, ...", "",
     "Holds a control for the coming ticks (0 or less releases it); the control \"WipeAll\", in any case, "
     "releases every one."},
    {"Player_SetProgressFlags", Player_SetProgressFlags, "flags", "",
     "Sets the 16 progress flags (the low 16 bits of the number)."},
    {"Player_GetProgressFlags", Player_GetProgressFlags, "", "flags",
     "The 16 progress flags; 0 when there is no player.", kUnchecked},
};

// Lists every distinct message once. The proto layer reuses the body's message, so only six
// entries are needed.
const FunctionMessage* const kMessages[] = {&kBodyAnimationFailed,  &kBootsAnimationFailed,
                                            &kChestAnimationFailed, &kBusterAnimationFailed,
                                            &kHelmetAnimationFailed, &kChargeAnimationFailed};

// Binds the rows and messages under the name "Player"; the long text is what scripts are told
// about the family as a whole.
const ScriptFamily kPlayerFamily{
    "Player",
    "The player character, found through the entity manager whatever the active object is: its position, "
    "properties, control locks and emulated controls, damage, freezing, progress flags and how the camera "
    "follows it. With no player every function does nothing (the readers give nothing, or 0).",
    kPlayerRows, kMessages};

}  // namespace

// Takes the address of the manager's slot, not the manager itself. A manager placed in the slot
// later is picked up without registering again. The slot must stay valid for as long as the Lua
// state can call these functions.
void RegisterPlayerFunctions(lua_State* L, EntityManager* const* manager) {
    RegisterFamilyWithSlot(L, kPlayerFamily, manager);
}
