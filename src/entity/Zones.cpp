/*
 * Holds the behaviour of the zone family, which are rectangles kept in the entity manager's
 * special lists. RootZone keeps the four edges and the centre, and SetRectangle tells the moved
 * hooks so the zone grid can file the zone again. The other zone classes add checks on top of
 * RootZone's edges, or in two cases a tick-based expiry that only asks for destruction. WaterZone
 * draws a translucent body and looks up its waterline animation from the data library on every
 * Render call.
 */
#include "entity/Zones.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_opengl.h>

#include <cmath>
#include <cstdio>

#include "core/GlobalState.h"
#include "physics/Collision.h"
#include "resource/Bitmap.h"
#include "resource/CorvelAnimation.h"
#include "resource/TextureUpload.h"
#include "script/DataLibrary.h"

// --- RootZone ------------------------------------------------------------------

namespace {

// Shares the hook list type with the destroyed hooks, but it is only called from SetRectangle.
DestroyedHooks<RootZone> g_zoneMovedHooks;

}  // namespace

void AddZoneMovedHook(ZoneMovedHook hook, void* context) { g_zoneMovedHooks.Add(hook, context); }

void RemoveZoneMovedHook(ZoneMovedHook hook, void* context) { g_zoneMovedHooks.Remove(hook, context); }

RootZone::RootZone() {
    type = ObjectType::kZone;
    name_ = "Unnamed Zone";
}

void RootZone::GetPosition(float& x, float& y, float& z) {
    x = centreX_;
    y = centreY_;
    z = 0.0f;
}

void RootZone::GetHitbox(HitboxRecord& out) {
    out[HitboxRecord::kLeft] = left_;
    out[HitboxRecord::kTop] = top_;
    out[HitboxRecord::kRight] = right_;
    out[HitboxRecord::kBottom] = bottom_;
}

bool RootZone::ContainsPoint(float x, float y) const {
    return left_ <= x && x <= right_ && top_ <= y && y <= bottom_;
}

void RootZone::SetRectangle(float left, float top, float right, float bottom) {
    left_ = left;
    top_ = top;
    right_ = right;
    bottom_ = bottom;
    // The centre is the midpoint, found as left plus half the width: left 10 and right 30 give 20.
    centreX_ = left + (right - left) / 2.0f;
    centreY_ = top + (bottom - top) / 2.0f;
    // Only a zone in a list can be filed anywhere.
    if (GetOwner()) g_zoneMovedHooks.Call(this);
}

bool RootZone::Overlaps(const HitboxRecord& box) const {
    // Builds the same record GetHitbox would, so the overlap test here is the one the zone grid
    // models when it truncates the edges.
    HitboxRecord mine;
    mine[HitboxRecord::kLeft] = left_;
    mine[HitboxRecord::kTop] = top_;
    mine[HitboxRecord::kRight] = right_;
    mine[HitboxRecord::kBottom] = bottom_;
    return HitboxesOverlap(mine, box);
}

void RootZone::RenderOutline() {
    if (!DrawingWithGL()) return;
    // The translate and its inverse must stay paired, or every later drawing is shifted by the
    // zone's corner.
    glTranslatef(left_, top_, 0.0f);
    RenderHitboxRect(left_, top_, right_, bottom_);
    glTranslatef(-left_, -top_, 0.0f);
}

// --- Checkpoint ----------------------------------------------------------------

Checkpoint::Checkpoint() {
    type = ObjectType::kCheckpoint;
    name_ = "Checkpoint";
}

bool Checkpoint::SetRespawnLocation(float x, float y) {
    // NaN fails both comparisons with 0, so a NaN coordinate gets past these two checks and is
    // caught by the self-inequality test below.
    if (x < 0.0f) {
        std::fprintf(stderr, "Error, checkpoint %s was given negative X value.\n", name_.c_str());
        return false;
    }
    if (y < 0.0f) {
        std::fprintf(stderr, "Error, checkpoint %s was given negative Y value.\n", name_.c_str());
        return false;
    }
    // A NaN has no place in the level: refused like a negative value, so
    // the respawn never drops the player nowhere.
    if (x != x || y != y) {
        std::fprintf(stderr, "Error, checkpoint %s was given %c value nan.\n", name_.c_str(), x != x ? 'X' : 'Y');
        return false;
    }
    // The previous value is passed along with the new one; both axes are stored only after both
    // have passed the checks.
    respawnX_ = ClampCoordinate(x, respawnX_);
    respawnY_ = ClampCoordinate(y, respawnY_);
    return true;
}

void Checkpoint::SetCameraLocation(float x, float y) {
    cameraX_ = ClampCoordinate(x, cameraX_);
    cameraY_ = ClampCoordinate(y, cameraY_);
}

// --- DamageZone ----------------------------------------------------------------

DamageZone::DamageZone() {
    type = ObjectType::kDamageZone;
    name_ = "Unnamed Damage Zone";
}

bool DamageZone::DeathPitTest(const HitboxRecord& box) const {
    // Both tests are needed. With the zone's top at 400, a box whose top is at 399 still overlaps
    // but has not fallen in, so the result is false.
    return Overlaps(box) && box[HitboxRecord::kTop] >= top_;
}

void DamageZone::Render() { RenderOutline(); }

// --- LadderZone ----------------------------------------------------------------

LadderZone::LadderZone() {
    type = ObjectType::kLadderZone;
    name_ = "Unnamed Ladder";
}

