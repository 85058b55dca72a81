#include "app/ScriptFamilies.h"

#include "actor/AIAttack.h"
#include "actor/AIMovement.h"
#include "actor/Enemy.h"
#include "actor/EnemyAppearance.h"
#include "actor/EnemyHitbox.h"
#include "actor/PlayerPony.h"
#include "camera/CameraManager.h"
#include "core/DebugPrint.h"
#include "core/GlobalState.h"
#include "entity/AIAutoScript.h"
#include "entity/EntityManager.h"
#include "entity/RootEntity.h"
#include "entity/RootProjectile.h"
#include "entity/Zones.h"
#include "gui/GUIManager.h"
#include "gui/TransitionManager.h"
#include "platform/AudioManager.h"
#include "platform/ControlManager.h"
#include "platform/DisplayManager.h"
#include "platform/OptionsManager.h"
#include "resource/CorvelAnimation.h"
#include "resource/CorvelLumpManager.h"
#include "resource/ImageLoaderFunctions.h"
#include "resource/TextureFunctions.h"
#include "script/CorvelFileSystem.h"
#include "script/DataLibrary.h"
#include "script/DataList.h"
#include "script/DebugPrintFunctions.h"
#include "script/LuaBinding.h"
#include "script/LuaManager.h"
#include "world/MapManager.h"
#include "world/SpawnManager.h"
#include "world/Triggers.h"

// The order matters only where two families register the same name; it is
// kept as the content expects. The whole order, with the families of
// subsystems not in this build taking their place when they arrive:
//
//   RE_/GetLineIntercept, AIAutoScript_, Door_, Proj_, Sprite_, PTrigger_,
//   ZTrigger_, DataList_, MovingContainer_, Ladder_Create, Checkpoint_,
//   DamageZone_, Slip_Create, Push_Create, Slide_, Particle_SpawnSnow,
//   DA_SetType, Mech_SpawnAt, IceBlock_Spawn, Capsule_, ME_AddLine,
//   Water_Create, RootZone_, TiledLevel_OverrideClips, Anim_,
//   ALB_SetTextureProperty, Camera_, SEQ_PushEvent, FS_, AIAttackHandler_,
//   AIMovementHandler_, AISC_, Enemy_, Enemy_Appearance_, Enemy_Health_,
//   Hitbox_, GUI_, DL_/VM_ (with the image loaders), AudioManager_,
//   AudioPackage_, CM_ (cameras), Profile_/CM_Rebind, Debug_,
//   DM_GetEnumeration, EM_, MapM_/MapBGM_, CLF_, TM_, OM_, SpawnManager_,
//   Player_.
//
// Registration runs right after the Lua manager is made, before most
// managers exist: a family that acts on a manager gets the address of the
// manager's slot in the global state and reads it at each call.
void RegisterAllScriptFamilies(lua_State* L) {
    GlobalState& g = Global();
    RegisterRootEntityFunctions(L, &g.entityManager);
    RegisterAutoScriptFunctions(L, &g.entityManager);
    RegisterProjectileFunctions(L, &g.entityManager);
    RegisterTriggerFunctions(L, &g.entityManager);
    RegisterDataListFunctions(L);
    RegisterZoneFunctions(L, &g.entityManager);
    RegisterParticleFunctions(L, &g.entityManager);
    RegisterWaterAndRootZoneFunctions(L, &g.entityManager);
    RegisterTiledLevelFunctions(L, &g.mapManager);
    RegisterAnimationFunctions(L);
    RegisterTextureFunctions(L);
    RegisterCameraFunctions(L, &g.cameraManager);
    RegisterFileSystemFunctions(L, &g.scannerList);
    RegisterAIAttackFunctions(L);
    RegisterAIMovementFunctions(L);
    RegisterAIScriptControlFunctions(L);
    RegisterEnemyFunctions(L, &g.entityManager);
    RegisterEnemyAppearanceFunctions(L);
    RegisterEnemyHealthFunctions(L);
    RegisterHitboxFunctions(L);
    RegisterGUIFunctions(L, &g.guiManager);
    RegisterDataLibraryFunctions(L, &g.dataLibrary);
    RegisterImageLoaderFunctions(L, &g.lumpManager);
    RegisterAudioFunctions(L, &g.audioManager);
    RegisterControlFunctions(L, &g.controlManager);
    RegisterDebugFunctions(L);
    RegisterDisplayFunctions(L, &g.displayManager);
    RegisterEntityManagerFunctions(L, &g.entityManager);
    RegisterMapManagerFunctions(L, &g.mapManager);
    RegisterLumpFunctions(L, &g.lumpManager);
    RegisterTransitionFunctions(L, &g.transitionManager);
    RegisterOptionsFunctions(L, &g.optionsManager);
    RegisterSpawnManagerFunctions(L, &g.spawnManager);
    RegisterPlayerFunctions(L, &g.entityManager);
}

std::vector<ReferencePage> WriteProgramScriptingReference() {
    lua_State* L = luaL_newstate();
    if (!L) return {};
    RegisterLuaManagerFunctions(L, nullptr);
    RegisterAllScriptFamilies(L);
    std::vector<ReferencePage> pages = WriteScriptReference(RegisteredFamilies(L));
    lua_close(L);
    return pages;
}
