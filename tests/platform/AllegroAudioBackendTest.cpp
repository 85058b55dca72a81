// The Allegro back end playing for real. There is no sound card here:
// Allegro is pointed at its OpenAL driver, and OpenAL's software output
// writes its mix to a WAV file (ALSOFT_CONF names a configuration that
// selects the "wave" output), which keeps a device running in real time.
//
// The tests listen to the back end's own mixer: every fragment it mixes is
// copied out as it goes to the voice. Each check is about what was mixed
// and in which order, never about when: a test that must wait for the mix
// blocks until the mixer has produced the frames or the sound it waits for.
// Frame counts taken after AllegroAudioBackend::Flush mark where the calls
// made so far take effect: the mixer applies a change between two
// fragments, and the copy of a fragment is made under the same lock.
//
// OpenAL reads its configuration once per process, so the WAV file is the
// same for every test of a run.

#include "platform/AllegroAudioBackend.h"
#include "support/Process.h"
#include "support/WavFile.h"

#include <gtest/gtest.h>

#include <allegro5/allegro.h>
#include <allegro5/allegro_audio.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = static_cast<int>(AllegroAudioBackend::kMixFrequency);
// Two tones at half scale: a sine of amplitude 0.5 has an RMS of 0.35.
constexpr double kToneA = 440.0;
constexpr double kToneB = 660.0;
constexpr double kAmp = 0.5;
constexpr double kLoud = 0.1;      // clearly sounding (RMS, or a tone's level)
constexpr double kSilent = 0.005;  // below -46 dB: nothing audible
// Only a hang reaches this.
constexpr auto kWaitLimit = std::chrono::seconds(30);

size_t Frames(double seconds) { return static_cast<size_t>(std::lround(seconds * kRate)); }
// The capture's time of a frame; the half frame keeps the way back to the
// frame exact.
double At(size_t frame) { return (static_cast<double>(frame) + 0.5) / kRate; }

// The back end's mix, folded to mono, as the mixer produces it.
class MixCapture {
public:
    MixCapture() { capture_.rate = kRate; }

    void Attach(ALLEGRO_MIXER* mixer) { al_set_mixer_postprocess_callback(mixer, &MixCapture::OnMix, this); }

    size_t Frames() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return capture_.samples.size();
    }

    // Blocks until `frames` frames have been mixed.
    bool WaitForFrames(size_t frames) {
        std::unique_lock<std::mutex> lock(mutex_);
        return mixed_.wait_for(lock, kWaitLimit, [&] { return capture_.samples.size() >= frames; });
    }

    // Blocks until `heard` holds for the mix so far. `heard` runs on a copy,
    // outside the lock the mixing thread takes.
    bool WaitUntil(const std::function<bool(const Capture&)>& heard) {
        const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
        size_t seen = 0;
        for (;;) {
            Capture copy;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                if (!mixed_.wait_until(lock, deadline, [&] { return capture_.samples.size() > seen; })) return false;
                copy = capture_;
            }
            seen = copy.samples.size();
            if (heard(copy)) return true;
        }
    }

    Capture Take() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return capture_;
    }

private:
    // Called by the mixing thread with the mixer's float stereo frames.
    static void OnMix(void* buffer, unsigned int frames, void* data) {
        auto* self = static_cast<MixCapture*>(data);
        const float* in = static_cast<const float*>(buffer);
        {
            std::lock_guard<std::mutex> lock(self->mutex_);
            for (unsigned int i = 0; i < frames; ++i) self->capture_.samples.push_back(0.5f * (in[2 * i] + in[2 * i + 1]));
        }
        self->mixed_.notify_all();
    }

    mutable std::mutex mutex_;
    std::condition_variable mixed_;
    Capture capture_;
};

// The loudest sample in frames [from, to).
float Peak(const Capture& c, size_t from, size_t to) {
    float peak = 0.0f;
    for (size_t i = from; i < std::min(to, c.samples.size()); ++i) peak = std::max(peak, std::fabs(c.samples[i]));
    return peak;
}

// The first frame from `from` on that starts a loud stretch (20 ms windows),
// or the capture's length.
size_t FirstLoud(const Capture& c, size_t from) {
    const size_t window = Frames(0.02);
    for (size_t at = from; at + window <= c.samples.size(); at += window / 4)
        if (c.Rms(At(at), At(at + window)) > kLoud) return at;
    return c.samples.size();
}

