// A game tree with a damaged lump file and a damaged picture still starts:
// each damage is reported once, naming the file, and the run goes on.

#include "support/Program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

TEST(DamagedContent, GameStartsAndNamesEachDamagedFile) {
    namespace fs = std::filesystem;
    const std::string tree = MakeTempDir("damagedtree") + "/game";
    fs::copy(IRONVALE_GAME_DIR, tree, fs::copy_options::recursive);
    // Half a lump file, and a picture that is not one.
    const std::string clf = tree + "/Data/GUI.clf";
    ASSERT_TRUE(fs::exists(clf));
    fs::resize_file(clf, fs::file_size(clf) / 2);
    std::ofstream(tree + "/Data/Graphics/Loading/tick.png", std::ios::trunc) << "not a picture";

    ProcessResult r = RunProcess({IRONVALE_BIN, "-headless", "-ticks", "5"}, ProgramIn(tree));
    EXPECT_TRUE(ExitedCleanly(r));
    EXPECT_NE(r.err.find("Data/GUI.clf"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Image file Data/Graphics/Loading/tick.png could not be decoded"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("[Post Process] Complete"), std::string::npos) << r.err;
}

}  // namespace
