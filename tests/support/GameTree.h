#pragma once
// A game tree for one test run, in a fresh temporary folder: the built
// game's Bootstrap.lua, Data/ and Shaders/ linked in (nothing is copied),
// and a Saves/ folder of its own. `files` (paths relative to the tree, such
// as "Configuration.lua" or "Data/Scripts/Maps/TiledDemo.lua") are written
// with the given text instead; the folders on their way become real
// folders whose other entries are linked, so a test can replace or add one
// script and keep the rest of the game. Configuration.lua is never linked:
// a test that wants one gives it (the built game's is the player's own).

#include <map>
#include <string>

std::string MakeGameTree(const std::string& gameDir, const std::string& stem,
                         const std::map<std::string, std::string>& files);
