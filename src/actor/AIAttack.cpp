#include "actor/AIAttack.h"

#include "actor/Enemy.h"

AIAttackHandler::AIAttackHandler(Enemy& owner) : owner_(owner) { type = ObjectType::kAIAttackHandler; }
AIAttackHandler::~AIAttackHandler() = default;
void AIAttackHandler::Update() {}
bool AIAttackHandler::CurrentAnimation(int32_t& index, int32_t& facing) const {
    index = facing = -1;
    return false;
}