// Which tone sounds in frames [from, to), one letter per run of 1024-frame
// windows: "A" or "B" for the louder of the two tones, "-" for neither.
std::string Tones(const Capture& c, size_t from, size_t to) {
    constexpr size_t kWindow = 1024;
    std::string out;
    for (size_t at = from; at + kWindow <= std::min(to, c.samples.size()); at += kWindow) {
        const double a = c.ToneLevel(kToneA, At(at), At(at + kWindow));
        const double b = c.ToneLevel(kToneB, At(at), At(at + kWindow));
        const char letter = std::max(a, b) < kLoud ? '-' : a > b ? 'A' : 'B';
        if (out.empty() || out.back() != letter) out += letter;
    }
    return out;
}

std::string WithoutSilence(std::string tones) {
    tones.erase(std::remove(tones.begin(), tones.end(), '-'), tones.end());
    return tones;
}

class AllegroAudioCapture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!dir_.empty()) return;
        dir_ = MakeTempDir("audio-capture");
        const std::string conf = dir_ + "/alsoft.conf";
        std::ofstream(conf) << OpenAlCaptureConfig(dir_ + "/device.wav");
        setenv("ALSOFT_CONF", conf.c_str(), 1);
    }

    void SetUp() override {
        // Allegro would try a PulseAudio server first; the capture needs
        // OpenAL.
        al_set_config_value(al_get_system_config(), "audio", "driver", "openal");
        backend_ = std::make_unique<AllegroAudioBackend>();
        ASSERT_TRUE(backend_->Start()) << "error " << backend_->ErrorCode();
        mix_.Attach(backend_->Mixer());
    }

    void TearDown() override { backend_.reset(); }

    std::string Sound(const char* name, const std::vector<ToneSegment>& segments) {
        std::string path = dir_ + "/" + name;
        EXPECT_TRUE(WriteToneWav(path, segments));
        return path;
    }

    // The frames mixed once every call so far has been carried out: what
    // those calls changed is heard from this frame on, and nothing of a later
    // call comes before it.
    size_t Mark() {
        backend_->Flush();
        return mix_.Frames();
    }

    // Blocks until the mix has reached `frame`.
    void MixUntil(size_t frame) { ASSERT_TRUE(mix_.WaitForFrames(frame)) << "the mixer stopped"; }

    // Blocks until `tone` sounds in the mix somewhere after `from`.
    void HearTone(char tone, size_t from) {
        ASSERT_TRUE(mix_.WaitUntil(
            [&](const Capture& c) { return Tones(c, from, c.samples.size()).find(tone) != std::string::npos; }))
            << "tone " << tone << " never sounded";
    }

    // Stops the back end and returns the whole mix.
    Capture Finish() {
        backend_.reset();
        return mix_.Take();
    }

    static std::string dir_;
    // Declared first: the mixer calls into it until the back end is gone.
    MixCapture mix_;
    std::unique_ptr<AllegroAudioBackend> backend_;
};

std::string AllegroAudioCapture::dir_;

TEST_F(AllegroAudioCapture, EachSamplePlaybackSoundsAtItsOwnVolume) {
    auto sample = backend_->LoadSample(Sound("blip.wav", {{0.3, kToneA, kAmp}}));
    ASSERT_NE(sample, 0u);
    // Some mix before anything plays.
    MixUntil(Frames(0.2));
    const size_t first = Mark();
    EXPECT_TRUE(backend_->PlaySample(sample, 1.0f));
    // Started by this mark, so over 0.3 s after it; then a gap.
    MixUntil(Mark() + Frames(0.3 + 0.25));
    const size_t second = Mark();
    EXPECT_TRUE(backend_->PlaySample(sample, 0.25f));
    MixUntil(Mark() + Frames(0.3 + 0.1));
    Capture c = Finish();

    EXPECT_LT(Peak(c, 0, first), kSilent) << "sound before anything played";
    const double full = c.MaxRms(At(first), At(second));
    const double quarter = c.MaxRms(At(second), c.Seconds());
    EXPECT_GT(full, kLoud);
    EXPECT_NEAR(quarter / full, 0.25, 0.05);
    EXPECT_EQ(c.BurstStarts(0.02).size(), 2u);
}

