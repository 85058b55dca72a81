// The player's control intake, mode update, contact probe, ground move,
// double tap, knock-back and teleport-in.

#include <cmath>
#include <cstdio>
#include <cstring>

#include "actor/PlayerPony.h"
#include "core/GlobalState.h"
#include "entity/EntityManager.h"
#include "entity/Zones.h"
#include "gui/GUIManager.h"
#include "physics/Collision.h"
#include "physics/Solidity.h"
#include "platform/AudioManager.h"
#include "platform/ControlManager.h"
#include "script/LuaManager.h"

using H = HitboxRecord;

namespace {

// Position in this array is the slot index: RebuildControlSlots matches each name here,
// case-insensitively, against the control manager's names and stores the hit in slotIndex_ at the
// same position.
const char* const kSlotNames[PlayerPony::kSlotCount] = {
    "Up",      "Down",    "Left",    "Right",   "Jump",    "Shoot",   "AltShot", "Dash",
    "ShoulderL", "ShoulderR", "Weapon1", "Weapon2", "Weapon3", "Weapon4", "Weapon5", "Weapon6",
    "Weapon7", "Weapon8", "Weapon9"};

// Returned for an out-of-range or unmapped slot, so callers read a default-built record instead of
// indexing controls_ out of range.
const PlayerPony::ControlRecord kNoControl{};

int Trunc(float v) { return TruncPixel(v); }

// Zones give their rectangle without claiming a hitbox (only ladders do).
bool HasArea(RootEntity* e) { return IsZoneType(e->GetType()) || e->HasHitbox(); }

// Moves v toward zero by `by` without crossing it: (3, 5) gives 0, (-3, 1) gives -2, and 0 stays
// 0.
float MoveToward0(float v, float by) {
    if (v > 0.0f) return v - by < 0.0f ? 0.0f : v - by;
    if (v < 0.0f) return v + by > 0.0f ? 0.0f : v + by;
    return v;
}

}  // namespace

// --- Controls ----------------------------------------------------------------------

const PlayerPony::ControlRecord& PlayerPony::GetControlRecord(int slot) const {
    // A negative slotIndex_ entry means no control with that slot's name exists.
    if (slot < 0 || slot >= kSlotCount || slotIndex_[slot] < 0) return kNoControl;
    return controls_[static_cast<size_t>(slotIndex_[slot])];
}

// Stores, per slot, the index of the first control whose name matches, or -1. The indices point
// into controls_, so this must run again whenever controls_ is rebuilt.
void PlayerPony::RebuildControlSlots() {
    for (int s = 0; s < kSlotCount; ++s) {
        slotIndex_[s] = -1;
        for (size_t i = 0; i < controls_.size(); ++i) {
            if (strcasecmp(controls_[i].name.c_str(), kSlotNames[s]) == 0) {
                slotIndex_[s] = static_cast<int>(i);
                break;
            }
        }
    }
}

// AltShot, the shoulder and weapon slots are not required; GroundMove does nothing at all without
// these seven.
bool PlayerPony::HasMovementControls() const {
    for (int s : {kUp, kDown, kLeft, kRight, kJump, kShoot, kDash})
        if (slotIndex_[s] < 0) return false;
    return true;
}

// Holding both opposing directions cancels to 0, as does holding neither.
int PlayerPony::DirectionX() const {
    const bool l = Held(kLeft), r = Held(kRight);
    return l && !r ? -1 : r && !l ? 1 : 0;
}

int PlayerPony::DirectionY() const {
    const bool u = Held(kUp), d = Held(kDown);
    return u && !d ? -1 : d && !u ? 1 : 0;
}

// Locks work as a set of names: adding one already present is ignored.
void PlayerPony::AddControlLock(const char* name) {
    if (!name || HasControlLock(name)) return;
    locks_.Add(name, new int32_t(1));
}

void PlayerPony::RemoveControlLock(const char* name) {
    while (name && locks_.IndexOfName(name) >= 0) locks_.RemoveByName(name);
}

// "*" clears every lock; otherwise each lock whose name begins with prefix goes. An empty prefix
// has length 0, so strncmp matches and removes every name.
void PlayerPony::RemoveControlLocksByPrefix(const char* prefix) {
    if (!prefix) return;
    if (std::strcmp(prefix, "*") == 0) {
        locks_.Clear();
        return;
    }
    const size_t len = std::strlen(prefix);
    for (auto walk = locks_.StartWalk(); walk.Next();)
        if (std::strncmp(walk.Name(), prefix, len) == 0) walk.RemoveCurrent();
}

