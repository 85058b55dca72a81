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

constexpr FunctionMessage kCannotLoop{"%s:  Failed, cannot loop from %f to %f.\n", Mute::Never};

AudioManager* Audio(lua_State* L) { return OwnerInSlot<AudioManager>(L); }

// A name that is not text (a table, say) is refused like a wrong count.
int AudioManager_Register(lua_State* L, const ScriptArgs& args) {
    if (!args.IsText(1)) {
        Report(kBadArgs, "AudioManager_Register");
        return 0;
    }
    if (AudioManager* audio = Audio(L))
        audio->Register(args.Text(1), args.TextOrNull(2), args.TextOrNull(3), args.TextOrNull(4));
    return 0;
}

// The play and stop functions that take one name.
using NameAction = void (AudioManager::*)(const char* name);
template <NameAction Action>
int WithName(lua_State* L, const ScriptArgs& args) {
    if (AudioManager* audio = Audio(L)) (audio->*Action)(args.TextOrNull(1));
    return 0;
}

// Any arguments are ignored.
int AudioManager_StopMusic(lua_State* L, const ScriptArgs&) {
    if (AudioManager* audio = Audio(L)) audio->StopMusic();
    return 0;
}

AudioPackage* LastRegistered(lua_State* L, const char* function) {
    AudioManager* audio = Audio(L);
    AudioPackage* package = audio ? audio->LastRegistered() : nullptr;
    if (!package) Report(kWrongType, function);
    return package;
}

// Packages that are not loaded streams, or already loop, are passed over
// quietly.
int AudioPackage_ActivateLoop(lua_State* L, const ScriptArgs& args) {
    AudioPackage* package = LastRegistered(L, "AudioPackage_ActivateLoop");
    if (!package || !package->IsLoaded() || !package->isStream || package->HasLoop()) return 0;
    const double start = args.Double(1);
    const double end = args.Double(2);
    if (!package->ActivateLoop(start, end)) Report(kCannotLoop, "AudioPackage_ActivateLoop", start, end);
    return 0;
}

int AudioPackage_SetLocalVolume(lua_State* L, const ScriptArgs& args) {
    if (AudioPackage* package = LastRegistered(L, "AudioPackage_SetLocalVolume")) package->SetLocalVolume(args.Float(1));
    return 0;
}

constexpr ScriptFunction kRows[] = {
    {"AudioManager_Register", AudioManager_Register, "name, category, mode, path", "",
     "Loads the audio file at `path` under `name`: category \"AsMusic\" makes it music, anything else a sound; "
     "mode \"AsStream\" streams it, anything else loads it whole. It becomes the package the AudioPackage_ "
     "functions set up. A name that is not text counts as a wrong count."},
    {"AudioManager_PlayMusic", WithName<&AudioManager::PlayMusic>, "name", "",
     "Fades the current music out and plays the named music at its full own volume; asking for the music "
     "already playing changes nothing, and \"NULL\" (or nil) only fades the current music out."},
    {"AudioManager_PlaySound", WithName<&AudioManager::PlaySound>, "name", "", "Plays the named sound at the sound volume."},
    {"AudioManager_PlaySpeech", WithName<&AudioManager::PlaySpeech>, "path", "",
     "Streams the audio file at `path` as speech, replacing any speech still playing; an empty path only stops "
     "it."},
    {"AudioManager_StopMusic", AudioManager_StopMusic, "", "", "Stops every music track at once.", kUnchecked},
    {"AudioManager_StopSound", WithName<&AudioManager::StopSound>, "name", "",
     "Stops the named sound when it is streamed (a loaded-whole sound plays out)."},
    {"AudioPackage_ActivateLoop", AudioPackage_ActivateLoop, "start, end", "",
     "Makes the last registered music or sound stream loop between two times in seconds; a whole-loaded sound "
     "or a stream that already loops is left alone."},
    {"AudioPackage_SetLocalVolume", AudioPackage_SetLocalVolume, "volume", "",
     "The last registered package's own volume, 0 to 1 (clamped), scaled by its category's volume."},
};

const FunctionMessage* const kMessages[] = {&kWrongType, &kCannotLoop};

const ScriptFamily kFamily{
    "Audio",
    "Music, sounds and speech. Scripts register each audio file under a name, as music or as a sound, and set "
    "it up right after registering it: the AudioPackage_ functions act on the package registered last (with the "
    "active-object message when there is none). Calls made before the audio manager exists do nothing.",
    kRows, kMessages};

}  // namespace

void RegisterAudioFunctions(lua_State* L, AudioManager* const* audio) { RegisterFamilyWithSlot(L, kFamily, audio); }
