#pragma once
// The player character: the movement state, the per-tick update that runs
// the controls, the ground and air moves, ladders, water, ice, push zones
// and the collision sweep, and what the entity manager, the level loader,
// the camera and the state log need of it.
//
// The code is split by subject: PlayerPony.cpp holds the data model, the
// tick and the small interface; PlayerMovement.cpp the control intake, the
// mode update, the contact probe, the ground move, the double tap,
// knock-back and teleport-in; PlayerAir.cpp the air move, the wall slide and
// kick, the air dash and ladders.
//
// All movement arithmetic is 32-bit float in the order written here (the
// build has -ffp-contract=off), so a replay gives the same bits. Speeds are
// world pixels per tick, durations ticks, y grows downwards. Counters hold
// -1 while they are not running.
//
// Later systems (doors, sprites spawned by script, the mech) meet the tick
// at one place each, marked "Hand-over:" in the sources.

#include <cstdint>
#include <string>
#include <vector>

#include "actor/PlayerWeapon.h"
#include "entity/PlayerEntity.h"
#include "entity/PlayerGauges.h"
#include "entity/PlayerProgress.h"
#include "entity/SpecialList.h"
#include "util/LinkedList.h"

// Bit numbers of PlayerLogState::flags, in this fixed order.
enum PlayerLogFlag : uint32_t {
    kLogFacingLeft = 0,
    kLogStandingIdle = 1,
    kLogFalling = 2,
    kLogWallSliding = 3,
    kLogWallKicking = 4,
    kLogDashing = 5,
    kLogDashJump = 6,
    kLogInWater = 7,
    kLogRising = 8,
    kLogOnGround = 9,
    kLogCeiling = 10,
    kLogLeftBlocked = 11,
    kLogRightBlocked = 12,
    kLogWallNearLeft = 13,
    kLogWallNearRight = 14,
    kLogSlippery = 15,
    kLogFrozen = 16,
    kLogOnLadder = 17,
    kLogMomentumCarry = 18,
    kLogAirDashAvailable = 19,
    kLogControlLocked = 20,  // the lock list emptied the controls this tick
};

// Program-wide movement values, editable from the debug menu (whose labels
// are given). Read every tick; run and dash speed are copied into the
// player at creation and when the debug menu closes.
struct PlayerMovementTunables {
    float airReduction = 0.075f;           // "Air Reduction"
    float groundReductionKey = 0.15f;      // "Ground Reduction Key"
    float groundReductionNoKey = 0.075f;   // "Ground Reduction No Key"
    float runningSpeed = 2.0f * 1.55f;     // "Running Speed"
    float dashingSpeed = 3.5f * 1.55f;     // "Dashing Speed"
};
PlayerMovementTunables& GetPlayerTunables();

class GUISBrisaHealthBar;
class LadderZone;
class RootProjectile;
class EntityManager;

class PlayerPony : public PlayerEntity, public PlayerGauges, public PlayerProgress {
public:
    // The box at creation.
    static constexpr float kBoxWidth = 19.0f;
    static constexpr float kBoxHeight = 52.0f;
    static constexpr float kStartX = 100.0f;
    static constexpr float kStartY = 100.0f;

    // Upgrade numbers (saves, passwords and scripts use them).
    enum Upgrade : int32_t { kBuster = 1, kAmmo = 2, kBoots = 3, kChest = 4, kWings = 5 };

    // The controls the movement reads, by slot.
    enum ControlSlot : int {
        kUp, kDown, kLeft, kRight, kJump, kShoot, kAltShot, kDash, kShoulderL, kShoulderR,
        kWeapon1, kWeapon9 = kWeapon1 + 8, kSlotCount
    };

    // The player's copy of one control record.
    struct ControlRecord {
        std::string name;
        bool pressed = false;
        bool released = false;
        bool held = false;
        // Stays set after a release until a shot consumes it.
        bool releaseLatch = false;
    };

    PlayerPony();

    // The player outlives every level: a destruction request (from a script,
    // say) is refused, so the update walk never removes it.
    void SetDestruct(bool destruct) override;