TEST_F(AllegroAudioCapture, FullPoolTakesOverThePlaybackThatStartedFirst) {
    auto tone = backend_->LoadSample(Sound("tone.wav", {{2.0, kToneA, kAmp}}));
    auto hush = backend_->LoadSample(Sound("hush.wav", {{2.0, 0.0, 0.0}}));
    ASSERT_NE(tone, 0u);
    ASSERT_NE(hush, 0u);
    backend_->PlaySample(tone, 1.0f);
    // Playbacks overlap, up to the size of the pool.
    for (int i = 1; i < AllegroAudioBackend::kSampleInstances; ++i) backend_->PlaySample(hush, 1.0f);
    EXPECT_EQ(backend_->PlayingSampleCount(), AllegroAudioBackend::kSampleInstances);
    const size_t playing = Mark();
    MixUntil(playing + Frames(0.2));
    // One more: the tone, started first, gives way.
    backend_->PlaySample(hush, 1.0f);
    EXPECT_EQ(backend_->PlayingSampleCount(), AllegroAudioBackend::kSampleInstances);
    const size_t takenOver = Mark();
    // Freeing a sample ends its playbacks first.
    backend_->Free(hush);
    EXPECT_EQ(backend_->PlayingSampleCount(), 0);
    MixUntil(Mark() + Frames(0.3));
    Capture c = Finish();

    EXPECT_GT(c.MaxRms(At(playing), At(playing + Frames(0.2))), kLoud) << "the tone did not sound";
    EXPECT_LT(Peak(c, takenOver, c.samples.size()), kSilent) << "the first playback was not taken over";
}

TEST_F(AllegroAudioCapture, StreamWaitsStoppedThenRestartsFromItsBeginning) {
    // Tone A, tone B, then silence: a restart in the middle of B is heard as
    // A again.
    auto stream = backend_->LoadStream(Sound("cue.wav", {{0.3, kToneA, kAmp}, {0.3, kToneB, kAmp}, {1.0, 0.0, 0.0}}));
    ASSERT_NE(stream, 0u);
    MixUntil(Mark() + Frames(0.3));
    const size_t play = Mark();
    backend_->PlayStream(stream, 1.0f);
    HearTone('B', play);
    const size_t restart = Mark();
    backend_->PlayStream(stream, 1.0f);
    // The restart has played A and B and reached the silence after them.
    ASSERT_TRUE(mix_.WaitUntil([&](const Capture& c) {
        const std::string t = Tones(c, restart, c.samples.size());
        const size_t a = t.find('A');
        return a != std::string::npos && t.find("B-", a) != std::string::npos;
    })) << "the restarted stream never played A, B and its silence";
    Capture c = Finish();

    EXPECT_LT(Peak(c, 0, play), kSilent) << "a loaded stream played before it was asked to";
    EXPECT_EQ(WithoutSilence(Tones(c, play, c.samples.size())), "ABAB");
}

TEST_F(AllegroAudioCapture, FadeRampsDownToSilenceOverItsTicks) {
    auto stream = backend_->LoadStream(Sound("theme.wav", {{5.0, kToneA, kAmp}}));
    ASSERT_NE(stream, 0u);
    const size_t play = Mark();
    backend_->PlayStream(stream, 1.0f);
    HearTone('A', play);
    MixUntil(Mark() + Frames(0.1));
    const size_t fadeStart = Mark();
    constexpr int kFadeTicks = 30;
    backend_->FadeOut(stream, kFadeTicks);
    // One game tick after another, each heard in at least one fragment of
    // its own: ticks[i] is where the gain of tick i + 1 takes over.
    std::vector<size_t> ticks;
    for (int tick = 1; tick <= kFadeTicks + 5; ++tick) {
        backend_->Update();
        ticks.push_back(Mark());
        MixUntil(ticks.back() + 1);
        if (tick == kFadeTicks / 2) {
            EXPECT_NEAR(backend_->StreamGain(stream), 0.5f, 0.01f);
        }
    }
    EXPECT_EQ(backend_->StreamGain(stream), 0.0f);
    MixUntil(Mark() + Frames(0.2));
    Capture c = Finish();

    // The steady level before the fade (20 ms windows, the loudest one).
    const double full = c.MaxRms(At(play), At(fadeStart));
    EXPECT_GT(full, kLoud);
    // A ramp, not a cut: between two ticks the level lies between the
    // gains of the two (a fragment mixed in between may carry the next).
    for (int i = 0; i + 1 < kFadeTicks; ++i) {
        SCOPED_TRACE("after tick " + std::to_string(i + 1));
        const double level = c.Rms(At(ticks[i]), At(ticks[i + 1])) / full;
        const double gain = 1.0 - static_cast<double>(i + 1) / kFadeTicks;
        EXPECT_LE(level, gain + 0.03);
        EXPECT_GE(level, gain - 1.0 / kFadeTicks - 0.03);
    }
    EXPECT_LT(Peak(c, ticks[kFadeTicks - 1], c.samples.size()), kSilent) << "the fade did not end in silence";
}

