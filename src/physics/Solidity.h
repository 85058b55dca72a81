#pragma once
// The per-pixel solidity query everything in the world moves through: is
// the world pixel (x, y) solid? The level's geometry answers first; where
// it says empty, entities that act as solid ground may still be. Those live
// on the entity floor, above this one, so it installs its test here (the
// entity manager does, when made). With no level installed every pixel is
// solid.

struct CollisionGeometry;

// The geometry the query reads; null when no level is loaded. The level
// that owns it installs it and takes it away before it dies.
void SetWorldGeometry(const CollisionGeometry* geometry);
const CollisionGeometry* GetWorldGeometry();

// Asked where the geometry is empty; null asks nothing. A plain function,
// not an interface: this is the innermost loop of the game.
using SolidEntityTest = bool (*)(int x, int y);
void SetSolidEntityTest(SolidEntityTest test);

bool IsWorldPixelSolid(int x, int y);
