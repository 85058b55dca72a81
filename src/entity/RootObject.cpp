/*
 * Gives every object a sequential id and lets one program-wide hook hear of each destruction.
 */
#include "entity/RootObject.h"

namespace {
int32_t g_lastId = 0;
ObjectDestroyedHook g_destroyedHook = nullptr;
}  // namespace

// Pre-increment makes the first id 1, so 0 never names an object.
RootObject::RootObject() : id(++g_lastId) {}

RootObject::~RootObject() {
    // Runs from the base destructor, so derived parts are already destroyed when the hook sees it.
    if (g_destroyedHook) g_destroyedHook(this);
}

void SetObjectDestroyedHook(ObjectDestroyedHook hook) { g_destroyedHook = hook; }
