#pragma once
// What the audio manager needs from a sound library, and nothing more:
// loading whole samples and streamed files, overlapping sample playback,
// per-playback volume, fades, stop, and a gapless loop between two points of
// a stream. The manager decides what to play; a back end only plays it.
//
// Three back ends exist: Allegro's audio add-on (the real one), a silent one
// (audio blocked, no device, headless runs) and, for tests, one that records
// the calls it receives.

#include <cstdint>
#include <memory>
#include <string>

class AudioBackend {
public:
    // Names one loaded sample or stream. 0 is never a valid handle.
    using Handle = uint32_t;

    virtual ~AudioBackend() = default;

    // Opens the output device. False when there is none; ErrorCode() then
    // tells the library's reason.
    virtual bool Start() = 0;
    virtual int ErrorCode() const = 0;

    // 0 when the file cannot be read or decoded. A sample is decoded whole
    // and may play many times at once; a stream is read from the file as it
    // plays, is created stopped and plays once at a time.
    virtual Handle LoadSample(const std::string& path) = 0;
    virtual Handle LoadStream(const std::string& path) = 0;
    // Stops whatever the handle is playing and releases it.
    virtual void Free(Handle handle) = 0;

    // Starts one more playback of a sample at `volume` (0 to 1), overlapping
    // the ones already playing. False when no playback could be started.
    virtual bool PlaySample(Handle sample, float volume) = 0;
    // Restarts a stream from its beginning at `volume`, ending any fade.
    virtual void PlayStream(Handle stream, float volume) = 0;
    // A stream's volume, or the volume of every playback of a sample that is
    // playing now. A fading stream keeps fading from its new volume.
    virtual void SetVolume(Handle handle, float volume) = 0;
    // Ramps a stream's volume down to silence over `frames` ticks (Update
    // calls); the stream keeps playing, silently. 0 or less: silence at once.
    virtual void FadeOut(Handle stream, int frames) = 0;
    virtual void Stop(Handle stream) = 0;
    // From now on the stream jumps back to `startSeconds` each time it reaches
    // `endSeconds`, without a gap. False when the stream cannot loop there
    // (outside the track, or too short a span to make progress).
    virtual bool SetLoop(Handle stream, double startSeconds, double endSeconds) = 0;

    // Once per game tick: advances fades.
    virtual void Update() = 0;
};

// Accepts everything and plays nothing. Loads succeed for files that can be
// opened, so runs without sound log the same loads and failures as runs
// with it.
class SilentAudioBackend final : public AudioBackend {
public:
    bool Start() override { return true; }
    int ErrorCode() const override { return 0; }
    Handle LoadSample(const std::string& path) override;
    Handle LoadStream(const std::string& path) override;
    void Free(Handle) override {}
    bool PlaySample(Handle, float) override { return true; }
    void PlayStream(Handle, float) override {}
    void SetVolume(Handle, float) override {}
    void FadeOut(Handle, int) override {}
    void Stop(Handle) override {}
    bool SetLoop(Handle, double, double) override { return true; }
    void Update() override {}

private:
    Handle Load(const std::string& path);
    Handle next_ = 1;
};

// The Allegro audio add-on back end (AllegroAudioBackend.h).
std::unique_ptr<AudioBackend> MakeAllegroAudioBackend();
