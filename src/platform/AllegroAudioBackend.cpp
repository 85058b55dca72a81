/*
 * Plays samples and streams through one Allegro voice, one mixer and a fixed pool of sample
 * instances. The calling thread keeps handles, volumes and fades in entries_ and fading_ and turns
 * playback changes into Commands that Post queues under mutex_; the worker thread started by Start
 * drains the queue in batches and makes the Allegro calls in Apply. Loads need Start first, Update
 * advances fades once per call, and Release stops the worker before destroying everything.
 */
#include "platform/AllegroAudioBackend.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_acodec.h>

#include <algorithm>
#include <cmath>

namespace {

// Clamps to 0..1; NaN fails the comparison and gives 0, so 1.5 becomes 1 and -0.2 becomes 0.
float SaneGain(float gain) {
    if (!(gain >= 0.0f)) return 0.0f;  // also NaN
    return std::min(gain, 1.0f);
}

}  // namespace

std::unique_ptr<AudioBackend> MakeAllegroAudioBackend() { return std::make_unique<AllegroAudioBackend>(); }

// Release also copes with a backend that never started or failed to start.
AllegroAudioBackend::~AllegroAudioBackend() { Release(); }

// A second call after success does nothing; audio is installed only if it is not installed yet,
// and installedAudio_ records that this object must uninstall it.
bool AllegroAudioBackend::Start() {
    if (started_) return true;
    if (!al_is_audio_installed()) {
        if (!al_install_audio()) {
            errorCode_ = al_get_errno();
            return false;
        }
        installedAudio_ = true;
    }
    // Without the codecs only Allegro's own formats would load; a missing
    // add-on shows up later as load failures, which are reported per file.
    if (!al_is_acodec_addon_initialized()) al_init_acodec_addon();

    // The voice outputs 16-bit stereo and the mixer mixes float stereo at the same rate; the mixer
    // is created only once the voice exists.
    voice_ = al_create_voice(kMixFrequency, ALLEGRO_AUDIO_DEPTH_INT16, ALLEGRO_CHANNEL_CONF_2);
    if (voice_) mixer_ = al_create_mixer(kMixFrequency, ALLEGRO_AUDIO_DEPTH_FLOAT32, ALLEGRO_CHANNEL_CONF_2);
    if (!voice_ || !mixer_ || !al_attach_mixer_to_voice(mixer_, voice_)) {
        errorCode_ = al_get_errno();
        // errorCode_ was read before Release, which undoes whatever part succeeded, the audio
        // install included.
        Release();
        return false;
    }

    // Instances are attached to the mixer when first used: attaching needs
    // the sample's format to pick the mixing routine.
    pool_.resize(kSampleInstances);
    // An instance that fails to be created stays null, and ApplyPlaySample skips its slot.
    for (Slot& slot : pool_) slot.instance = al_create_sample_instance(nullptr);

    worker_ = std::thread(&AllegroAudioBackend::WorkerMain, this);
    started_ = true;
    return true;
}

void AllegroAudioBackend::Release() {
    if (worker_.joinable()) {
        // Quit is queued behind any pending commands, so those are applied before the join
        // returns; afterwards Post drops everything.
        Post(Command{Op::Quit});
        worker_.join();
    }
    // The worker is gone: what is left is ours to destroy, streams first
    // (each one joins its feeder thread).
    for (auto& [handle, entry] : entries_) {
        if (entry.stream) al_destroy_audio_stream(entry.stream);
    }
    for (Slot& slot : pool_) {
        if (slot.instance) al_destroy_sample_instance(slot.instance);
    }
    pool_.clear();
    // Samples go after the instances that may still hold them, and the mixer before the voice it
    // is attached to.
    for (auto& [handle, entry] : entries_) {
        if (entry.sample) al_destroy_sample(entry.sample);
    }
    entries_.clear();
    fading_.clear();
    if (mixer_) al_destroy_mixer(mixer_);
    mixer_ = nullptr;
    if (voice_) al_destroy_voice(voice_);
    voice_ = nullptr;
    if (installedAudio_) al_uninstall_audio();
    installedAudio_ = false;
    started_ = false;
}

