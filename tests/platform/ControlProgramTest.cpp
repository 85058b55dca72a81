// The real program with its controls: replays played headless, a damaged
// replay, and real keys pressed into a window under a private Xvfb, recorded
// and then replayed headless tick for tick.
//
// Each run happens in a small game tree whose Configuration.lua switches on
// the "Debug_ControlManager" channel (so every tick logs each control's held
// state) and prints two numbers from the random generator.

#include "support/Program.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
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
                                 ProgramIn(dir));
    EXPECT_TRUE(ExitedCleanly(r));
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
    ProcessResult seeded = RunProcess({IRONVALE_BIN, "-headless", "-ticks", "1", "-seed", "4242"}, ProgramIn(dir));
    ProcessResult both =
        RunProcess({IRONVALE_BIN, "-headless", "-ticks", "1", "-seed", "9", "-replay", "in.ivr"}, ProgramIn(dir));
    EXPECT_TRUE(ExitedCleanly(seeded));
    EXPECT_TRUE(ExitedCleanly(both));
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
    ProcessResult r = RunProcess({IRONVALE_BIN, "-headless", "-ticks", "10", "-replay", "cut.ivr"}, ProgramIn(dir));
    EXPECT_TRUE(ExitedCleanly(r));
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
    ProcessResult r = RunProcess({IRONVALE_BIN, "--help"}, ProgramIn(IRONVALE_GAME_DIR));
    EXPECT_TRUE(ExitedCleanly(r));
    EXPECT_NE(r.out.find("  -record FILE "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  -replay FILE "), std::string::npos) << r.out;
}

// The ticks at which the replay's key events arrived: "kd KEY" for a key
// going down, "ku" for any key coming up, in file order.
std::vector<std::pair<std::string, uint32_t>> KeyEvents(const std::string& replay) {
    std::vector<std::pair<std::string, uint32_t>> events;
    std::istringstream in(replay);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word;
        if (!(words >> word) || word.find_first_not_of("0123456789") != std::string::npos) continue;
        const uint32_t tick = static_cast<uint32_t>(std::stoul(word));
        while (words >> word) {
            if (word == "kd") {
                words >> word;
                events.emplace_back("kd " + word, tick);
            } else if (word == "ku") {
                events.emplace_back("ku", tick);
            }
        }
    }
    return events;
}

// `ticks` ticks of a control that is held from tick `from` up to, not
// including, tick `to`.
std::string HeldFromTo(size_t ticks, uint32_t from, uint32_t to) {
    std::string held(ticks, '0');
    for (uint32_t t = from; t < to && t <= ticks; ++t) held[t - 1] = '1';
    return held;
}

TEST(ControlProgram, RealKeysInAWindowPressJumpAndReplayHeadlessTheSame) {
    XvfbServer x;
    ASSERT_TRUE(x.Running()) << x.Error();
    const std::string dir = MakeTree("keys");

    // No tick limit: the run lasts until the test closes the window.
    ChildProcess game({IRONVALE_BIN, "-record", "window.ivr"}, WindowedProgramIn(dir, x));
    ASSERT_TRUE(game.Started());
    // The window opens before the keyboard is hooked up to the event queue:
    // keys only count once ticks are running.
    size_t seen = game.WaitForErr("[ControlManager Begin Update]");
    ASSERT_NE(seen, std::string::npos) << game.Err();
    const unsigned long window = x.WindowNamed("Ironvale");
    ASSERT_NE(window, 0ul);
    // Each key event goes out once the trace shows the previous one reached
    // the controls, so every press and release falls in a tick of its own.
    const struct {
        const char* action;
        const char* key;
        const char* trace;
    } steps[] = {{"keydown", "z", "State of Jump is 1\n"},
                 {"keyup", "z", "State of Jump is 0\n"},
                 {"keydown", "Up", "State of Up is 1\n"},
                 {"keyup", "Up", "State of Up is 0\n"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.action) + " " + step.key);
        ASSERT_TRUE(ExitedCleanly(x.RunTool({"xdotool", step.action, "--window", std::to_string(window), step.key})));
        seen = game.WaitForErr(step.trace, seen);
        ASSERT_NE(seen, std::string::npos) << game.Err();
    }
    EXPECT_TRUE(x.CloseWindow(window));
    const ProcessResult live = game.Finish();
    ASSERT_TRUE(ExitedCleanly(live));

    // The recording holds the four key events in order, Z then UP, each in
    // a later tick than the one before, and ends with the run's last tick.
    const std::string recorded = ReadFile(dir + "/window.ivr");
    const auto events = KeyEvents(recorded);
    ASSERT_EQ(events.size(), 4u) << recorded;
    EXPECT_EQ(events[0].first, "kd 26") << recorded;  // Z
    EXPECT_EQ(events[1].first, "ku") << recorded;
    EXPECT_EQ(events[2].first, "kd 84") << recorded;  // UP
    EXPECT_EQ(events[3].first, "ku") << recorded;
    for (size_t i = 1; i < events.size(); ++i) EXPECT_GT(events[i].second, events[i - 1].second) << recorded;
    const std::vector<std::string> ticks = TickStates(live.err);
    ASSERT_GE(ticks.size(), events.back().second);
    EXPECT_NE(recorded.find("\nend " + std::to_string(ticks.size()) + "\n"), std::string::npos) << recorded;

    // The controls held exactly while their keys were down.
    EXPECT_EQ(HeldPerTick(ticks, "Jump"), HeldFromTo(ticks.size(), events[0].second, events[1].second));
    EXPECT_EQ(HeldPerTick(ticks, "Up"), HeldFromTo(ticks.size(), events[2].second, events[3].second));

    // Played back without a window, every control does the same in every tick.
    ProcessResult replayed = RunProcess(
        {IRONVALE_BIN, "-headless", "-ticks", std::to_string(ticks.size()), "-replay", "window.ivr"}, ProgramIn(dir));
    EXPECT_TRUE(ExitedCleanly(replayed));
    const std::vector<std::string> again = TickStates(replayed.err);
    ASSERT_EQ(again.size(), ticks.size());
    for (size_t t = 0; t < ticks.size(); ++t) ASSERT_EQ(again[t], ticks[t]) << "tick " << t + 1;
    EXPECT_EQ(RandomLine(replayed.out), RandomLine(live.out));
}

}  // namespace
