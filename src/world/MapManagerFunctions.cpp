// Lua families MapM_ (the level, warps, shake, overlay, darkness, level
// changes), MapBGM_ (background packs) and TiledLevel_OverrideClips. The
// map manager is the families' upvalue: the address of its slot, read at
// each call.

#include <lua.hpp>

#include <memory>

#include "physics/LineIntercept.h"
#include "physics/Solidity.h"
#include "script/DataLibrary.h"
#include "script/LuaBinding.h"
#include "world/MapManager.h"

namespace {

// The manager is read from the registered slot at every call, so it follows whatever the slot
// holds then; it can be null, and each function below that needs it checks.
MapManager* Manager(lua_State* L) { return OwnerInSlot<MapManager>(L); }

int MapM_SetPlayerStart(lua_State* L, const ScriptArgs& args) {
    // Clamping to the world range and keeping old values for NaN coordinates happen in
    // SetPlayerStart.
    if (MapManager* m = Manager(L)) m->SetPlayerStart(args.Float(1), args.Float(2), args.Float(3));
    return 0;
}

int MapM_SetBossEndSequence(lua_State* L, const ScriptArgs& args) {
    // The sequence text is handed over as given; SetBossEndSequence decides what it means.
    if (MapManager* m = Manager(L)) m->SetBossEndSequence(args.Text(1));
    return 0;
}

// Without the camera pair the slot keeps -1 for it: the view follows the
// player as usual after the warp.
int MapM_SetWarpZone(lua_State* L, const ScriptArgs& args) {
    // The camera pair is taken only when exactly five arguments come; any other count leaves both
    // camera values at -1.
    const bool camera = args.Count() == 5;
    // A slot outside 0 to 8 is ignored by SetWarpSlot.
    if (MapManager* m = Manager(L))
        m->SetWarpSlot(args.Int(1), args.Float(2), args.Float(3), camera ? args.Float(4) : -1.0f,
                       camera ? args.Float(5) : -1.0f);
    return 0;
}

int MapM_SetOverlayColor(lua_State* L, const ScriptArgs& args) {
    if (MapManager* m = Manager(L)) m->SetOverlayColour(args.Float(1), args.Float(2), args.Float(3), args.Float(4));
    return 0;
}

int MapM_Shake(lua_State* L, const ScriptArgs& args) {
    // Seconds become ticks at 60 a second in Shake: 0.5 seconds gives 30 ticks, and under one tick
    // gives no shake.
    if (MapManager* m = Manager(L)) m->Shake(args.Float(1), args.Float(2));
    return 0;
}

int MapM_GetWorldClip(lua_State* L, const ScriptArgs& args) {
    // Needs no manager: the solidity query answers even when no level is loaded.
    return ReturnBool(L, IsWorldPixelSolid(args.Int(1), args.Int(2)));
}

int MapM_IsRerun(lua_State* L, const ScriptArgs&) {
    MapManager* m = Manager(L);
    // Without a manager this answers false rather than failing.
    return ReturnBool(L, m && m->IsRerun());
}

int MapM_IsRespawn(lua_State* L, const ScriptArgs&) {
    MapManager* m = Manager(L);
    return ReturnBool(L, m && m->IsRespawn());
}

int MapM_SetRotate(lua_State* L, const ScriptArgs& args) {
    if (MapManager* m = Manager(L)) m->SetRotation(args.Float(1), args.Float(2), args.Float(3));
    return 0;
}

int MapM_GetActiveStageFlag(lua_State* L, const ScriptArgs&) {
    MapManager* m = Manager(L);
    // Answers 0, no stage, when there is no manager.
    return ReturnInteger(L, m ? m->GetActiveStageFlag() : 0);
}

int MapM_SetActiveStageFlag(lua_State* L, const ScriptArgs& args) {
    // Only the low 16 bits are kept: 0x12345 becomes 0x2345.
    if (MapManager* m = Manager(L)) m->SetActiveStageFlag(static_cast<uint16_t>(args.Int(1) & 0xFFFF));
    return 0;
}

int MapM_IsStageComplete(lua_State* L, const ScriptArgs&) {
    MapManager* m = Manager(L);
    // A flag of 0 is never complete, so this is false for a level without a stage too.
    return ReturnBool(L, m && m->IsStageComplete());
}

int MapM_CompleteStage(lua_State* L, const ScriptArgs&) {
    if (MapManager* m = Manager(L)) m->CompleteStage();
    return 0;
}

int MapM_ChangeMap(lua_State* L, const ScriptArgs& args) {
    // The change is only recorded here; PerformPendingChange carries it out at the end of the
    // tick, after a respawn asked for in the same tick.
    if (MapManager* m = Manager(L)) m->RequestChange(args.String(1), args.Bool(2), args.Int(3));
    return 0;
}

int MapM_SetAmbientLighting(lua_State* L, const ScriptArgs& args) {
    if (MapManager* m = Manager(L)) m->SetAmbientLighting(args.Bool(1));
    return 0;
}

int MapM_AddAmbientScore(lua_State* L, const ScriptArgs& args) {
    if (MapManager* m = Manager(L)) m->AddAmbientScore(args.Int(1));
    return 0;
}

int MapM_SubtractAmbientScore(lua_State* L, const ScriptArgs& args) {
    if (MapManager* m = Manager(L)) m->SubtractAmbientScore(args.Int(1));
    return 0;
}

int MapM_SuppressHealthBar(lua_State* L, const ScriptArgs&) {
    if (MapManager* m = Manager(L)) m->SuppressHealthBar();
    return 0;
}

// Returns three values even when the segments do not meet, with the kind as an integer.
int MapM_GetLineIntercept(lua_State* L, const ScriptArgs& args) {
    LineIntercept hit;
    FindLineIntercept(args.Float(1), args.Float(2), args.Float(3), args.Float(4), args.Float(5), args.Float(6),
                      args.Float(7), args.Float(8), hit);
    lua_pushinteger(L, static_cast<lua_Integer>(hit.kind));
    lua_pushnumber(L, hit.x);
    lua_pushnumber(L, hit.y);
    return 3;
}

// --- MapBGM_ ---------------------------------------------------------------------

// The warning names the creating function, as the content has always read it.
constexpr FunctionMessage kImageNotFound{"[MapBGM_CreatePack] WARNING: %s not found!\n", Mute::Never};

// Nothing is created without the data library or a manager; otherwise the new pack is added under
// its name and pushed as the active object, which the MapBGM_SetPackProperty setters then act on.
int MapBGM_CreatePack(lua_State* L, const ScriptArgs& args) {
    DataLibrary* library = ScriptLibrary();
    MapManager* m = Manager(L);
    if (!library || !m) return 0;
    auto* pack = new MapBGMPack();
    m->AddPack(args.Text(1), pack);
    library->PushActiveEntity(pack);
    return 0;
}

int MapBGM_Clear(lua_State* L, const ScriptArgs&) {
    if (MapManager* m = Manager(L)) m->ClearPacks();
    return 0;
}

// Pack properties take at least their values: extra arguments are ignored.

// Only a pack with a picture can be shown.
int ActivatePack(lua_State*, const ScriptArgs&, MapBGMPack& pack) {
    // Activation before a picture is set does nothing and is not remembered, so Image must come
    // first.
    if (pack.HasImage()) pack.active = true;
    return 0;
}

int SetPackDimensions(lua_State*, const ScriptArgs& args, MapBGMPack& pack) {
    // Argument 1 is the property name, so a setter's values start at argument 2.
    pack.left = args.Float(2);
    pack.top = args.Float(3);
    pack.right = args.Float(4);
    // The edges are kept as given; RenderBack draws the pack only while this rectangle meets the
    // view.
    pack.bottom = args.Float(5);
    return 0;
}

// The picture is kept by its data-library path (see MapBGMPack), so only a
// path that names a bitmap now is taken.
int SetPackImage(lua_State*, const ScriptArgs& args, MapBGMPack& pack) {
    DataLibrary* library = ScriptLibrary();
    // A missing library, an unknown path or an entry of another type all fail the cast and give
    // the warning, leaving the pack's picture unchanged.
    RootObject* entry = library ? library->GetEntry(args.Text(2)) : nullptr;
    if (!dynamic_cast<Bitmap*>(entry)) {
        Report(kImageNotFound, args.Text(2));
        return 0;
    }
    pack.imagePath = args.Text(2);
    // Dropping the pack's own picture leaves the path as its only picture.
    pack.ownImage.reset();
    return 0;
}

// The depth becomes the quad's z in RenderBack's translate.
int SetPackDepth(lua_State*, const ScriptArgs& args, MapBGMPack& pack) {
    pack.depth = args.Float(2);
    return 0;
}

// Repeats need a picture to repeat, and both counts above zero.
int SetPackAppearances(lua_State*, const ScriptArgs& args, MapBGMPack& pack) {
    const float x = args.Float(2), y = args.Float(3);
    // Both values must pass together: repeats of 3 and 0 change neither count.
    if (x > 0.0f && y > 0.0f && pack.HasImage()) {
        pack.appearancesX = x;
        pack.appearancesY = y;
    }
    return 0;
}

int SetPackScrollRates(lua_State*, const ScriptArgs& args, MapBGMPack& pack) {
    // Used as factors on the view's distance from the pack's left and top edge in RenderBack; they
    // are kept as given, without clamping.
    pack.scrollRateX = args.Float(2);
    pack.scrollRateY = args.Float(3);
    return 0;
}

int SetPackOffsets(lua_State*, const ScriptArgs& args, MapBGMPack& pack) {
    // Offsets are added after the scroll term in RenderBack, so they shift the picture by a fixed
    // amount at any scroll rate.
    pack.offsetX = args.Float(2);
    pack.offsetY = args.Float(3);
    return 0;
}

// Each row names a property, its argument text, its result text, its setter and its help line.
const ScriptProperty<MapBGMPack> kPackSetters[] = {
    {"Activate", "...", "", ActivatePack, "Shows the pack, once it has a picture."},
    {"Dimensions", "left, top, right, bottom, ...", "", SetPackDimensions,
     "The world area (pixels) the pack is drawn over while the view meets it."},
    {"Image", "image, ...", "", SetPackImage, "The picture: the data-library path of a loaded bitmap."},
    {"Depth", "depth, ...", "", SetPackDepth, "Its drawing depth (z), as a level layer's depth."},
    {"Appearances", "x, y, ...", "", SetPackAppearances,
     "How many times the picture repeats across and down (both above 0; needs a picture)."},
    {"ScrollRates", "x, y, ...", "", SetPackScrollRates,
     "How much it follows the view: 0 fixed in the world, 1 still on the screen, between for parallax."},
    {"Offsets", "x, y, ...", "", SetPackOffsets, "Shifts the picture by (x, y) pixels."},
};

// Only a pack: any other active object gets the wrong-type message. A name
// that matches nothing is passed over without a word.
const PropertySet<MapBGMPack> kPackSetterSet{"MapBGM_SetPackProperty", kPackSetters,
                                             FindActive<MapBGMPack, TypeIn<ObjectType::kBackgroundPack>>,
                                             NoMatch{nullptr, Mute::Never, Result::Nothing}};

// --- TiledLevel_ -------------------------------------------------------------------

int TiledLevel_OverrideClips(lua_State* L, const ScriptArgs& args) {
    // No manager, a line-art level and no level all give the wrong-type message, under this
    // function's name.
    MapManager* m = Manager(L);
    TiledLevel* level = m ? m->GetTiledLevel() : nullptr;
    if (!level) {
        Report(kWrongType, "TiledLevel_OverrideClips");
        return 0;
    }
    level->OverrideClips(args.Int(1), args.Int(2), args.Int(3), args.Int(4), args.Int(5));
    return 0;
}

// Each row gives the Lua name, the function or property set, the argument and result texts, the
// help line and, on some, a checking mode.
constexpr ScriptFunction kMapRows[] = {
    {"MapM_SetPlayerStart", MapM_SetPlayerStart, "x, y, z", "",
     "Where the player enters this level (world pixels); also the player's spawn point."},
    {"MapM_SetBossEndSequence", MapM_SetBossEndSequence, "sequence", "",
     "What follows the boss: \"Nothing\" (back to the stage select), a weapon's name (the player gets it) or "
     "\"CUTSCENE|name\" (any case)."},
    {"MapM_SetWarpZone", MapM_SetWarpZone, "slot, x, y[, camera x, camera y]", "",
     "Sets warp slot 0 to 8 of this level: where MapM_ChangeMap with that slot puts the player and, when "
     "given, the view."},
    {"MapM_SetOverlayColor", MapM_SetOverlayColor, "red, green, blue, alpha", "",
     "Tints the screen with the colour (0 to 1 each); an alpha of 0 or less removes the tint."},
    {"MapM_Shake", MapM_Shake, "magnitude, seconds", "", "Shakes the view sideways by up to `magnitude` pixels."},
    {"MapM_GetWorldClip", MapM_GetWorldClip, "x, y", "bool",
     "Whether the world pixel is solid: the level's geometry or a solid entity (with no level, every pixel is).",
     kCheckedNil},
    {"MapM_IsRerun", MapM_IsRerun, "", "bool", "Whether the level script runs again by the developer's rerun key.",
     kUnchecked},
    {"MapM_IsRespawn", MapM_IsRespawn, "", "bool",
     "Whether the level script runs because the player respawned in the same level.", kUnchecked},
    {"MapM_SetRotate", MapM_SetRotate, "degrees, x, y", "",
     "Turns a line-art level by `degrees` about the world point (x, y); a tiled level stays."},
    {"MapM_GetActiveStageFlag", MapM_GetActiveStageFlag, "", "flag",
     "The progress flag bits this level's stage stands for (0: no stage).", kUnchecked},
    {"MapM_SetActiveStageFlag", MapM_SetActiveStageFlag, "flag", "",
     "Sets the progress flag bits this level's stage stands for (the low 16 bits)."},
    {"MapM_IsStageComplete", MapM_IsStageComplete, "", "bool",
     "Whether the player's progress flags hold every bit of the active stage flag (never for flag 0).",
     kUnchecked},
    {"MapM_CompleteStage", MapM_CompleteStage, "", "",
     "Adds the active stage flag's bits to the player's progress flags (nothing for flag 0).", kUnchecked},
    {"MapM_ChangeMap", MapM_ChangeMap, "level, reset player, warp slot, ...", "",
     "Changes to the level at the end of the tick, resetting the player when asked, at the warp slot (-1 for "
     "the level's own start)."},
    {"MapM_SetAmbientLighting", MapM_SetAmbientLighting, "on", "",
     "Turns the level's darkness on or off; either way the light score starts again at 0 of 100."},
    {"MapM_AddAmbientScore", MapM_AddAmbientScore, "amount", "",
     "Raises the light score (at most 100); the light level moves towards it by 0.01 a tick."},
    {"MapM_SubtractAmbientScore", MapM_SubtractAmbientScore, "amount", "", "Lowers the light score (at least 0)."},
    {"MapM_SuppressHealthBar", MapM_SuppressHealthBar, "", "",
     "Hides the player's health bar until the next level loads.", kUnchecked},
    {"MapM_GetLineIntercept", MapM_GetLineIntercept, "x1, y1, x2, y2, x3, y3, x4, y4", "kind, x, y",
     "Where the segment (x1, y1)-(x2, y2) meets (x3, y3)-(x4, y4): kind 0 none (x, y are 0), 1 crossing, 2 "
     "in line."},
    {"MapBGM_CreatePack", MapBGM_CreatePack, "name", "",
     "Makes a background pack under `name` and pushes it as the active object."},
    {"MapBGM_Clear", MapBGM_Clear, "", "", "Removes every background pack, the level's image layers too.",
     kUnchecked},
    {"MapBGM_SetPackProperty", kPackSetterSet, "name, ...", "", "Sets a property of the active background pack."},
};

constexpr ScriptFunction kTiledRows[] = {
    {"TiledLevel_OverrideClips", TiledLevel_OverrideClips, "left, top, right, bottom, code, ...", "",
     "Sets the collision code of the tiled level's cells from column `left`, row `top` up to but not "
     "including `right`, `bottom`; cells outside the map are skipped."},
};

// The messages each family can print, listed with the family.
const FunctionMessage* const kMapMessages[] = {&kWrongType, &kImageNotFound};
const FunctionMessage* const kTiledMessages[] = {&kWrongType};

const ScriptFamily kMapFamily{
    "Map manager",
    "The level being played, through the map manager: where the player starts and warps to, level changes, "
    "the stage's progress flag, shake, tint and darkness, solid pixels and line intercepts, and the background "
    "packs (MapBGM_): pictures repeated over an area of the world and scrolled at their own rate behind the "
    "entities. Coordinates are world pixels. Without a map manager the functions do nothing.",
    kMapRows, kMapMessages};

const ScriptFamily kTiledFamily{
    "Tiled level",
    "Changes to the collision of the tiled level being played, in tile columns and rows. Without a tiled "
    "level the call prints the wrong-type message.",
    kTiledRows, kTiledMessages};

}  // namespace

// The slot's address, not the manager, is registered, so a manager set or replaced later is the
// one Manager finds at each call.
void RegisterMapManagerFunctions(lua_State* L, MapManager* const* manager) {
    RegisterFamilyWithSlot(L, kMapFamily, manager);
}

void RegisterTiledLevelFunctions(lua_State* L, MapManager* const* manager) {
    RegisterFamilyWithSlot(L, kTiledFamily, manager);
}
