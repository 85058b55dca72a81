/*
 * Runs one enemy: health, contact projectile, box, damage intake, scripts and drawing. Enemy owns
 * movement, attack, appearance and hitbox handlers built on itself. It also owns a RootProjectile
 * that is registered separately and found again by id, and that carries its contact damage. Each
 * Update counts down a start delay and despawns the enemy when it is far off camera. It then takes
 * the best hit of the tick, applies it with invincibility timers, runs the logic script, and
 * moves, attacks and picks an animation. Destruction takes the projectiles along.
 */
#include "actor/Enemy.h"

#include <strings.h>

#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "actor/AIAttack.h"
#include "actor/AIMovement.h"
#include "actor/EnemyAppearance.h"
#include "actor/EnemyHitbox.h"
#include "core/DebugPrint.h"
#include "core/GlobalState.h"
#include "entity/CameraView.h"
#include "entity/EntityManager.h"
#include "entity/RootProjectile.h"
#include "gui/GUIManager.h"
#include "gui/GUISBossHealthBar.h"
#include "physics/Collision.h"
#include "platform/AudioManager.h"
#include "resource/TextureUpload.h"
#include "script/DataLibrary.h"
#include "script/LuaManager.h"
#include "world/SpawnManager.h"

using H = HitboxRecord;

namespace {

// Class 0 -> 1, 1 -> 2, 2..4 -> 3, then 2 and 3 alternating up to 20 -> 3,
// and 1 from 21 on.
std::array<uint8_t, Enemy::kDamageClasses> DefaultDamageTable() {
    std::array<uint8_t, Enemy::kDamageClasses> table{};
    table[0] = 1;
    table[1] = 2;
    table[2] = table[3] = table[4] = 3;
    // Odd classes get 2 and even ones 3: class 7 deals 2, class 8 deals 3.
    for (int i = 5; i <= 20; ++i) table[static_cast<size_t>(i)] = (i % 2 == 1) ? 2 : 3;
    for (int i = 21; i < Enemy::kDamageClasses; ++i) table[static_cast<size_t>(i)] = 1;
    return table;
}

GUISBossHealthBar* BossBar() {
    GUIManager* gui = GetGUIManager();
    // Null without a GUI manager or a bar of that name; the health bar methods below then do
    // nothing.
    return gui ? gui->Find<GUISBossHealthBar>("BossHealthBar") : nullptr;
}

}  // namespace

EnemyHealth::EnemyHealth() { type = ObjectType::kEnemyHealth; }

void EnemyHealth::ApplyDamage(int32_t damage) {
    // Cleared on every call, even for zero damage, so the highlight in ChooseAppearance lasts only
    // the tick a hit lands.
    damagedThisTick = false;
    if (damage <= 0 || invincible) return;
    health -= damage;
    damagedThisTick = true;
    // Health 4 taking 9 ends at 1 with the second wind used up; the next lethal hit kills.
    if (secondWind && health <= 0) {
        health = 1;
        secondWind = false;
    }
}

Enemy::Enemy()
    : health_(std::make_unique<EnemyHealth>()),
      movement_(std::make_unique<AIMovementHandler>(*this)),
      attacks_(std::make_unique<AIAttackHandler>(*this)),
      appearance_(std::make_unique<EnemyAppearance>(*this)),
      hitbox_(std::make_unique<EnemyHitbox>(*this)),
      damageTaken_(DefaultDamageTable()) {
    type = ObjectType::kEnemy;
    name_ = "Unnamed Enemy";
}

Enemy::~Enemy() {
    // The bar is cleared only while it still targets this enemy.
    if (GUISBossHealthBar* bar = BossBar(); bar && bar->GetTargetId() == id) PurgeHealthBarTarget();
    // The contact projectile is not looked up here: a wipe destroys it with
    // the rest, and every other end of an enemy sets destruct first, which
    // takes the projectile along (SetDestruct).
}

Enemy* Enemy::CreateRegistered(const std::string& name, EntityManager& entities) {
    auto made = std::make_unique<Enemy>();
    made->SetName(name.c_str());
    // The contact projectile is made only after registration succeeds.
    Enemy* enemy = entities.RegisterEntity(name.c_str(), std::move(made));
    if (enemy) enemy->CreateContactProjectile();
    return enemy;
}

