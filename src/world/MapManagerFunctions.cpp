// Lua families MapM_ (the level, warps, shake, overlay, darkness, level
// changes), MapBGM_ (background packs) and TiledLevel_OverrideClips. The
// map manager is the families' upvalue: the address of its slot, read at
// each call.

#include <lua.hpp>

#include <cstring>
#include <memory>

#include "physics/LineIntercept.h"
#include "physics/Solidity.h"
#include "script/DataLibrary.h"
#include "script/LuaBinding.h"
#include "world/MapManager.h"

namespace {

MapManager* Manager(lua_State* L) { return OwnerInSlot<MapManager>(L); }

int MapM_SetPlayerStart(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgs(args, "MapM_SetPlayerStart", 3)) return 0;
    if (MapManager* m = Manager(L)) m->SetPlayerStart(args.Float(1), args.Float(2), args.Float(3));
    return 0;
}

int MapM_SetBossEndSequence(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgs(args, "MapM_SetBossEndSequence", 1)) return 0;
    if (MapManager* m = Manager(L)) m->SetBossEndSequence(args.Text(1));
    return 0;
}

int MapM_SetWarpZone(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgsOneOf(args, "MapM_SetWarpZone", {3, 5})) return 0;
    const bool camera = args.Count() == 5;
    if (MapManager* m = Manager(L))
        m->SetWarpSlot(args.Int(1), args.Float(2), args.Float(3), camera ? args.Float(4) : -1.0f,
                       camera ? args.Float(5) : -1.0f);
    return 0;
}

int MapM_SetOverlayColor(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgs(args, "MapM_SetOverlayColor", 4)) return 0;
    if (MapManager* m = Manager(L)) m->SetOverlayColour(args.Float(1), args.Float(2), args.Float(3), args.Float(4));
    return 0;
}

int MapM_Shake(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgs(args, "MapM_Shake", 2)) return 0;
    if (MapManager* m = Manager(L)) m->Shake(args.Float(1), args.Float(2));
    return 0;
}

int MapM_GetWorldClip(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgs(args, "MapM_GetWorldClip", 2)) return ReturnNil(L);
    return ReturnBool(L, IsWorldPixelSolid(args.Int(1), args.Int(2)));
}

int MapM_IsRerun(lua_State* L) {
    MapManager* m = Manager(L);
    return ReturnBool(L, m && m->IsRerun());
}

int MapM_IsRespawn(lua_State* L) {
    MapManager* m = Manager(L);
    return ReturnBool(L, m && m->IsRespawn());
}

int MapM_SetRotate(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgs(args, "MapM_SetRotate", 3)) return 0;
    if (MapManager* m = Manager(L)) m->SetRotation(args.Float(1), args.Float(2), args.Float(3));
    return 0;
}

int MapM_GetActiveStageFlag(lua_State* L) {
    MapManager* m = Manager(L);
    return ReturnInteger(L, m ? m->GetActiveStageFlag() : 0);
}

int MapM_SetActiveStageFlag(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgs(args, "MapM_SetActiveStageFlag", 1)) return 0;
    if (MapManager* m = Manager(L)) m->SetActiveStageFlag(static_cast<uint16_t>(args.Int(1) & 0xFFFF));
    return 0;
}

int MapM_IsStageComplete(lua_State* L) {
    MapManager* m = Manager(L);
    return ReturnBool(L, m && m->IsStageComplete());
}

int MapM_CompleteStage(lua_State* L) {
    if (MapManager* m = Manager(L)) m->CompleteStage();
    return 0;
}

int MapM_ChangeMap(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgsAtLeast(args, "MapM_ChangeMap", 3)) return 0;
    if (MapManager* m = Manager(L)) m->RequestChange(args.String(1), args.Bool(2), args.Int(3));
    return 0;
}

int MapM_SetAmbientLighting(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgs(args, "MapM_SetAmbientLighting", 1)) return 0;
    if (MapManager* m = Manager(L)) m->SetAmbientLighting(args.Bool(1));
    return 0;
}

int MapM_AddAmbientScore(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgs(args, "MapM_AddAmbientScore", 1)) return 0;
    if (MapManager* m = Manager(L)) m->AddAmbientScore(args.Int(1));
    return 0;
}

int MapM_SubtractAmbientScore(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgs(args, "MapM_SubtractAmbientScore", 1)) return 0;
    if (MapManager* m = Manager(L)) m->SubtractAmbientScore(args.Int(1));
    return 0;
}

int MapM_SuppressHealthBar(lua_State* L) {
    if (MapManager* m = Manager(L)) m->SuppressHealthBar();
    return 0;
}

int MapM_GetLineIntercept(lua_State* L) {
    ScriptArgs args(L);
    LineIntercept hit;
    // Missing coordinates count as 0.
    FindLineIntercept(args.Float(1), args.Float(2), args.Float(3), args.Float(4), args.Float(5), args.Float(6),
                      args.Float(7), args.Float(8), hit);
    lua_pushinteger(L, static_cast<lua_Integer>(hit.kind));
    lua_pushnumber(L, hit.x);
    lua_pushnumber(L, hit.y);
    return 3;
}

// --- MapBGM_ ---------------------------------------------------------------------

