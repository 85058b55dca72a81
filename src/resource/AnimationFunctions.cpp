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

const PropertyRow<CorvelAnimation> kProperties[] = {
    {"TotalFrames", 2, SetTotalFrames},
    {"ManualTiming", 2, SetManualTiming},
    {"Frame", 3, SetFrame},
    {"Frame", 4, SetFrameWithDuration},
    {"TicksPerFrame", 2, SetTicksPerFrame},
};

constexpr FunctionMessage kBadArgsMessage{"%s: Failed, invalid argument list\n", Mute::Never};
constexpr FunctionMessage kInvalidObject{"%s: Failed, invalid object\n", Mute::Never};

const PropertyTable<CorvelAnimation> kPropertyTable{
    "Anim_SetProperty", kProperties, [](lua_State*, const char* function, const char* name, int) {
        Report(Mute::Never, "%s:  Failed to resolve %s\n", function, name);
        return 0;
    }};

int Anim_Create(lua_State* L) {
    ScriptArgs args(L);
    DataLibrary* library = ScriptLibrary();
    const char* path = args.Count() == 1 && args.Readable() ? args.TextOrNull(1) : nullptr;
    if (!path) {
        Report(kBadArgsMessage, "Anim_Create");
        // The script pops after building the animation whatever happened:
        // push anyway, with nothing active, so its pop stays balanced and
        // its property calls say "invalid object" instead of changing
        // whatever was active before.
        if (library) library->PushActiveEntity(nullptr);
        return 0;
    }
    if (!library) return 0;
    auto animation = std::make_unique<CorvelAnimation>();
    // Under a heading that does not exist nothing is stored; the animation
    // then dies here instead of becoming an active object nobody owns.
    if (!library->AddEntry(path, animation.get(), &DeleteAnimation)) {
        library->PushActiveEntity(nullptr);
        return 0;
    }
    library->PushActiveEntity(animation.release());
    return 0;
}

int Anim_SetProperty(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgsAtLeast(args, "Anim_SetProperty", 1, kBadArgsMessage)) return 0;
    CorvelAnimation* animation =
        ActiveAs<CorvelAnimation>("Anim_SetProperty", TypeIn<ObjectType::kAnimation>, kInvalidObject);
    return animation ? DispatchProperty(L, args, kPropertyTable, *animation) : 0;
}

const LuaFunctionRow kRows[] = {
    {"Anim_Create", Anim_Create},
    {"Anim_SetProperty", Anim_SetProperty},
};

}  // namespace

void RegisterAnimationFunctions(lua_State* L) { RegisterFunctions(L, kRows); }