void Enemy::CreateContactProjectile() {
    EntityManager* entities = GetEntityManager();
    // Also returns when one exists, so repeated calls add no second projectile.
    if (!entities || contactProjectileId_ != 0) return;
    auto made = std::make_unique<RootProjectile>();
    made->SetTargetFlags(useBoxAsHitbox_ ? 1 : 0);
    made->SetDamage(contactDamage_);
    made->SetOwnerId(id);
    made->SetDescription(name_);
    made->SetBlockOffscreenDestruction(true);
    made->SetIgnoreDoorDespawn(ignoreDoorDespawn_);
    made->SetBusterBlocker(busterBlocker_ && useBoxAsHitbox_);
    // It is only a hit shape: it never moves itself or meets the level.
    made->SetNoAutoMove(true);
    made->SetIgnoreClips(true);
    if (RootProjectile* projectile = entities->RegisterEntity(name_.c_str(), std::move(made))) {
        // Kept as an id; ContactProjectile looks it up on each use and yields null once the
        // manager no longer finds it.
        contactProjectileId_ = projectile->GetId();
        PlaceContactProjectile();
    }
}

RootProjectile* Enemy::ContactProjectile() const {
    if (contactProjectileId_ == 0) return nullptr;
    EntityManager* entities = GetEntityManager();
    if (!entities) return nullptr;
    return dynamic_cast<RootProjectile*>(entities->FindById(contactProjectileId_));
}

void Enemy::PlaceContactProjectile() {
    RootProjectile* projectile = ContactProjectile();
    if (!projectile) return;
    projectile->SetOffsets(offsets_[0], offsets_[1], offsets_[2], offsets_[3]);
    projectile->SetPosition(box_[H::kX], box_[H::kY]);
}

// --- Settings ----------------------------------------------------------------

void Enemy::OnHostilesCleaned() {
    // Bosses keep their health; Update sees the zero and calls Die if death is allowed.
    if (type == ObjectType::kEnemy && !isBoss_) health_->health = 0;
}

void Enemy::SetIgnoreDamage(bool on) {
    ignoreDamage_ = on;
    hitbox_->SetIgnoreDamage(on);
}

bool Enemy::SetDamageTaken(int32_t damageClass, int32_t amount) {
    if (damageClass < 0 || damageClass >= kDamageClasses) return false;
    // 300 stores 255 and -4 stores 0.
    damageTaken_[static_cast<size_t>(damageClass)] = static_cast<uint8_t>(std::clamp(amount, 0, 255));
    return true;
}

int32_t Enemy::DamageFrom(int32_t damage) const {
    // Values from kDirectDamage up are used as they are; lower ones pick a class from
    // damageTaken_, so damage 1 deals 2 with the default table.
    if (damage >= kDirectDamage) return damage;
    // A negative class is nothing the table holds.
    if (damage < 0) return 0;
    return damageTaken_[static_cast<size_t>(damage)];
}

void Enemy::SetContactDamage(int32_t damage) {
    // Otherwise the field, the contact projectile and the hitbox handler all get the new value.
    if (damage < 0) return;
    contactDamage_ = damage;
    if (RootProjectile* projectile = ContactProjectile()) projectile->SetDamage(damage);
    hitbox_->SetContactDamage(damage);
}

void Enemy::SetUseBoundingBoxAsHitbox(bool on) {
    useBoxAsHitbox_ = on;
    if (RootProjectile* projectile = ContactProjectile()) {
        projectile->SetTargetFlags(on ? 1 : 0);
        projectile->SetBusterBlocker(busterBlocker_ && on);
    }
}

void Enemy::SetIgnoreDoorDespawn(bool on) {
    ignoreDoorDespawn_ = on;
    if (RootProjectile* projectile = ContactProjectile()) projectile->SetIgnoreDoorDespawn(on);
    for (int32_t i = 0; i < hitbox_->GetNumberOfHitboxes(); ++i)
        if (RootProjectile* projectile = hitbox_->GetProjectile(i)) projectile->SetIgnoreDoorDespawn(on);
}

void Enemy::SetBusterBlocker(bool on) {
    busterBlocker_ = on;
    // Only one holder gets the flag: the contact projectile when the box is the hitbox, the hitbox
    // handler otherwise.
    if (useBoxAsHitbox_) {
        if (RootProjectile* projectile = ContactProjectile()) projectile->SetBusterBlocker(on);
    } else {
        hitbox_->SetReflecting(on);
    }
}

void Enemy::SetWaitTime(int32_t ticks) {
    if (ticks <= 0) return;
    waitTime_ = ticks;
    waitCountdown_ = ticks;
}

