#pragma once
// The camera registry: named cameras, one of them active. Every other part
// of the engine uses the active camera. The registry always holds at least
// one camera: removing the last one brings a fresh "Default" back.

#include "camera/CorvelCamera.h"
#include "camera/CorvelCamera2D.h"
#include "util/LinkedList.h"

struct lua_State;

class CameraManager {
public:
    // Creates "Default" and makes it active.
    CameraManager();
    ~CameraManager();
    CameraManager(const CameraManager&) = delete;
    CameraManager& operator=(const CameraManager&) = delete;

    // A new 2D camera appended under `name`, not activated. A null name does
    // nothing.
    CorvelCamera2D* AddCamera(const char* name);
    // Destroys the first camera of that name; a missing name does nothing.
    void RemoveCamera(const char* name);
    void RemoveAll();
    // Makes the named camera active; false (and the active camera kept)
    // when there is none of that name.
    bool SetActive(const char* name);
    bool LastLookupFailed() const { return lastLookupFailed_; }

    CorvelCamera* GetActive() const { return active_; }
    CorvelCamera* Find(const char* name) const { return cameras_.Find(name); }
    int Count() const { return cameras_.Count(); }

private:
    // "Default" when the list is empty; the first camera when none is active.
    void EnsureCamera();

    LinkedList<CorvelCamera> cameras_{true};
    CorvelCamera* active_ = nullptr;
    bool lastLookupFailed_ = false;
};

// The active camera (null without a registry), and the same when it is a 2D
// camera: what renderers, the level loader and entities ask for.
CorvelCamera* ActiveCamera();
CorvelCamera2D* ActiveCamera2D();

// Camera_ and the cameras' CM_ functions, acting on the registry that
// `manager` points at when they are called.
void RegisterCameraFunctions(lua_State* L, CameraManager* const* manager);
// The console command "Cam_MouseMode": a non-zero argument puts the active
// camera in mouse mode, 0 takes it out.
void RegisterCameraConsoleCommands();
