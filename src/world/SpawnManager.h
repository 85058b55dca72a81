#pragma once
// Spawn points of the current level and the table of presets that map a
// preset name to an enemy constructor script and a spawn-point size.

#include <cstdint>
#include <memory>
#include <string>

class RootEntity;

// Makes the enemies that spawn points create. Enemies live above the world
// (actor/); the composition root installs the maker. With none installed
// spawn points create nothing.
class EnemyMaker {
public:
    // A new enemy named `name`, registered in the entity manager's main list
    // under that name, with its spawn point's id, the spawn position and
    // (when non-zero) the spawn point's "Respawn" value, placed at (x, y);
    // borrowed, or null when refused.
    virtual RootEntity* MakeEnemy(const std::string& name, float x, float y, int32_t spawnPointId,
                                  int32_t respawn) = 0;
    // A path node: an enemy named "Path Node" at (x, y) in the special list
    // "Path Nodes".
    virtual RootEntity* MakePathNode(float x, float y) = 0;

protected:
    ~EnemyMaker() = default;
};
void SetEnemyMaker(EnemyMaker* maker);

class SpawnManager {
public:
    SpawnManager();
    ~SpawnManager();
    SpawnManager(const SpawnManager&) = delete;
    SpawnManager& operator=(const SpawnManager&) = delete;

    // The spawn point with that id gets its "RespawnTimer" data value
    // (created when missing); false when no spawn point of the current
    // level has that id.
    bool SetRespawnTimer(int32_t spawnPointId, int32_t ticks);
};
