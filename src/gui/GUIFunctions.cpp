// The GUI_ family: what scripts ask of the GUI manager.

#include <lua.hpp>

#include "entity/CameraView.h"
#include "gui/GUIManager.h"
#include "gui/GUISTitleScreen.h"
#include "script/LuaBinding.h"

namespace {

// Reads the manager back from the slot given at registration. Every function below treats a null
// result as nothing to do.
GUIManager* Manager(lua_State* L) { return OwnerInSlot<GUIManager>(L); }

int GUI_ForceToTitle(lua_State* L, const ScriptArgs&) {
    GUIManager* manager = Manager(L);
    // Without a manager nothing is flagged and the title screen is not reset.
    if (!manager) return 0;
    // The switch itself waits for the end of the tick: it wipes the level's
    // entities, which must not happen inside their walk.
    manager->SetForceToTitle(true);
    // The intro plays again when the title opens.
    if (auto* title = manager->Find<GUISTitleScreen>("TitleScreen")) title->ResetState();
    return 0;
}

int GUI_GetMouseClickCoords(lua_State* L, const ScriptArgs&) {
    int32_t x = 0, y = 0;
    // Without a manager both values stay 0, so scripts always get two numbers.
    if (GUIManager* manager = Manager(L)) manager->GetClickCoords(x, y);
    lua_pushnumber(L, x);
    lua_pushnumber(L, y);
    return 2;
}

int GUI_GetMouseClickCoordsInWorld(lua_State* L, const ScriptArgs&) {
    int32_t x = 0, y = 0;
    if (GUIManager* manager = Manager(L)) manager->GetClickCoords(x, y);
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    GetCameraView(left, top, right, bottom);
    // Adds the camera view's top-left corner to the click: a click at (100, 50) with the view's
    // left at 320 and top at 0 gives (420, 50).
    lua_pushnumber(L, static_cast<lua_Number>(static_cast<float>(x) + left));
    lua_pushnumber(L, static_cast<lua_Number>(static_cast<float>(y) + top));
    return 2;
}

constexpr ScriptFunction kRows[] = {
    {"GUI_ForceToTitle", GUI_ForceToTitle, "", "",
     "Goes back to the title screen at the end of the tick, leaving the level.", kUnchecked},
    {"GUI_GetMouseClickCoords", GUI_GetMouseClickCoords, "", "x, y",
     "Where the mouse was last clicked (followed while a button is held), in virtual-screen pixels.", kUnchecked},
    {"GUI_GetMouseClickCoordsInWorld", GUI_GetMouseClickCoordsInWorld, "", "x, y",
     "The last click's position in world pixels: the click plus the active camera's view corner.", kUnchecked},
};

const ScriptFamily kFamily{
    "GUI",
    "The on-screen elements above the world (the health bars, the console, the screens) belong to the GUI "
    "manager. Scripts read the mouse clicks it records and send the game back to the title screen.",
    kRows};

}  // namespace

// Registers the three rows under the GUI family, with the address of the manager pointer as the
// slot that Manager reads on each call.
void RegisterGUIFunctions(lua_State* L, GUIManager* const* manager) { RegisterFamilyWithSlot(L, kFamily, manager); }
