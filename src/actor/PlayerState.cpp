// The player's game state: health and its containers, upgrades, damage
// from zones and scripts, the hit and the death sequence, checkpoints,
// respawn and teleport-in, the level and base-state resets, the password
// hand-over, freezing and the camera target.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "actor/Enemy.h"
#include "actor/PlayerPony.h"
#include "camera/CameraManager.h"
#include "camera/CorvelCamera2D.h"
#include "core/GlobalState.h"
#include "entity/EntityManager.h"
#include "entity/RootProjectile.h"
#include "entity/Zones.h"
#include "gui/GUIManager.h"
#include "physics/Collision.h"
#include "physics/Solidity.h"
#include "platform/AudioManager.h"
#include "platform/ControlManager.h"
#include "platform/OptionsManager.h"
#include "world/MapManager.h"

using H = HitboxRecord;

namespace {

// False when there is no options manager, so every option reads as off until one exists; otherwise
// the manager's boolean for the name.
bool OptionOn(const char* name) {
    OptionsManager* options = GetOptionsManager();
    return options && options->GetBool(name);
}

// False when there is no control manager or no control of that name, so a missing debug binding
// reads as never pressed.
bool DebugControlPressed(const char* name) {
    ControlManager* controls = GetControlManager();
    if (!controls) return false;
    Control* c = controls->GetControl(name);
    return c && c->pressed;
}

// Clamps to the range 0 to 1: 1.5 gives 1, and -0.2 gives 0.
float Clamp01(float v) {
    if (!(v >= 0.0f)) return 0.0f;  // NaN too
    return v > 1.0f ? 1.0f : v;
}

}  // namespace

// --- Health, containers, upgrades --------------------------------------------------

void PlayerPony::SetMaxHealth(int32_t n) {
    // A zero or negative maximum becomes 1. Health below the new maximum is raised to it, so this
    // also refills: health 5 with n = 20 gives health 20. Health above the maximum is left as it
    // is.
    maxHealth_ = n <= 0 ? 1 : n;
    if (health_ < maxHealth_) health_ = maxHealth_;
}

// Flips one flag, so a second call with the same number undoes the first; a number outside the
// five upgrades changes nothing.
void PlayerPony::ToggleUpgrade(int32_t number) {
    switch (number) {
    case kBuster: upgradeBuster_ = !upgradeBuster_; break;
    case kAmmo: upgradeAmmo_ = !upgradeAmmo_; break;
    case kBoots: upgradeBoots_ = !upgradeBoots_; break;
    case kChest: upgradeChest_ = !upgradeChest_; break;
    case kWings: upgradeWings_ = !upgradeWings_; break;
    default: break;
    }
}

// Ownership stops at four, the size of the fill array; further calls change nothing.
void PlayerPony::AddSubTank() { gs_.subTanksOwned = std::min(gs_.subTanksOwned + 1, 4); }

// Only the first owned tank that is not yet full takes the units, and anything past 1.0 is lost
// rather than passed on: a tank at 0.9 given 0.3 of a tank ends at 1.0. The sound plays even when
// nothing was filled.
void PlayerPony::FillSubTanks(int32_t units) {
    for (int i = 0; i < gs_.subTanksOwned; ++i) {
        if (gs_.subTankFill[i] >= 1.0f) continue;
        gs_.subTankFill[i] = std::min(1.0f, gs_.subTankFill[i] + static_cast<float>(units) / kSubTankUnits);
        break;
    }
    PlaySound("SubtankFill");
}

// Only owned tanks can be drained; any other index is ignored.
void PlayerPony::DrainSubTank(int32_t index, int32_t units) {
    if (index < 0 || index >= gs_.subTanksOwned) return;
    // A tank never holds less than nothing.
    gs_.subTankFill[index] = std::max(0.0f, gs_.subTankFill[index] - static_cast<float>(units) / kSubTankUnits);
}

