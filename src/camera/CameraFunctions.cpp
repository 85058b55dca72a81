// Lua families Camera_ (the active camera's view, constraints and moves)
// and the cameras' CM_ functions (the registry). The registry is the
// families' upvalue: the address of its slot, read at each call. Every
// Camera_ function addresses the active camera.

#include <lua.hpp>

#include <cstdint>
#include <cstring>
#include <vector>

#include "camera/CameraManager.h"
#include "core/DebugPrint.h"
#include "platform/OptionsManager.h"
#include "script/LuaBinding.h"
#include "script/TextParse.h"

namespace {

CameraManager* Registry(lua_State* L) { return OwnerInSlot<CameraManager>(L); }

CorvelCamera2D* Camera(lua_State* L) {
    CameraManager* cameras = Registry(L);
    CorvelCamera* camera = cameras ? cameras->GetActive() : nullptr;
    return camera && camera->Is2D() ? static_cast<CorvelCamera2D*>(camera) : nullptr;
}

// Integer arguments are whole numbers to the camera.
float Whole(const ScriptArgs& args, int index) { return static_cast<float>(args.Int(index)); }

// --- Camera_GetProperty

int Camera_GetProperty(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgsAtLeast(args, "Camera_GetProperty", 1)) return ReturnNil(L);
    const char* name = args.Text(1);
    if (std::strcmp(name, "Dimensions") != 0) {
        Debug_ForcePrint("Camera_GetProperty: Error, could not resolve type %s\n", name);
        return 0;
    }
    CorvelCamera2D* camera = Camera(L);
    if (!camera) return 0;
    float left, top, right, bottom;
    camera->GetView(left, top, right, bottom);
    lua_pushnumber(L, left);
    lua_pushnumber(L, top);
    lua_pushnumber(L, right);
    lua_pushnumber(L, bottom);
    return 4;
}

// --- Camera_SetProperty

int SetBoundaries(lua_State*, const ScriptArgs& args, CorvelCamera2D& camera) {
    camera.SetBoundaries(Whole(args, 2), Whole(args, 3), Whole(args, 4), Whole(args, 5));
    camera.MarkBoundariesSet();
    return 0;
}

int SetCurrentPos(lua_State*, const ScriptArgs& args, CorvelCamera2D& camera) {
    camera.SetPosition(args.Float(2), args.Float(3));
    return 0;
}

int SetPositiveActivity(lua_State*, const ScriptArgs& args, CorvelCamera2D& camera) {
    camera.SetZonesEnabled(args.Bool(2));
    return 0;
}

int SetZonesTotal(lua_State*, const ScriptArgs& args, CorvelCamera2D& camera) {
    camera.SetZoneCount(args.Int(2));
    return 0;
}

int SetZoneData(lua_State*, const ScriptArgs& args, CorvelCamera2D& camera) {
    camera.SetZone(args.Int(2), Whole(args, 3), Whole(args, 4), Whole(args, 5), Whole(args, 6));
    return 0;
}

int SetZoneActivity(lua_State*, const ScriptArgs& args, CorvelCamera2D& camera) {
    camera.SetZoneActive(args.Int(2), args.Bool(3));
    return 0;
}

int SetPolygonMode(lua_State*, const ScriptArgs& args, CorvelCamera2D& camera) {
    camera.SetPolygonsEnabled(args.Bool(2));
    return 0;
}

int AddRectangle(lua_State*, const ScriptArgs& args, CorvelCamera2D& camera) {
    const float x = args.Float(2), y = args.Float(3), w = args.Float(4), h = args.Float(5);
    camera.AddPolygon({x, y, x + w, y, x + w, y + h, x, y + h});
    return 0;
}

int AddNewPusher(lua_State*, const ScriptArgs& args, CorvelCamera2D& camera) {
    const float x = args.Float(5), y = args.Float(6);
    camera.AddPusher(args.Text(2), args.Float(3), args.Float(4), CorvelCamera2D::kDefaultMoveSpeed, x, y,
                     x + args.Float(7), y + args.Float(8));
    return 0;
}

int AddNewBlocker(lua_State*, const ScriptArgs& args, CorvelCamera2D& camera) {
    const int32_t flags = args.Int(4);
    if (flags != 0) camera.AddBlocker(args.Text(2), args.Float(3), static_cast<uint8_t>(flags));
    return 0;
}

const PropertyRow<CorvelCamera2D> kCameraSetters[] = {
    {"Boundaries", 5, SetBoundaries},
    {"CurrentPos", 3, SetCurrentPos},
    {"PositiveActivity", 2, SetPositiveActivity},
    {"ZonesTotal", 2, SetZonesTotal},
    {"ZoneData", 6, SetZoneData},
    {"ZoneActivity", 3, SetZoneActivity},
    {"PolygonMode", 2, SetPolygonMode},
    {"Rectangle", 5, AddRectangle},
    {"RectangleWH", 5, AddRectangle},
    {"NewPusher", 8, AddNewPusher},
    {"NewBlocker", 4, AddNewBlocker},
};

const PropertyTable<CorvelCamera2D> kCameraSetterTable{
    "Camera_SetProperty", kCameraSetters, [](lua_State*, const char*, const char* name, int totalArgs) {
        Report(Mute::Never, "Camera_SetProperty:  Failed to resolve %s with %i args\n", name, totalArgs);
        return 0;
    }};

