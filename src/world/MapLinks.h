#pragma once
// What the map manager asks of the active camera and of the transition
// manager, in one place: the level loader places and bounds the camera,
// warps centre it, and the boss end sequence starts transitions. The camera
// (camera/CameraLinks.cpp) and the transitions (gui/TransitionExecutors.cpp)
// define these, as both build on the world.

#include <cstdint>
#include <string>
#include <vector>

namespace map_links {

void ResetCamera();
// The same level again (a respawn): the camera keeps its constraints and
// centres on the player.
void RefreshCamera();
bool CameraBoundariesSet();
void SetCameraBoundaries(float left, float top, float right, float bottom);
// The view's top-left corner at (x, y).
void MoveCameraTo(float x, float y);
// The view centred on (x, y).
void CentreCameraOn(float x, float y);
// Counts the times the view was put somewhere (not stepped after its
// target); it grows while a script places the view.
uint32_t CameraPlacementCount();
// The view centred at once on the player's camera target, sized by the
// map's view zoom and kept inside the camera boundaries.
void CentreCameraOnPlayer();
// The active camera's view in world pixels (the virtual screen at the
// origin when there is no camera).
void GetCameraView(float& left, float& top, float& right, float& bottom);
// Camera-space drawing: translate by minus the view's top-left / undo it.
void ApplyCameraTransform();
void UndoCameraTransform();

// Camera constraints from level objects: a convex polygon as x, y pairs, a
// vertical blocker line, a pusher region.
void AddCameraPolygon(const std::vector<float>& points);
void AddCameraBlocker(const std::string& name, float x, int32_t flags);
void AddCameraPusher(const std::string& name, float targetLeft, float targetTop, int32_t steps, float x, float y,
                     float w, float h);

void StartTransitionToMap(const std::string& name);
void StartTransitionToStageSelect();

}  // namespace map_links