void PlayerPony::PackSubTanks() {
    float total = 0.0f;
    for (int i = 0; i < gs_.subTanksOwned; ++i) total += gs_.subTankFill[i];
    for (int i = 0; i < gs_.subTanksOwned; ++i) {
        gs_.subTankFill[i] = std::min(1.0f, total);
        total -= gs_.subTankFill[i];
    }
}

// --- Hit, death, damage ------------------------------------------------------------

void PlayerPony::SetInvincibility(int32_t ticks) {
    // The timer counts down this run; the length is kept in the game state beside it.
    invincibilityTimer_ = ticks;
    gs_.invincibilityLength = ticks;
}

// An injury timer of 0 or more marks the player as hurt, and the damage tests skip further hits
// while it lasts. The "Injury" lock added here is taken off again in ResetForLevel when the timer
// is 0 or more.
void PlayerPony::Hit() {
    knockBackStart_ = true;
    injuryTimer_ = 0;
    AddControlLock("Injury");
    PlaySound("BrisaInjured");
    ReleaseLadder();
}

// Counter 0 starts the timeline that DyingTick advances; the "Death" lock holds until that
// timeline ends.
void PlayerPony::StartDying() {
    dying_ = true;
    dyingCounter_ = 0;
    AddControlLock("Death");
    PlaySound("BrisaInjured");
    ReleaseLadder();
    CancelCharge();
    DropDoubleShot();
}

// The charge is cancelled on every tick, not only once, so held fire cannot build a new one while
// dying.
void PlayerPony::DyingTick() {
    CancelCharge();
    // The selected weapon's turn as the player goes down (a charged shield
    // launches its pieces).
    if (dyingCounter_ == 3)
        if (PlayerWeapon* weapon = GetWeapon(selectedWeapon_)) weapon->OnOwnerDying(*this);
    // The counter is raised after the check for 3 but before the sound checks, so those compare
    // against the new value.
    ++dyingCounter_;
    if (dyingCounter_ == 30) PlaySound("BrisaDying");
    if (dyingCounter_ == 54) PlaySound("TeleportOut");
    // The end restores the resting values: counter -1, the lock taken off, no injury.
    if (dyingCounter_ >= kDyingEnd) {
        dying_ = false;
        dyingCounter_ = -1;
        RemoveControlLock("Death");
        injuryTimer_ = -1;
        // The level is loaded again between walks, at the end of this tick,
        // never from inside the update walk this runs in.
        if (MapManager* maps = GetMapManager()) maps->RequestRespawn();
        else Respawn();
    }
}

// No damage while dying, teleporting in, in a cutscene or while movement is locked; a missing zone
// list also skips the test.
void PlayerPony::DamageZoneTest() {
    EntityManager* entities = GetEntityManager();
    EntityList* zones = entities ? entities->GetSpecialList(SpecialList::kDamageZone) : nullptr;
    if (!zones || dying_ || spawning_ || gs_.cutsceneBypass || moveLockTimer_ >= 0) return;
    // Being shielded only skips the overlap damage: a death pit still kills an invincible, hurt or
    // mech-riding player.
    const bool shielded = IsInvincible() || injuryTimer_ >= 0 || gs_.mechId >= 0;
    int32_t damage = 0;
    // Both tests need the zone to overlap the box: the zones near it hold
    // every one that can count, in list order.
    entities->ZonesNear(SpecialList::kDamageZone, box_, nearZones_);
    // A death pit ends the walk at once. Otherwise the strongest overlapping zone counts and the
    // others add nothing: zones of 2 and 4 deal 4.
    for (RootEntity* e : nearZones_) {
        auto* zone = dynamic_cast<DamageZone*>(e);
        if (!zone) continue;
        if (zone->IsDeathPit() && zone->DeathPitTest(box_)) {
            damage = kInstantKillDamage;
            break;
        }
        if (!shielded && zone->Overlaps(box_)) damage = std::max(damage, zone->DamageQuery());
    }
    // With GodMode on, health is left alone, but positive damage below still calls Hit. The boots
    // halve by integer division, so 3 becomes 1.
    if (!OptionOn("GodMode")) {
        if (HasUpgrade(kBoots)) damage /= 2;
        health_ -= damage;
    }
    // A zero total means nothing touched the player, so there is no knockback and no sound.
    if (damage <= 0) return;
    if (health_ < 1) {
        StartDying();
    } else {
        Hit();
    }
}