    // --- RootEntity slots.
    void GetPosition(float& x, float& y, float& z) override;
    bool HasHitbox() override { return true; }
    void GetHitbox(HitboxRecord& out) override;
    // Puts the box's top-left corner at (x, y, z) truncated to whole
    // pixels; a player not on the ground counts as airborne (frames since
    // landing 1). The name is the slot's: no centring is done. Each
    // coordinate is clamped to +-kMaxWorldCoordinate; a NaN one keeps the
    // old value.
    void SetPositionAutoCenter(float x, float y, float z) override;
    bool IsTouchingSide(int side) override;
    void ApplyPush(float x, float y, float z) override;
    void Update() override;

    // --- Steps of the tick (public so tools and tests can drive them).
    void ControlIntake();
    void UpdatePosition();
    void ModeUpdate();
    void ProbeContacts();
    void GroundMove();
    void AirMove();
    LadderZone* FindLadder(bool up);
    void GrabLadder(RootEntity* ladder);
    void ReleaseLadder();
    void LadderMove();
    // The map manager's per-tick notification; nothing movement reads.
    void MapTick() override {}

    // --- Control locks and emulation.
    void AddControlLock(const char* name) override;
    void RemoveControlLock(const char* name) override;
    // "*" removes every lock.
    void RemoveControlLocksByPrefix(const char* prefix) override;
    bool IsControlLocked() const;
    bool HoldsControlLocks() const override { return locks_.Count() > 0; }
    bool HasControlLock(const char* name) const { return locks_.IndexOfName(name) >= 0; }
    int ControlLockCount() const { return locks_.Count(); }
    void ClearControlStates();
    // Holds `name` for the coming ticks; 0 or less removes it. The count
    // drops before it is applied, so a control given n ticks is held on
    // n - 1 of them and released on the next.
    void SetEmulation(const char* name, int32_t ticks);
    void ClearEmulation() { emulation_.Clear(); }
    const ControlRecord& GetControlRecord(int slot) const;
    bool HasControlRecords() const { return !controls_.empty(); }

    // --- Upgrades (numbers as in Upgrade); other numbers do nothing / false.
    void GiveUpgrade(int32_t number);
    bool HasUpgrade(int32_t number) const override;

    // Teleport-in: the 180-tick spawn.
    void StartTeleportIn();
    bool IsSpawning() const { return spawning_; }
    // Freezes the player until `mashes` inputs break it out.
    void Freeze(int32_t mashes = 30);
    bool IsFrozen() const { return frozen_; }
    // Copies "Running Speed" and "Dashing Speed" again (debug menu close).
    void RefreshSpeedsFromTunables() override;
    int32_t GetWallKickLockout() const override { return wallKickLockout_; }
    void SetWallKickLockout(int32_t ticks) override { wallKickLockout_ = ticks < 0 ? 0 : ticks; }
    // A hit starts knock-back on the next movement tick.
    void StartKnockBack() { knockBackStart_ = true; }
    void SetInjuryTimer(int32_t ticks) { injuryTimer_ = ticks; }
    int32_t GetHealth() const { return health_; }
    int32_t GetMaxHealth() const { return maxHealth_; }
    bool IsOnGround() const { return onGround_; }
    bool IsOnLadder() const { return onLadder_; }
    bool IsFacingLeft() const override { return facingLeft_; }
    float GetVelocityX() const override { return vx_; }
    float GetVX() const { return vx_; }
    float GetVY() const { return vy_; }
    float GetRunSpeed() const { return runSpeed_; }
    float GetDashSpeed() const { return dashSpeed_; }
    float GetSlideMomentum() const { return slideMomentum_; }
    int32_t GetLadderTopState() const { return ladderTopState_; }

    // The point the camera centres on.
    void GetCameraTarget(float& x, float& y) override;