// Handles count up and skip 0 when the counter wraps, so 0 stays the failure value.
AudioBackend::Handle AllegroAudioBackend::NewHandle() {
    Handle handle = nextHandle_++;
    if (nextHandle_ == 0) nextHandle_ = 1;  // 0 means "not loaded"
    return handle;
}

// Streams and samples share one handle map; these return the entry only when it holds the wanted
// kind, so a sample handle never reaches stream code.
AllegroAudioBackend::Entry* AllegroAudioBackend::FindStream(Handle handle) {
    auto it = entries_.find(handle);
    return it != entries_.end() && it->second.stream ? &it->second : nullptr;
}

AllegroAudioBackend::Entry* AllegroAudioBackend::FindSample(Handle handle) {
    auto it = entries_.find(handle);
    return it != entries_.end() && it->second.sample ? &it->second : nullptr;
}

// Loads on the calling thread; nothing is posted, since an instance attaches to the mixer only
// when the sample is first played.
AudioBackend::Handle AllegroAudioBackend::LoadSample(const std::string& path) {
    if (!started_) return 0;
    ALLEGRO_SAMPLE* sample = al_load_sample(path.c_str());
    if (!sample) return 0;
    Handle handle = NewHandle();
    entries_[handle].sample = sample;
    return handle;
}

AudioBackend::Handle AllegroAudioBackend::LoadStream(const std::string& path) {
    if (!started_) return 0;
    ALLEGRO_AUDIO_STREAM* stream = al_load_audio_stream(path.c_str(), kStreamFragments, kFragmentFrames);
    if (!stream) return 0;
    // Allegro creates streams playing; ours wait for PlayStream. Not yet
    // attached, so this takes no lock and the mixer never sees it play.
    al_set_audio_stream_playing(stream, false);
    Handle handle = NewHandle();
    Entry& entry = entries_[handle];
    entry.stream = stream;
    entry.lengthSeconds = al_get_audio_stream_length_secs(stream);
    Post(Command{Op::AttachStream, stream});
    return handle;
}

// The entry is erased at once, so later calls with this handle find nothing, while destruction is
// queued behind any commands already posted for the same stream or sample.
void AllegroAudioBackend::Free(Handle handle) {
    auto it = entries_.find(handle);
    if (it == entries_.end()) return;
    StopFading(handle);
    if (it->second.stream) Post(Command{Op::FreeStream, it->second.stream});
    if (it->second.sample) Post(Command{Op::FreeSample, nullptr, it->second.sample});
    entries_.erase(it);
}

// True means the request was queued, not that playback started.
bool AllegroAudioBackend::PlaySample(Handle sample, float volume) {
    Entry* entry = FindSample(sample);
    if (!entry) return false;
    entry->volume = SaneGain(volume);
    Post(Command{Op::PlaySample, nullptr, entry->sample, entry->volume});
    return true;
}

void AllegroAudioBackend::PlayStream(Handle stream, float volume) {
    Entry* entry = FindStream(stream);
    if (!entry) return;
    StopFading(stream);
    entry->volume = SaneGain(volume);
    entry->fade = 1.0f;
    Post(Command{Op::PlayStream, entry->stream, nullptr, entry->volume});
}

void AllegroAudioBackend::SetVolume(Handle handle, float volume) {
    if (Entry* entry = FindStream(handle)) {
        entry->volume = SaneGain(volume);
        // A stream's gain is volume times fade, so a fade in progress continues at the new level:
        // volume 0.8 with fade 0.5 gives 0.4.
        Post(Command{Op::StreamGain, entry->stream, nullptr, entry->volume * entry->fade});
    } else if (Entry* entry = FindSample(handle)) {
        entry->volume = SaneGain(volume);
        // For samples the new gain reaches only instances already playing this sample; later plays
        // use the volume PlaySample is given.
        Post(Command{Op::SampleGain, nullptr, entry->sample, entry->volume});
    }
}

