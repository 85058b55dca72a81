// The AudioManager_ and AudioPackage_ script families: scripts register
// their music and sounds by name and play them. The AudioPackage_ functions
// act on the package registered last, so a script sets up each file right
// after registering it.
//
// The manager is created after the scripts that run first ("Bootstrap.lua",
// "Data/Scripts/SetupFuncs.lua"); calls made before it exists do nothing.

#include "core/GlobalState.h"
#include "platform/AudioManager.h"
#include "script/LuaBinding.h"

#include <cstdio>

namespace {

// AudioManager_Register(name, category, mode, path)
int AudioManager_Register(lua_State* L) {
    if (!CheckArgs(L, "AudioManager_Register", 4)) return ReturnNothing(L);
    const char* name = ArgCString(L, 1);
    if (!name) {
        ReportBadArgs("AudioManager_Register");
        return ReturnNothing(L);
    }
    if (AudioManager* audio = GetAudioManager())
        audio->Register(name, ArgCString(L, 2), ArgCString(L, 3), ArgCString(L, 4));
    return ReturnNothing(L);
}

int AudioManager_PlayMusic(lua_State* L) {
    if (!CheckArgs(L, "AudioManager_PlayMusic", 1)) return ReturnNothing(L);
    if (AudioManager* audio = GetAudioManager()) audio->PlayMusic(ArgCString(L, 1));
    return ReturnNothing(L);
}

int AudioManager_PlaySound(lua_State* L) {
    if (!CheckArgs(L, "AudioManager_PlaySound", 1)) return ReturnNothing(L);
    if (AudioManager* audio = GetAudioManager()) audio->PlaySound(ArgCString(L, 1));
    return ReturnNothing(L);
}

int AudioManager_PlaySpeech(lua_State* L) {
    if (!CheckArgs(L, "AudioManager_PlaySpeech", 1)) return ReturnNothing(L);
    if (AudioManager* audio = GetAudioManager()) audio->PlaySpeech(ArgCString(L, 1));
    return ReturnNothing(L);
}

// Any arguments are ignored.
int AudioManager_StopMusic(lua_State* L) {
    if (AudioManager* audio = GetAudioManager()) audio->StopMusic();
    return ReturnNothing(L);
}

int AudioManager_StopSound(lua_State* L) {
    if (!CheckArgs(L, "AudioManager_StopSound", 1)) return ReturnNothing(L);
    if (AudioManager* audio = GetAudioManager()) audio->StopSound(ArgCString(L, 1));
    return ReturnNothing(L);
}

AudioPackage* LastRegistered(const char* function) {
    AudioManager* audio = GetAudioManager();
    AudioPackage* package = audio ? audio->LastRegistered() : nullptr;
    if (!package) ReportWrongType(function);
    return package;
}

// AudioPackage_ActivateLoop(start seconds, end seconds). Packages that are
// not loaded streams, or already loop, are passed over quietly.
int AudioPackage_ActivateLoop(lua_State* L) {
    if (!CheckArgs(L, "AudioPackage_ActivateLoop", 2)) return ReturnNothing(L);
    AudioPackage* package = LastRegistered("AudioPackage_ActivateLoop");
    if (!package || !package->IsLoaded() || !package->isStream || package->HasLoop()) return ReturnNothing(L);
    const double start = ArgDouble(L, 1);
    const double end = ArgDouble(L, 2);
    if (!package->ActivateLoop(start, end)) {
        std::fprintf(stderr, "AudioPackage_ActivateLoop:  Failed, cannot loop from %f to %f.\n", start, end);
    }
    return ReturnNothing(L);
}

int AudioPackage_SetLocalVolume(lua_State* L) {
    if (!CheckArgs(L, "AudioPackage_SetLocalVolume", 1)) return ReturnNothing(L);
    if (AudioPackage* package = LastRegistered("AudioPackage_SetLocalVolume")) package->SetLocalVolume(ArgFloat(L, 1));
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

void RegisterAudioFunctions(lua_State* L) { RegisterFunctions(L, kAudioFunctions); }
