#pragma once
// Zone triggers flagged as water count for EM_AmIInWater before the water
// zones. The triggers live above the entity floor (world/Triggers.h); the
// composition root installs their test here.

class RootEntity;

// Whether a water trigger holds `entity` (and, as a trigger's test does,
// the trigger touched remembers its slot).
using WaterTriggerTest = bool (*)(RootEntity& entity);

// Null takes it away.
void SetWaterTriggerTest(WaterTriggerTest test);
// False while none is installed.
bool WaterTriggerHolds(RootEntity& entity);
