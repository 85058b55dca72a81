// Starts the real program inside the assembled game tree, headless and in a
// real window under a private Xvfb, and reads what it logged.

#include "support/GameTree.h"
#include "support/Program.h"

#include <gtest/gtest.h>

#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Args(std::initializer_list<std::string> extra) {
    std::vector<std::string> args{IRONVALE_BIN};
    args.insert(args.end(), extra);
    return args;
}

ProcessOptions InGameTree() { return ProgramIn(IRONVALE_GAME_DIR); }

// Every `expected` line appears in `log`, in this order, each on its own line
// (leading indentation allowed).
::testing::AssertionResult LinesInOrder(const std::string& log, const std::vector<std::string>& expected) {
    std::istringstream in(log);
    std::string line;
    size_t next = 0;
    while (next < expected.size() && std::getline(in, line)) {
        size_t start = line.find_first_not_of(' ');
        if (start != std::string::npos && line.substr(start) == expected[next]) ++next;
    }
    if (next == expected.size()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "missing or out of order: \"" << expected[next] << "\"\nlog:\n" << log;
}

const std::vector<std::string> kPostProcessTrace = {
    "[Post Process] Begin", "Set icon", "Booted icon", "Set system font", "Created default objects",
    "Booted spawn presets", "Printed loading report", "Shifted to title screen", "[Post Process] Complete"};

TEST(Program, HeadlessRunsTicksAndPrintsThePostProcessTrace) {
    ProcessResult r = RunProcess(Args({"-headless", "-ticks", "60"}), InGameTree());
    EXPECT_TRUE(ExitedCleanly(r));
    EXPECT_TRUE(LinesInOrder(r.err, kPostProcessTrace));
    // The boot trace belongs to -startupdebug only.
    EXPECT_EQ(r.err.find("[Begin Manager Boot]"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Booted Keyboard"), std::string::npos) << r.err;
}

TEST(Program, StartupDebugPrintsTheBootOrder) {
    ProcessResult r = RunProcess(Args({"-headless", "-ticks", "3", "-startupdebug"}), InGameTree());
    EXPECT_TRUE(ExitedCleanly(r));
    std::vector<std::string> order = {
        "[Initializing Allegro]", "Booted Addons", "Booted Keyboard", "Booted Joystick", "Booted Event Queue",
        "Booted Timer with FPS 60.000000", "[Allegro] Finished init", "[Begin Manager Boot]", "Lua Manager",
        "Lua Defaults", "Control Manager", "Options Manager", "Configuration.lua", "Display Created",
        "Wrangle completed", "Created LoadInterrupt", "Created DataLibrary", "Created misc Managers",
        "Post Processing", "Created GUI", "[Complete Manager Boot]"};
    order.insert(order.end(), kPostProcessTrace.begin(), kPostProcessTrace.end());
    EXPECT_TRUE(LinesInOrder(r.err, order));
}

TEST(Program, SkipToMissingLevelFallsBackToStageSelect) {
    ProcessResult r = RunProcess(Args({"-headless", "-ticks", "2", "-skipto", "NoSuchStage"}), InGameTree());
    EXPECT_TRUE(ExitedCleanly(r));
    EXPECT_TRUE(LinesInOrder(r.err, {"Skipping to level NoSuchStage",
                                     "WARNING:  File NoSuchStage not found.  Going to level select.",
                                     "[Post Process] Complete"}));
    EXPECT_EQ(r.err.find("Shifted to title screen"), std::string::npos);
}

TEST(Program, RedirectWritesTheLogToAFileOrWarns) {
    std::string dir = MakeTempDir("redirect");
    std::string log = dir + "/log.txt";
    ProcessResult r = RunProcess(Args({"-headless", "-ticks", "2", "-redirect", log}), InGameTree());
    EXPECT_TRUE(ExitedCleanly(r));
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(LinesInOrder(ReadFile(log), kPostProcessTrace));
    EXPECT_TRUE(NoSanitizerReport(ReadFile(log)));

    // A file that cannot be opened keeps the log on standard error.
    r = RunProcess(Args({"-headless", "-ticks", "2", "-redirect", dir + "/missing/dir/log.txt"}), InGameTree());
    EXPECT_TRUE(ExitedCleanly(r));
    EXPECT_NE(r.err.find("Warning: cannot open"), std::string::npos) << r.err;
    EXPECT_TRUE(LinesInOrder(r.err, kPostProcessTrace));
}

TEST(Program, HelpListsEveryOption) {
    ProcessResult r = RunProcess(Args({"--help"}), InGameTree());
    EXPECT_TRUE(ExitedCleanly(r));
    for (const char* opt : {"-startupdebug", "-redirect", "-blockaudio", "-blockmusic", "-blocksound",
                            "-bootjoystick", "-skipto", "-corvelbeats", "-logfps", "-headless", "-ticks", "-seed",
                            "-screenshot", "-watch", "--help", "--version"}) {
        EXPECT_NE(r.out.find(std::string("  ") + opt + " "), std::string::npos) << opt;
    }
}

TEST(Program, WindowedStartWithoutDisplayFailsLoudly) {
    ProcessOptions opts = InGameTree();
    opts.unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY"};
    ProcessResult r = RunProcess(Args({"-ticks", "5"}), opts);
    EXPECT_TRUE(ExitedCleanly(r, 1));
    EXPECT_NE(r.err.find("Start-up failed:"), std::string::npos) << r.err;
}

// Every "FPS: N" line of a log, as numbers.
std::vector<double> FpsLines(const std::string& log) {
    std::vector<double> values;
    for (size_t at = log.find("\nFPS: "); at != std::string::npos; at = log.find("\nFPS: ", at + 1))
        values.push_back(std::stod(log.substr(at + 6)));
    return values;
}

TEST(Program, WindowedUnderXvfb) {
    XvfbServer x;
    ASSERT_TRUE(x.Running()) << x.Error();
    std::string dir = MakeTempDir("windowed");
    std::string shot = dir + "/shot.png";

    // The demo's own configuration with the frame-rate counter switched on
    // (the demo ships with it off).
    std::ifstream configuration(IRONVALE_GAME_DIR "/Configuration.lua");
    std::stringstream text;
    text << configuration.rdbuf() << "\nOM_SetOption(\"ShowFPS\", true)\n";
    const std::string tree = MakeGameTree(IRONVALE_GAME_DIR, "windowed-fps", {{"Configuration.lua", text.str()}});

    // No tick limit: the run lasts until the test closes the window.
    ChildProcess game(Args({"-startupdebug", "-logfps", "-screenshot", shot}), WindowedProgramIn(tree, x));
    ASSERT_TRUE(game.Started());
    // The first measured rate comes a second into the main loop; the window
    // is up from before the loop until the test closes it.
    ASSERT_NE(game.WaitForErr("\nFPS: "), std::string::npos) << game.Err();
    const unsigned long window = x.WindowNamed("Ironvale");
    ASSERT_NE(window, 0ul);
    ProcessResult geometry = x.RunTool({"xwininfo", "-id", std::to_string(window)});
    EXPECT_TRUE(x.CloseWindow(window));
    const ProcessResult run = game.Finish();
    const std::string& err = run.err;
    ASSERT_TRUE(ExitedCleanly(run));

    EXPECT_NE(geometry.out.find("Width: 800"), std::string::npos) << geometry.out;
    EXPECT_NE(geometry.out.find("Height: 600"), std::string::npos) << geometry.out;
    EXPECT_TRUE(LinesInOrder(err, {"[Begin Manager Boot]", "Display Created", "[Complete Manager Boot]"}));
    EXPECT_NE(err.find("==> GL Version: "), std::string::npos) << err;
    EXPECT_TRUE(LinesInOrder(err, kPostProcessTrace));
    EXPECT_NE(err.find("Saved screenshot to " + shot), std::string::npos) << err;

    // However fast the machine, a frame needs a tick of the 60 Hz timer: no
    // interval of a second or more can average above 62 frames a second
    // (its ticks plus the frame that opened it and one tick's slack). The
    // arithmetic itself is checked with a stepped clock in MainLoopTest.cpp.
    const std::vector<double> fps = FpsLines(err);
    ASSERT_FALSE(fps.empty()) << err;
    for (const double value : fps) {
        EXPECT_GT(value, 0.0) << err;
        EXPECT_LE(value, 62.0) << err;
    }

    // The loading screen was up: the uploads of start-up ticked it.
    const size_t counter = err.find("Counter was ");
    ASSERT_NE(counter, std::string::npos) << err;
    EXPECT_GT(std::stoi(err.substr(counter + 12)), 0) << err.substr(counter, 30);

    // The screenshot is the last 800x600 frame: black but for the FPS text,
    // centred on x 450 of the 480 x 360 screen just above y 10 (750, 16 in
    // the window), its last digit short of the right edge.
    ASSERT_TRUE(al_init());
    ASSERT_TRUE(al_init_image_addon());
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    ALLEGRO_BITMAP* bmp = al_load_bitmap(shot.c_str());
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(al_get_bitmap_width(bmp), 800);
    EXPECT_EQ(al_get_bitmap_height(bmp), 600);
    unsigned char r, g, b, a;
    al_unmap_rgba(al_get_pixel(bmp, 400, 300), &r, &g, &b, &a);
    EXPECT_EQ(r + g + b, 0);
    EXPECT_EQ(a, 255);
    auto litPixels = [&](int x0, int y0, int x1, int y1) {
        int lit = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                al_unmap_rgba(al_get_pixel(bmp, x, y), &r, &g, &b, &a);
                if (r > 128 && g > 128 && b > 128) ++lit;
            }
        }
        return lit;
    };
    EXPECT_GT(litPixels(700, 0, 800, 18), 40);
    EXPECT_EQ(litPixels(700, 18, 800, 60), 0);
    EXPECT_EQ(litPixels(0, 0, 640, 600), 0);
    EXPECT_EQ(litPixels(794, 0, 800, 600), 0);
    al_destroy_bitmap(bmp);
}

// The demo as shipped shows no frame-rate counter: its last frame on the
// title is black all over.
TEST(Program, TheDemoShowsNoFrameRateByDefault) {
    XvfbServer x;
    ASSERT_TRUE(x.Running()) << x.Error();
    const std::string shot = MakeTempDir("no-fps") + "/shot.png";
    const ProcessResult run =
        RunProcess(Args({"-ticks", "30", "-screenshot", shot}), WindowedProgramIn(IRONVALE_GAME_DIR, x));
    ASSERT_TRUE(ExitedCleanly(run));
    ASSERT_TRUE(al_init());
    ASSERT_TRUE(al_init_image_addon());
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    ALLEGRO_BITMAP* bmp = al_load_bitmap(shot.c_str());
    ASSERT_NE(bmp, nullptr);
    int lit = 0;
    for (int y = 0; y < al_get_bitmap_height(bmp); ++y) {
        for (int x = 0; x < al_get_bitmap_width(bmp); ++x) {
            unsigned char r, g, b;
            al_unmap_rgb(al_get_pixel(bmp, x, y), &r, &g, &b);
            lit += r + g + b > 0;
        }
    }
    EXPECT_EQ(lit, 0);
    al_destroy_bitmap(bmp);
}

}  // namespace
