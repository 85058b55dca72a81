#pragma once
// The base of every camera the registry holds. The game only ever makes the
// 2D camera (CorvelCamera2D); the base keeps the operations the registry and
// the gears call on whatever camera is active, each doing nothing here.

class CorvelCamera {
public:
    CorvelCamera() = default;
    virtual ~CorvelCamera() = default;
    CorvelCamera(const CorvelCamera&) = delete;
    CorvelCamera& operator=(const CorvelCamera&) = delete;

    virtual bool Is2D() const { return false; }
    // A spare yes/no query no camera answers with yes.
    virtual bool QueryFlag() const { return false; }
    // Back to the state of a fresh camera (the menus' gear switches).
    virtual void Reset() {}
    // Once per game tick, after the entities.
    virtual void Update() {}
    // After the world is drawn, under the screen transform.
    virtual void DebugRender() {}
};
