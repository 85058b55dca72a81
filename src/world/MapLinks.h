#pragma once
// What the map manager asks of the active camera, the transitions and the
// head-up display, in one place: the level loader places and bounds the
// camera and resets the health bars, warps centre the camera, and the boss
// end sequence starts transitions. They live above the world
// (camera/CameraLinks.cpp, gui/TransitionExecutors.cpp, gui/GUIManager.cpp);
// the composition root installs them. With none installed the calls do nothing
// and answer false or 0.

#include <cstdint>
#include <string>
#include <vector>

namespace map_links {

class CameraLinks {
public:
    virtual void ResetCamera() = 0;
    virtual void RefreshCamera() = 0;
    virtual bool CameraBoundariesSet() = 0;
    virtual void SetCameraBoundaries(float left, float top, float right, float bottom) = 0;
    virtual void MoveCameraTo(float x, float y) = 0;
    virtual void CentreCameraOn(float x, float y) = 0;
    virtual uint32_t CameraPlacementCount() = 0;
    virtual void CentreCameraOnPlayer() = 0;
    virtual void AddCameraPolygon(const std::vector<float>& points) = 0;
    virtual void AddCameraBlocker(const std::string& name, float x, int32_t flags) = 0;
    virtual void AddCameraPusher(const std::string& name, float targetLeft, float targetTop, int32_t steps, float x,
                                 float y, float w, float h) = 0;

protected:
    ~CameraLinks() = default;
};

class TransitionLinks {
public:
    virtual void StartTransitionToMap(const std::string& name) = 0;
    virtual void StartTransitionToStageSelect() = 0;

protected:
    ~TransitionLinks() = default;
};

// The head-up display, which a level load shows again and whose boss bar
// it resets (gui/GUIManager.cpp).
class HudLinks {
public:
    virtual void ShowPlayerHealthBar() = 0;
    virtual void ResetBossHealthBar() = 0;

protected:
    ~HudLinks() = default;
};

// Null takes one away.
void SetCameraLinks(CameraLinks* links);
void SetTransitionLinks(TransitionLinks* links);
void SetHudLinks(HudLinks* links);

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

// Camera constraints from level objects: a convex polygon as x, y pairs, a
// vertical blocker line, a pusher region.
void AddCameraPolygon(const std::vector<float>& points);
void AddCameraBlocker(const std::string& name, float x, int32_t flags);
void AddCameraPusher(const std::string& name, float targetLeft, float targetTop, int32_t steps, float x, float y,
                     float w, float h);

void StartTransitionToMap(const std::string& name);
void StartTransitionToStageSelect();

void ShowPlayerHealthBar();
void ResetBossHealthBar();

}  // namespace map_links
