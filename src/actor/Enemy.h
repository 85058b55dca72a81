#pragma once
// An enemy. For now only what the entity manager's clean-hostiles request
// needs: its health and whether it is a boss. Behaviour, appearance and
// hitboxes join it with the enemy code.

#include "entity/RootEntity.h"

class Enemy : public RootEntity {
public:
    Enemy() {
        type = ObjectType::kEnemy;
        name_ = "Unidentified";
    }

    float GetHealth() const { return health_; }
    void SetHealth(float health) { health_ = health; }
    bool IsBoss() const { return isBoss_; }
    void SetBoss(bool boss) { isBoss_ = boss; }

private:
    float health_ = 1.0f;
    bool isBoss_ = false;
};
