#include "app/Links.h"

#include "app/Gears.h"
#include "camera/CameraLinks.h"
#include "entity/CameraView.h"
#include "gui/TransitionExecutors.h"
#include "world/MapLinks.h"

void InstallEngineLinks() {
    InstallGears();
    SetCameraView(&ActiveCameraView());
    map_links::SetCameraLinks(&ActiveCameraMapLinks());
    map_links::SetTransitionLinks(&TransitionMapLinks());
}
