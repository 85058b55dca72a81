#pragma once
// Music, sound effects and speech, played by name. Scripts register each
// file once under a name, as music or as a sound, loaded whole (a sample,
// which may overlap itself) or streamed; the game then plays names. Music
// cross-fades: a new track starts while the old one fades out over two
// seconds. One speech stream plays at a time.
//
// The manager knows nothing of the sound library: it drives an AudioBackend
// (the real one, a silent one, or a recording one in tests).

#include "platform/AudioBackend.h"
#include "util/LinkedList.h"

#include <memory>

// One loaded file. Its playback volume is always localVolume x
// categoryVolume; changing either re-applies the product.
class AudioPackage {
public:
    explicit AudioPackage(AudioBackend& backend) : backend_(&backend) {}
    // Stops a stream and releases the handle.
    ~AudioPackage();
    AudioPackage(const AudioPackage&) = delete;
    AudioPackage& operator=(const AudioPackage&) = delete;

    // Load failures leave handle 0; such a package plays nothing and every
    // operation below passes it over.
    void LoadSample(const char* path);
    void LoadStream(const char* path);

    // Both clamped to 0..1.
    void SetLocalVolume(float volume);
    void SetCategoryVolume(float volume);
    float ChannelVolume() const { return localVolume * categoryVolume; }

    // A stream restarts from its beginning; a sample starts one more
    // playback. Both at the channel volume.
    void Play();
    // Only streams stop and fade; for a sample both do nothing.
    void Stop();
    void FadeOut(int frames);
    // Once per package: later calls are ignored, as are calls on samples.
    // False when the loop was not installed.
    bool ActivateLoop(double startSeconds, double endSeconds);

    bool IsLoaded() const { return handle != 0; }
    bool HasLoop() const { return hasLoop; }

    float localVolume = 1.0f;
    float categoryVolume = 1.0f;
    AudioBackend::Handle handle = 0;
    bool isSample = false;
    bool isStream = false;
    bool hasLoop = false;

private:
    void ApplyVolume();

    AudioBackend* backend_;
};

class AudioManager {
public:
    // The three command-line blocks (-blockaudio, -blockmusic, -blocksound).
    struct Blocks {
        bool audio = false;
        bool music = false;
        bool sound = false;
    };

    AudioManager(std::unique_ptr<AudioBackend> backend, Blocks blocks);
    // Stops all music and sounds, then destroys every package and the back
    // end (which closes the device).
    ~AudioManager();
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

    // Starts the device unless audio is blocked. When it cannot be started
    // the run goes on without sound: audio counts as blocked from then on,
    // so nothing is loaded or played through the back end.
    void Boot();
    // Once per tick, from the gears: advances fades.
    void Update();

    // AudioManager_Register: mode "AsStream" streams the file, anything else
    // loads it whole; category "AsMusic" files it as music, anything else as
    // a sound. Names may repeat (lookups find the first). The package
    // becomes the last registered one and is returned.
    AudioPackage* Register(const char* name, const char* category, const char* mode, const char* path);

    void PlaySound(const char* name);
    void StopSound(const char* name);
    void StopAllSounds();
    // Null or "NULL" fades the current track out (it stays current); the
    // current track keeps playing untouched; any other name fades the
    // current track out and starts that one.
    void PlayMusic(const char* name);
    void FadeMusic(int frames);
    void StopMusic();
    // Replaces the speech: the previous one is destroyed; a non-empty path
    // is streamed and played at full volume.
    void PlaySpeech(const char* path);

    // Each clamped to 0..1. Music and master reach the playing track at
    // once; the sound volume applies from the next sound played.
    void SetMusicVolume(float volume);
    void SetSoundVolume(float volume);
    void SetMasterVolume(float volume);
    float GetMusicVolume() const { return musicVolume_; }
    float GetSoundVolume() const { return soundVolume_; }
    float GetMasterVolume() const { return masterVolume_; }

    AudioPackage* FindMusic(const char* name) const { return name ? music_.Find(name) : nullptr; }
    AudioPackage* FindSound(const char* name) const { return name ? sounds_.Find(name) : nullptr; }
    int MusicCount() const { return music_.Count(); }
    int SoundCount() const { return sounds_.Count(); }
    AudioPackage* CurrentMusic() const { return currentMusic_; }
    AudioPackage* Speech() const { return speech_.get(); }
    AudioPackage* LastRegistered() const { return lastRegistered_; }

    bool AudioBlocked() const { return blocks_.audio; }
    bool MusicBlocked() const { return blocks_.music; }
    bool SoundBlocked() const { return blocks_.sound; }
    AudioBackend& Backend() { return *backend_; }

    // Frames of the fade when the track changes (two seconds).
    static constexpr int kCrossFadeFrames = 120;

private:
    void Load(AudioPackage& package, const char* path, bool asStream);
    void PlayPackage(AudioPackage& package);

    std::unique_ptr<AudioBackend> backend_;
    Blocks blocks_;
    LinkedList<AudioPackage> music_{true};
    LinkedList<AudioPackage> sounds_{true};
    AudioPackage* currentMusic_ = nullptr;
    std::unique_ptr<AudioPackage> speech_;
    AudioPackage* lastRegistered_ = nullptr;

    float musicVolume_ = 0.5f;
    float soundVolume_ = 0.65f;
    float masterVolume_ = 1.0f;
};

// Start-up: the manager with the back end the launch asks for (silent when
// audio is blocked or the run is headless, Allegro's otherwise), booted.
std::unique_ptr<AudioManager> CreateAudioManager();

// The AudioManager_ and AudioPackage_ script families.
struct lua_State;
void RegisterAudioFunctions(lua_State* L, AudioManager* const* audio);
