#include "core/RootObject.h"

#include <cstdio>
#include <cstdlib>

namespace {

int32_t g_lastId = 0;

struct DestroyedHook {
    ObjectDestroyedHook hook;
    void* context;
};
// A fixed table rather than a container: objects destroyed while the program
// exits (after static containers are gone) still find it intact.
constexpr int kMaxHooks = 16;
DestroyedHook g_hooks[kMaxHooks];
int g_hookCount = 0;

}  // namespace

RootObject::RootObject() : id(++g_lastId) {}

RootObject::~RootObject() {
    for (int i = 0; i < g_hookCount; ++i) g_hooks[i].hook(g_hooks[i].context, this);
}

void AddObjectDestroyedHook(ObjectDestroyedHook hook, void* context) {
    if (!hook) return;
    if (g_hookCount == kMaxHooks) {
        // Only a handful of long-lived owners ever add one.
        std::fprintf(stderr, "RootObject: more than %i destroyed-object hooks\n", kMaxHooks);
        std::abort();
    }
    g_hooks[g_hookCount++] = DestroyedHook{hook, context};
}

void RemoveObjectDestroyedHook(ObjectDestroyedHook hook, void* context) {
    for (int i = 0; i < g_hookCount; ++i) {
        if (g_hooks[i].hook != hook || g_hooks[i].context != context) continue;
        for (int j = i + 1; j < g_hookCount; ++j) g_hooks[j - 1] = g_hooks[j];
        --g_hookCount;
        return;
    }
}
