/*
 * Keeps named cameras in a list with one active pointer. Each removal ends in EnsureCamera, so the
 * list is never left empty and the active pointer is set again to a camera still listed.
 */
#include "camera/CameraManager.h"

#include "core/GlobalState.h"

CameraManager::CameraManager() { EnsureCamera(); }

CameraManager::~CameraManager() {
    // The active pointer is dropped before the list frees the cameras.
    active_ = nullptr;
    cameras_.Clear();
}

CorvelCamera2D* CameraManager::AddCamera(const char* name) {
    if (!name) return nullptr;
    auto* camera = new CorvelCamera2D();
    cameras_.Add(name, camera);
    return camera;
}

void CameraManager::RemoveCamera(const char* name) {
    CorvelCamera* camera = cameras_.Find(name);
    if (!camera) return;
    // Cleared before removal, so EnsureCamera picks the first remaining camera.
    if (camera == active_) active_ = nullptr;
    cameras_.RemoveValue(camera);
    EnsureCamera();
}

void CameraManager::RemoveAll() {
    active_ = nullptr;
    cameras_.Clear();
    EnsureCamera();
}

bool CameraManager::SetActive(const char* name) {
    CorvelCamera* camera = cameras_.Find(name);
    lastLookupFailed_ = camera == nullptr;
    if (camera) active_ = camera;
    return camera != nullptr;
}

void CameraManager::EnsureCamera() {
    // The count is checked first, so an emptied list gets Default before the first camera is taken
    // as active.
    if (cameras_.Count() == 0) AddCamera("Default");
    if (!active_) active_ = cameras_.FirstValue();
}

CorvelCamera* ActiveCamera() {
    CameraManager* cameras = GetCameraManager();
    return cameras ? cameras->GetActive() : nullptr;
}

CorvelCamera2D* ActiveCamera2D() {
    CorvelCamera* camera = ActiveCamera();
    return camera && camera->Is2D() ? static_cast<CorvelCamera2D*>(camera) : nullptr;
}
