#pragma once
// Everything start-up makes and shut-down destroys, owned in one record. The
// members are declared in the order start-up makes them, so shut-down is the
// record's destruction: each object goes in reverse order, after everything
// made later (which may still use it). The global state only points at
// them; each pointer is cleared just before its object is destroyed, so code
// running while the rest shuts down finds the manager gone, not dangling.

#include <memory>
#include <utility>

#include "core/GlobalState.h"
#include "util/LinkedList.h"

class FontLibraryHandle;

// The deleter of an engine member: clears the global state's pointer first.
template <class T>
struct ClearSlotThenDelete {
    T** slot = nullptr;
    void operator()(T* object) const {
        if (slot && *slot == object) *slot = nullptr;
        delete object;
    }
};
template <class T>
using EngineMember = std::unique_ptr<T, ClearSlotThenDelete<T>>;

// Makes `object` the member's and points `slot` at it; gives the object.
template <class T>
T* Publish(EngineMember<T>& member, T*& slot, std::unique_ptr<T> object) {
    member = EngineMember<T>(object.release(), ClearSlotThenDelete<T>{&slot});
    slot = member.get();
    return slot;
}
template <class T, class... Args>
T* Publish(EngineMember<T>& member, T*& slot, Args&&... args) {
    return Publish(member, slot, std::make_unique<T>(std::forward<Args>(args)...));
}

struct Engine {
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Opened before Allegro starts: the whole run uses the replay's seed.
    EngineMember<ReplayPlayer> replayPlayer;
    // Made with the defaults.
    EngineMember<LinkedList<CorvelFileSystem>> scanners;
    // Manager boot.
    EngineMember<CorvelLumpManager> lumps;
    EngineMember<LuaManager> lua;
    EngineMember<ControlManager> controls;
    EngineMember<OptionsManager> options;
    EngineMember<DisplayManager> display;
    // Brought up in post-processing, but held from here: the fonts that
    // scripts register in the data library go before FreeType does.
    std::unique_ptr<FontLibraryHandle> fontLibrary;
    EngineMember<LoadInterrupt> loadInterrupt;
    EngineMember<DataLibrary> dataLibrary;
    EngineMember<AudioManager> audio;
    EngineMember<EntityManager> entities;
    EngineMember<MapManager> maps;
    EngineMember<SpawnManager> spawns;
    EngineMember<TransitionManager> transitions;
    EngineMember<SaveManager> saves;
    EngineMember<CameraManager> cameras;
    EngineMember<CorvelBeatsLink> beatsLink;
    // Empty until post-processing makes the default objects. Its objects go
    // before the entity manager they may still tell of their end.
    EngineMember<GUIManager> gui;
    // Post-processing.
    EngineMember<Font> systemFont;
    // -watch, once the -skipto level has loaded.
    EngineMember<LevelWatcher> levelWatcher;
    // Just before the main loop.
    EngineMember<ReplayRecorder> replayRecorder;
    EngineMember<StateLog> stateLog;
};