int MapBGM_CreatePack(lua_State* L) {
    ScriptArgs args(L);
    DataLibrary* library = ScriptLibrary();
    MapManager* m = Manager(L);
    if (!CheckArgs(args, "MapBGM_CreatePack", 1) || !library || !m) return 0;
    auto* pack = new MapBGMPack();
    m->AddPack(args.Text(1), pack);
    library->PushActiveEntity(pack);
    return 0;
}

int MapBGM_Clear(lua_State* L) {
    if (MapManager* m = Manager(L)) m->ClearPacks();
    return 0;
}

int MapBGM_SetPackProperty(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgsAtLeast(args, "MapBGM_SetPackProperty", 1)) return 0;
    auto* pack = ActiveAs<MapBGMPack>("MapBGM_SetPackProperty", TypeIn<ObjectType::kBackgroundPack>);
    if (!pack) return 0;
    const char* property = args.Text(1);
    const int n = args.Count();
    if (std::strcmp(property, "Activate") == 0) {
        if (pack->HasImage()) pack->active = true;
    } else if (std::strcmp(property, "Dimensions") == 0 && n >= 5) {
        pack->left = args.Float(2);
        pack->top = args.Float(3);
        pack->right = args.Float(4);
        pack->bottom = args.Float(5);
    } else if (std::strcmp(property, "Image") == 0 && n >= 2) {
        DataLibrary* library = ScriptLibrary();
        RootObject* entry = library ? library->GetEntry(args.Text(2)) : nullptr;
        if (!dynamic_cast<Bitmap*>(entry)) {
            Report(Mute::Never, "[MapBGM_CreatePack] WARNING: %s not found!\n", args.Text(2));
        } else {
            pack->imagePath = args.Text(2);
            pack->ownImage.reset();
        }
    } else if (std::strcmp(property, "Depth") == 0 && n >= 2) {
        pack->depth = args.Float(2);
    } else if (std::strcmp(property, "Appearances") == 0 && n >= 3) {
        const float x = args.Float(2), y = args.Float(3);
        if (x > 0.0f && y > 0.0f && pack->HasImage()) {
            pack->appearancesX = x;
            pack->appearancesY = y;
        }
    } else if (std::strcmp(property, "ScrollRates") == 0 && n >= 3) {
        pack->scrollRateX = args.Float(2);
        pack->scrollRateY = args.Float(3);
    } else if (std::strcmp(property, "Offsets") == 0 && n >= 3) {
        pack->offsetX = args.Float(2);
        pack->offsetY = args.Float(3);
    }
    return 0;
}

int TiledLevel_OverrideClips(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgsAtLeast(args, "TiledLevel_OverrideClips", 5)) return 0;
    MapManager* m = Manager(L);
    TiledLevel* level = m ? m->GetTiledLevel() : nullptr;
    if (!level) {
        Report(kWrongType, "TiledLevel_OverrideClips");
        return 0;
    }
    level->OverrideClips(args.Int(1), args.Int(2), args.Int(3), args.Int(4), args.Int(5));
    return 0;
}

const LuaFunctionRow kMapRows[] = {
    {"MapM_SetPlayerStart", MapM_SetPlayerStart},
    {"MapM_SetBossEndSequence", MapM_SetBossEndSequence},
    {"MapM_SetWarpZone", MapM_SetWarpZone},
    {"MapM_SetOverlayColor", MapM_SetOverlayColor},
    {"MapM_Shake", MapM_Shake},
    {"MapM_GetWorldClip", MapM_GetWorldClip},
    {"MapM_IsRerun", MapM_IsRerun},
    {"MapM_IsRespawn", MapM_IsRespawn},
    {"MapM_SetRotate", MapM_SetRotate},
    {"MapM_GetActiveStageFlag", MapM_GetActiveStageFlag},
    {"MapM_SetActiveStageFlag", MapM_SetActiveStageFlag},
    {"MapM_IsStageComplete", MapM_IsStageComplete},
    {"MapM_CompleteStage", MapM_CompleteStage},
    {"MapM_ChangeMap", MapM_ChangeMap},
    {"MapM_SetAmbientLighting", MapM_SetAmbientLighting},
    {"MapM_AddAmbientScore", MapM_AddAmbientScore},
    {"MapM_SubtractAmbientScore", MapM_SubtractAmbientScore},
    {"MapM_SuppressHealthBar", MapM_SuppressHealthBar},
    {"MapM_GetLineIntercept", MapM_GetLineIntercept},
    {"MapBGM_CreatePack", MapBGM_CreatePack},
    {"MapBGM_Clear", MapBGM_Clear},
    {"MapBGM_SetPackProperty", MapBGM_SetPackProperty},
};

const LuaFunctionRow kTiledRows[] = {
    {"TiledLevel_OverrideClips", TiledLevel_OverrideClips},
};

}  // namespace

void RegisterMapManagerFunctions(lua_State* L, MapManager* const* manager) {
    RegisterFunctionsWithSlot(L, kMapRows, manager);
}

void RegisterTiledLevelFunctions(lua_State* L, MapManager* const* manager) {
    RegisterFunctionsWithSlot(L, kTiledRows, manager);
}