void PlayerPony::ProjectileTest() {
    // Damage left by scripts is applied first, ahead of the cutscene, lock and invincibility
    // checks. It sets no injury timer or knockback, and the return means no projectile is tested
    // on that tick.
    if (gs_.pendingDamage >= 1) {
        health_ -= gs_.pendingDamage;
        gs_.pendingDamage = 0;
        PlaySound("BrisaInjured");
        ReleaseLadder();
        if (health_ < 1) StartDying();
        return;
    }
    if (gs_.cutsceneBypass || moveLockTimer_ >= 0) return;

    // The debug keys are letters a developer types into the open console.
    const GUIManager* gui = GetGUIManager();
    // While the console is shown, its typed letters must not set off the debug keys.
    const bool consoleShown = gui && gui->IsShown("Console");
    // One point of damage with the full hit reaction.
    if (!consoleShown && DebugControlPressed("SlapMe")) {
        --health_;
        // A slap that empties the health kills, as every other damage does.
        if (health_ < 1) {
            StartDying();
            return;
        }
        Hit();
    }
    // Health drops straight to 0. StartDying runs only once, so holding the key during the death
    // does not restart the timeline.
    if (!consoleShown && DebugControlPressed("KillMe")) {
        health_ = 0;
        if (!dying_) StartDying();
        return;
    }

    // A hurt or early-invincible player is not tested against projectiles at all, so pickups are
    // not collected then either.
    if (injuryTimer_ >= 0 || IsEarlyInvincible()) return;
    HitByProjectiles();
}

// Called only with a negative value, and the band it falls in picks the kind. Below kSubTankPickup
// it flags a sub tank, below kHeartTankPickup a heart container, below kWeaponEnergyPickup it
// gives that constant minus the value as energy, and anything higher heals by the value's size.
// The pickup is destroyed in every case.
void PlayerPony::CollectPickup(RootProjectile& pickup, int32_t value, int32_t& heal, int32_t& energy) {
    pickup.SetDestruct(true);
    if (value < kSubTankPickup) {
        const int32_t code = pickup.GetData().GetDataInt("SubCode");
        // A bit outside the record's sixteen would be lost (or undefined).
        if (code >= 0 && code < 16) gs_.subTankBits = static_cast<uint16_t>(gs_.subTankBits | (1u << code));
        std::fprintf(stderr, "Flagged sub tank %i\n", static_cast<int>(code));
        PlaySound("CollectTank");
        gs_.subTankTimer = 0;
    } else if (value < kHeartTankPickup) {
        const int32_t code = pickup.GetData().GetDataInt("HeartCode");
        if (code >= 0 && code < 16) gs_.heartTankBits = static_cast<uint16_t>(gs_.heartTankBits | (1u << code));
        std::fprintf(stderr, "Flagged heart container %i\n", static_cast<int>(code));
        PlaySound("CollectTank");
        gs_.heartTankTimer = 0;
    } else if (value < kWeaponEnergyPickup) {
        energy = kWeaponEnergyPickup - value;
    } else {
        heal = -value;
    }
}