    // --- The buster and the weapons (PlayerBuster.cpp).
    // -1 = the buster, 0 .. PlayerWeapon::kCount - 1 = a special weapon.
    static constexpr int32_t kBusterSelected = -1;
    // The box's corner and size: (x1, y1) of the firing positions.
    const HitboxRecord& GetBox() const { return box_; }
    bool IsFalling() const { return falling_; }
    bool IsDashing() const { return dashing_; }
    bool IsWallSliding() const { return wallSliding_; }
    // Shot direction (true = right) and muzzle offset (mx, my) for the
    // current pose, the 10 and 5 already added.
    void GetMuzzle(bool& right, float& mx, float& my) const;
    // Fires the buster or the selected weapon with the current charge.
    void FireBuster();
    // i below -1 is ignored; past the last weapon means the buster.
    void SelectWeapon(int32_t i) override;
    int32_t GetSelectedWeapon() const { return selectedWeapon_; }
    // Indices outside the weapons are ignored / not owned.
    void SetWeaponOwned(int32_t i, bool owned) override;
    bool IsWeaponOwned(int32_t i) const { return i >= 0 && i < PlayerWeapon::kCount && weaponsOwned_[i]; }
    // Null outside the weapons.
    PlayerWeapon* GetWeapon(int32_t i) const {
        return i >= 0 && i < PlayerWeapon::kCount ? weapons_[static_cast<size_t>(i)].get() : nullptr;
    }
    // "AtLeastOneWeapon" and "NeedsAmmo": an owned, usable weapon (below
    // its maximum).
    bool HasAnyWeapon() const;
    bool NeedsAmmo() const;
    void CancelCharge();
    int32_t GetCharge() const { return charge_; }
    bool IsCharging() const { return charging_ != 0; }
    bool IsSuperReady() const { return superReady_ != 0; }
    int32_t GetWeaponEmptyTimer() const { return weaponEmptyTimer_; }
    void SetWeaponEmptyTimer(int32_t ticks) { weaponEmptyTimer_ = ticks; }
    void SetMoveLockTimer(int32_t ticks) { moveLockTimer_ = ticks; }
    int32_t GetShootPoseTimer() const { return shootPoseTimer_; }
    int32_t GetDoubleShotStartCounter() const { return doubleShotStart_; }
    int32_t GetDoubleShotCounter() const { return doubleShot_; }
    int32_t GetSecondShotWindow() const { return secondShotWindow_; }
    // The palette set names the body and the armour layers are drawn with
    // this frame ("" = none).
    void ChoosePalettes(std::string& body, std::string& armour) const;
    // Adds the four charge colour sets to the body's and the armour's
    // palettes (done once, at the first drawing).
    void BuildChargePalettes();
    // A charge particle slot: its age (-1 = free) and animation path.
    int32_t GetChargeParticleAge(int i) const { return i >= 0 && i < 10 ? chargeParticles_[i].age : -1; }
    const std::string& GetChargeParticleAnimation(int i) const { return chargeParticles_[i % 10].animation; }
    // Steps of the tick for the buster (PlayerBuster.cpp).
    void ShootingStep();
    void BusterTimers();
    void LadderShot();
    void WeaponKeys();
    void WeaponTicks();
    void ChargeTick();
    void BossIntroCharge();
    // Stops a running double shot (knock-back, death, resets).
    void DropDoubleShot();
    // The direction buffered when the second half of a double shot began,
    // held for the air move while a double shot runs: -1, 0 or 1.
    int DoubleShotDirection() const;
    // A Shoot or AltShot release near a ladder's top, kept for the ladder shot.
    void BufferLadderShot() { ladderShotBuffered_ = true; }

    void GetLogState(PlayerLogState& out) const override;

private:
    // --- PlayerMovement.cpp helpers.
    int DirectionX() const;
    int DirectionY() const;
    bool Pressed(int slot) const { return GetControlRecord(slot).pressed; }
    bool Held(int slot) const { return GetControlRecord(slot).held; }
    bool Released(int slot) const { return GetControlRecord(slot).released; }
    bool HasMovementControls() const;
    void ClearMovementRecords();
    void RebuildControlSlots();
    void DoubleTap(int dir);
    bool DoubleTapDirectionHeld() const;
    void KnockBack();
    void TeleportTick();
    void Wind(bool clamp);
    float SlideFriction();
    // Whether a member of the special list with an area overlaps the box.
    bool OverlapsAny(SpecialList list);
    void Sweep(float step);
    void PlaySound(const char* name);
    // --- PlayerAir.cpp helpers.
    void WallSlide();
    void WallKick();
    void AirDash();
    RootEntity* CurrentLadder();

