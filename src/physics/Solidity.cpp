/*
 * Keeps the installed geometry and entity test in file-level pointers; a pixel is solid without
 * geometry, where the geometry says so, or where the entity test does.
 */
#include "physics/Solidity.h"

#include "physics/CollisionGeometry.h"

namespace {
const CollisionGeometry* gGeometry = nullptr;
SolidEntityTest gEntityTest = nullptr;
}  // namespace

void SetWorldGeometry(const CollisionGeometry* geometry) { gGeometry = geometry; }

const CollisionGeometry* GetWorldGeometry() { return gGeometry; }

void SetSolidEntityTest(SolidEntityTest test) { gEntityTest = test; }

bool IsWorldPixelSolid(int x, int y) {
    if (!gGeometry || gGeometry->IsSolid(x, y)) return true;
    return gEntityTest && gEntityTest(x, y);
}
