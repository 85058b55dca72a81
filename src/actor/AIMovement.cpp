#include "actor/AIMovement.h"

#include "actor/Enemy.h"

AIMovementHandler::AIMovementHandler(Enemy& owner) : owner_(owner) { type = ObjectType::kAIMovementHandler; }
AIMovementHandler::~AIMovementHandler() = default;
void AIMovementHandler::Update() {}
bool AIMovementHandler::CurrentAnimation(int32_t& index, int32_t& facing) const {
    index = facing = -1;
    return false;
}
