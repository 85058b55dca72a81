// The audio manager against a back end that records what it was asked to do.

#include "core/DebugPrint.h"
#include "core/GlobalState.h"
#include "platform/AudioExecutors.h"
#include "platform/AudioManager.h"
#include "platform/OptionsManager.h"
#include "support/LuaFixture.h"
#include "support/Process.h"
#include "support/RecordingAudioBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using Calls = std::vector<std::string>;

namespace {

// Fixture that owns an AudioManager built over a RecordingAudioBackend and keeps a raw pointer to
// that back end, so tests can read the calls the manager made. Each test starts from a booted
// manager with an empty call record.
class AudioManagerTest : public ::testing::Test {
protected:
    // Debug state is reset before the manager is built, so print levels left by an earlier test
    // cannot change what this one captures.
    void SetUp() override {
        Debug_ResetForTests();
        Make({});
    }
    void TearDown() override {
        // The manager goes first because it owns the back end that backend_ points into; debug
        // state is reset after it, once nothing can print any more.
        manager_.reset();
        Debug_ResetForTests();
    }

    // Rebuilds the manager with the given blocks. The old manager is destroyed first, so two
    // managers never share the fixture. The back end reports error code 8 when the device fails to
    // start, and it fails any load of "bad.wav". The calls made by Boot are taken away, so each
    // test reads only its own calls.
    void Make(AudioManager::Blocks blocks, bool deviceStarts = true) {
        manager_.reset();
        auto backend = std::make_unique<RecordingAudioBackend>();
        backend->startSucceeds = deviceStarts;
        backend->errorCode = 8;
        backend->failingPaths = {"bad.wav"};
        // Raw observer only: the unique_ptr moves into the manager, which owns the back end from
        // here on, so this pointer is valid only while manager_ lives.
        backend_ = backend.get();
        manager_ = std::make_unique<AudioManager>(std::move(backend), blocks);
        manager_->Boot();
        backend_->Take();
    }

    // Registers, then forgets the load calls, so a test reads only what
    // follows.
    AudioPackage* Music(const char* name, const char* mode = "AsStream", const char* path = "m.ogg") {
        // The first load of a run gets handle 1, so in a fresh fixture the handles count up from 1
        // in order of registration.
        AudioPackage* p = manager_->Register(name, "AsMusic", mode, path);
        backend_->Take();
        return p;
    }
    AudioPackage* Sound(const char* name, const char* mode = "AsSample", const char* path = "s.wav") {
        AudioPackage* p = manager_->Register(name, "AsSound", mode, path);
        backend_->Take();
        return p;
    }