void Enemy::SetLogicSleep(int32_t ticks) {
    // Bosses ignore logic sleep and slow logic.
    if (!isBoss_) logicSleep_ = ticks;
}

void Enemy::SetSlowLogic(int32_t ticks) {
    if (!isBoss_) slowLogic_ = ticks;
}

void Enemy::OverrideAppearance(int32_t index, int32_t frame, bool hold) {
    override_ = Override{true, index, frame, hold};
}

// --- Box and position --------------------------------------------------------

void Enemy::SetBoundingBoxOffsets(float left, float top, float right, float bottom) {
    offsets_[0] = left;
    offsets_[1] = top;
    offsets_[2] = right;
    offsets_[3] = bottom;
    RebuildBox();
    PlaceContactProjectile();
}

void Enemy::GetBoundingBoxOffsets(float& left, float& top, float& right, float& bottom) const {
    left = offsets_[0];
    top = offsets_[1];
    right = offsets_[2];
    bottom = offsets_[3];
}

void Enemy::RebuildBox() {
    // x 100 with left offset -8 and right 8 gives edges 92 to 108.
    box_[H::kLeft] = box_[H::kX] + offsets_[0];
    box_[H::kTop] = box_[H::kY] + offsets_[1];
    box_[H::kRight] = box_[H::kX] + offsets_[2];
    box_[H::kBottom] = box_[H::kY] + offsets_[3];
}

void Enemy::GetPosition(float& x, float& y, float& z) {
    x = box_[H::kX];
    y = box_[H::kY];
    z = box_[H::kZ];
}

void Enemy::SetPositionAutoCenter(float x, float y, float z) {
    box_[H::kX] = ClampCoordinate(x, box_[H::kX]);
    box_[H::kY] = ClampCoordinate(y, box_[H::kY]);
    box_[H::kZ] = ClampCoordinate(z, box_[H::kZ]);
    RebuildBox();
    PlaceContactProjectile();
}

bool Enemy::IsSolidAt(int x, int y) {
    if (!useBoxAsCollidable_) return false;
    // Inclusive on all four truncated edges.
    return x >= TruncPixel(box_[H::kLeft]) && x <= TruncPixel(box_[H::kRight]) && y >= TruncPixel(box_[H::kTop]) &&
           y <= TruncPixel(box_[H::kBottom]);
}

bool Enemy::IsSideBlocked(int side) { return IsHitboxSideBlocked(box_, side); }

bool Enemy::IsOnScreen() const {
    HitboxRecord view;
    GetCameraView(view[H::kLeft], view[H::kTop], view[H::kRight], view[H::kBottom]);
    return HitboxesOverlap(view, box_);
}

void Enemy::SweepBy(float dx, float dy, bool climbSlopes, bool slideUnderSlopes, bool freeMove, bool noClimb) {
    // The switches are shared state read by MoveHitbox, so they are set on every call; ladder tops
    // are not solid here.
    MovementSwitches& switches = GetMovementSwitches();
    switches.climbSlopes = climbSlopes;
    switches.slideUnderSlopes = slideUnderSlopes;
    switches.freeMove = freeMove;
    switches.noClimb = noClimb;
    switches.ladderTopsSolid = false;
    MoveHitbox(ClampCoordinate(dx, 0.0f), ClampCoordinate(dy, 0.0f), 0.0f, box_);
    // The mover moved the rectangle; the position follows it.
    box_[H::kX] = box_[H::kLeft] - offsets_[0];
    box_[H::kY] = box_[H::kTop] - offsets_[1];
    RebuildBox();
}

void Enemy::ExecMove(float dx, float dy, float) {
    SweepBy(dx, dy, moveFlags_[kAllowBotSlopes], moveFlags_[kAllowTopSlopes], moveFlags_[kAllowAirWalk],
            moveFlags_[kBlockUpwardSlopes]);
}

void Enemy::TranslateBy(float dx, float dy) {
    box_[H::kX] = ClampCoordinate(box_[H::kX] + dx, box_[H::kX]);
    box_[H::kY] = ClampCoordinate(box_[H::kY] + dy, box_[H::kY]);
    RebuildBox();
}

bool Enemy::IsSideMovable(bool left) {
    // A trial one-pixel step undone by restoring the whole box; the contact projectile is not
    // moved.
    const HitboxRecord saved = box_;
    ExecMove(left ? -1.0f : 1.0f, 0.0f, 0.0f);
    const bool moved = box_[H::kX] != saved[H::kX] || box_[H::kY] != saved[H::kY];
    box_ = saved;
    return moved;
}

