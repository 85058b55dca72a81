#pragma once
// The active camera behind the interfaces the floors below it call: the
// map manager's camera links and the entities' view. Both follow whichever
// camera is active when called; the composition root installs them.

namespace map_links {
class CameraLinks;
}
class CameraView;

map_links::CameraLinks& ActiveCameraMapLinks();
CameraView& ActiveCameraView();