    // The zones near the box, refilled by each zone test (kept to spare an
    // allocation per test per tick).
    std::vector<RootEntity*> nearZones_;

    // Box and position.
    HitboxRecord box_;
    HitboxRecord hitBox_;  // the projectile test's copy, refreshed before it
    float width_ = kBoxWidth, height_ = kBoxHeight, depth_ = 0.0f;

    // Velocity and forces.
    float vx_ = 0.0f, vy_ = 0.0f, vz_ = 0.0f;
    float pushX_ = 0.0f, pushY_ = 0.0f, pushZ_ = 0.0f;
    float slideMomentum_ = 0.0f;
    float accelX_ = 0.0f, accelZ_ = 0.0f;
    float gravity_ = 0.5f;
    float maxSpeedX_ = 10.0f;
    float fallCap_ = 155.0f;
    float slopeJumpBonus_ = 0.0f;

    // Movement parameters: base values times 1.55, as float products.
    float normalGravity_ = 0.25f * 1.55f;
    float wallSlideGravity_ = 0.25f * 1.55f;
    float normalMaxFall_ = 4.5f * 1.55f;
    float wallSlideMaxFall_ = 1.75f * 1.55f;
    float jumpVelocity_ = -5.2f * 1.55f;
    float runSpeed_ = 0.0f;   // from the tunables
    float dashSpeed_ = 0.0f;  // from the tunables
    float wallKickJumpVelocity_ = -5.2f * 1.55f;
    float knockBackSpeed_ = 1.0f;
    float knockBackVelocity_ = -2.9f;

    // Contact flags.
    bool ceiling_ = false, leftBlocked_ = false, rightBlocked_ = false;
    bool wallNearLeft_ = false, wallNearRight_ = false, onGround_ = false;

    // State flags.
    bool facingLeft_ = false;
    bool standingIdle_ = false;
    bool falling_ = false;
    bool wallSliding_ = false;
    bool kicking_ = false;
    bool dashing_ = false;
    bool dashJump_ = false;
    bool inWater_ = false;
    bool pressedDash_ = false, pressedJump_ = false, pressedFire_ = false;
    bool rising_ = false;
    bool kickLeft_ = false, kickRight_ = false;
    bool momentumCarry_ = false;
    bool slideCarry_ = false;
    bool slippery_ = false;
    bool dashAllowed_ = true;
    bool doubleTapSetting_ = true;
    bool airDashAvailable_ = false;
    bool rirudarur_ = false;
    bool frozen_ = false;
    bool onLadder_ = false;
    bool lockedThisTick_ = false;
    bool kickFacingLeft_ = false;
    bool shake_ = false;

    // Counters.
    int32_t injuryTimer_ = -1;
    int32_t invincibilityTimer_ = 0;
    int32_t customInvincibility_ = 0;
    int32_t minJumpHold_ = 0;
    int32_t wallKickCooldown_ = 0;
    int32_t kickTimer_ = 0;
    int32_t dashFrames_ = -1;
    int32_t dashEndCounter_ = -1;
    int32_t airFrames_ = -1;
    int32_t framesSinceLanding_ = -1;
    int32_t wallSlideFrames_ = -1;
    int32_t wallKickFrames_ = -1;
    int32_t idleCounter_ = -1;
    int32_t groundFramesSinceDash_ = 100;
    int32_t tapCounter_ = -1;
    int32_t tapDir_ = 0;        // the direction the counter runs for
    bool tapTriggered_ = false;  // a double tap asks for a dash this tick
    int32_t tapDashDir_ = 0;     // the direction that triggered the running dash
    int32_t moveLockTimer_ = -1;
    int32_t bubbleTimer_ = 0;
    int32_t mashCounter_ = 0;
    int32_t ladderFrames_ = -1;
    int32_t climbFrame_ = 0;
    int32_t ladderTopState_ = -1;
    float ladderDrawOffset_ = -30.0f;
    int32_t climbDir_ = 0;  // -1 up, +1 down
    int32_t ladderId_ = -1;  // the ladder climbed, by id (it may go away)
    bool ladderFacingLeft_ = false;
    int32_t shootPoseTimer_ = -1;
    int32_t wallKickLockout_ = 12;  // "Lockout"
    float lastWaterSurface_ = 0.0f;