void PlayerPony::HitByProjectiles() {
    EntityManager* entities = GetEntityManager();
    if (!entities) return;
    // The hit test uses a copy of the box. While dashing its top is moved 16 down the y axis, the
    // same direction the teleport-in drop moves, so the dashing box is shorter.
    hitBox_ = box_;
    if (dashing_) hitBox_[H::kTop] += 16.0f;
    std::vector<RootProjectile*> hostile;
    entities->QueryTargets(ProjectileTarget::kPlayer, hitBox_, hostile);
    if (hostile.empty()) return;

    RootProjectile* winner = nullptr;
    int32_t damage = 0, heal = 0, energy = 0;
    bool timedHit = false;
    // Every projectile up to and including the first pickup gets OnHitPlayer, even a weaker one
    // that does not win. That pickup ends the walk, so later projectiles are neither told nor
    // counted. The winner is the first to reach the highest damage.
    for (RootProjectile* p : hostile) {
        const int32_t value = p->GetDamage();
        p->OnHitPlayer();
        if (value < 0) {
            CollectPickup(*p, value, heal, energy);
            break;
        }
        if (p->GetInvincibleTimerOn()) timedHit = true;
        if (value > damage) {
            damage = value;
            winner = p;
        }
    }

    // An owned projectile is reported to its owner and left alone. An unowned one is destroyed
    // unless it persists, and the winner's id is recorded either way.
    if (winner) {
        customInvincibility_ = winner->GetInvincibleTime();
        if (winner->GetOwnerId() != 0) {
            ReportHitToOwner(*entities, winner->GetOwnerId());
        } else if (!winner->GetAlwaysPersist()) {
            winner->SetDestruct(true);
        }
        RootProjectile::LastPlayerHitId() = winner->GetId();
    }

    // The refills run in the health bar, which drains these amounts.
    if (heal > 0) {
        // A pickup's heal or energy returns before any damage is taken, even when a hostile
        // projectile was also touched that tick.
        gs_.healAmount = heal;
        return;
    }
    if (energy > 0) {
        gs_.weaponEnergyAmount = energy;
        return;
    }
    if (dying_ || OptionOn("GodMode") || damage <= 0) return;
    // Late invincibility lets only projectiles with their invincible timer on through, at half
    // damage. The halving is applied at most once, even with the chest upgrade too, and a 1 that
    // halves to 0 is raised back to 1.
    const bool late = IsLateInvincible();
    if (late && !timedHit) return;
    if (late || HasUpgrade(kChest)) damage /= 2;
    if (damage < 1) damage = 1;
    health_ -= damage;
    if (health_ < 1) StartDying();
    else Hit();
}

void PlayerPony::ReportHitToOwner(EntityManager& entities, int32_t ownerId) {
    // Only an entity of the enemy type is told; a missing or other owner is ignored.
    RootEntity* owner = entities.FindById(ownerId);
    if (auto* enemy = owner && owner->GetType() == ObjectType::kEnemy ? dynamic_cast<Enemy*>(owner) : nullptr)
        enemy->SetHitPlayer(true);
}

// --- Checkpoints and respawn -------------------------------------------------------

void PlayerPony::CheckpointUpdate() {
    // Every overlapped checkpoint is activated. The remembered id ends as the last activated one
    // in list order, which need not be the one just touched.
    EntityManager* entities = GetEntityManager();
    EntityList* list = entities ? entities->GetSpecialList(SpecialList::kCheckpoint) : nullptr;
    if (!list) {
        std::fprintf(stderr, "PlayerPony::CheckpointUpdate warning, checkpoint list does not exist.\n");
        return;
    }
    for (auto walk = list->StartWalk(); RootEntity* e = walk.Next();) {
        auto* checkpoint = dynamic_cast<Checkpoint*>(e);
        if (!checkpoint) continue;
        if (!checkpoint->IsActivated() && checkpoint->Overlaps(box_)) checkpoint->Activate();
        if (checkpoint->IsActivated()) gs_.checkpointId = checkpoint->GetId();
    }
}

