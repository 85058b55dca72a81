// Lua family Anim_: scripts create an animation at a library path, then fill
// it through Anim_SetProperty while it is the active object:
//
//   Anim_Create("Root/Anims/Player/Run")
//   Anim_SetProperty("TotalFrames", 2)
//   Anim_SetProperty("Frame", 0, "Root/Images/Player/Run0")
//   Anim_SetProperty("Frame", 1, "Root/Images/Player/Run1")
//   DL_PopActiveEntity()
//
// Every message of the family prints even when the silence flag is set.

#include <memory>
#include <string>

#include "resource/Bitmap.h"
#include "resource/CorvelAnimation.h"
#include "script/DataLibrary.h"
#include "script/LuaBinding.h"

namespace {

constexpr FunctionMessage kBadArgsMessage{"%s: Failed, invalid argument list\n", Mute::Never};
constexpr FunctionMessage kInvalidObject{"%s: Failed, invalid object\n", Mute::Never};

// The library entry at the path argument as a bitmap. Anything else there
// (or no path at all) leaves the frame empty rather than showing an object
// of the wrong kind; the library reports a missing path itself.
Bitmap* BitmapArgument(const ScriptArgs& args, int index) {
    const char* path = args.TextOrNull(index);
    DataLibrary* library = ScriptLibrary();
    if (!path || !library) return nullptr;
    return dynamic_cast<Bitmap*>(library->GetEntry(path));
}

int SetTotalFrames(lua_State*, const ScriptArgs& args, CorvelAnimation& animation) {
    animation.SetFrameCount(args.Int(2));
    return 0;
}

int SetManualTiming(lua_State*, const ScriptArgs& args, CorvelAnimation& animation) {
    animation.SetManualTiming(args.Bool(2));
    return 0;
}

// Out-of-range indices are dropped by the animation itself.
int SetFrame(lua_State*, const ScriptArgs& args, CorvelAnimation& animation) {
    animation.SetFrame(args.Int(2), BitmapArgument(args, 3));
    return 0;
}

int SetFrameWithDuration(lua_State*, const ScriptArgs& args, CorvelAnimation& animation) {
    animation.SetFrame(args.Int(2), BitmapArgument(args, 3), args.Int(4));
    return 0;
}

int SetTicksPerFrame(lua_State*, const ScriptArgs& args, CorvelAnimation& animation) {
    animation.SetTicksPerFrame(args.Float(2));
    return 0;
}

const ScriptProperty<CorvelAnimation> kProperties[] = {
    {"TotalFrames", "count", "", SetTotalFrames, "Replaces the frames with `count` empty ones."},
    {"ManualTiming", "bool", "", SetManualTiming,
     "On: each frame lasts the ticks given with it (one until set); off: every frame lasts TicksPerFrame."},
    {"Frame", "index, bitmap path", "", SetFrame,
     "Shows the bitmap at that library path as frame `index` (from 0); anything but a bitmap leaves it empty."},
    {"Frame", "index, bitmap path, ticks", "", SetFrameWithDuration,
     "The same, lasting `ticks`; only while ManualTiming is on."},
    {"TicksPerFrame", "ticks", "", SetTicksPerFrame,
     "How long each frame shows without manual timing; 0 or less counts as 1, fractions are kept."},
};

// Anything but an animation is "invalid object", whatever else is active.
CorvelAnimation* ActiveAnimation(lua_State*, const char* function) {
    return ActiveAs<CorvelAnimation>(function, TypeIn<ObjectType::kAnimation>, kInvalidObject);
}

const PropertySet<CorvelAnimation> kSetterSet{"Anim_SetProperty", kProperties, ActiveAnimation,
                                              NoMatch{"%s:  Failed to resolve %s\n", Mute::Never, Result::Nothing}};

// The script pops after building the animation whatever happened: a failed
// call pushes anyway, with nothing active, so its pop stays balanced and its
// property calls say "invalid object" instead of changing whatever was
// active before.
int PushNothing(DataLibrary* library) {
    if (library) library->PushActiveEntity(nullptr);
    return 0;
}

int Anim_Create(lua_State* L, const ScriptArgs& args) {
    DataLibrary* library = ScriptLibrary();
    if (!ArgsFit(L, args)) return PushNothing(library);
    const char* path = args.TextOrNull(1);
    if (!path) {
        Report(kBadArgsMessage, "Anim_Create");
        return PushNothing(library);
    }
    if (!library) return 0;
    auto animation = std::make_unique<CorvelAnimation>();
    // Under a heading that does not exist nothing is stored; the animation
    // then dies here instead of becoming an active object nobody owns.
    if (!library->AddEntry(path, animation.get(), &DeleteAnimation)) return PushNothing(library);
    library->PushActiveEntity(animation.release());
    return 0;
}

constexpr ScriptFunction kRows[] = {
    {"Anim_Create", Anim_Create, "path", "",
     "Makes an empty animation at a data library path and pushes it as the active object for Anim_SetProperty; "
     "the script pops it when done. A failed call (a path that is not text counts as a wrong count) still pushes, "
     "with nothing active, so the pop stays balanced.",
     Refusal{&kBadArgsMessage, Result::Nothing, 0, true}},
    {"Anim_SetProperty", kSetterSet, "name, ...", "", "Sets a property of the active animation.",
     Refusal{&kBadArgsMessage}},
};

const FunctionMessage* const kMessages[] = {&kInvalidObject};

const ScriptFamily kFamily{
    "Animations",
    "Animations are cycles of bitmaps from the data library, stored under their own library path. A script "
    "makes one with Anim_Create, fills it through Anim_SetProperty while it is the active object, then pops it. "
    "Every message of the family prints even when the silence flag is set.",
    kRows, kMessages};

}  // namespace

void RegisterAnimationFunctions(lua_State* L) { RegisterFamily(L, kFamily); }