bool LadderZone::IsSolidAt(int x, int y) {
    const MovementSwitches& sw = GetMovementSwitches();
    // The switches are read first, so the edge comparisons run only while both are on.
    return sw.ladderTopsSolid && sw.movingDown && TopRowHolds(x, y);
}

void LadderZone::Render() { RenderOutline(); }

// --- PushZone ------------------------------------------------------------------

PushZone::PushZone() {
    type = ObjectType::kPushZone;
    name_ = "Unnamed Pusher";
}

// --- Expiry --------------------------------------------------------------------

bool ZoneExpired(int32_t expiryTick) {
    // Any negative tick never expires. With an expiry tick of 500, tick 499 gives false and tick
    // 500 gives true.
    return expiryTick >= 0 && static_cast<int64_t>(Global().tickCount) >= expiryTick;
}

int32_t ZoneExpiryAfter(int32_t lifetime) {
    // The sum is taken in 64 bits and then clamped. A tick count of 2,147,483,000 plus a lifetime
    // of 1000 gives 2,147,484,000, which is stored as INT32_MAX.
    const int64_t tick = static_cast<int64_t>(Global().tickCount) + lifetime;
    if (tick > INT32_MAX) return INT32_MAX;
    if (tick < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(tick);
}

// --- SlideZone -----------------------------------------------------------------

SlideZone::SlideZone() {
    type = ObjectType::kSlideZone;
    name_ = "Unnamed Slider";
}

// NaN fails the comparison with 0, so it is stored as 0 just like -0.5.
void SlideZone::SetFrictionLeft(float friction) { frictionLeft_ = friction > 0.0f ? friction : 0.0f; }

void SlideZone::SetFrictionRight(float friction) { frictionRight_ = friction > 0.0f ? friction : 0.0f; }

void SlideZone::UpdateSpecial() {
    // Only marks the zone; the destruction itself happens later and elsewhere.
    if (ZoneExpired(expiryTick_)) SetDestruct(true);
}

void SlideZone::Render() { RenderOutline(); }

// --- SlipZone ------------------------------------------------------------------

SlipZone::SlipZone() {
    type = ObjectType::kSlipZone;
    name_ = "Unnamed Slipper";
}

void SlipZone::UpdateSpecial() {
    if (ZoneExpired(expiryTick_)) SetDestruct(true);
}

// --- WaterZone -----------------------------------------------------------------

WaterZone::WaterZone() {
    type = ObjectType::kWaterZone;
    name_ = "Unnamed Water";
}

void WaterZone::Update() { ++animationTimer_; }

namespace {

// The waterline animation, or null (quietly: a level without it draws the
// body alone).
CorvelAnimation* FindWaterline() {
    DataLibrary* library = Global().dataLibrary;
    if (!library) return nullptr;
    // The previous suppression setting is saved and restored, so a missing entry prints nothing
    // and the caller's setting is left unchanged.
    const bool quiet = library->ErrorsSuppressed();
    library->SetSuppressErrors(true);
    RootObject* entry = library->GetEntry(WaterZone::kWaterlineAnimation);
    library->SetSuppressErrors(quiet);
    // The result is null when the entry is absent or is not an animation.
    return dynamic_cast<CorvelAnimation*>(entry);
}

}  // namespace

void WaterZone::Render() {
    if (!DrawingWithGL()) return;
    // Saves the enable, blend and current-colour state that the settings below change; glPopAttrib
    // at the end restores it.
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_ALPHA_TEST);
    // Pixels with zero alpha are skipped entirely.
    glAlphaFunc(GL_GREATER, 0.0f);

    // The body, below the waterline.
    glDisable(GL_TEXTURE_2D);
    glColor4f(0.15f, 0.7f, 1.0f, 0.15f);
    glBegin(GL_QUADS);
    // The body starts 3 pixels below the top edge, leaving that strip for the waterline.
    glVertex2f(left_, top_ + 3.0f);
    glVertex2f(right_, top_ + 3.0f);
    glVertex2f(right_, bottom_);
    glVertex2f(left_, bottom_);
    glEnd();
    glEnable(GL_TEXTURE_2D);
    // Resets to opaque white so the waterline frames are drawn untinted.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);

    // The waterline, one frame after another along the top edge, at
    // x = left, left + frame width, ... while x < right. Counted rather than
    // stepped, so neither a frame without a width nor a rectangle too wide
    // for float steps can stall the frame.
    const CorvelAnimation* waterline = FindWaterline();
    if (Bitmap* frame = waterline ? waterline->FrameAt(animationTimer_) : nullptr) {
        constexpr double kMaxFrames = 65536.0;
        const float step = static_cast<float>(frame->GetFrameWidth());
        const double span = static_cast<double>(right_) - static_cast<double>(left_);
        double count = 0.0;
        // A span of 100 with 32-pixel frames gives ceil(3.125), which is 4 frames, at left, left +
        // 32, left + 64 and left + 96. A zero width draws one frame, and an empty or inverted span
        // draws none.
        if (span > 0.0) count = step > 0.0f ? std::ceil(span / step) : 1.0;
        // Written as a negated comparison so that an infinite or NaN count is also capped at
        // kMaxFrames.
        if (!(count <= kMaxFrames)) count = kMaxFrames;
        for (int i = 0; i < static_cast<int>(count); ++i) frame->Draw(left_ + static_cast<float>(i) * step, top_, 0);
    }
    glPopAttrib();
}