    // State the later systems drive (health, damage, death, spawn).
    int32_t health_ = 1;
    int32_t maxHealth_ = 18;
    bool knockBackStart_ = false;
    bool dying_ = false;
    int32_t dyingCounter_ = -1;
    bool spawning_ = false;
    int32_t spawnCounter_ = 0;
    bool ridingMech_ = false;
    // Wings, Buster, Chest, Boots, Ammo.
    uint8_t upgradeWings_ = 0, upgradeBuster_ = 0, upgradeChest_ = 0, upgradeBoots_ = 0, upgradeAmmo_ = 0;

    // Controls: the copies, the slots the movement reads, the locks (names
    // only) and the emulated controls (name, ticks left).
    std::vector<ControlRecord> controls_;
    int slotIndex_[kSlotCount];
    LinkedList<int32_t> locks_{true};
    LinkedList<int32_t> emulation_{true};
    // --- Game state: health, damage, death, checkpoints, scripting.
    // PlayerState.cpp holds the state and its rules, PlayerFunctions.cpp the
    // Player_ script family, PlayerDraw.cpp the drawing.
public:
    static constexpr int kAnimationSlots = 28;
    // The teleport-in's slot and the word that blinks while it runs.
    static constexpr int32_t kTeleportSlot = 22;
    static constexpr int32_t kDyingGroundSlot = 23, kDyingAirSlot = 24;
    static constexpr const char* kReadyImage = "Root/Images/Brisa/Misc/Ready";
    enum AnimationLayer : int { kLayerBody, kLayerBoots, kLayerChest, kLayerBuster, kLayerHelmet, kLayerProto, kLayerCount };
    static constexpr int32_t kDyingEnd = 168;
    static constexpr int32_t kDefaultInvincibility = 120;
    // The early part of an invincibility, in which nothing more hurts.
    static constexpr int32_t kEarlyInvincibility = 15;
    static constexpr int32_t kInstantKillDamage = 200;
    static constexpr float kSubTankUnits = 28.0f;

    // What a password or a save hands over.
    using PasswordRecord = ProgressRecord;

    // One axis of the camera target (Player_SetCameraVars).
    struct CameraChannel {
        int32_t mode = 0;
        float offset = 0.0f;
        float a = 0.0f, b = 0.0f;
    };

    void Render() override;
    void RenderLightMask() override;
    // The overlay pass's second drawing of the player.
    void RenderAboveOverlay() override;
    void RenderFigure();
    // The projectile part of ProjectileTest (PlayerState.cpp). Damage values
    // below these are pickups: sub tank, heart tank, weapon energy (of
    // -100 - value); other negative values heal.
    static constexpr int32_t kSubTankPickup = -1100, kHeartTankPickup = -1000, kWeaponEnergyPickup = -100;
    void HitByProjectiles();
    void CollectPickup(RootProjectile& pickup, int32_t value, int32_t& heal, int32_t& energy);
    void ReportHitToOwner(EntityManager& entities, int32_t ownerId);

    // Health and containers.
    void SetHealth(int32_t health) override { health_ = health; }
    void SetMaxHealth(int32_t n) override;
    void ToggleUpgrade(int32_t number) override;
    void AddSubTank() override;
    void FillSubTanks(int32_t units) override;
    void DrainSubTank(int32_t index, int32_t units) override;
    void PackSubTanks() override;
    int32_t GetSubTanksOwned() const override { return gs_.subTanksOwned; }
    float GetSubTankFill(int i) const override { return i >= 0 && i < 4 ? gs_.subTankFill[i] : 0.0f; }
    uint16_t GetProgressFlags() const override { return gs_.progressFlags; }
    void SetProgressFlags(uint16_t flags) override { gs_.progressFlags = flags; }
    uint16_t GetHeartTankBits() const override { return gs_.heartTankBits; }
    void SetHeartTankBits(uint16_t bits) override { gs_.heartTankBits = bits; }
    uint16_t GetSubTankBits() const override { return gs_.subTankBits; }
    void SetSubTankBits(uint16_t bits) override { gs_.subTankBits = bits; }
    bool OwnsHeartTank(int32_t code) const override {
        return code >= 0 && code < 16 && (gs_.heartTankBits >> code & 1u);
    }
    bool OwnsSubTank(int32_t code) const override { return code >= 0 && code < 16 && (gs_.subTankBits >> code & 1u); }

