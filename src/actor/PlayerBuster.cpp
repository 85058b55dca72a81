// The player's arm: the chargeable buster with its four ranks and the
// double shot, the alternate fire, weapon selection, and the charge
// particles and colours.

#include "actor/PlayerPony.h"

void PlayerPony::GetMuzzle(bool& right, float& mx, float& my) const {
    const bool airborne = !onGround_ && !onLadder_;
    // A wall-sliding player shoots away from the wall.
    right = !facingLeft_;
    if (airborne && falling_ && wallSliding_) right = !right;
    if (onLadder_) {
        mx = facingLeft_ ? 0.0f : -4.0f;
        my = -3.0f;
    } else if (airborne) {
        if (dashing_) {
            mx = 15.0f, my = 7.0f;
        } else if (falling_ && wallSliding_) {
            mx = 10.0f, my = 3.0f;
        } else if (falling_) {
            mx = -7.0f, my = 0.0f;
        } else if (kicking_ && wallKickFrames_ >= 0 && wallKickFrames_ < 6) {
            mx = -3.0f, my = -3.0f;
        } else {
            mx = 0.0f, my = -7.0f;
        }
    } else if (dashing_ || dashEndCounter_ >= 0) {
        mx = 15.0f, my = 7.0f;
    } else if (!standingIdle_) {
        mx = 9.0f, my = 1.0f;
    } else {
        mx = 0.0f, my = 0.0f;
    }
    mx += 10.0f;
    my += 5.0f;
}

void PlayerPony::FireBuster() {}

void PlayerPony::SelectWeapon(int32_t i) {
    if (i < -1) return;
    if (i > 7) i = kBusterSelected;
    selectedWeapon_ = i;
}

void PlayerPony::SetWeaponOwned(int32_t i, bool owned) {
    if (i >= 0 && i < PlayerWeapon::kCount) weaponsOwned_[i] = owned ? 1 : 0;
}

bool PlayerPony::HasAnyWeapon() const {
    for (int i = 0; i < PlayerWeapon::kCount; ++i)
        if (weaponsOwned_[i] && weapons_[static_cast<size_t>(i)]->IsUsable()) return true;
    return false;
}

bool PlayerPony::NeedsAmmo() const {
    for (int i = 0; i < PlayerWeapon::kCount; ++i) {
        const PlayerWeapon& w = *weapons_[static_cast<size_t>(i)];
        if (weaponsOwned_[i] && w.IsUsable() && w.GetEnergy() < w.GetMaxEnergy()) return true;
    }
    return false;
}

void PlayerPony::CancelCharge() {
    charging_ = 0;
    charge_ = -1;
    chargeClock_ = -1;
    bossIntroCharge_ = 0;
}
