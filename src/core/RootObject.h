#pragma once
// Base of everything a script can register in the data library or make the
// active object: entities, GUI objects, animations, bitmaps, fonts,
// palettes, script variables, executors, AI parts. Scripts tell the classes
// apart by the type number; C++ code checks it with dynamic_cast as well.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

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
constexpr int32_t kBackgroundPack = 110;  // the map's background packs (MapBGM_)
constexpr int32_t kProjectile = 200;     // 200..299: projectiles
constexpr int32_t kMovingContainer = 201;
constexpr int32_t kSprite = 300;         // 300..399: sprites
constexpr int32_t kZoneTrigger = 400;    // 400..499: triggers
constexpr int32_t kProxyTrigger = 401;
constexpr int32_t kZone = 500;           // 500..507: zones
constexpr int32_t kCheckpoint = 501;
constexpr int32_t kDamageZone = 502;
constexpr int32_t kLadderZone = 503;
constexpr int32_t kPushZone = 504;
constexpr int32_t kSlideZone = 505;
constexpr int32_t kSlipZone = 506;
constexpr int32_t kWaterZone = 507;
constexpr int32_t kZoneLast = 507;       // only the eight zone classes count, not 508..599
constexpr int32_t kGUIObject = 3000;     // 3000 and up: GUI objects
constexpr int32_t kExecutor = 20000;
constexpr int32_t kMapExecutor = 20001;
}  // namespace ObjectType

// The id the most recent object was given; every new object's is higher.
int32_t LastObjectId();

class RootObject {
public:
    RootObject();
    // Tells every destroyed-object hook, so each place that keeps objects by
    // pointer without owning them (the data library's active object, stack,
    // index and tree) lets go of it, and a destroyed object can never be
    // reached again. Entities also have a hook of their own (RootEntity.h).
    virtual ~RootObject();
    RootObject(const RootObject&) = delete;
    RootObject& operator=(const RootObject&) = delete;

    int32_t type = ObjectType::kNone;
    // Unique for the process: the first object built gets 1; never reused.
    const int32_t id;
};

// Functions called with each object of a class as it is destroyed, each with
// the context it was added with. Whoever keeps borrowed pointers adds one
// while it exists. Hooks must not destroy objects themselves. A fixed table
// rather than a container: objects destroyed while the program exits (after
// static containers are gone) still find it intact.
template <class T>
class DestroyedHooks {
public:
    using Hook = void (*)(void* context, T* object);
    static constexpr int kMax = 16;

    void Add(Hook hook, void* context) {
        if (!hook) return;
        // Only a handful of long-lived owners ever add one; a hook that could
        // not be added would leave dangling pointers behind.
        if (count_ == kMax) {
            std::fputs("DestroyedHooks: internal error, too many hooks\n", stderr);
            std::abort();
        }
        entries_[count_++] = Entry{hook, context};
    }
    void Remove(Hook hook, void* context) {
        for (int i = 0; i < count_; ++i) {
            if (entries_[i].hook != hook || entries_[i].context != context) continue;
            for (int j = i + 1; j < count_; ++j) entries_[j - 1] = entries_[j];
            --count_;
            return;
        }
    }
    void Call(T* object) const {
        for (int i = 0; i < count_; ++i) entries_[i].hook(entries_[i].context, object);
    }

private:
    struct Entry {
        Hook hook = nullptr;
        void* context = nullptr;
    };
    Entry entries_[kMax] = {};
    int count_ = 0;
};

// Every RootObject, from its destructor (the data library forgets it).
using ObjectDestroyedHook = DestroyedHooks<RootObject>::Hook;
void AddObjectDestroyedHook(ObjectDestroyedHook hook, void* context);
void RemoveObjectDestroyedHook(ObjectDestroyedHook hook, void* context);
