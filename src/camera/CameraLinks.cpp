// The world's camera links and the view the entities draw with, carried
// out by the active camera. The world and the entities declare what they
// need (world/MapLinks.h, entity/CameraView.h); the composition root
// installs these.

#include "camera/CameraLinks.h"

#include "camera/CameraManager.h"
#include "core/GlobalState.h"
#include "entity/CameraView.h"
#include "entity/EntityManager.h"
#include "world/MapLinks.h"

namespace {

// One object serves both the map links and the entities' view. Every method looks up the active
// camera at call time, so a camera switched in through the registry takes effect at once. Without
// a 2D camera each method does nothing or reports a default, except ResetCamera, which accepts any
// camera.
class ActiveCameraLinks final : public map_links::CameraLinks, public CameraView {
public:
    void ResetCamera() override {
        if (CorvelCamera* camera = ActiveCamera()) camera->Reset();
    }

    void RefreshCamera() override {
        if (CorvelCamera2D* camera = ActiveCamera2D()) camera->CenterOnPlayer();
    }

    bool CameraBoundariesSet() override {
        CorvelCamera2D* camera = ActiveCamera2D();
        return camera && camera->BoundariesSet();
    }

    void SetCameraBoundaries(float left, float top, float right, float bottom) override {
        if (CorvelCamera2D* camera = ActiveCamera2D()) camera->SetBoundaries(left, top, right, bottom);
    }

    void MoveCameraTo(float x, float y) override {
        if (CorvelCamera2D* camera = ActiveCamera2D()) camera->MoveTo(x, y);
    }

    void CentreCameraOn(float x, float y) override {
        CorvelCamera2D* camera = ActiveCamera2D();
        if (!camera) return;
        float left, top, right, bottom;
        camera->GetView(left, top, right, bottom);
        // Keeps the size and puts the top-left half a view from the point: a 640 by 360 view
        // centred on (1000, 500) gets its top-left at (680, 320).
        camera->MoveTo(x - (right - left) / 2.0f, y - (bottom - top) / 2.0f);
    }

    uint32_t CameraPlacementCount() override {
        CorvelCamera2D* camera = ActiveCamera2D();
        // The count grows with each MoveTo or SetPosition, so a caller can compare two readings to
        // see whether the camera was placed in between. It is 0 without a camera.
        return camera ? camera->GetPlacementCount() : 0;
    }

    void CentreCameraOnPlayer() override {
        CorvelCamera2D* camera = ActiveCamera2D();
        EntityManager* entities = GetEntityManager();
        PlayerEntity* player = entities ? entities->GetPlayer() : nullptr;
        if (!camera || !player) return;
        float x = 0.0f, y = 0.0f;
        player->GetCameraTarget(x, y);
        // The follow step sizes the view by the zoom; then the view jumps
        // onto the target, and a move of no steps keeps it inside the
        // boundaries.
        camera->CenterOn(x, y);
        CentreCameraOn(x, y);
        camera->Move(0, 0);
    }

    void AddCameraPolygon(const std::vector<float>& points) override {
        if (CorvelCamera2D* camera = ActiveCamera2D()) camera->AddPolygon(points);
    }

    void AddCameraBlocker(const std::string& name, float x, int32_t flags) override {
        // Zero flags add nothing, and other flags are cut to 8 bits.
        if (flags == 0) return;
        if (CorvelCamera2D* camera = ActiveCamera2D())
            camera->AddBlocker(name.c_str(), x, static_cast<uint8_t>(flags));
    }

    void AddCameraPusher(const std::string& name, float targetLeft, float targetTop, int32_t steps, float x, float y,
                         float w, float h) override {
        // Width and height become right = x + w and bottom = y + h.
        if (CorvelCamera2D* camera = ActiveCamera2D())
            camera->AddPusher(name.c_str(), targetLeft, targetTop, steps, x, y, x + w, y + h);
    }

    // --- CameraView
    void GetView(float& left, float& top, float& right, float& bottom) override {
        if (CorvelCamera2D* camera = ActiveCamera2D()) {
            camera->GetView(left, top, right, bottom);
            return;
        }
        // Without a 2D camera the view is one virtual screen at the origin.
        left = top = 0.0f;
        right = static_cast<float>(Global().virtualWidth);
        bottom = static_cast<float>(Global().virtualHeight);
    }

    void ApplyTransform() override {
        if (CorvelCamera2D* camera = ActiveCamera2D()) camera->ApplyTransform();
    }

    void UndoTransform() override {
        if (CorvelCamera2D* camera = ActiveCamera2D()) camera->UndoTransform();
    }
};

// The single instance both accessors return, living for the whole program.
ActiveCameraLinks gLinks;

}  // namespace

map_links::CameraLinks& ActiveCameraMapLinks() { return gLinks; }

CameraView& ActiveCameraView() { return gLinks; }