RootEntity* PlayerPony::GetCurrentCheckpoint() const {
    // The remembered checkpoint counts only while it is still in the list:
    // a script may have destroyed it since.
    EntityManager* entities = GetEntityManager();
    // A negative id means no checkpoint is remembered, so the list is not walked.
    EntityList* list = entities && gs_.checkpointId >= 0 ? entities->GetSpecialList(SpecialList::kCheckpoint) : nullptr;
    if (!list) return nullptr;
    for (auto walk = list->StartWalk(); RootEntity* e = walk.Next();)
        if (e->GetId() == gs_.checkpointId) return e;
    return nullptr;
}

void PlayerPony::Respawn() {
    auto* checkpoint = dynamic_cast<Checkpoint*>(GetCurrentCheckpoint());
    // A checkpoint that has gone away is forgotten, and the level's own spawn is used below. A
    // camera request of -1, -1 means none.
    if (!checkpoint) gs_.checkpointId = -1;
    if (checkpoint) {
        gs_.respawnX = checkpoint->GetRespawnX();
        gs_.respawnY = checkpoint->GetRespawnY();
        gs_.cameraRequestX = checkpoint->GetCameraX();
        gs_.cameraRequestY = checkpoint->GetCameraY();
    } else {
        gs_.respawnX = gs_.levelSpawnX;
        gs_.respawnY = gs_.levelSpawnY;
        gs_.cameraRequestX = gs_.cameraRequestY = -1.0f;
    }
    // The same level again: the map manager's respawn load, which drops the
    // player at the respawn point and resets it for the level.
    if (MapManager* maps = GetMapManager()) {
        const std::string name = maps->GetCurrentMapName();
        if (!name.empty()) maps->LoadMap(name);
    }
    // The teleport runs after the load so the player is placed in the freshly loaded level. The
    // timers and pending damage cleared after it cannot carry a hit across the respawn.
    StartTeleportIn();
    knockBackStart_ = false;
    injuryTimer_ = -1;
    invincibilityTimer_ = 0;
    gs_.pendingDamage = 0;
}

void PlayerPony::StartTeleportIn() {
    spawning_ = true;
    spawnCounter_ = 0;
    // -1 stands for no respawn point, so the level's spawn is used instead.
    const float x = gs_.respawnX != -1.0f ? gs_.respawnX : gs_.levelSpawnX;
    const float y = gs_.respawnY != -1.0f ? gs_.respawnY : gs_.levelSpawnY;
    SetPositionAutoCenter(x, y, box_[H::kZ]);
    // Down onto the floor below the point, a pixel at a time.
    if (GetWorldGeometry()) {
        ProbeContacts();
        // The drop stops on ground or after 256 one-pixel steps, so a point over a pit cannot loop
        // forever. The landing spot is then stored as the respawn point for the next respawn.
        for (int steps = 0; !onGround_ && steps < 256; ++steps) {
            box_[H::kY] += 1.0f;
            UpdatePosition();
            ProbeContacts();
        }
    }
    gs_.respawnX = box_[H::kX];
    gs_.respawnY = box_[H::kY];
}

bool PlayerPony::GetOverrideDropPoint(float& x, float& y) const {
    x = gs_.respawnX;
    y = gs_.respawnY;
    // True only when both coordinates are set. The point stays stored, unlike the camera request.
    return x != -1.0f && y != -1.0f;
}

// Hands the request out once: it is cleared whether or not it was set.
bool PlayerPony::TakeCameraRequest(float& x, float& y) {
    x = gs_.cameraRequestX;
    y = gs_.cameraRequestY;
    gs_.cameraRequestX = gs_.cameraRequestY = -1.0f;
    return x != -1.0f && y != -1.0f;
}

RootEntity* PlayerPony::GetMech() const {
    EntityManager* entities = GetEntityManager();
    // Null when no mech is remembered or its entity no longer exists.
    return entities && gs_.mechId >= 0 ? entities->FindById(gs_.mechId) : nullptr;
}

