/*
 * Runs a 2D camera as a view rectangle in world pixels, with its centre kept in the X and Y slots.
 * Each tick Update applies the mouse-wheel zoom, then either drags the view in mouse mode or,
 * unless locked, follows the player. CenterOn sizes the view from the map zoom and calls Move,
 * which steps one pixel per axis at a time, tests each step against blockers, zones and polygons,
 * then clamps to the boundaries. A pusher picked by FindPusher overrides the target and speed of
 * the next Move only. ApplyTransform/UndoTransform and BeginZoom/EndZoom wrap drawing in pairs.
 */
#include "camera/CorvelCamera2D.h"

#include <allegro5/allegro_opengl.h>

#include "core/GlobalState.h"
#include "entity/EntityManager.h"
#include "physics/Collision.h"
#include "physics/Geometry.h"
#include "platform/ControlManager.h"
#include "platform/OptionsManager.h"
#include "resource/TextureUpload.h"
#include "util/Numbers.h"
#include "world/MapManager.h"

namespace {

using H = HitboxRecord;

// The wheel position while the stage-select screen is up, and the
// "never read" value of the remembered position.
constexpr float kNoWheel = -1000.0f;
// One wheel reading shared by every camera, not kept per camera; ForgetWheelPosition and the
// stage-select screen reset it.
float gPreviousWheel = kNoWheel;

// The camera follows whoever heads the entity manager as its player, asking
// it through the player interface alone.
PlayerEntity* CurrentPlayer() {
    EntityManager* entities = GetEntityManager();
    return entities ? entities->GetPlayer() : nullptr;
}

float MapViewZoom() {
    MapManager* maps = GetMapManager();
    return maps ? maps->GetViewZoom() : 1.0f;
}

float VirtualWidth() { return static_cast<float>(Global().virtualWidth); }
float VirtualHeight() { return static_cast<float>(Global().virtualHeight); }

bool ControlHeld(ControlManager& controls, const char* name) { return controls.GetControl(name)->held; }

// Outlines a w by h rectangle from the current origin, so callers translate first.
void LineLoop(float w, float h) {
    glBegin(GL_LINE_LOOP);
    glVertex2f(0.0f, 0.0f);
    glVertex2f(w, 0.0f);
    glVertex2f(w, h);
    glVertex2f(0.0f, h);
    glEnd();
}

}  // namespace

CorvelCamera2D::CorvelCamera2D() { Reset(); }

CorvelCamera2D::~CorvelCamera2D() = default;

void CorvelCamera2D::ForgetWheelPosition() { gPreviousWheel = kNoWheel; }

// Returns to a fresh camera: one virtual screen at the origin, boundaries equal to that screen,
// default speed, zoom 1 within 1 to 10, and no zones, polygons, pushers or blockers. Mouse mode,
// the lock, the placement count and the shared wheel reading are left as they are.
void CorvelCamera2D::Reset() {
    boundariesSet_ = false;
    ResetZoom();
    SetPolygonsEnabled(false);
    savedPolygonsEnabled_ = false;
    pushers_.Clear();
    blockers_.Clear();
    pusher_ = nullptr;
    view_ = HitboxRecord{};
    view_[H::kRight] = VirtualWidth();
    view_[H::kBottom] = VirtualHeight();
    RecomputeCentre();
    boundLeft_ = 0.0f;
    boundTop_ = 0.0f;
    boundRight_ = VirtualWidth();
    boundBottom_ = VirtualHeight();
    moveSpeed_ = kDefaultMoveSpeed;
    zonesEnabled_ = false;
    savedZonesEnabled_ = false;
    zones_.clear();
    zones_.shrink_to_fit();
}

void CorvelCamera2D::RecomputeCentre() {
    // The centre lives in the X and Y slots. Anything that changes the edges calls this, so
    // following aims at the right point.
    view_[H::kX] = (view_[H::kLeft] + view_[H::kRight]) / 2.0f;
    view_[H::kY] = (view_[H::kTop] + view_[H::kBottom]) / 2.0f;
}

// --- Per tick ----------------------------------------------------------------------

void CorvelCamera2D::Update() {
    // Zoom is read even in mouse mode and while locked. A locked camera outside mouse mode does
    // not move at all.
    UpdateWheelZoom();
    if (mouseMode_) {
        MouseModeStep();
    } else if (!locked_) {
        CenterOnPlayer();
    }
}

