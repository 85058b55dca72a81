// The player off the ground: the air move, the wall slide and kick, the air
// dash and ladders.

#include <cmath>

#include "actor/PlayerPony.h"
#include "core/GlobalState.h"
#include "entity/EntityManager.h"
#include "entity/Zones.h"
#include "physics/Collision.h"

using H = HitboxRecord;

namespace {

// Moves v toward zero by `by` without crossing it. For example, Toward0(0.4, 0.5) gives 0 and
// Toward0(-2, 0.5) gives -1.5; zero stays zero.
float Toward0(float v, float by) {
    if (v > 0.0f) return v - by < 0.0f ? 0.0f : v - by;
    if (v < 0.0f) return v + by > 0.0f ? 0.0f : v + by;
    return v;
}

// Returns null when there is no entity manager. CurrentLadder walks this list to find the held
// ladder by its id.
EntityList* LadderList() {
    EntityManager* entities = GetEntityManager();
    return entities ? entities->GetSpecialList(SpecialList::kLadder) : nullptr;
}

}  // namespace

// --- Air ---------------------------------------------------------------------------

void PlayerPony::AirMove() {
    // Without movement controls none of the air step below runs, so there is no ladder grab, wall
    // slide, dash, water scaling or shooting.
    if (!HasMovementControls()) return;
    if (moveLockTimer_ >= 0) ClearMovementRecords();
    // A positive minJumpHold_ counts as a held jump. WallKick sets it to 3 and keeps it at 2 or
    // more, so a kick's rise survives a released button.
    const bool jumpHeld = Held(kJump) || minJumpHold_ > 0;

    // A dash jump keeps dash speed through the air. Turning against the facing below drops it back
    // to run speed.
    float airSpeed = dashJump_ ? dashSpeed_ : runSpeed_;
    groundFramesSinceDash_ = 100;
    // framesSinceLanding_ is set to -1 on every air tick further down, so 0 or more here means the
    // previous tick was not an air tick. That includes the 100 that LadderMove sets when climbing
    // off the top.
    const bool firstAirTick = framesSinceLanding_ >= 0;
    // Running off a ledge ends a ground dash.
    if (firstAirTick) dashing_ = false;
    standingIdle_ = false;

    const int dirY = DirectionY();
    // A held vertical direction grabs a ladder found by FindLadder and ends the air step for this
    // tick. Up looks for a ladder reaching above the feet; down looks for one the player stands
    // on.
    if (dirY != 0) {
        if (LadderZone* ladder = FindLadder(dirY < 0)) {
            GrabLadder(ladder);
            return;
        }
    }

    // During a double shot the direction buffered at its start counts as held.
    int dirX = DoubleShotDirection() != 0 ? DoubleShotDirection() : DirectionX();
    // Holding toward the wall being kicked off counts as no direction.
    if ((dirX < 0 && kickLeft_) || (dirX > 0 && kickRight_)) dirX = 0;
    // Slide momentum pointing against the held direction is cut by airReduction per tick, doubled
    // while dashing, and never crosses zero.
    if (dirX != 0) {
        const bool facingThisWay = dirX < 0 ? facingLeft_ : !facingLeft_;
        const float reduce = GetPlayerTunables().airReduction * (dashing_ ? 2.0f : 1.0f);
        if (dirX < 0 && slideMomentum_ > 0.0f) slideMomentum_ = slideMomentum_ - reduce < 0.0f ? 0.0f : slideMomentum_ - reduce;
        if (dirX > 0 && slideMomentum_ < 0.0f) slideMomentum_ = slideMomentum_ + reduce > 0.0f ? 0.0f : slideMomentum_ + reduce;
        DoubleTap(dirX);
        // Turning against the facing cancels a pending double-tap, the dash and the dash jump, so
        // this tick already uses run speed.
        if (!facingThisWay) {
            tapCounter_ = -1;
            tapTriggered_ = false;
            dashing_ = false;
            airSpeed = runSpeed_;
            dashJump_ = false;
        }
        // During a kick's first frames (wallKickFrames_ 0 or 1) the stick leaves vx_ and the
        // facing alone; from later frames on the player steers again.
        if (!(kicking_ && (wallKickFrames_ == 0 || wallKickFrames_ == 1))) {
            vx_ = static_cast<float>(dirX) * airSpeed;
            // The slope bonus is added only when it points the way being held. For example, dirX
            // 1, air speed 2 and bonus 0.5 give vx_ 2.5, while a bonus of -0.5 is ignored.
            if (dirX < 0 && slopeJumpBonus_ < 0.0f) vx_ += slopeJumpBonus_;
            if (dirX > 0 && slopeJumpBonus_ > 0.0f) vx_ += slopeJumpBonus_;
            facingLeft_ = dirX < 0;
            momentumCarry_ = false;
        }
    } else {
        // With no direction held, a dash whose slide momentum points against the facing bleeds it
        // by 0.15 per tick.
        if (dashing_ && ((facingLeft_ && slideMomentum_ > 0.0f) || (!facingLeft_ && slideMomentum_ < 0.0f)))
            slideMomentum_ = Toward0(slideMomentum_, 0.15f);
        // Horizontal speed stops at once unless a momentum or slide carry is active.
        if (!momentumCarry_ && !slideCarry_) vx_ = 0.0f;
        if (tapCounter_ >= 0) ++tapCounter_;
    }

    // WallSlide sets gravity_ and fallCap_ on every tick, to either the slide values or the normal
    // ones. The dash and water adjustments below must therefore come after it.
    WallSlide();

    // Momentum pushing into a blocked side bleeds by 0.5 per tick.
    if ((slideMomentum_ < 0.0f && leftBlocked_) || (slideMomentum_ > 0.0f && rightBlocked_))
        slideMomentum_ = Toward0(slideMomentum_, 0.5f);

    // AirDash runs after WallSlide. It refuses to start while sliding, and while dashing it zeroes
    // gravity_, overriding the normal gravity WallSlide just restored.
    AirDash();

    // In water the fall cap (only while moving down) and gravity are scaled to 0.55. For example,
    // gravity 0.5 becomes 0.275. Gravity is left alone during a dash, which holds it at 0.
    if (inWater_ && vy_ > 0.0f && !wallSliding_) fallCap_ = 0.55f * normalMaxFall_;
    if (inWater_ && !wallSliding_ && !dashing_) gravity_ = 0.55f * normalGravity_;

    Wind(false);

    if (vy_ < 0.0f && ceiling_) vy_ = 0.0f;
    framesSinceLanding_ = -1;
    // A first air tick without a jump (walking off a ledge) starts falling with airFrames_ at 0.
    // Any other tick counts airFrames_ up.
    if (firstAirTick && !rising_) {
        falling_ = true;
        airFrames_ = 0;
    } else {
        ++airFrames_;
    }
    // Once vertical speed reaches zero or points down, rising ends. airFrames_ restarts only on
    // the tick that falling_ turns on.
    if (vy_ >= 0.0f) {
        rising_ = false;
        if (!falling_) {
            falling_ = true;
            airFrames_ = 0;
        }
    }

    // A released jump stops rising (after the minimum hold).
    if (!jumpHeld && minJumpHold_ == 0 && rising_ && injuryTimer_ < 0) vy_ = 0.0f;

    // shootPoseTimer_ is -1 when there is no shot pose; FireBusterAs sets it to 0 and it counts up
    // from there.
    if (shootPoseTimer_ >= 0) ++shootPoseTimer_;
    BusterTimers();
    if (wallKickCooldown_ > 0) --wallKickCooldown_;

    // WallKick runs after the release check and the cooldown countdown, so a kick can start on the
    // tick its cooldown reaches 0.
    WallKick();

    // Shooting comes after the movement steps, so GetMuzzle reads this tick's dash, slide and kick
    // state.
    ShootingStep();
    KnockBack();
    idleCounter_ = -1;
}

