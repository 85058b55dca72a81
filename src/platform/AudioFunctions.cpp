// The AudioManager_ and AudioPackage_ script families: scripts register
// their music and sounds by name and play them. The AudioPackage_ functions
// act on the package registered last, so a script sets up each file right
// after registering it.
//
// The manager is created after the scripts that run first ("Bootstrap.lua",
// "Data/Scripts/SetupFuncs.lua"); calls made before it exists do nothing.

#include "platform/AudioManager.h"
#include "script/LuaBinding.h"

namespace {

AudioManager* Audio(lua_State* L) { return OwnerInSlot<AudioManager>(L); }

// AudioManager_Register(name, category, mode, path)
int AudioManager_Register(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgs(args, "AudioManager_Register", 4)) return ReturnNothing(L);
    if (!args.IsText(1)) {
        Report(kBadArgs, "AudioManager_Register");
        return ReturnNothing(L);
    }
    if (AudioManager* audio = Audio(L))
        audio->Register(args.Text(1), args.TextOrNull(2), args.TextOrNull(3), args.TextOrNull(4));
    return ReturnNothing(L);
}

// The play and stop functions that take one name.
using NameAction = void (AudioManager::*)(const char* name);
int WithName(lua_State* L, const char* function, NameAction action) {
    ScriptArgs args(L);
    if (!CheckArgs(args, function, 1)) return ReturnNothing(L);
    if (AudioManager* audio = Audio(L)) (audio->*action)(args.TextOrNull(1));
    return ReturnNothing(L);
}

int AudioManager_PlayMusic(lua_State* L) { return WithName(L, "AudioManager_PlayMusic", &AudioManager::PlayMusic); }
int AudioManager_PlaySound(lua_State* L) { return WithName(L, "AudioManager_PlaySound", &AudioManager::PlaySound); }
int AudioManager_PlaySpeech(lua_State* L) {
    return WithName(L, "AudioManager_PlaySpeech", &AudioManager::PlaySpeech);
}
int AudioManager_StopSound(lua_State* L) { return WithName(L, "AudioManager_StopSound", &AudioManager::StopSound); }

// Any arguments are ignored.
int AudioManager_StopMusic(lua_State* L) {
    if (AudioManager* audio = Audio(L)) audio->StopMusic();
    return ReturnNothing(L);
}

AudioPackage* LastRegistered(lua_State* L, const char* function) {
    AudioManager* audio = Audio(L);
    AudioPackage* package = audio ? audio->LastRegistered() : nullptr;
    if (!package) Report(kWrongType, function);
    return package;
}

// AudioPackage_ActivateLoop(start seconds, end seconds). Packages that are
// not loaded streams, or already loop, are passed over quietly.
int AudioPackage_ActivateLoop(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgs(args, "AudioPackage_ActivateLoop", 2)) return ReturnNothing(L);
    AudioPackage* package = LastRegistered(L, "AudioPackage_ActivateLoop");
    if (!package || !package->IsLoaded() || !package->isStream || package->HasLoop()) return ReturnNothing(L);
    const double start = args.Double(1);
    const double end = args.Double(2);
    if (!package->ActivateLoop(start, end))
        Report(Mute::Never, "AudioPackage_ActivateLoop:  Failed, cannot loop from %f to %f.\n", start, end);
    return ReturnNothing(L);
}

int AudioPackage_SetLocalVolume(lua_State* L) {
    ScriptArgs args(L);
    if (!CheckArgs(args, "AudioPackage_SetLocalVolume", 1)) return ReturnNothing(L);
    if (AudioPackage* package = LastRegistered(L, "AudioPackage_SetLocalVolume")) package->SetLocalVolume(args.Float(1));
    return ReturnNothing(L);
}

constexpr LuaFunctionRow kAudioFunctions[] = {
    {"AudioManager_Register", AudioManager_Register},
    {"AudioManager_PlayMusic", AudioManager_PlayMusic},
    {"AudioManager_PlaySound", AudioManager_PlaySound},
    {"AudioManager_PlaySpeech", AudioManager_PlaySpeech},
    {"AudioManager_StopMusic", AudioManager_StopMusic},
    {"AudioManager_StopSound", AudioManager_StopSound},
    {"AudioPackage_ActivateLoop", AudioPackage_ActivateLoop},
    {"AudioPackage_SetLocalVolume", AudioPackage_SetLocalVolume},
};

}  // namespace

void RegisterAudioFunctions(lua_State* L, AudioManager* const* audio) {
    RegisterFunctionsWithSlot(L, kAudioFunctions, audio);
}
