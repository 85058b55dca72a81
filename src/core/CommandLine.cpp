/*
 * Turns the program's arguments into settings on the shared GlobalState, answers --help and
 * --version itself, and returns whether the program should go on. ParseCommandLine walks argv once
 * and lets each recognised option set its flags or paths. Options that take a value read the
 * following argument, and the two numeric ones go through ParseCount. -redirect swaps standard
 * error for a file at once, during parsing, so warnings from options after it land in the file and
 * warnings from options before it do not.
 */
#include "core/CommandLine.h"

#include "core/GlobalState.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// Printed as it stands by --help and returned by UsageText; it is not built from the parser, so an
// option added below needs its own line here as well.
const char kUsage[] =
    "Usage: ironvale [options]\n"
    "Runs the game from the current directory (Bootstrap.lua, Configuration.lua, Data/, Shaders/, Saves/).\n"
    "\n"
    "  -startupdebug      print the start-up trace of Allegro and the managers\n"
    "  -redirect FILE     write the log (standard error) to FILE\n"
    "  -blockaudio        no audio at all\n"
    "  -blockmusic        no music\n"
    "  -blocksound        no sound effects\n"
    "  -bootjoystick      look for a joystick while the controls boot\n"
    "  -skipto LEVEL      start in the level Data/Maps/LEVEL.clf instead of the title screen\n"
    "  -skipto MAP        start in a map as the Tiled editor saves it (a path ending in .tmx, .tmx.gz or\n"
    "                     .json), packed in memory; the level is named after the file: NAME.tmx runs\n"
    "                     Data/Scripts/Maps/NAME.lua\n"
    "  -watch             reload the -skipto level in the running game when its map (or a tileset or\n"
    "                     picture it uses), its level file or its script is saved; the player stays\n"
    "  -corvelbeats       switch on the rhythm link\n"
    "  -logfps            print the measured frames per second once a second\n"
    "  -headless          no window, no mouse, no OpenGL, no audio device; ticks run back to back\n"
    "  -ticks N           quit normally after N ticks\n"
    "  -seed N            seed the random generator with N (default: the time)\n"
    "  -screenshot FILE   when quitting, save the last drawn frame as a PNG (windowed)\n"
    "  -record FILE       record the seed and every tick's input into the replay FILE\n"
    "  -replay FILE       play the input recorded in FILE instead of the devices' (seeds from it)\n"
    "  -statelog FILE     write a line of the player's and the entities' state after every tick to FILE\n"
    "  --help             print this text and exit\n"
    "  --version          print the version and exit\n";

// Reopens standard error on `path`, but only once the file is known to open,
// so a bad path never leaves the program without a log.
void RedirectStandardError(const char* path) {
    // Opening before touching descriptor 2 is what keeps the old standard error in place on a bad
    // path; "w" truncates an existing log file.
    FILE* file = std::fopen(path, "w");
    if (!file) {
        std::fprintf(stderr, "Warning: cannot open %s for the log (%s); logging to standard error.\n", path,
                     std::strerror(errno));
        return;
    }
    // Anything still buffered for the old standard error is written out now, so it does not end up
    // in the new file after dup2.
    std::fflush(stderr);
    // After dup2, descriptor 2 refers to the file, so the stderr stream and anything else writing
    // to that descriptor go to the file.
    if (dup2(fileno(file), STDERR_FILENO) < 0) {
        std::fprintf(stderr, "Warning: cannot redirect the log to %s (%s); logging to standard error.\n", path,
                     std::strerror(errno));
    }
    // Closing the FILE releases only its own descriptor; descriptor 2 keeps the file open for the
    // rest of the run.
    std::fclose(file);
}

// A whole number in 0 .. 2^32-1, or false.
bool ParseCount(const char* text, uint32_t* out) {
    // strtoull accepts a leading minus and wraps it to a huge value, so signs are refused up
    // front; null and empty text (a missing value) fail here too.
    if (!text || !*text || *text == '-' || *text == '+') return false;
    // Cleared first because strtoull sets errno only on failure and never resets it to zero.
    errno = 0;
    char* end = nullptr;
    unsigned long long value = std::strtoull(text, &end, 10);
    // Refuses trailing characters ("12x"), an ERANGE overflow and anything wider than 32 bits:
    // "4294967295" passes, "4294967296" fails.
    if (errno != 0 || *end != '\0' || value > 0xFFFFFFFFull) return false;
    *out = static_cast<uint32_t>(value);
    return true;
}

}  // namespace

