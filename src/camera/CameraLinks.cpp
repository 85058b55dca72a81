// The world's camera link, carried out by the active camera. The world
// declares what it needs (world/MapLinks.h); the camera, which builds on the
// map manager's view zoom, supplies it.

#include "world/MapLinks.h"

#include "camera/CameraManager.h"
#include "core/GlobalState.h"
#include "entity/EntityManager.h"

namespace map_links {

void ResetCamera() {
    if (CorvelCamera* camera = ActiveCamera()) camera->Reset();
}

void RefreshCamera() {
    if (CorvelCamera2D* camera = ActiveCamera2D()) camera->CenterOnPlayer();
}

bool CameraBoundariesSet() {
    CorvelCamera2D* camera = ActiveCamera2D();
    return camera && camera->BoundariesSet();
}

void SetCameraBoundaries(float left, float top, float right, float bottom) {
    if (CorvelCamera2D* camera = ActiveCamera2D()) camera->SetBoundaries(left, top, right, bottom);
}

void MoveCameraTo(float x, float y) {
    if (CorvelCamera2D* camera = ActiveCamera2D()) camera->MoveTo(x, y);
}

void CentreCameraOn(float x, float y) {
    CorvelCamera2D* camera = ActiveCamera2D();
    if (!camera) return;
    float left, top, right, bottom;
    camera->GetView(left, top, right, bottom);
    camera->MoveTo(x - (right - left) / 2.0f, y - (bottom - top) / 2.0f);
}

uint32_t CameraPlacementCount() {
    CorvelCamera2D* camera = ActiveCamera2D();
    return camera ? camera->GetPlacementCount() : 0;
}

void CentreCameraOnPlayer() {
    CorvelCamera2D* camera = ActiveCamera2D();
    EntityManager* entities = GetEntityManager();
    RootEntity* player = entities ? entities->GetPlayer() : nullptr;
    if (!camera || !player) return;
    float x = 0.0f, y = 0.0f;
    player->GetCameraTarget(x, y);
    // The follow step sizes the view by the zoom; then the view jumps onto
    // the target, and a move of no steps keeps it inside the boundaries.
    camera->CenterOn(x, y);
    CentreCameraOn(x, y);
    camera->Move(0, 0);
}

void GetCameraView(float& left, float& top, float& right, float& bottom) {
    if (CorvelCamera2D* camera = ActiveCamera2D()) {
        camera->GetView(left, top, right, bottom);
        return;
    }
    left = top = 0.0f;
    right = static_cast<float>(Global().virtualWidth);
    bottom = static_cast<float>(Global().virtualHeight);
}

void ApplyCameraTransform() {
    if (CorvelCamera2D* camera = ActiveCamera2D()) camera->ApplyTransform();
}

void UndoCameraTransform() {
    if (CorvelCamera2D* camera = ActiveCamera2D()) camera->UndoTransform();
}

void AddCameraPolygon(const std::vector<float>& points) {
    if (CorvelCamera2D* camera = ActiveCamera2D()) camera->AddPolygon(points);
}

void AddCameraBlocker(const std::string& name, float x, int32_t flags) {
    if (flags == 0) return;
    if (CorvelCamera2D* camera = ActiveCamera2D()) camera->AddBlocker(name.c_str(), x, static_cast<uint8_t>(flags));
}

void AddCameraPusher(const std::string& name, float targetLeft, float targetTop, int32_t steps, float x, float y,
                     float w, float h) {
    if (CorvelCamera2D* camera = ActiveCamera2D())
        camera->AddPusher(name.c_str(), targetLeft, targetTop, steps, x, y, x + w, y + h);
}

}  // namespace map_links
