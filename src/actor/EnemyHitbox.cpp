#include "actor/EnemyHitbox.h"

#include "actor/Enemy.h"

EnemyHitbox::EnemyHitbox(Enemy& owner) : owner_(owner) { type = ObjectType::kEnemyHitbox; }
EnemyHitbox::~EnemyHitbox() = default;
int32_t EnemyHitbox::Update(bool& timedHit) {
    timedHit = false;
    return 0;
}
void EnemyHitbox::SetReflecting(bool on) { reflecting_ = on; }
void EnemyHitbox::SetContactDamage(int32_t) {}