void CorvelCamera2D::UpdateWheelZoom() {
    ControlManager* controls = GetControlManager();
    // While the stage-select screen is up the wheel belongs to it: the
    // position is forgotten, so the zoom neither jumps now nor when the
    // screen goes (the first reading after it only sets the start).
    if (!controls || Global().stageSelectActive) {
        gPreviousWheel = kNoWheel;
        return;
    }
    const float current = static_cast<float>(controls->GetMouseZ());
    if (gPreviousWheel == kNoWheel) gPreviousWheel = current;
    // Wheel up lowers the zoom: a reading going from 3 to 5 takes 2 off zoom_, which is then held
    // between zoomMin_ and zoomMax_.
    zoom_ -= current - gPreviousWheel;
    gPreviousWheel = current;
    if (zoom_ <= zoomMin_) zoom_ = zoomMin_;
    if (zoom_ >= zoomMax_) zoom_ = zoomMax_;
}

void CorvelCamera2D::MouseModeStep() {
    ControlManager* controls = GetControlManager();
    if (!controls) return;
    float x = 0.0f, y = 0.0f;
    controls->GetMousePosition(x, y);
    const bool left = ControlHeld(*controls, "MouseLft");
    const bool right = ControlHeld(*controls, "MouseRgt");
    const float previousX = lastMouseX_, previousY = lastMouseY_;
    lastMouseX_ = x;
    lastMouseY_ = y;
    // Restores the saved constraint flags each tick, so the two-button override below lasts one
    // tick only.
    zonesEnabled_ = savedZonesEnabled_;
    polygonsEnabled_ = savedPolygonsEnabled_;
    // Left alone follows the player, right alone drags inside the constraints, both drag through
    // them, and neither does nothing.
    if (left && !right) {
        CenterOnPlayer();
        return;
    }
    // Both buttons: drag through the constraints for this tick.
    if (left && right) {
        zonesEnabled_ = false;
        polygonsEnabled_ = false;
    }
    if (!right) return;
    // Mouse travel is scaled by 1.5 times the zoom, so 10 pixels at zoom 2 move the view 30
    // pixels. A huge speed lets the whole drag happen in this one Move, and the speed is restored
    // after.
    const int32_t savedSpeed = moveSpeed_;
    moveSpeed_ = 100000;
    // A replayed mouse position can be anywhere in the int range.
    Move(TruncToInt((x - previousX) * 1.5f * zoom_), TruncToInt((y - previousY) * 1.5f * zoom_));
    moveSpeed_ = savedSpeed;
}

// --- Following ----------------------------------------------------------------------

void CorvelCamera2D::CenterOnPlayer() {
    PlayerEntity* player = CurrentPlayer();
    if (!player) return;
    float x = 0.0f, y = 0.0f;
    // GetCameraTarget gives the point to centre on, which need not be the player's position.
    player->GetCameraTarget(x, y);
    CenterOn(x, y);
}

void CorvelCamera2D::CenterOn(float x, float y) {
    // Sizes first, so Move's boundary clamp works on the new size. With a 640-wide screen and map
    // zoom 1.5 the view becomes 426 pixels wide (640 / 1.5 = 426.7, truncated).
    const float z = MapViewZoom();
    SetSize(static_cast<float>(TruncToInt(VirtualWidth() / z, Global().virtualWidth)),
            static_cast<float>(TruncToInt(VirtualHeight() / z, Global().virtualHeight)));
    // A target from a script can lie anywhere (or be NaN): the distance is
    // clamped to the int range, and the move still takes at most its
    // steps per tick. NaN asks for no move.
    Move(TruncToInt(x - view_[H::kX]), TruncToInt(y - view_[H::kY]));
}

