#pragma once
// An enemy: a script-driven world entity. A Lua logic script runs it every
// tick with the enemy as the active object; the engine handles its box, its
// health and damage, its invincibility after a hit, its contact damage to
// the player (through the contact projectile), off-screen despawning, the
// respawn timer of its spawn point, its movement and attack handlers
// (AIMovement.h, AIAttack.h), its appearance (EnemyAppearance.h) and its
// per-frame hitboxes (EnemyHitbox.h). The class knows nothing of Lua: the
// Enemy_ families (EnemyFunctions.cpp) translate.
//
// The parts an enemy owns (handlers, appearance, hitbox, health) are
// RootObjects so scripts can make them the active object; they live exactly
// as long as their enemy. The contact projectile is an entity of its own in
// the entity manager's main list, found by id: it may be destroyed by a
// wipe before or after the enemy.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "entity/HealthBarSubject.h"
#include "entity/RootEntity.h"

class RootProjectile;
class EntityManager;
class AIMovementHandler;
class AIAttackHandler;
class EnemyAppearance;
class EnemyHitbox;

// Health with the invincible and second-wind flags.
class EnemyHealth : public RootObject {
public:
    EnemyHealth();
    int32_t health = 1;
    bool invincible = false;
    bool secondWind = false;
    bool damagedThisTick = false;
    // Damage above 0 and not invincible: health falls by it; with the
    // second wind a killing hit leaves 1 once.
    void ApplyDamage(int32_t damage);
};

class Enemy : public RootEntity, public HealthBarSubject {
public:
    static constexpr int kDamageClasses = 32;
    // A projectile whose damage is this or more deals exactly that many
    // points; below, it is a class looked up in the damage-taken table.
    static constexpr int32_t kDirectDamage = 32;
    // The box may lie this far outside the view before the enemy despawns.
    static constexpr float kDespawnMargin = 125.0f;
    static constexpr int32_t kDefaultRespawnTimer = 240;

    // Movement flags: the collision options the enemy's sweeps use.
    enum MoveFlag : int { kAllowBotSlopes = 0, kAllowTopSlopes = 1, kAllowAirWalk = 2, kBlockUpwardSlopes = 3 };

    Enemy();
    ~Enemy() override;
    // A new enemy named `name`, registered in the main list of `entities`
    // under that name, then its contact projectile (so the projectile comes
    // after the enemy in the list and name lookups find the enemy).
    // Borrowed; null when the manager refuses it.
    static Enemy* CreateRegistered(const std::string& name, EntityManager& entities);

    // --- Health.
    EnemyHealth& Health() { return *health_; }
    int32_t GetHealth() const { return health_->health; }
    void SetHealth(int32_t health) { health_->health = health; }
    // Every enemy but a boss dies (the health reaches 0).
    void OnHostilesCleaned() override;

