#include "world/Solidity.h"

#include "core/GlobalState.h"
#include "entity/EntityManager.h"

bool IsWorldPixelSolid(int x, int y) {
    EntityManager* entities = GetEntityManager();
    return entities && entities->IsSolidAt(x, y);
}
