// Lua family Proj_: creating projectiles and reading or changing them while
// they are the active object (any type from 200 to 299), the program-wide
// siphon, and the buster shot a buster target is reacting to. The entity
// manager is the family's upvalue.

#include <memory>

#include "entity/EntityManager.h"
#include "entity/EntityProperties.h"
#include "entity/RootProjectile.h"
#include "script/DataLibrary.h"
#include "script/LuaBinding.h"

namespace {

using P = RootProjectile;
using H = HitboxRecord;

// The active projectile, or null after the wrong-type message.
RootProjectile* FindProjectile(lua_State*, const char* function) { return RootProjectile::ActiveProjectile(function); }

// --- Setters ----------------------------------------------------------------------

int SetDespawnTimer(lua_State*, const ScriptArgs& a, P& p) {
    // Argument 1 is the property name, so every setter here reads its values from argument 2
    // onwards.
    p.SetDespawnTimer(a.Int(2));
    return 0;
}
// The value is converted to uint32_t before the mask, so a negative script number keeps its bit
// pattern: -1 becomes 0xFFFFFFFF and then 0xFF, every target bit on, while 258 (0x102) keeps only
// 2, enemies.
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
// Two values go over together: the on/off flag from argument 2 and the script path from argument
// 3.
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
// Arguments 2 to 5 go over in the order left, top, right, bottom; offsets of -8, -8, 8, 8 give a
// 16 by 16 rectangle centred on the position.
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
// This handler sits in the table twice, under "ImpactScript" and "DestructScript", so both names
// set the same hook.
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
// Four values: the animation path as text, the frame number, then the x and y offsets it is drawn
// at.
int SetRenderFrame(lua_State*, const ScriptArgs& a, P& p) {
    p.SetRenderFrame(a.Text(2), a.Int(3), a.Float(4), a.Float(5));
    return 0;
}
// The integer goes over unchanged; no bits are masked here, unlike TargetFlags.
int SetFlipFlag(lua_State*, const ScriptArgs& a, P& p) {
    p.SetFlipFlag(a.Int(2));
    return 0;
}
int SetDrawingOffsets(lua_State*, const ScriptArgs& a, P& p) {
    p.SetDrawingOffsets(a.Float(2), a.Float(3));
    return 0;
}
// Registered under the name "AnimationLibraryPath", not under this function's shorter name.
int SetAnimationPath(lua_State*, const ScriptArgs& a, P& p) {
    p.SetAnimationLibraryPath(a.String(2));
    return 0;
}
// Only marks the projectile; unlike Proj_Impact, this runs no impact script.
int SetSelfDestruct(lua_State*, const ScriptArgs& a, P& p) {
    p.SetDestruct(a.Bool(2));
    return 0;
}
// The flag from argument 2 chooses whether the tick count from argument 3 replaces the usual
// invincibility of whatever the projectile hurts.
int SetInvincibleTimer(lua_State*, const ScriptArgs& a, P& p) {
    p.SetInvincibleTimer(a.Bool(2), a.Int(3));
    return 0;
}
int SetBlockOffscreen(lua_State*, const ScriptArgs& a, P& p) {
    p.SetBlockOffscreenDestruction(a.Bool(2));
    return 0;
}
// Takes no values; any arguments after the name are ignored.
int ResetAnimationTimer(lua_State*, const ScriptArgs&, P& p) {
    p.ResetAnimationTimer();
    return 0;
}
int SetIsReflecting(lua_State*, const ScriptArgs& a, P& p) {
    p.SetReflecting(a.Bool(2));
    return 0;
}
// Takes no value and only ever switches the message off; this property cannot switch it back on.
int IgnoreNoAnimationError(lua_State*, const ScriptArgs&, P& p) {
    p.SetIgnoreMissingAnimation(true);
    return 0;
}
int SetIsObstacle(lua_State*, const ScriptArgs& a, P& p) {
    p.SetObstacle(a.Bool(2));
    return 0;
}
// Degrees, as the table row states, passed on without conversion.
int SetRotation(lua_State*, const ScriptArgs& a, P& p) {
    p.SetRotation(a.Float(2));
    return 0;
}
int SetForceWhite(lua_State*, const ScriptArgs& a, P& p) {
    p.SetForceWhite(a.Bool(2));
    return 0;
}
// Three colour channels from arguments 2 to 4, each meant to lie between 0 and 1.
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

// The siphon is program-wide: no projectile needs to be active, so these
// two apply before one is looked for.
int SetSiphonActivity(lua_State*, const ScriptArgs& a) {
    // Only the on/off flag changes; the siphon keeps the point last given by "Siphon Position".
    RootProjectile::GetSiphon().active = a.Bool(2);
    return 0;
}
// x comes from argument 2 and y from argument 3; neither needs an active projectile.
int SetSiphonPosition(lua_State*, const ScriptArgs& a) {
    RootProjectile::GetSiphon().x = a.Float(2);
    RootProjectile::GetSiphon().y = a.Float(3);
    return 0;
}

// Each row holds the property name, the values it takes, what it returns (empty for every setter),
// the handler and its help text. The two siphon rows use the handler form without a projectile, so
// they run even when no projectile is active.
const ScriptProperty<P> kSetters[] = {
    {"Siphon Activity", "bool", "", SetSiphonActivity,
     "Switches the program-wide siphon on or off: while on, the player's shots are drawn in to its point and "
     "hurt nothing more."},
    {"Siphon Position", "x, y", "", SetSiphonPosition, "The point the program-wide siphon draws the player's shots to."},
    {"DespawnTimer", "ticks", "", SetDespawnTimer, "Removes it after that many ticks; 0 or less never."},
    {"TargetFlags", "flags", "", SetTargetFlags,
     "What it can hurt: 1 the player, 2 enemies, 4 obstacles, added (only the low eight bits count)."},
    {"IgnoreDamage", "bool", "", SetIgnoreDamage, "A flag kept on the projectile; the engine does not read it."},
    {"Damage", "damage", "", SetDamage, "How much it hurts what it hits."},
    {"IsBuster", "bool", "", SetIsBuster, "Whether it counts as one of the player's own shots."},
    {"BusterTarget", "bool, script", "", SetBusterTarget,
     "Whether the player's shots hitting it run `script` (Proj_PushShotDown gives the shot)."},
    {"BusterBlocker", "bool", "", SetBusterBlocker, "Whether it stops the player's shots."},
    {"IgnoreClips", "bool", "", SetIgnoreClips, "Whether it moves through walls (on at creation)."},
    {"Position", "x, y", "", SetPosition, "Moves it to (x, y); its rectangle follows."},
    {"Dimensions", "left, top, right, bottom", "", SetDimensions,
     "Its rectangle's edges as offsets from its position."},
    {"Speeds", "x, y, z", "", SetSpeeds, "Its speeds in pixels per tick; z is read and ignored."},
    {"LogicScript", "path", "", SetLogicScript, "The script run every tick (hook number 0)."},
    {"RenderScript", "path", "", SetRenderScript, "The script run when it is drawn (1)."},
    {"BlockScript", "path", "", SetBlockScript, "The script run when a shield blocks it (2)."},
    {"ImpactScript", "path", "", SetImpactScript, "The script run when it hits something (3)."},
    {"DestructScript", "path", "", SetImpactScript, "The same as ImpactScript."},
    {"ResetScript", "path", "", SetResetScript, "The script run when a level is loaded (6)."},
    {"HitPlayerScript", "path", "", SetHitPlayerScript, "The script run when it hurts the player (7)."},
    {"RenderFrame", "animation path, frame, x offset, y offset", "", SetRenderFrame,
     "Draws that frame of the animation at the offsets; a path naming no animation prints a message."},
    {"FlipFlag", "flags", "", SetFlipFlag, "How its picture is flipped when drawn (the drawing flip bits)."},
    {"AnimationDrawingOffsets", "x, y", "", SetDrawingOffsets, "Where its picture is drawn from its position."},
    {"AnimationLibraryPath", "path", "", SetAnimationPath, "The animation it plays when drawn."},
    {"SelfDestruct", "bool", "", SetSelfDestruct, "Asks for it to be removed after its next update."},
    {"InvincibleTimer", "bool, ticks", "", SetInvincibleTimer,
     "Whether its hit gives the one it hurts `ticks` of invincibility of its own instead of the usual."},
    {"BlockAutoOffscreenDestruction", "bool", "", SetBlockOffscreen,
     "Whether it stays when it leaves the view."},
    {"ResetAnimationTimer", "", "", ResetAnimationTimer, "Restarts its animation."},
    {"IsReflecting", "bool", "", SetIsReflecting, "A flag scripts set and read back (Proj_GetProperty \"IsReflecting\")."},
    {"IgnoreNoAnimationError", "", "", IgnoreNoAnimationError,
     "Stops the message about a missing animation."},
    {"IsObstacle", "bool", "", SetIsObstacle, "Whether it is solid to things that move."},
    {"Rotation", "degrees", "", SetRotation, "The angle its picture is drawn at."},
    {"ForceWhite", "bool", "", SetForceWhite, "Whether its picture is drawn all white."},
    {"ShowUnderlay", "red, green, blue", "", SetUnderlay,
     "Draws its rectangle filled with the colour (0 to 1 each) under its picture."},
    {"ImmuneToInterception", "bool", "", SetImmuneToInterception,
     "Whether it skips touching other projectiles (the classes that react to them)."},
    {"AlwaysPersist", "bool", "", SetAlwaysPersist,
     "Whether it goes on after hitting (clears NeverPersist)."},
    {"NeverPersist", "bool", "", SetNeverPersist,
     "Clears AlwaysPersist when on."},
    {"IsMagnetic", "bool", "", SetIsMagnetic, "Whether weapons that pull projectiles act on it."},
};

// FindProjectile supplies the projectile for every row except the two siphon rows; when it gives
// null, the wrong-type message has already been printed.
const PropertySet<P> kSetterSet{"Proj_SetProperty", kSetters, FindProjectile};

// --- Getters ----------------------------------------------------------------------

int GetLifetime(lua_State* L, const ScriptArgs&, P& p) { return ReturnInteger(L, p.GetLifetime()); }
// "Unidentified" comes back until a description has been set.
int GetDescription(lua_State* L, const ScriptArgs&, P& p) { return ReturnString(L, p.GetDescription().c_str()); }
int GetDamage(lua_State* L, const ScriptArgs&, P& p) { return ReturnInteger(L, p.GetDamage()); }
// The return value tells Lua how many results were pushed: here two, x then y.
int GetPosition(lua_State* L, const ScriptArgs&, P& p) {
    lua_pushnumber(L, p.GetX());
    lua_pushnumber(L, p.GetY());
    return 2;
}
// Three results, z included, although the "Speeds" setter passes only x and y on.
int GetSpeeds(lua_State* L, const ScriptArgs&, P& p) {
    lua_pushnumber(L, p.GetSpeedX());
    lua_pushnumber(L, p.GetSpeedY());
    lua_pushnumber(L, p.GetSpeedZ());
    return 3;
}
// Width is right minus left and height is bottom minus top: a rectangle from x 10 to 26 and y 4 to
// 12 gives 16 and 8.
int GetWidthAndHeight(lua_State* L, const ScriptArgs&, P& p) {
    const H& b = p.Hitbox();
    lua_pushnumber(L, b[H::kRight] - b[H::kLeft]);
    lua_pushnumber(L, b[H::kBottom] - b[H::kTop]);
    return 2;
}
int GetIsReflecting(lua_State* L, const ScriptArgs&, P& p) { return ReturnBool(L, p.IsReflecting()); }
int GetIgnoreClips(lua_State* L, const ScriptArgs&, P& p) { return ReturnBool(L, p.GetIgnoreClips()); }
// The side number comes from argument 2: 0 left, 1 top, 2 right, 3 bottom.
int GetIsSideBlocked(lua_State* L, const ScriptArgs& a, P& p) { return ReturnBool(L, p.IsSideBlocked(a.Int(2))); }
// The id-0 test keeps a projectile whose id is 0 from matching when the recorded last-hit id is
// also 0.
int GetHitLastTick(lua_State* L, const ScriptArgs&, P& p) {
    return ReturnBool(L, p.GetId() != 0 && RootProjectile::LastPlayerHitId() == p.GetId());
}
// Compares the projectile's rectangle with the camera's view as it stands at the moment of the
// call.
int GetIsOnScreen(lua_State* L, const ScriptArgs&, P& p) { return ReturnBool(L, p.IsOnScreen()); }

// "Description" and "Damage" have always been asked for in any letter case,
// ahead of the rest. "Center" is the shared entity row: the projectile's
// GetHitbox hands out the same record as Hitbox().
const ScriptProperty<P> kGetters[] = {
    {"Description", "", "text", GetDescription, "What it is, for messages (\"Unidentified\" until set).",
     kAnyCase},
    {"Damage", "", "damage", GetDamage, "How much it hurts what it hits.", kAnyCase},
    {"Lifetime", "", "ticks", GetLifetime, "How many ticks it has been updated."},
    {"Position", "", "x, y", GetPosition, "The point its rectangle hangs from."},
    kEntityCenter<P>,
    {"Speeds", "", "x, y, z", GetSpeeds, "Its speeds in pixels per tick."},
    {"WidthAndHeight", "", "width, height", GetWidthAndHeight, "The size of its rectangle."},
    {"IsReflecting", "", "bool", GetIsReflecting, "The flag set by \"IsReflecting\"."},
    {"IgnoreClips", "", "bool", GetIgnoreClips, "Whether it moves through walls."},
    {"IsSideBlocked", "side", "bool", GetIsSideBlocked,
     "Whether its rectangle touches a wall on side 0 (left), 1 (top), 2 (right) or 3 (bottom)."},
    {"HitLastTick", "", "bool", GetHitLastTick, "Whether it is the last projectile that hurt the player."},
    {"IsOnScreen", "", "bool", GetIsOnScreen, "Whether its rectangle overlaps the camera's view."},
};

// An unknown property or count prints the family's cannot-resolve message
// and gives nil, as a failed read does everywhere in this family.
const PropertySet<P> kGetterSet{"Proj_GetProperty", kGetters, FindProjectile, kSetterNoMatchNil};

// --- Functions --------------------------------------------------------------------

int Proj_Create(lua_State* L, const ScriptArgs& args) {
    // The library is looked up before the argument check, because the push that follows must
    // happen on every call.
    DataLibrary* library = ScriptLibrary();
    // Pushed before the check: scripts pop after every call, failed or not.
    if (library) library->PushActiveEntity(library->GetActiveObject());
    // A bad argument list is refused only after the push, so the script's later pop still finds
    // its entry.
    if (!ArgsFit(L, args)) return RefuseCall(L);
    // The manager comes from the family's upvalue slot; without it or the library the call ends
    // here, with the push done and nothing new active.
    EntityManager* manager = OwnerInSlot<EntityManager>(L);
    if (!manager || !library) return 0;
    // Named from argument 1; functions, unlike properties, take no property name, so their values
    // start at argument 1.
    auto made = std::make_unique<RootProjectile>();
    made->SetName(args.Text(1));
    // Ownership moves into the manager; from here on only the returned pointer refers to the
    // projectile, and null leaves the creator's object active.
    RootProjectile* projectile = manager->RegisterProjectile(args.Text(1), std::move(made));
    if (!projectile) return 0;
    // The new projectile becomes the active object, so the Proj_SetProperty calls that follow set
    // it up.
    library->SetActiveObject(projectile);
    return 0;
}

// Moves by x, y and z from arguments 1 to 3; with no active projectile, only the wrong-type
// message appears.
int Proj_RunMove(lua_State*, const ScriptArgs& args) {
    if (RootProjectile* p = RootProjectile::ActiveProjectile("Proj_RunMove"))
        p->RunMove(args.Float(1), args.Float(2), args.Float(3));
    return 0;
}

// The step count is an integer whose sign gives the direction, as the row's help text states.
int Proj_RunWallCrawl(lua_State*, const ScriptArgs& args) {
    if (RootProjectile* p = RootProjectile::ActiveProjectile("Proj_RunWallCrawl")) p->RunWallCrawl(args.Int(1));
    return 0;
}

// The mark is set before the impact script runs, so that script already sees the projectile
// flagged for removal.
int Proj_Impact(lua_State*, const ScriptArgs&) {
    if (RootProjectile* p = RootProjectile::ActiveProjectile("Proj_Impact")) {
        p->SetDestruct(true);
        p->OnImpact();
    }
    return 0;
}

// No check is made on the shot: whatever GetCurrentShot gives is pushed, so the script always has
// an entry to pop.
int Proj_PushShotDown(lua_State*, const ScriptArgs&) {
    DataLibrary* library = ScriptLibrary();
    if (!library) return 0;
    library->PushActiveEntity(RootProjectile::GetCurrentShot());
    return 0;
}

// Each row holds the Lua name, the handler or property set, the arguments, the results, the help
// text and how the call is checked; Proj_Create also carries its own refusal entry.
constexpr ScriptFunction kRows[] = {
    {"Proj_Create", Proj_Create, "name", "",
     "Makes a projectile and makes it the active object; the creator's active object is pushed first, even when "
     "the call fails, so the script's pop stays balanced.",
     Refusal{&kBadArgs, Result::Nothing, 0, true}},
    {"Proj_SetProperty", kSetterSet, "name, ...", "",
     "Sets a property of the active projectile, or of the program-wide siphon."},
    {"Proj_GetProperty", kGetterSet, "name, ...", "the property's values",
     "Reads a property of the active projectile; nil when none is active.", kCheckedNil},
    {"Proj_RunMove", Proj_RunMove, "x, y, z", "",
     "Moves the active projectile by (x, y, z) pixels, stopped by walls unless it ignores them.", kCheckedNil},
    {"Proj_RunWallCrawl", Proj_RunWallCrawl, "steps", "",
     "Moves the active projectile `steps` pixels around whatever it clings to: clockwise for steps above 0, the "
     "other way below.", kCheckedNil},
    {"Proj_Impact", Proj_Impact, "", "",
     "Marks the active projectile for removal, then runs its impact script.", kUnchecked},
    {"Proj_PushShotDown", Proj_PushShotDown, "", "",
     "Pushes the player's shot a buster target is reacting to as the active object (nothing active outside that "
     "script).",
     kUnchecked},
};

// This family has one message of its own: the wrong-type message printed when no projectile is
// active.
const FunctionMessage* const kMessages[] = {&kWrongType};

// Binds the family's name, its help text, its rows and its messages into one record for
// registration.
const ScriptFamily kFamily{
    "Projectiles",
    "Projectiles are the scriptable moving rectangles behind enemy bullets, hazards, the player's shots, moving "
    "platforms and breakable blocks. A script makes one with Proj_Create and sets it up while it is the active "
    "object (any type from 200 to 299); its hook scripts run with it active. The program-wide siphon and the "
    "shot a buster target is reacting to are reached here too.",
    kRows, kMessages};

}  // namespace

// The manager is handed over as the address of its pointer; Proj_Create reads it back through
// OwnerInSlot and does nothing when it finds null.
void RegisterProjectileFunctions(lua_State* L, EntityManager* const* manager) {
    RegisterFamilyWithSlot(L, kFamily, manager);
}