// Active emulation overrides locks: while any emulation entry remains, the player counts as
// unlocked.
bool PlayerPony::IsControlLocked() const { return locks_.Count() > 0 && emulation_.Count() == 0; }

// releaseLatch is left as it was.
void PlayerPony::ClearControlStates() {
    for (ControlRecord& c : controls_) {
        c.pressed = false;
        c.released = false;
        c.held = false;
    }
}

// Only movement slots are cleared, so weapon-select and shoulder controls keep their states during
// a move lock.
void PlayerPony::ClearMovementRecords() {
    for (int s : {kUp, kDown, kLeft, kRight, kJump, kDash, kShoot}) {
        if (slotIndex_[s] < 0) continue;
        ControlRecord& c = controls_[static_cast<size_t>(slotIndex_[s])];
        c.pressed = c.released = c.held = false;
    }
}

// Replaces any running emulation of that control; ticks of 0 or less only cancels it.
void PlayerPony::SetEmulation(const char* name, int32_t ticks) {
    if (!name) return;
    while (emulation_.IndexOfName(name) >= 0) emulation_.RemoveByName(name);
    if (ticks > 0) emulation_.Add(name, new int32_t(ticks));
}

// Each tick takes exactly one of three sources: a lock blanks every state, active emulation
// overrides, otherwise the manager's live states are copied.
void PlayerPony::ControlIntake() {
    ControlManager* manager = GetControlManager();
    // Only a change in control count rebuilds the mirror; names are taken in the manager's list
    // order, which the positional copy below depends on.
    if (manager && static_cast<int>(controls_.size()) != manager->ControlCount()) {
        controls_.clear();
        for (auto walk = manager->GetControlList().StartWalk(); walk.Next();) {
            ControlRecord record;
            record.name = walk.Name();
            controls_.push_back(record);
        }
        RebuildControlSlots();
    }

    lockedThisTick_ = IsControlLocked();
    if (lockedThisTick_) {
        ClearControlStates();
        return;
    }
    if (emulation_.Count() > 0) {
        // Counting down comes before applying. SetEmulation("Jump", 3): tick 1 goes 3 to 2 and
        // presses, tick 2 goes 2 to 1 and holds, tick 3 reaches 0, removes it and reports a
        // release.
        for (auto walk = emulation_.StartWalk(); int32_t* ticks = walk.Next();)
            if (--*ticks <= 0) walk.RemoveCurrent();
        for (ControlRecord& c : controls_) {
            if (emulation_.IndexOfName(c.name.c_str()) >= 0) {
                // pressed is true only on the first emulated tick, when held was still false.
                c.pressed = !c.held;
                c.held = true;
                c.released = false;
            } else if (c.held) {
                c.released = true;
                c.releaseLatch = true;
                c.held = false;
                c.pressed = false;
            } else {
                // Edges last one tick, as they do with real input.
                c.pressed = false;
                c.released = false;
            }
        }
        // While emulation runs, the manager's live states are not copied at all.
        return;
    }
    if (!manager) return;
    size_t i = 0;
    // Copies by position, assuming controls_ follows the manager's list order; manager entries
    // past controls_.size() are skipped.
    for (auto walk = manager->GetControlList().StartWalk(); Control* c = walk.Next(); ++i) {
        if (i >= controls_.size()) break;
        ControlRecord& r = controls_[i];
        r.pressed = c->pressed;
        r.released = c->released;
        r.held = c->held;
        r.releaseLatch = c->releasedSincePress;
    }
}

// --- Shared helpers ----------------------------------------------------------------

void PlayerPony::PlaySound(const char* name) {
    if (AudioManager* audio = GetAudioManager()) audio->PlaySound(name);
}

// nearZones_ is shared scratch space, overwritten by every ZonesNear call here and in ModeUpdate
// and SlideFriction.
bool PlayerPony::OverlapsAny(SpecialList list) {
    EntityManager* entities = GetEntityManager();
    if (!entities) return false;
    entities->ZonesNear(list, box_, nearZones_);
    for (RootEntity* e : nearZones_) {
        if (!HasArea(e)) continue;
        H zone;
        e->GetHitbox(zone);
        if (HitboxesOverlap(zone, box_)) return true;
    }
    return false;
}

