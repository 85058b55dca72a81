#pragma once
// A script as a script archive holds it. The lump layer reads archives into
// these; the Lua manager compiles and runs them.

#include <string>

// One script of an open archive: its name ("Data/Scripts/" + lump name), its
// source, and its compiled binary chunk once compiled.
struct TarballChunk {
    std::string name;
    std::string source;
    std::string compiled;
    // The loaded function, kept in the Lua registry after the first run so
    // later runs (auto-scripts run theirs every tick) skip loading; -2
    // (LUA_NOREF) until then.
    int functionRef = -2;
};
