// Lua families Enemy_ and Enemy_Health_: making enemies, configuring the
// active enemy (its box, health, damage, scripts, sounds and flags),
// reading it back, moving it through the level and handing its parts
// (handlers, contact projectile, hitbox) to scripts as the active object.
// The overlays and the appearance have their own family file.

#include <cstring>
#include <string>
#include <vector>

#include "actor/AIAttack.h"
#include "actor/AIMovement.h"
#include "actor/Enemy.h"
#include "actor/EnemyAppearance.h"
#include "actor/EnemyHitbox.h"
#include "core/GlobalState.h"
#include "entity/EntityManager.h"
#include "entity/RootProjectile.h"
#include "physics/Collision.h"
#include "script/DataLibrary.h"
#include "script/LuaBinding.h"
#include "script/LuaManager.h"

namespace {

// This file has its own copy because the anonymous namespace keeps each file's messages private.
constexpr FunctionMessage kNotEnemy{"Warning, current active object is not Enemy type. %p\n", Mute::Never};
// Printed through kNoArgsRefusal when Enemy_SetProperty is called with no arguments.
constexpr FunctionMessage kNoArgs{"%s: Cannot resolve with 0 args.\n", Mute::Never};
// The second %s is the part name, which did not match any of the four parts.
constexpr FunctionMessage kNoPushMatch{"%s: Failed, %s does not match any property.\n", Mute::Never};
// Enemy_IsSideBlocked reports this and then returns false.
constexpr FunctionMessage kBadSide{"%s: Failed, invalid side given. Use Left|Right|Top|Bottom\n", Mute::Never};
// This reaches scripts only when a clamped width or height is still negative.
constexpr FunctionMessage kNegativeBox{"Enemy::SetBoundingBoxSize failed, negative width or height specified.\n",
                                       Mute::Never};
// The %s is the flag text that matched none of the four move flags.
constexpr FunctionMessage kBadMoveFlag{"Error in AIMovement, can't set flag %s\n", Mute::Never};
// The %i is the class argument, as it was passed in.
constexpr FunctionMessage kBadDamageClass{
    "%s(DamageTakenFrom): Failed, damage class %i is outside 0 to 31.\n", Mute::Never};
// Used by the Refusal in kHealthRows when Enemy_Health_SetProperty gets no arguments.
constexpr FunctionMessage kHealthNoArgs{"%s: Failed, Cannot resolve with 0 args.\n", Mute::Never};
// Printed when the Health row receives a value below 1.
constexpr FunctionMessage kHealthTooLow{"%s(Health): Failed, health cannot be less than 1.\n", Mute::Never};
// The second %s names the row whose argument count was not exactly two.
constexpr FunctionMessage kHealthBadArgs{"%s(%s): Failed, invalid argument list.\n", Mute::Never};

// The active object as an enemy, or null after the family's warning (which
// shows what is active instead).
Enemy* FindEnemy(lua_State*, const char*) {
    // The tag is checked first and the cast second; a null active object still produces the
    // warning.
    RootObject* active = ActiveObject();
    Enemy* enemy = active && active->type == ObjectType::kEnemy ? dynamic_cast<Enemy*>(active) : nullptr;
    if (!enemy) Report(kNotEnemy, static_cast<void*>(active));
    return enemy;
}

// --- Enemy_SetProperty -------------------------------------------------------

int SetHealth(lua_State*, const ScriptArgs& a, Enemy& e) {
    // The value goes straight to SetHealth, with no lower bound, unlike Enemy_Health_SetProperty's
    // Health row.
    e.SetHealth(a.Int(2));
    return 0;
}
int SetLogicScript(lua_State*, const ScriptArgs& a, Enemy& e) {
    // In this setter and the two after it, the path is stored unchecked; nothing here tests
    // whether the script exists.
    e.SetLogicScript(a.String(2));
    return 0;
}
int SetDestructionScript(lua_State*, const ScriptArgs& a, Enemy& e) {
    e.SetDestructionScript(a.String(2));
    return 0;
}
int SetHitReactionScript(lua_State*, const ScriptArgs& a, Enemy& e) {
    e.SetHitReactionScript(a.String(2));
    return 0;
}
int SetPosition(lua_State*, const ScriptArgs& a, Enemy& e) {
    // The depth coordinate is always 0.
    e.SetPositionAutoCenter(a.Float(2), a.Float(3), 0.0f);
    return 0;
}
int SetBoundingBoxSize(lua_State*, const ScriptArgs& a, Enemy& e) {
    // Each dimension passes through ClampCoordinate with 0 as its second argument before the sign
    // test.
    const float w = ClampCoordinate(a.Float(2), 0.0f), h = ClampCoordinate(a.Float(3), 0.0f);
    if (w < 0.0f || h < 0.0f) {
        Report(kNegativeBox);
        return 0;
    }
    // The box always starts at offset 0, 0, so BoundingBoxSize defines only the far corner.
    e.SetBoundingBoxOffsets(0.0f, 0.0f, w, h);
    return 0;
}
int SetIgnoreDamage(lua_State*, const ScriptArgs& a, Enemy& e) {
    e.SetIgnoreDamage(a.Bool(2));
    return 0;
}
int SetContactDamage(lua_State*, const ScriptArgs& a, Enemy& e) {
    e.SetContactDamage(a.Int(2));
    return 0;
}
int SetDamageSound(lua_State*, const ScriptArgs& a, Enemy& e) {
    e.SetDamageSound(a.String(2));
    return 0;
}
int SetInvincibleMaxTime(lua_State*, const ScriptArgs& a, Enemy& e) {
    e.SetInvincibleMaxTime(a.Int(2));
    return 0;
}
int SetInvincibleSound(lua_State*, const ScriptArgs& a, Enemy& e) {
    e.SetInvincibleSound(a.String(2));
    return 0;
}
int SetAllowDeath(lua_State*, const ScriptArgs& a, Enemy& e) {
    e.SetAllowDeath(a.Bool(2));
    return 0;
}
int SetUseBoxAsHitbox(lua_State*, const ScriptArgs& a, Enemy& e) {
    e.SetUseBoundingBoxAsHitbox(a.Bool(2));
    return 0;
}
int SetDoNotDespawn(lua_State*, const ScriptArgs& a, Enemy& e) {
    // A bare name (Count() of 1) sets the flag. Example:
    // Enemy_SetProperty("DoNotDespawnOffScreen") stores true.
    e.SetDoNotDespawnOffScreen(a.Count() < 2 || a.Bool(2));
    return 0;
}
int SetMoveFlag(lua_State*, const ScriptArgs& a, Enemy& e) {
    // A flag's position in this array is the index passed to SetMoveFlag, so reordering the array
    // changes which flag each name sets.
    static constexpr const char* kFlags[] = {"AllowBotSlopes", "AllowTopSlopes", "AllowAirWalk", "BlockUpwardSlopes"};
    // The bound 4 matches the number of names in kFlags.
    for (int i = 0; i < 4; ++i) {
        if (strcmp(a.Text(2), kFlags[i]) == 0) {
            e.SetMoveFlag(i, a.Bool(3));
            return 0;
        }
    }
    Report(kBadMoveFlag, a.Text(2));
    return 0;
}
int SetDamageTakenFrom(lua_State*, const ScriptArgs& a, Enemy& e) {
    // SetDamageTaken returning false means the class was refused; the reported class is argument
    // 2.
    if (!e.SetDamageTaken(a.Int(2), a.Int(3))) Report(kBadDamageClass, "Enemy_SetProperty", a.Int(2));
    return 0;
}
int SetSpawnPoint(lua_State*, const ScriptArgs& a, Enemy& e) {
    // Both coordinates are clamped with 0 as the second argument.
    e.SetSpawnPointCoordinates(ClampCoordinate(a.Float(2), 0.0f), ClampCoordinate(a.Float(3), 0.0f));
    return 0;
}
int SetUsePuppetHitboxes(lua_State*, const ScriptArgs& a, Enemy& e) {
    e.SetUsePuppetHitboxes(a.Bool(2));
    return 0;
}
int SetShowUnderlay(lua_State*, const ScriptArgs& a, Enemy& e) {
    e.SetShowUnderlayHitbox(a.Bool(2));
    return 0;
}
int SetWaitTime(lua_State*, const ScriptArgs& a, Enemy& e) {
    e.SetWaitTime(a.Int(2));
    return 0;
}
int SetIgnorePlatforms(lua_State*, const ScriptArgs& a, Enemy& e) {
    e.SetIgnorePlatformCollision(a.Bool(2));
    return 0;
}
int SetBusterBlocker(lua_State*, const ScriptArgs& a, Enemy& e) {
    e.SetBusterBlocker(a.Bool(2));
    return 0;
}
int SetUseBoxAsCollidable(lua_State*, const ScriptArgs& a, Enemy& e) {
    e.SetUseBoundingBoxAsCollidable(a.Bool(2));
    return 0;
}
int SetIsBoss(lua_State*, const ScriptArgs& a, Enemy& e) {
    e.SetBoss(a.Bool(2));
    return 0;
}
int EmulateInvincible(lua_State*, const ScriptArgs&, Enemy& e) {
    e.EmulateInvincible();
    return 0;
}
int SetAlpha(lua_State*, const ScriptArgs& a, Enemy& e) {
    // Kept between 0 and 1, with 1 as ClampFloat's last argument.
    e.Appearance().SetAlpha(ClampFloat(a.Float(2), 0.0f, 1.0f, 1.0f));
    return 0;
}
int SetIgnoreUncharged(lua_State*, const ScriptArgs& a, Enemy& e) {
    e.SetIgnoreUncharged(a.Bool(2));
    return 0;
}
int SetIgnoreDoorDespawn(lua_State*, const ScriptArgs& a, Enemy& e) {
    e.SetIgnoreDoorDespawn(a.Bool(2));
    return 0;
}
int SetHasLighting(lua_State*, const ScriptArgs& a, Enemy& e) {
    e.SetHasLighting(a.Bool(2));
    return 0;
}
int SetLightRadius(lua_State*, const ScriptArgs& a, Enemy& e) {
    // The radius is clamped with 0 as the second argument.
    e.SetLightRadius(ClampCoordinate(a.Float(2), 0.0f));
    return 0;
}

// Each name, including "Light Radius" with its space, must match argument 1 exactly.
const ScriptProperty<Enemy> kSetters[] = {
    {"Health", "health", "", SetHealth, "Its health; it dies on the update after it falls to 0 or less."},
    {"PathToLogicScript", "path", "", SetLogicScript,
     "The script run every tick with the enemy active; without one the enemy does nothing."},
    {"PathToDestructionScript", "path", "", SetDestructionScript, "The script run once when it dies."},
    {"PathToHitReactionScript", "path", "", SetHitReactionScript,
     "The script run when a hit hurts it (not while it is invincible)."},
    {"Position", "x, y", "", SetPosition, "Places it; the box and contact projectile follow."},
    {"BoundingBoxSize", "width, height", "", SetBoundingBoxSize,
     "Its box: from the position to position + (width, height)."},
    {"IgnoreDamage", "on", "", SetIgnoreDamage, "Shots pass through it without hurting it."},
    {"ContactDamage", "damage", "", SetContactDamage,
     "What touching it does to the player (its contact and hitbox projectiles' \"Damage\"); negative is ignored."},
    {"DamageSoundEffect", "sound", "", SetDamageSound, "The sound played when a hit hurts it."},
    {"InvincibleMaxTime", "ticks", "", SetInvincibleMaxTime, "How long it stays invincible after a hit."},
    {"InvincibleSoundEffect", "sound", "", SetInvincibleSound, "The sound played when a hit arrives while invincible."},
    {"AllowDeath", "on", "", SetAllowDeath, "Off: it stays at 0 health instead of dying."},
    {"UseBoundingBoxAsHitbox", "on", "", SetUseBoxAsHitbox,
     "On (the default): its box takes the shots and hurts the player; off: its hitbox tables do."},
    {"DoNotDespawnOffScreen", "[on]", "", SetDoNotDespawn,
     "It stays however far it is from the view; with no value it is set."},
    {"MoveEntityFlag", "flag, on", "", SetMoveFlag,
     "A collision option of its moves: \"AllowBotSlopes\", \"AllowTopSlopes\", \"AllowAirWalk\" or "
     "\"BlockUpwardSlopes\"."},
    {"DamageTakenFrom", "class, amount", "", SetDamageTakenFrom,
     "The health a shot of that damage class (0 to 31) takes; 32 and more always take their own value."},
    {"SpawnPointCoordinates", "x, y", "", SetSpawnPoint, "Where it was spawned."},
    {"UsePuppetHitboxes", "on", "", SetUsePuppetHitboxes, "Takes its hitboxes from its puppet."},
    {"ShowUnderlayHitbox", "on", "", SetShowUnderlay, "Draws its box in green under it."},
    {"WaitTimeBeforeEnabled", "ticks", "", SetWaitTime,
     "It does nothing and is not drawn for that many ticks; 0 or less is ignored."},
    {"IgnorePlatformCollision", "on", "", SetIgnorePlatforms, "Moving platforms do not carry it."},
    {"BusterBlocker", "on", "", SetBusterBlocker, "The player's shots glance off its box (or its hitboxes)."},
    {"UseBoundingBoxAsCollidable", "on", "", SetUseBoxAsCollidable, "Its box is solid ground for the player."},
    {"IsBoss", "on", "", SetIsBoss, "A boss: cleaning hostiles and freezing weapons leave it alone."},
    {"EmulateInvincible", "", "", EmulateInvincible, "Starts its invincibility as after a hit."},
    {"Alpha", "alpha", "", SetAlpha, "Its opacity, 0 to 1."},
    {"IgnoreUncharged", "on", "", SetIgnoreUncharged,
     "Uncharged shots glance off it; every other shot takes exactly 1 health."},
    {"IgnoreDoorDespawn", "on", "", SetIgnoreDoorDespawn,
     "It survives boss doors, level loads and Enemy_KillAllEnemies (its contact projectile too)."},
    {"HasLighting", "on", "", SetHasLighting, "It lights the darkness around it (with \"Light Radius\")."},
    {"Light Radius", "radius", "", SetLightRadius, "The radius of the light it casts in dark levels."},
};

// FindEnemy runs before every setter, so no handler sees a non-enemy.
const PropertySet<Enemy> kSetterSet{"Enemy_SetProperty", kSetters, FindEnemy};

// --- Enemy_GetProperty -------------------------------------------------------

int GetPositionOf(lua_State* L, const ScriptArgs&, Enemy& e) {
    // Returns the stored position, which can differ from Center when the box is offset.
    lua_pushnumber(L, e.GetX());
    lua_pushnumber(L, e.GetY());
    return 2;
}
int GetCenter(lua_State* L, const ScriptArgs&, Enemy& e) {
    const HitboxRecord& box = e.Box();
    // The midpoint of the box edges. Example: left 10 and right 30 give 20.
    lua_pushnumber(L, (box[HitboxRecord::kLeft] + box[HitboxRecord::kRight]) / 2.0f);
    lua_pushnumber(L, (box[HitboxRecord::kTop] + box[HitboxRecord::kBottom]) / 2.0f);
    return 2;
}
int GetHealthOf(lua_State* L, const ScriptArgs&, Enemy& e) { return ReturnInteger(L, e.GetHealth()); }
int GetBoxSize(lua_State* L, const ScriptArgs&, Enemy& e) {
    const HitboxRecord& box = e.Box();
    // TruncToInt cuts the fractional part of each size. Example: left 10.0 and right 25.5 give 15.
    lua_pushinteger(L, TruncToInt(box[HitboxRecord::kRight] - box[HitboxRecord::kLeft]));
    lua_pushinteger(L, TruncToInt(box[HitboxRecord::kBottom] - box[HitboxRecord::kTop]));
    return 2;
}
int GetNameOf(lua_State* L, const ScriptArgs&, Enemy& e) { return ReturnString(L, e.GetName().c_str()); }
int GetContactDamage(lua_State* L, const ScriptArgs&, Enemy& e) { return ReturnInteger(L, e.GetContactDamage()); }
int GetSpawnPoint(lua_State* L, const ScriptArgs&, Enemy& e) {
    float x = 0.0f, y = 0.0f;
    e.GetSpawnPointCoordinates(x, y);
    lua_pushnumber(L, x);
    lua_pushnumber(L, y);
    return 2;
}
int GetDimensions(lua_State* L, const ScriptArgs&, Enemy& e) {
    const HitboxRecord& box = e.Box();
    // Pushes the four edges in index order from kLeft to kBottom. The return count of 4 holds only
    // while those indices are four consecutive values.
    for (int i = HitboxRecord::kLeft; i <= HitboxRecord::kBottom; ++i) lua_pushnumber(L, box[i]);
    return 4;
}
int GetHitPlayer(lua_State* L, const ScriptArgs&, Enemy& e) { return ReturnBool(L, e.GetHitPlayer()); }

const ScriptProperty<Enemy> kGetters[] = {
    {"Position", "", "x, y", GetPositionOf, "Its position."},
    {"Center", "", "x, y", GetCenter, "The centre of its box."},
    {"Health", "", "health", GetHealthOf, "Its health."},
    {"BoundingBoxSize", "", "width, height", GetBoxSize, "Its box's size in whole pixels."},
    {"Name", "", "name", GetNameOf, "Its name."},
    {"ContactDamage", "", "damage", GetContactDamage, "What touching it does to the player."},
    {"SpawnPointCoordinates", "", "x, y", GetSpawnPoint, "Where it was spawned."},
    {"Dimensions", "", "left, top, right, bottom", GetDimensions, "Its box."},
    {"HitPlayer", "", "bool", GetHitPlayer, "One of its projectiles hurt the player this tick."},
};

// kSetterNoMatchNil decides the reply to an unknown property name.
const PropertySet<Enemy> kGetterSet{"Enemy_GetProperty", kGetters, FindEnemy, kSetterNoMatchNil};

// --- Enemy_Health_SetProperty ------------------------------------------------

int HealthValue(lua_State*, const ScriptArgs& a, Enemy& e) {
    // Exactly two arguments, the name and one value, are accepted; a missing or extra value is
    // refused with the row's name.
    if (a.Count() != 2) {
        Report(kHealthBadArgs, "Enemy_Health_SetProperty", "Health");
        return 0;
    }
    // Health must be 1 or more; zero or a negative value leaves the current health unchanged.
    if (a.Int(2) < 1) {
        Report(kHealthTooLow, "Enemy_Health_SetProperty");
        return 0;
    }
    // The value is written straight into the health record rather than through SetHealth.
    e.Health().health = a.Int(2);
    return 0;
}
// This and the next row apply the same two-argument rule, then store a bool.
int HealthInvincible(lua_State*, const ScriptArgs& a, Enemy& e) {
    if (a.Count() != 2) {
        Report(kHealthBadArgs, "Enemy_Health_SetProperty", "InvincibleFlag");
        return 0;
    }
    e.Health().invincible = a.Bool(2);
    return 0;
}
int HealthSecondWind(lua_State*, const ScriptArgs& a, Enemy& e) {
    if (a.Count() != 2) {
        Report(kHealthBadArgs, "Enemy_Health_SetProperty", "SecondWindFlagFlag");
        return 0;
    }
    e.Health().secondWind = a.Bool(2);
    return 0;
}

// A value missing or extra is this family's own message, so each row takes
// any count and checks it.
const ScriptProperty<Enemy> kHealthSetters[] = {
    {"Health", "[health, ...]", "", HealthValue, "Its health, 1 or more."},
    {"InvincibleFlag", "[on, ...]", "", HealthInvincible, "Hits take no health while it is on."},
    {"SecondWindFlagFlag", "[on, ...]", "", HealthSecondWind,
     "The next killing hit leaves it at 1 health instead, once."},
};

// Uses kGetterNoMatch's format but with Mute::Never and Result::Nothing, so an unknown name logs
// and returns no values.
const PropertySet<Enemy> kHealthSet{"Enemy_Health_SetProperty", kHealthSetters, FindEnemy,
                                    NoMatch{kGetterNoMatch.format, Mute::Never, Result::Nothing}};

// --- Functions ---------------------------------------------------------------

int Enemy_Create(lua_State* L, const ScriptArgs& args) {
    // The manager comes from the slot filled by RegisterEnemyFunctions; without it, no enemy is
    // made.
    EntityManager* entities = OwnerInSlot<EntityManager>(L);
    if (!entities) return 0;
    // Everything is read before the enemy exists: the script run below may
    // do anything, and the arguments it is handed are copies.
    const std::string name = args.String(1);
    const std::string script = args.String(2);
    std::vector<std::string> rest;
    // Arguments 3 and onward become the constructor's arguments, in order; with only two
    // arguments, rest is empty.
    for (int i = 3; i <= args.Count(); ++i) rest.push_back(args.String(i));
    // If no enemy is registered under that name, the call returns without pushing anything or
    // running the script.
    Enemy* enemy = Enemy::CreateRegistered(name, *entities);
    if (!enemy) return 0;
    // The push comes before the script runs, so the constructor's Enemy_SetProperty calls target
    // the new enemy. Nothing here pops it.
    if (DataLibrary* library = ScriptLibrary()) library->PushActiveEntity(enemy);
    if (LuaManager* lua = GetLuaManager()) {
        // The count is set before the values are added, and the script runs only after every
        // argument is in place.
        lua->SetArgumentCount(static_cast<int>(rest.size()));
        for (const std::string& value : rest) lua->AddArgument(value.c_str());
        lua->ExecuteFile(script.c_str());
    }
    return 0;
}

int Enemy_PushPropertyAsActiveObject(lua_State*, const ScriptArgs& args) {
    // FindEnemy is called with a null Lua state, which it never reads.
    Enemy* enemy = FindEnemy(nullptr, nullptr);
    if (!enemy) return 0;
    DataLibrary* library = ScriptLibrary();
    if (!library) return 0;
    const char* part = args.Text(1);
    RootObject* pushed = nullptr;
    // Each name maps to one part. An unknown name returns before any push, so the stack does not
    // grow.
    if (strcmp(part, "AIMovementHandler") == 0) pushed = &enemy->Movement();
    else if (strcmp(part, "AIAttackHandler") == 0) pushed = &enemy->Attacks();
    else if (strcmp(part, "Projectile") == 0) pushed = enemy->ContactProjectile();
    else if (strcmp(part, "Hitbox") == 0) pushed = &enemy->Hitboxes();
    else {
        // The stack stays as it was: a push and its pop.
        Report(kNoPushMatch, "Enemy_PushPropertyAsActiveObject", part);
        return 0;
    }
    // Whatever part was chosen becomes the active object until the script pops it.
    library->PushActiveEntity(pushed);
    return 0;
}

int Enemy_IsSideBlocked(lua_State* L, const ScriptArgs& args) {
    Enemy* enemy = FindEnemy(L, nullptr);
    if (!enemy) return 0;
    static constexpr struct {
        const char* name;
        int side;
    } kSides[] = {{"Left", kSideLeft}, {"Right", kSideRight}, {"Top", kSideTop}, {"Bottom", kSideBottom}};
    for (const auto& side : kSides)
        if (strcmp(args.Text(1), side.name) == 0) return ReturnBool(L, enemy->IsSideBlocked(side.side));
    Report(kBadSide, "Enemy_IsSideBlocked");
    return ReturnBool(L, false);
}

int Enemy_IsSideMovable(lua_State* L, const ScriptArgs& args) {
    Enemy* enemy = FindEnemy(L, nullptr);
    if (!enemy) return 0;
    // Only the exact text "Left" selects left; any other text, including a typo, tests the right
    // side.
    return ReturnBool(L, enemy->IsSideMovable(strcmp(args.Text(1), "Left") == 0));
}

int Enemy_IsOnScreen(lua_State* L, const ScriptArgs&) {
    Enemy* enemy = FindEnemy(L, nullptr);
    if (!enemy) return 0;
    return ReturnBool(L, enemy->IsOnScreen());
}

int Enemy_ExecMove(lua_State* L, const ScriptArgs& args) {
    // All three deltas are passed through unchanged.
    if (Enemy* enemy = FindEnemy(L, nullptr)) enemy->ExecMove(args.Float(1), args.Float(2), args.Float(3));
    return 0;
}

int Enemy_BecomeHealthBarTarget(lua_State* L, const ScriptArgs&) {
    if (Enemy* enemy = FindEnemy(L, nullptr)) enemy->BecomeHealthBarTarget();
    return 0;
}

int Enemy_PurgeHealthBarTarget(lua_State* L, const ScriptArgs&) {
    // The bar is static, but it is purged only when an enemy is active.
    if (FindEnemy(L, nullptr)) Enemy::PurgeHealthBarTarget();
    return 0;
}

int Enemy_GetDistanceFromPlayer(lua_State* L, const ScriptArgs&) {
    Enemy* enemy = FindEnemy(L, nullptr);
    if (!enemy) return 0;
    return ReturnNumber(L, enemy->DistanceFromPlayer());
}

int Enemy_SelfDestruct(lua_State* L, const ScriptArgs&) {
    if (Enemy* enemy = FindEnemy(L, nullptr)) enemy->SelfDestruct();
    return 0;
}

int Enemy_KillAllEnemies(lua_State*, const ScriptArgs&) {
    // Runs without any active-object check; every enemy is affected, whatever is active.
    Enemy::KillAllEnemies();
    return 0;
}

int Enemy_OverrideAppearance(lua_State* L, const ScriptArgs& args) {
    // Only a hold argument equal to 1 keeps the frame; 0 and 2 both count as false.
    if (Enemy* enemy = FindEnemy(L, nullptr)) enemy->OverrideAppearance(args.Int(1), args.Int(2), args.Int(3) == 1);
    return 0;
}

// Attached to the Enemy_SetProperty row, where it refuses calls that have zero arguments.
constexpr Refusal kNoArgsRefusal{&kNoArgs};

// Rows for registration, with the two property sets placed among the plain functions.
constexpr ScriptFunction kRows[] = {
    {"Enemy_Create", Enemy_Create, "name, script[, argument, ...]", "",
     "Makes an enemy of that name in the world, pushes it as the active object and runs the script (its "
     "constructor) with the remaining arguments as the script's arguments. The enemy is still the active object "
     "afterwards: the caller pops it (a constructor does not, so spawn points and spawn-enemy attacks can run it "
     "too)."},
    {"Enemy_SetProperty", kSetterSet, "name, ...", "", "Sets a property of the active enemy.", kNoArgsRefusal},
    {"Enemy_GetProperty", kGetterSet, "name", "the property's values", "Reads a property of the active enemy.",
     kCheckedNil},
    {"Enemy_PushPropertyAsActiveObject", Enemy_PushPropertyAsActiveObject, "part", "",
     "Pushes a part of the active enemy as the active object: \"AIMovementHandler\", \"AIAttackHandler\", "
     "\"Projectile\" (its contact projectile) or \"Hitbox\". Pop it when done."},
    {"Enemy_IsSideBlocked", Enemy_IsSideBlocked, "side", "bool",
     "Whether the level is solid just outside that side of the active enemy's box: \"Left\", \"Right\", \"Top\" "
     "or \"Bottom\"."},
    {"Enemy_IsSideMovable", Enemy_IsSideMovable, "side", "bool",
     "Whether the active enemy could move one pixel that way (\"Left\", anything else is right) with its "
     "collision options; it does not move."},
    {"Enemy_IsOnScreen", Enemy_IsOnScreen, "", "bool", "Whether the active enemy's box meets the view."},
    {"Enemy_ExecMove", Enemy_ExecMove, "dx, dy, dz", "",
     "Moves the active enemy through the level by (dx, dy) with its collision options (walls stop it)."},
    {"Enemy_BecomeHealthBarTarget", Enemy_BecomeHealthBarTarget, "", "",
     "The boss health bar shows the active enemy's health."},
    {"Enemy_PurgeHealthBarTarget", Enemy_PurgeHealthBarTarget, "", "",
     "The boss health bar loses its enemy and hides."},
    {"Enemy_GetDistanceFromPlayer", Enemy_GetDistanceFromPlayer, "", "distance",
     "The distance between the centres of the active enemy's box and the player's."},
    {"Enemy_SelfDestruct", Enemy_SelfDestruct, "", "", "The active enemy's health becomes 0: it dies next tick."},
    {"Enemy_KillAllEnemies", Enemy_KillAllEnemies, "", "",
     "Every enemy without \"IgnoreDoorDespawn\" goes, as when the player passes a boss door."},
    {"Enemy_OverrideAppearance", Enemy_OverrideAppearance, "animation, frame, hold", "",
     "For the next tick the active enemy shows that animation at that frame; hold 1 keeps the frame."},
};

// The Enemies family's messages; the health messages are listed separately in kHealthMessages.
const FunctionMessage* const kMessages[] = {&kNotEnemy,  &kNoArgs,      &kNoPushMatch,    &kBadSide,
                                            &kNegativeBox, &kBadMoveFlag, &kBadDamageClass};

// Binds the family to its rows and messages; RegisterEnemyFunctions registers it with the manager
// slot.
const ScriptFamily kFamily{
    "Enemies",
    "Enemies are script-driven entities: a constructor script made by Enemy_Create or a spawn point sets "
    "their box, health, damage table, scripts and sounds with Enemy_SetProperty while the enemy is the active "
    "object, and their logic script runs every tick with the enemy active. These functions act on the active "
    "enemy, except Enemy_Create and Enemy_KillAllEnemies.",
    kRows, kMessages};

// A single row whose Refusal prints kHealthNoArgs when the call has no arguments.
constexpr ScriptFunction kHealthRows[] = {
    {"Enemy_Health_SetProperty", kHealthSet, "name, ...", "", "Sets a property of the active enemy's health.",
     Refusal{&kHealthNoArgs}},
};

// The three health messages, listed under their own family.
const FunctionMessage* const kHealthMessages[] = {&kHealthNoArgs, &kHealthTooLow, &kHealthBadArgs};

// The health family needs no slot, so it is registered with RegisterFamily.
const ScriptFamily kHealthFamily{
    "Enemy health",
    "The active enemy's health, with the invincible and second-wind flags.", kHealthRows, kHealthMessages};

}  // namespace

void RegisterEnemyFunctions(lua_State* L, EntityManager* const* manager) {
    // Takes the address of a manager pointer rather than the manager itself and hands it to
    // RegisterFamilyWithSlot; Enemy_Create reads it back through OwnerInSlot.
    RegisterFamilyWithSlot(L, kFamily, manager);
}

// Registers the single Enemy_Health_SetProperty row.
void RegisterEnemyHealthFunctions(lua_State* L) { RegisterFamily(L, kHealthFamily); }
