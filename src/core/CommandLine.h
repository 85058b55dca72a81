#pragma once
// The command line. Every argument after the program name is compared, in
// order, against every option; an option that takes a value uses the next
// argument, and that value is still compared as an option in its turn (so
// "-redirect -logfps" logs to a file named "-logfps" and turns on FPS
// logging). Unknown arguments are ignored.

struct GlobalState;

enum class CommandLineResult {
    Run,       // start the program
    ExitOk,    // --help or --version was answered; exit with status 0
};

CommandLineResult ParseCommandLine(int argc, const char* const* argv, GlobalState& g);

// The usage text listing every option.
const char* UsageText();
