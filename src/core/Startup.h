#pragma once
// Start-up, the main loop and shut-down of the whole program. Returns the
// process exit status: 0 for a normal quit (and for --help / --version),
// non-zero when a start-up step failed.

int RunProgram(int argc, const char* const* argv);