// Wind comes from two Lua globals, the angle in degrees turned into radians by 0.017453. Strength
// 0.2 at angle 180 gives vx_ -0.2 and vy_ about 0. The clamp only bounds vx_, to plus or minus
// dashSpeed_.
void PlayerPony::Wind(bool clamp) {
    LuaManager* lua = GetLuaManager();
    if (!lua) return;
    const float strength = lua->GetGlobalNumberOrZero("gfWindStrength");
    if (strength == 0.0f) return;
    const float angle = lua->GetGlobalNumberOrZero("gfWindAngle") * 0.017453f;
    vx_ += std::cos(angle) * strength;
    vy_ += std::sin(angle) * strength;
    if (clamp) {
        if (vx_ > dashSpeed_) vx_ = dashSpeed_;
        if (vx_ < -dashSpeed_) vx_ = -dashSpeed_;
    }
}

// --- Contact probe -----------------------------------------------------------------

void PlayerPony::ProbeContacts() {
    // Hand-over: the player-moving flag for one-way moving platforms is set around this probe.
    const int x1 = Trunc(box_[H::kLeft]), y1 = Trunc(box_[H::kTop]);
    // Box edges are truncated to pixels. Each probe tests the column or row just outside the box,
    // stopping at the first solid pixel.
    const int x2 = Trunc(box_[H::kRight]), y2 = Trunc(box_[H::kBottom]);

    leftBlocked_ = false;
    // The left side is tested at x1 - 1 over rows y1 to y2 - 2, leaving out the bottom two rows;
    // the right side below is tested at x2 itself.
    for (int y = y1; y <= y2 - 2 && !leftBlocked_; ++y) leftBlocked_ = IsWorldPixelSolid(x1 - 1, y);
    ceiling_ = false;
    for (int x = x1; x <= x2 - 1 && !ceiling_; ++x) ceiling_ = IsWorldPixelSolid(x, y1 - 1);
    rightBlocked_ = false;
    for (int y = y1; y <= y2 - 2 && !rightBlocked_; ++y) rightBlocked_ = IsWorldPixelSolid(x2, y);

    MovementSwitches& sw = GetMovementSwitches();
    // The ground test needs ladder tops solid and downward movement, so those two switches are
    // forced and then put back; the other switches stay as they are.
    const MovementSwitches saved = sw;
    sw.ladderTopsSolid = true;
    sw.movingDown = true;
    onGround_ = false;
    // Ground is the pixel row y2 under columns x1 to x2 - 1.
    for (int x = x1; x <= x2 - 1 && !onGround_; ++x) onGround_ = IsWorldPixelSolid(x, y2);
    sw.ladderTopsSolid = saved.ladderTopsSolid;
    sw.movingDown = saved.movingDown;
    // While rising or moving up, onGround_ is false even if the foot row touches solid pixels.
    if (rising_ || vy_ < 0.0f) onGround_ = false;

    // The near-wall look-ahead widens from 6 to 12 pixels toward the direction of travel. Moving
    // left scans x1 - 12 to x1 - 1; moving right scans x2 to x2 + 10, otherwise x2 to x2 + 4.
    const int rl = vx_ < 0.0f ? 12 : 6;
    wallNearLeft_ = false;
    for (int x = x1 - rl; x <= x1 - 1 && !wallNearLeft_; ++x)
        for (int y = y1; y <= y2 - 3 && !wallNearLeft_; ++y) wallNearLeft_ = IsWorldPixelSolid(x, y);
    const int rr = vx_ > 0.0f ? 12 : 6;
    wallNearRight_ = false;
    for (int x = x2; x <= x2 + rr - 2 && !wallNearRight_; ++x)
        for (int y = y1; y <= y2 - 3 && !wallNearRight_; ++y) wallNearRight_ = IsWorldPixelSolid(x, y);
    // On slippery ground both near-wall flags read false.
    if (slippery_) wallNearLeft_ = wallNearRight_ = false;
}

// --- Mode update -------------------------------------------------------------------

