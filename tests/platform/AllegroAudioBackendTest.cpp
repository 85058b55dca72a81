// The Allegro back end playing for real. There is no sound card here:
// Allegro is pointed at its OpenAL driver, and OpenAL's software output
// writes the final mix to a WAV file (ALSOFT_CONF names a configuration that
// selects its "wave" output). Each test plays into a fresh capture, closes
// the device and measures how loud the mix was when.
//
// OpenAL reads its configuration once per process, so the capture file is
// the same for every test of a run; each test truncates it by opening the
// device anew.

#include "platform/AllegroAudioBackend.h"
#include "support/Process.h"
#include "support/WavFile.h"

#include <gtest/gtest.h>

#include <allegro5/allegro.h>

#include <cstdlib>
#include <fstream>
#include <memory>

namespace {

// A 440 Hz tone at half scale: a sine of amplitude 0.5 has an RMS of 0.35.
constexpr double kTone = 440.0;
constexpr double kAmp = 0.5;
constexpr double kLoud = 0.1;     // clearly sounding
constexpr double kSilent = 0.005; // below -46 dB: nothing audible

class AllegroAudioCapture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!dir_.empty()) return;
        dir_ = MakeTempDir("audio-capture");
        const std::string conf = dir_ + "/alsoft.conf";
        std::ofstream(conf) << OpenAlCaptureConfig(dir_ + "/capture.wav");
        setenv("ALSOFT_CONF", conf.c_str(), 1);
    }

    void SetUp() override {
        // Allegro would try a PulseAudio server first; the capture needs
        // OpenAL.
        al_set_config_value(al_get_system_config(), "audio", "driver", "openal");
        backend_ = std::make_unique<AllegroAudioBackend>();
        startTime_ = al_get_time();
        ASSERT_TRUE(backend_->Start()) << "error " << backend_->ErrorCode();
    }

    void TearDown() override { backend_.reset(); }

    std::string Sound(const char* name, const std::vector<ToneSegment>& segments) {
        std::string path = dir_ + "/" + name;
        EXPECT_TRUE(WriteToneWav(path, segments));
        return path;
    }

    // Sleeps until `seconds` after the device opened (the capture's time 0).
    void At(double seconds) {
        double wait = startTime_ + seconds - al_get_time();
        if (wait > 0) al_rest(wait);
    }

    // Runs `ticks` game ticks of 1/60 s, each ending with Update().
    void Ticks(int ticks) {
        for (int i = 0; i < ticks; ++i) {
            al_rest(1.0 / 60.0);
            backend_->Update();
        }
    }

    // Closes the device (which finishes the file) and reads the capture.
    Capture Finish() {
        backend_.reset();
        Capture capture;
        std::string error;
        EXPECT_TRUE(ReadCapture(dir_ + "/capture.wav", &capture, &error)) << error;
        return capture;
    }

    static std::string dir_;
    std::unique_ptr<AllegroAudioBackend> backend_;
    double startTime_ = 0.0;
};

std::string AllegroAudioCapture::dir_;

TEST_F(AllegroAudioCapture, EachSamplePlaybackSoundsAtItsOwnVolume) {
    auto sample = backend_->LoadSample(Sound("blip.wav", {{0.3, kTone, kAmp}}));
    ASSERT_NE(sample, 0u);
    At(0.2);
    EXPECT_TRUE(backend_->PlaySample(sample, 1.0f));
    At(0.9);
    EXPECT_TRUE(backend_->PlaySample(sample, 0.25f));
    At(1.6);
    Capture c = Finish();
    ASSERT_GT(c.Seconds(), 1.4);

    EXPECT_LT(c.MaxRms(0.0, 0.15), kSilent) << "sound before anything played";
    double full = c.MaxRms(0.15, 0.85);
    double quarter = c.MaxRms(0.85, 1.55);
    EXPECT_GT(full, kLoud);
    EXPECT_NEAR(quarter / full, 0.25, 0.05);
    EXPECT_EQ(c.BurstStarts(0.02).size(), 2u);
}

TEST_F(AllegroAudioCapture, FullPoolTakesOverThePlaybackThatStartedFirst) {
    auto tone = backend_->LoadSample(Sound("tone.wav", {{2.0, kTone, kAmp}}));
    auto hush = backend_->LoadSample(Sound("hush.wav", {{2.0, 0.0, 0.0}}));
    ASSERT_NE(tone, 0u);
    ASSERT_NE(hush, 0u);
    At(0.1);
    backend_->PlaySample(tone, 1.0f);
    // Playbacks overlap, up to the size of the pool.
    for (int i = 1; i < AllegroAudioBackend::kSampleInstances; ++i) backend_->PlaySample(hush, 1.0f);
    EXPECT_EQ(backend_->PlayingSampleCount(), AllegroAudioBackend::kSampleInstances);
    At(0.5);
    // One more: the tone, started first, gives way.
    backend_->PlaySample(hush, 1.0f);
    EXPECT_EQ(backend_->PlayingSampleCount(), AllegroAudioBackend::kSampleInstances);
    // Freeing a sample ends its playbacks first.
    backend_->Free(hush);
    EXPECT_EQ(backend_->PlayingSampleCount(), 0);
    At(1.1);
    Capture c = Finish();
    EXPECT_GT(c.MaxRms(0.25, 0.5), kLoud);
    EXPECT_LT(c.MaxRms(0.8, 1.05), kSilent) << "the first playback was not taken over";
}

