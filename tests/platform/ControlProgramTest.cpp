// The real program with its controls: replays played headless, a damaged
// replay, and real keys pressed into a window under a private Xvfb, recorded
// and then replayed headless tick for tick.
//
// Each run happens in a small game tree whose Configuration.lua switches on
// the "Debug_ControlManager" channel (so every tick logs each control's held
// state) and prints two numbers from the random generator.

#include "support/Process.h"
#include "support/Xvfb.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char kConfiguration[] =
    "OM_DefineOption(\"Debug_ControlManager\", \"B\", true)\n"
    "print(\"random \" .. LM_GetRandomNumber(1, 30000) .. \" \" .. LM_GetRandomNumber(1, 30000))\n";

// A game tree: the built game's data and start-up scripts, our own
// configuration.
std::string MakeTree(const std::string& stem) {
    const std::string dir = MakeTempDir(stem);
    const std::string game = IRONVALE_GAME_DIR;
    for (const char* entry : {"Data", "Shaders", "Bootstrap.lua"})
        EXPECT_EQ(symlink((game + "/" + entry).c_str(), (dir + "/" + entry).c_str()), 0) << entry;
    std::ofstream(dir + "/Configuration.lua") << kConfiguration;
    return dir;
}

void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

ProcessOptions In(const std::string& dir) {
    ProcessOptions opts;
    opts.workingDir = dir;
    opts.timeoutSeconds = 120;
    return opts;
}

// One entry per tick: "Up=0 Down=0 ... Warp8=0", from the update trace.
std::vector<std::string> TickStates(const std::string& log) {
    std::vector<std::string> ticks;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        const size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos) continue;
        line = line.substr(start);
        if (line == "[ControlManager Begin Update]") {
            ticks.emplace_back();
        } else if (line.rfind("State of ", 0) == 0 && !ticks.empty()) {
            const size_t is = line.rfind(" is ");
            if (is == std::string::npos) continue;
            if (!ticks.back().empty()) ticks.back() += ' ';
            ticks.back() += line.substr(9, is - 9) + "=" + line.substr(is + 4);
        }
    }
    return ticks;
}

// The held state of one control in every tick, as a string of 0 and 1.
std::string HeldPerTick(const std::vector<std::string>& ticks, const std::string& control) {
    std::string out;
    const std::string key = control + "=";
    for (const std::string& t : ticks) {
        const size_t at = (" " + t).find(" " + key);
        out += at == std::string::npos ? '?' : t[at + key.size()];
    }
    return out;
}

std::string RandomLine(const std::string& out) {
    const size_t at = out.find("random ");
    return at == std::string::npos ? "" : out.substr(at, out.find('\n', at) - at);
}

const char kReplay[] =
    "IVREPLAY 1\n"
    "seed 4242\n"
    "joystick none\n"
    "1\n2\n"
    "3 kd 26 26\n"
    "4\n5\n"
    "6 kd 84 26,84 ku 26\n"
    "7 ku -\n"
    "8 kd 84 84\n"
    "9\n10\n"
    "end 10\n";

TEST(ControlProgram, HeadlessReplayDrivesTheControlsAndRecordsItself) {
    const std::string dir = MakeTree("replay");
    WriteFile(dir + "/in.ivr", kReplay);
    ProcessResult r = RunProcess({IRONVALE_BIN, "-headless", "-ticks", "10", "-replay", "in.ivr", "-record", "out.ivr"},
                                 In(dir));
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    const std::vector<std::string> ticks = TickStates(r.err);
    ASSERT_EQ(ticks.size(), 10u) << r.err;
    EXPECT_EQ(HeldPerTick(ticks, "Jump"), "0011110000");
    // Up went down and up again before tick 6: only the state at the tick counts.
    EXPECT_EQ(HeldPerTick(ticks, "Up"), "0000000111");
    EXPECT_EQ(HeldPerTick(ticks, "GUI_Up"), "0000000111");
    EXPECT_EQ(HeldPerTick(ticks, "Toggle Debug Menu"), "0000000000");
    // Recording while replaying writes the replay back unchanged.
    EXPECT_EQ(ReadFile(dir + "/out.ivr"), kReplay);

    // The replay seeds the random generator: the same numbers as -seed 4242,
    // and a -seed of its own is overruled with a note.
    ProcessResult seeded = RunProcess({IRONVALE_BIN, "-headless", "-ticks", "1", "-seed", "4242"}, In(dir));
    ProcessResult both =
        RunProcess({IRONVALE_BIN, "-headless", "-ticks", "1", "-seed", "9", "-replay", "in.ivr"}, In(dir));
    EXPECT_NE(RandomLine(r.out), "");
    EXPECT_EQ(RandomLine(r.out), RandomLine(seeded.out));
    EXPECT_EQ(RandomLine(both.out), RandomLine(seeded.out));
    EXPECT_NE(both.err.find("Replay in.ivr brings its own seed 4242; -seed 9 is not used.\n"), std::string::npos)
        << both.err;
}