    // Damage, death and respawn.
    void SetPendingDamage(int32_t amount) { gs_.pendingDamage = amount; }
    int32_t GetPendingDamage() const { return gs_.pendingDamage; }
    // A hit that leaves the player alive: knock-back, injury, "Injury" lock.
    void Hit();
    void StartDying();
    bool IsDying() const { return dying_; }
    int32_t GetDyingCounter() const { return dyingCounter_; }
    int32_t GetSpawnCounter() const { return spawnCounter_; }
    void SetSpawnCounter(int32_t counter) { spawnCounter_ = counter; }
    int32_t GetInjuryTimer() const { return injuryTimer_; }
    int32_t GetInvincibilityTimer() const { return invincibilityTimer_; }
    int32_t GetInvincibilityLength() const { return gs_.invincibilityLength; }
    // Starts an invincibility of `ticks` (and remembers its length).
    void SetInvincibility(int32_t ticks);
    // The time left of the running invincibility, its length kept (tests).
    void SetInvincibilityTimer(int32_t ticks) { invincibilityTimer_ = ticks; }
    void SetCustomInvincibility(int32_t ticks) { customInvincibility_ = ticks; }
    bool IsInvincible() const { return invincibilityTimer_ > 0; }
    // The first ticks of an invincibility, which ignore projectiles and
    // pickups. Only a running invincibility has them.
    bool IsEarlyInvincible() const {
        return invincibilityTimer_ > 0 && invincibilityTimer_ >= gs_.invincibilityLength - kEarlyInvincibility;
    }
    bool IsLateInvincible() const { return invincibilityTimer_ > 0 && !IsEarlyInvincible(); }
    void DamageZoneTest();
    void ProjectileTest();
    // Pending refills from pickups, drained by the health bar.
    int32_t GetHealAmount() const { return gs_.healAmount; }
    int32_t GetWeaponEnergyAmount() const { return gs_.weaponEnergyAmount; }
    int32_t GetSubTankTimer() const { return gs_.subTankTimer; }
    int32_t GetHeartTankTimer() const { return gs_.heartTankTimer; }
    int32_t GetCustomInvincibility() const { return customInvincibility_; }

    // --- What the head-up display reads and refills (PlayerGauges.cpp).
    PlayerGauges* Gauges() override { return this; }
    int32_t Health() const override { return health_; }
    int32_t MaxHealth() const override { return maxHealth_; }
    int32_t HealAmount() const override { return gs_.healAmount; }
    void SetHealAmount(int32_t amount) override { gs_.healAmount = amount; }
    int32_t WeaponEnergyAmount() const override { return gs_.weaponEnergyAmount; }
    void SetWeaponEnergyAmount(int32_t amount) override { gs_.weaponEnergyAmount = amount; }
    int32_t HeartTankTimer() const override { return gs_.heartTankTimer; }
    void SetHeartTankTimer(int32_t ticks) override { gs_.heartTankTimer = ticks; }
    int32_t SubTankTimer() const override { return gs_.subTankTimer; }
    void SetSubTankTimer(int32_t ticks) override { gs_.subTankTimer = ticks; }
    int32_t BusterCharge() const override { return charge_; }
    bool HasBusterUpgrade() const override { return HasUpgrade(kBuster); }
    int32_t SelectedWeapon() const override { return selectedWeapon_; }
    bool WeaponOwned(int32_t slot) const override { return IsWeaponOwned(slot); }
    int32_t WeaponEnergy(int32_t slot) const override;
    int32_t WeaponMaxEnergy(int32_t slot) const override;
    void SetWeaponEnergy(int32_t slot, int32_t energy) override;
    int32_t WeaponChargedCost(int32_t slot) const override;
    int32_t WeaponEmptyTimer() const override { return weaponEmptyTimer_; }
    void PlayGaugeSound(const char* name) override { PlaySound(name); }
    // The GUI object "BrisaHealthBar", or null when there is none.
    static GUISBrisaHealthBar* HealthBar();
    // The bar shows the real health again (after a "Lying Health").
    void ResetShownHealth();
    void DyingTick();
    void CheckpointUpdate();
    // The checkpoint's (or the level's) spawn point, the level loaded again
    // and the teleport-in. The map manager runs it between walks, at the
    // end of the tick the death ends in.
    void Respawn() override;
    void ResetForLevel() override;
    void ClearRespawnPoint() override;
    void ApplyPassword(const ProgressRecord& record) override;
    void ResetToBaseState() override;
    void SetCutsceneBypass(bool on) { gs_.cutsceneBypass = on; }
    bool GetCutsceneBypass() const { return gs_.cutsceneBypass; }

