#pragma once
// The 2D camera: a rectangle of world pixels (the view) that follows the
// player's camera target a few pixels per tick and per axis. It moves one
// pixel at a time and refuses every single-pixel step that would break one
// of the level's camera constraints (rectangular zones, convex polygons,
// vertical blocker lines), then stays inside the level's boundaries.
// Pushers are regions that, while the player stands in one, steer the view
// to a fixed position instead. A developer mouse mode drags the view with
// the right button; the mouse wheel zooms out.
//
// The camera reads the player, the map manager's view zoom, the controls and
// the options through their accessors, each of which may be missing (tests,
// shut-down); a missing one counts as "nothing there".

#include <cstdint>
#include <vector>

#include "camera/CorvelCamera.h"
#include "entity/RootEntity.h"
#include "util/LinkedList.h"

struct CameraZone {
    bool active = false;
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
};

struct CameraPusher {
    // Single-pixel steps per axis while this pusher steers.
    int32_t steps = 7;
    // Where the view's top-left is steered to; -1 leaves that axis to the
    // normal follow.
    float targetLeft = -1.0f, targetTop = -1.0f;
    // While the player's box overlaps this region the pusher steers.
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
};

struct CameraBlocker {
    enum Flags : uint8_t {
        // With the player right of x, the view's left edge never crosses x
        // going left.
        kBlockLeftward = 1,
        // With the player left of x, the view's right edge never crosses x
        // going right.
        kBlockRightward = 2,
    };
    uint8_t flags = 0;
    float x = 0.0f;
};

// A convex polygon: the vertex count n, then n (x, y) pairs.
using CameraPolygon = std::vector<float>;

class CorvelCamera2D : public CorvelCamera {
public:
    static constexpr int32_t kDefaultMoveSpeed = 7;
    // A zone array beyond this is refused: a script's count must not be able
    // to exhaust memory.
    static constexpr int32_t kMaxZones = 100000;

    CorvelCamera2D();
    ~CorvelCamera2D() override;

    bool Is2D() const override { return true; }
    void Reset() override;
    void Update() override;
    void DebugRender() override;

    // --- Following.
    void CenterOnPlayer();
    // The view's centre towards (x, y), sized by the map's view zoom. Any
    // float will do: the move is clamped, and a NaN axis stays.
    void CenterOn(float x, float y);
    // Fits the map's view zoom to the box's width (unless `keepZoom`), then
    // centres on the box, or on the player's box on the axes asked for.
    void CenterOnBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool keepZoom, bool playerX, bool playerY);
    // At most moveSpeed single-pixel steps per axis, each one checked
    // against the constraints, then the clamp to the boundaries. Clears the
    // pusher.
    void Move(int32_t dx, int32_t dy);
    // The first pusher whose region overlaps `box` steers the next move.
    void FindPusher(const HitboxRecord& box);
    const CameraPusher* GetPusher() const { return pusher_; }

    // --- The view.
    void GetView(HitboxRecord& out) const { out = view_; }
    void GetView(float& left, float& top, float& right, float& bottom) const;
    bool ViewOverlaps(float left, float top, float right, float bottom) const;
    void SetMoveSpeed(int32_t speed);
    int32_t GetMoveSpeed() const { return moveSpeed_; }
    void SetLocked(bool locked) { locked_ = locked; }
    bool IsLocked() const { return locked_; }
    void SetMouseMode(bool on);
    bool IsMouseMode() const { return mouseMode_; }
    // Placements and boundaries take any float: each coordinate is clamped
    // to +-kMaxWorldCoordinate, and a NaN one keeps its old value.
    // Top-left at (x, y), a full virtual screen in size.
    void SetPosition(float x, float y);
    void SetSize(float width, float height);
    // Top-left at (x, y), size kept.
    void MoveTo(float x, float y);
    // How often the view was put somewhere (SetPosition, MoveTo) rather than
    // stepped after its target: a level load tells by it whether the level
    // script placed the view.
    uint32_t GetPlacementCount() const { return placements_; }
    void SetBoundaries(float left, float top, float right, float bottom);
    void GetBoundaries(float& left, float& top, float& right, float& bottom) const;
    bool BoundariesSet() const { return boundariesSet_; }
    void MarkBoundariesSet() { boundariesSet_ = true; }
    void ResetZoom();
    float GetZoom() const { return zoom_; }

    // --- Constraints.
    // Zones and polygons switch on and off together with the copies the
    // mouse mode restores each tick.
    void SetZonesEnabled(bool on);
    bool ZonesEnabled() const { return zonesEnabled_; }
    // `count` inactive zeroed zones; 0 drops them. A negative count or one
    // above kMaxZones is ignored.
    void SetZoneCount(int32_t count);
    int32_t GetZoneCount() const { return static_cast<int32_t>(zones_.size()); }
    // Indices outside 0 .. count - 1 are ignored.
    void SetZone(int32_t index, float left, float top, float right, float bottom);
    void SetZoneActive(int32_t index, bool active);
    const CameraZone* GetZone(int32_t index) const;
    // Switching polygons off also drops them.
    void SetPolygonsEnabled(bool on);
    bool PolygonsEnabled() const { return polygonsEnabled_; }
    // `points` holds x, y pairs; fewer than three points add nothing.
    void AddPolygon(const std::vector<float>& points);
    int32_t GetPolygonCount() const { return polygons_.Count(); }
    // Targets are clamped like placements; a NaN target is -1 (that axis
    // follows as usual).
    void AddPusher(const char* name, float targetLeft, float targetTop, int32_t steps, float left, float top,
                   float right, float bottom);
    int32_t GetPusherCount() const { return pushers_.Count(); }
    // Flags 0 add nothing.
    void AddBlocker(const char* name, float x, uint8_t flags);
    int32_t GetBlockerCount() const { return blockers_.Count(); }

    // --- Drawing: world space by the view's top-left / undone; the wheel
    // zoom about the virtual screen's centre / undone.
    void ApplyTransform() const;
    void UndoTransform() const;
    void BeginZoom() const;
    void EndZoom() const;

    // The wheel position of the previous zoom step is one for the whole
    // program (it belongs to the mouse, not to a camera); tests start over.
    static void ForgetWheelPosition();

private:
    void RecomputeCentre();
    void UpdateWheelZoom();
    void MouseModeStep();
    // Whether the candidate view passes every constraint; `direction` is
    // the horizontal step's sign (0 for a vertical step).
    bool ViewAllowed(const HitboxRecord& candidate, int direction);

    bool boundariesSet_ = false;
    float zoom_ = 1.0f;
    float zoomMin_ = 1.0f;
    float zoomMax_ = 10.0f;
    HitboxRecord view_;
    float boundLeft_ = 0.0f, boundTop_ = 0.0f, boundRight_ = 0.0f, boundBottom_ = 0.0f;
    int32_t moveSpeed_ = kDefaultMoveSpeed;
    bool zonesEnabled_ = false;
    std::vector<CameraZone> zones_;
    bool polygonsEnabled_ = false;
    LinkedList<CameraPolygon> polygons_{true};
    // One of pushers_, or null; cleared by every move.
    const CameraPusher* pusher_ = nullptr;
    LinkedList<CameraPusher> pushers_{true};
    LinkedList<CameraBlocker> blockers_{true};
    bool locked_ = false;
    bool mouseMode_ = false;
    bool savedZonesEnabled_ = false, savedPolygonsEnabled_ = false;
    float lastMouseX_ = -1.0f, lastMouseY_ = -1.0f;
    float savedLeft_ = 0.0f, savedTop_ = 0.0f;
    uint32_t placements_ = 0;
};
