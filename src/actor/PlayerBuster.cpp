// The player's arm: the chargeable buster with its four ranks and the
// double shot, the alternate fire, weapon selection, the weapons' per-tick
// calls, and the charge particles and colours.
//
// The charge counts ticks the fire button has been held (-1 while not
// charging); the rank of a shot is chosen from it when the shot leaves.

#include <string>

#include "actor/PlayerPony.h"
#include "core/GlobalState.h"
#include "entity/EntityManager.h"
#include "entity/RootProjectile.h"
#include "gui/GUISBrisaHealthBar.h"
#include "platform/AudioManager.h"
#include "platform/ControlManager.h"
#include "resource/Palette.h"
#include "script/DataLibrary.h"
#include "util/Random.h"

namespace {

using H = HitboxRecord;

// Charge thresholds in held ticks: below 30 is rank 1, 30 to 119 is rank 2 and 120 or more is rank
// 3. With the Buster upgrade, 180 allows a double shot and 240 makes its second half super.
constexpr int32_t kRank2Charge = 30;
constexpr int32_t kRank3Charge = 120;
constexpr int32_t kDoubleShotCharge = 180;
constexpr int32_t kSuperCharge = 240;
// FireBusterAs fires nothing while three shots are already listed under "BrisaShot".
constexpr int kMaxBusterShots = 3;
constexpr const char* kShotList = "BrisaShot";

// This helper and Stop do nothing when there is no audio manager.
void Play(const char* name) {
    if (AudioManager* audio = GetAudioManager()) audio->PlaySound(name);
}

void Stop(const char* name) {
    if (AudioManager* audio = GetAudioManager()) audio->StopSound(name);
}

// One rank of the buster.
struct Rank {
    const char* typeName;
    float width, height;
    int32_t damage;
    bool pierces;
    const char* blockScript;
    const char* impactScript;
    const char* animation;
};

// The table is indexed by rank minus one. Rank 4 is chosen only while superReady_ is set.
const Rank kRanks[4] = {
    {"LemonBuster", 12.0f, 9.0f, 0, false, "Data/Scripts/Enemies/Buster/Rank1Blocked.lua",
     "Data/Scripts/Enemies/Buster/Rank1Impact.lua", "Root/Animations/Projectiles/All/Lemon"},
    {"MediumBuster", 56.0f, 24.0f, 1, true, "Data/Scripts/Enemies/Buster/Rank2Blocked.lua",
     "Data/Scripts/Enemies/Buster/Rank2Impact.lua", "Root/Animations/Projectiles/All/MidCharge"},
    {"ChargedBuster", 48.0f, 48.0f, 2, true, "Data/Scripts/Enemies/Buster/Rank3Blocked.lua",
     "Data/Scripts/Enemies/Buster/Rank3Impact.lua", "Root/Animations/Projectiles/All/Buster"},
    {"SuperBuster", 48.0f, 48.0f, 2, true, "Data/Scripts/Enemies/Buster/Rank4Blocked.lua",
     "Data/Scripts/Enemies/Buster/Rank4Impact.lua", "Root/Animations/Projectiles/All/DubBuster"},
};

// The charge colours: one colour put at a fixed list of indices, in the
// body's palette set and in the armour's.
struct ChargePalette {
    const char* name;
    float r, g, b;
};
const ChargePalette kChargePalettes[4] = {
    {"ChargeM", 42.0f, 42.0f, 218.0f},
    {"ChargeL", 58.0f, 220.0f, 220.0f},
    {"ChargeXM", 209.0f, 45.0f, 255.0f},
    {"ChargeXL", 190.0f, 45.0f, 45.0f},
};
// These are the palette indices that take the charge colour, in the body palette and in the armour
// palette.
const int32_t kBodyChargeIndices[] = {6, 19, 20, 22, 37};
const int32_t kArmourChargeIndices[] = {22, 17, 6, 7, 42, 39, 32, 61, 88, 86, 84, 80, 87, 51, 48};
constexpr const char* kBodyPalettePath = "Root/Other/Palettes/Brisa/All";
constexpr const char* kArmourPalettePath = "Root/Other/Palettes/Brisa/LXU";

// Looks the path up with library errors suppressed and then restores the earlier setting. Returns
// null when there is no library or the entry is not a Palette.
Palette* FindPalette(const char* path) {
    DataLibrary* library = GetDataLibrary();
    if (!library) return nullptr;
    const bool quiet = library->ErrorsSuppressed();
    library->SetSuppressErrors(true);
    RootObject* entry = library->GetEntry(path);
    library->SetSuppressErrors(quiet);
    return dynamic_cast<Palette*>(entry);
}

}  // namespace

