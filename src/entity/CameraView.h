#pragma once
// The active camera as the world's lower floors see it: the view in world
// pixels and the transform that draws in camera space. The camera lives
// above (camera/); the composition root installs it here. With none
// installed the view is the virtual screen at the origin and the transform
// changes nothing.

class CameraView {
public:
    virtual void GetView(float& left, float& top, float& right, float& bottom) = 0;
    virtual void ApplyTransform() = 0;
    virtual void UndoTransform() = 0;

protected:
    ~CameraView() = default;
};

// Null takes it away.
void SetCameraView(CameraView* view);

// The active camera's view in world pixels.
void GetCameraView(float& left, float& top, float& right, float& bottom);
// Camera-space drawing: translate by minus the view's top-left / undo it.
void ApplyCameraTransform();
void UndoCameraTransform();
