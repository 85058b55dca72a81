#include "app/Startup.h"

#include "actor/PlayerPony.h"
#include "app/EditorMap.h"
#include "app/Engine.h"
#include "app/Gears.h"
#include "app/LevelWatcher.h"
#include "app/Links.h"
#include "app/MainLoop.h"
#include "app/ScriptFamilies.h"
#include "app/StateLog.h"
#include "camera/CameraManager.h"
#include "core/CommandLine.h"
#include "core/CorvelBeatsLink.h"
#include "core/DebugPrint.h"
#include "core/EventSource.h"
#include "core/GlobalState.h"
#include "entity/EntityManager.h"
#include "gui/GUIManager.h"
#include "gui/TransitionManager.h"
#include "world/SaveManager.h"
#include "gui/VirtualConsole.h"
#include "platform/AudioManager.h"
#include "platform/ControlManager.h"
#include "platform/DisplayManager.h"
#include "platform/OptionsManager.h"
#include "platform/Replay.h"
#include "resource/CorvelLumpManager.h"
#include "resource/Font.h"
#include "resource/LoadInterrupt.h"
#include "script/CorvelFileSystem.h"
#include "script/DataLibrary.h"
#include "script/LuaManager.h"
#include "util/Random.h"
#include "world/MapManager.h"
#include "world/SpawnManager.h"

#include <allegro5/allegro_image.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <utility>