void PlayerPony::EnterMech(RootEntity* mech) {
    // Boarding is ignored while a mech is already remembered or when no mech is given, so the
    // "Vuverired" lock is added only once.
    if (gs_.mechId >= 0 || !mech) return;
    gs_.mechId = mech->GetId();
    ridingMech_ = true;
    AddControlLock("Vuverired");
    // Hand-over: the boarding counter (32), the 30 x 88 box at the mech's position and the mech's own release come with the mech.
    std::fprintf(stderr, "Mech control activated!\n");
}

void PlayerPony::ForgetMech() {
    // Does nothing without a mech, so the lock is removed once per boarding.
    if (gs_.mechId < 0) return;
    gs_.mechId = -1;
    ridingMech_ = false;
    RemoveControlLock("Vuverired");
}

// --- Resets ------------------------------------------------------------------------

void PlayerPony::ResetForLevel() {
    // The "Injury" lock is removed only when Hit could have added it, keeping additions and
    // removals paired.
    health_ = maxHealth_;
    inWater_ = false;
    knockBackStart_ = false;
    if (injuryTimer_ >= 0) RemoveControlLock("Injury");
    injuryTimer_ = -1;
    ResetShownHealth();
    gs_.renderOverOverlay = false;
    gs_.forcedSlot = gs_.forcedFrame = -1;
    // Each weapon takes the ammo upgrade, when owned, before its refill.
    for (auto& weapon : weapons_) {
        if (HasUpgrade(kAmmo)) weapon->ApplyAmmoUpgrade();
        weapon->Refill();
    }
    CancelCharge();
    DropDoubleShot();
    ForgetMech();
    frozen_ = false;
}

void PlayerPony::ClearRespawnPoint() {
    gs_.respawnX = gs_.respawnY = -1.0f;
    gs_.checkpointId = -1;
    ForgetMech();
    ReleaseLadder();
}

// The whole game state and all movement, health, upgrade and buster state go back to their
// starting values.
void PlayerPony::ResetToBaseState() {
    // Level data survives: the level's spawn point is the level's.
    const float spawnX = gs_.levelSpawnX, spawnY = gs_.levelSpawnY;
    // Rebuilding the state wipes every owned tank, flag and checkpoint, so the spawn point is
    // copied out first and put back.
    gs_ = GameState{};
    gs_.levelSpawnX = spawnX;
    gs_.levelSpawnY = spawnY;
    camera_[0] = camera_[1] = CameraChannel{};

    // The movement state, as at creation.
    box_ = HitboxRecord{};
    hitBox_ = HitboxRecord{};
    width_ = kBoxWidth;
    height_ = kBoxHeight;
    depth_ = 0.0f;
    box_[H::kX] = kStartX;
    box_[H::kY] = kStartY;
    // The box fields are set before UpdatePosition so the derived edges follow the start point.
    // The speeds are then read again from the global tunables.
    UpdatePosition();
    vx_ = vy_ = vz_ = 0.0f;
    pushX_ = pushY_ = pushZ_ = 0.0f;
    slideMomentum_ = accelX_ = accelZ_ = 0.0f;
    gravity_ = 0.5f;
    slopeJumpBonus_ = 0.0f;
    RefreshSpeedsFromTunables();
    ceiling_ = leftBlocked_ = rightBlocked_ = wallNearLeft_ = wallNearRight_ = onGround_ = false;
    facingLeft_ = standingIdle_ = falling_ = wallSliding_ = kicking_ = dashing_ = dashJump_ = inWater_ = false;
    pressedDash_ = pressedJump_ = pressedFire_ = rising_ = kickLeft_ = kickRight_ = false;
    momentumCarry_ = slideCarry_ = slippery_ = false;
    dashAllowed_ = true;
    airDashAvailable_ = rirudarur_ = frozen_ = onLadder_ = lockedThisTick_ = kickFacingLeft_ = shake_ = false;
    injuryTimer_ = -1;
    invincibilityTimer_ = 0;
    customInvincibility_ = 0;
    minJumpHold_ = wallKickCooldown_ = kickTimer_ = 0;
    dashFrames_ = dashEndCounter_ = airFrames_ = framesSinceLanding_ = -1;
    wallSlideFrames_ = wallKickFrames_ = idleCounter_ = tapCounter_ = -1;
    groundFramesSinceDash_ = 100;
    tapDir_ = tapDashDir_ = 0;
    tapTriggered_ = false;
    moveLockTimer_ = -1;
    bubbleTimer_ = mashCounter_ = 0;
    ladderFrames_ = -1;
    climbFrame_ = 0;
    ladderTopState_ = -1;
    ladderDrawOffset_ = -30.0f;
    climbDir_ = 0;
    ladderId_ = -1;
    ladderFacingLeft_ = false;
    shootPoseTimer_ = -1;
    wallKickLockout_ = 12;
    // Base health is 1 of 18, which ApplyPassword builds on: two heart bits give health 5 and a
    // maximum of 22.
    health_ = 1;
    maxHealth_ = 18;
    knockBackStart_ = dying_ = spawning_ = ridingMech_ = false;
    dyingCounter_ = -1;
    spawnCounter_ = 0;
    upgradeWings_ = upgradeBuster_ = upgradeChest_ = upgradeBoots_ = upgradeAmmo_ = 0;
    locks_.Clear();
    emulation_.Clear();
    // The buster's state returns to rest; owned flags and energies stay.
    charging_ = 0;
    charge_ = chargeClock_ = -1;
    bossIntroCharge_ = 0;
    superReady_ = superFlag_ = superFlagCopy_ = 0;
    secondShotWindow_ = 15;
    afterDoubleShotPose_ = 0;
    doubleShotStart_ = doubleShot_ = -1;
    bufferedLeft_ = bufferedRight_ = 0;
    weaponEmptyTimer_ = -1;
    ladderShotBuffered_ = false;
    for (ChargeParticle& particle : chargeParticles_) particle.age = -1;
    // Each weapon is deselected before the buster becomes the selection.
    for (auto& weapon : weapons_) weapon->OnDeselect(*this);
    selectedWeapon_ = kBusterSelected;
    ResetShownHealth();
}

