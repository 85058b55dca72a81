#pragma once
// Everything that lives in the world (the player, enemies, projectiles,
// platforms, zones, triggers, sprites, auto-scripts) is a RootEntity: a
// RootObject with a name, an enabled flag, a destruction request, a depth,
// a strict per-entity data list for scripts, and the fixed set of virtual
// operations that the entity manager, the collision code and the scripts
// call. Entities are destroyed only by the entity manager (right after their
// own update, or by whole-list wipes between walks); everything else sets
// `destruct`.

#include <cstdint>
#include <memory>
#include <string>

#include "core/RootObject.h"
#include "physics/Hitbox.h"
#include "script/DataList.h"

// An entity's script values (RE_DefineData / RE_SetData / RE_GetData). It is
// a RootObject so scripts can make it the active object for the DataList_
// functions; strict from construction.
class EntityDataList : public RootObject, public DataList {
public:
    EntityDataList();
};

class RootEntity : public RootObject {
public:
    RootEntity();
    ~RootEntity() override;

    const std::string& GetName() const { return name_; }
    void SetName(const char* name) { name_ = name ? name : ""; }
    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    float GetDepth() const { return depth_; }
    void SetDepth(float depth) { depth_ = depth; }
    bool IgnoresPlatforms() const { return ignoresPlatforms_; }
    void SetIgnoresPlatforms(bool ignores) { ignoresPlatforms_ = ignores; }
    bool GetDestruct() const { return destruct_; }
    virtual void SetDestruct(bool destruct) { destruct_ = destruct; }
    // Made on first use (see RootEntity.cpp); lives as long as the entity.
    EntityDataList& GetData();
    // The one list (or manager) that owns the entity and will destroy it;
    // null while nobody does. Set and cleared by the entity manager.
    const void* GetOwner() const { return owner_; }
    int32_t GetType() const { return type; }
    int32_t GetId() const { return id; }
    void SetDebugColour(float r, float g, float b, float a);

    // --- Virtual operations, in the order the engine defines them. The base
    // versions are the defaults every class starts from.

    // Base: warns (naming the type and id) and gives 0, 0, 0.
    virtual void GetPosition(float& x, float& y, float& z);
    // Movement since the previous tick; base 0, 0.
    virtual void GetMovementDelta(float& dx, float& dy);
    // side 0 left, 1 top, 2 right, 3 bottom.
    virtual bool IsSideBlocked(int side);
    // True: the entity acts as solid ground at this world pixel.
    virtual bool IsSolidAt(int x, int y);
    // Whether IsSolidAt can ever answer true for an entity of this class
    // (platforms, doors, ice blocks, the mech say so). The entity manager
    // asks only those in the main list when the level says a pixel is
    // empty, so an entity whose answer changes while it lives (a
    // projectile's "IsObstacle") must ask the manager to gather again.
    virtual bool MayBeSolid() const { return false; }
    virtual bool HasHitbox();
    // Base: prints that no class implemented it and leaves `out` alone.
    virtual void GetHitbox(HitboxRecord& out);
    virtual void SetPositionAutoCenter(float x, float y, float z);
    virtual bool IsTouchingSide(int side);
    virtual void ApplyPush(float x, float y, float z);
    // Just before the entity manager deletes an entity whose `destruct` is set.
    virtual void OnDestroy();
    // Every entity, each time a level is loaded.
    virtual void OnMapLoad();
    // The hostiles are cleaned up (EM_CleanHostiles): what can harm the
    // player stops doing so. Base: nothing.
    virtual void OnHostilesCleaned() {}
    // Once a tick for members of the special lists (not particles).
    virtual void UpdateSpecial();
    // Once a tick while enabled.
    virtual void Update();
    // Every entity, after the whole tick (also when disabled).
    virtual void PostUpdate();
    virtual void Render();
    virtual void RenderDebugMarker();
    virtual void RenderHitboxBounds(float left, float top, float right, float bottom, float spare0, float spare1);
    virtual void RenderHitboxRecord(HitboxRecord record);
    // With the option "ShowHitboxes" on: a red outline of the rectangle
    // relative to the current transform (from the origin to right-left,
    // bottom-top); texturing and white are restored afterwards.
    virtual void RenderHitboxRect(float left, float top, float right, float bottom);
    // The area the entity lights, into the darkness pass's stencil mask.
    virtual void RenderLightMask();

protected:
    std::string name_ = "Unnamed Entity";

private:
    friend class EntityManager;
    const void* owner_ = nullptr;
    bool enabled_ = true;
    float debugColour_[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    std::unique_ptr<EntityDataList> data_;
    // -2 means unset: each class then draws at its own default z.
    float depth_ = -2.0f;
    bool ignoresPlatforms_ = false;
    bool destruct_ = false;
};

// The usual deleter for entities in the entity manager's lists.
void DeleteEntity(RootEntity* entity);

// Every RootEntity, from its destructor, while it is still a whole entity
// (by the time the RootObject hooks run it is only a RootObject): the
// entity manager drops it from what borrows it.
using EntityDestroyedHook = DestroyedHooks<RootEntity>::Hook;
void AddEntityDestroyedHook(EntityDestroyedHook hook, void* context);
void RemoveEntityDestroyedHook(EntityDestroyedHook hook, void* context);

// The active object as an entity: null (after the wrong-type message with
// `function`) when there is none or it is not a RootEntity.
RootEntity* ActiveEntity(const char* function);

struct lua_State;
class EntityManager;
// RE_ family and GetLineIntercept; names are looked up in the entity manager
// that `manager` points at when they are called.
void RegisterRootEntityFunctions(lua_State* L, EntityManager* const* manager);