namespace {

constexpr int kStartupFailed = 1;

int Fail(const char* step) {
    std::fprintf(stderr, "Start-up failed: %s.\n", step);
    return kStartupFailed;
}

// Allegro and its drivers, the event queue and the frame timer. Returns null
// on success, or the name of the step that failed.
const char* StartAllegro() {
    GlobalState& g = Global();
    g.quit = true;  // stays set if any step below fails
    Debug_PushPrint(g.startupDebug, "[Initializing Allegro]\n");

    if (!al_install_system(ALLEGRO_VERSION_INT, atexit)) return "could not install the Allegro system";
    if (!al_init_image_addon()) return "could not initialise the image add-on";
    Debug_Print("Booted Addons\n");
    if (!al_install_keyboard()) return "could not install the keyboard";
    Debug_Print("Booted Keyboard\n");
    if (g.headless) {
        // Headless runs have no mouse: there is no window to point into.
        Debug_Print("Skipped Mouse (headless)\n");
    } else {
        if (!al_install_mouse()) return "could not install the mouse";
        Debug_Print("Booted Mouse\n");
    }
    if (!al_install_joystick()) return "could not install the joystick subsystem";
    Debug_Print("Booted Joystick\n");
    g.eventQueue = al_create_event_queue();
    if (!g.eventQueue) return "could not create the event queue";
    Debug_Print("Booted Event Queue\n");
    g.frameTimer = al_create_timer(1.0 / static_cast<double>(g.targetFps));
    if (!g.frameTimer) return "could not create the frame timer";
    Debug_Print("Booted Timer with FPS %f\n", static_cast<double>(g.targetFps));

    g.quit = false;
    Debug_PopPrint("[Allegro] Finished init\n");
    return nullptr;
}

// Creates the managers in their fixed order. Managers that belong to parts
// of the engine not in this build yet keep their empty slots, and the steps
// that would use them are passed over; the trace still marks every step so
// the boot order reads the same in every build.
const char* BootManagers(Engine& engine) {
    GlobalState& g = Global();
    Debug_PushPrint(g.startupDebug, "[Begin Manager Boot]\n");

    // The lump manager comes first, then the Lua manager with every script
    // family, then the two first scripts. Script archives are read through
    // the lump manager, which outlives the Lua manager.
    CorvelLumpManager* lumps = Publish(engine.lumps, g.lumpManager);
    LuaManager* lua = Publish(engine.lua, g.luaManager);
    ConnectScriptArchives(*lua, *lumps);
    RegisterAllScriptFamilies(lua->GetLuaState());
    lua->ExecuteFile("Bootstrap.lua");
    Debug_Print("Lua Manager\n");
    lua->ExecuteFile("Data/Scripts/SetupFuncs.lua");
    Debug_Print("Lua Defaults\n");
    Publish(engine.controls, g.controlManager)->DefineDefaultControls(g.bootJoystick);
    Debug_Print("Control Manager\n");
    Publish(engine.options, g.optionsManager);
    RegisterConsoleCommands();
    RegisterCameraConsoleCommands();
    Debug_Print("Options Manager\n");
    // The configuration is always read from disk, even when Bootstrap.lua
    // opened a script archive, so players can edit it beside the game.
    lua->SetLoadFromDiskOnce();
    lua->ExecuteFile("Configuration.lua");
    Debug_Print("Configuration.lua\n");

    DisplayManager* display = Publish(engine.display, g.displayManager);
    if (g.quit) return "could not create the display";
    Debug_Print("Display Created\n");
    if (g.drawingEnabled) {
        display->FetchEntryPoints();
        display->BuildShaders();
    }
    Debug_Print("Wrangle completed\n");
    // 1153 is the number of texture uploads of a full start-up.
    LoadInterrupt* loading = Publish(engine.loadInterrupt, g.loadInterrupt);
    loading->LoadImages();
    loading->BeginLoading(1153);
    Debug_Print("Created LoadInterrupt\n");
    Publish(engine.dataLibrary, g.dataLibrary);
    loading->Tick();
    Debug_Print("Created DataLibrary\n");

    // The audio manager opens the sound device here; when there is none it
    // says so and the run goes on silently.
    Publish(engine.audio, g.audioManager, CreateAudioManager());
    // The entity manager lists the player character first and builds its
    // ten special lists.
    Publish(engine.entities, g.entityManager, std::unique_ptr<PlayerEntity>(std::make_unique<PlayerPony>()));
    Publish(engine.maps, g.mapManager);
    // The preset table is filled as the spawn manager is made.
    Publish(engine.spawns, g.spawnManager);
    Publish(engine.transitions, g.transitionManager);
    Publish(engine.saves, g.saveManager);
    Publish(engine.cameras, g.cameraManager);
    Publish(engine.beatsLink, g.beatsLink);
    loading->Tick();
    Debug_Print("Created misc Managers\n");
    g.optionsManager->ApplyOptions();
    Debug_Print("Post Processing\n");
    Publish(engine.gui, g.guiManager);
    Debug_Print("Created GUI\n");
    Debug_PopPrint("[Complete Manager Boot]\n");
    return nullptr;
}

void RegisterEventSources(std::unique_ptr<EventSource>& source) {
    GlobalState& g = Global();
    if (g.headless) {
        source = std::make_unique<HeadlessEventSource>(g.frameTimer);
    } else {
        if (g.display) al_register_event_source(g.eventQueue, al_get_display_event_source(g.display));
        al_register_event_source(g.eventQueue, al_get_timer_event_source(g.frameTimer));
        if (al_is_keyboard_installed()) al_register_event_source(g.eventQueue, al_get_keyboard_event_source());
        if (al_is_mouse_installed()) al_register_event_source(g.eventQueue, al_get_mouse_event_source());
        if (al_is_joystick_installed()) al_register_event_source(g.eventQueue, al_get_joystick_event_source());
        source = std::make_unique<AllegroEventSource>(g.eventQueue);
    }
    g.eventSource = source.get();
}

void LoadResources() {
    Debug_PushPrintS("Debug_LoadResources", "[Loading Resources]\n");
    if (LuaManager* lm = Global().luaManager) lm->ExecuteFile("Data/Scripts/Startup.lua");
    Debug_PopPrint("[Done Loading Resources]\n");
}

void SetWindowIcon() {
    GlobalState& g = Global();
    ALLEGRO_BITMAP* icon = al_load_bitmap("Data/Graphics/Icon.png");
    if (icon) {
        if (g.display) al_set_display_icon(g.display, icon);
        // The window keeps its own copy of the icon's pixels.
        al_destroy_bitmap(icon);
    } else {
        std::fprintf(stderr, "Error, Data/Graphics/Icon.png not found, cannot set the Tray Icon.\n");
    }
}

// The system font lives from here to the start of shut-down. The library
// only lends it to scripts (no deleter): a script purging the fonts' path
// must not leave the program's pointer dangling.
void LoadSystemFont(Engine& engine) {
    GlobalState& g = Global();
    Publish(engine.systemFont, g.systemFont, "Data/RodavAvevo.ttf", -30, 0);
    if (!g.dataLibrary) return;
    g.dataLibrary->AddPath("Root/Fonts/All/All/");
    g.dataLibrary->AddEntry("Root/Fonts/All/All/SystemFont", g.systemFont, nullptr);
}

// -skipto NAME starts "Data/Maps/NAME.clf"; -skipto MAP.tmx (or .tmx.gz,
// .json) packs the map in memory and starts it as the level "MAP", whose
// bytes the map manager keeps for every later load of that name.
void ChooseFirstScreen(Engine& engine) {
    GlobalState& g = Global();
    if (!g.skipTo) {
        if (g.watchLevel) std::fprintf(stderr, "Warning: -watch watches the level -skipto starts; there is none.\n");
        SwitchToTitle();
        Debug_Print("Shifted to title screen\n");
        return;
    }
    std::string name = g.skipToLevel, mapPath;
    PackedMap packed;
    if (IsEditorMapPath(g.skipToLevel)) {
        mapPath = g.skipToLevel;
        name = LevelNameOfMap(mapPath);
        std::string error;
        if (!PackEditorMap(mapPath, packed, error)) {
            std::fprintf(stderr, "WARNING:  Map %s does not pack: %s  Going to level select.\n", mapPath.c_str(),
                         error.c_str());
            SwitchToStageSelect();
            return;
        }
        for (const std::string& warning : packed.warnings)
            std::fprintf(stderr, "Level %s: warning: %s\n", name.c_str(), warning.c_str());
        if (g.mapManager) g.mapManager->SetLevelBytes(name, std::move(packed.bytes), mapPath);
    } else {
        char path[1024];
        std::snprintf(path, sizeof(path), "Data/Maps/%s.clf", g.skipToLevel.c_str());
        FILE* file = std::fopen(path, "rb");
        if (!file) {
            std::fprintf(stderr, "WARNING:  File %s not found.  Going to level select.\n", g.skipToLevel.c_str());
            SwitchToStageSelect();
            return;
        }
        std::fclose(file);
    }
    SwitchToGameGear();
    // A level that does not load leaves the player at the stage select.
    if (!g.mapManager || !g.mapManager->LoadMap(name)) {
        SwitchToStageSelect();
        return;
    }
    if (g.watchLevel) {
        MapManager* maps = g.mapManager;
        LevelReloadTarget target{
            [maps](const std::string& level, std::vector<uint8_t> bytes, const std::string& origin) {
                maps->SetLevelBytes(level, std::move(bytes), origin);
            },
            [maps](const std::string& level) { maps->RequestReload(level); }};
        Publish(engine.levelWatcher, g.levelWatcher, std::move(target), name, mapPath, packed.files);
        Debug_Print("Watching level %s\n", name.c_str());
    }
}

void PostProcess(Engine& engine) {
    GlobalState& g = Global();
    Debug_PushPrint(true, "[Post Process] Begin\n");
    SetWindowIcon();
    if (g.loadInterrupt) g.loadInterrupt->Tick();
    Debug_Print("Set icon\n");
    engine.fontLibrary = std::make_unique<FontLibraryHandle>();
    Debug_Print("Booted icon\n");
    LoadSystemFont(engine);
    Debug_Print("Set system font\n");
    if (g.guiManager) {
        g.guiManager->CreateDefaultObjects();
        // From here the console shows the log.
        AttachLogToMasterConsole();
    }
    Debug_Print("Created default objects\n");
    if (g.optionsManager) g.optionsManager->PrintStatusReport();

    Debug_PushPrintS("Debug_ExtensiveJoystick", "[Joystick Post] Begin\n");
    g.joystick = (al_is_joystick_installed() && al_get_num_joysticks() > 0) ? al_get_joystick(0) : nullptr;
    Debug_Print("Joystick address is %p\n", static_cast<void*>(g.joystick));
    Debug_PopPrint("[Joystick Post] Complete\n");

    Debug_Print("Booted spawn presets\n");
    if (g.loadInterrupt) g.loadInterrupt->PrintLoadingReport();
    Debug_Print("Printed loading report\n");
    ChooseFirstScreen(engine);
    if (g.beatsRequested) {
        g.beatsRequested = false;
        if (g.beatsLink) g.beatsLink->enabled = true;
    }
    Debug_PopPrint("[Post Process] Complete\n");
}

void SaveScreenshot() {
    GlobalState& g = Global();
    if (g.screenshotPath.empty()) return;
    if (g.headless) {
        std::fprintf(stderr, "Screenshot not saved: headless runs draw nothing.\n");
    } else if (g.displayManager && g.displayManager->SaveLastFrame(g.screenshotPath)) {
        std::fprintf(stderr, "Saved screenshot to %s\n", g.screenshotPath.c_str());
    } else {
        std::fprintf(stderr, "Could not save a screenshot to %s (no frame drawn, or the file could not be written).\n",
                     g.screenshotPath.c_str());
    }
}

// -replay: opened before anything else runs, because the whole run,
// start-up scripts included, must use the seed the replay was recorded with.
void StartReplayPlayback(Engine& engine) {
    GlobalState& g = Global();
    if (g.replayPath.empty()) return;
    if (!Publish(engine.replayPlayer, g.replayPlayer)->Open(g.replayPath)) return;
    const uint32_t seed = g.replayPlayer->Seed();
    if (g.seedGiven && g.seed != seed)
        std::fprintf(stderr, "Replay %s brings its own seed %u; -seed %u is not used.\n", g.replayPath.c_str(), seed,
                     g.seed);
    RandomSeed(seed);
}

// Just before the main loop, when the joystick is known: a replay brings
// the layout of the joystick it was recorded with, and the recording notes
// the one this run has (the replay's, when both are on).
void StartReplayRecording(Engine& engine) {
    GlobalState& g = Global();
    if (g.replayPlayer && g.controlManager) g.controlManager->SetJoystickLayoutOverride(g.replayPlayer->Joystick());
    if (!g.stateLogPath.empty() && !Publish(engine.stateLog, g.stateLog)->Open(g.stateLogPath))
        engine.stateLog.reset();
    if (g.recordPath.empty()) return;
    const JoystickLayout joystick = g.controlManager ? g.controlManager->CurrentJoystickLayout() : JoystickLayout{};
    if (!Publish(engine.replayRecorder, g.replayRecorder)->Open(g.recordPath, RandomGetSeed(), joystick))
        engine.replayRecorder.reset();
}

// The engine goes in the reverse order of its making (see Engine): the
// recorder first, the lump manager last, since the script archive and the
// level files are read through it until the last script has run. Textures
// and fonts go while the GL context is still there, and every audio stream
// before Allegro shuts down (a stream alive then hangs the exit).
void Shutdown(std::unique_ptr<Engine>& engine, std::unique_ptr<EventSource>& source) {
    GlobalState& g = Global();
    SaveScreenshot();
    if (g.replayRecorder) g.replayRecorder->Close(g.tickCount);
    engine.reset();

    g.eventSource = nullptr;
    source.reset();
    if (g.frameTimer) al_destroy_timer(g.frameTimer);
    g.frameTimer = nullptr;
    if (g.eventQueue) al_destroy_event_queue(g.eventQueue);
    g.eventQueue = nullptr;
    if (g.display) al_destroy_display(g.display);
    g.display = nullptr;
}

}  // namespace