    // --- Settings ("Enemy_SetProperty").
    bool IsBoss() const { return isBoss_; }
    void SetBoss(bool boss) { isBoss_ = boss; }
    bool GetAllowDeath() const { return allowDeath_; }
    void SetAllowDeath(bool on) { allowDeath_ = on; }
    bool GetIgnoreDamage() const { return ignoreDamage_; }
    // Also the hitbox's.
    void SetIgnoreDamage(bool on);
    bool GetIgnoreUncharged() const { return ignoreUncharged_; }
    void SetIgnoreUncharged(bool on) { ignoreUncharged_ = on; }
    const std::string& GetLogicScript() const { return logicScript_; }
    void SetLogicScript(const std::string& path) { logicScript_ = path; }
    const std::string& GetDestructionScript() const { return destructionScript_; }
    void SetDestructionScript(const std::string& path) { destructionScript_ = path; }
    const std::string& GetHitReactionScript() const { return hitReactionScript_; }
    void SetHitReactionScript(const std::string& path) { hitReactionScript_ = path; }
    void SetDamageSound(const std::string& name) { damageSound_ = name; }
    void SetInvincibleSound(const std::string& name) { invincibleSound_ = name; }
    // "DamageTakenFrom": false (nothing changed) for a class outside 0..31.
    bool SetDamageTaken(int32_t damageClass, int32_t amount);
    // Health lost to a projectile of that "Damage" value; a negative value
    // deals nothing.
    int32_t DamageFrom(int32_t damage) const;
    int32_t GetInvincibleMaxTime() const { return invincibleMaxTime_; }
    void SetInvincibleMaxTime(int32_t ticks) { invincibleMaxTime_ = ticks; }
    int32_t GetEmulatedInvincibility() const { return emulatedInvincibility_; }
    void SetEmulatedInvincibility(int32_t ticks) { emulatedInvincibility_ = ticks; }
    // "EmulateInvincible": the emulated invincibility starts at its maximum.
    void EmulateInvincible() { emulatedInvincibility_ = invincibleMaxTime_; }
    int32_t GetHitTimer() const { return hitTimer_; }
    // Contact damage: the contact projectile's and every hitbox
    // projectile's "Damage" (n >= 0).
    int32_t GetContactDamage() const { return contactDamage_; }
    void SetContactDamage(int32_t damage);
    // The box is the hitbox (the default); also whether the contact
    // projectile hits the player.
    bool GetUseBoundingBoxAsHitbox() const { return useBoxAsHitbox_; }
    void SetUseBoundingBoxAsHitbox(bool on);
    bool GetUseBoundingBoxAsCollidable() const { return useBoxAsCollidable_; }
    void SetUseBoundingBoxAsCollidable(bool on) { useBoxAsCollidable_ = on; }
    bool GetDoNotDespawnOffScreen() const { return doNotDespawn_; }
    void SetDoNotDespawnOffScreen(bool on) { doNotDespawn_ = on; }
    bool GetIgnoreDoorDespawn() const { return ignoreDoorDespawn_; }
    // Also the contact projectile's.
    void SetIgnoreDoorDespawn(bool on);
    bool GetIgnorePlatformCollision() const { return ignorePlatformCollision_; }
    void SetIgnorePlatformCollision(bool on) { ignorePlatformCollision_ = on; }
    bool GetUsePuppetHitboxes() const { return usePuppetHitboxes_; }
    void SetUsePuppetHitboxes(bool on) { usePuppetHitboxes_ = on; }
    bool GetShowUnderlayHitbox() const { return showUnderlay_; }
    void SetShowUnderlayHitbox(bool on) { showUnderlay_ = on; }
    // "BusterBlocker": the contact projectile blocks the player's shots, or
    // without a bounding-box hitbox the hitbox projectiles do.
    void SetBusterBlocker(bool on);
    bool GetMoveFlag(int flag) const { return flag >= 0 && flag < 4 && moveFlags_[flag]; }
    void SetMoveFlag(int flag, bool on) {
        if (flag >= 0 && flag < 4) moveFlags_[flag] = on;
    }
    // "WaitTimeBeforeEnabled": values above 0 only.
    void SetWaitTime(int32_t ticks);
    int32_t GetWaitCountdown() const { return waitCountdown_; }
    bool GetHasLighting() const { return hasLighting_; }
    void SetHasLighting(bool on) { hasLighting_ = on; }
    float GetLightRadius() const { return lightRadius_; }
    void SetLightRadius(float radius) { lightRadius_ = radius; }
    // Logic sleep and slow logic: requests are ignored for bosses.
    int32_t GetLogicSleep() const { return logicSleep_; }
    void SetLogicSleep(int32_t ticks);
    int32_t GetSlowLogic() const { return slowLogic_; }
    void SetSlowLogic(int32_t ticks);