void PlayerPony::ApplyPassword(const ProgressRecord& record) {
    ResetToBaseState();
    // Requests a change to an unnamed map with the flag false and -1.
    if (MapManager* maps = GetMapManager()) maps->RequestChange("", false, -1);
    std::fprintf(stderr, "Player is handling a password:\n");
    // Only the low four bits count, and ownership is a count, not a slot. Bits 0 and 2 give two
    // owned tanks, so fills 0 and 1 are the ones the tank methods use.
    for (int i = 0; i < 4; ++i) {
        if (!(record.subTankBits & (1u << i))) continue;
        AddSubTank();
        std::fprintf(stderr, " Has sub tank in slot %i\n", i);
    }
    // A fill is a share of one tank: whatever the record says, 0 to 1.
    for (int i = 0; i < 4; ++i) gs_.subTankFill[i] = Clamp01(record.subTankFills[i]);
    // Only the low four heart bits count, each adding 2 to both health and the maximum.
    for (int i = 0; i < 4; ++i) {
        if (!(record.heartTankBits & (1u << i))) continue;
        health_ += 2;
        maxHealth_ += 2;
        std::fprintf(stderr, " Has heart tank in slot %i\n", i);
    }
    // Bits 0 to 4 become upgrade numbers 1 to 5, the same mapping TakeProgressRecord uses when
    // building a record.
    for (int i = 0; i < 5; ++i) {
        if (!(record.upgradeBits & (1u << i))) continue;
        GiveUpgrade(i + 1);
        std::fprintf(stderr, " Has upgrade in slot %i\n", i);
    }
    gs_.progressFlags = record.progressFlags;
    // The tanks are owned from now on: their spawn points leave them out,
    // and the next password or save carries them again.
    gs_.subTankBits = record.subTankBits;
    gs_.heartTankBits = record.heartTankBits;
}