void CorvelCamera2D::CenterOnBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool keepZoom, bool playerX,
                                 bool playerY) {
    MapManager* maps = GetMapManager();
    if (!keepZoom && maps) {
        // Real division: the box's width in screens, so the zoom can take
        // any value between its limits, not only whole numbers. The zoom
        // approaches the fit in steps of 0.1 around the current one.
        // The width in 64 bits: a box from a script may span the whole int
        // range.
        const float target = static_cast<float>(static_cast<int64_t>(x2) - x1 + 1) / VirtualWidth();
        const float current = maps->GetViewZoom();
        float zoom = target;
        // Lands exactly on the fit when it is within 0.1 of the current zoom, otherwise 0.1 short
        // of it on the current side: a fit of 2.0 from 1.0 gives 1.9, and from 1.95 gives 2.0.
        if (current - 0.1f > target) {
            zoom = target + 0.1f;
        } else if (target > current + 0.1f) {
            zoom = target - 0.1f;
        }
        maps->SetViewZoom(zoom);
    }
    // Read back after the refit, so the player offset below uses the new zoom.
    const float zoom = MapViewZoom();
    HitboxRecord box;
    // The player is looked up only when one of the axes follows it. Without a player both axes
    // fall back to the box centre.
    PlayerEntity* player = (playerX || playerY) ? CurrentPlayer() : nullptr;
    if (player) player->GetHitbox(box);
    const float boxCentreX = (static_cast<float>(x1) + static_cast<float>(x2)) / 2.0f;
    const float boxCentreY = (static_cast<float>(y1) + static_cast<float>(y2)) / 2.0f;
    const float centreX = player && playerX ? (box[H::kLeft] + box[H::kRight]) / 2.0f : boxCentreX;
    // The player sits a little below the middle, 60 screen pixels up.
    const float centreY =
        player && playerY ? (box[H::kTop] + box[H::kBottom] - 120.0f / zoom) / 2.0f : boxCentreY;
    // The vertical target is 60 / zoom world pixels above the player's middle, so at zoom 2 it
    // sits 30 pixels up. Both centres are truncated before CenterOn.
    CenterOn(static_cast<float>(TruncToInt(centreX)), static_cast<float>(TruncToInt(centreY)));
}

void CorvelCamera2D::Move(int32_t dx, int32_t dy) {
    // A pusher replaces the distance on each axis it targets, and the speed with its own steps. A
    // target of -1 on an axis leaves that axis's dx or dy as given.
    int32_t steps = moveSpeed_;
    if (pusher_) {
        if (pusher_->targetLeft != -1.0f) {
            steps = pusher_->steps;
            dx = TruncToInt(pusher_->targetLeft - view_[H::kLeft]);
        }
        if (pusher_->targetTop != -1.0f) {
            steps = pusher_->steps;
            dy = TruncToInt(pusher_->targetTop - view_[H::kTop]);
        }
    }

    // A refused step is not tried again: dx and dy count down either way, so
    // the view moves at most `steps` pixels per axis.
    HitboxRecord candidate = view_;
    // Each step tries one pixel in x, then one in y. With dx = 5, dy = -2 and 3 steps, the view
    // moves 3 right and 2 up, leaving 2 of dx unmet.
    while (steps > 0 && (dx != 0 || dy != 0)) {
        int direction = 0;
        if (dx > 0) {
            candidate[H::kLeft] += 1.0f;
            candidate[H::kRight] += 1.0f;
            candidate[H::kX] += 1.0f;
            --dx;
            direction = 1;
        } else if (dx < 0) {
            candidate[H::kLeft] -= 1.0f;
            candidate[H::kRight] -= 1.0f;
            candidate[H::kX] -= 1.0f;
            ++dx;
            direction = -1;
        }
        // A refused x step is undone before y is tried, so y is tested from the last accepted
        // view.
        if (ViewAllowed(candidate, direction)) view_ = candidate; else candidate = view_;

        if (dy > 0) {
            candidate[H::kTop] += 1.0f;
            candidate[H::kBottom] += 1.0f;
            candidate[H::kY] += 1.0f;
            --dy;
        } else if (dy < 0) {
            candidate[H::kTop] -= 1.0f;
            candidate[H::kBottom] -= 1.0f;
            candidate[H::kY] -= 1.0f;
            ++dy;
        }
        // Vertical steps pass direction 0, so blockers never stop them; zones and polygons still
        // do.
        if (ViewAllowed(candidate, 0)) view_ = candidate; else candidate = view_;
        --steps;
    }

    // Inside the boundaries, size kept. When the level is smaller than the
    // view the right and bottom bounds have the last word.
    const float width = view_[H::kRight] - view_[H::kLeft];
    const float height = view_[H::kBottom] - view_[H::kTop];
    // Clamping comes after the steps, so a view outside its boundaries is pulled back at once,
    // whatever the speed.
    if (boundLeft_ > view_[H::kLeft]) {
        view_[H::kLeft] = boundLeft_;
        view_[H::kRight] = boundLeft_ + width;
    }
    if (view_[H::kRight] > boundRight_) {
        view_[H::kRight] = boundRight_;
        view_[H::kLeft] = boundRight_ - width;
    }
    if (boundTop_ > view_[H::kTop]) {
        view_[H::kTop] = boundTop_;
        view_[H::kBottom] = boundTop_ + height;
    }
    if (view_[H::kBottom] > boundBottom_) {
        view_[H::kBottom] = boundBottom_;
        view_[H::kTop] = boundBottom_ - height;
    }
    RecomputeCentre();
    // The pusher applies to this move only; FindPusher must pick it again before the next one.
    pusher_ = nullptr;
}