void AllegroAudioBackend::FadeOut(Handle stream, int frames) {
    Entry* entry = FindStream(stream);
    if (!entry) return;
    // Zero or negative frames silences at once; the stream keeps playing at gain 0.
    if (frames <= 0) {
        StopFading(stream);
        entry->fade = 0.0f;
        Post(Command{Op::StreamGain, entry->stream, nullptr, 0.0f});
        return;
    }
    entry->fadeTicks = frames;
    // The step divides the current fade, so the gain reaches 0 after `frames` Update calls: fade 1
    // over 60 frames drops by 1/60 a call.
    entry->fadeStep = entry->fade / static_cast<float>(frames);
    if (std::find(fading_.begin(), fading_.end(), stream) == fading_.end()) fading_.push_back(stream);
}

void AllegroAudioBackend::Stop(Handle stream) {
    Entry* entry = FindStream(stream);
    if (!entry) return;
    StopFading(stream);
    Post(Command{Op::StopStream, entry->stream});
}

bool AllegroAudioBackend::SetLoop(Handle stream, double startSeconds, double endSeconds) {
    Entry* entry = FindStream(stream);
    if (!entry) return false;
    if (!std::isfinite(startSeconds) || !std::isfinite(endSeconds) || startSeconds < 0.0) return false;
    // An end past the track loops at the track's end, which is what such a
    // script means.
    if (entry->lengthSeconds > 0.0) endSeconds = std::min(endSeconds, entry->lengthSeconds);
    // Example: on a 90-second track, 10 to 200 becomes a loop from 10 to 90; a loop shorter than
    // kMinLoopSeconds after this clamping is refused.
    if (endSeconds - startSeconds < kMinLoopSeconds) return false;
    Command command{Op::SetLoop, entry->stream};
    command.start = startSeconds;
    command.end = endSeconds;
    Post(command);
    return true;
}

void AllegroAudioBackend::StopFading(Handle handle) {
    fading_.erase(std::remove(fading_.begin(), fading_.end(), handle), fading_.end());
}