float Enemy::DistanceFromPlayer() {
    EntityManager* entities = GetEntityManager();
    PlayerEntity* player = entities ? entities->GetPlayer() : nullptr;
    // 0 is also returned when there is no player or player hitbox.
    if (!player || !player->HasHitbox()) return 0.0f;
    HitboxRecord theirs;
    player->GetHitbox(theirs);
    const float dx = (theirs[H::kLeft] + theirs[H::kRight]) / 2.0f - (box_[H::kLeft] + box_[H::kRight]) / 2.0f;
    const float dy = (theirs[H::kTop] + theirs[H::kBottom]) / 2.0f - (box_[H::kTop] + box_[H::kBottom]) / 2.0f;
    return std::sqrt(dx * dx + dy * dy);
}

// --- Damage ------------------------------------------------------------------

int32_t Enemy::JudgeShot(RootProjectile& shot) {
    // -1 means not judged. A stored id is erased when seen, so a shot that won last time is
    // skipped once and judged again after that.
    if (shot.HasHit(id)) return -1;
    const auto recent = std::find(recentHits_.begin(), recentHits_.end(), shot.GetShotId());
    if (recent != recentHits_.end()) {
        recentHits_.erase(recent);
        return -1;
    }
    if (shot.GetRemembersHits()) shot.RememberHit(id);
    const int32_t damage = DamageFrom(shot.GetDamage());
    const int32_t health = health_->health;
    bool impacts;
    // Piercing shots impact only outside invincibility, on non-lethal hits and when PiercesOnHit
    // is false.
    if (shot.GetAlwaysPersist()) {
        impacts = false;
    } else if (shot.GetPierces()) {
        impacts = emulatedInvincibility_ <= 0 && damage < health && !shot.PiercesOnHit();
    } else {
        // A non-piercing shot flies on only when it kills with more than 1 damage outside
        // invincibility: damage 3 against health 3 flies on, damage 1 against health 1 stops.
        impacts = damage < health || emulatedInvincibility_ > 0 || damage <= 1;
    }
    // Any judged shot may impact, winner or not.
    if (impacts) shot.ImpactAndDestroy();
    return damage;
}

void Enemy::ShotWon(RootProjectile& shot) {
    shot.OnHitEnemy(this);
    recentHits_.push_back(shot.GetShotId());
}

int32_t Enemy::BoundingBoxHitTest(bool& timedHit) {
    timedHit = false;
    damageThisTick_ = 0;
    EntityManager* entities = GetEntityManager();
    if (ignoreDamage_ || !entities) return 0;
    std::vector<RootProjectile*> shots;
    entities->QueryTargets(ProjectileTarget::kEnemies, box_, shots);

    RootProjectile* winner = nullptr;
    int32_t best = 0;
    for (RootProjectile* shot : shots) {
        // In this mode LemonBuster shots are blocked and every other shot is destroyed, counting
        // as 1 without the table.
        if (ignoreUncharged_) {
            if (strcasecmp(shot->GetName().c_str(), "LemonBuster") == 0) {
                shot->OnBlocked();
                continue;
            }
            shot->ImpactAndDestroy();
            best = std::max(best, 1);
            continue;
        }
        const int32_t damage = JudgeShot(*shot);
        // Strictly greater, so among equal hits the first one listed wins.
        if (damage > best) {
            best = damage;
            winner = shot;
        }
    }
    if (winner) {
        ShotWon(*winner);
        timedHit = winner->GetInvincibleTimerOn();
    }
    damageThisTick_ = best;
    return best;
}

int32_t Enemy::FindDamage(bool& timedHit) {
    timedHit = false;
    // Puppets have no hitboxes of their own in this engine.
    if (usePuppetHitboxes_) return 0;
    // Off screen the hitbox handler is asked instead.
    if (useBoxAsHitbox_ && IsOnScreen()) return BoundingBoxHitTest(timedHit);
    damageThisTick_ = hitbox_->Update(timedHit);
    return damageThisTick_;
}

bool Enemy::IsReflecting() {
    RootProjectile* projectile = ContactProjectile();
    return (projectile && projectile->IsReflecting()) || hitbox_->IsReflecting();
}

// --- Life --------------------------------------------------------------------

