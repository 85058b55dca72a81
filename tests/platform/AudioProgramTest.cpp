// The real program with sound. Headless runs open no sound device, so these
// run in a window under a private Xvfb, in a small game tree of their own
// whose start-up script registers a music track and a sound and plays both.
// What the program played is read from OpenAL's software output (see
// AllegroAudioBackendTest.cpp); a bogus PulseAudio server keeps Allegro from
// picking a real sound server first on machines that have one.

#include "support/Program.h"
#include "support/WavFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr double kMusicHz = 330.0;
constexpr double kSoundHz = 1500.0;

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// A game tree: empty boot scripts, a music track and a sound, and a start-up
// script that plays them.
std::string MakeAudioTree() {
    std::string dir = MakeTempDir("audio-game");
    for (const char* sub : {"/Data", "/Data/Scripts", "/Data/Audio"}) mkdir((dir + sub).c_str(), 0755);
    WriteText(dir + "/Bootstrap.lua", "");
    WriteText(dir + "/Data/Scripts/SetupFuncs.lua", "");
    WriteText(dir + "/Configuration.lua",
              "OM_SetOption(\"MusicVolume\", 100)\nOM_SetOption(\"SoundVolume\", 100)\n");
    WriteToneWav(dir + "/Data/Audio/Theme.wav", {{3.0, kMusicHz, 0.5}});
    WriteToneWav(dir + "/Data/Audio/Ping.wav", {{0.6, kSoundHz, 0.5}});
    WriteText(dir + "/Data/Scripts/Startup.lua",
              "AudioManager_Register(\"Theme\", \"AsMusic\", \"AsStream\", \"Data/Audio/Theme.wav\")\n"
              "AudioManager_Register(\"Ping\", \"AsSound\", \"AsSample\", \"Data/Audio/Ping.wav\")\n"
              "AudioManager_PlayMusic(\"Theme\")\n"
              "AudioManager_PlaySound(\"Ping\")\n");
    return dir;
}

// `alsoftConf`: OpenAL's configuration, or none to leave OpenAL on its own
// defaults.
ProcessOptions WindowedIn(const std::string& tree, const XvfbServer& x, const std::string& alsoftConf) {
    ProcessOptions opts = WindowedProgramIn(tree, x);
    opts.setEnv["PULSE_SERVER"] = "unix:/nonexistent/ironvale-test";
    if (alsoftConf.empty()) {
        opts.unsetEnv = {"ALSOFT_CONF"};
    } else {
        opts.setEnv["ALSOFT_CONF"] = alsoftConf;
        opts.unsetEnv = {"ALSOFT_DRIVERS"};  // would override the file's choice
    }
    return opts;
}

// The loudest 0.2 s stretch of one frequency in the capture.
double PeakToneLevel(const Capture& c, double hz) {
    double best = 0.0;
    for (double t = 0.0; t + 0.2 <= c.Seconds(); t += 0.1) best = std::max(best, c.ToneLevel(hz, t, t + 0.2));
    return best;
}

struct PlayCase {
    const char* name;
    std::vector<std::string> args;
    bool musicHeard, soundHeard;
};
void PrintTo(const PlayCase& pc, std::ostream* os) { *os << pc.name; }

class AudioProgram : public ::testing::TestWithParam<PlayCase> {};

TEST_P(AudioProgram, PlaysWhatTheScriptsAskUnlessBlocked) {
    const PlayCase& pc = GetParam();
    XvfbServer x;
    ASSERT_TRUE(x.Running()) << x.Error();
    std::string tree = MakeAudioTree();
    WriteText(tree + "/alsoft.conf", OpenAlCaptureConfig(tree + "/capture.wav"));
    ProcessOptions opts = WindowedIn(tree, x, tree + "/alsoft.conf");

    std::vector<std::string> args{IRONVALE_BIN, "-ticks", "45"};
    args.insert(args.end(), pc.args.begin(), pc.args.end());
    ProcessResult r = RunProcess(args, opts);
    EXPECT_TRUE(ExitedCleanly(r));
    EXPECT_EQ(r.err.find("AudioManager:"), std::string::npos) << r.err;

    Capture c;
    std::string error;
    ASSERT_TRUE(ReadCapture(tree + "/capture.wav", &c, &error)) << error << "\n" << r.err;
    double music = PeakToneLevel(c, kMusicHz);
    double sound = PeakToneLevel(c, kSoundHz);
    // A half-scale tone arrives at about 0.2 after the mono-to-stereo fold;
    // leakage of the other tone stays far below 0.01.
    EXPECT_EQ(music > 0.05, pc.musicHeard) << "music level " << music;
    EXPECT_EQ(sound > 0.05, pc.soundHeard) << "sound level " << sound;
    if (!pc.musicHeard) {
        EXPECT_LT(music, 0.01);
    }
    if (!pc.soundHeard) {
        EXPECT_LT(sound, 0.01);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioProgram,
                         ::testing::Values(PlayCase{"Both", {}, true, true},
                                           PlayCase{"BlockMusic", {"-blockmusic"}, false, true},
                                           PlayCase{"BlockSound", {"-blocksound"}, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// No sound device at all: OpenAL may use none of its outputs and there is no
// sound server. The program says so once and plays its ticks out silently;
// with -blockaudio it does not even look for a device.
TEST(AudioProgramNoDevice, BootFailureIsReportedAndTheRunGoesOnSilently) {
    XvfbServer x;
    ASSERT_TRUE(x.Running()) << x.Error();
    std::string tree = MakeAudioTree();
    ProcessOptions opts = WindowedIn(tree, x, "");
    opts.setEnv["ALSOFT_DRIVERS"] = "none";

    ProcessResult r = RunProcess({IRONVALE_BIN, "-ticks", "20"}, opts);
    EXPECT_TRUE(ExitedCleanly(r));
    size_t at = r.err.find("AudioManager: Error booting sound system!\n Error code: ");
    EXPECT_NE(at, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("AudioManager: Error booting", at + 1), std::string::npos) << "reported twice";
    // Nothing is loaded for a run without sound, so no load fails either.
    EXPECT_EQ(r.err.find("Error loading"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("[Post Process] Complete"), std::string::npos) << r.err;

    r = RunProcess({IRONVALE_BIN, "-ticks", "5", "-blockaudio"}, opts);
    EXPECT_TRUE(ExitedCleanly(r));
    EXPECT_EQ(r.err.find("AudioManager:"), std::string::npos) << r.err;
}

}  // namespace