bool CorvelCamera2D::ViewAllowed(const HitboxRecord& candidate, int direction) {
    const float l = candidate[H::kLeft], t = candidate[H::kTop], r = candidate[H::kRight],
                b = candidate[H::kBottom];

    // Blockers judge only horizontal steps, and only while a player is present.
    if (direction != 0 && blockers_.Count() > 0) {
        if (PlayerEntity* player = CurrentPlayer()) {
            float px = 0.0f, py = 0.0f, pz = 0.0f;
            player->GetPosition(px, py, pz);
            for (auto walk = blockers_.StartWalk(); CameraBlocker* blocker = walk.Next();) {
                // A leftward blocker stops the left edge moving left across it while the player is
                // to its right. A rightward one is checked only when the leftward test does not
                // apply, and stops the right edge moving right while the player is to its left.
                if ((blocker->flags & CameraBlocker::kBlockLeftward) && px > blocker->x) {
                    if (blocker->x > l && direction < 0) return false;
                } else if ((blocker->flags & CameraBlocker::kBlockRightward) && px < blocker->x) {
                    if (blocker->x < r && direction > 0) return false;
                }
            }
        }
    }

    // With zones on and any defined, the candidate must fit one active zone. Inactive zones are
    // skipped, so a set of only inactive zones refuses every move.
    if (zonesEnabled_ && !zones_.empty()) {
        bool inZone = false;
        for (const CameraZone& zone : zones_) {
            if (zone.active && RectContainsOther(zone.left, zone.top, zone.right, zone.bottom, l, t, r, b)) {
                inZone = true;
                break;
            }
        }
        if (!inZone) return false;
    }

    if (polygonsEnabled_ && polygons_.Count() > 0) {
        bool inPolygon = false;
        for (auto walk = polygons_.StartWalk(); CameraPolygon* polygon = walk.Next();) {
            const float* p = polygon->data();
            // Tests four points at the view's corners, nudged one pixel inwards on some edges. All
            // four must lie in the same polygon.
            if (PointInConvexPolygon(l + 1.0f, t, p) && PointInConvexPolygon(l, b - 1.0f, p) &&
                PointInConvexPolygon(r - 1.0f, t, p) && PointInConvexPolygon(r - 1.0f, b - 1.0f, p)) {
                inPolygon = true;
                break;
            }
        }
        if (!inPolygon) return false;
    }
    return true;
}

void CorvelCamera2D::FindPusher(const HitboxRecord& box) {
    // The first pusher in list order whose region overlaps the box wins; if none overlaps, pusher_
    // stays null.
    pusher_ = nullptr;
    for (auto walk = pushers_.StartWalk(); CameraPusher* pusher = walk.Next();) {
        HitboxRecord region;
        region[H::kLeft] = pusher->left;
        region[H::kTop] = pusher->top;
        region[H::kRight] = pusher->right;
        region[H::kBottom] = pusher->bottom;
        if (HitboxesOverlap(region, box)) {
            pusher_ = pusher;
            return;
        }
    }
}

// --- The view ------------------------------------------------------------------------

void CorvelCamera2D::GetView(float& left, float& top, float& right, float& bottom) const {
    left = view_[H::kLeft];
    top = view_[H::kTop];
    right = view_[H::kRight];
    bottom = view_[H::kBottom];
}

bool CorvelCamera2D::ViewOverlaps(float left, float top, float right, float bottom) const {
    HitboxRecord other;
    other[H::kLeft] = left;
    other[H::kTop] = top;
    other[H::kRight] = right;
    other[H::kBottom] = bottom;
    return HitboxesOverlap(view_, other);
}

// Zero or negative speeds fall back to the default.
void CorvelCamera2D::SetMoveSpeed(int32_t speed) { moveSpeed_ = speed > 0 ? speed : kDefaultMoveSpeed; }

void CorvelCamera2D::SetMouseMode(bool on) {
    if (on) {
        // Turning mouse mode on remembers the top-left; turning it off moves back there at the
        // current size. The lock follows mouse mode, so leaving it also unlocks a camera locked by
        // a script.
        savedLeft_ = view_[H::kLeft];
        savedTop_ = view_[H::kTop];
    } else {
        MoveTo(savedLeft_, savedTop_);
    }
    mouseMode_ = on;
    locked_ = on;
}