void AllegroAudioBackend::Update() {
    for (size_t i = 0; i < fading_.size();) {
        Entry* entry = FindStream(fading_[i]);
        if (!entry) {
            fading_.erase(fading_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        entry->fade = std::max(0.0f, entry->fade - entry->fadeStep);
        // The last tick sets fade to exactly 0 rather than trusting the subtractions: fade 1 with
        // step 1/3 goes 0.667, 0.333, then 0.
        if (--entry->fadeTicks <= 0) entry->fade = 0.0f;
        Post(Command{Op::StreamGain, entry->stream, nullptr, entry->volume * entry->fade});
        if (entry->fadeTicks <= 0) {
            fading_.erase(fading_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

// Reports the gain the bookkeeping asks for, not one read back from Allegro; 0 for unknown handles
// and for samples.
float AllegroAudioBackend::StreamGain(Handle stream) const {
    auto it = entries_.find(stream);
    if (it == entries_.end() || !it->second.stream) return 0.0f;
    return it->second.volume * it->second.fade;
}

// --- The queue.

void AllegroAudioBackend::Post(const Command& command) {
    // Before Start or after Release there is no worker, and the command is dropped.
    if (!worker_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(command);
        ++posted_;
    }
    wake_.notify_one();
}

// Waits until the worker has applied every command posted before the call, or has exited; commands
// posted meanwhile are not awaited.
void AllegroAudioBackend::Flush() {
    std::unique_lock<std::mutex> lock(mutex_);
    const uint64_t target = posted_;
    idle_.wait(lock, [&] { return done_ >= target || !worker_.joinable(); });
}

int AllegroAudioBackend::PlayingSampleCount() {
    Flush();
    // The worker is idle now and its writes to the pool were published by
    // the queue's lock.
    std::lock_guard<std::mutex> lock(mutex_);
    int playing = 0;
    for (const Slot& slot : pool_) {
        // Only slots that still hold a sample count; a slot cleared by FreeSample or by a failed
        // play is skipped.
        if (slot.sample && al_get_sample_instance_playing(slot.instance)) ++playing;
    }
    return playing;
}

void AllegroAudioBackend::WorkerMain() {
    std::vector<Command> batch;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return !queue_.empty(); });
            // Swapping takes the whole queue at once, so Post waits only for the swap, not for the
            // Allegro calls.
            batch.swap(queue_);
        }
        bool quit = false;
        for (const Command& command : batch) {
            // Quit ends the thread only after the rest of its batch is applied.
            if (command.op == Op::Quit) {
                quit = true;
            } else {
                Apply(command);
            }
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ += batch.size();
        }
        idle_.notify_all();
        batch.clear();
        if (quit) return;
    }
}

void AllegroAudioBackend::Apply(const Command& command) {
    ALLEGRO_AUDIO_STREAM* stream = command.stream;
    switch (command.op) {
        case Op::AttachStream:
            al_attach_audio_stream_to_mixer(stream, mixer_);
            break;
        case Op::PlayStream:
            // Stopping drops the fragments read ahead; seeking then makes the
            // feeder read from the start. The second stop drops a fragment
            // the feeder may have filled from the old position meanwhile.
            al_set_audio_stream_playing(stream, false);
            al_seek_audio_stream_secs(stream, 0.0);
            al_set_audio_stream_playing(stream, false);
            al_set_audio_stream_gain(stream, command.gain);
            al_set_audio_stream_playing(stream, true);
            break;
        case Op::StopStream:
            al_set_audio_stream_playing(stream, false);
            break;
        case Op::StreamGain:
            al_set_audio_stream_gain(stream, command.gain);
            break;
        case Op::SetLoop:
            al_set_audio_stream_loop_secs(stream, command.start, command.end);
            // Allegro 5.2.8 answers false for the loop mode of a file stream
            // although it switches it on, so the answer is not looked at.
            al_set_audio_stream_playmode(stream, ALLEGRO_PLAYMODE_LOOP);
            break;
        case Op::PlaySample:
            ApplyPlaySample(command.sample, command.gain);
            break;
        case Op::SampleGain:
            for (Slot& slot : pool_) {
                if (slot.sample == command.sample && al_get_sample_instance_playing(slot.instance))
                    al_set_sample_instance_gain(slot.instance, command.gain);
            }
            break;
        case Op::FreeStream:
            al_destroy_audio_stream(stream);
            break;
        case Op::FreeSample:
            // Every slot holding the sample is emptied before the sample is destroyed.
            for (Slot& slot : pool_) {
                if (slot.sample != command.sample) continue;
                al_set_sample(slot.instance, nullptr);  // stops and detaches
                slot.sample = nullptr;
            }
            al_destroy_sample(command.sample);
            break;
        case Op::Quit:
            break;
    }
}

// Example: with every slot playing and started at 4, 2 and 7, the slot started at 2 is reused.
void AllegroAudioBackend::ApplyPlaySample(ALLEGRO_SAMPLE* sample, float gain) {
    // A free slot if there is one, else the playback that started first.
    Slot* chosen = nullptr;
    for (Slot& slot : pool_) {
        if (!slot.instance) continue;
        if (!slot.sample || !al_get_sample_instance_playing(slot.instance)) {
            chosen = &slot;
            break;
        }
        if (!chosen || slot.startedAt < chosen->startedAt) chosen = &slot;
    }
    if (!chosen) return;
    ALLEGRO_SAMPLE_INSTANCE* instance = chosen->instance;
    // Setting the sample stops the old playback and rewinds; the instance
    // stays attached unless the format changed, when Allegro re-attaches it.
    if (!al_set_sample(instance, sample)) {
        chosen->sample = nullptr;
        return;
    }
    if (!al_get_sample_instance_attached(instance) && !al_attach_sample_instance_to_mixer(instance, mixer_)) {
        al_set_sample(instance, nullptr);
        chosen->sample = nullptr;
        return;
    }
    chosen->sample = sample;
    // A running counter orders the plays; it decides which playback is cut when every slot is
    // busy.
    chosen->startedAt = ++playCounter_;
    al_set_sample_instance_playmode(instance, ALLEGRO_PLAYMODE_ONCE);
    al_set_sample_instance_gain(instance, gain);
    al_play_sample_instance(instance);
}
