#include "actor/AIAttack.h"

#include <algorithm>

#include "actor/Enemy.h"
#include "core/GlobalState.h"
#include "entity/EntityManager.h"
#include "entity/RootProjectile.h"
#include "physics/Collision.h"
#include "script/DataLibrary.h"
#include "script/LuaManager.h"

using H = HitboxRecord;

// --- AIAttack ----------------------------------------------------------------

AIAttack::AIAttack(Enemy& owner, Kind kind) : owner_(owner), kind_(kind) { type = ObjectType::kAIAttack; }

AIAttack::~AIAttack() = default;

void AIAttack::SetOffset(float x, float y) {
    offsetX_ = ClampCoordinate(x, offsetX_);
    offsetY_ = ClampCoordinate(y, offsetY_);
}

void AIAttack::Tick() {
    if (delayBefore_ > 0) {
        --delayBefore_;
        return;
    }
    if (!created_) {
        // Marked first: whatever the execution runs, it runs once.
        created_ = true;
        Execute();
    }
    if (delayAfter_ > 0) {
        --delayAfter_;
        return;
    }
    done_ = true;
}

// --- AILemonAttack -----------------------------------------------------------

AILemonAttack::AILemonAttack(Enemy& owner)
    : AIAttack(owner, kProjectile), prepared_(std::make_unique<RootProjectile>()) {}

AILemonAttack::~AILemonAttack() = default;

void AILemonAttack::Execute() {
    std::unique_ptr<RootProjectile> shot = std::move(prepared_);
    if (!shot) return;
    // Facing right mirrors the offset about the box's right edge.
    const float x = GetDirectionFacing() == 1 ? owner_.Box()[H::kRight] - GetOffsetX() : owner_.GetX() + GetOffsetX();
    const float y = owner_.GetY() + GetOffsetY();
    shot->SetPosition(ClampCoordinate(x, owner_.GetX()), ClampCoordinate(y, owner_.GetY()));
    shot->SetDamage(GetDamage());
    shot->SetTargetFlags(ProjectileTarget::kPlayer);
    // Without an entity manager there is no world to fire into: the shot
    // goes with the attack's hold on it.
    EntityManager* entities = GetEntityManager();
    if (!entities) return;
    if (RootProjectile* fired = entities->RegisterEntity(kProjectileName, std::move(shot))) firedId_ = fired->GetId();
}

// --- AISpawnEnemyAttack ------------------------------------------------------

AISpawnEnemyAttack::AISpawnEnemyAttack(Enemy& owner) : AIAttack(owner, kSpawnEnemy) {}

void AISpawnEnemyAttack::SetArgumentCapacity(int32_t count) {
    if (count <= 0) return;
    capacity_ = count;
    arguments_.clear();
}

bool AISpawnEnemyAttack::AddArgument(const std::string& text) {
    if (static_cast<int64_t>(arguments_.size()) >= capacity_) return false;
    arguments_.push_back(text);
    return true;
}

void AISpawnEnemyAttack::Execute() {
    EntityManager* entities = GetEntityManager();
    if (!entities) return;
    // Copies: the constructor script may change this attack or end it.
    const std::string name = enemyName_.empty() ? std::string("Unnamed Enemy") : enemyName_;
    const std::string script = constructorScript_;
    const std::vector<std::string> arguments = arguments_;
    const float x = GetDirectionFacing() == 1 ? owner_.GetX() - GetOffsetX() : owner_.GetX() + GetOffsetX();
    const float y = owner_.GetY() + GetOffsetY();
    Enemy* enemy = Enemy::CreateRegistered(name, *entities);
    if (!enemy) return;
    spawnedId_ = enemy->GetId();
    enemy->SetPositionAutoCenter(x, y, 0.0f);
    DataLibrary* library = GetDataLibrary();
    if (library) library->PushActiveEntity(enemy);
    LuaManager* lua = GetLuaManager();
    if (lua && !script.empty()) {
        // Only the arguments given: a slot reserved and never filled is not
        // handed over.
        lua->SetArgumentCount(static_cast<int>(arguments.size()));
        for (const std::string& argument : arguments) lua->AddArgument(argument.c_str());
        lua->ExecuteFile(script.c_str());
    }
    if (library) library->PopActiveEntity();
}

// --- AIAttackHandler ---------------------------------------------------------

AIAttackHandler::AIAttackHandler(Enemy& owner) : owner_(owner) { type = ObjectType::kAIAttackHandler; }

AIAttackHandler::~AIAttackHandler() = default;

AIAttack* AIAttackHandler::CreateAttack(AIAttack::Kind kind) {
    if (Count() >= kMaxAttacks) return nullptr;
    std::unique_ptr<AIAttack> made;
    switch (kind) {
    case AIAttack::kProjectile:
        made = std::make_unique<AILemonAttack>(owner_);
        break;
    case AIAttack::kSpawnEnemy:
        made = std::make_unique<AISpawnEnemyAttack>(owner_);
        break;
    }
    if (!made) return nullptr;
    attacks_.push_back(std::move(made));
    return attacks_.back().get();
}

AIAttack* AIAttackHandler::At(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return attacks_[static_cast<size_t>(index)].get();
}

void AIAttackHandler::ClearAllAttacks() {
    // The attack whose tick runs the script that clears is kept until its
    // tick ends; the others go now.
    for (auto& attack : attacks_)
        if (attack.get() == running_) retired_.push_back(std::move(attack));
    attacks_.clear();
}

void AIAttackHandler::Update() {
    // The attacks there when the tick began: one made during it (by a
    // constructor script) waits for the next tick, so a script that keeps
    // adding attacks cannot hold the tick forever.
    AIAttack* present[kMaxAttacks] = {};
    const size_t presentCount = std::min(attacks_.size(), static_cast<size_t>(kMaxAttacks));
    for (size_t i = 0; i < presentCount; ++i) present[i] = attacks_[i].get();
    const auto wasPresent = [&](AIAttack* attack) {
        return std::find(present, present + presentCount, attack) != present + presentCount;
    };

    size_t index = 0;
    while (index < attacks_.size()) {
        AIAttack* attack = attacks_[index].get();
        if (!wasPresent(attack)) break;
        AIAttack* const outer = running_;
        running_ = attack;
        attack->Tick();
        running_ = outer;
        // The tick may have run a script that changed the list.
        const auto at = std::find_if(attacks_.begin(), attacks_.end(),
                                     [attack](const std::unique_ptr<AIAttack>& a) { return a.get() == attack; });
        if (at == attacks_.end()) break;
        index = static_cast<size_t>(at - attacks_.begin());
        if (attack->IsDone()) {
            // The next attack takes its place; one at a time, the first
            // again. An attack never ticks twice in one tick.
            attacks_.erase(at);
            if (!createAllAtOnce_) index = 0;
            continue;
        }
        if (!createAllAtOnce_) break;
        ++index;
    }
    if (!running_) retired_.clear();
    if (attacks_.empty()) createAllAtOnce_ = false;
}

bool AIAttackHandler::CurrentAnimation(int32_t& index, int32_t& facing) const {
    index = facing = -1;
    if (attacks_.empty()) return false;
    index = attacks_.front()->GetAnimationIndex();
    facing = attacks_.front()->GetDirectionFacing();
    return true;
}
