#pragma once
// The implementations behind the small interfaces that floors below call
// upward through: the gears and their switches (core), the active camera's
// view and the water triggers' test (entity), the map manager's camera and
// transition links and the spawn points' enemy maker (world).
// The program installs them first thing; the test suites do the same once
// per run, so every test sees the program's wiring.
void InstallEngineLinks();