void CorvelCamera2D::SetPosition(float x, float y) {
    // Counts as a placement. Unlike MoveTo, this also resets the size to one virtual screen.
    ++placements_;
    x = ClampCoordinate(x, view_[H::kLeft]);
    y = ClampCoordinate(y, view_[H::kTop]);
    view_[H::kLeft] = x;
    view_[H::kTop] = y;
    view_[H::kRight] = x + VirtualWidth();
    view_[H::kBottom] = y + VirtualHeight();
    RecomputeCentre();
}

// Keeps the top-left and grows or shrinks toward the right and bottom.
void CorvelCamera2D::SetSize(float width, float height) {
    view_[H::kRight] = view_[H::kLeft] + width;
    view_[H::kBottom] = view_[H::kTop] + height;
    RecomputeCentre();
}

void CorvelCamera2D::MoveTo(float x, float y) {
    ++placements_;
    const float width = view_[H::kRight] - view_[H::kLeft];
    const float height = view_[H::kBottom] - view_[H::kTop];
    x = ClampCoordinate(x, view_[H::kLeft]);
    y = ClampCoordinate(y, view_[H::kTop]);
    view_[H::kLeft] = x;
    view_[H::kTop] = y;
    view_[H::kRight] = x + width;
    view_[H::kBottom] = y + height;
    RecomputeCentre();
}

void CorvelCamera2D::SetBoundaries(float left, float top, float right, float bottom) {
    // Each bound passes its current value to ClampCoordinate alongside the new one. boundariesSet_
    // is not touched here.
    boundLeft_ = ClampCoordinate(left, boundLeft_);
    boundTop_ = ClampCoordinate(top, boundTop_);
    boundRight_ = ClampCoordinate(right, boundRight_);
    boundBottom_ = ClampCoordinate(bottom, boundBottom_);
}

void CorvelCamera2D::GetBoundaries(float& left, float& top, float& right, float& bottom) const {
    left = boundLeft_;
    top = boundTop_;
    right = boundRight_;
    bottom = boundBottom_;
}

void CorvelCamera2D::ResetZoom() {
    zoom_ = 1.0f;
    zoomMin_ = 1.0f;
    zoomMax_ = 10.0f;
}

// --- Constraints ---------------------------------------------------------------------

void CorvelCamera2D::SetZonesEnabled(bool on) {
    zonesEnabled_ = on;
    savedZonesEnabled_ = on;
}

void CorvelCamera2D::SetZoneCount(int32_t count) {
    // Counts above kMaxZones or below 0 are ignored; 0 also frees the storage.
    if (count < 0 || count > kMaxZones) return;
    zones_.assign(static_cast<size_t>(count), CameraZone{});
    if (count == 0) zones_.shrink_to_fit();
}

void CorvelCamera2D::SetZone(int32_t index, float left, float top, float right, float bottom) {
    if (index < 0 || index >= GetZoneCount()) return;
    zones_[static_cast<size_t>(index)] = CameraZone{true, left, top, right, bottom};
}

void CorvelCamera2D::SetZoneActive(int32_t index, bool active) {
    if (index < 0 || index >= GetZoneCount()) return;
    zones_[static_cast<size_t>(index)].active = active;
}

const CameraZone* CorvelCamera2D::GetZone(int32_t index) const {
    if (index < 0 || index >= GetZoneCount()) return nullptr;
    return &zones_[static_cast<size_t>(index)];
}

void CorvelCamera2D::SetPolygonsEnabled(bool on) {
    polygonsEnabled_ = on;
    savedPolygonsEnabled_ = on;
    if (!on) polygons_.Clear();
}

void CorvelCamera2D::AddPolygon(const std::vector<float>& points) {
    // The layout is the count, then the pairs. Seven input floats give n = 3, stored as {3, x0,
    // y0, x1, y1, x2, y2}, and the odd seventh input is dropped. Fewer than 3 points add nothing.
    const size_t n = points.size() / 2;
    if (n < 3) return;
    auto* polygon = new CameraPolygon;
    polygon->reserve(1 + 2 * n);
    polygon->push_back(static_cast<float>(n));
    polygon->insert(polygon->end(), points.begin(), points.begin() + static_cast<std::ptrdiff_t>(2 * n));
    polygons_.Add("X", polygon);
}