void PlayerPony::ModeUpdate() {
    // Kept so vertical speed is still zeroed on a tick when the ladder was held at the start but
    // let go during the move step.
    const bool ladderAtStart = onLadder_;
    pressedDash_ = pressedJump_ = pressedFire_ = false;
    const bool wasInWater = inWater_;
    inWater_ = false;

    if (minJumpHold_ > 0) --minJumpHold_;
    // -1 means no move lock. Counting down from N, velocity is zeroed on the tick it reaches -1:
    // from 2 it goes 1, 0, then -1 on the third tick. Sweep is skipped while it is 0 or more.
    if (moveLockTimer_ >= 0) {
        --moveLockTimer_;
        if (moveLockTimer_ == -1) vx_ = vy_ = 0.0f;
    }

    // Water: the water's box counts from 20 below its top.
    if (EntityManager* entities = GetEntityManager()) {
        entities->ZonesNear(SpecialList::kWater, box_, nearZones_);
        for (RootEntity* e : nearZones_) {
            if (!HasArea(e)) continue;
            H zone;
            e->GetHitbox(zone);
            // lastWaterSurface_ gets the unshifted top, while the overlap test uses the lowered
            // box.
            const float surface = zone[H::kTop];
            zone[H::kTop] += 20.0f;
            if (HitboxesOverlap(zone, box_)) {
                inWater_ = true;
                lastWaterSurface_ = surface;
                break;
            }
        }
    }
    // The splash plays both on entering and on leaving water.
    if (inWater_ != wasInWater) {
        // Hand-over: the splash sprite at (x1 - 14, lastWaterSurface_ - 24), "WaterSurfaceSplash" with "WaterSplashAppearance.lua", registered as "Splash".
        PlaySound("Splash");
    }

    // With no control mirror, nothing past the water check runs: no move, no gravity, no sweep.
    if (controls_.empty()) return;

    // -1 means not injured. After 24 ticks the injury ends: the Injury lock goes, charging resumes
    // if Shoot is still held, and invincibility starts.
    if (injuryTimer_ >= 0) {
        ++injuryTimer_;
        if (injuryTimer_ >= 24) {
            injuryTimer_ = -1;
            momentumCarry_ = false;
            RemoveControlLock("Injury");
            if (Held(kShoot) && !rirudarur_ && !charging_) {
                StartCharging();
                ClearShotLatches();
            }
            // A custom value under 1 falls back to 120 ticks.
            invincibilityTimer_ = customInvincibility_ >= 1 ? customInvincibility_ : 120;
        }
    }
    WeaponTicks();

    // When rirudarur_ is set, slippery_ is true whatever the zones are.
    slippery_ = OverlapsAny(SpecialList::kSlip) || rirudarur_;

    if (frozen_) {
        // Each tick counts up to four distinct press groups. With mashCounter_ at 5, pressing
        // Left, Jump and Shoot on one tick leaves 2; below 1 the player thaws. States are cleared
        // afterwards, so mashing never also steers.
        int decrements = 0;
        if (Pressed(kLeft) || Pressed(kRight)) ++decrements;
        if (Pressed(kJump)) ++decrements;
        if (Pressed(kDash)) ++decrements;
        if (Pressed(kShoot) || Pressed(kAltShot)) ++decrements;
        mashCounter_ -= decrements;
        shake_ = decrements > 0;
        if (mashCounter_ < 1) {
            frozen_ = false;
            PlaySound("IceShatterA");
        }
        ClearControlStates();
    }

    if (onLadder_) {
        LadderMove();
    } else {
        ProbeContacts();
        if (onGround_) GroundMove();
        else AirMove();
    }

    // Accelerations and gravity apply after the move step; a ladder now or at the start cancels
    // vertical speed.
    vx_ += accelX_;
    vy_ += gravity_;
    vz_ += accelZ_;
    if (onLadder_ || ladderAtStart) vy_ = 0.0f;
    if (kickTimer_ > 0) --kickTimer_;

    // vx_ is bounded by plus or minus maxSpeedX_, and vy_ lies between jumpVelocity_ and fallCap_.
    if (vx_ > maxSpeedX_) vx_ = maxSpeedX_;
    if (vx_ < -maxSpeedX_) vx_ = -maxSpeedX_;
    if (vy_ < jumpVelocity_) vy_ = jumpVelocity_;
    if (vy_ > fallCap_) vy_ = fallCap_;

    // One-shot pushes are added after the clamps, so they can exceed the caps; they are used up
    // each tick.
    vx_ += pushX_;
    vy_ += pushY_;
    vz_ += pushZ_;
    pushX_ = pushY_ = pushZ_ = 0.0f;

    if (!onLadder_) {
        if (EntityManager* entities = GetEntityManager()) {
            entities->ZonesNear(SpecialList::kPush, box_, nearZones_);
            for (RootEntity* e : nearZones_) {
                if (!HasArea(e)) continue;
                H zone;
                e->GetHitbox(zone);
                if (!HitboxesOverlap(zone, box_)) continue;
                // Only PushZone entities add speed; other entries in the list are skipped.
                auto* push = dynamic_cast<PushZone*>(e);
                if (!push) continue;
                const float px = push->GetPushX(), py = push->GetPushY();
                vx_ += px;
                vy_ += py;
                // A push against the slide momentum eats into it, never past 0.
                if (slideMomentum_ > 0.0f && px < 0.0f) {
                    slideMomentum_ += px;
                    if (slideMomentum_ < 0.0f) slideMomentum_ = 0.0f;
                } else if (slideMomentum_ < 0.0f && px > 0.0f) {
                    slideMomentum_ += px;
                    if (slideMomentum_ > 0.0f) slideMomentum_ = 0.0f;
                }
            }
        }
    }

    // Momentum toward a blocked side is dropped.
    if ((slideMomentum_ < 0.0f && leftBlocked_) || (slideMomentum_ > 0.0f && rightBlocked_)) slideMomentum_ = 0.0f;

    // With no slide momentum the sweep uses the clamped vx_. Otherwise momentum is capped at 1.5
    // times dashSpeed_ and the sum at plus or minus 5: vx_ 2 with momentum 4 steps 5.
    float step = vx_;
    if (slideMomentum_ != 0.0f) {
        const float limit = 1.5f * dashSpeed_;
        if (slideMomentum_ > limit) slideMomentum_ = limit;
        if (slideMomentum_ < -limit) slideMomentum_ = -limit;
        step = vx_ + slideMomentum_;
        if (step > 5.0f) step = 5.0f;
        if (step < -5.0f) step = -5.0f;
    }

    // While dying or move-locked the position does not change.
    if (!dying_ && moveLockTimer_ < 0) Sweep(step);

    // Probed again so the contact flags describe the position after the sweep.
    ProbeContacts();
    knockBackStart_ = false;

    WeaponKeys();

    if (inWater_) {
        ++bubbleTimer_;
        // Hand-over: from 91 on, a 4-in-100 roll spawns "AirBubbles.lua" as "Bubble" by the mouth and restarts the timer.
    }

    if (ControlManager* manager = GetControlManager()) {
        // Resets the manager's release latch on both fire controls; ControlIntake copied it into
        // releaseLatch earlier this tick.
        manager->GetControl("Shoot")->releasedSincePress = false;
        manager->GetControl("AltShot")->releasedSincePress = false;
    }
    BossIntroCharge();
}

