#pragma once
// The one program-wide record: the Allegro handles, a pointer to every
// manager, the window and virtual-screen sizes, the command-line switches and
// the current gear. The pointers do not own: the engine record (Engine.h)
// owns the managers, from their boot step to shut-down, and clears each
// pointer as its manager goes. Every other part of the engine reaches them
// through Global().

#include <allegro5/allegro.h>

#include <cstdint>
#include <string>

#include "util/LinkedList.h"

struct FrameState;
class EventSource;

class LoadInterrupt;
class CorvelFileSystem;
class LuaManager;
class CorvelBeatsLink;
class CorvelLumpManager;
class EntityManager;
class MapManager;
class SaveManager;
class SpawnManager;
class AudioManager;
class CameraManager;
class DisplayManager;
class ControlManager;
class OptionsManager;
class TransitionManager;
class GUIManager;
class Font;
class DataLibrary;
class ReplayRecorder;
class StateLog;
class ReplayPlayer;
class LevelWatcher;

using FrameFunction = void (*)(FrameState&);

struct GlobalState {
    ALLEGRO_DISPLAY* display = nullptr;
    ALLEGRO_EVENT_QUEUE* eventQueue = nullptr;
    ALLEGRO_EVENT currentEvent{};
    ALLEGRO_TIMER* frameTimer = nullptr;
    ALLEGRO_JOYSTICK* joystick = nullptr;
    LoadInterrupt* loadInterrupt = nullptr;
    // Directory scanners that scripts opened, newest at the tail.
    LinkedList<CorvelFileSystem>* scannerList = nullptr;
    LuaManager* luaManager = nullptr;
    CorvelBeatsLink* beatsLink = nullptr;
    CorvelLumpManager* lumpManager = nullptr;
    EntityManager* entityManager = nullptr;
    MapManager* mapManager = nullptr;
    SaveManager* saveManager = nullptr;
    SpawnManager* spawnManager = nullptr;
    AudioManager* audioManager = nullptr;
    CameraManager* cameraManager = nullptr;
    DisplayManager* displayManager = nullptr;
    ControlManager* controlManager = nullptr;
    OptionsManager* optionsManager = nullptr;
    TransitionManager* transitionManager = nullptr;
    GUIManager* guiManager = nullptr;
    Font* systemFont = nullptr;
    DataLibrary* dataLibrary = nullptr;

    int32_t windowWidth = 800, windowHeight = 600;
    int32_t virtualWidth = 480, virtualHeight = 360;
    int32_t viewportWidth = 800, viewportHeight = 600;

    std::string programPath;
    // Main loop runs while false; also marks a failed start-up.
    bool quit = false;
    float targetFps = 60.0f;
    float measuredFps = 0.0f;
    bool logFps = false;
    bool bootJoystick = false;
    uint32_t tickCount = 0;
    bool skipTo = false;
    std::string skipToLevel;
    bool beatsRequested = false;
    bool startupDebug = false;

    FrameFunction eventHandler = nullptr;
    FrameFunction updateGear = nullptr;
    FrameFunction renderGear = nullptr;

    // --- Launch switches beyond the classic set.
    // Audio blocks from the command line, read by the audio manager at boot.
    bool blockAudio = false, blockMusic = false, blockSound = false;
    // No window, no mouse, no GL, no audio device; ticks back to back.
    bool headless = false;
    // False in headless runs: render passes keep their state changes but
    // skip every GL call.
    bool drawingEnabled = true;
    // Quit after this many ticks (0: run until the window closes).
    uint32_t tickLimit = 0;
    bool seedGiven = false;
    uint32_t seed = 0;
    // Save the last drawn frame here as a PNG when the program quits.
    std::string screenshotPath;

    // Which GUI screen the level-select gear is showing.
    bool titleScreenActive = false;
    bool stageSelectActive = false;

    // Frames drawn since start (the render pass ran past its skip test).
    uint64_t framesRendered = 0;
    // What the main loop reads its events from.
    EventSource* eventSource = nullptr;

    // -record FILE / -replay FILE (empty when not given). While a replay
    // plays, its recorded input replaces the devices'.
    std::string recordPath;
    std::string replayPath;
    ReplayRecorder* replayRecorder = nullptr;
    ReplayPlayer* replayPlayer = nullptr;
    // -statelog FILE: a line of the game's state after every tick.
    std::string stateLogPath;
    StateLog* stateLog = nullptr;
    // -watch: the level -skipto started is read again when its map or its
    // script is saved (app/LevelWatcher.h).
    bool watchLevel = false;
    LevelWatcher* levelWatcher = nullptr;
};

GlobalState& Global();

// The main loop's gears belong to the composition root (app/Gears.cpp),
// which installs them here: the event handler and gear pair a run starts
// in, and the three switches. Code below it changes gear through the
// Switch functions, which do nothing while no table is installed.
struct GearTable {
    FrameFunction eventHandler = nullptr;
    FrameFunction update = nullptr;
    FrameFunction render = nullptr;
    void (*toGame)() = nullptr;
    void (*toStageSelect)() = nullptr;
    void (*toTitle)() = nullptr;
};
// Kept across ResetGlobalState; does not change the current gear.
void InstallGearTable(const GearTable& table);
void SwitchToGameGear();
void SwitchToStageSelect();
void SwitchToTitle();

// Puts every field back to its start value (start-up step one; tests), the
// gear to the installed table's first.
void ResetGlobalState();

inline LuaManager* GetLuaManager() { return Global().luaManager; }
inline CorvelLumpManager* GetLumpManager() { return Global().lumpManager; }
inline EntityManager* GetEntityManager() { return Global().entityManager; }
inline MapManager* GetMapManager() { return Global().mapManager; }
inline SaveManager* GetSaveManager() { return Global().saveManager; }
inline SpawnManager* GetSpawnManager() { return Global().spawnManager; }
inline AudioManager* GetAudioManager() { return Global().audioManager; }
inline CameraManager* GetCameraManager() { return Global().cameraManager; }
inline DisplayManager* GetDisplayManager() { return Global().displayManager; }
inline ControlManager* GetControlManager() { return Global().controlManager; }
inline OptionsManager* GetOptionsManager() { return Global().optionsManager; }
inline TransitionManager* GetTransitionManager() { return Global().transitionManager; }
inline GUIManager* GetGUIManager() { return Global().guiManager; }
inline DataLibrary* GetDataLibrary() { return Global().dataLibrary; }
inline CorvelBeatsLink* GetBeatsLink() { return Global().beatsLink; }
inline LoadInterrupt* GetLoadInterrupt() { return Global().loadInterrupt; }
