/*
 * Keeps one module-wide geometry pointer that levels set and clear. The solidity query checks it
 * first, then the entity manager, and treats a missing level as solid.
 */
#include "world/Solidity.h"

#include "core/GlobalState.h"
#include "entity/EntityManager.h"
#include "world/CollisionGeometry.h"

namespace {
const CollisionGeometry* gGeometry = nullptr;
}  // namespace

void SetWorldGeometry(const CollisionGeometry* geometry) { gGeometry = geometry; }

const CollisionGeometry* GetWorldGeometry() { return gGeometry; }

bool IsWorldPixelSolid(int x, int y) {
    // Null geometry returns solid at once, so entities are asked only while a level is installed.
    if (!gGeometry || gGeometry->IsSolid(x, y)) return true;
    EntityManager* entities = GetEntityManager();
    return entities && entities->IsSolidAt(x, y);
}