// "Polygon", n, then n x, y pairs: the one property whose count varies.
void AddPolygonProperty(const ScriptArgs& args, CorvelCamera2D& camera) {
    const int32_t points = args.Int(2);
    if (points <= 2) {
        Report(Mute::Never, "Camera_SetProperty:  Polygon must have at least 3 sides.\n");
        return;
    }
    if (args.Count() < 2 * static_cast<int64_t>(points) + 2) {
        Report(Mute::Never, "Camera_SetProperty:  Not enough arguments passed for %i points.\n", points);
        return;
    }
    std::vector<float> coordinates;
    coordinates.reserve(2 * static_cast<size_t>(points));
    for (int i = 0; i < 2 * points; ++i) coordinates.push_back(args.Float(3 + i));
    camera.AddPolygon(coordinates);
}

int Camera_SetProperty(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgsAtLeast(args, "Camera_SetProperty", 1, kFamilyBadArgs)) return 0;
    CorvelCamera2D* camera = Camera(L);
    if (!camera) return 0;
    const char* name = args.TextOrNull(1);
    if (name && args.Count() >= 2 && std::strcmp(name, "Polygon") == 0) {
        AddPolygonProperty(args, *camera);
        return 0;
    }
    return DispatchProperty(L, args, kCameraSetterTable, *camera);
}

// --- Camera_CallFunc

int CallCenterOnTarget(lua_State*, const ScriptArgs& args, CorvelCamera2D& camera) {
    camera.CenterOn(Whole(args, 2), Whole(args, 3));
    return 0;
}

int CallCenterOnPlayer(lua_State*, const ScriptArgs&, CorvelCamera2D& camera) {
    camera.CenterOnPlayer();
    return 0;
}

int CallCenterOnBox(lua_State*, const ScriptArgs& args, CorvelCamera2D& camera) {
    camera.CenterOnBox(args.Int(2), args.Int(3), args.Int(4), args.Int(5), false, false, false);
    return 0;
}

int CallCenterOnBoxWithChoices(lua_State*, const ScriptArgs& args, CorvelCamera2D& camera) {
    camera.CenterOnBox(args.Int(2), args.Int(3), args.Int(4), args.Int(5), args.Bool(6), args.Bool(7),
                       args.Bool(8));
    return 0;
}

const PropertyRow<CorvelCamera2D> kCameraCalls[] = {
    {"CenterOnTarget", 3, CallCenterOnTarget},
    {"CenterOnPlayer", 1, CallCenterOnPlayer},
    {"CenterOnBox", 5, CallCenterOnBox},
    {"CenterOnBox", 8, CallCenterOnBoxWithChoices},
};

const PropertyTable<CorvelCamera2D> kCameraCallTable{
    "Camera_CallFunc", kCameraCalls, [](lua_State*, const char*, const char* name, int totalArgs) {
        Report(Mute::Never, "Camera_CallFunc:  Failed to resolve %s with %i args\n", name, totalArgs);
        return 0;
    }};

int Camera_CallFunc(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgsAtLeast(args, "Camera_CallFunc", 1, kFamilyBadArgs)) return 0;
    CorvelCamera2D* camera = Camera(L);
    return camera ? DispatchProperty(L, args, kCameraCallTable, *camera) : 0;
}

int Camera_SetLockingState(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgsAtLeast(args, "Camera_SetLockingState", 1)) return 0;
    if (CorvelCamera2D* camera = Camera(L)) camera->SetLocked(args.Bool(1));
    return 0;
}

// --- The registry

int CM_AddCamera(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgs(args, "CM_AddCamera", 1)) return 0;
    if (CameraManager* cameras = Registry(L)) cameras->AddCamera(args.Text(1));
    return 0;
}

int CM_RemoveCamera(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgs(args, "CM_RemoveCamera", 1)) return 0;
    if (CameraManager* cameras = Registry(L)) cameras->RemoveCamera(args.Text(1));
    return 0;
}

int CM_SetActiveCamera(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgs(args, "CM_SetActiveCamera", 1)) return 0;
    if (CameraManager* cameras = Registry(L)) cameras->SetActive(args.Text(1));
    return 0;
}

const LuaFunctionRow kCameraRows[] = {
    {"Camera_GetProperty", Camera_GetProperty},
    {"Camera_SetProperty", Camera_SetProperty},
    {"Camera_CallFunc", Camera_CallFunc},
    {"Camera_SetLockingState", Camera_SetLockingState},
    {"CM_AddCamera", CM_AddCamera},
    {"CM_RemoveCamera", CM_RemoveCamera},
    {"CM_SetActiveCamera", CM_SetActiveCamera},
};

}  // namespace

void RegisterCameraFunctions(lua_State* L, CameraManager* const* manager) {
    RegisterFunctionsWithSlot(L, kCameraRows, manager);
}

namespace {

void Command_CamMouseMode(const char* line) {
    Debug_ForcePrint("%s\n", line);
    if (TokenCount(line) < 1) return;
    const bool mouseMode = GetTokenInt(line, 0) != 0;
    if (CorvelCamera2D* camera = ActiveCamera2D()) camera->SetMouseMode(mouseMode);
}

}  // namespace

void RegisterCameraConsoleCommands() { OptionsManager::RegisterCommand("Cam_MouseMode", Command_CamMouseMode); }