// --- Muzzle ------------------------------------------------------------------------

void PlayerPony::GetMuzzle(bool& right, float& mx, float& my) const {
    const bool airborne = !onGround_ && !onLadder_;
    // A wall-sliding player shoots away from the wall.
    right = !facingLeft_;
    // A falling, wall-sliding player shoots away from the wall.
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
    // Every pose gets (10, 5) added. For example, standing idle gives (10, 5) and a ground dash
    // gives (25, 12). Callers add mx to the box's left edge going right and subtract it going
    // left.
    mx += 10.0f;
    my += 5.0f;
}

// --- Charging ----------------------------------------------------------------------

void PlayerPony::StartCharging() {
    // No charge starts in rirudarur_ mode.
    if (rirudarur_) return;
    charging_ = 1;
    charge_ = 0;
    chargeClock_ = 0;
}

void PlayerPony::StopCharging() {
    charging_ = 0;
    charge_ = -1;
    chargeClock_ = -1;
    Stop("BusterCharging");
}

// Unlike StopCharging, this also drops the charge gathered during a boss intro.
void PlayerPony::CancelCharge() {
    charging_ = 0;
    charge_ = -1;
    chargeClock_ = -1;
    bossIntroCharge_ = 0;
    Stop("BusterCharging");
}

// The charging sound starts once, on the tick charge_ equals soundAt: 27 from ShootingStep and 30
// from LadderShot.
void PlayerPony::AdvanceCharge(int32_t soundAt) {
    ++charge_;
    ++chargeClock_;
    if (charge_ == soundAt) Play("BusterCharging");
}

bool PlayerPony::ShotReleased(int slot) const {
    const ControlRecord& r = GetControlRecord(slot);
    // A release latched while controls were locked counts only once they are unlocked.
    // ClearShotLatches then consumes it.
    return r.released || (r.releaseLatch && !IsControlLocked());
}

void PlayerPony::ClearShotLatches() {
    for (int slot : {static_cast<int>(kShoot), static_cast<int>(kAltShot)})
        if (slotIndex_[slot] >= 0) controls_[static_cast<size_t>(slotIndex_[slot])].releaseLatch = false;
    // The control manager's own releasedSincePress flags are cleared too, so one release cannot
    // fire twice.
    if (ControlManager* manager = GetControlManager()) {
        manager->GetControl("Shoot")->releasedSincePress = false;
        manager->GetControl("AltShot")->releasedSincePress = false;
    }
}

// --- The shooting step (ground and air) ----------------------------------------------

void PlayerPony::BusterTimers() {
    // The empty indicator counts down to -1. The second-shot window counts up and stops at 15,
    // which DoubleShotTick treats as closed.
    if (weaponEmptyTimer_ >= 0) --weaponEmptyTimer_;
    if (secondShotWindow_ < 15) ++secondShotWindow_;
}

void PlayerPony::BeginDoubleShot() {
    // Whether the double shot is super is decided here at its start: a charge of 240 or more makes
    // it super.
    superFlag_ = superFlagCopy_ = charge_ >= kSuperCharge ? 1 : 0;
    doubleShotStart_ = 0;
    AddControlLock("DoubleShotStart");
}

