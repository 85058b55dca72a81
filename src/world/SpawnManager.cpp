#include "world/SpawnManager.h"

namespace {
EnemyMaker* gMaker = nullptr;
}

void SetEnemyMaker(EnemyMaker* maker) { gMaker = maker; }

SpawnManager::SpawnManager() = default;
SpawnManager::~SpawnManager() = default;

bool SpawnManager::SetRespawnTimer(int32_t, int32_t) { return false; }
