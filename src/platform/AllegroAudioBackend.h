#pragma once
// The real back end, over Allegro's audio add-on: one voice with one mixer,
// a fixed pool of sample instances shared by every sample, and one Allegro
// audio stream per streamed file.
//
// Allegro serialises the mixer, its streams and instances behind one mutex
// that the mixing thread holds while it mixes. So that the game thread never
// waits on it, every call that touches the mixer is queued and carried out
// by a worker thread; the game thread keeps its own record of volumes and
// fades and only ever takes the short lock of the queue. Loading decodes
// files on the calling thread (that is file work, not mixer work).

#include "platform/AudioBackend.h"

#include <allegro5/allegro_audio.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

class AllegroAudioBackend final : public AudioBackend {
public:
    // Playbacks of samples that can sound at once; a new one takes over the
    // playback that started earliest when all are busy.
    static constexpr int kSampleInstances = 100;
    // Each stream reads ahead 4 fragments of 2048 frames (about 0.19 s at
    // 44100 Hz): enough to ride out a slow disk, short enough that a stop or
    // a restart is heard at once.
    static constexpr int kStreamFragments = 4;
    static constexpr unsigned kFragmentFrames = 2048;
    static constexpr unsigned kMixFrequency = 44100;
    // Allegro refills a looping stream's fragment by jumping back as often as
    // it takes; a span too short to yield one frame per jump would spin its
    // feeder thread forever.
    static constexpr double kMinLoopSeconds = 0.01;

    AllegroAudioBackend() = default;
    // Destroys every stream and the mixer, then uninstalls the add-on when
    // Start installed it: a stream still alive when Allegro shuts down hangs
    // the exit.
    ~AllegroAudioBackend() override;
    AllegroAudioBackend(const AllegroAudioBackend&) = delete;
    AllegroAudioBackend& operator=(const AllegroAudioBackend&) = delete;

    bool Start() override;
    int ErrorCode() const override { return errorCode_; }
    Handle LoadSample(const std::string& path) override;
    Handle LoadStream(const std::string& path) override;
    void Free(Handle handle) override;
    bool PlaySample(Handle sample, float volume) override;
    void PlayStream(Handle stream, float volume) override;
    void SetVolume(Handle handle, float volume) override;
    void FadeOut(Handle stream, int frames) override;
    void Stop(Handle stream) override;
    bool SetLoop(Handle stream, double startSeconds, double endSeconds) override;
    void Update() override;

    // Waits until the worker has carried out every call made so far. For
    // tests and diagnostics: the game never waits.
    void Flush();
    // Sample playbacks sounding now (waits like Flush).
    int PlayingSampleCount();
    // The volume a stream is mixed at now: its volume times its fade.
    float StreamGain(Handle stream) const;
    // The mixer every sound goes through (null until Start succeeds), so a
    // test can watch the mix as it is made.
    ALLEGRO_MIXER* Mixer() const { return mixer_; }

private:
    enum class Op { AttachStream, PlayStream, StopStream, StreamGain, SetLoop, PlaySample, SampleGain, FreeStream,
                    FreeSample, Quit };
    struct Command {
        Op op;
        ALLEGRO_AUDIO_STREAM* stream = nullptr;
        ALLEGRO_SAMPLE* sample = nullptr;
        float gain = 0.0f;
        double start = 0.0, end = 0.0;
    };
    // The game thread's record of one handle.
    struct Entry {
        ALLEGRO_SAMPLE* sample = nullptr;
        ALLEGRO_AUDIO_STREAM* stream = nullptr;
        double lengthSeconds = 0.0;
        float volume = 1.0f;
        // Fade factor: 1 until a fade starts, then down by fadeStep a tick.
        float fade = 1.0f;
        float fadeStep = 0.0f;
        int fadeTicks = 0;
    };
    // One playback slot of the pool; touched by the worker only.
    struct Slot {
        ALLEGRO_SAMPLE_INSTANCE* instance = nullptr;
        ALLEGRO_SAMPLE* sample = nullptr;
        uint64_t startedAt = 0;
    };

    Entry* FindStream(Handle handle);
    Entry* FindSample(Handle handle);
    Handle NewHandle();
    void Post(const Command& command);
    void StopFading(Handle handle);
    void WorkerMain();
    void Apply(const Command& command);
    void ApplyPlaySample(ALLEGRO_SAMPLE* sample, float gain);
    void Release();

    bool started_ = false;
    bool installedAudio_ = false;
    int errorCode_ = 0;
    ALLEGRO_VOICE* voice_ = nullptr;
    ALLEGRO_MIXER* mixer_ = nullptr;

    // Game thread.
    std::unordered_map<Handle, Entry> entries_;
    std::vector<Handle> fading_;
    Handle nextHandle_ = 1;

    // Shared: the queue and its counters, under mutex_.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::vector<Command> queue_;
    uint64_t posted_ = 0;
    uint64_t done_ = 0;
    std::thread worker_;

    // Worker thread.
    std::vector<Slot> pool_;
    uint64_t playCounter_ = 0;
};