void Enemy::SetDestruct(bool destruct) {
    RootEntity::SetDestruct(destruct);
    if (!destruct) return;
    // Its projectiles go with it, in the same tick.
    auto release = [](RootProjectile* projectile) {
        if (!projectile) return;
        projectile->SetEnabled(false);
        projectile->SetDestruct(true);
    };
    release(ContactProjectile());
    for (int32_t i = 0; i < hitbox_->GetNumberOfHitboxes(); ++i) release(hitbox_->GetProjectile(i));
}

void Enemy::OnMapLoad() {
    // Door-immune enemies survive map loads, matching KillAllEnemies.
    if (!ignoreDoorDespawn_) SetDestruct(true);
}

void Enemy::KillAllEnemies() {
    EntityManager* entities = GetEntityManager();
    if (!entities) return;
    for (auto walk = entities->GetMainList().StartWalk(); RootEntity* e = walk.Next();) {
        if (e->GetType() != ObjectType::kEnemy) continue;
        auto* enemy = dynamic_cast<Enemy*>(e);
        if (!enemy) continue;
        Debug_Print("Checking entity %s\n", enemy->GetName().c_str());
        if (enemy->ignoreDoorDespawn_) {
            Debug_Print(" Entity bypassed destruct, was immune.\n");
        } else {
            enemy->SetDestruct(true);
        }
        Debug_Print("Next.\n");
    }
}

void Enemy::Die() {
    // Set first; Update tests dead_, so Die runs once even while health stays at or below 0.
    dead_ = true;
    SetDestruct(true);
    RunScriptAsActive(destructionScript_);
    // Only enemies with a nonzero spawn point id get a respawn timer.
    if (SpawnManager* spawns = GetSpawnManager(); spawns && spawnPointId_ != 0)
        spawns->SetRespawnTimer(spawnPointId_, respawnTimer_);
}

void Enemy::RunScriptAsActive(const std::string& path) {
    LuaManager* lua = GetLuaManager();
    if (!lua || path.empty()) return;
    // A copy: the script may change the enemy's own paths.
    const std::string script = path;
    DataLibrary* library = GetDataLibrary();
    // Push and pop are both skipped when there is no library.
    if (library) library->PushActiveEntity(this);
    lua->ExecuteFile(script.c_str());
    if (library) library->PopActiveEntity();
}

void Enemy::PlaySound(const std::string& name) {
    if (name.empty()) return;
    if (AudioManager* audio = GetAudioManager()) audio->PlaySound(name.c_str());
}

int32_t Enemy::HealthBarTargetId() {
    const GUISBossHealthBar* bar = BossBar();
    return bar ? bar->GetTargetId() : 0;
}

bool Enemy::HealthBarShown() {
    const GUISBossHealthBar* bar = BossBar();
    return bar && bar->IsVisible();
}

void Enemy::BecomeHealthBarTarget() {
    GUISBossHealthBar* bar = BossBar();
    if (!bar) return;
    bar->SetTarget(id);
    bar->Show();
}

void Enemy::PurgeHealthBarTarget() {
    GUISBossHealthBar* bar = BossBar();
    if (!bar) return;
    bar->ClearTarget();
    bar->Hide();
}

void Enemy::ChooseAppearance() {
    // Six-tick cycle: elapsed ticks 0 to 2 highlight, 3 to 5 do not.
    const bool flashing = emulatedInvincibility_ > 0 && (invincibleMaxTime_ - emulatedInvincibility_) % 6 <= 2;
    appearance_->SetHighlight(health_->damagedThisTick || flashing);
    // One-shot: it is used on the next call, then cleared.
    if (override_.on) {
        appearance_->SetAnimationIndex(override_.index);
        appearance_->ShowFrame(override_.frame, override_.hold);
        override_.on = false;
        return;
    }
    int32_t index = -1, facing = -1;
    const bool attack = attacks_->CurrentAnimation(index, facing);
    // Movement fills in when there is no attack animation or a value is still -1.
    if (!attack || index == -1 || facing == -1) movement_->CurrentAnimation(index, facing);
    appearance_->SetAnimationIndex(index);
    appearance_->SetDirectionFacing(facing);
}

