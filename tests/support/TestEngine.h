#pragma once
// The managers a test needs, made the way start-up makes them: each one is
// published into its member of an engine record, so the global state only
// points at it, and shut-down is the record's destruction: the managers go
// in reverse boot order, each global pointer cleared just before its
// manager is destroyed. A test names the managers it needs and nothing
// else; none is deleted by hand.

#include <initializer_list>
#include <memory>

struct Engine;
class AudioManager;
class PlayerEntity;

// The managers of the engine record, in boot order.
enum class Managed {
    Lumps,
    Lua,
    Controls,
    Options,
    Display,      // opens the window the global state asks for
    Loading,      // the loading screen
    Library,      // the data library
    Audio,        // with the program's back end: silent when headless
    Entities,     // with a PlayerPony as the player character
    Maps,
    Transitions,
    Cameras,
    GUI,          // empty: the test adds its objects (or CreateDefaultObjects)
};

class TestEngine {
public:
    TestEngine();
    // Shuts down whatever is still up.
    ~TestEngine();
    TestEngine(const TestEngine&) = delete;
    TestEngine& operator=(const TestEngine&) = delete;

    // Boots the managers in the order they are named; a fixture names them
    // in the order it has always made them. Whatever that order, they go
    // in reverse boot order. Booting one that is up already is a failure.
    void Boot(std::initializer_list<Managed> managers);
    // The entity manager with the test's own player character.
    void BootEntities(std::unique_ptr<PlayerEntity> player);
    // The audio manager with the test's own back end.
    void BootAudio(std::unique_ptr<AudioManager> audio);

    // Shuts one manager down now, leaving its global pointer null.
    void ShutDown(Managed manager);
    // Shuts every manager down, in reverse boot order. The record can boot
    // again afterwards.
    void ShutDown();

private:
    void BootOne(Managed manager);
    bool Free(Managed manager);

    std::unique_ptr<Engine> engine_;
};