    // Spawn and respawn points.
    void SetLevelSpawnPoint(float x, float y) override {
        gs_.levelSpawnX = x;
        gs_.levelSpawnY = y;
    }
    void GetRespawnPoint(float& x, float& y) const {
        x = gs_.respawnX;
        y = gs_.respawnY;
    }
    void SetRespawnPoint(float x, float y) override {
        gs_.respawnX = x;
        gs_.respawnY = y;
    }
    // Where a level load drops the player instead of the level's drop
    // point: the respawn point, when neither coordinate is -1.
    bool GetOverrideDropPoint(float& x, float& y) const override;
    // The camera position a respawn asks the level load for (the
    // checkpoint's camera); answered once.
    bool TakeCameraRequest(float& x, float& y) override;
    // The checkpoint last reached while it is still in the checkpoint list.
    RootEntity* GetCurrentCheckpoint() const;

    // The mech ridden, while it lives. Entity wipes clear it first: the mech
    // goes with them; a mech destroyed otherwise is let go at the player's
    // next tick.
    RootEntity* GetMech() const;
    // Boards `mech` (only when not riding one already).
    void EnterMech(RootEntity* mech);
    void ForgetMech();
    void ForgetLevelEntities() override { ForgetMech(); }

    // Scripted appearance.
    // Slot of a layer = the animation at `path`; "NULL" clears; false when
    // the path names no animation (nothing changes).
    bool SetLayerAnimation(int layer, int32_t slot, const char* path);
    bool SetChargeAnimation(int32_t slot, const char* path);
    const std::string& GetLayerAnimationPath(int layer, int32_t slot) const;
    void SetForcedAnimation(int32_t slot, int32_t frame) {
        gs_.forcedSlot = slot;
        gs_.forcedFrame = frame;
    }
    void SetInWater(bool on) { inWater_ = on; }
    void SetScriptOffsets(float x, float y) {
        gs_.scriptOffsetX = x;
        gs_.scriptOffsetY = y;
    }
    void SetRenderOverOverlay(bool on) { gs_.renderOverOverlay = on; }
    void SetRirudarur(bool on) override { rirudarur_ = on; }
    bool IsRirudarur() const override { return rirudarur_; }
    void SetLightRadius(float r) { gs_.lightRadius = r; }
    float GetLightRadius() const { return gs_.lightRadius; }
    void SetHidden(bool on) { gs_.hidden = on; }
    bool GetPressedFire() const { return pressedFire_; }
    bool GetPressedDash() const { return pressedDash_; }
    bool GetPressedJump() const { return pressedJump_; }
    // The distances a and b are clamped like coordinates; NaN counts as 0.
    void SetCameraVars(int32_t xMode, float xA, float xB, int32_t yMode, float yA, float yB);
    const CameraChannel& GetCameraChannel(int axis) const { return camera_[axis & 1]; }
    // The body slot and frame the state chooses this frame (-1 when none).
    void ChooseBodyAnimation(int32_t& slot, int32_t& tick, bool& timed) const;

