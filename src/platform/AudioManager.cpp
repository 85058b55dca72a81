/*
 * Keeps named music and sound packages and turns each play, stop, fade and volume call into
 * back-end calls. A package holds one back-end handle plus a local and a category volume, and
 * pushes their product whenever either changes; a package with handle 0 passes every call over.
 * Loads and plays check the audio block, and music and sound calls also check their own block. The
 * current track and the last registered package point into the two lists, so the destructor clears
 * them before the lists.
 */
#include "platform/AudioManager.h"

#include "core/DebugPrint.h"
#include "core/GlobalState.h"

#include <cstring>

namespace {

// Below 0 or NaN gives 0, above 1 gives 1: 1.7 becomes 1, -0.2 becomes 0.
float Clamp01(float value) {
    if (!(value >= 0.0f)) return 0.0f;  // also NaN
    return value > 1.0f ? 1.0f : value;
}

}  // namespace

// --- AudioPackage.

AudioPackage::~AudioPackage() {
    // A failed load owns no handle, so there is nothing to stop or free.
    if (handle == 0) return;
    Stop();
    backend_->Free(handle);
}

void AudioPackage::LoadSample(const char* path) {
    // On failure handle stays 0 and the kind flags stay false, so IsLoaded reports false.
    handle = backend_->LoadSample(path);
    if (handle == 0) {
        Debug_ForcePrint("AudioManager:  Error loading sample %s.\n", path);
        return;
    }
    isSample = true;
    Debug_Print("AudioManager:  Loaded %s to %u.\n", path, static_cast<unsigned>(handle));
}

void AudioPackage::LoadStream(const char* path) {
    handle = backend_->LoadStream(path);
    if (handle == 0) {
        Debug_ForcePrint("AudioManager:  Error loading stream %s.\n", path);
        return;
    }
    isStream = true;
    Debug_Print("AudioManager:  Loaded %s to %u.\n", path, static_cast<unsigned>(handle));
}

void AudioPackage::SetLocalVolume(float volume) {
    // Applied at once: local 0.8 with category 0.5 sends 0.4 to whatever the handle is playing.
    localVolume = Clamp01(volume);
    ApplyVolume();
}

void AudioPackage::SetCategoryVolume(float volume) {
    categoryVolume = Clamp01(volume);
    ApplyVolume();
}

void AudioPackage::ApplyVolume() {
    if (handle != 0) backend_->SetVolume(handle, ChannelVolume());
}

void AudioPackage::Play() {
    if (handle == 0) return;
    if (isStream) {
        backend_->PlayStream(handle, ChannelVolume());
    } else {
        backend_->PlaySample(handle, ChannelVolume());
    }
}

void AudioPackage::Stop() {
    if (handle != 0 && isStream) backend_->Stop(handle);
}

void AudioPackage::FadeOut(int frames) {
    if (handle != 0 && isStream) backend_->FadeOut(handle, frames);
}

bool AudioPackage::ActivateLoop(double startSeconds, double endSeconds) {
    // hasLoop records only a loop the back end accepted, so a refused span can be tried again.
    if (handle == 0 || !isStream || hasLoop) return false;
    hasLoop = backend_->SetLoop(handle, startSeconds, endSeconds);
    return hasLoop;
}

// --- AudioManager.

AudioManager::AudioManager(std::unique_ptr<AudioBackend> backend, Blocks blocks)
    : backend_(backend ? std::move(backend) : std::make_unique<SilentAudioBackend>()), blocks_(blocks) {}

AudioManager::~AudioManager() {
    // Everything falls silent before the packages go; the blocks would keep
    // the stop calls from reaching a track, so each list is stopped directly.
    for (auto walk = music_.StartWalk(); AudioPackage* p = walk.Next();) p->Stop();
    for (auto walk = sounds_.StartWalk(); AudioPackage* p = walk.Next();) p->Stop();
    // Both point into the lists, so they are cleared before the lists are.
    currentMusic_ = nullptr;
    lastRegistered_ = nullptr;
    music_.Clear();
    sounds_.Clear();
    speech_.reset();
}

void AudioManager::Boot() {
    if (blocks_.audio) return;
    if (backend_->Start()) return;
    // From here Load and PlayPackage refuse everything, so the run goes on without touching the
    // back end.
    blocks_.audio = true;
    Debug_ForcePrint("AudioManager: Error booting sound system!\n");
    Debug_ForcePrint(" Error code: %i\n", backend_->ErrorCode());
}

void AudioManager::Update() { backend_->Update(); }

void AudioManager::Load(AudioPackage& package, const char* path, bool asStream) {
    // Nothing is loaded when audio is blocked; Register still files the package, which then plays
    // nothing.
    if (!path || blocks_.audio) return;
    if (asStream) {
        package.LoadStream(path);
    } else {
        package.LoadSample(path);
    }
}