void PlayerPony::WallSlide() {
    const int dirX = DirectionX();
    // Sliding needs the held direction to point into a blocked side.
    const bool into = (dirX < 0 && leftBlocked_) || (dirX > 0 && rightBlocked_);
    // Slides happen only while moving down and not on a slippery surface. Rising along a wall
    // never slides.
    if (vy_ > 0.0f && into && !slippery_) {
        // The counter restarts at -1 on every non-slide tick, so the slide takes hold on the third
        // tick pressed into the wall (-1, 0, 1, 2).
        ++wallSlideFrames_;
        slideMomentum_ = 0.0f;
        slideCarry_ = false;
        if (wallSlideFrames_ >= 2) {
            if (!wallSliding_) PlaySound("Land");
            wallSliding_ = true;
            // Until the counter reaches 12, vy_ is pinned to 0.001 minus the slide gravity. After
            // that it is left to the slide gravity and fall cap.
            if (wallSlideFrames_ < 12) vy_ = 0.001f - wallSlideGravity_;
            dashJump_ = false;
            dashing_ = false;
            // Hand-over: "Data/Scripts/Sprites/DustCloudSlide.lua" at counter values above 8 that are multiples of 6.
            gravity_ = wallSlideGravity_;
            fallCap_ = wallSlideMaxFall_;
            // With wings, every slide tick gives the air dash back.
            if (HasUpgrade(kWings)) airDashAvailable_ = true;
        }
        // Returning here skips the reset below, so gravity_ and fallCap_ keep the slide values.
        return;
    }
    // Leaving a slide without kicking turns the player away from the wall and restarts the fall
    // from a vertical speed of 0.
    if (wallSliding_ && !kicking_) {
        facingLeft_ = !facingLeft_;
        vy_ = 0.0f;
        airFrames_ = 0;
    }
    // Every non-slide tick clears the slide and restores normal gravity and fall cap. AirDash and
    // the water scaling in AirMove may change them again afterwards.
    wallSliding_ = false;
    wallSlideFrames_ = -1;
    gravity_ = normalGravity_;
    fallCap_ = normalMaxFall_;
}

