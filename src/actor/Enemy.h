#pragma once
// An enemy: a script-driven world entity whose box, health, damage and
// invincibility after a hit the engine handles. For now the parts the
// projectiles and the entity manager need: the box, the damage-taken table,
// the bounding-box hit test against the player's shots with its recent-hits
// memory, health with death, the hit-player flag the player's hit check
// sets, and a minimal update that applies the damage. The logic script,
// movement and attack handlers, appearance, hitboxes and the contact
// projectile join it with the rest of the enemy code (see "Hand-over:" in
// Enemy.cpp).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "entity/RootEntity.h"

class RootProjectile;

class Enemy : public RootEntity {
public:
    static constexpr int kDamageClasses = 32;
    // A projectile whose damage is this or more deals exactly that many
    // points; below, it is a class looked up in the damage-taken table.
    static constexpr int32_t kDirectDamage = 32;

    Enemy();
    ~Enemy() override;

    int32_t GetHealth() const { return health_; }
    void SetHealth(int32_t health) { health_ = health; }
    bool IsBoss() const { return isBoss_; }
    // Every enemy but a boss dies (the health reaches 0).
    void OnHostilesCleaned() override;
    void SetBoss(bool boss) { isBoss_ = boss; }
    bool GetAllowDeath() const { return allowDeath_; }
    void SetAllowDeath(bool on) { allowDeath_ = on; }
    bool GetIgnoreDamage() const { return ignoreDamage_; }
    void SetIgnoreDamage(bool on) { ignoreDamage_ = on; }
    bool GetIgnoreUncharged() const { return ignoreUncharged_; }
    void SetIgnoreUncharged(bool on) { ignoreUncharged_ = on; }
    const std::string& GetLogicScript() const { return logicScript_; }
    void SetLogicScript(const std::string& path) { logicScript_ = path; }
    // "DamageTakenFrom": classes outside 0..31 are ignored.
    void SetDamageTaken(int32_t damageClass, int32_t amount);
    // Health lost to a projectile of that "Damage" value.
    int32_t DamageFrom(int32_t damage) const;
    int32_t GetInvincibleMaxTime() const { return invincibleMaxTime_; }
    void SetInvincibleMaxTime(int32_t ticks) { invincibleMaxTime_ = ticks; }
    int32_t GetEmulatedInvincibility() const { return emulatedInvincibility_; }
    void SetEmulatedInvincibility(int32_t ticks) { emulatedInvincibility_ = ticks; }
    int32_t GetHitTimer() const { return hitTimer_; }
    // The player's hit check sets it when one of this enemy's projectiles
    // hurt the player; cleared after every tick.
    bool GetHitPlayer() const { return hitPlayer_; }
    void SetHitPlayer(bool on) { hitPlayer_ = on; }
    int32_t GetDamageThisTick() const { return damageThisTick_; }

    // Box: the offsets hang it from the position.
    void SetBoundingBoxOffsets(float left, float top, float right, float bottom);
    const HitboxRecord& Box() const { return box_; }
    // The box overlaps the camera view.
    bool IsOnScreen() const;

    // The bounding-box hit test: the damage this tick from the player's
    // shots overlapping the box (the largest one found); `timedHit` tells
    // whether the winning shot has its invincible timer on.
    int32_t BoundingBoxHitTest(bool& timedHit);
    // Shot ids of the projectiles that damaged this enemy (tests).
    const std::vector<int32_t>& GetRecentHits() const { return recentHits_; }

    // --- RootEntity slots.
    void GetPosition(float& x, float& y, float& z) override;
    bool HasHitbox() override { return true; }
    void GetHitbox(HitboxRecord& out) override { out = box_; }
    void SetPositionAutoCenter(float x, float y, float z) override;
    void ApplyPush(float, float, float) override {}
    void Update() override;
    void PostUpdate() override { hitPlayer_ = false; }

private:
    void RebuildBox();

    int32_t health_ = 1;
    bool isBoss_ = false;
    bool allowDeath_ = true;
    bool ignoreDamage_ = false;
    bool ignoreUncharged_ = false;
    bool hitPlayer_ = false;
    std::string logicScript_;
    float offsets_[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    HitboxRecord box_;
    int32_t damageThisTick_ = 0;
    int32_t hitTimer_ = 0;
    int32_t emulatedInvincibility_ = 0;
    int32_t invincibleMaxTime_ = 0;
    std::array<uint8_t, kDamageClasses> damageTaken_;
    // By shot id, never by pointer: a shot may die before the enemy.
    std::vector<int32_t> recentHits_;
};
