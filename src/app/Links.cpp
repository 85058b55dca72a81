/*
 * Connects the lower layers' hook points to the program's own implementations. InstallEngineLinks
 * hands each setter a pointer to an app-side object or function. ActorEnemyMaker is the one built
 * here: the spawn points go through it to turn a spawn entry into a registered enemy or path node.
 */
#include "app/Links.h"

#include <memory>

#include "actor/Enemy.h"
#include "app/Gears.h"
#include "camera/CameraLinks.h"
#include "core/GlobalState.h"
#include "entity/CameraView.h"
#include "entity/EntityManager.h"
#include "entity/WaterTriggers.h"
#include "gui/GUIManager.h"
#include "gui/TransitionExecutors.h"
#include "world/MapLinks.h"
#include "world/SpawnManager.h"
#include "world/Triggers.h"

namespace {

// The spawn points' enemies are the actors' scripted enemies.
class ActorEnemyMaker final : public EnemyMaker {
public:
    RootEntity* MakeEnemy(const std::string& name, float x, float y, int32_t spawnPointId,
                          int32_t respawn) override {
        EntityManager* entities = GetEntityManager();
        // Both makers return null when there is no entity manager yet, so a spawn before boot
        // makes nothing.
        if (!entities) return nullptr;
        Enemy* enemy = Enemy::CreateRegistered(name, *entities);
        if (!enemy) return nullptr;
        enemy->SetSpawnPointId(spawnPointId);
        enemy->SetSpawnPointCoordinates(x, y);
        // A respawn of 0 leaves the enemy's own timer untouched.
        if (respawn != 0) enemy->SetRespawnTimer(respawn);
        enemy->SetPositionAutoCenter(x, y, 0.0f);
        return enemy;
    }

    RootEntity* MakePathNode(float x, float y) override {
        EntityManager* entities = GetEntityManager();
        if (!entities) return nullptr;
        auto node = std::make_unique<Enemy>();
        node->SetName("Path Node");
        node->SetPositionAutoCenter(x, y, 0.0f);
        // The entity manager takes ownership of the node and returns the registered pointer.
        return entities->RegisterSpecialObject("Path Nodes", "Path Node", std::move(node));
    }
};

// This is a file-scope object whose address is kept by SetEnemyMaker, so it lives until the
// program exits.
ActorEnemyMaker gEnemyMaker;

}  // namespace

void InstallEngineLinks() {
    InstallGears();
    SetCameraView(&ActiveCameraView());
    map_links::SetCameraLinks(&ActiveCameraMapLinks());
    map_links::SetTransitionLinks(&TransitionMapLinks());
    map_links::SetHudLinks(&HudMapLinks());
    SetEnemyMaker(&gEnemyMaker);
    SetWaterTriggerTest(&ZoneTrigger::AnyWaterTriggerHolds);
}
