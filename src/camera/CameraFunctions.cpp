// Lua families Camera_ (the active camera's view, constraints and moves)
// and the cameras' CM_ functions (the registry). The registry is the
// families' upvalue: the address of its slot, read at each call. Every
// Camera_ function addresses the active camera.

#include <lua.hpp>

#include <cstdint>
#include <vector>

#include "camera/CameraManager.h"
#include "core/DebugPrint.h"
#include "platform/OptionsManager.h"
#include "script/LuaBinding.h"
#include "script/TextParse.h"

namespace {

// Reads the registry through the slot at every call, so the functions follow whatever registry the
// slot holds at that moment. Callers treat null as nothing to do.
CameraManager* Registry(lua_State* L) { return OwnerInSlot<CameraManager>(L); }

// Null without a registry, without an active camera, or when the active camera is not 2D.
// FindCamera passes this on, so each Camera_ property then does nothing.
CorvelCamera2D* Camera(lua_State* L) {
    CameraManager* cameras = Registry(L);
    CorvelCamera* camera = cameras ? cameras->GetActive() : nullptr;
    return camera && camera->Is2D() ? static_cast<CorvelCamera2D*>(camera) : nullptr;
}

// Integer arguments are whole numbers to the camera.
float Whole(const ScriptArgs& args, int index) { return static_cast<float>(args.Int(index)); }

// The camera the Camera_ property sets act on; silent when there is none.
CorvelCamera2D* FindCamera(lua_State* L, const char*) { return Camera(L); }

// --- Camera_GetProperty

int GetDimensions(lua_State* L, const ScriptArgs&, CorvelCamera2D& camera) {
    // Pushes four numbers and returns 4, the count of Lua results.
    float left, top, right, bottom;
    camera.GetView(left, top, right, bottom);
    lua_pushnumber(L, left);
    lua_pushnumber(L, top);
    lua_pushnumber(L, right);
    lua_pushnumber(L, bottom);
    return 4;
}

// Each row gives the property name, its arguments, its results, the handler and the help text.
const ScriptProperty<CorvelCamera2D> kCameraGetters[] = {
    {"Dimensions", "...", "left, top, right, bottom", GetDimensions, "The view's rectangle in world pixels."},
};

// The name is checked before the camera: an unknown one is reported even
// with no camera.
const PropertySet<CorvelCamera2D> kCameraGetterSet{
    "Camera_GetProperty", kCameraGetters, FindCamera,
    NoMatch{"%s: Error, could not resolve type %s\n", Mute::Never, Result::Nothing}, ObjectOrder::RowFirst};

// --- Camera_SetProperty

constexpr FunctionMessage kTooFewSides{"%s:  Polygon must have at least 3 sides.\n", Mute::Never};
// Both messages take the function name; kTooFewPoints also takes the count of points asked for.
constexpr FunctionMessage kTooFewPoints{"%s:  Not enough arguments passed for %i points.\n", Mute::Never};

// The count of points, then that many x, y pairs (extra arguments are
// ignored).
int AddPolygon(lua_State*, const ScriptArgs& args, CorvelCamera2D& camera) {
    // Argument 1 is the property name, so the count is argument 2 and the coordinates start at 3.
    // With 3 points the call needs at least 8 arguments: name, count and six coordinates.
    const int32_t points = args.Int(2);
    if (points <= 2) {
        Report(kTooFewSides, "Camera_SetProperty");
        return 0;
    }
    // The product is taken in 64 bits, so a huge count from a script cannot overflow before the
    // comparison.
    if (args.Count() < 2 * static_cast<int64_t>(points) + 2) {
        Report(kTooFewPoints, "Camera_SetProperty", points);
        return 0;
    }
    // Nothing is added when either check fails, and the handler returns no Lua results.
    std::vector<float> coordinates;
    coordinates.reserve(2 * static_cast<size_t>(points));
    // Reads arguments 3 to 2 + 2 * points in order, x before y for each point.
    for (int i = 0; i < 2 * points; ++i) coordinates.push_back(args.Float(3 + i));
    camera.AddPolygon(coordinates);
    return 0;
}

int SetBoundaries(lua_State*, const ScriptArgs& args, CorvelCamera2D& camera) {
    camera.SetBoundaries(Whole(args, 2), Whole(args, 3), Whole(args, 4), Whole(args, 5));
    // BoundariesSet reports what this marks. The map links' own SetCameraBoundaries does not call
    // it, so only this path makes CameraBoundariesSet answer true.
    camera.MarkBoundariesSet();
    return 0;
}

int SetCurrentPos(lua_State*, const ScriptArgs& args, CorvelCamera2D& camera) {
    // SetPosition also resets the view to one full virtual screen, dropping any size derived from
    // the zoom.
    camera.SetPosition(args.Float(2), args.Float(3));
    return 0;
}

int SetPositiveActivity(lua_State*, const ScriptArgs& args, CorvelCamera2D& camera) {
    // Sets both the live and the saved flag, so mouse mode restores this choice each tick.
    camera.SetZonesEnabled(args.Bool(2));
    return 0;
}

int SetZonesTotal(lua_State*, const ScriptArgs& args, CorvelCamera2D& camera) {
    // A negative count or one above kMaxZones leaves the zones as they are. Any other count
    // replaces them all with inactive empty ones.
    camera.SetZoneCount(args.Int(2));
    return 0;
}

int SetZoneData(lua_State*, const ScriptArgs& args, CorvelCamera2D& camera) {
    // An index outside the current zones does nothing; a zone set here becomes active.
    camera.SetZone(args.Int(2), Whole(args, 3), Whole(args, 4), Whole(args, 5), Whole(args, 6));
    return 0;
}

int SetZoneActivity(lua_State*, const ScriptArgs& args, CorvelCamera2D& camera) {
    camera.SetZoneActive(args.Int(2), args.Bool(3));
    return 0;
}

int SetPolygonMode(lua_State*, const ScriptArgs& args, CorvelCamera2D& camera) {
    // Turning polygons off also clears every polygon already added.
    camera.SetPolygonsEnabled(args.Bool(2));
    return 0;
}

int AddRectangle(lua_State*, const ScriptArgs& args, CorvelCamera2D& camera) {
    // The four corners go clockwise from the top-left: x=10, y=20, w=100, h=50 gives (10,20),
    // (110,20), (110,70), (10,70).
    const float x = args.Float(2), y = args.Float(3), w = args.Float(4), h = args.Float(5);
    camera.AddPolygon({x, y, x + w, y, x + w, y + h, x, y + h});
    return 0;
}

int AddNewPusher(lua_State*, const ScriptArgs& args, CorvelCamera2D& camera) {
    // Arguments 5 to 8 are x, y, w, h, turned into right = x + w and bottom = y + h. The pusher
    // moves at the default speed.
    const float x = args.Float(5), y = args.Float(6);
    camera.AddPusher(args.Text(2), args.Float(3), args.Float(4), CorvelCamera2D::kDefaultMoveSpeed, x, y,
                     x + args.Float(7), y + args.Float(8));
    return 0;
}

int AddNewBlocker(lua_State*, const ScriptArgs& args, CorvelCamera2D& camera) {
    // A zero flag adds nothing. Other values are cut to 8 bits, so 257 becomes 1.
    const int32_t flags = args.Int(4);
    if (flags != 0) camera.AddBlocker(args.Text(2), args.Float(3), static_cast<uint8_t>(flags));
    return 0;
}

// "Polygon" first: it was looked for before the others.
const ScriptProperty<CorvelCamera2D> kCameraSetters[] = {
    {"Polygon", "points, ...", "", AddPolygon,
     "Adds a convex polygon the view keeps inside in polygon mode: the count of points (3 or more), then as "
     "many x, y pairs."},
    {"Boundaries", "left, top, right, bottom", "", SetBoundaries,
     "The rectangle the view stays inside (whole pixels), kept over the level's own size."},
    {"CurrentPos", "x, y", "", SetCurrentPos, "Places the view's top-left corner at once, a full screen in size."},
    {"PositiveActivity", "on", "", SetPositiveActivity, "Turns the camera zones on or off."},
    {"ZonesTotal", "count", "", SetZonesTotal,
     "Makes `count` inactive empty zones (0 drops them; a negative or too large count is ignored)."},
    {"ZoneData", "index, left, top, right, bottom", "", SetZoneData,
     "The rectangle of zone `index` (from 0; whole pixels)."},
    {"ZoneActivity", "index, active", "", SetZoneActivity, "Turns zone `index` (from 0) on or off."},
    {"PolygonMode", "on", "", SetPolygonMode, "Turns the polygons on or off; turning them off drops them."},
    {"Rectangle", "x, y, w, h", "", AddRectangle, "Adds a four-corner polygon at (x, y), `w` by `h`."},
    {"RectangleWH", "x, y, w, h", "", AddRectangle, "The same as \"Rectangle\"."},
    {"NewPusher", "name, target left, target top, x, y, w, h", "", AddNewPusher,
     "Adds a region that, while the player touches it, steers the view's top-left corner to the target (-1 "
     "leaves that axis to the usual follow)."},
    {"NewBlocker", "name, x, flags", "", AddNewBlocker,
     "Adds a vertical line at `x` the view's edge does not cross towards the player: flags 1 stops its left "
     "edge, 2 its right edge, 3 both; 0 adds nothing."},
};

const PropertySet<CorvelCamera2D> kCameraSetterSet{
    "Camera_SetProperty", kCameraSetters, FindCamera,
    NoMatch{"%s:  Failed to resolve %s with %i args\n", Mute::Never, Result::Nothing}};

// --- Camera_CallFunc

int CallCenterOnTarget(lua_State*, const ScriptArgs& args, CorvelCamera2D& camera) {
    // The target is truncated to whole pixels before CenterOn, which then moves at most the
    // camera's speed per axis.
    camera.CenterOn(Whole(args, 2), Whole(args, 3));
    return 0;
}

int CallCenterOnPlayer(lua_State*, const ScriptArgs&, CorvelCamera2D& camera) {
    camera.CenterOnPlayer();
    return 0;
}

// Without the three choices, each is false.
int CallCenterOnBox(lua_State*, const ScriptArgs& args, CorvelCamera2D& camera) {
    camera.CenterOnBox(args.Int(2), args.Int(3), args.Int(4), args.Int(5), args.Bool(6), args.Bool(7),
                       args.Bool(8));
    return 0;
}

const ScriptProperty<CorvelCamera2D> kCameraCalls[] = {
    {"CenterOnTarget", "x, y", "", CallCenterOnTarget,
     "Moves the view's centre towards the point (whole pixels), a few pixels per axis."},
    {"CenterOnPlayer", "", "", CallCenterOnPlayer, "Moves the view towards the player."},
    {"CenterOnBox", "left, top, right, bottom[, keep zoom, player x, player y]", "", CallCenterOnBox,
     "Fits the view zoom to the box's width unless `keep zoom`, then moves towards the box's centre, or the "
     "player's on the axes chosen."},
};

const PropertySet<CorvelCamera2D> kCameraCallSet{
    "Camera_CallFunc", kCameraCalls, FindCamera,
    NoMatch{"%s:  Failed to resolve %s with %i args\n", Mute::Never, Result::Nothing}};

int Camera_SetLockingState(lua_State* L, const ScriptArgs& args) {
    // Only a 2D active camera is locked. A locked camera skips the player follow in Update unless
    // it is in mouse mode.
    if (CorvelCamera2D* camera = Camera(L)) camera->SetLocked(args.Bool(1));
    return 0;
}

// --- The registry

int CM_AddCamera(lua_State* L, const ScriptArgs& args) {
    // The new camera is not made active. If the argument reader yields null, AddCamera adds
    // nothing.
    if (CameraManager* cameras = Registry(L)) cameras->AddCamera(args.Text(1));
    return 0;
}

int CM_RemoveCamera(lua_State* L, const ScriptArgs& args) {
    if (CameraManager* cameras = Registry(L)) cameras->RemoveCamera(args.Text(1));
    return 0;
}

int CM_SetActiveCamera(lua_State* L, const ScriptArgs& args) {
    // A failed lookup keeps the active camera and is recorded for LastLookupFailed.
    if (CameraManager* cameras = Registry(L)) cameras->SetActive(args.Text(1));
    return 0;
}

constexpr ScriptFunction kCameraRows[] = {
    {"Camera_GetProperty", kCameraGetterSet, "name, ...", "the property's values",
     "Reads a property of the active camera.", kCheckedNil},
    {"Camera_SetProperty", kCameraSetterSet, "name, ...", "", "Sets a property of the active camera.",
     kFamilyChecked},
    {"Camera_CallFunc", kCameraCallSet, "name, ...", "", "Runs a named move of the active camera.",
     kFamilyChecked},
    {"Camera_SetLockingState", Camera_SetLockingState, "locked, ...", "",
     "Locks the active camera where it is, or lets it follow again."},
    {"CM_AddCamera", CM_AddCamera, "name", "", "Adds a camera under `name`; it waits until it is made active."},
    {"CM_RemoveCamera", CM_RemoveCamera, "name", "",
     "Removes the named camera; when it was the active one the first camera left becomes active, and removing "
     "the last brings a fresh \"Default\"."},
    {"CM_SetActiveCamera", CM_SetActiveCamera, "name", "",
     "Makes the named camera the one the Camera_ functions and the game use; an unknown name keeps the active "
     "one."},
};

const FunctionMessage* const kCameraMessages[] = {&kTooFewSides, &kTooFewPoints};

const ScriptFamily kCameraFamily{
    "Cameras",
    "The cameras: each is a rectangle of world pixels (the view) that follows the player a few pixels per tick "
    "and per axis, kept inside its boundaries and the level's camera zones, polygons and blocker lines; "
    "pushers steer it elsewhere while the player stands in them. The Camera_ functions act on the active "
    "camera, and do nothing when there is none; the CM_ functions keep the list of cameras, which always "
    "holds one.",
    kCameraRows, kCameraMessages};

}  // namespace

void RegisterCameraFunctions(lua_State* L, CameraManager* const* manager) {
    // The slot's address is stored, not the registry, so the slot must stay valid for as long as
    // Lua can call these functions.
    RegisterFamilyWithSlot(L, kCameraFamily, manager);
}

namespace {

void Command_CamMouseMode(const char* line) {
    // Echoes the whole command line first. With no token nothing more happens, and without a 2D
    // active camera the value is read but not used.
    Debug_ForcePrint("%s\n", line);
    if (TokenCount(line) < 1) return;
    const bool mouseMode = GetTokenInt(line, 0) != 0;
    if (CorvelCamera2D* camera = ActiveCamera2D()) camera->SetMouseMode(mouseMode);
}

}  // namespace

// Cam_MouseMode is the console name; the handler receives the command's text line.
void RegisterCameraConsoleCommands() { OptionsManager::RegisterCommand("Cam_MouseMode", Command_CamMouseMode); }
