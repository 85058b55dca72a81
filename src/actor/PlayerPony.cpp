#include "actor/PlayerPony.h"

#include "camera/CameraManager.h"
#include "camera/CorvelCamera2D.h"
#include "physics/Collision.h"
#include "physics/Solidity.h"
#include "util/Numbers.h"

using H = HitboxRecord;

PlayerMovementTunables& GetPlayerTunables() {
    static PlayerMovementTunables tunables;
    return tunables;
}

PlayerPony::PlayerPony() {
    type = ObjectType::kPlayer;
    name_ = "Player";
    for (int& i : slotIndex_) i = -1;
    RefreshSpeedsFromTunables();
    box_[H::kX] = kStartX;
    box_[H::kY] = kStartY;
    UpdatePosition();
}

void PlayerPony::SetDestruct(bool destruct) {
    if (!destruct) RootEntity::SetDestruct(false);
}

void PlayerPony::RefreshSpeedsFromTunables() {
    runSpeed_ = GetPlayerTunables().runningSpeed;
    dashSpeed_ = GetPlayerTunables().dashingSpeed;
}

// --- The tick ----------------------------------------------------------------------

void PlayerPony::Update() {
    // A mech destroyed since the last tick is let go of.
    if (gs_.mechId >= 0 && !GetMech()) ForgetMech();
    // Nothing moves while no level is in place: the solidity query would
    // call every pixel solid.
    if (!GetWorldGeometry()) return;
    // Hand-over: a door's one-tick hold (clear it, advance the animation by one frame if asked, end the tick).

    if (spawning_) {
        TeleportTick();
        if (CorvelCamera2D* camera = ActiveCamera2D()) camera->FindPusher(box_);
        return;
    }
    if (dying_) {
        DyingTick();
        // The death ended in a respawn: the level was loaded again and the
        // teleport-in has begun.
        if (!dying_) return;
    } else {
        DamageZoneTest();
        // Not on the tick a hit from a zone started the knock-back.
        if (!dying_ && !knockBackStart_) ProjectileTest();
    }
    CheckpointUpdate();
    ControlIntake();
    UpdatePosition();
    if (ridingMech_) {
        // Hand-over: the mech-riding update replaces the mode update.
    } else {
        // An invincibility the mode update starts (the end of an injury)
        // starts with its length.
        const int32_t invincibleBefore = invincibilityTimer_;
        ModeUpdate();
        if (invincibilityTimer_ > invincibleBefore) gs_.invincibilityLength = invincibilityTimer_;
    }
    if (invincibilityTimer_ > 0) --invincibilityTimer_;
    ChargeTick();
    if (CorvelCamera2D* camera = ActiveCamera2D()) camera->FindPusher(box_);
}

// --- Box and position --------------------------------------------------------------

void PlayerPony::UpdatePosition() {
    box_[H::kLeft] = box_[H::kX];
    box_[H::kRight] = box_[H::kX] + width_;
    box_[H::kTop] = box_[H::kY];
    box_[H::kBottom] = box_[H::kY] + height_;
    box_[H::kSpare0] = box_[H::kZ];
    box_[H::kSpare1] = box_[H::kZ] + depth_;
}

void PlayerPony::GetPosition(float& x, float& y, float& z) {
    x = box_[H::kX];
    y = box_[H::kY];
    z = box_[H::kZ];
}

void PlayerPony::GetHitbox(HitboxRecord& out) { out = box_; }

namespace {

// Whole pixels within the level range: a position from a script, a
// checkpoint or a warp slot can be anything, and the tile and collision code
// must never meet a coordinate they cannot convert. A NaN one keeps
// `current` as it is.
float WholeCoordinate(float v, float current) {
    return v != v ? current : static_cast<float>(TruncToInt(ClampCoordinate(v, current)));
}

}  // namespace

void PlayerPony::SetPositionAutoCenter(float x, float y, float z) {
    box_[H::kX] = WholeCoordinate(x, box_[H::kX]);
    box_[H::kY] = WholeCoordinate(y, box_[H::kY]);
    box_[H::kZ] = WholeCoordinate(z, box_[H::kZ]);
    if (!onGround_) framesSinceLanding_ = 1;
    UpdatePosition();
}

bool PlayerPony::IsTouchingSide(int side) { return side == 3 && onGround_; }

void PlayerPony::ApplyPush(float x, float y, float z) {
    pushX_ += x;
    pushY_ += y;
    pushZ_ += z;
}

// --- Upgrades ----------------------------------------------------------------------

void PlayerPony::GiveUpgrade(int32_t number) {
    switch (number) {
    case kBuster: upgradeBuster_ = 1; break;
    case kAmmo: upgradeAmmo_ = 1; break;
    case kBoots: upgradeBoots_ = 1; break;
    case kChest: upgradeChest_ = 1; break;
    case kWings:
        upgradeWings_ = 1;
        airDashAvailable_ = true;
        break;
    case -2: rirudarur_ = false; break;
    default: break;
    }
}

bool PlayerPony::HasUpgrade(int32_t number) const {
    switch (number) {
    case kBuster: return upgradeBuster_ != 0;
    case kAmmo: return upgradeAmmo_ != 0;
    case kBoots: return upgradeBoots_ != 0;
    case kChest: return upgradeChest_ != 0;
    case kWings: return upgradeWings_ != 0;
    default: return false;
    }
}

// --- Camera and log ----------------------------------------------------------------

void PlayerPony::GetLogState(PlayerLogState& out) const {
    out = PlayerLogState{};
    out.x = box_[H::kX];
    out.y = box_[H::kY];
    out.vx = vx_;
    out.vy = vy_;
    out.mode = spawning_ ? "teleport" : dying_ ? "dying" : frozen_ ? "frozen" : onLadder_ ? "ladder" : onGround_ ? "ground" : "air";
    const bool bits[] = {facingLeft_,  standingIdle_, falling_,      wallSliding_,   kicking_,       dashing_,
                         dashJump_,    inWater_,      rising_,       onGround_,      ceiling_,       leftBlocked_,
                         rightBlocked_, wallNearLeft_, wallNearRight_, slippery_,    frozen_,        onLadder_,
                         momentumCarry_, airDashAvailable_, lockedThisTick_};
    for (uint32_t i = 0; i < sizeof bits / sizeof bits[0]; ++i)
        if (bits[i]) out.flags |= 1u << i;
    out.health = health_;
}
