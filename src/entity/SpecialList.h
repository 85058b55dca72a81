#pragma once
// The entity manager's special lists by number, in their order of creation
// (EntityManager::kSpecialListNames gives their names). Per-tick code holds
// a list by this number instead of finding it by name every tick; scripts
// still find lists by name.

#include <cstdint>

enum class SpecialList : uint8_t {
    kLadder,
    kCheckpoint,
    kParticle,  // named for scripts; particles themselves live apart
    kDamageZone,
    kSlip,
    kPush,
    kSlide,
    kPathNodes,
    kWater,
    kLocation,
};

constexpr int kSpecialListCount = 10;