    // Borrowed from manager_; it dangles once manager_ is reset or replaced.
    RecordingAudioBackend* backend_ = nullptr;
    std::unique_ptr<AudioManager> manager_;
};

// One row of the registration table. music tells which list the package should land in, and stream
// tells which loader the back end should see.
struct RegisterCase {
    const char* name;
    const char* category;
    const char* mode;
    bool music;
    bool stream;
};
// Names each case in gtest output by its name field, and nothing else.
void PrintTo(const RegisterCase& rc, std::ostream* os) { *os << rc.name; }

class AudioRegister : public AudioManagerTest, public ::testing::WithParamInterface<RegisterCase> {};

TEST_P(AudioRegister, CategoryPicksTheListAndModeTheLoader) {
    const RegisterCase& rc = GetParam();
    // The two category volumes are set to different values, so categoryVolume shows which list the
    // package joined. Master stays at 1.0, so it passes unchanged: 0.25 for music and 0.75 for
    // sound.
    manager_->SetMusicVolume(0.25f);
    manager_->SetSoundVolume(0.75f);
    AudioPackage* p = manager_->Register("Name", rc.category, rc.mode, "file.wav");
    ASSERT_NE(p, nullptr);
    // Only one back-end call is expected: a stream case must give "LoadStream file.wav -> 1", and
    // every other case gives "LoadSample".
    EXPECT_EQ(backend_->Take(), Calls{std::string(rc.stream ? "LoadStream" : "LoadSample") + " file.wav -> 1"});
    EXPECT_EQ(p->isStream, rc.stream);
    EXPECT_EQ(p->isSample, !rc.stream);
    EXPECT_EQ(p->handle, 1u);
    // A package is reachable through exactly one of the two lookups, never both.
    EXPECT_EQ(manager_->FindMusic("Name"), rc.music ? p : nullptr);
    EXPECT_EQ(manager_->FindSound("Name"), rc.music ? nullptr : p);
    EXPECT_EQ(p->categoryVolume, rc.music ? 0.25f : 0.75f);
    EXPECT_EQ(p->localVolume, 1.0f);
    EXPECT_EQ(manager_->LastRegistered(), p);
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioRegister,
                         ::testing::Values(RegisterCase{"MusicStream", "AsMusic", "AsStream", true, true},
                                           RegisterCase{"MusicSample", "AsMusic", "AsSample", true, false},
                                           RegisterCase{"SoundStream", "AsSound", "AsStream", false, true},
                                           // Exact words only; anything else is a sound sample.
                                           RegisterCase{"OtherCase", "asmusic", "asstream", false, false},
                                           RegisterCase{"Missing", nullptr, nullptr, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Registering the same name twice adds a second package instead of replacing the first. Lookup
// returns the earlier one, and names are matched with case taken into account.
TEST_F(AudioManagerTest, RepeatedNamesKeepBothAndLookupsFindTheFirst) {
    AudioPackage* first = Sound("Dup");
    AudioPackage* second = Sound("Dup");
    EXPECT_EQ(manager_->SoundCount(), 2);
    EXPECT_EQ(manager_->FindSound("Dup"), first);
    EXPECT_EQ(manager_->LastRegistered(), second);
    EXPECT_EQ(manager_->FindSound("dup"), nullptr);
}

// Only the success line for "B" is printed, because its load sits between the push and the pop of
// the trace print level. "A" loads at the default level and prints nothing. Both failed loads
// print no matter the level. "B" gets handle 2 because "A" took handle 1.
TEST_F(AudioManagerTest, LoadsReportSuccessAtTheTraceLevelAndFailuresAlways) {
    ::testing::internal::CaptureStderr();
    manager_->Register("A", "AsSound", "AsSample", "ok.wav");
    Debug_PushPrintText(true, "");
    manager_->Register("B", "AsMusic", "AsStream", "ok.ogg");
    Debug_PopPrintText("");
    AudioPackage* bad = manager_->Register("C", "AsSound", "AsSample", "bad.wav");
    manager_->Register("D", "AsMusic", "AsStream", "bad.wav");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              " AudioManager:  Loaded ok.ogg to 2.\n"
              "AudioManager:  Error loading sample bad.wav.\n"
              "AudioManager:  Error loading stream bad.wav.\n");
    // A failed load leaves handle 0 and no sample flag, which is what IsLoaded reports as not
    // loaded.
    EXPECT_EQ(bad->handle, 0u);
    EXPECT_FALSE(bad->isSample);
    EXPECT_FALSE(bad->IsLoaded());
}

TEST_F(AudioManagerTest, MissingPathRegistersAPackageThatIsNotLoaded) {
    // A null path still registers and lists the package but calls no loader. A null name registers
    // nothing and returns null, so the count stays at one.
    AudioPackage* p = manager_->Register("Quiet", "AsSound", "AsSample", nullptr);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(backend_->Take().empty());
    EXPECT_EQ(manager_->FindSound("Quiet"), p);
    EXPECT_EQ(manager_->Register(nullptr, "AsSound", "AsSample", "s.wav"), nullptr);
    EXPECT_EQ(manager_->SoundCount(), 1);
}

// A package whose file failed to load plays nothing and takes no call of
// any kind to the back end.
TEST_F(AudioManagerTest, FailedLoadLeavesAPackageThatDoesNothing) {
    AudioPackage* music = Music("Theme", "AsStream", "bad.wav");
    AudioPackage* sound = Sound("Ping", "AsStream", "bad.wav");
    manager_->PlayMusic("Theme");
    manager_->SetMusicVolume(0.3f);
    manager_->FadeMusic(10);
    manager_->PlaySound("Ping");
    manager_->StopSound("Ping");
    manager_->StopAllSounds();
    sound->SetLocalVolume(0.5f);
    EXPECT_FALSE(sound->ActivateLoop(0.0, 1.0));
    manager_->StopMusic();
    EXPECT_TRUE(backend_->Take().empty());
    // A failed package does not call the back end, but SetLocalVolume still stores its clamped
    // value on the package.
    EXPECT_EQ(music->localVolume, 1.0f);
    EXPECT_EQ(sound->localVolume, 0.5f);
}

TEST_F(AudioManagerTest, PlaySoundAppliesSoundTimesMasterVolume) {
    AudioPackage* p = Sound("Ping");
    manager_->SetSoundVolume(0.8f);
    manager_->SetMasterVolume(0.5f);
    p->SetLocalVolume(0.5f);
    backend_->Take();
    manager_->PlaySound("Ping");
    // 0.8 sound times 0.5 master gives 0.4 as the category volume, and 0.4 times the 0.5 local
    // volume gives 0.200. This is sent as SetVolume and again with PlaySample.
    EXPECT_EQ(backend_->Take(), (Calls{"SetVolume 1 0.200", "PlaySample 1 0.200"}));
    EXPECT_EQ(p->categoryVolume, 0.4f);
    // Unknown names and null are both ignored without any back-end call.
    manager_->PlaySound("Nope");
    manager_->PlaySound(nullptr);
    EXPECT_TRUE(backend_->Take().empty());
}

TEST_F(AudioManagerTest, PlayingTheCurrentTrackAgainDoesNotRestartIt) {
    Music("Theme");
    manager_->PlayMusic("Theme");
    // At the defaults (music 0.5, master 1.0, local 1.0) the track plays at 0.500.
    EXPECT_EQ(backend_->Take(), (Calls{"SetVolume 1 0.500", "PlayStream 1 0.500"}));
    manager_->PlayMusic("Theme");
    EXPECT_TRUE(backend_->Take().empty());
}

TEST_F(AudioManagerTest, NullTrackFadesOverTwoSecondsAndTheTrackStaysCurrent) {
    AudioPackage* theme = Music("Theme");
    manager_->PlayMusic("Theme");
    backend_->Take();
    manager_->PlayMusic("NULL");
    manager_->PlayMusic(nullptr);
    // The string "NULL" and a null pointer both fade the current track with a length of 120, which
    // this test names as two seconds.
    EXPECT_EQ(backend_->Take(), (Calls{"FadeOut 1 120", "FadeOut 1 120"}));
    EXPECT_EQ(manager_->CurrentMusic(), theme);
    // Still current, so asking for it again leaves it faded.
    manager_->PlayMusic("Theme");
    EXPECT_TRUE(backend_->Take().empty());
}

TEST_F(AudioManagerTest, NewTrackStartsAtFullLocalVolumeWhileTheOldOneFades) {
    Music("Theme");
    AudioPackage* boss = Music("Boss");
    boss->SetLocalVolume(0.3f);
    manager_->SetMusicVolume(0.8f);
    manager_->SetMasterVolume(0.5f);
    manager_->PlayMusic("Theme");
    backend_->Take();
    manager_->PlayMusic("Boss");
    EXPECT_EQ(backend_->Take(), (Calls{"FadeOut 1 120", "SetVolume 2 0.400", "PlayStream 2 0.400"}));
    EXPECT_EQ(boss->localVolume, 1.0f);
    EXPECT_EQ(boss->categoryVolume, 0.4f);
    EXPECT_EQ(manager_->CurrentMusic(), boss);

    // An unknown name fades the track out and leaves no current music.
    manager_->PlayMusic("Nope");
    EXPECT_EQ(backend_->Take(), (Calls{"FadeOut 2 120"}));
    EXPECT_EQ(manager_->CurrentMusic(), nullptr);
}

// Music and master volume changes are pushed to the current track right away.
TEST_F(AudioManagerTest, MusicVolumeAndMasterVolumeReachTheCurrentTrack) {
    AudioPackage* theme = Music("Theme");
    manager_->SetMusicVolume(0.6f);  // no track yet: nothing to apply
    EXPECT_TRUE(backend_->Take().empty());
    manager_->PlayMusic("Theme");
    backend_->Take();
    manager_->SetMasterVolume(0.5f);
    manager_->SetMusicVolume(1.0f);
    // 0.6 music times 0.5 master gives 0.300. Then 1.0 times 0.5 gives 0.500, which is also stored
    // as the track's categoryVolume.
    EXPECT_EQ(backend_->Take(), (Calls{"SetVolume 1 0.300", "SetVolume 1 0.500"}));
    EXPECT_EQ(theme->categoryVolume, 0.5f);
    // The sound volume waits for the next sound.
    manager_->SetSoundVolume(0.1f);
    EXPECT_TRUE(backend_->Take().empty());
}

TEST_F(AudioManagerTest, VolumesAreClampedToZeroToOne) {
    // Each input is sent through all four setters. NaN maps to 0 and infinity to 1, so no value
    // outside the range is ever stored.
    struct Case {
        float in, out;
    } cases[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.35f, 0.35f}, {NAN, 0.0f}, {INFINITY, 1.0f}};
    AudioPackage* p = Sound("Ping");
    for (const Case& c : cases) {
        manager_->SetMusicVolume(c.in);
        manager_->SetSoundVolume(c.in);
        manager_->SetMasterVolume(c.in);
        p->SetLocalVolume(c.in);
        EXPECT_EQ(manager_->GetMusicVolume(), c.out) << c.in;
        EXPECT_EQ(manager_->GetSoundVolume(), c.out) << c.in;
        EXPECT_EQ(manager_->GetMasterVolume(), c.out) << c.in;
        EXPECT_EQ(p->localVolume, c.out) << c.in;
    }
}

TEST_F(AudioManagerTest, StartsAtTheProgramDefaults) {
    // The defaults are music 0.5, sound 0.65 and master 1.0. Other tests' expected volumes, such
    // as 0.500 and 0.650, come from these.
    EXPECT_EQ(manager_->GetMusicVolume(), 0.5f);
    EXPECT_EQ(manager_->GetSoundVolume(), 0.65f);
    EXPECT_EQ(manager_->GetMasterVolume(), 1.0f);
}

// The handles are Theme 1, Jingle 2, Ping 3 and Hum 4. The fade and the stop of Ping are dropped
// because both are samples. StopSound and StopAllSounds each stop Hum, the only sound stream.
// StopMusic stops Theme's handle 1, the only music stream, even though Jingle was the current
// track, and it clears the current track.
TEST_F(AudioManagerTest, OnlyStreamsStopOrFade) {
    Music("Theme", "AsStream");
    Music("Jingle", "AsSample");
    Sound("Ping", "AsSample");
    Sound("Hum", "AsStream");
    manager_->PlayMusic("Jingle");
    backend_->Take();
    manager_->FadeMusic(30);  // the current track is a sample
    manager_->StopSound("Ping");
    manager_->StopSound("Hum");
    manager_->StopAllSounds();
    manager_->StopMusic();
    EXPECT_EQ(backend_->Take(), (Calls{"Stop 4", "Stop 4", "Stop 1"}));
    EXPECT_EQ(manager_->CurrentMusic(), nullptr);

    manager_->PlayMusic("Theme");
    backend_->Take();
    manager_->FadeMusic(30);
    EXPECT_EQ(backend_->Take(), (Calls{"FadeOut 1 30"}));
}

// blocks lists the audio, music and sound flags in that order, as the cases below show. musicPlays
// and soundPlays say whether that group of calls should reach the back end.
struct BlockCase {
    const char* name;
    AudioManager::Blocks blocks;
    bool musicPlays, soundPlays;
};
void PrintTo(const BlockCase& bc, std::ostream* os) { *os << bc.name; }

class AudioBlocks : public AudioManagerTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(AudioBlocks, BlockedKindsDoNothing) {
    const BlockCase& bc = GetParam();
    // The fixture's manager is rebuilt here, so SetUp's unblocked manager is replaced before
    // anything is registered.
    Make(bc.blocks);
    Music("Theme");
    Sound("Hum", "AsStream");
    manager_->PlayMusic("Theme");
    manager_->FadeMusic(10);
    manager_->StopMusic();
    // The music calls and the sound calls are taken apart, so each kind can be checked for silence
    // on its own.
    Calls music = backend_->Take();
    manager_->PlaySound("Hum");
    manager_->StopSound("Hum");
    manager_->StopAllSounds();
    Calls sound = backend_->Take();
    EXPECT_EQ(!music.empty(), bc.musicPlays) << ::testing::PrintToString(music);
    EXPECT_EQ(!sound.empty(), bc.soundPlays) << ::testing::PrintToString(sound);
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioBlocks,
                         ::testing::Values(BlockCase{"None", {false, false, false}, true, true},
                                           BlockCase{"Music", {false, true, false}, false, true},
                                           BlockCase{"Sound", {false, false, true}, true, false},
                                           BlockCase{"Audio", {true, false, false}, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A manager built directly so the back end's calls can be checked without Take, including any made
// by Boot. The raw back end is handed to the manager, which owns it from then on.
TEST_F(AudioManagerTest, BlockedAudioNeverOpensTheDeviceNorLoads) {
    auto* backend = new RecordingAudioBackend();
    AudioManager manager(std::unique_ptr<AudioBackend>(backend), {true, false, false});
    manager.Boot();
    AudioPackage* p = manager.Register("Ping", "AsSound", "AsSample", "s.wav");
    manager.PlaySound("Ping");
    manager.PlaySpeech("speech.ogg");
    EXPECT_TRUE(backend->calls.empty()) << ::testing::PrintToString(backend->calls);
    EXPECT_FALSE(p->IsLoaded());
}

TEST_F(AudioManagerTest, DeviceThatFailsToStartBlocksAudioForTheRun) {
    ::testing::internal::CaptureStderr();
    // The back end refuses to start and reports code 8 (set in Make). Boot prints that code and
    // marks audio as blocked, so later play requests make no calls.
    Make({}, /*deviceStarts=*/false);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "AudioManager: Error booting sound system!\n Error code: 8\n");
    EXPECT_TRUE(manager_->AudioBlocked());
    Music("Theme");
    manager_->PlayMusic("Theme");
    EXPECT_TRUE(backend_->Take().empty());
}

TEST_F(AudioManagerTest, SpeechReplacesThePreviousSpeechAndPlaysAtFullVolume) {
    // Speech is played at 1.000 even with master volume at 0.2, so it ignores the volume settings.
    manager_->SetMasterVolume(0.2f);
    manager_->PlaySpeech("one.ogg");
    EXPECT_EQ(backend_->Take(), (Calls{"LoadStream one.ogg -> 1", "PlayStream 1 1.000"}));
    ASSERT_NE(manager_->Speech(), nullptr);
    manager_->PlaySpeech("two.ogg");
    // New speech stops and frees the old handle before the next one is loaded. An empty path only
    // releases the old speech, and null does nothing at all.
    EXPECT_EQ(backend_->Take(), (Calls{"Stop 1", "Free 1", "LoadStream two.ogg -> 2", "PlayStream 2 1.000"}));
    manager_->PlaySpeech("");
    EXPECT_EQ(backend_->Take(), (Calls{"Stop 2", "Free 2"}));
    EXPECT_EQ(manager_->Speech(), nullptr);
    manager_->PlaySpeech(nullptr);
    EXPECT_TRUE(backend_->Take().empty());
}

TEST_F(AudioManagerTest, LoopIsSetOncePerStream) {
    AudioPackage* theme = Music("Theme", "AsStream");
    // Loop points go to the back end with two decimals. A second request on a stream that already
    // loops returns false and makes no call.
    EXPECT_TRUE(theme->ActivateLoop(1.5, 30.0));
    EXPECT_FALSE(theme->ActivateLoop(2.0, 10.0));
    EXPECT_EQ(backend_->Take(), (Calls{"SetLoop 1 1.50 30.00"}));
    EXPECT_TRUE(theme->HasLoop());

    AudioPackage* jingle = Music("Jingle", "AsSample");
    EXPECT_FALSE(jingle->ActivateLoop(0.0, 1.0));
    EXPECT_TRUE(backend_->Take().empty());

    // A loop the back end refuses is not counted: a later good one is taken.
    AudioPackage* boss = Music("Boss", "AsStream");
    // A loop the back end refuses leaves the package without a loop, so the next request is still
    // sent.
    backend_->loopSucceeds = false;
    EXPECT_FALSE(boss->ActivateLoop(5.0, 1.0));
    backend_->loopSucceeds = true;
    EXPECT_TRUE(boss->ActivateLoop(1.0, 5.0));
}

// The back end is destroyed together with the manager, so calls are copied into a log owned by the
// test, which outlives both. Handles are 1 for the Theme stream, 2 for the Ping sample and 3 for
// speech. Destruction stops handle 1 twice, frees the loaded files in order, then stops and frees
// the speech.
TEST(AudioManagerShutDown, StopsStreamsAndReleasesEveryHandle) {
    Calls log;
    auto backend = std::make_unique<RecordingAudioBackend>();
    backend->mirror = &log;
    auto manager = std::make_unique<AudioManager>(std::move(backend), AudioManager::Blocks{});
    manager->Register("Theme", "AsMusic", "AsStream", "m.ogg");
    manager->Register("Ping", "AsSound", "AsSample", "s.wav");
    manager->PlaySpeech("talk.ogg");
    // The calls from registration and from speech start are dropped, so only teardown calls stay
    // in the log.
    log.clear();
    manager.reset();
    EXPECT_EQ(log, (Calls{"Stop 1", "Stop 1", "Free 1", "Free 2", "Stop 3", "Free 3"}));
}

TEST_F(AudioManagerTest, UpdateAdvancesTheBackEnd) {
    manager_->Update();
    manager_->Update();
    // Each Update reaches the back end once.
    EXPECT_EQ(backend_->updates, 2);
}

// --- Executors.

class AudioExecutors : public AudioManagerTest {
protected:
    // Global state is reset after the base fixture is built and before the manager pointer is set,
    // so the reset cannot clear that pointer.
    void SetUp() override {
        AudioManagerTest::SetUp();
        ResetGlobalState();
        Global().audioManager = manager_.get();
    }
    void TearDown() override {
        // The global pointer is cleared before the base fixture destroys the manager, so it never
        // points at a freed manager.
        Global().audioManager = nullptr;
        AudioManagerTest::TearDown();
    }
};

TEST_F(AudioExecutors, PlaySoundAndStopMusicRunTheirActions) {
    // Registered first, so StageSelected is handle 1 and Theme is handle 2.
    Sound("StageSelected");
    Music("Theme");
    manager_->PlayMusic("Theme");
    backend_->Take();

    AudioExec_PlaySound play("StageSelected");
    EXPECT_EQ(play.type, 20000);
    play.Run();
    // At the default sound volume of 0.65 and master 1.0 the sample plays at 0.650.
    EXPECT_EQ(backend_->Take(), (Calls{"SetVolume 1 0.650", "PlaySample 1 0.650"}));

    AudioExec_StopMusic fade(30);
    EXPECT_EQ(fade.type, 20000);
    // A nonzero argument fades with that length and keeps the track current. Zero stops it at once
    // and clears the current track.
    fade.Run();
    EXPECT_EQ(backend_->Take(), (Calls{"FadeOut 2 30"}));
    EXPECT_NE(manager_->CurrentMusic(), nullptr);

    AudioExec_StopMusic stop(0);
    stop.Run();
    EXPECT_EQ(backend_->Take(), (Calls{"Stop 2"}));
    EXPECT_EQ(manager_->CurrentMusic(), nullptr);
}

TEST_F(AudioExecutors, ApplyOptionsHandsTheVolumesToTheAudioManager) {
    OptionsManager options;
    // The options are whole percentages. 40 becomes 0.4, and 150 becomes 1.5, which is clamped to
    // 1.0.
    options.SetInt("SoundVolume", 40);
    options.SetInt("MusicVolume", 150);
    options.ApplyOptions();
    EXPECT_EQ(manager_->GetSoundVolume(), 0.4f);
    EXPECT_EQ(manager_->GetMusicVolume(), 1.0f);
}

// --- Start-up choice of back end.

TEST(AudioManagerBoot, HeadlessAndBlockedRunsUseTheSilentBackEnd) {
    ResetGlobalState();
    const std::string dir = MakeTempDir("audio-boot");
    const std::string file = dir + "/present.wav";
    // Writes a file that exists. Only its presence matters to the silent back end here.
    std::ofstream(file) << "RIFF";

    // A headless run gets the silent back end, but audio stays unblocked, so loading still checks
    // whether each file exists.
    Global().headless = true;
    std::unique_ptr<AudioManager> headless = CreateAudioManager();
    EXPECT_NE(dynamic_cast<SilentAudioBackend*>(&headless->Backend()), nullptr);
    EXPECT_FALSE(headless->AudioBlocked());
    // Files are still checked, so a headless run reports missing ones.
    EXPECT_TRUE(headless->Register("A", "AsSound", "AsSample", file.c_str())->IsLoaded());
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(headless->Register("B", "AsSound", "AsSample", (dir + "/missing.wav").c_str())->IsLoaded());
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Error loading sample"), std::string::npos);

    ResetGlobalState();
    // The block flags in global state become the manager's blocks, and sound stays unblocked when
    // only audio and music are blocked.
    Global().blockAudio = true;
    Global().blockMusic = true;
    std::unique_ptr<AudioManager> blocked = CreateAudioManager();
    EXPECT_NE(dynamic_cast<SilentAudioBackend*>(&blocked->Backend()), nullptr);
    EXPECT_TRUE(blocked->AudioBlocked());
    EXPECT_TRUE(blocked->MusicBlocked());
    EXPECT_FALSE(blocked->SoundBlocked());
    // Resets again so later tests do not inherit the block flags.
    ResetGlobalState();
}

// --- Script functions.

class AudioFunctions : public LuaFixture {
protected:
    // Output is unsilenced so RunCapturing sees the functions' messages. Loops are refused until a
    // test allows them. This manager is never booted.
    void SetUp() override {
        LuaFixture::SetUp();
        ResetGlobalState();
        SetSilenced(false);
        auto backend = std::make_unique<RecordingAudioBackend>();
        backend->loopSucceeds = false;
        backend_ = backend.get();
        manager_ = std::make_unique<AudioManager>(std::move(backend), AudioManager::Blocks{});
        Global().audioManager = manager_.get();
        // The functions get the address of the global pointer instead of its value. They read it
        // at each call, which is how a test can null it after registration.
        RegisterAudioFunctions(L_, &Global().audioManager);
    }
    void TearDown() override {
        Global().audioManager = nullptr;
        manager_.reset();
        LuaFixture::TearDown();
    }

    RecordingAudioBackend* backend_ = nullptr;
    std::unique_ptr<AudioManager> manager_;
};

// Each case has too few or too many arguments, or a table where a name belongs. Each one prints
// the shared message, and none of them registers anything or calls the back end.
TEST_F(AudioFunctions, WrongArgumentCountsPrintTheCommonMessageAndChangeNothing) {
    struct Case {
        const char* code;
        const char* function;
    } cases[] = {
        {"AudioManager_Register('a', 'AsSound', 'AsSample')", "AudioManager_Register"},
        {"AudioManager_Register({}, 'AsSound', 'AsSample', 's.wav')", "AudioManager_Register"},
        {"AudioManager_PlayMusic()", "AudioManager_PlayMusic"},
        {"AudioManager_PlaySound('a', 'b')", "AudioManager_PlaySound"},
        {"AudioManager_PlaySpeech()", "AudioManager_PlaySpeech"},
        {"AudioManager_StopSound()", "AudioManager_StopSound"},
        {"AudioPackage_ActivateLoop(1)", "AudioPackage_ActivateLoop"},
        {"AudioPackage_SetLocalVolume(1, 2)", "AudioPackage_SetLocalVolume"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunCapturing(c.code), std::string(c.function) + ": Failed, invalid argument list\n") << c.code;
    }
    EXPECT_EQ(manager_->SoundCount(), 0);
    EXPECT_TRUE(backend_->calls.empty()) << ::testing::PrintToString(backend_->calls);
}

TEST_F(AudioFunctions, PackageFunctionsWithoutARegisteredPackageSayWrongObject) {
    // With nothing registered there is no last package for these functions to act on, so each one
    // prints its own wrong-object message.
    EXPECT_EQ(RunCapturing("AudioPackage_ActivateLoop(1, 2) AudioPackage_SetLocalVolume(0.5)"),
              "AudioPackage_ActivateLoop: Failed, rActiveObject was wrong type, or NULL.\n"
              "AudioPackage_SetLocalVolume: Failed, rActiveObject was wrong type, or NULL.\n");
}

// The AudioPackage_ functions act on the most recently registered package. Theme's 1.5 is clamped
// to 1.0, giving SetVolume 1 0.500. Ping gets 0.65 times 0.5, which is 0.325. The loop call on a
// sample is passed over without a message. StopSound on a sample makes no call. StopMusic ignores
// its arguments, stops Theme and clears the current track.
TEST_F(AudioFunctions, ScriptsRegisterSetUpAndPlay) {
    EXPECT_EQ(RunCapturing("AudioManager_Register('Theme', 'AsMusic', 'AsStream', 'theme.ogg')\n"
                           "AudioPackage_SetLocalVolume(1.5)\n"
                           "AudioManager_Register('Ping', 'AsSound', 'AsSample', 'ping.wav')\n"
                           "AudioPackage_SetLocalVolume(0.5)\n"
                           "AudioPackage_ActivateLoop(0, 1)\n"  // a sample: passed over quietly
                           "AudioManager_PlayMusic('Theme')\n"
                           "AudioManager_PlaySound('Ping')\n"
                           "AudioManager_StopSound('Ping')\n"
                           "AudioManager_StopMusic('ignored', 'arguments')\n"),
              "");
    AudioPackage* theme = manager_->FindMusic("Theme");
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(theme->localVolume, 1.0f);
    EXPECT_EQ(manager_->FindSound("Ping")->localVolume, 0.5f);
    EXPECT_EQ(manager_->CurrentMusic(), nullptr);
    EXPECT_EQ(backend_->Take(), (Calls{"LoadStream theme.ogg -> 1", "SetVolume 1 0.500", "LoadSample ping.wav -> 2",
                                       "SetVolume 2 0.325", "SetVolume 1 0.500", "PlayStream 1 0.500",
                                       "SetVolume 2 0.325", "PlaySample 2 0.325", "Stop 1"}));
}

// A refused loop prints both points with six decimals. Once loops are allowed, the first request
// takes effect and the second is ignored without a message.
TEST_F(AudioFunctions, RefusedLoopIsReportedAndASecondLoopIgnored) {
    Run("AudioManager_Register('Theme', 'AsMusic', 'AsStream', 'theme.ogg')");
    EXPECT_EQ(RunCapturing("AudioPackage_ActivateLoop(4, 2)"),
              "AudioPackage_ActivateLoop:  Failed, cannot loop from 4.000000 to 2.000000.\n");
    backend_->loopSucceeds = true;
    EXPECT_EQ(RunCapturing("AudioPackage_ActivateLoop(2, 4) AudioPackage_ActivateLoop(1, 3)"), "");
    Calls calls = backend_->Take();
    // back() is used because the registration calls come before the loop call in the record.
    EXPECT_EQ(calls.back(), "SetLoop 1 2.00 4.00");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "SetLoop 1 1.00 3.00"), 0);
}

TEST_F(AudioFunctions, CallsBeforeTheManagerExistsDoNothing) {
    // Setting the global pointer to null after registration makes every function return without
    // printing anything or calling the back end.
    Global().audioManager = nullptr;
    EXPECT_EQ(RunCapturing("AudioManager_Register('a', 'AsSound', 'AsSample', 's.wav')\n"
                           "AudioManager_PlaySound('a') AudioManager_PlayMusic('a') AudioManager_StopMusic()\n"
                           "AudioManager_PlaySpeech('x.ogg') AudioManager_StopSound('a')"),
              "");
    EXPECT_TRUE(backend_->calls.empty());
}

}  // namespace