    // --- Spawn point.
    int32_t GetSpawnPointId() const { return spawnPointId_; }
    void SetSpawnPointId(int32_t id) { spawnPointId_ = id; }
    void GetSpawnPointCoordinates(float& x, float& y) const {
        x = spawnX_;
        y = spawnY_;
    }
    void SetSpawnPointCoordinates(float x, float y) {
        spawnX_ = x;
        spawnY_ = y;
    }
    int32_t GetRespawnTimer() const { return respawnTimer_; }
    void SetRespawnTimer(int32_t ticks) { respawnTimer_ = ticks; }

    // The player's hit check sets it when one of this enemy's projectiles
    // hurt the player; cleared after every tick.
    bool GetHitPlayer() const { return hitPlayer_; }
    void SetHitPlayer(bool on) { hitPlayer_ = on; }
    int32_t GetDamageThisTick() const { return damageThisTick_; }

    // --- Box and position.
    // The offsets hang the box from the position ("BoundingBoxSize" w, h
    // is 0, 0, w, h).
    void SetBoundingBoxOffsets(float left, float top, float right, float bottom);
    void GetBoundingBoxOffsets(float& left, float& top, float& right, float& bottom) const;
    const HitboxRecord& Box() const { return box_; }
    float GetX() const { return box_[HitboxRecord::kX]; }
    float GetY() const { return box_[HitboxRecord::kY]; }
    // The box overlaps the camera view.
    bool IsOnScreen() const;
    // Sweeps the box by (dx, dy) through the level with the movement flags
    // as the collision options ("Enemy_ExecMove").
    void ExecMove(float dx, float dy, float dz);
    // The same with the options given (the handlers' slope flags).
    void SweepBy(float dx, float dy, bool climbSlopes, bool slideUnderSlopes, bool freeMove, bool noClimb);
    // Moves the position by (dx, dy) with no test; the box follows.
    void TranslateBy(float dx, float dy);
    // Whether a 1-unit sweep to the left (or right) would move the box.
    bool IsSideMovable(bool left);
    // Distance between the centres of this box and the player's.
    float DistanceFromPlayer();

    // --- Parts.
    AIMovementHandler& Movement() { return *movement_; }
    AIAttackHandler& Attacks() { return *attacks_; }
    EnemyAppearance& Appearance() { return *appearance_; }
    EnemyHitbox& Hitboxes() { return *hitbox_; }
    // The contact projectile, looked up by id; null once it is gone.
    RootProjectile* ContactProjectile() const;
    // "Enemy_OverrideAppearance": the next update shows that animation and
    // frame; hold keeps the frame.
    void OverrideAppearance(int32_t index, int32_t frame, bool hold);

    // --- Damage.
    // The bounding-box hit test: the damage this tick from the player's
    // shots overlapping the box (the largest one found); `timedHit` tells
    // whether the winning shot has its invincible timer on.
    int32_t BoundingBoxHitTest(bool& timedHit);
    // One of the player's shots overlapping this enemy (the box and the
    // hitbox tests share it): -1 when the shot is skipped (it already hit
    // this enemy, or is in the recent-hits list, which it then leaves);
    // otherwise the shot is told it touched, impacts (is used up) when the
    // rules say so, and the health it would take is returned. The caller
    // keeps the largest and calls ShotWon for its shot.
    int32_t JudgeShot(RootProjectile& shot);
    // The winning shot is told the damage and remembered as a recent hit.
    void ShotWon(RootProjectile& shot);
    // Shot ids of the projectiles that damaged this enemy (tests).
    const std::vector<int32_t>& GetRecentHits() const { return recentHits_; }
    void RememberRecentHit(int32_t shotId) { recentHits_.push_back(shotId); }

    // Health to 0: the enemy dies on its next update.
    void SelfDestruct() { health_->health = 0; }

    // --- Kill-all: every enemy in the entity manager without
    // "IgnoreDoorDespawn" self-destructs (doors, level loads, scripts).
    static void KillAllEnemies();