// On the ground the sweep climbs slopes, in the air it slides under them. Position is synced
// before and after MoveHitbox, and the shared slope report is reset afterwards.
void PlayerPony::Sweep(float step) {
    UpdatePosition();
    MovementSwitches& sw = GetMovementSwitches();
    sw.climbSlopes = onGround_;
    sw.slideUnderSlopes = !onGround_;
    sw.freeMove = true;
    sw.ladderTopsSolid = true;
    sw.noClimb = false;
    // Hand-over: the player-moving flag for one-way moving platforms is set around this sweep.
    MoveHitbox(step, vy_, vz_, box_);
    UpdatePosition();
    GetSlopeReport() = SlopeReport{};
}

// --- Ground ------------------------------------------------------------------------

float PlayerPony::SlideFriction() {
    // Returns the lowest friction among overlapping slide zones for the direction of motion (right
    // only when vx_ > 0), or 1.0 when none overlap. slideCarry_ follows the zone giving the lowest
    // value and is untouched when none do.
    float f = 1.0f;
    bool found = false;
    if (EntityManager* entities = GetEntityManager()) {
        entities->ZonesNear(SpecialList::kSlide, box_, nearZones_);
        for (RootEntity* e : nearZones_) {
            auto* zone = dynamic_cast<SlideZone*>(e);
            if (!zone || !zone->Overlaps(box_)) continue;
            const float value = vx_ > 0.0f ? zone->GetFrictionRight() : zone->GetFrictionLeft();
            if (!found || value < f) {
                f = value;
                slideCarry_ = zone->IsSuperIcy();
                found = true;
            }
        }
    }
    return f;
}

