#pragma once
// An enemy's queued attacks (fire a projectile, spawn another enemy) and the
// handler that runs them: by default one attack at a time, the next one
// only once the first is done; with "CreateAllAttacksAtOnce" all of them
// each tick.
//
// Each attack waits its delay before, executes once, then waits its delay
// after. Spawning an enemy runs that enemy's constructor script, which may
// empty the very list the attack is in; so the handler never destroys an
// attack that is running: cleared then, it is kept aside until its tick
// ends.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/RootObject.h"

class Enemy;
class RootProjectile;

// The part every attack shares: its delays, its animation and where it
// comes out relative to the owner. Type number kAIAttack for both kinds.
class AIAttack : public RootObject {
public:
    enum Kind : int32_t { kProjectile = 1, kSpawnEnemy = 2 };

    AIAttack(Enemy& owner, Kind kind);
    ~AIAttack() override;

    Kind GetKind() const { return kind_; }
    Enemy& Owner() const { return owner_; }

    int32_t GetDelayBefore() const { return delayBefore_; }
    // Negative becomes 0.
    void SetDelayBefore(int32_t ticks) { delayBefore_ = ticks < 0 ? 0 : ticks; }
    int32_t GetDelayAfter() const { return delayAfter_; }
    // Negative becomes 0.
    void SetDelayAfter(int32_t ticks) { delayAfter_ = ticks < 0 ? 0 : ticks; }
    int32_t GetAnimationIndex() const { return animationIndex_; }
    void SetAnimationIndex(int32_t index) { animationIndex_ = index; }
    // 0 left, 1 right, -1 none. Facing right mirrors the offset.
    int32_t GetDirectionFacing() const { return facing_; }
    void SetDirectionFacing(int32_t facing) { facing_ = facing; }
    float GetOffsetX() const { return offsetX_; }
    float GetOffsetY() const { return offsetY_; }
    void SetOffset(float x, float y);
    int32_t GetDamage() const { return damage_; }
    // Negative is ignored.
    void SetDamage(int32_t damage) {
        if (damage >= 0) damage_ = damage;
    }
    bool IsCreated() const { return created_; }
    bool IsDone() const { return done_; }

    // One tick: the delay before counts down; then, once, the attack
    // executes; then the delay after counts down, and at 0 it is done.
    void Tick();

protected:
    // Fires, spawns: the kind's own work, once.
    virtual void Execute() = 0;

    Enemy& owner_;

private:
    Kind kind_;
    int32_t delayBefore_ = 0;
    int32_t delayAfter_ = 0;
    bool done_ = false;
    bool created_ = false;
    int32_t animationIndex_ = -1;
    int32_t facing_ = -1;
    float offsetX_ = 0.0f, offsetY_ = 0.0f;
    int32_t damage_ = 0;
};

// Fires a projectile prepared when the attack is made: scripts configure it
// (AILemonAttack_PushPropertyAsActiveObject) while the attack holds it; on
// execution it goes to the entity manager as "ENEMY_LEMON_PROJECTILE",
// aimed at the player with the attack's damage.
class AILemonAttack : public AIAttack {
public:
    static constexpr const char* kProjectileName = "ENEMY_LEMON_PROJECTILE";

    explicit AILemonAttack(Enemy& owner);
    ~AILemonAttack() override;

    // The prepared projectile; null once fired.
    RootProjectile* Projectile() const { return prepared_.get(); }
    // The fired projectile's id (0 before; look it up, it may be gone).
    int32_t FiredId() const { return firedId_; }

protected:
    void Execute() override;

private:
    std::unique_ptr<RootProjectile> prepared_;
    int32_t firedId_ = 0;
};

// Spawns an enemy next to the owner and runs its constructor script with it
// as the active object, handing the script the arguments appended.
class AISpawnEnemyAttack : public AIAttack {
public:
    explicit AISpawnEnemyAttack(Enemy& owner);

    const std::string& GetEnemyName() const { return enemyName_; }
    // Empty is ignored.
    void SetEnemyName(const std::string& name) {
        if (!name.empty()) enemyName_ = name;
    }
    const std::string& GetConstructorScript() const { return constructorScript_; }
    // Empty is ignored.
    void SetConstructorScript(const std::string& path) {
        if (!path.empty()) constructorScript_ = path;
    }
    // Room for `count` arguments (above 0), dropping those given before;
    // 0 or less changes nothing.
    void SetArgumentCapacity(int32_t count);
    int32_t GetArgumentCapacity() const { return capacity_; }
    // Appends one; false when the room is full.
    bool AddArgument(const std::string& text);
    const std::vector<std::string>& GetArguments() const { return arguments_; }
    // The spawned enemy's id (0 before; look it up, it may be gone).
    int32_t SpawnedId() const { return spawnedId_; }

protected:
    void Execute() override;

private:
    std::string enemyName_;
    std::string constructorScript_;
    int32_t capacity_ = 0;
    // Only what was appended: the room reserved is no list of empty
    // arguments, and nothing is allocated for it up front.
    std::vector<std::string> arguments_;
    int32_t spawnedId_ = 0;
};

class AIAttackHandler : public RootObject {
public:
    static constexpr int kMaxAttacks = 10;

    explicit AIAttackHandler(Enemy& owner);
    ~AIAttackHandler() override;

    Enemy& Owner() const { return owner_; }
    // A new attack at the end of the list, borrowed; null when the list
    // already holds kMaxAttacks.
    AIAttack* CreateAttack(AIAttack::Kind kind);
    int Count() const { return static_cast<int>(attacks_.size()); }
    AIAttack* At(int index) const;
    // Empties the list.
    void ClearAllAttacks();
    bool GetCreateAllAtOnce() const { return createAllAtOnce_; }
    void SetCreateAllAtOnce(bool on) { createAllAtOnce_ = on; }

    // Once a tick from the enemy's update.
    void Update();
    // The first attack's animation index and facing (-1 for none); false
    // with no attack.
    bool CurrentAnimation(int32_t& index, int32_t& facing) const;

private:
    Enemy& owner_;
    std::vector<std::unique_ptr<AIAttack>> attacks_;
    // An attack cleared from the list during its own tick waits here until
    // the tick ends.
    std::vector<std::unique_ptr<AIAttack>> retired_;
    AIAttack* running_ = nullptr;
    bool createAllAtOnce_ = false;
};

struct lua_State;
// Lua families AIAttackHandler_ with AIAttack_SetProperty,
// AILemonAttack_PushPropertyAsActiveObject and
// AISpawnEnemyAttack_SetProperty (AIHandlerFunctions.cpp).
void RegisterAIAttackFunctions(lua_State* L);