TEST(ControlProgram, CutOffReplayStopsTheInputWithAMessage) {
    const std::string dir = MakeTree("cutreplay");
    const std::string full = kReplay;
    // Cut inside the line of tick 6.
    WriteFile(dir + "/cut.ivr", full.substr(0, full.find("6 kd 84") + 6));
    ProcessResult r = RunProcess({IRONVALE_BIN, "-headless", "-ticks", "10", "-replay", "cut.ivr"}, In(dir));
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_NE(r.err.find("Replay cut.ivr stops before tick 6: line 9 is cut off (the file ends in the middle of it). "
                         "The game goes on with no input.\n"),
              std::string::npos)
        << r.err;
    const std::vector<std::string> ticks = TickStates(r.err);
    ASSERT_EQ(ticks.size(), 10u);
    // Jump stays held: no more keyboard events arrive after tick 3.
    EXPECT_EQ(HeldPerTick(ticks, "Jump"), "0011111111");
    EXPECT_EQ(HeldPerTick(ticks, "Up"), "0000000000");
}

TEST(ControlProgram, HelpListsRecordAndReplay) {
    ProcessResult r = RunProcess({IRONVALE_BIN, "--help"}, In(IRONVALE_GAME_DIR));
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_NE(r.out.find("  -record FILE "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  -replay FILE "), std::string::npos) << r.out;
}

// The tick whose replay line holds a "kd KEY" event, 0 when none.
uint32_t TickOfKeyDown(const std::string& replay, int key) {
    std::istringstream in(replay);
    std::string line;
    const std::string event = " kd " + std::to_string(key) + " ";
    while (std::getline(in, line))
        if (line.find(event) != std::string::npos) return static_cast<uint32_t>(std::stoul(line));
    return 0;
}

TEST(ControlProgram, RealKeysInAWindowPressJumpAndReplayHeadlessTheSame) {
    XvfbServer x;
    ASSERT_TRUE(x.Running()) << x.Error();
    const std::string dir = MakeTree("keys");
    ProcessOptions opts = In(dir);
    opts.setEnv["DISPLAY"] = x.Display();
    opts.setEnv["LIBGL_ALWAYS_SOFTWARE"] = "1";

    // Five seconds of ticks: room to press the keys once ticks run.
    int pid = StartProcess({IRONVALE_BIN, "-ticks", "300", "-record", "window.ivr"}, opts, dir + "/out.txt",
                           dir + "/err.txt");
    ASSERT_GT(pid, 0);
    std::string window = x.PollTool({"xdotool", "search", "--name", "Ironvale"}, 30);
    window = window.substr(0, window.find('\n'));
    ProcessOptions probe;
    probe.setEnv["DISPLAY"] = x.Display();
    probe.timeoutSeconds = 10;
    EXPECT_FALSE(window.empty()) << "no window";
    // The window opens before the keyboard is hooked up to the event queue:
    // keys only count once ticks are running.
    for (int i = 0; i < 300 && ReadFile(dir + "/err.txt").find("[ControlManager Begin Update]") == std::string::npos; ++i)
        usleep(50 * 1000);
    if (!window.empty()) {
        usleep(100 * 1000);
        // Held across several ticks, so press and release fall in different ticks.
        RunProcess({"xdotool", "keydown", "--window", window, "z"}, probe);
        usleep(300 * 1000);
        RunProcess({"xdotool", "keyup", "--window", window, "z"}, probe);
        usleep(200 * 1000);
        RunProcess({"xdotool", "keydown", "--window", window, "Up"}, probe);
        usleep(250 * 1000);
        RunProcess({"xdotool", "keyup", "--window", window, "Up"}, probe);
    }
    bool timedOut = false;
    const int status = WaitProcess(pid, 120, &timedOut);
    const std::string err = ReadFile(dir + "/err.txt");
    ASSERT_FALSE(timedOut) << err;
    EXPECT_EQ(status, 0) << err;

    const std::string recorded = ReadFile(dir + "/window.ivr");
    const uint32_t pressTick = TickOfKeyDown(recorded, 26);  // Z
    ASSERT_GT(pressTick, 0u) << recorded;
    EXPECT_GT(TickOfKeyDown(recorded, 84), pressTick) << recorded;  // UP
    const std::vector<std::string> live = TickStates(err);
    ASSERT_EQ(live.size(), 300u);
    // Jump is up before the tick the key arrived for, and down from it.
    const std::string jump = HeldPerTick(live, "Jump");
    EXPECT_EQ(jump[pressTick - 2], '0') << jump;
    EXPECT_EQ(jump[pressTick - 1], '1') << jump;
    EXPECT_NE(HeldPerTick(live, "Up").find('1'), std::string::npos);

    // Played back without a window, every control does the same in every tick.
    ProcessResult replayed =
        RunProcess({IRONVALE_BIN, "-headless", "-ticks", "300", "-replay", "window.ivr"}, In(dir));
    EXPECT_EQ(replayed.exitStatus, 0) << replayed.err;
    const std::vector<std::string> again = TickStates(replayed.err);
    ASSERT_EQ(again.size(), live.size());
    for (size_t t = 0; t < live.size(); ++t) ASSERT_EQ(again[t], live[t]) << "tick " << t + 1;
    EXPECT_EQ(RandomLine(replayed.out), RandomLine(ReadFile(dir + "/out.txt")));
}

}  // namespace