void PlayerPony::GroundMove() {
    if (!HasMovementControls()) return;
    slopeJumpBonus_ = 0.0f;
    // Under a move lock the movement inputs are blanked, so nothing below steers.
    if (moveLockTimer_ >= 0) ClearMovementRecords();
    standingIdle_ = false;

    const int dirY = DirectionY();
    if (dirY != 0) {
        // Holding up or down at a ladder grabs it and skips the rest of the ground step.
        if (LadderZone* ladder = FindLadder(dirY < 0)) {
            GrabLadder(ladder);
            return;
        }
    }

    const float f = SlideFriction();
    // Only friction below 1 carries momentum; exactly 1 also clears the slide state, while above 1
    // slideMomentum_ is kept.
    momentumCarry_ = f < 1.0f;
    if (f == 1.0f) {
        momentumCarry_ = false;
        slideCarry_ = false;
        slideMomentum_ = 0.0f;
    }

    const int dirX = DirectionX();
    if (dirX != 0) {
        const float sign = static_cast<float>(dirX);  // -1 left, +1 right
        const bool facingThisWay = dirX < 0 ? facingLeft_ : !facingLeft_;
        // Momentum against the held direction wears off.
        const float reduce = GetPlayerTunables().groundReductionKey * (dashing_ ? 2.0f : 1.0f);
        // The reduction doubles while dashing: momentum 0.15 with groundReductionKey 0.1, dashing
        // and holding left, goes to 0.
        if (dirX < 0 && slideMomentum_ > 0.0f) slideMomentum_ = slideMomentum_ - reduce < 0.0f ? 0.0f : slideMomentum_ - reduce;
        if (dirX > 0 && slideMomentum_ < 0.0f) slideMomentum_ = slideMomentum_ + reduce > 0.0f ? 0.0f : slideMomentum_ + reduce;
        DoubleTap(dirX);
        // Turning round mid-dash ends the dash. Setting groundFramesSinceDash_ to 100 lets a new
        // dash start at once, since a start needs more than 4.
        if (!facingThisWay && dashing_) {
            dashing_ = false;
            if (f == 1.0f) vx_ = sign * dashSpeed_;
            idleCounter_ = -1;
            dashFrames_ = -1;
            groundFramesSinceDash_ = 100;
        } else if (facingThisWay) {
            if (dashing_) {
                vx_ = sign * dashSpeed_;
                // On friction above 1 the dash is capped at half dash speed leftwards and a
                // quarter rightwards.
                if (f > 1.0f) {
                    // Uphill on ice-proof ground the dash is held back, more so rightwards.
                    if (dirX < 0 && vx_ < -0.5f * dashSpeed_) vx_ = -0.5f * dashSpeed_;
                    if (dirX > 0 && vx_ > 0.25f * dashSpeed_) vx_ = 0.25f * dashSpeed_;
                }
            } else {
                // Above 1, each tick adds runSpeed_ / f, capped at 0.75 runSpeed_: runSpeed_ 2 and
                // f 2 add 1 per tick up to 1.5. At or below 1 it adds runSpeed_ * f, capped at
                // runSpeed_.
                if (f > 1.0f) {
                    vx_ += sign * (runSpeed_ / f);
                    const float low = 0.75f * runSpeed_;
                    if (dirX < 0 && vx_ < -low) vx_ = -low;
                    if (dirX > 0 && vx_ > low) vx_ = low;
                } else {
                    vx_ += sign * (runSpeed_ * f);
                }
                if (vx_ < -runSpeed_) vx_ = -runSpeed_;
                if (vx_ > runSpeed_) vx_ = runSpeed_;
            }
        }
        // A walker facing the other way only turns this tick.
        facingLeft_ = dirX < 0;
    } else {
        // On normal ground with no direction held the player stops dead; the idle count wraps from
        // 300 back to 4.
        if (f == 1.0f && !dashing_) {
            vx_ = 0.0f;
            standingIdle_ = true;
            if (++idleCounter_ > 299) idleCounter_ = 4;
        }
        if (f > 1.0f && dashing_) {
            const float cap = 0.25f * dashSpeed_;
            if (vx_ > cap) vx_ = cap;
            if (vx_ < -cap) vx_ = -cap;
        }
        if (f != 1.0f && !dashing_) {
            standingIdle_ = true;
            if (++idleCounter_ > 299) idleCounter_ = 4;
            // On non-normal friction, speed decays toward 0 by runSpeed_ * f per tick.
            vx_ = MoveToward0(vx_, runSpeed_ * f);
        }
        // The double-tap window also ages while no direction is held, between the two taps.
        if (tapCounter_ >= 0) ++tapCounter_;
    }

    // Slopes on slippery ground pull the player down them.
    const int footRow = static_cast<int>(std::lround(box_[H::kBottom]));
    // Foot row and pixel span for the sideways slope test below.
    const int x1 = Trunc(box_[H::kLeft]), x2 = Trunc(box_[H::kRight]);
    if (f != 1.0f) {
        // Only off normal friction: if the foot row is free two pixels to the left, the player is
        // pulled left and momentum drops by 0.5, and the same holds rightwards. Otherwise momentum
        // decays by groundReductionNoKey.
        if (RowFree(footRow, x1 - 2, x2 - 2)) {
            vx_ -= 2.0f * runSpeed_ * f;
            slideMomentum_ -= 0.5f;
        } else if (RowFree(footRow, x1 + 2, x2 + 2)) {
            vx_ += 2.0f * runSpeed_ * f;
            slideMomentum_ += 0.5f;
        } else if (slideMomentum_ != 0.0f) {
            slideMomentum_ = MoveToward0(slideMomentum_, GetPlayerTunables().groundReductionNoKey);
        }
    }

    // Ground dash.
    if (dashAllowed_) {
        // Counts ground ticks since the last dash; a new dash needs more than 4.
        ++groundFramesSinceDash_;
        if ((Pressed(kDash) || tapTriggered_) && !rirudarur_ && !dashing_ && groundFramesSinceDash_ > 4) {
            groundFramesSinceDash_ = 0;
            dashing_ = true;
            dashFrames_ = 0;
            // Button dashes store 0, so DoubleTapDirectionHeld returns false for them; tap dashes
            // keep their direction.
            tapDashDir_ = Pressed(kDash) ? 0 : tapDir_;
            // Above friction 1, speed is left to the earlier clamps.
            if (f <= 1.0f) vx_ = facingLeft_ ? -dashSpeed_ : dashSpeed_;
            // Hand-over: "Data/Scripts/Sprites/DashKickup.lua" is spawned here.
            PlaySound("Dash");
            pressedDash_ = true;
        }
        tapTriggered_ = false;
        // A dash lasts only while Dash is held, or the tap direction for a tap dash.
        if (dashing_ && !Held(kDash) && !DoubleTapDirectionHeld() && !rirudarur_) dashing_ = false;
    }
    if (dashing_) {
        groundFramesSinceDash_ = 0;
        // A dash ends on meeting a wall on the facing side, or after 36 frames.
        if ((facingLeft_ && leftBlocked_) || (!facingLeft_ && rightBlocked_)) {
            dashing_ = false;
        } else {
            if (f <= 1.0f) vx_ = facingLeft_ ? -dashSpeed_ : dashSpeed_;
            // Hand-over: every 4th dash frame after the 4th spawns "Data/Scripts/Sprites/DustCloud.lua".
            if (++dashFrames_ >= 36) dashing_ = false;
        }
        // -1 throughout a dash; it counts up once the dash has ended.
        dashEndCounter_ = -1;
    } else if (dashEndCounter_ >= 0) {
        ++dashEndCounter_;
    }

    // Landing state.
    rising_ = falling_ = wallSliding_ = false;
    // Standing on ground resets all airborne state, gravity and fall cap.
    wallSlideFrames_ = -1;
    gravity_ = normalGravity_;
    fallCap_ = normalMaxFall_;
    dashJump_ = false;
    // With Wings, each ground tick refills the air dash.
    if (HasUpgrade(kWings)) airDashAvailable_ = true;
    // Only a counter at -1 reaches 0 here, which marks the landing tick: a dash with no direction
    // held stops dead, Land plays and the tap count resets.
    if (++framesSinceLanding_ == 0) {
        if (dashing_ && dirX == 0) vx_ = 0.0f;
        dashing_ = false;
        PlaySound("Land");
        tapCounter_ = -1;
    }

    // Jump.
    airFrames_ = -1;
    // A jump sets minJumpHold_ to 3 and turns an active dash into a dash jump. A slope bonus of -1
    // or +1 is set when jumping down a slope in the direction of motion.
    if (Pressed(kJump)) {
        minJumpHold_ = 3;
        rising_ = true;
        airFrames_ = 0;
        vy_ = jumpVelocity_;
        pressedJump_ = true;
        if (dashing_) {
            dashJump_ = true;
            dashing_ = false;
            dashFrames_ = -1;
        }
        PlaySound("Jump");
        if (RowFree(footRow, x1 - 2, x2 - 2) && vx_ < 0.0f) slopeJumpBonus_ = -1.0f;
        else if (RowFree(footRow, x1 + 2, x2 + 2) && vx_ > 0.0f) slopeJumpBonus_ = 1.0f;
    } else {
        // Without a jump, vertical speed is zeroed, so only this tick's gravity from ModeUpdate
        // moves the player down.
        vy_ = 0.0f;
    }

    // With Boots, wind does not act on the ground.
    if (!HasUpgrade(kBoots)) Wind(true);

    if (shootPoseTimer_ >= 0) ++shootPoseTimer_;
    BusterTimers();
    ShootingStep();
    KnockBack();
    if (idleCounter_ >= 0) ++idleCounter_;
}