// While either half of a double shot runs, only DoubleShotTick acts and the normal and alternate
// fire are skipped.
void PlayerPony::ShootingStep() {
    if (doubleShotStart_ >= 0 || doubleShot_ >= 0) {
        DoubleShotTick();
        return;
    }
    const bool buster = selectedWeapon_ == kBusterSelected;
    const bool upgraded = HasUpgrade(kBuster);
    bool advanced = false;
    if (Pressed(kShoot) || ladderShotBuffered_) {
        ladderShotBuffered_ = false;
        // With a super shot ready, the next press starts the double shot's second half rather than
        // a new shot, with the stick direction buffered for AirMove.
        if (superReady_ && !IsControlLocked()) {
            // The second half of a double shot, with its super shot ready.
            const int dir = DirectionX();
            bufferedLeft_ = dir < 0;
            bufferedRight_ = dir > 0;
            doubleShot_ = 0;
            AddControlLock("DoubleShot");
        } else {
            // A press fires at once unless the charge has reached 180 with the upgrade and the
            // buster selected. An alt shot held with 30 or more charge takes 12 off, so 125
            // becomes 113 and gives rank 2 instead of 3.
            if (charge_ < kDoubleShotCharge || !upgraded || !buster) {
                if (Held(kAltShot) && charge_ >= kRank2Charge) charge_ -= 12;
                FireBuster();
            } else {
                BeginDoubleShot();
            }
            Stop("BusterCharging");
            // The button is down again, so charging restarts from 0.
            StartCharging();
            pressedFire_ = true;
        }
        ClearShotLatches();
    } else if ((Held(kShoot) || Held(kAltShot)) && charging_) {
        AdvanceCharge(27);
        advanced = true;
    } else if (ShotReleased(kShoot)) {
        // A release fires only from rank 2 up, starting a double shot from 180 with the upgrade
        // and the buster. A shorter hold fires nothing.
        if (charge_ >= kDoubleShotCharge && upgraded && buster)
            BeginDoubleShot();
        else if (charge_ >= kRank2Charge)
            FireBuster();
        StopCharging();
        ClearShotLatches();
    }

    // The alternate fire: always the buster.
    if (!pressedFire_) {
        if (Pressed(kAltShot)) {
            bool busy = false;
            // An alt press is ignored while any weapon reports itself busy.
            for (auto& weapon : weapons_) busy = busy || weapon->IsBusy();
            if (!busy) {
                if (Held(kShoot) && charge_ >= kRank2Charge) charge_ -= 12;
                FireBusterAs(true);
                StopCharging();
                if (Held(kShoot) || Held(kAltShot)) StartCharging();
            }
        } else if (Held(kAltShot) && charging_ && !advanced) {
            // The !advanced check keeps the charge from advancing twice in one tick when both
            // buttons are held.
            AdvanceCharge(27);
        } else if (ShotReleased(kAltShot)) {
            if (charge_ >= kRank2Charge) FireBusterAs(true);
            StopCharging();
        }
    }

    // A special weapon without the Buster upgrade cannot be charged.
    if (charging_ && !buster && !upgraded) CancelCharge();
}

void PlayerPony::DoubleShotTick() {
    if (doubleShotStart_ >= 0) {
        // The first half. A press while it runs (the controls are locked, so
        // the control manager's own record is read) queues the second half.
        ++doubleShotStart_;
        // The first half runs 12 ticks, showing animation 26 at frames 0 to 4 (tick / 3).
        SetForcedAnimation(26, doubleShotStart_ / 3);
        ControlManager* manager = GetControlManager();
        if (manager && manager->GetControl("Shoot")->pressed && doubleShot_ < 0) {
            doubleShot_ = 0;
            AddControlLock("DoubleShot");
        }
        if (doubleShotStart_ == 9) {
            // The charge is forced to 180 or 119 so that, with no super shot ready, the rank rule
            // gives rank 3 or rank 2.
            charge_ = superFlag_ ? kDoubleShotCharge : kRank3Charge - 1;
            FireBuster();
            // A super first half readies rank 4 for the second half.
            if (superFlag_) superReady_ = 1;
            StartCharging();
        }
        // At tick 12 the locks lift, a long shot pose starts, and the 15-tick window for the
        // second half opens.
        if (doubleShotStart_ >= 12) {
            RemoveControlLock("DoubleShotStart");
            SetForcedAnimation(-1, -1);
            doubleShotStart_ = -1;
            shootPoseTimer_ = 100;
            afterDoubleShotPose_ = 1;
            secondShotWindow_ = 0;
        }
        return;
    }
    // The second half.
    if (doubleShot_ == 0 && secondShotWindow_ >= 15) {
        // Asked for too late: it fires at once and the double shot ends.
        FireBuster();
        // A late second half is an ordinary shot at the current charge, with no animation.
        DropDoubleShot();
        return;
    }
    ++doubleShot_;
    // Frames run 4 to 7 as doubleShot_ / 3 + 4 up to tick 10, stay at 7 through tick 17, then
    // become 8. For example, tick 5 gives 5. Animation 26 is used on the ground and 27 in the air.
    const int32_t frame = doubleShot_ >= 18 ? 8 : (doubleShot_ >= 11 ? 7 : doubleShot_ / 3 + 4);
    SetForcedAnimation(onGround_ ? 26 : 27, frame);
    if (doubleShot_ == 9) {
        FireBuster();
        StartCharging();
    }
    if (doubleShot_ > 20) {
        DropDoubleShot();
        // 100 is above BusterTimers' cap of 15, so the window stays closed until the next first
        // half resets it.
        secondShotWindow_ = 100;
    }
}