TEST_F(AllegroAudioCapture, StreamWaitsStoppedThenRestartsFromItsBeginning) {
    // A short tone, then a second of silence: each start of the stream is
    // heard as one burst.
    auto stream = backend_->LoadStream(Sound("cue.wav", {{0.2, kTone, kAmp}, {1.0, 0.0, 0.0}}));
    ASSERT_NE(stream, 0u);
    At(0.5);
    backend_->PlayStream(stream, 1.0f);
    At(1.1);
    backend_->PlayStream(stream, 1.0f);
    At(1.8);
    Capture c = Finish();

    EXPECT_LT(c.MaxRms(0.0, 0.45), kSilent) << "a loaded stream played before it was asked to";
    std::vector<double> bursts = c.BurstStarts(kLoud);
    ASSERT_EQ(bursts.size(), 2u);
    EXPECT_NEAR(bursts[1] - bursts[0], 0.6, 0.1);
}

TEST_F(AllegroAudioCapture, FadeRampsDownToSilenceOverItsTicks) {
    auto stream = backend_->LoadStream(Sound("theme.wav", {{3.0, kTone, kAmp}}));
    ASSERT_NE(stream, 0u);
    backend_->PlayStream(stream, 1.0f);
    At(0.6);
    backend_->FadeOut(stream, 30);
    Ticks(15);
    EXPECT_NEAR(backend_->StreamGain(stream), 0.5f, 0.01f);
    Ticks(20);
    EXPECT_EQ(backend_->StreamGain(stream), 0.0f);
    At(1.6);
    Capture c = Finish();

    double before = c.MaxRms(0.3, 0.6);
    EXPECT_GT(before, kLoud);
    EXPECT_LT(c.MaxRms(1.35, 1.55), kSilent) << "the fade did not end in silence";
    // A ramp, not a cut: somewhere it was neither full nor silent.
    bool between = false;
    for (double t = 0.6; t < 1.35; t += 0.02) {
        double r = c.Rms(t, t + 0.02);
        if (r > 0.2 * before && r < 0.8 * before) between = true;
    }
    EXPECT_TRUE(between);
}

TEST_F(AllegroAudioCapture, StopSilencesAStreamAtOnce) {
    auto stream = backend_->LoadStream(Sound("theme.wav", {{3.0, kTone, kAmp}}));
    ASSERT_NE(stream, 0u);
    backend_->PlayStream(stream, 0.5f);
    At(0.5);
    backend_->Stop(stream);
    At(1.2);
    Capture c = Finish();
    EXPECT_GT(c.MaxRms(0.2, 0.5), kLoud / 2);
    EXPECT_LT(c.MaxRms(0.85, 1.15), kSilent);
}

struct LoopCase {
    const char* name;
    bool loop;
    double start, end;
};
void PrintTo(const LoopCase& lc, std::ostream* os) { *os << lc.name; }

class AllegroAudioLoop : public AllegroAudioCapture, public ::testing::WithParamInterface<LoopCase> {};

// A 0.5 s track: without a loop it is over long before 1.3 s; with one it
// still plays then, and the jump back leaves no gap (the tone holds a whole
// number of cycles, so the joined signal is one steady sine).
TEST_P(AllegroAudioLoop, LoopedTrackKeepsPlayingPastItsLength) {
    const LoopCase& lc = GetParam();
    auto stream = backend_->LoadStream(Sound("loop.wav", {{0.5, kTone, kAmp}}));
    ASSERT_NE(stream, 0u);
    if (lc.loop) {
        ASSERT_TRUE(backend_->SetLoop(stream, lc.start, lc.end));
    }
    At(0.1);
    backend_->PlayStream(stream, 1.0f);
    At(1.6);
    Capture c = Finish();

    double late = c.MaxRms(1.2, 1.5);
    if (!lc.loop) {
        EXPECT_LT(late, kSilent);
        return;
    }
    double first = c.MaxRms(0.1, 0.6);
    EXPECT_GT(late, 0.8 * first);
    // From the first loud window to the end, no 10 ms window drops out.
    std::vector<double> bursts = c.BurstStarts(kLoud);
    ASSERT_FALSE(bursts.empty());
    EXPECT_GT(c.MinRms(bursts[0] + 0.02, 1.5, 0.01), 0.5 * first);
}

INSTANTIATE_TEST_SUITE_P(Cases, AllegroAudioLoop,
                         ::testing::Values(LoopCase{"NoLoop", false, 0, 0}, LoopCase{"WholeTrack", true, 0.0, 0.5},
                                           LoopCase{"EndPastTrack", true, 0.0, 9.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AllegroAudioCapture, LoopsThatCannotProgressAreRefused) {
    auto stream = backend_->LoadStream(Sound("loop.wav", {{0.5, kTone, kAmp}}));
    auto sample = backend_->LoadSample(Sound("blip.wav", {{0.1, kTone, kAmp}}));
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
    EXPECT_EQ(backend.LoadSample("missing.wav"), 0u);
    EXPECT_EQ(backend.LoadStream("missing.wav"), 0u);
    backend.PlayStream(7, 1.0f);
    backend.FadeOut(7, 10);
    backend.Update();
    backend.Free(7);
    EXPECT_FALSE(backend.PlaySample(7, 1.0f));
}

}  // namespace