// --- Double tap --------------------------------------------------------------------

void PlayerPony::DoubleTap(int dir) {
    // A setting turns double-tap off entirely.
    if (!doubleTapSetting_) return;
    const int slot = dir < 0 ? kLeft : kRight;
    // Facing the other way stops a running count.
    if ((dir < 0) != facingLeft_) {
        tapCounter_ = -1;
        tapTriggered_ = false;
    }
    if (Pressed(slot)) {
        // A press starts a new count if none is running, the direction changed, or 20 or more
        // ticks have passed. A second press before then triggers: pressing Right again at count 7
        // sets tapTriggered_.
        if (tapCounter_ < 0 || tapDir_ != dir || tapCounter_ >= 20) {
            tapCounter_ = 0;
            tapDir_ = dir;
        } else {
            tapTriggered_ = true;
            tapCounter_ = -1;
        }
    } else if (tapCounter_ >= 0) {
        ++tapCounter_;
    }
}

bool PlayerPony::DoubleTapDirectionHeld() const {
    // While Dash is being released, this reads false for a tap dash too.
    if (tapDashDir_ == 0 || Released(kDash)) return false;
    return Held(tapDashDir_ < 0 ? kLeft : kRight);
}

// --- Knock-back --------------------------------------------------------------------

void PlayerPony::KnockBack() {
    // away is the opposite of facing: facing left pushes right.
    const float away = facingLeft_ ? knockBackSpeed_ : -knockBackSpeed_;
    // Applied once, at the start. Chest cuts the vertical launch to 75%, so -4 becomes -3.
    if (knockBackStart_) {
        vx_ = away;
        dashJump_ = false;
        momentumCarry_ = true;
        vy_ = knockBackVelocity_;
        if (HasUpgrade(kChest)) vy_ = vy_ * 0.75f;
        knockBackStart_ = false;
        // A hit in the air cancels kicks, restores gravity and sets dashFrames_ to 1000; on the
        // ground the double shot is dropped.
        if (!onGround_) {
            kicking_ = kickLeft_ = kickRight_ = false;
            gravity_ = normalGravity_;
            dashFrames_ = 1000;
        } else {
            DropDoubleShot();
        }
    }
    // For the whole injury the player keeps being pushed away each tick.
    if (injuryTimer_ >= 0) {
        vx_ = away;
        if (!onGround_) momentumCarry_ = true;
    }
}