void PlayerPony::WallKick() {
    // A kick needs a wall nearby, a fresh jump press, no kick already running and a spent
    // cooldown. AirMove counts the cooldown down before calling this.
    if ((wallNearLeft_ || wallNearRight_) && Pressed(kJump) && !kicking_ && wallKickCooldown_ <= 0) {
        minJumpHold_ = 3;
        kicking_ = true;
        wallKickFrames_ = 0;
        falling_ = false;
        rising_ = true;
        momentumCarry_ = slideCarry_ = false;
        slideMomentum_ = 0.0f;
        wallKickCooldown_ = wallKickLockout_;
        // kickRight_ marks a kick off the right wall. When walls are near on both sides the facing
        // decides, so facing right kicks off the right wall.
        const bool right = wallNearLeft_ && wallNearRight_ ? !facingLeft_ : wallNearRight_;
        kickRight_ = right;
        kickLeft_ = !right;
        facingLeft_ = !right;  // facing the wall kicked off
        kickTimer_ = 7;
        kickFacingLeft_ = facingLeft_;
        PlaySound("Jump");
        // With wings the kick restores the air dash, unless dash is held; in that case frame 6
        // turns the kick into a dash jump instead.
        if (HasUpgrade(kWings) && !Held(kDash)) airDashAvailable_ = true;
    }
    if (!kicking_) return;
    // The counter reaches 1 on the press tick itself. Frames 1 to 5 are a short cling with no
    // gravity and no horizontal motion, and frame 6 is the jump.
    ++wallKickFrames_;
    if (wallKickFrames_ >= 1 && wallKickFrames_ <= 5) {
        vy_ = -normalGravity_;
        gravity_ = 0.0f;
        vx_ = 0.0f;
        if (minJumpHold_ < 2) minJumpHold_ = 2;
    } else if (wallKickFrames_ == 6) {
        fallCap_ = normalMaxFall_;
        vy_ = wallKickJumpVelocity_;
        falling_ = false;
        if (minJumpHold_ < 2) minJumpHold_ = 2;
        // The kick leaves at twice run speed, or twice dash speed with dash held. For example, run
        // speed 2 off the right wall gives vx_ -4.
        float speed = 2.0f * runSpeed_;
        if (Held(kDash)) {
            speed = 2.0f * dashSpeed_;
            dashJump_ = true;
            airDashAvailable_ = false;
        }
        vx_ = kickRight_ ? -speed : speed;
    } else if (wallKickFrames_ >= 7 && wallKickFrames_ <= 11) {
        if (minJumpHold_ < 2) minJumpHold_ = 2;
    } else if (wallKickFrames_ >= 12) {
        // At frame 12 the kick ends and the stick may again point toward either wall.
        kicking_ = false;
        kickLeft_ = kickRight_ = false;
    }
}