const char* UsageText() { return kUsage; }

// Returns ExitOk as soon as --help or --version is met, leaving the later arguments unparsed;
// otherwise it returns Run once every argument has been tried.
CommandLineResult ParseCommandLine(int argc, const char* const* argv, GlobalState& g) {
    // A missing argument vector counts as no options at all.
    if (argc <= 0 || !argv) return CommandLineResult::Run;
    // argv[0] is kept as the program path, and the loop starts past it.
    if (argv[0]) g.programPath = argv[0];

    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // Null entries are skipped; a null argv[i + 1] gives a null value, just as a missing last
        // argument does.
        if (!arg) continue;
        // Only a look-ahead: i is not advanced, which is why a value is compared against the
        // options again on the next pass.
        const char* value = (i + 1 < argc) ? argv[i + 1] : nullptr;

        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-help") == 0) {
            std::fputs(kUsage, stdout);
            return CommandLineResult::ExitOk;
        } else if (std::strcmp(arg, "--version") == 0) {
            std::printf("ironvale %s\n", IRONVALE_VERSION);
            return CommandLineResult::ExitOk;
        } else if (std::strcmp(arg, "-startupdebug") == 0) {
            g.startupDebug = true;
        } else if (std::strcmp(arg, "-redirect") == 0) {
            // A trailing -redirect with nothing after it leaves the log where it was.
            if (value) RedirectStandardError(value);
        } else if (std::strcmp(arg, "-blockaudio") == 0) {
            g.blockAudio = true;
        } else if (std::strcmp(arg, "-blockmusic") == 0) {
            g.blockMusic = true;
        } else if (std::strcmp(arg, "-blocksound") == 0) {
            g.blockSound = true;
        } else if (std::strcmp(arg, "-bootjoystick") == 0) {
            g.bootJoystick = true;
        } else if (std::strcmp(arg, "-skipto") == 0) {
            if (value) {
                // skipTo and the level name are set together, and only when a name follows.
                g.skipTo = true;
                g.skipToLevel = value;
                std::fprintf(stderr, "Skipping to level %s\n", value);
            }
        } else if (std::strcmp(arg, "-watch") == 0) {
            g.watchLevel = true;
        } else if (std::strcmp(arg, "-corvelbeats") == 0) {
            g.beatsRequested = true;
        } else if (std::strcmp(arg, "-logfps") == 0) {
            g.logFps = true;
        } else if (std::strcmp(arg, "-headless") == 0) {
            // Headless also switches drawing off through drawingEnabled.
            g.headless = true;
            g.drawingEnabled = false;
        } else if (std::strcmp(arg, "-ticks") == 0) {
            uint32_t n = 0;
            // On a bad or missing count the earlier tickLimit stays; a missing value shows up as
            // empty quotes in the warning.
            if (ParseCount(value, &n)) g.tickLimit = n;
            else std::fprintf(stderr, "Warning: -ticks expects a whole number of ticks, got \"%s\"; ignored.\n",
                              value ? value : "");
        } else if (std::strcmp(arg, "-seed") == 0) {
            uint32_t n = 0;
            if (ParseCount(value, &n)) {
                // seedGiven keeps a command-line seed of 0 apart from no seed given at all.
                g.seed = n;
                g.seedGiven = true;
            } else {
                std::fprintf(stderr, "Warning: -seed expects a whole number, got \"%s\"; ignored.\n",
                             value ? value : "");
            }
        } else if (std::strcmp(arg, "-screenshot") == 0) {
            // Repeating a path option keeps its last value; with nothing after it, the path stays
            // as it was.
            if (value) g.screenshotPath = value;
        } else if (std::strcmp(arg, "-record") == 0) {
            if (value) g.recordPath = value;
        } else if (std::strcmp(arg, "-replay") == 0) {
            if (value) g.replayPath = value;
        } else if (std::strcmp(arg, "-statelog") == 0) {
            if (value) g.stateLogPath = value;
        }
    }
    return CommandLineResult::Run;
}
