#include "world/MapLinks.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_opengl.h>

#include "core/GlobalState.h"

namespace map_links {

void ResetCamera() {}
void RefreshCamera() {}
bool CameraBoundariesSet() { return false; }
void SetCameraBoundaries(float, float, float, float) {}
void MoveCameraTo(float, float) {}
void CentreCameraOn(float, float) {}

void GetCameraView(float& left, float& top, float& right, float& bottom) {
    left = top = 0.0f;
    right = static_cast<float>(Global().virtualWidth);
    bottom = static_cast<float>(Global().virtualHeight);
}

void ApplyCameraTransform() {}
void UndoCameraTransform() {}

void AddCameraPolygon(const std::vector<float>&) {}
void AddCameraBlocker(const std::string&, float, int32_t) {}
void AddCameraPusher(const std::string&, float, float, int32_t, float, float, float, float) {}

// The transitions are defined with their executors (gui/), which build on
// the map manager.

}  // namespace map_links