void PlayerPony::AirDash() {
    // No air dash starts or continues while sliding, touching a wall on either side, or during a
    // dash jump.
    if (!dashAllowed_ || wallSliding_ || leftBlocked_ || rightBlocked_ || dashJump_) return;
    // An air dash starts on a dash press or a double-tap and uses up airDashAvailable_. Only a
    // wall slide or kick with wings gives it back.
    if (airDashAvailable_ && (Pressed(kDash) || tapTriggered_) && !rirudarur_ && !dashing_) {
        airDashAvailable_ = false;
        dashing_ = true;
        dashFrames_ = 0;
        // tapDashDir_ is 0 for a button dash and the tap's direction for a double-tap dash.
        tapDashDir_ = Pressed(kDash) ? 0 : tapDir_;
        vx_ = facingLeft_ ? -dashSpeed_ : dashSpeed_;
        // Hand-over: "Data/Scripts/Sprites/DashKickup.lua" is spawned here.
        PlaySound("Dash");
        pressedDash_ = true;
    }
    // A double-tap trigger lasts only for this tick.
    tapTriggered_ = false;
    const bool dashHeld = Held(kDash) || DoubleTapDirectionHeld();
    // Releasing both the dash button and the tapped direction ends the dash once the air dash is
    // spent.
    if (!Held(kDash) && !airDashAvailable_ && !DoubleTapDirectionHeld() && dashing_) dashing_ = false;
    if (!dashing_) return;
    // Running into a wall in the facing direction ends the dash.
    if ((facingLeft_ && leftBlocked_) || (!facingLeft_ && rightBlocked_)) {
        dashing_ = false;
        gravity_ = normalGravity_;
    } else if (dashFrames_ >= 0 && dashFrames_ <= 27 && dashHeld) {
        // Level flight at dash speed lasts while dashFrames_ is 0 to 27, which is 28 ticks
        // counting the start tick.
        vx_ = facingLeft_ ? -dashSpeed_ : dashSpeed_;
        vy_ = 0.0f;
        gravity_ = 0.0f;
        ++dashFrames_;
    } else {
        dashing_ = false;
        gravity_ = normalGravity_;
    }
}

// --- Ladders -----------------------------------------------------------------------

LadderZone* PlayerPony::FindLadder(bool up) {
    EntityManager* entities = GetEntityManager();
    if (!entities) return nullptr;
    // The ladder less its bottom 32 pixels is asked: within the ladder's
    // own rectangle, so the zones near the box hold every ladder it finds.
    entities->ZonesNear(SpecialList::kLadder, box_, nearZones_);
    // The down case shifts the box and sets climbDir_ to 1, so LadderMove keeps climbing down near
    // the top with nothing held. -46 is the draw offset LadderMove uses near the top.
    for (RootEntity* e : nearZones_) {
        auto* ladder = dynamic_cast<LadderZone*>(e);
        if (!ladder) continue;
        H zone;
        ladder->GetHitbox(zone);
        // The ladder's bottom 32 pixels cannot be grabbed.
        zone[H::kBottom] -= 32.0f;
        if (!HitboxesOverlap(zone, box_)) continue;
        const float top = zone[H::kTop];
        if (up) {
            if (top < box_[H::kBottom]) return ladder;
        } else if (top >= box_[H::kBottom]) {
            // Standing on the ladder: step 16 down into it.
            climbDir_ = 1;
            ladderDrawOffset_ = -46.0f;
            box_[H::kTop] -= 10.0f;
            box_[H::kBottom] -= 10.0f;
            box_[H::kY] = (box_[H::kTop] + box_[H::kBottom]) / 2.0f;
            return ladder;
        }
    }
    return nullptr;
}

void PlayerPony::GrabLadder(RootEntity* ladder) {
    if (!ladder) return;
    H zone;
    ladder->GetHitbox(zone);
    onLadder_ = true;
    ladderId_ = ladder->GetId();
    ladderFacingLeft_ = facingLeft_;
    ladderFrames_ = 0;
    climbFrame_ = 0;
    // The box becomes 19 wide around the ladder's centre. For example, a ladder from 100 to 132
    // has centre 116, giving left round(108.5) = 109 and right 128.
    const float centre = (zone[H::kLeft] + zone[H::kRight]) / 2.0f;
    box_[H::kLeft] = std::round(centre - 9.5f + 2.0f);
    box_[H::kRight] = box_[H::kLeft] + 19.0f;
    box_[H::kX] = box_[H::kLeft];
    vx_ = vy_ = vz_ = 0.0f;
    shootPoseTimer_ = -1;
    climbDir_ = 0;
    // Grabbing with the feet within 12 of the ladder top skips the 12-tick settle, so climbing and
    // the ladder shot can start at once.
    if (box_[H::kBottom] <= zone[H::kTop] + 12.0f) ladderFrames_ = 12;
}

void PlayerPony::ReleaseLadder() {
    onLadder_ = false;
    // An id of -1 makes CurrentLadder return null.
    ladderId_ = -1;
    // The top-of-ladder pose draws the body 16 higher; off the ladder the
    // body stands on the box again.
    ladderTopState_ = -1;
    ladderDrawOffset_ = -30.0f;
}