void CorvelCamera2D::AddPusher(const char* name, float targetLeft, float targetTop, int32_t steps, float left,
                               float top, float right, float bottom) {
    // A pusher without steps would hold the view still while the player
    // stands in it.
    if (steps <= 0) steps = kDefaultMoveSpeed;
    // A target beyond any level is clamped; NaN leaves that axis to the
    // normal follow, like -1.
    targetLeft = ClampCoordinate(targetLeft, -1.0f);
    targetTop = ClampCoordinate(targetTop, -1.0f);
    auto* pusher = new CameraPusher{steps, targetLeft, targetTop, left, top, right, bottom};
    // When the list refuses the pusher it is deleted here; otherwise the list keeps it.
    if (!pushers_.Add(name ? name : "", pusher)) delete pusher;
}

void CorvelCamera2D::AddBlocker(const char* name, float x, uint8_t flags) {
    if (flags == 0) return;
    auto* blocker = new CameraBlocker{flags, x};
    if (!blockers_.Add(name ? name : "", blocker)) delete blocker;
}

// --- Drawing -----------------------------------------------------------------------

void CorvelCamera2D::ApplyTransform() const {
    // Shifts drawing so that world point (left, top) lands at the screen origin; UndoTransform
    // shifts back.
    if (DrawingWithGL()) glTranslatef(-view_[H::kLeft], -view_[H::kTop], 0.0f);
}

void CorvelCamera2D::UndoTransform() const {
    if (DrawingWithGL()) glTranslatef(view_[H::kLeft], view_[H::kTop], 0.0f);
}

void CorvelCamera2D::BeginZoom() const {
    // Scales about the screen centre by 1/zoom. EndZoom applies the inverse with the same skip
    // test, so a pair leaves the matrix as it was, provided zoom_ does not change between the two
    // calls.
    if (zoom_ == 0.0f || zoom_ == 1.0f || !DrawingWithGL()) return;
    const float cx = VirtualWidth() / 2.0f, cy = VirtualHeight() / 2.0f;
    glTranslatef(cx, cy, 0.0f);
    glScalef(1.0f / zoom_, 1.0f / zoom_, 1.0f);
    glTranslatef(-cx, -cy, 0.0f);
}

void CorvelCamera2D::EndZoom() const {
    if (zoom_ == 0.0f || zoom_ == 1.0f || !DrawingWithGL()) return;
    const float cx = VirtualWidth() / 2.0f, cy = VirtualHeight() / 2.0f;
    glTranslatef(cx, cy, 0.0f);
    glScalef(zoom_, zoom_, 1.0f);
    glTranslatef(-cx, -cy, 0.0f);
}

void CorvelCamera2D::DebugRender() {
    OptionsManager* options = GetOptionsManager();
    if (!options || !options->GetBool("ShowHitboxes") || !DrawingWithGL()) return;
    // Saves the attributes and the matrix, so the colours, widths and translations here do not
    // reach later drawing.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushMatrix();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);

    // The view's own outline, in screen space.
    glLineWidth(3.0f);
    glColor3f(1.0f, 0.5f, 0.1f);
    LineLoop(view_[H::kRight] - view_[H::kLeft], view_[H::kBottom] - view_[H::kTop]);

    // Zones and polygons are world rectangles: drawn in world space, so they
    // show where they constrain the view.
    glTranslatef(-view_[H::kLeft], -view_[H::kTop], 0.0f);
    glLineWidth(1.0f);
    glColor3f(1.0f, 1.0f, 0.0f);
    for (const CameraZone& zone : zones_) {
        if (!zone.active) continue;
        // Each zone is drawn by shifting to its top-left and back.
        glTranslatef(zone.left, zone.top, 0.0f);
        LineLoop(zone.right - zone.left, zone.bottom - zone.top);
        glTranslatef(-zone.left, -zone.top, 0.0f);
    }
    glColor3f(1.0f, 0.75f, 0.0f);
    for (auto walk = polygons_.StartWalk(); const CameraPolygon* polygon = walk.Next();) {
        // The first value is the point count, and the pairs follow it.
        const int n = static_cast<int>((*polygon)[0]);
        glBegin(GL_LINE_LOOP);
        for (int k = 0; k < n; ++k) glVertex2f((*polygon)[1 + 2 * k], (*polygon)[2 + 2 * k]);
        glEnd();
    }

    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glPopMatrix();
    glPopAttrib();
}