void Enemy::Update() {
    Debug_Print("Updating %s\n", name_.c_str());
    // A wait of 3 returns on two calls and runs on the third, when the countdown reaches 0.
    if (waitCountdown_ > 0 && --waitCountdown_ > 0) {
        Debug_Print("Wait time %d before %s enabled\n", waitCountdown_, name_.c_str());
        return;
    }
    // Without a logic script the enemy takes no damage and does not move.
    if (logicScript_.empty()) {
        Debug_Print("No logic script\n");
        return;
    }
    if (GetDestruct()) {
        Debug_Print("Self destructing\n");
        return;
    }
    Debug_Print("Getting player position.\n");
    if (!doNotDespawn_) {
        float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
        GetCameraView(left, top, right, bottom);
        // The box must lie wholly beyond the view plus kDespawnMargin on one side.
        if (box_[H::kRight] < left - kDespawnMargin || box_[H::kLeft] > right + kDespawnMargin ||
            box_[H::kBottom] < top - kDespawnMargin || box_[H::kTop] > bottom + kDespawnMargin) {
            SetDestruct(true);
            Debug_Print("Boundaries exceeded\n");
            return;
        }
    }

    Debug_Print("Hitbox checking.\n");
    bool timedHit = false;
    int32_t damage = FindDamage(timedHit);
    Debug_Print("Offscreen checking.\n");
    if (!IsOnScreen() || IsReflecting()) damage = 0;
    // What arrived, before the invincibility took it away: a hit while a
    // timer runs still makes its sound.
    const int32_t arrived = damage;
    // On the tick this timer reaches 0, damage gets through again.
    if (emulatedInvincibility_ > 0 && --emulatedInvincibility_ > 0) damage = 0;
    if (hitTimer_ > 0) --hitTimer_;
    // hitTimer_ never zeroes damage; while it runs, hits still land but make no hurt sound, start
    // no timer and run no reaction.
    const bool timerWasRunning = emulatedInvincibility_ > 0 || hitTimer_ > 0;
    health_->ApplyDamage(damage);

    if (health_->health <= 0) {
        if (allowDeath_ && !dead_) Die();
    } else if (damage > 0 && !timerWasRunning) {
        PlaySound(damageSound_);
        if (timedHit) hitTimer_ = invincibleMaxTime_;
        else emulatedInvincibility_ = invincibleMaxTime_;
        RunScriptAsActive(hitReactionScript_);
    } else if (arrived > 0 && timerWasRunning) {
        PlaySound(invincibleSound_);
    }

    if (slowLogic_ > 0) {
        --slowLogic_;
        // Starting from 6, the script runs when the count reaches 3 and 0, and each run clears
        // logic sleep.
        if (slowLogic_ % 3 == 0) {
            logicSleep_ = 0;
            RunScriptAsActive(logicScript_);
        }
    } else if (logicSleep_ <= 0) {
        RunScriptAsActive(logicScript_);
    } else {
        // A sleep of 2 skips two ticks and runs on the third.
        --logicSleep_;
    }

    movement_->Update();
    // The box is rebuilt before attacks so that they and the contact projectile use this tick's
    // position.
    RebuildBox();
    attacks_->Update();
    PlaceContactProjectile();
    ChooseAppearance();
    appearance_->Step(box_);
    Debug_Print("Done\n");
}

// --- Drawing -----------------------------------------------------------------

void Enemy::Render() {
    if (!IsEnabled() || waitCountdown_ > 0) return;
    // Drawn just behind the sprite at z -0.51; the pushed attributes restore texturing and colour.
    if (showUnderlay_ && DrawingWithGL()) {
        glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
        glDisable(GL_TEXTURE_2D);
        glColor4f(0.0f, 0.5f, 0.0f, 1.0f);
        glBegin(GL_QUADS);
        glVertex3f(box_[H::kLeft], box_[H::kTop], -0.51f);
        glVertex3f(box_[H::kRight], box_[H::kTop], -0.51f);
        glVertex3f(box_[H::kRight], box_[H::kBottom], -0.51f);
        glVertex3f(box_[H::kLeft], box_[H::kBottom], -0.51f);
        glEnd();
        glPopAttrib();
    }
    appearance_->Render();
}

void Enemy::RenderLightMask() {
    appearance_->Render();
    // The appearance goes into the mask even with no light.
    if (!hasLighting_ || lightRadius_ < 1.0f || !DrawingWithGL()) return;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_TRIANGLE_FAN);
    glVertex2f(box_[H::kX], box_[H::kY]);
    // 32 steps of 0.19634953 come to about 2π, so i = 32 repeats the first rim point and closes
    // the fan.
    for (int i = 0; i <= 32; ++i) {
        const float angle = static_cast<float>(i) * 0.19634953f;
        glVertex2f(box_[H::kX] + std::cos(angle) * lightRadius_, box_[H::kY] + std::sin(angle) * lightRadius_);
    }
    glEnd();
    glPopAttrib();
}