// The held ladder is found again by id on every tick. A ladder gone from the list gives null, and
// LadderMove then lets go.
RootEntity* PlayerPony::CurrentLadder() {
    EntityList* ladders = LadderList();
    if (!ladders || ladderId_ < 0) return nullptr;
    for (auto walk = ladders->StartWalk(); RootEntity* e = walk.Next();)
        if (e->GetId() == ladderId_) return e;
    return nullptr;
}

void PlayerPony::LadderMove() {
    // Climbing moves the box directly; velocities stay at zero.
    vx_ = vy_ = vz_ = 0.0f;
    ++ladderFrames_;
    RootEntity* ladder = CurrentLadder();
    dashing_ = false;
    dashJump_ = false;
    slideMomentum_ = 0.0f;
    if (!ladder || Pressed(kJump)) {
        ReleaseLadder();
        return;
    }
    H zone;
    ladder->GetHitbox(zone);
    const float top = zone[H::kTop], bottom = zone[H::kBottom];

    // Holding both up and down climbs neither way.
    bool up = Held(kUp) && !Held(kDown);
    bool down = Held(kDown) && !Held(kUp);
    // Within 36 of the top, climbDir_ remembers the last direction and keeps it with nothing held.
    // A shot released here is buffered, because LadderShot only fires outside the top zone.
    if (box_[H::kBottom] - top < 36.0f) {
        // Near the top a climb keeps going once started.
        if (up) climbDir_ = -1;
        else if (down) climbDir_ = 1;
        else {
            up = climbDir_ < 0;
            down = climbDir_ > 0;
        }
        if (ShotReleased(kShoot) || ShotReleased(kAltShot)) BufferLadderShot();
    }

    // There is no climbing during the first 12 ticks of a shot pose.
    if (shootPoseTimer_ < 0 || shootPoseTimer_ > 12) {
        if (up && ladderFrames_ >= 12) {
            box_[H::kTop] -= 2.0f;
            box_[H::kBottom] -= 2.0f;
            box_[H::kY] -= 2.0f;
            ++climbFrame_;
            // Once the feet rise within 16 of the top, the player is stood on the ground above it.
            // For example, with the top at 100, feet reaching 116 are set to 74.
            if (box_[H::kBottom] <= top + 16.0f) {
                // Off the top: the next positioning step puts the feet on it.
                box_[H::kBottom] = top - 26.0f;
                box_[H::kTop] = box_[H::kBottom] - height_;
                box_[H::kY] = (box_[H::kTop] + box_[H::kBottom]) / 2.0f;
                ReleaseLadder();
                onGround_ = true;
                framesSinceLanding_ = 100;
                falling_ = rising_ = false;
                airFrames_ = -1;
                standingIdle_ = true;
                return;
            }
        } else if (down && ladderFrames_ >= 12) {
            box_[H::kTop] += 2.0f;
            box_[H::kBottom] += 2.0f;
            box_[H::kY] += 2.0f;
            --climbFrame_;
            const bool floor = RowHasSolid(TruncPixel(box_[H::kBottom]), TruncPixel(box_[H::kLeft]), TruncPixel(box_[H::kRight]));
            // Climbing down lets go when the feet are 32 past the ladder's bottom, or when the box
            // top is 32 below the ladder top with solid ground under the feet.
            if (box_[H::kBottom] - bottom >= 32.0f || (box_[H::kTop] - top >= 32.0f && floor)) {
                ReleaseLadder();
                return;
            }
        }
    }

    // The draw pose follows the feet's depth below the ladder top. For example, with the top at
    // 100, feet at 120 give state 1, feet at 130 give state 0 (both offset -46), and feet at 140
    // give state -1 (offset -30).
    if (box_[H::kBottom] < top + 24.0f) {
        ladderTopState_ = 1;
        ladderDrawOffset_ = -46.0f;
    } else if (box_[H::kBottom] < top + 36.0f) {
        ladderTopState_ = 0;
        ladderDrawOffset_ = -46.0f;
    } else {
        ladderTopState_ = -1;
        ladderDrawOffset_ = -30.0f;
    }
    // The facing follows the stick except during the first 12 ticks of a shot pose.
    if (shootPoseTimer_ < 0 || shootPoseTimer_ > 11) {
        const int dirX = DirectionX();
        if (dirX != 0) facingLeft_ = dirX < 0;
    }
    LadderShot();
}