// --- Teleport-in -------------------------------------------------------------------

void PlayerPony::TeleportTick() {
    // Health is held full while teleporting in. At tick 45 the fade is 0.5; from tick 90 on, -1 is
    // passed.
    ++spawnCounter_;
    health_ = maxHealth_;
    // The level fades in from black over the first 90 ticks; the "Ready" word
    // blinks meanwhile (DrawReadyWord).
    if (GUIManager* gui = GetGUIManager()) {
        if (spawnCounter_ < 90)
            gui->SetLevelFade(1.0f - static_cast<float>(spawnCounter_) / 90.0f);
        else
            gui->SetLevelFade(-1.0f);
    }
    // The sound plays at tick 100, and teleport-in ends at 180.
    if (spawnCounter_ == 100) PlaySound("TeleportIn");
    if (spawnCounter_ >= 180) {
        spawning_ = false;
        // Clearing every lock keeps only the cutscene lock, if it was there.
        const bool cutscene = HasControlLock("Cutscene Lock");
        locks_.Clear();
        if (cutscene) AddControlLock("Cutscene Lock");
        // Probes so onGround_ is valid. Setting framesSinceLanding_ to 100 keeps GroundMove's
        // landing branch, which fires only at 0, from running.
        ProbeContacts();
        facingLeft_ = false;
        if (onGround_) {
            standingIdle_ = true;
            framesSinceLanding_ = 100;
        }
    }
}