void PlayerPony::DropDoubleShot() {
    // Only the forced-animation reset depends on a double shot running. The rest runs on every
    // call.
    if (doubleShotStart_ >= 0 || doubleShot_ >= 0) SetForcedAnimation(-1, -1);
    doubleShotStart_ = doubleShot_ = -1;
    afterDoubleShotPose_ = 0;
    bufferedLeft_ = bufferedRight_ = 0;
    RemoveControlLock("DoubleShotStart");
    RemoveControlLock("DoubleShot");
}

int PlayerPony::DoubleShotDirection() const {
    if (doubleShotStart_ < 0 && doubleShot_ < 0) return 0;
    // Returns the stick direction buffered when the second half was asked for. AirMove uses it in
    // place of the stick.
    return bufferedLeft_ ? -1 : (bufferedRight_ ? 1 : 0);
}

// --- Firing ------------------------------------------------------------------------

void PlayerPony::FireBuster() { FireBusterAs(false); }

void PlayerPony::FireBusterAs(bool altFire) {
    const int32_t selected = altFire ? kBusterSelected : selectedWeapon_;
    // Alt fire always uses the buster and never counts as upgraded. So it never fires a weapon's
    // charged shot and never readies a super shot.
    const bool upgraded = !altFire && HasUpgrade(kBuster);
    // A selected special weapon fires instead, clearing superReady_. It fires charged only above
    // 180 with the upgrade. When it cannot fire and is out of energy, the empty indicator shows.
    if (selected >= 0) {
        superReady_ = 0;
        PlayerWeapon* weapon = weapons_[static_cast<size_t>(selected)].get();
        if (weapon->CanFire(*this)) {
            if (charge_ > kDoubleShotCharge && upgraded)
                weapon->FireCharged(*this);
            else
                weapon->Fire(*this);
            shootPoseTimer_ = 0;
        } else if (weapon->GetEnergy() < 1) {
            weaponEmptyTimer_ = PlayerWeapon::kEmptyIndicatorTicks;
        }
        return;
    }

    EntityManager* entities = GetEntityManager();
    if (!entities || entities->CountProjectilesOf(kShotList) >= kMaxBusterShots) return;
    shootPoseTimer_ = 0;
    bool right;
    float mx, my;
    GetMuzzle(right, mx, my);
    // For example, charge 130 with no super ready gives rank 3, and 29 gives rank 1.
    const int rank = superReady_ ? 4 : (charge_ < kRank2Charge ? 1 : (charge_ < kRank3Charge ? 2 : 3));
    const Rank& r = kRanks[rank - 1];
    const float x1 = box_[H::kLeft], y1 = box_[H::kTop];

    // Set up before it is handed to the entity manager at the end.
    auto made = std::make_unique<RootProjectile>();
    RootProjectile* shot = made.get();
    shot->SetDescription(r.typeName);
    shot->SetBuster(true);
    shot->SetIgnoreClips(true);
    shot->SetTargetFlags(ProjectileTarget::kEnemies);
    shot->SetDamage(r.damage);
    shot->SetPierces(r.pierces);
    shot->SetBlockScript(r.blockScript);
    shot->SetImpactScript(r.impactScript);
    shot->SetAnimationLibraryPath(r.animation);
    shot->SetSpeeds(right ? 12.0f : -12.0f, 0.0f);
    if (!right) shot->SetFlipFlag(1);
    float sx = 0.0f, sy = 0.0f;
    float spriteX = 0.0f, spriteY = 0.0f;
    switch (rank) {
    case 1:
        // Positions are offsets from the box's top-left corner plus the muzzle. For example, rank
        // 1 from a box at (100, 50) with muzzle (10, 5) spawns at (125, 63) going right and (87,
        // 63) going left.
        sx = right ? x1 + mx + 15.0f : x1 - 3.0f - mx;
        sy = y1 + my + 8.0f;
        break;
    case 2:
        sx = right ? x1 + mx : x1 - 30.0f - mx;
        sy = y1 + my;
        spriteX = right ? x1 + mx + 12.0f : x1 - 100.0f - mx;
        spriteY = y1 + my - 18.0f;
        break;
    case 3:
        sx = right ? x1 + mx - 5.0f : x1 - 10.0f - mx;
        sy = y1 + my - 10.0f;
        spriteX = right ? x1 + mx + 8.0f : x1 - 35.0f - mx;
        spriteY = y1 + my - 25.0f;
        break;
    default:
        sx = right ? x1 + mx - 15.0f : x1 + 5.0f - mx;
        sy = y1 + my - 10.0f;
        spriteX = right ? x1 + mx + 8.0f : x1 - 35.0f - mx;
        spriteY = y1 + my - 25.0f;
        break;
    }
    shot->SetPosition(sx, sy);
    shot->SetOffsets(0.0f, 0.0f, r.width, r.height);
    // Ranks 2 and 3 get StartFollowPlayer with 12 and 8 respectively, plus the facing, box top and
    // spawn offset from the box corner.
    if (rank == 2 || rank == 3)
        shot->StartFollowPlayer(rank == 2 ? 12 : 8, facingLeft_, y1, sx - x1, sy - y1);
    // Hand-over: the rank's spawn sprite ("BusterMedSpawn.lua", "BusterFullSpawn.lua" or
    // "BusterDubSpawn.lua") named "X" appears at (spriteX, spriteY), flipped when going left.
    (void)spriteX;
    (void)spriteY;

    // Rank 1 plays its sound only while the shared cooldown is 0. Larger ranks set it to 15 and
    // WeaponTicks counts it down, so rank 1 shots in that time are silent.
    if (rank == 1) {
        if (PlayerShotCooldown() == 0) Play("Rank1BusterShot");
    } else {
        Play(rank == 2 ? "Rank2BusterShot" : "Rank3BusterShot");
        PlayerShotCooldown() = 15;
    }
    // A rank 3 shot at 240 or more with the upgrade readies the super shot for the next press.
    if (rank == 3 && charge_ >= kSuperCharge && upgraded) superReady_ = 1;
    if (rank == 4) superReady_ = 0;
    // Ownership passes to the entity manager here. The raw pointer was only used for set-up.
    entities->RegisterProjectile(kShotList, std::move(made));
}