    // --- Boss health bar target: the enemy the GUI object "BossHealthBar"
    // follows. The bar keeps the enemy's id, so it can never read a
    // destroyed enemy; the target's end also clears and hides the bar.
    // Without a bar these do nothing, and the queries give 0 and false.
    static int32_t HealthBarTargetId();
    static bool HealthBarShown();
    void BecomeHealthBarTarget();
    static void PurgeHealthBarTarget();
    int32_t BarHealth() const override { return health_->health; }

    // --- RootEntity slots.
    void GetPosition(float& x, float& y, float& z) override;
    bool IsSolidAt(int x, int y) override;
    bool HasHitbox() override { return true; }
    void GetHitbox(HitboxRecord& out) override { out = box_; }
    void SetPositionAutoCenter(float x, float y, float z) override;
    void ApplyPush(float, float, float) override {}
    bool IsSideBlocked(int side) override;
    void SetDestruct(bool destruct) override;
    // A level load: unless "IgnoreDoorDespawn" is set the enemy goes.
    void OnMapLoad() override;
    void Update() override;
    void PostUpdate() override { hitPlayer_ = false; }
    void Render() override;
    void RenderLightMask() override;

private:
    void RebuildBox();
    // Moves the contact projectile onto the box.
    void PlaceContactProjectile();
    void CreateContactProjectile();
    // Damage from the hitbox tables, the puppet or the box (update step 6).
    int32_t FindDamage(bool& timedHit);
    bool IsReflecting();
    void Die();
    void ChooseAppearance();
    // Runs `path` with this enemy as the active object.
    void RunScriptAsActive(const std::string& path);
    void PlaySound(const std::string& name);

    std::unique_ptr<EnemyHealth> health_;
    std::unique_ptr<AIMovementHandler> movement_;
    std::unique_ptr<AIAttackHandler> attacks_;
    std::unique_ptr<EnemyAppearance> appearance_;
    std::unique_ptr<EnemyHitbox> hitbox_;
    int32_t contactProjectileId_ = 0;

    int32_t waitTime_ = 0;
    int32_t waitCountdown_ = 0;
    bool hasLighting_ = true;
    float lightRadius_ = 0.0f;
    int32_t logicSleep_ = 0;
    int32_t slowLogic_ = 0;
    int32_t spawnPointId_ = 0;
    float spawnX_ = 0.0f, spawnY_ = 0.0f;
    float offsets_[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    HitboxRecord box_;
    bool useBoxAsHitbox_ = true;
    bool useBoxAsCollidable_ = false;
    bool ignorePlatformCollision_ = false;
    bool hitPlayer_ = false;
    struct Override {
        bool on = false;
        int32_t index = -1;
        int32_t frame = 0;
        bool hold = false;
    } override_;
    bool ignoreDamage_ = false;
    bool ignoreUncharged_ = false;
    bool usePuppetHitboxes_ = false;
    int32_t damageThisTick_ = 0;
    std::string destructionScript_;
    int32_t hitTimer_ = 0;
    int32_t emulatedInvincibility_ = 0;
    int32_t invincibleMaxTime_ = 0;
    std::array<uint8_t, kDamageClasses> damageTaken_;
    // By shot id, never by pointer: a shot may die before the enemy.
    std::vector<int32_t> recentHits_;
    std::string invincibleSound_, damageSound_;
    bool allowDeath_ = true;
    int32_t respawnTimer_ = kDefaultRespawnTimer;
    bool isBoss_ = false;
    std::string logicScript_, hitReactionScript_;
    bool doNotDespawn_ = false;
    bool ignoreDoorDespawn_ = false;
    bool moveFlags_[4] = {false, false, false, false};
    bool showUnderlay_ = false;
    int32_t contactDamage_ = 0;
    bool busterBlocker_ = false;
    bool dead_ = false;
};

struct lua_State;
// Enemy_ family (Enemy_Create registers in the manager `manager` points at)
// and Enemy_Health_SetProperty.
void RegisterEnemyFunctions(lua_State* L, EntityManager* const* manager);
void RegisterEnemyHealthFunctions(lua_State* L);
