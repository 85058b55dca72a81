#pragma once
// Running the real program for a test: where it runs, how it gets a window,
// and what a clean end of a run is.

#include "support/Process.h"
#include "support/Xvfb.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A run in `dir` (a game tree) with a time limit that only a hang reaches.
ProcessOptions ProgramIn(const std::string& dir);
// The same in a window on `x`'s display, drawn by Mesa's plain software
// rasteriser (see support/AllegroEnvironment.cpp).
ProcessOptions WindowedProgramIn(const std::string& dir, const XvfbServer& x);

// No sanitizer report in `log`. The child is built with the sanitizers and
// inherits LSAN_OPTIONS: a leak, an invalid access or undefined behaviour
// is printed on its standard error.
::testing::AssertionResult NoSanitizerReport(const std::string& log);
// The run ended by itself with exit status `status` and the sanitizers
// reported nothing.
::testing::AssertionResult ExitedCleanly(const ProcessResult& r, int status = 0);

// Starts `bin` headless for two ticks in a game tree of its own (made from
// `gameDir` under `stem`) whose start-up script ends with a check: each of
// `paths` that names nothing in the data library is logged as
// "MISSING <path>". Expects a clean run, every path found, and no content
// that failed to load on the way. For content tests: the engine looks most
// images up only when it draws, and a missing one just draws nothing.
void ExpectLibraryHolds(const std::string& bin, const std::string& gameDir, const std::string& stem,
                        const std::vector<std::string>& paths);
