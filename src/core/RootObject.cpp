/*
 * Hands out increasing ids from a file-wide counter and runs the registered destroyed-object hooks
 * from every object's destructor.
 */
#include "core/RootObject.h"

namespace {

int32_t g_lastId = 0;
DestroyedHooks<RootObject> g_hooks;

}  // namespace

RootObject::RootObject() : id(++g_lastId) {}

int32_t LastObjectId() { return g_lastId; }

RootObject::~RootObject() { g_hooks.Call(this); }

void AddObjectDestroyedHook(ObjectDestroyedHook hook, void* context) { g_hooks.Add(hook, context); }

void RemoveObjectDestroyedHook(ObjectDestroyedHook hook, void* context) { g_hooks.Remove(hook, context); }
