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

#include <cstdio>
#include <memory>
#include <string>

#include "core/GlobalState.h"
#include "resource/Bitmap.h"
#include "resource/CorvelAnimation.h"
#include "script/DataLibrary.h"
#include "script/LuaBinding.h"

namespace {

// The library entry at the path argument as a bitmap. Anything else there
// (or no path at all) leaves the frame empty rather than showing an object
// of the wrong kind; the library reports a missing path itself.
Bitmap* BitmapArgument(lua_State* L, int index) {
    const char* path = ArgCString(L, index);
    DataLibrary* library = Global().dataLibrary;
    if (!path || !library) return nullptr;
    return dynamic_cast<Bitmap*>(library->GetEntry(path));
}

int SetTotalFrames(lua_State* L, CorvelAnimation& animation) {
    animation.SetFrameCount(ArgInt(L, 2));
    return 0;
}

int SetManualTiming(lua_State* L, CorvelAnimation& animation) {
    animation.SetManualTiming(ArgBool(L, 2));
    return 0;
}

// Out-of-range indices are dropped by the animation itself.
int SetFrame(lua_State* L, CorvelAnimation& animation) {
    animation.SetFrame(ArgInt(L, 2), BitmapArgument(L, 3));
    return 0;
}

int SetFrameWithDuration(lua_State* L, CorvelAnimation& animation) {
    animation.SetFrame(ArgInt(L, 2), BitmapArgument(L, 3), ArgInt(L, 4));
    return 0;
}

int SetTicksPerFrame(lua_State* L, CorvelAnimation& animation) {
    animation.SetTicksPerFrame(ArgFloat(L, 2));
    return 0;
}

const PropertyRow<CorvelAnimation> kProperties[] = {
    {"TotalFrames", 2, SetTotalFrames},
    {"ManualTiming", 2, SetManualTiming},
    {"Frame", 3, SetFrame},
    {"Frame", 4, SetFrameWithDuration},
    {"TicksPerFrame", 2, SetTicksPerFrame},
};

int Anim_Create(lua_State* L) {
    DataLibrary* library = Global().dataLibrary;
    const char* path = ArgCount(L) == 1 ? ArgCString(L, 1) : nullptr;
    if (!path) {
        std::fprintf(stderr, "Anim_Create: Failed, invalid argument list\n");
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
    int total = ArgCount(L);
    if (total < 1) {
        std::fprintf(stderr, "Anim_SetProperty: Failed, invalid argument list\n");
        return 0;
    }
    RootObject* active = ActiveObject();
    auto* animation = active && active->type == ObjectType::kAnimation ? dynamic_cast<CorvelAnimation*>(active)
                                                                        : nullptr;
    if (!animation) {
        std::fprintf(stderr, "Anim_SetProperty: Failed, invalid object\n");
        return 0;
    }
    const char* name = ArgCString(L, 1);
    const PropertyRow<CorvelAnimation>* row =
        FindPropertyRow(std::span<const PropertyRow<CorvelAnimation>>(kProperties), name, total);
    if (!row) {
        std::fprintf(stderr, "Anim_SetProperty:  Failed to resolve %s\n", ArgString(L, 1).c_str());
        return 0;
    }
    return row->apply(L, *animation);
}

const LuaFunctionRow kRows[] = {
    {"Anim_Create", Anim_Create},
    {"Anim_SetProperty", Anim_SetProperty},
};

}  // namespace

void RegisterAnimationFunctions(lua_State* L) { RegisterFunctions(L, kRows); }
