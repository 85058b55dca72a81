/*
 * Forwards each map_links call to the camera, transition or HUD object last installed through the
 * three setters, held in file-local pointers. Nothing here owns or deletes those objects, so
 * whoever installs one must keep it alive until it installs another or null. Without an installed
 * object the query calls return fixed fallback values and the rest skip their work.
 */
#include "world/MapLinks.h"

namespace map_links {

namespace {
// Null until a setter runs; the three pointers are independent, so a camera can be present without
// a HUD.
CameraLinks* gCamera = nullptr;
TransitionLinks* gTransitions = nullptr;
HudLinks* gHud = nullptr;
}  // namespace

// Plain replacement: the previous object gets no notice and is not freed.
void SetCameraLinks(CameraLinks* links) { gCamera = links; }
void SetTransitionLinks(TransitionLinks* links) { gTransitions = links; }
void SetHudLinks(HudLinks* links) { gHud = links; }

void ResetCamera() {
    if (gCamera) gCamera->ResetCamera();
}

void RefreshCamera() {
    if (gCamera) gCamera->RefreshCamera();
}

// The && short-circuit means a missing camera is never dereferenced and reads as boundaries not
// set.
bool CameraBoundariesSet() { return gCamera && gCamera->CameraBoundariesSet(); }

void SetCameraBoundaries(float left, float top, float right, float bottom) {
    if (gCamera) gCamera->SetCameraBoundaries(left, top, right, bottom);
}

void MoveCameraTo(float x, float y) {
    if (gCamera) gCamera->MoveCameraTo(x, y);
}

void CentreCameraOn(float x, float y) {
    if (gCamera) gCamera->CentreCameraOn(x, y);
}

uint32_t CameraPlacementCount() { return gCamera ? gCamera->CameraPlacementCount() : 0; }

void CentreCameraOnPlayer() {
    if (gCamera) gCamera->CentreCameraOnPlayer();
}

void AddCameraPolygon(const std::vector<float>& points) {
    if (gCamera) gCamera->AddCameraPolygon(points);
}

void AddCameraBlocker(const std::string& name, float x, int32_t flags) {
    if (gCamera) gCamera->AddCameraBlocker(name, x, flags);
}

void AddCameraPusher(const std::string& name, float targetLeft, float targetTop, int32_t steps, float x, float y,
                     float w, float h) {
    if (gCamera) gCamera->AddCameraPusher(name, targetLeft, targetTop, steps, x, y, w, h);
}

void StartTransitionToMap(const std::string& name) {
    if (gTransitions) gTransitions->StartTransitionToMap(name);
}

void StartTransitionToStageSelect() {
    if (gTransitions) gTransitions->StartTransitionToStageSelect();
}

void ShowPlayerHealthBar() {
    if (gHud) gHud->ShowPlayerHealthBar();
}

void ResetBossHealthBar() {
    if (gHud) gHud->ResetBossHealthBar();
}

}  // namespace map_links
