#pragma once
// Start-up, the main loop and shut-down of the whole program. Returns the
// process exit status: 0 for a normal quit (and for --help / --version),
// non-zero when a start-up step failed.

int RunProgram(int argc, const char* const* argv);

class CorvelLumpManager;
class LuaManager;
// Script archives are lump files: the Lua manager reads them through the lump
// manager (which must outlive it).
void ConnectScriptArchives(LuaManager& lua, CorvelLumpManager& lumps);