void PlayerPony::Freeze(int32_t mashes) {
    // A second freeze while frozen keeps the current mash count.
    if (frozen_) return;
    frozen_ = true;
    mashCounter_ = mashes;
    PlaySound("StageSelected");
    CancelCharge();
}

// --- Camera target -----------------------------------------------------------------

void PlayerPony::SetCameraVars(int32_t xMode, float xA, float xB, int32_t yMode, float yA, float yB) {
    // Axis 0 is x and axis 1 is y.
    const int32_t modes[2] = {xMode, yMode};
    const float as[2] = {xA, yA}, bs[2] = {xB, yB};
    for (int axis = 0; axis < 2; ++axis) {
        CameraChannel& ch = camera_[axis];
        // A negative mode keeps the offset the axis has built up.
        if (modes[axis] >= 0) ch.offset = 0.0f;
        // The sign only selects whether the offset is kept. INT32_MIN is mapped to INT32_MAX
        // because its absolute value does not fit in an int32_t.
        ch.mode = modes[axis] == INT32_MIN ? INT32_MAX : std::abs(modes[axis]);
        // Distances from a script: a NaN one would carry into the camera
        // target and from there into the camera's move.
        ch.a = ClampCoordinate(as[axis], 0.0f);
        ch.b = ClampCoordinate(bs[axis], 0.0f);
    }
}

void PlayerPony::GetCameraTarget(float& x, float& y) {
    // The target starts at the box centre, 20 up the y axis.
    x = (box_[H::kLeft] + box_[H::kRight]) / 2.0f;
    y = (box_[H::kTop] + box_[H::kBottom]) / 2.0f - 20.0f;
    float* target[2] = {&x, &y};
    const float velocity[2] = {vx_, vy_};
    for (int axis = 0; axis < 2; ++axis) {
        CameraChannel& ch = camera_[axis];
        float& t = *target[axis];
        const float v = velocity[axis];
        // Taking the min and max makes a negative b still give an ordered range for the clamps.
        const float lo = std::min(-ch.b, ch.b), hi = std::max(-ch.b, ch.b);
        switch (ch.mode) {
        case 1: {
            CorvelCamera2D* camera = ActiveCamera2D();
            if (!camera) break;
            HitboxRecord view;
            camera->GetView(view);
            const float c = view[axis == 0 ? H::kX : H::kY];
            // Mode 1 keeps the camera still while the target stays within a to b of the view
            // centre, and past an edge it moves by the overshoot. With c = 100, a = -20 and b =
            // 30, a target of 140 becomes 110 and 115 becomes 100.
            if (t > c + ch.b) {
                t = c + std::trunc(t - (c + ch.b));
            } else if (t < c + ch.a) {
                t = c + std::trunc(t - (c + ch.a));
            } else {
                t = c;
            }
            break;
        }
        case 2:
            // Mode 2 moves the offset one pixel per tick toward the direction of motion, and it
            // holds when the player stops.
            if (v > 0.0f) ch.offset += 1.0f;
            if (v < 0.0f) ch.offset -= 1.0f;
            ch.offset = std::clamp(ch.offset, lo, hi);
            t += ch.offset;
            break;
        case 3: {
            if (v != 0.0f) {
                const float goal = v > 0.0f ? ch.b : -ch.b;
                // Mode 3 eases the offset toward plus or minus b by 3% of the gap, capped at 3 per
                // tick. From 0 toward 40 the first step is 1.2; from -100 it would be 4.2, cut to
                // 3.
                const float step = std::clamp((goal - ch.offset) * 0.03f, -3.0f, 3.0f);
                ch.offset += step;
            }
            ch.offset = std::clamp(ch.offset, lo, hi);
            t += ch.offset;
            break;
        }
        // Mode 0 and any mode above 3 leave the centre point unchanged.
        default: break;
        }
    }
}
