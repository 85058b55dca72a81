/*
 * Keeps one installed camera behind a file-local pointer; every function forwards to it, and the
 * view falls back to the virtual screen when none is set.
 */
#include "entity/CameraView.h"

#include "core/GlobalState.h"

namespace {
// Stored, never deleted here: the camera must stay alive until replaced or cleared with null.
CameraView* gView = nullptr;
}  // namespace

void SetCameraView(CameraView* view) { gView = view; }

void GetCameraView(float& left, float& top, float& right, float& bottom) {
    if (gView) {
        gView->GetView(left, top, right, bottom);
        return;
    }
    left = top = 0.0f;
    right = static_cast<float>(Global().virtualWidth);
    bottom = static_cast<float>(Global().virtualHeight);
}

void ApplyCameraTransform() {
    if (gView) gView->ApplyTransform();
}

void UndoCameraTransform() {
    if (gView) gView->UndoTransform();
}
