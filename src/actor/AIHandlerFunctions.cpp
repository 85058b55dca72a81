// Lua families of an enemy's AI handlers: AIAttackHandler_ (with
// AIAttack_SetProperty, AILemonAttack_PushPropertyAsActiveObject and
// AISpawnEnemyAttack_SetProperty), AIMovementHandler_ and AISC_ (the
// script-control movement). Enemy_PushPropertyAsActiveObject makes a
// handler the active object; AIAttackHandler_CreateAttack makes the new
// attack active, and a script-control movement is active while its own
// script runs.

#include <cstring>
#include <string>

#include "actor/AIAttack.h"
#include "actor/AIMovement.h"
#include "actor/Enemy.h"
#include "entity/RootProjectile.h"
#include "script/DataLibrary.h"
#include "script/LuaBinding.h"

namespace {

// --- Messages ----------------------------------------------------------------

constexpr FunctionMessage kNotMovementHandler{"Warning, current active object is not AIMovementHandler type. %p\n",
                                              Mute::Never};
// Printed by FindAttackHandler. The %p gets whatever is active instead, or null when nothing is,
// so a script author can tell an empty stack from a wrong object.
constexpr FunctionMessage kNotAttackHandler{"Warning, current active object is not AIAttackHandler type. %p\n",
                                            Mute::Never};
// Reached through FindAttack, so it is also what fails first for the spawn and projectile
// functions. Their own kind messages follow only once an AIAttack is active.
constexpr FunctionMessage kNotAttack{"Warning, current active object is not AIAttack type. %p\n", Mute::Never};
// Carries no %p. It is printed only after the active object has passed as an AIAttack, when its
// kind is not kProjectile or the cast fails.
constexpr FunctionMessage kNotLemon{"Warning, current AIAttack is not a LEMON_PROJECTILE type.\n", Mute::Never};
// Printed by FindSpawnAttack once the active object is an AIAttack but not a kSpawnEnemy one.
constexpr FunctionMessage kNotSpawn{"Warning, current AIAttack is not a SPAWN_ENEMY type.\n", Mute::Never};
// Not reported anywhere in this file. It is handed to the Refusal of the
// AIMovementHandler_AddMovement row and listed among the movement messages.
constexpr FunctionMessage kNoMovementType{"%s: Failed, no movement type specified.\n", Mute::Never};
// No line break: the next line printed follows on the same line.
constexpr FunctionMessage kBadMovementType{"%s: Error, invalid movement type specified.", Mute::Never};
// Printed when handler->AddMovement returns null for a kind name that did match. Nothing is pushed
// in that case.
constexpr FunctionMessage kTooManyMovements{
    "AIMovementHandler::AddMovement warning, max number of movements that can be created reached. Check your "
    "scripts\n",
    Mute::Never};
// The %s takes the function name: the one the property set passes to FindLastMovement, or the
// getter's own name.
constexpr FunctionMessage kNoMovements{"%s: AIMovementHandler has no AIMovements.\n", Mute::Never};
// Printed when AIMovement::SetDestinationTarget returns false for the string given.
constexpr FunctionMessage kNoTargetName{"AIMovement::SetDestinationTarget error, no target name specified.\n",
                                        Mute::Never};
// Shared by the movement facing setter and the attack facing setter through DirectionFacing, so it
// sits in both message arrays.
constexpr FunctionMessage kBadDirection{
    "EnemyAppearance::TranslateStringDirectionFacing: Failed, invalid direction given: %s\n", Mute::Never};
// Handed to the Refusal of the AIAttackHandler_CreateAttack row, like kNoMovementType for
// movements.
constexpr FunctionMessage kNoAttackType{"%s: No attack type specified.\n", Mute::Never};
// The shared setter wording, muted like it.
constexpr FunctionMessage kBadAttackType{kSetterNoMatch.format, kSetterNoMatch.mute};
// Printed when AIAttackHandler::CreateAttack returns null. That happens once the list holds
// kMaxAttacks, 10.
constexpr FunctionMessage kTooManyAttacks{
    "AIAttackHandler::CreateAttack warning, max number of attacks that can be created reached. Check your "
    "scripts.\n",
    Mute::Never};
// The first %s is the function name, the second the part asked for, which is anything but
// "Projectile".
constexpr FunctionMessage kLemonNoMatch{"%s: Failed, %s does not match any property.\n", Mute::Never};
// Printed when AddArgument returns false because the arguments held already reach the capacity.
// With the capacity never set it stays 0, so even the first append fails.
constexpr FunctionMessage kNoMoreArguments{
    "AISpawnEnemyAttack::AddScriptArgument error, no more arguments can be added.\n", Mute::Never};

// --- The active object -------------------------------------------------------

// The active object as T when its type number is `type` and it is a T;
// otherwise null after `message`, which shows what is active instead.
template <class T>
T* ActiveOfType(int32_t type, const FunctionMessage& message) {
    // The active object of the script library, which may be null.
    RootObject* active = ActiveObject();
    // The type number is checked before the dynamic_cast, so the cast runs only for a matching
    // number. A null active object short-circuits to null.
    T* object = active && active->type == type ? dynamic_cast<T*>(active) : nullptr;
    // The pointer given to %p is the active object itself, null included.
    if (!object) Report(message, static_cast<void*>(active));
    return object;
}

// The unnamed state and function-name parameters give it the finder shape PropertySet takes, as
// kMovementGetterSet shows; neither is used.
AIMovementHandler* FindMovementHandler(lua_State*, const char*) {
    return ActiveOfType<AIMovementHandler>(ObjectType::kAIMovementHandler, kNotMovementHandler);
}

AIAttackHandler* FindAttackHandler(lua_State*, const char*) {
    return ActiveOfType<AIAttackHandler>(ObjectType::kAIAttackHandler, kNotAttackHandler);
}

// Both attack kinds carry kAIAttack, so this accepts either; kind-specific functions check GetKind
// afterwards.
AIAttack* FindAttack(lua_State*, const char*) { return ActiveOfType<AIAttack>(ObjectType::kAIAttack, kNotAttack); }

AISpawnEnemyAttack* FindSpawnAttack(lua_State* L, const char* function) {
    AIAttack* attack = FindAttack(L, function);
    if (!attack) return nullptr;
    // Both the kind and the class must agree; either one failing yields null and kNotSpawn.
    auto* spawn = attack->GetKind() == AIAttack::kSpawnEnemy ? dynamic_cast<AISpawnEnemyAttack*>(attack) : nullptr;
    if (!spawn) Report(kNotSpawn);
    return spawn;
}

// The movement AIMovementHandler_SetProperty sets: the active handler's
// last-added one.
AIMovement* FindLastMovement(lua_State* L, const char* function) {
    AIMovementHandler* handler = FindMovementHandler(L, function);
    if (!handler) return nullptr;
    // Null when the handler holds no movements, and then the message names the calling function.
    AIMovement* last = handler->Last();
    if (!last) Report(kNoMovements, function);
    return last;
}

// The script-control movement has no type number of its own (it is a
// plain kNone object): the class check is what tells it apart.
AIScriptControl* ActiveScriptControl(const char* function) {
    // Checking only for kNone would accept any untyped object; ActiveAs with the class is what
    // narrows it to a script-control movement.
    return ActiveAs<AIScriptControl>(function, TypeIn<ObjectType::kNone>);
}

// "Left" 0, "Right" 1; anything else -1 (no facing) after the message.
int32_t DirectionFacing(const char* text) {
    // The comparison is exact and case-sensitive: "left" or "RIGHT" give -1 with the message.
    if (std::strcmp(text, "Left") == 0) return 0;
    if (std::strcmp(text, "Right") == 0) return 1;
    Report(kBadDirection, text);
    return -1;
}

// --- AIMovementHandler_ ------------------------------------------------------

int SetDestinationPosition(lua_State*, const ScriptArgs& a, AIMovement& m) {
    // Slot 1 holds the property name, so a setter's own values start at slot 2.
    m.SetDestination(a.Float(2), a.Float(3));
    return 0;
}
int SetDestinationTarget(lua_State*, const ScriptArgs& a, AIMovement& m) {
    // Whatever SetDestinationTarget refuses is reported as a missing target name; where the target
    // ends up is decided inside the movement.
    if (!m.SetDestinationTarget(a.String(2))) Report(kNoTargetName);
    return 0;
}
int SetSpeed(lua_State*, const ScriptArgs& a, AIMovement& m) {
    m.SetSpeed(a.Float(2), a.Float(3));
    return 0;
}
int SetSpeedCap(lua_State*, const ScriptArgs& a, AIMovement& m) {
    m.SetSpeedCap(a.Float(2), a.Float(3));
    return 0;
}
int SetAcceleration(lua_State*, const ScriptArgs& a, AIMovement& m) {
    m.SetAcceleration(a.Float(2), a.Float(3));
    return 0;
}
int SetGravity(lua_State*, const ScriptArgs& a, AIMovement& m) {
    m.SetGravity(a.Float(2));
    return 0;
}
int SetDelay(lua_State*, const ScriptArgs& a, AIMovement& m) {
    m.SetDelay(a.Int(2));
    return 0;
}
int SetDuration(lua_State*, const ScriptArgs& a, AIMovement& m) {
    m.SetDuration(a.Int(2));
    return 0;
}
int SetMovementAnimation(lua_State*, const ScriptArgs& a, AIMovement& m) {
    m.SetAnimationIndex(a.Int(2));
    return 0;
}
int SetMovementFacing(lua_State*, const ScriptArgs& a, AIMovement& m) {
    m.SetDirectionFacing(DirectionFacing(a.Text(2)));
    return 0;
}
int SetIgnoreEnvironment(lua_State*, const ScriptArgs& a, AIMovement& m) {
    m.SetIgnoreEnvironment(a.Bool(2));
    return 0;
}
int SetLoopMovements(lua_State*, const ScriptArgs& a, AIMovement& m) {
    // Looping belongs to the owner's movement handler, not to this movement: setting it through
    // any movement changes the whole list.
    m.Owner().Movement().SetLoop(a.Bool(2));
    return 0;
}

// Each row holds the property name, its argument names, its result, the setter and the text shown
// to script authors.
const ScriptProperty<AIMovement> kMovementSetters[] = {
    {"DestinationPosition", "x, y", "", SetDestinationPosition, "Where it goes."},
    {"DestinationTarget", "entity name", "", SetDestinationTarget,
     "It goes where the entity of that name is when the movement starts."},
    {"Speed", "x, y", "", SetSpeed,
     "Pixels per tick on each axis; in the air a negative speed moves away from the destination."},
    {"SpeedCap", "x, y", "", SetSpeedCap,
     "The most the speeds may reach either way (8.5, 8.5; walking 8.5, 4.5); negative is 0."},
    {"Acceleration", "x, y", "", SetAcceleration, "Added to the speeds every tick."},
    {"Gravity", "gravity", "", SetGravity, "Added to the y speed every tick (walking 0.25, flying 0)."},
    {"DelayBeforeMoving", "ticks", "", SetDelay, "Ticks it waits before moving; negative is ignored."},
    {"DurationToMove", "ticks", "", SetDuration,
     "Ticks it moves before it ends; -1 (the default) moves until it arrives. A wavy flight takes its "
     "length from this when its destination is set, so set this first."},
    {"AnimationIndex", "index", "", SetMovementAnimation, "The animation the enemy shows while it runs."},
    {"AnimationDirectionFacing", "direction", "", SetMovementFacing,
     "Which way the enemy faces while it runs: \"Left\" or \"Right\"."},
    {"IgnoreEnvironmentCollision", "on", "", SetIgnoreEnvironment,
     "It moves through the level's walls (flying movements do by default)."},
    {"LoopMovements", "on", "", SetLoopMovements,
     "The handler's whole list starts over when every movement is done, each with its first delay and "
     "duration."},
};

// With FindLastMovement as the finder, every setter acts on the most recently added movement. A
// later AddMovement redirects the setters that follow.
const PropertySet<AIMovement> kMovementSetterSet{"AIMovementHandler_SetProperty", kMovementSetters,
                                                 FindLastMovement};

// An empty list has no delay to tell: 0, after the same message as the
// setter's.
int GetCurrentMovementDelay(lua_State* L, const ScriptArgs&, AIMovementHandler& handler) {
    // The getter is reached through the handler, not a movement, so the empty case is checked
    // here.
    AIMovement* last = handler.Last();
    if (!last) {
        Report(kNoMovements, "AIMovementHandler_GetProperty");
        return ReturnInteger(L, 0);
    }
    return ReturnInteger(L, last->GetDelay());
}

const ScriptProperty<AIMovementHandler> kMovementGetters[] = {
    {"GetCurrentMovementDelay", "", "ticks", GetCurrentMovementDelay,
     "The ticks the last-added movement still waits before moving (0 with no movement)."},
};

// Passes kGetterNoMatch for an unknown name; the setter sets in this file pass no such message.
const PropertySet<AIMovementHandler> kMovementGetterSet{"AIMovementHandler_GetProperty", kMovementGetters,
                                                        FindMovementHandler, kGetterNoMatch};

int AIMovementHandler_AddMovement(lua_State* L, const ScriptArgs& args) {
    // No function name is passed; the finder does not use it.
    AIMovementHandler* handler = FindMovementHandler(L, nullptr);
    if (!handler) return 0;
    // The names are matched exactly, and "SCRIPT CONTROL" has a space where the others have
    // underscores.
    static constexpr struct {
        const char* name;
        AIMovement::Kind kind;
    } kKinds[] = {{"AIR_MOVEMENT", AIMovement::kAir},
                  {"AIR_MOVEMENT_SIN", AIMovement::kAirSin},
                  {"GROUND_MOVEMENT", AIMovement::kGround},
                  {"SCRIPT CONTROL", AIMovement::kScript}};
    // Slot 1 is the kind name; any further arguments are not read here.
    const char* asked = args.Text(1);
    for (const auto& kind : kKinds) {
        if (std::strcmp(asked, kind.name) != 0) continue;
        // The handler decides the limit; a null result is taken as the list being full.
        AIMovement* made = handler->AddMovement(kind.kind);
        if (!made) {
            Report(kTooManyMovements);
            return 0;
        }
        // Nothing else reaches a script-control movement before its script
        // runs: the creator sets the script now and pops it.
        if (auto* control = dynamic_cast<AIScriptControl*>(made))
            if (DataLibrary* library = ScriptLibrary()) library->PushActiveEntity(control);
        // The first matching name ends the call, whether or not a movement was made.
        return 0;
    }
    // Reached only when no name in kKinds matched.
    Report(kBadMovementType, "AIMovementHandler_AddMovement");
    return 0;
}

// With no handler active it returns no value, not false.
int AIMovementHandler_IsDoneMoving(lua_State* L, const ScriptArgs&) {
    AIMovementHandler* handler = FindMovementHandler(L, nullptr);
    if (!handler) return 0;
    // The handler's own answer, which is true with no movements queued.
    return ReturnBool(L, handler->IsDoneMoving());
}

int AIMovementHandler_ClearAllMovements(lua_State* L, const ScriptArgs&) {
    // Nothing is reported beyond the finder's message when no handler is active.
    if (AIMovementHandler* handler = FindMovementHandler(L, nullptr)) handler->ClearAllMovements();
    return 0;
}

// Unlike the Gravity setter, this reports nothing when the handler has no movements.
int AIMovementHandler_ApplyStandardGravity(lua_State* L, const ScriptArgs&) {
    AIMovementHandler* handler = FindMovementHandler(L, nullptr);
    AIMovement* last = handler ? handler->Last() : nullptr;
    // The same effect as setting Gravity on the last-added movement to kStandardGravity.
    if (last) last->SetGravity(AIMovementHandler::kStandardGravity);
    return 0;
}

// Each row holds the function name, its handler or property set, its arguments, its result and its
// text. Some rows also carry a checking mode.
constexpr ScriptFunction kMovementRows[] = {
    {"AIMovementHandler_AddMovement", AIMovementHandler_AddMovement, "kind, ...", "",
     "Queues a movement on the active movement handler: \"AIR_MOVEMENT\" (fly straight to a point), "
     "\"AIR_MOVEMENT_SIN\" (fly there along one sideways wave), \"GROUND_MOVEMENT\" (walk to a point's x; it keeps to the ground and stops at ledges, so an "
     "enemy that walks through the air needs its \"AllowAirWalk\" move flag) or "
     "\"SCRIPT CONTROL\" (run a script every tick; it is pushed as the active object so AISC_SetScript reaches "
     "it: pop it when done). At most 20 movements.",
     Refusal{&kNoMovementType}},
    {"AIMovementHandler_IsDoneMoving", AIMovementHandler_IsDoneMoving, "", "bool",
     "Whether every queued movement of the active handler is done (true with none).", kUnchecked},
    {"AIMovementHandler_ClearAllMovements", AIMovementHandler_ClearAllMovements, "", "",
     "Empties the active handler's queue and stops its looping.", kUnchecked},
    {"AIMovementHandler_ApplyStandardGravity", AIMovementHandler_ApplyStandardGravity, "", "",
     "Gives the last-added movement the standard gravity, 0.25.", kUnchecked},
    {"AIMovementHandler_SetProperty", kMovementSetterSet, "name, ...", "",
     "Sets a property of the active handler's last-added movement."},
    {"AIMovementHandler_GetProperty", kMovementGetterSet, "name", "the property's value",
     "Reads a property of the active movement handler.", kCheckedNil},
};

// The messages the movement family owns, listed with it for registration.
const FunctionMessage* const kMovementMessages[] = {&kNotMovementHandler, &kNoMovementType, &kBadMovementType,
                                                    &kTooManyMovements,   &kNoMovements,    &kNoTargetName,
                                                    &kBadDirection};

// The family title, its overview text, its rows and its messages.
const ScriptFamily kMovementFamily{
    "Enemy movements",
    "An enemy's movement handler holds a queue of movements and runs the first one not yet done, one a tick: "
    "fly to a point, fly there along a wave, walk to a point, or run a script. The running movement chooses "
    "the enemy's animation when no attack does. These functions act on the active movement handler, which "
    "Enemy_PushPropertyAsActiveObject(\"AIMovementHandler\") pushes.",
    kMovementRows, kMovementMessages};

// --- AIAttackHandler_ and the attacks -----------------------------------------

int SetCreateAllAtOnce(lua_State*, const ScriptArgs& a, AIAttackHandler& handler) {
    // False leaves it: only an empty list clears it.
    if (a.Bool(2)) handler.SetCreateAllAtOnce(true);
    // Returns no value to Lua.
    return 0;
}

// The handler has this one property. Turning it off happens only in Update, when the list becomes
// empty.
const ScriptProperty<AIAttackHandler> kHandlerSetters[] = {
    {"CreateAllAttacksAtOnce", "on", "", SetCreateAllAtOnce,
     "Every queued attack runs each tick, not only the first; it stays on until the queue is empty (false "
     "changes nothing)."},
};

// FindAttackHandler as the finder: these setters act on the active handler itself, not on an
// attack.
const PropertySet<AIAttackHandler> kHandlerSetterSet{"AIAttackHandler_SetProperty", kHandlerSetters,
                                                     FindAttackHandler};

int SetDelayBefore(lua_State*, const ScriptArgs& a, AIAttack& attack) {
    // SetDelayBefore turns a negative into 0. For example, -5 waits no ticks and the attack
    // executes on its first tick.
    attack.SetDelayBefore(a.Int(2));
    return 0;
}
int SetDelayAfter(lua_State*, const ScriptArgs& a, AIAttack& attack) {
    // The delay after counts down only once the attack has executed. Until it reaches 0 the attack
    // stays in the list, which holds back the next attack when one runs at a time.
    attack.SetDelayAfter(a.Int(2));
    return 0;
}
int SetAttackAnimation(lua_State*, const ScriptArgs& a, AIAttack& attack) {
    // The handler reports the first attack's index through CurrentAnimation; later attacks'
    // indices are not read while they wait.
    attack.SetAnimationIndex(a.Int(2));
    return 0;
}
int SetAttackFacing(lua_State*, const ScriptArgs& a, AIAttack& attack) {
    // A bad name gives -1, which is neither 1 nor right-facing, so the offset is then applied
    // unmirrored.
    attack.SetDirectionFacing(DirectionFacing(a.Text(2)));
    return 0;
}
int SetOffsetPosition(lua_State*, const ScriptArgs& a, AIAttack& attack) {
    // Each coordinate goes through ClampCoordinate with the current offset as its second argument.
    attack.SetOffset(a.Float(2), a.Float(3));
    return 0;
}
int SetAttackDamage(lua_State*, const ScriptArgs& a, AIAttack& attack) {
    // SetDamage keeps the old damage for a negative value; 0 is accepted.
    attack.SetDamage(a.Int(2));
    return 0;
}

// Common to both kinds. Damage is only read when a projectile fires.
const ScriptProperty<AIAttack> kAttackSetters[] = {
    {"DelayBeforeCreatingAttack", "ticks", "", SetDelayBefore, "Ticks it waits before it fires; negative is 0."},
    {"DelayAfterCreatingAttack", "ticks", "", SetDelayAfter,
     "Ticks it waits after firing before the next attack may start; negative is 0."},
    {"AnimationIndex", "index", "", SetAttackAnimation, "The animation the enemy shows while it is the first attack."},
    {"AnimationDirectionFacing", "direction", "", SetAttackFacing,
     "Which way the enemy faces meanwhile: \"Left\" or \"Right\"; facing right mirrors the offset."},
    {"OffsetPosition", "x, y", "", SetOffsetPosition,
     "Where the attack comes out relative to the enemy's position (x from the box's right edge, mirrored, when "
     "facing right)."},
    {"Damage", "damage", "", SetAttackDamage, "The projectile's damage to the player; negative is ignored."},
};

// FindAttack as the finder, so these work on either kind.
const PropertySet<AIAttack> kAttackSetterSet{"AIAttack_SetProperty", kAttackSetters, FindAttack};

int SetEnemyName(lua_State*, const ScriptArgs& a, AISpawnEnemyAttack& attack) {
    // An empty name is ignored here. An attack never given a name spawns "Unnamed Enemy".
    attack.SetEnemyName(a.String(2));
    return 0;
}
int SetConstructorScript(lua_State*, const ScriptArgs& a, AISpawnEnemyAttack& attack) {
    // An empty path leaves the script unset, and Execute then runs no script.
    attack.SetConstructorScript(a.String(2));
    return 0;
}
int SetArgumentCount(lua_State*, const ScriptArgs& a, AISpawnEnemyAttack& attack) {
    // For example, count 2 after "a" and "b" were added drops both and allows two new ones. Count
    // 0 keeps everything.
    attack.SetArgumentCapacity(a.Int(2));
    return 0;
}
int AddConstructorArgument(lua_State*, const ScriptArgs& a, AISpawnEnemyAttack& attack) {
    // The capacity bounds the appends; arguments beyond it are reported and dropped.
    if (!attack.AddArgument(a.String(2))) Report(kNoMoreArguments);
    return 0;
}

const ScriptProperty<AISpawnEnemyAttack> kSpawnSetters[] = {
    {"EnemyName", "name", "", SetEnemyName, "The name of the enemy it spawns; empty is ignored."},
    {"PathToEnemyConstructorScript", "path", "", SetConstructorScript,
     "The script run with the new enemy as the active object; empty is ignored."},
    {"NumberOfConstructorArguments", "count", "", SetArgumentCount,
     "Room for that many constructor arguments (above 0), dropping those given before."},
    {"ConstructorArgument", "value", "", AddConstructorArgument,
     "Appends an argument for the constructor script; the script gets only those appended."},
};

// FindSpawnAttack as the finder: a projectile attack gets kNotSpawn instead of being set.
const PropertySet<AISpawnEnemyAttack> kSpawnSetterSet{"AISpawnEnemyAttack_SetProperty", kSpawnSetters,
                                                      FindSpawnAttack};

int AIAttackHandler_CreateAttack(lua_State* L, const ScriptArgs& args) {
    AIAttackHandler* handler = FindAttackHandler(L, nullptr);
    DataLibrary* library = ScriptLibrary();
    // Returns before anything is pushed, so the stack is untouched when no handler or library is
    // available.
    if (!handler || !library) return 0;
    AIAttack::Kind kind;
    const char* asked = args.Text(1);
    // Only the two exact names are accepted; any other text, empty included, takes the last
    // branch.
    if (std::strcmp(asked, "LEMON_PROJECTILE") == 0) {
        kind = AIAttack::kProjectile;
    } else if (std::strcmp(asked, "SPAWN_ENEMY") == 0) {
        kind = AIAttack::kSpawnEnemy;
    } else {
        // The creator's active object is saved and given back: the stack is
        // as it was.
        Report(kBadAttackType, "AIAttackHandler_CreateAttack", asked, args.Count());
        return 0;
    }
    // Saved even when the list is full, so the creator's pop stays
    // balanced (nothing is active meanwhile).
    library->PushActiveEntity(nullptr);
    AIAttack* attack = handler->CreateAttack(kind);
    if (!attack) {
        // The null pushed above stays on top, so attack functions find nothing active until the
        // script pops.
        Report(kTooManyAttacks);
        return 0;
    }
    // The handler owns the attack; the library is given only a borrowed pointer.
    library->SetActiveObject(attack);
    return 0;
}

int AIAttackHandler_IsDoneCreatingAttacks(lua_State* L, const ScriptArgs&) {
    AIAttackHandler* handler = FindAttackHandler(L, nullptr);
    if (!handler) return 0;
    // Update erases each attack once it is done, so this turns true when the last one finishes or
    // after ClearAllAttacks.
    return ReturnBool(L, handler->Count() == 0);
}

int AIAttackHandler_ClearAllAttacks(lua_State* L, const ScriptArgs&) {
    // A running attack cleared here is kept aside by the handler until its tick ends.
    if (AIAttackHandler* handler = FindAttackHandler(L, nullptr)) handler->ClearAllAttacks();
    return 0;
}

int AILemonAttack_PushPropertyAsActiveObject(lua_State* L, const ScriptArgs& args) {
    AIAttack* attack = FindAttack(L, nullptr);
    if (!attack) return 0;
    // Same double check as FindSpawnAttack, for the projectile kind.
    auto* lemon = attack->GetKind() == AIAttack::kProjectile ? dynamic_cast<AILemonAttack*>(attack) : nullptr;
    if (!lemon) {
        Report(kNotLemon);
        return 0;
    }
    DataLibrary* library = ScriptLibrary();
    // Checked after the kind, so a missing library gives no message.
    if (!library) return 0;
    // "Projectile" is the only part, and the match is case-sensitive.
    if (std::strcmp(args.Text(1), "Projectile") != 0) {
        // The stack stays as it was: a push and its pop.
        Report(kLemonNoMatch, "AILemonAttack_PushPropertyAsActiveObject", args.Text(1));
        return 0;
    }
    // Once fired, the attack holds no projectile: nothing is active then.
    library->PushActiveEntity(lemon->Projectile());
    return 0;
}

// Rows of the attack family, in the same layout as the movement rows.
constexpr ScriptFunction kAttackRows[] = {
    {"AIAttackHandler_CreateAttack", AIAttackHandler_CreateAttack, "kind, ...", "",
     "Queues an attack on the active attack handler and pushes it as the active object (pop it when done): "
     "\"LEMON_PROJECTILE\" (fires a projectile at the player) or \"SPAWN_ENEMY\" (spawns an enemy). At most "
     "10 attacks; when full, nothing is active until the pop.",
     Refusal{&kNoAttackType}},
    {"AIAttackHandler_IsDoneCreatingAttacks", AIAttackHandler_IsDoneCreatingAttacks, "", "bool",
     "Whether the active handler's queue is empty.", kUnchecked},
    {"AIAttackHandler_ClearAllAttacks", AIAttackHandler_ClearAllAttacks, "", "",
     "Empties the active handler's queue.", kUnchecked},
    {"AIAttackHandler_SetProperty", kHandlerSetterSet, "name, ...", "",
     "Sets a property of the active attack handler."},
    {"AIAttack_SetProperty", kAttackSetterSet, "name, ...", "", "Sets a property of the active attack (either kind)."},
    {"AILemonAttack_PushPropertyAsActiveObject", AILemonAttack_PushPropertyAsActiveObject, "part", "",
     "Pushes the active projectile attack's \"Projectile\" as the active object, to set it up with the Proj_ "
     "functions before it is fired (nothing once fired). Pop it when done."},
    {"AISpawnEnemyAttack_SetProperty", kSpawnSetterSet, "name, ...", "",
     "Sets a property of the active spawn-enemy attack."},
};

// The messages owned by the attack family. kBadDirection also appears among the movement messages.
const FunctionMessage* const kAttackMessages[] = {&kNotAttackHandler, &kNotAttack,      &kNotLemon,
                                                  &kNotSpawn,         &kNoAttackType,   &kBadAttackType,
                                                  &kTooManyAttacks,   &kLemonNoMatch,   &kNoMoreArguments,
                                                  &kBadDirection};

// The family title, its overview text, its rows and its messages.
const ScriptFamily kAttackFamily{
    "Enemy attacks",
    "An enemy's attack handler holds a queue of attacks: each waits its delay before, fires a projectile at "
    "the player (\"ENEMY_LEMON_PROJECTILE\") or spawns an enemy whose constructor script runs with the "
    "arguments given, then waits its delay after. Only the first attack runs unless \"CreateAllAttacksAtOnce\" "
    "is set; it also chooses the enemy's animation. The handler functions act on the active attack handler "
    "(Enemy_PushPropertyAsActiveObject(\"AIAttackHandler\")), the attack functions on the active attack "
    "(AIAttackHandler_CreateAttack).",
    kAttackRows, kAttackMessages};

// --- AISC_ -------------------------------------------------------------------

int AISC_SetScript(lua_State*, const ScriptArgs& args) {
    // Null, after ActiveAs's own handling, when the active object is not a script-control
    // movement.
    AIScriptControl* control = ActiveScriptControl("AISC_SetScript");
    if (!control) return 0;
    // The path is stored before the run, so the run and every later tick use it.
    control->SetScript(args.String(1));
    // Nothing of the movement is touched after this: its script may end it.
    control->Owner().Movement().RunScriptNow(*control);
    return 0;
}

// Only acts when both the movement and the library are found.
int AISC_PushOwner(lua_State*, const ScriptArgs&) {
    AIScriptControl* control = ActiveScriptControl("AISC_PushOwner");
    DataLibrary* library = ScriptLibrary();
    if (!control || !library) return 0;
    // The owner is taken before the pop, while the movement is still known to be active.
    Enemy& owner = control->Owner();
    // Pops the top entry, where ActiveScriptControl found the movement, then pushes the owner in
    // its place. The stack depth is unchanged.
    library->PopActiveEntity();
    library->PushActiveEntity(&owner);
    return 0;
}

int AISC_GetProperty(lua_State* L, const ScriptArgs& args) {
    AIScriptControl* control = ActiveScriptControl("AISC_GetProperty");
    if (!control) return ReturnNil(L);
    // Null for a name never defined, and the script then gets nil.
    const ScriptValue* value = control->FindValue(args.String(1));
    if (!value) return ReturnNil(L);
    switch (value->GetCode()) {
    case ScriptValue::kInt:
        return ReturnInteger(L, value->GetInt());
    case ScriptValue::kUnsigned:
        // Unsigned values are cast to lua_Integer.
        return ReturnInteger(L, static_cast<lua_Integer>(value->GetUnsigned()));
    case ScriptValue::kNumber:
        return ReturnNumber(L, value->GetNumber());
    case ScriptValue::kString:
        return ReturnString(L, value->GetString().c_str());
    case ScriptValue::kNoValue:
        // A value defined with an unknown type reads as nil.
        break;
    }
    return ReturnNil(L);
}

int AISC_SetProperty(lua_State*, const ScriptArgs& args) {
    AIScriptControl* control = ActiveScriptControl("AISC_SetProperty");
    if (!control) return 0;
    // An unknown name is skipped without a message; the value itself decides what a number
    // becomes.
    if (ScriptValue* value = control->FindValue(args.String(1))) value->Write(args.Double(2));
    return 0;
}

int AISC_DefineProperty(lua_State*, const ScriptArgs& args) {
    AIScriptControl* control = ActiveScriptControl("AISC_DefineProperty");
    if (!control) return 0;
    // Slot 3 is passed both as a number and as a string, and Make chooses between them by the type
    // text in slot 2.
    control->DefineValue(args.String(1), ScriptValue::Make(args.Text(2), args.Double(3), args.String(3)));
    return 0;
}

constexpr ScriptFunction kScriptControlRows[] = {
    {"AISC_SetScript", AISC_SetScript, "path", "",
     "Sets the active script-control movement's script, which then runs every tick with the movement active, "
     "and runs it once now.",
     kCheckedNil},
    {"AISC_PushOwner", AISC_PushOwner, "", "",
     "Pops the active script-control movement and pushes its enemy as the active object instead.", kUnchecked},
    {"AISC_GetProperty", AISC_GetProperty, "name", "value",
     "A named value of the active script-control movement: \"Timer\" (its ticks so far) or one defined; nil "
     "when there is none.",
     kCheckedNil},
    {"AISC_SetProperty", AISC_SetProperty, "name, value", "",
     "Writes a number into a named value: truncated for integers, as is for numbers; a text value or an "
     "unknown name is left alone."},
    {"AISC_DefineProperty", AISC_DefineProperty, "name, type, value", "",
     "Defines a named value on the active script-control movement: type \"I\" (integer), \"N\" (number), "
     "\"UI\" (unsigned integer) or \"S\" (text); another type defines a value that reads nil. A name already "
     "defined keeps its value."},
};

// This family lists kWrongType as its only message.
const FunctionMessage* const kScriptControlMessages[] = {&kWrongType};

// The family title, its overview text, its rows and its messages.
const ScriptFamily kScriptControlFamily{
    "Script-controlled movement",
    "A script-control movement (AIMovementHandler_AddMovement(\"SCRIPT CONTROL\")) runs its script every tick "
    "with itself as the active object, in place of a built-in movement; it never ends by itself. These "
    "functions act on it while it is active: its script, its owner enemy and named values the script keeps "
    "from tick to tick.",
    kScriptControlRows, kScriptControlMessages};

}  // namespace

// Registers the attack family (declared in AIAttack.h).
void RegisterAIAttackFunctions(lua_State* L) { RegisterFamily(L, kAttackFamily); }

// Registers the movement family.
void RegisterAIMovementFunctions(lua_State* L) { RegisterFamily(L, kMovementFamily); }

// Registers the script-control family.
void RegisterAIScriptControlFunctions(lua_State* L) { RegisterFamily(L, kScriptControlFamily); }