// --- The ladder shot -----------------------------------------------------------------

void PlayerPony::LadderShot() {
    // The ladder shot works only after the 12-tick settle and outside the top zone. Near the top,
    // LadderMove buffers releases instead.
    if (ladderTopState_ != -1 || ladderFrames_ < 12) return;
    if (Pressed(kShoot)) {
        const int dir = DirectionX();
        if (dir != 0) facingLeft_ = dir < 0;
        FireBuster();
        StartCharging();
        climbFrame_ = facingLeft_ ? 28 : 0;
    } else if (Held(kShoot) && charging_) {
        AdvanceCharge(30);
    } else if (ShotReleased(kShoot) || ladderShotBuffered_) {
        ladderShotBuffered_ = false;
        if (charge_ >= kRank2Charge) FireBuster();
        StopCharging();
    }
}

// --- Weapons -----------------------------------------------------------------------

void PlayerPony::SelectWeapon(int32_t i) {
    // Values below -1 are ignored, values past the last weapon mean the buster, and reselecting
    // the current weapon does nothing.
    if (i < -1) return;
    if (i >= PlayerWeapon::kCount) i = kBusterSelected;
    if (i == selectedWeapon_) return;
    // The weapon put away drops what it keeps going only while held (the
    // shield's orbiting pieces).
    if (PlayerWeapon* oldWeapon = GetWeapon(selectedWeapon_)) oldWeapon->OnDeselect(*this);
    if (HasUpgrade(kBuster)) {
        if (i == kBusterSelected) {
            // With the upgrade, switching to the buster caps the charge at 120, so 200 becomes 120
            // and no double shot is ready at once. Switching to a weapon drops a ready super shot.
            if (charge_ > kRank3Charge) charge_ = kRank3Charge;
        } else {
            superReady_ = 0;
        }
    } else if (i != kBusterSelected) {
        // Without the upgrade, a special weapon starts from no charge.
        charge_ = 0;
        chargeClock_ = 0;
        charging_ = 0;
        Stop("BusterCharging");
    }
    selectedWeapon_ = i;
}

