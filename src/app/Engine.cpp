/*
 * Gives Engine its constructor and destructor here, where every member's full type is included so
 * that each member's deleter can delete it.
 */
#include "app/Engine.h"

#include "app/LevelWatcher.h"
#include "app/StateLog.h"
#include "camera/CameraManager.h"
#include "core/CorvelBeatsLink.h"
#include "entity/EntityManager.h"
#include "gui/GUIManager.h"
#include "gui/TransitionManager.h"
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
#include "world/MapManager.h"
#include "world/SaveManager.h"
#include "world/SpawnManager.h"

// Out of line: the members' classes are complete only here.
Engine::Engine() = default;
// Defaulted destruction runs the members from last declared to first, so the state log goes first
// and the replay player last.
Engine::~Engine() = default;
