#pragma once
// Base of everything a script can register in the data library or make the
// active object: entities, GUI objects, animations, bitmaps, fonts,
// palettes, script variables, executors, AI parts. Scripts tell the classes
// apart by the type number; C++ code checks it with dynamic_cast as well.

#include <cstdint>

// Class type numbers that scripts and the binding checks compare.
namespace ObjectType {
constexpr int32_t kNone = 0;             // RootObject, RootEntity and plain resources
constexpr int32_t kPlayer = 10;
constexpr int32_t kEnemy = 11;
constexpr int32_t kAIMovementHandler = 12;
constexpr int32_t kAIAttackHandler = 13;
constexpr int32_t kEnemyAppearance = 14;
constexpr int32_t kEnemyHealth = 15;
constexpr int32_t kAIAttack = 16;
constexpr int32_t kEnemyHitbox = 17;
constexpr int32_t kAnimation = 101;
constexpr int32_t kDoor = 102;
constexpr int32_t kCapsule = 103;
constexpr int32_t kAutoScript = 104;
constexpr int32_t kProjectile = 200;     // 200..299: projectiles
constexpr int32_t kMovingContainer = 201;
constexpr int32_t kSprite = 300;         // 300..399: sprites
constexpr int32_t kZoneTrigger = 400;    // 400..499: triggers
constexpr int32_t kProxyTrigger = 401;
constexpr int32_t kZone = 500;           // 500..507: zones
constexpr int32_t kGUIObject = 3000;     // 3000 and up: GUI objects
constexpr int32_t kExecutor = 20000;
constexpr int32_t kMapExecutor = 20001;
}  // namespace ObjectType

class RootObject {
public:
    RootObject();
    // Tells every destroyed-object hook, so each place that keeps objects by
    // pointer without owning them (the data library's active object, stack
    // and index; the entity manager's caches) lets go of it, and a destroyed
    // object can never be reached again.
    virtual ~RootObject();
    RootObject(const RootObject&) = delete;
    RootObject& operator=(const RootObject&) = delete;

    int32_t type = ObjectType::kNone;
    // Unique for the process: the first object built gets 1; never reused.
    const int32_t id;
};

// Called by every RootObject destructor, with the context it was added with.
// Whoever keeps borrowed pointers (the data library, the entity manager)
// adds a hook while it exists. Hooks must not destroy objects themselves.
using ObjectDestroyedHook = void (*)(void* context, RootObject* object);
void AddObjectDestroyedHook(ObjectDestroyedHook hook, void* context);
void RemoveObjectDestroyedHook(ObjectDestroyedHook hook, void* context);