void PlayerPony::SetWeaponOwned(int32_t i, bool owned) {
    if (i >= 0 && i < PlayerWeapon::kCount) weaponsOwned_[i] = owned ? 1 : 0;
}

bool PlayerPony::HasAnyWeapon() const {
    // Only weapons that are both owned and usable count.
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

void PlayerPony::WeaponKeys() {
    // The first pressed number key wins and the shoulder buttons are not read on that tick.
    for (int k = 0; k < 9; ++k) {
        if (!Pressed(kWeapon1 + k)) continue;
        // "Weapon9" is always the buster; the others select the weapon of
        // their number when it is owned, else the buster.
        SelectWeapon(k < kWeapon9 - kWeapon1 && IsWeaponOwned(k) ? k : kBusterSelected);
        if (GUISBrisaHealthBar* bar = HealthBar()) bar->ShowStrip();
        return;
    }
    const bool left = Pressed(kShoulderL), right = Pressed(kShoulderR);
    // Pressing both shoulder buttons, or neither, changes nothing.
    if (left == right) return;
    // Step through the owned weapons and the buster, wrapping round.
    constexpr int32_t kLast = PlayerWeapon::kCount - 1;
    int32_t i = selectedWeapon_;
    // At most kCount + 1 steps visit every weapon and the buster once. With nothing owned,
    // stepping left from the buster passes every weapon and lands back on the buster.
    for (int n = 0; n < PlayerWeapon::kCount + 1; ++n) {
        if (left)
            i = i == kBusterSelected ? kLast : i - 1;
        else
            i = i == kLast ? kBusterSelected : i + 1;
        if (i == kBusterSelected || IsWeaponOwned(i)) break;
    }
    SelectWeapon(i);
    if (GUISBrisaHealthBar* bar = HealthBar()) {
        if (left)
            bar->PressedLeft();
        else
            bar->PressedRight();
        bar->ShowStrip();
    }
}

void PlayerPony::WeaponTicks() {
    // Every weapon ticks, whether selected or not. The shared shot cooldown counts down here too.
    for (auto& weapon : weapons_) weapon->TickUpdate(*this);
    if (PlayerShotCooldown() > 0) --PlayerShotCooldown();
}

// After the mode update: a ready super shot keeps the charge colours going,
// the particles follow the charge, and a charged special weapon runs its
// charge effect.
void PlayerPony::ChargeTick() {
    // A ready super shot keeps the charge counting while not charging, so the flashing in
    // ChoosePalettes continues.
    if (!charging_ && superReady_) {
        ++charge_;
        ++chargeClock_;
    }
    UpdateChargeParticles();
    if (PlayerWeapon* weapon = GetWeapon(selectedWeapon_))
        if (charging_ && charge_ > 30) weapon->ChargeEffect(*this);
}

void PlayerPony::BossIntroCharge() {
    if (!HasControlLock("BossIntroLock")) return;
    if (!charging_ || (selectedWeapon_ != kBusterSelected && !HasUpgrade(kAmmo))) return;
    // Intro ticks gather in bossIntroCharge_, separate from charge_. The sound plays as the sum
    // crosses 30: charge 25 plus intro 4 gives 29, and the next tick plays it.
    const int32_t before = (charge_ < 0 ? 0 : charge_) + bossIntroCharge_;
    ++bossIntroCharge_;
    ++chargeClock_;
    if (before < 30 && before + 1 >= 30) Play("BusterCharging");
}

// --- Charge particles and colours ------------------------------------------------------

void PlayerPony::UpdateChargeParticles() {
    // Below a combined 30 every particle is cleared.
    if (charge_ + bossIntroCharge_ < 30) {
        for (ChargeParticle& p : chargeParticles_) p.age = -1;
        return;
    }
    // A particle spawns every fifth tick and is freed once its age passes 32.
    if (++chargeParticleClock_ % 5 == 0) SpawnChargeParticle();
    for (ChargeParticle& p : chargeParticles_)
        if (p.age >= 0 && ++p.age > 32) p.age = -1;
}

void PlayerPony::SpawnChargeParticle() {
    // A particle takes the first free slot; with none free nothing spawns. From a combined charge
    // of 80 it uses the simmer animation, suffixed with a random letter from A to F.
    for (ChargeParticle& p : chargeParticles_) {
        if (p.age >= 0) continue;
        const bool simmer = charge_ + bossIntroCharge_ >= 80;
        p.age = 0;
        p.flag = simmer ? 1 : 0;
        p.animation = std::string(simmer ? "Root/Animations/Brisa/BusterCharge/Simmer"
                                         : "Root/Animations/Brisa/BusterCharge/Charge") +
                      static_cast<char>('A' + RandomNext() % 6);
        return;
    }
}

// Adds four swap sets to each palette found and skips a missing one. Colours are scaled from
// 0–255, so 218 becomes about 0.855.
void PlayerPony::BuildChargePalettes() {
    chargePalettesBuilt_ = true;
    struct Target {
        const char* path;
        const int32_t* indices;
        size_t count;
    };
    const Target targets[2] = {{kBodyPalettePath, kBodyChargeIndices, std::size(kBodyChargeIndices)},
                               {kArmourPalettePath, kArmourChargeIndices, std::size(kArmourChargeIndices)}};
    for (const Target& t : targets) {
        Palette* palette = FindPalette(t.path);
        if (!palette) continue;
        for (const ChargePalette& c : kChargePalettes) {
            palette->AddSwapSet(c.name);
            // Indices the palette does not have are left out (SetSwapColor
            // ignores them), so a short palette takes only what fits.
            for (size_t i = 0; i < t.count; ++i)
                palette->SetSwapColor(c.name, t.indices[i], PaletteColor{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f});
        }
    }
}

void PlayerPony::ChoosePalettes(std::string& body, std::string& armour) const {
    body.clear();
    armour.clear();
    PlayerWeapon* weapon = GetWeapon(selectedWeapon_);
    // A special weapon outside rirudarur_ mode shows its own palette on both layers.
    if (weapon && !rirudarur_) {
        body = armour = weapon->GetPaletteName();
        return;
    }
    const int32_t total = charge_ + bossIntroCharge_;
    // The colour shows on half the ticks: a total of 33 gives remainder 3 and is coloured, while
    // 36 gives 0 and is plain.
    if (total % 6 <= 2) return;
    const bool upgraded = HasUpgrade(kBuster);
    auto colour = [&](bool armourLayer) -> const char* {
        // Without the upgrade the armour is "ChargeL" from 30, and the body is "ChargeM" below 120
        // and "ChargeL" after that.
        if (!upgraded) {
            if (charge_ < 30) return nullptr;
            if (armourLayer) return "ChargeL";
            return charge_ < 120 ? "ChargeM" : "ChargeL";
        }
        // A ready super shot shows "ChargeXL" when the double shot was super and "ChargeXM"
        // otherwise.
        if (superReady_) return superFlagCopy_ ? "ChargeXL" : "ChargeXM";
        if (charge_ >= 240) return "ChargeXL";
        if (charge_ >= 180) return "ChargeXM";
        if (charge_ >= 120) return "ChargeL";
        if (charge_ >= 30) return "ChargeM";
        return nullptr;
    };
    // In Rirudarur mode with a special weapon the body has no palette.
    if (const char* c = colour(false); c && !weapon) body = c;
    if (const char* c = colour(true)) armour = c;
}