void AudioManager::PlayPackage(AudioPackage& package) {
    if (blocks_.audio) return;
    package.Play();
}

AudioPackage* AudioManager::Register(const char* name, const char* category, const char* mode, const char* path) {
    if (!name) return nullptr;
    // Anything but the exact words, null included, means a sound loaded whole.
    const bool asStream = mode && std::strcmp(mode, "AsStream") == 0;
    const bool asMusic = category && std::strcmp(category, "AsMusic") == 0;
    auto* package = new AudioPackage(*backend_);
    Load(*package, path, asStream);
    package->categoryVolume = asMusic ? musicVolume_ : soundVolume_;
    (asMusic ? music_ : sounds_).Add(name, package);
    lastRegistered_ = package;
    return package;
}

void AudioManager::PlaySound(const char* name) {
    if (blocks_.sound) return;
    AudioPackage* package = FindSound(name);
    // Sound and master volumes are pushed on every play, e.g. 0.65 x 1.0, which is how
    // SetSoundVolume reaches the next sound.
    if (!package) return;
    package->SetCategoryVolume(soundVolume_ * masterVolume_);
    PlayPackage(*package);
}

void AudioManager::StopSound(const char* name) {
    if (blocks_.sound) return;
    if (AudioPackage* package = FindSound(name)) package->Stop();
}

void AudioManager::StopAllSounds() {
    if (blocks_.sound) return;
    for (auto walk = sounds_.StartWalk(); AudioPackage* p = walk.Next();) p->Stop();
}

void AudioManager::PlayMusic(const char* name) {
    if (blocks_.music) return;
    if (!name || std::strcmp(name, "NULL") == 0) {
        // Silence, but the track stays current: asking for it again does not
        // bring it back.
        if (currentMusic_) currentMusic_->FadeOut(kCrossFadeFrames);
        return;
    }
    AudioPackage* next = FindMusic(name);
    // The current track keeps playing unrestarted, even when it was faded to silence.
    if (next && next == currentMusic_) return;
    // The old track fades over 120 ticks while the new one starts; an unknown name still fades it
    // and leaves no current music.
    if (currentMusic_) currentMusic_->FadeOut(kCrossFadeFrames);
    if (next) {
        // Local volume resets to full on each start, and category is music times master: 0.5 x 1.0
        // = 0.5.
        next->localVolume = 1.0f;
        next->SetCategoryVolume(musicVolume_ * masterVolume_);
        PlayPackage(*next);
    }
    currentMusic_ = next;
}

void AudioManager::FadeMusic(int frames) {
    if (blocks_.music) return;
    // The track stays current, so asking for it again does not restart it.
    if (currentMusic_) currentMusic_->FadeOut(frames);
}

void AudioManager::StopMusic() {
    if (blocks_.music) return;
    // Every music package is stopped, so tracks still fading from an earlier change end too.
    for (auto walk = music_.StartWalk(); AudioPackage* p = walk.Next();) p->Stop();
    currentMusic_ = nullptr;
}

void AudioManager::PlaySpeech(const char* path) {
    // The old speech is destroyed first, which stops and frees its stream even when the new path
    // is empty.
    speech_.reset();
    if (!path || !*path) return;
    speech_ = std::make_unique<AudioPackage>(*backend_);
    Load(*speech_, path, true);
    speech_->localVolume = 1.0f;
    // Speech ignores the music, sound and master volumes and checks only the audio block.
    speech_->categoryVolume = 1.0f;
    PlayPackage(*speech_);
}

void AudioManager::SetMusicVolume(float volume) {
    musicVolume_ = Clamp01(volume);
    // The master volume scales music wherever it is applied; leaving it out
    // here would let the music slider undo a lowered master volume.
    if (currentMusic_) currentMusic_->SetCategoryVolume(musicVolume_ * masterVolume_);
}

// No package is touched; the next PlaySound applies it.
void AudioManager::SetSoundVolume(float volume) { soundVolume_ = Clamp01(volume); }

void AudioManager::SetMasterVolume(float volume) {
    masterVolume_ = Clamp01(volume);
    if (currentMusic_) currentMusic_->SetCategoryVolume(musicVolume_ * masterVolume_);
}

std::unique_ptr<AudioManager> CreateAudioManager() {
    const GlobalState& g = Global();
    AudioManager::Blocks blocks;
    blocks.audio = g.blockAudio;
    blocks.music = g.blockMusic;
    blocks.sound = g.blockSound;
    // Headless runs open no device: scripts still register and play, and
    // loads are still checked, but nothing sounds.
    std::unique_ptr<AudioBackend> backend;
    if (g.blockAudio || g.headless) {
        backend = std::make_unique<SilentAudioBackend>();
    } else {
        backend = MakeAllegroAudioBackend();
    }
    auto manager = std::make_unique<AudioManager>(std::move(backend), blocks);
    // Boot may turn the audio block on when the device cannot start.
    manager->Boot();
    return manager;
}
