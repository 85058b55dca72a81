#include "actor/EnemyAppearance.h"

#include "actor/Enemy.h"

EnemyAppearance::EnemyAppearance(Enemy& owner) : owner_(owner) { type = ObjectType::kEnemyAppearance; }
EnemyAppearance::~EnemyAppearance() = default;
void EnemyAppearance::SetAnimationIndex(int32_t index) {
    if (index != -1) currentIndex_ = index;
}
void EnemyAppearance::SetDirectionFacing(int32_t facing) {
    if (facing != -1) facing_ = facing;
}
void EnemyAppearance::ShowFrame(int32_t, bool) {}
void EnemyAppearance::Step(const HitboxRecord&) {}
void EnemyAppearance::Render() {}
