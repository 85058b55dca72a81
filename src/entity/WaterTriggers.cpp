/*
 * Keeps one installed water-trigger test and answers false while none is installed.
 */
#include "entity/WaterTriggers.h"

namespace {
WaterTriggerTest gTest = nullptr;
}  // namespace

void SetWaterTriggerTest(WaterTriggerTest test) { gTest = test; }

bool WaterTriggerHolds(RootEntity& entity) { return gTest && gTest(entity); }