    // --- The lasting progress the menus and saves read and change
    // (PlayerProgress.cpp; the rest of the interface is declared above).
    PlayerProgress* Progress() override { return this; }
    ProgressRecord TakeProgressRecord() const override;
    void RefillWeapons() override;
    float GetTunable(Tunable which) const override;
    void SetTunable(Tunable which, float value) override;

private:
    // Everything of the game state that returns to its creation value on a
    // reset to the base state (the animation tables are kept: they are the
    // player's art, not its state).
    struct GameState {
        uint16_t progressFlags = 0, heartTankBits = 0, subTankBits = 0;
        int32_t pendingDamage = 0;
        int32_t invincibilityLength = -1;
        int32_t healAmount = 0, weaponEnergyAmount = 0;
        int32_t heartTankTimer = -1, subTankTimer = -1;
        int32_t subTanksOwned = 0;
        int32_t subTankCapacity = 28;
        float subTankFill[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        float lightRadius = 128.0f;
        bool renderOverOverlay = false;
        bool cutsceneBypass = false;
        float levelSpawnX = kStartX, levelSpawnY = kStartY;
        float respawnX = -1.0f, respawnY = -1.0f;
        // The last checkpoint reached and the mech ridden, by id (-1: none):
        // either may be destroyed while the player remembers it.
        int32_t checkpointId = -1;
        int32_t mechId = -1;
        bool hidden = false;
        float drawOffsetX = -40.0f;
        float scriptOffsetX = 0.0f, scriptOffsetY = 0.0f;
        int32_t forcedSlot = -1, forcedFrame = -1;
        float cameraRequestX = -1.0f, cameraRequestY = -1.0f;
    };
    GameState gs_;
    // The camera target's running offsets change as the camera reads it.
    mutable CameraChannel camera_[2];
    std::string layers_[kLayerCount][kAnimationSlots];
    std::string chargeAnimations_[2];
    // The tick the animation of the current slot has run (drawing only).
    mutable int32_t animationSlot_ = -1;
    mutable int32_t animationTick_ = 0;
    void DrawLayers(int32_t slot, int32_t tick, bool timed, float x, float y, bool mirror);

    // --- Buster state (PlayerBuster.cpp).
    uint8_t charging_ = 0;
    int32_t charge_ = -1;
    int32_t chargeClock_ = -1;
    int32_t bossIntroCharge_ = 0;
    uint8_t superReady_ = 0;
    uint8_t superFlag_ = 0, superFlagCopy_ = 0;
    int32_t secondShotWindow_ = 15;
    uint8_t afterDoubleShotPose_ = 0;
    int32_t doubleShotStart_ = -1, doubleShot_ = -1;
    uint8_t bufferedLeft_ = 0, bufferedRight_ = 0;
    int32_t weaponEmptyTimer_ = -1;
    int32_t selectedWeapon_ = kBusterSelected;
    std::array<uint8_t, PlayerWeapon::kCount> weaponsOwned_ = WeaponsOwnedAtStart();
    std::array<std::unique_ptr<PlayerWeapon>, PlayerWeapon::kCount> weapons_ = CreatePlayerWeapons();
    float effectOffsetX_ = 16.0f, effectOffsetY_ = -20.0f;
    struct ChargeParticle {
        int32_t age = -1;
        std::string animation;
        uint8_t flag = 0;
    };
    ChargeParticle chargeParticles_[10];
    int32_t chargeParticleClock_ = 0;
    bool ladderShotBuffered_ = false;
    bool chargePalettesBuilt_ = false;
    // The palette sets of this drawing (set by Render around DrawLayers).
    std::string bodyPalette_, armourPalette_;
    // The buster (alternate fire: as if selected and without the Buster
    // upgrade) or the selected weapon.
    void FireBusterAs(bool altFire);
    void StartCharging();
    void StopCharging();
    void AdvanceCharge(int32_t soundAt);
    void BeginDoubleShot();
    void DoubleShotTick();
    bool ShotReleased(int slot) const;
    void ClearShotLatches();
    void UpdateChargeParticles();
    void SpawnChargeParticle();
    void DrawChargeParticles(float x, float y);
    void DrawReadyWord();
    void DrawDying(float x, float y, bool mirror);
};

// Lua family Player_, acting on the player the entity manager in `manager`
// holds.
struct lua_State;
class EntityManager;
void RegisterPlayerFunctions(lua_State* L, EntityManager* const* manager);