void ConnectScriptArchives(LuaManager& lua, CorvelLumpManager& lumps) {
    lua.SetTarballReader([&lumps](const std::string& path, std::vector<TarballChunk>& chunks) {
        return lumps.ReadTarball(path, chunks);
    });
}

int RunProgram(int argc, const char* const* argv) {
    InstallEngineLinks();
    ResetGlobalState();
    GlobalState& g = Global();
    RandomSeed(static_cast<uint32_t>(std::time(nullptr)));

    if (ParseCommandLine(argc, argv, g) == CommandLineResult::ExitOk) return 0;
    if (g.seedGiven) RandomSeed(g.seed);
    auto engine = std::make_unique<Engine>();
    Publish(engine->scanners, g.scannerList, true);
    StartReplayPlayback(*engine);

    std::unique_ptr<EventSource> source;
    const char* failed = StartAllegro();
    if (!failed) failed = BootManagers(*engine);
    if (failed) {
        // Release what was created so Allegro's own exit handler finds
        // nothing still registered.
        g.screenshotPath.clear();
        Shutdown(engine, source);
        return Fail(failed);
    }

    RegisterEventSources(source);
    LoadResources();
    PostProcess(*engine);

    if (!g.quit) {
        FrameState frame;
        if (!g.headless) al_start_timer(g.frameTimer);
        frame.intervalStart = al_get_time();
        if (g.controlManager) g.controlManager->ClearStatePointers();
        StartReplayRecording(*engine);
        RunMainLoop(frame);
    }
    Shutdown(engine, source);
    return 0;
}