TEST_F(AllegroAudioCapture, StopSilencesAStreamAtOnce) {
    auto stream = backend_->LoadStream(Sound("theme.wav", {{5.0, kToneA, kAmp}}));
    ASSERT_NE(stream, 0u);
    const size_t play = Mark();
    backend_->PlayStream(stream, 0.5f);
    HearTone('A', play);
    backend_->Stop(stream);
    const size_t stopped = Mark();
    MixUntil(stopped + Frames(0.3));
    Capture c = Finish();
    EXPECT_GT(c.MaxRms(At(play), At(stopped)), kLoud / 2);
    EXPECT_LT(Peak(c, stopped, c.samples.size()), kSilent);
}

struct LoopCase {
    const char* name;
    bool loop;
    double start, end;
};
void PrintTo(const LoopCase& lc, std::ostream* os) { *os << lc.name; }

class AllegroAudioLoop : public AllegroAudioCapture, public ::testing::WithParamInterface<LoopCase> {};

// A 0.5 s track, listened to for three times its length from its first
// sound: without a loop it is heard once and then silence; with one it never
// stops, and the jump back leaves no gap (the tone holds a whole number of
// cycles, so the joined signal is one steady sine).
TEST_P(AllegroAudioLoop, LoopedTrackKeepsPlayingPastItsLength) {
    const LoopCase& lc = GetParam();
    constexpr double kLength = 0.5;
    auto stream = backend_->LoadStream(Sound("loop.wav", {{kLength, kToneA, kAmp}}));
    ASSERT_NE(stream, 0u);
    if (lc.loop) {
        ASSERT_TRUE(backend_->SetLoop(stream, lc.start, lc.end));
    }
    const size_t play = Mark();
    backend_->PlayStream(stream, 1.0f);
    HearTone('A', play);
    size_t from = 0;
    ASSERT_TRUE(mix_.WaitUntil([&](const Capture& c) {
        from = FirstLoud(c, play);
        return c.samples.size() >= from + Frames(3 * kLength);
    }));
    const size_t to = from + Frames(3 * kLength);
    Capture c = Finish();

    const double first = c.Rms(At(from), At(from + Frames(0.2)));
    EXPECT_GT(first, kLoud);
    if (!lc.loop) {
        // Over once its frames are played (give or take a window of the
        // onset search).
        EXPECT_LT(Peak(c, from + Frames(kLength + 0.03), to), kSilent);
        EXPECT_EQ(WithoutSilence(Tones(c, play, to)), "A");
        return;
    }
    // No 10 ms window from the first sound on drops out.
    EXPECT_GT(c.MinRms(At(from + Frames(0.02)), At(to), 0.01), 0.5 * first);
}

INSTANTIATE_TEST_SUITE_P(Cases, AllegroAudioLoop,
                         ::testing::Values(LoopCase{"NoLoop", false, 0, 0}, LoopCase{"WholeTrack", true, 0.0, 0.5},
                                           LoopCase{"EndPastTrack", true, 0.0, 9.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AllegroAudioCapture, LoopsThatCannotProgressAreRefused) {
    auto stream = backend_->LoadStream(Sound("loop.wav", {{0.5, kToneA, kAmp}}));
    auto sample = backend_->LoadSample(Sound("blip.wav", {{0.1, kToneA, kAmp}}));
    struct Case {
        double start, end;
    } refused[] = {{-0.1, 0.4}, {0.3, 0.3}, {0.4, 0.2}, {0.5, 2.0}, {0.495, 0.5}, {0.1, 0.1001}};
    for (const Case& c : refused) {
        EXPECT_FALSE(backend_->SetLoop(stream, c.start, c.end)) << c.start << " " << c.end;
    }
    EXPECT_FALSE(backend_->SetLoop(sample, 0.0, 0.05));
    EXPECT_FALSE(backend_->SetLoop(0, 0.0, 0.4));
    EXPECT_TRUE(backend_->SetLoop(stream, 0.1, 0.4));
}

TEST(AllegroAudioBackend, UnstartedBackendLoadsNothingAndIgnoresCalls) {
    AllegroAudioBackend backend;
    EXPECT_EQ(backend.Mixer(), nullptr);
    EXPECT_EQ(backend.LoadSample("missing.wav"), 0u);
    EXPECT_EQ(backend.LoadStream("missing.wav"), 0u);
    backend.PlayStream(7, 1.0f);
    backend.FadeOut(7, 10);
    backend.Update();
    backend.Free(7);
    EXPECT_FALSE(backend.PlaySample(7, 1.0f));
}

}  // namespace
