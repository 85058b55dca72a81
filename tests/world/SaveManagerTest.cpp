// Save slots on disk, in a fresh folder per test, with a player whose
// progress is a plain record and a clock fixed in January: writing, listing
// and loading a save, the lowest free slot, a full folder, damaged files,
// and a writer killed in the middle of a save.

#include "world/SaveManager.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/Gears.h"
#include "app/ScriptFamilies.h"
#include "core/DebugPrint.h"
#include "core/GlobalState.h"
#include "entity/PlayerEntity.h"
#include "entity/PlayerProgress.h"
#include "script/LuaManager.h"
#include "support/InertProgress.h"
#include "support/Process.h"
#include "support/TestEngine.h"

namespace {

namespace fs = std::filesystem;

// How often the stage-select gear was asked for.
int gStageSelects = 0;

// Progress as a plain record; what the save manager hands over is kept.
class FakeProgress : public InertProgress {
public:
    ProgressRecord record;
    std::vector<ProgressRecord> applied;
    // gStageSelects when ApplyPassword ran.
    int stageSelectsAtApply = -1;

    ProgressRecord TakeProgressRecord() const override { return record; }
    void ApplyPassword(const ProgressRecord& r) override {
        applied.push_back(r);
        stageSelectsAtApply = gStageSelects;
    }
};

class ProgressPlayer : public PlayerEntity {
public:
    explicit ProgressPlayer(PlayerProgress* progress) : progress_(progress) {}
    PlayerProgress* Progress() override { return progress_; }

private:
    PlayerProgress* progress_;
};

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class SaveManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobalState();
        Global().headless = true;
        Global().drawingEnabled = false;
        gStageSelects = 0;
        GearTable gears;
        gears.toStageSelect = [] { ++gStageSelects; };
        InstallGearTable(gears);
        engine_.Boot({Managed::Lua});
        engine_.BootEntities(std::make_unique<ProgressPlayer>(&progress_));

        root_ = MakeTempDir("SaveManagerTest");
        ASSERT_FALSE(root_.empty());
        // Not there yet: the first save makes it.
        folder_ = root_ + "/Saves/";
        saves_ = std::make_unique<SaveManager>(folder_);
        saves_->SetClock([] {
            std::tm when{};
            when.tm_year = 2024 - 1900;
            when.tm_mon = 0;  // January
            when.tm_mday = 15;
            when.tm_hour = 10;
            when.tm_min = 20;
            when.tm_sec = 30;
            return when;
        });
        // The script that runs after a load counts its runs.
        const std::string script = root_ + "/GameLoad.lua";
        WriteFile(script, "loadRuns = (loadRuns or 0) + 1\n");
        saves_->SetLoadScript(script);
    }
    void TearDown() override {
        saves_.reset();
        engine_.ShutDown();
        // The program's own gears again, as the test environment left them.
        InstallGears();
        ResetGlobalState();
        std::error_code ec;
        if (!root_.empty()) fs::remove_all(root_, ec);
    }

    std::vector<std::string> ListedPaths() {
        saves_->ListSaves();
        std::vector<std::string> paths;
        for (const SaveEntry& e : saves_->Saves()) paths.push_back(e.path);
        return paths;
    }

    FakeProgress progress_;
    TestEngine engine_;
    std::string root_, folder_;
    std::unique_ptr<SaveManager> saves_;
};

TEST_F(SaveManagerTest, SaveIsWrittenListedAndLoaded) {
    progress_.record = MakeRecord(0x0B, 1.0f, 0.6f, 0.0f, 0.25f, 0x93, 0x15, 0x0123);
    ASSERT_TRUE(saves_->SaveToNewSlot()) << saves_->LastError();
    const std::string path = folder_ + "Save00.ivsv";
    EXPECT_EQ(saves_->SlotPath(0), path);
    EXPECT_EQ(saves_->CurrentPassword(), SaveManager::EncodePassword(progress_.record));

    // The 64 bytes, field by field; the month of January is 00.
    const std::string bytes = ReadFile(path);
    ASSERT_EQ(bytes.size(), 64u);
    EXPECT_EQ(bytes.substr(0, 23), "IVSV2024:00:15:10:20:30");
    EXPECT_EQ(bytes.substr(23, 17), saves_->CurrentPassword() + std::string(1, '\0'));
    EXPECT_EQ(bytes.substr(40, 4), std::string("\x0B\0\0\0", 4));
    const uint32_t fill = std::bit_cast<uint32_t>(0.6f);
    const std::string fillBytes = {static_cast<char>(fill), static_cast<char>(fill >> 8),
                                   static_cast<char>(fill >> 16), static_cast<char>(fill >> 24)};
    EXPECT_EQ(bytes.substr(48, 4), fillBytes);
    EXPECT_EQ(bytes.substr(60, 4), std::string("\x93\x15\x23\x01", 4));
    EXPECT_FALSE(fs::exists(path + ".tmp"));

    ASSERT_EQ(ListedPaths(), std::vector<std::string>{path});
    const SaveEntry& entry = saves_->Saves()[0];
    EXPECT_EQ(entry.timeStamp, "2024:00:15:10:20:30");
    EXPECT_EQ(entry.password, saves_->CurrentPassword());
    // The raw record as the player had it, not rounded.
    EXPECT_EQ(entry.record.subTankFills[1], 0.6f);
    EXPECT_EQ(entry.record.progressFlags, 0x0123);
    EXPECT_EQ(SaveManager::Completion(entry.record), 58);  // 14 of 24 bits

    // Loading switches to the stage select, then hands the decoded password
    // to the player, then runs the load script.
    progress_.record = ProgressRecord{};
    ASSERT_TRUE(saves_->LoadSave(0)) << saves_->LastError();
    EXPECT_EQ(gStageSelects, 1);
    ASSERT_EQ(progress_.applied.size(), 1u);
    EXPECT_EQ(progress_.stageSelectsAtApply, 1);
    const ProgressRecord& applied = progress_.applied[0];
    EXPECT_EQ(applied.subTankBits, 0x0B);
    EXPECT_EQ(applied.subTankFills[1], 17.0f / 28.0f);  // 16.8 units, rounded
    EXPECT_EQ(applied.heartTankBits, 0x93);
    EXPECT_EQ(applied.upgradeBits, 0x15);
    EXPECT_EQ(applied.progressFlags, 0x0123);
    EXPECT_EQ(GetLuaManager()->GetGlobalNumber("loadRuns"), 1.0f);
}

TEST_F(SaveManagerTest, NewSaveTakesTheLowestFreeSlot) {
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(saves_->SaveToNewSlot()) << saves_->LastError();
    ASSERT_TRUE(fs::remove(folder_ + "Save01.ivsv"));
    progress_.record.progressFlags = 0x0005;
    ASSERT_TRUE(saves_->SaveToNewSlot()) << saves_->LastError();

    // The list runs opposite to the (sorted) scan.
    EXPECT_EQ(ListedPaths(),
              (std::vector<std::string>{folder_ + "Save02.ivsv", folder_ + "Save01.ivsv", folder_ + "Save00.ivsv"}));
    EXPECT_EQ(saves_->Saves()[1].record.progressFlags, 0x0005);
    EXPECT_EQ(saves_->Saves()[0].record.progressFlags, 0);
}

TEST_F(SaveManagerTest, SavesThatCannotBeWrittenSaySo) {
    // All 100 slots taken: nothing is written.
    fs::create_directories(folder_);
    for (int slot = 0; slot < SaveManager::kSlotCount; ++slot) WriteFile(saves_->SlotPath(slot), "");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(saves_->SaveToNewSlot());
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(saves_->LastError().find("all 100 save slots"), std::string::npos) << saves_->LastError();
    EXPECT_NE(log.find(saves_->LastError()), std::string::npos) << log;
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 100);

    // A folder that cannot be made (a file has its name).
    const std::string blocked = root_ + "/Blocked";
    WriteFile(blocked, "not a folder");
    SaveManager elsewhere(blocked + "/");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(elsewhere.SaveToNewSlot());
    EXPECT_FALSE(elsewhere.SaveToFile(blocked + "/Save07.ivsv"));
    log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(elsewhere.LastError().find(blocked + "/Save07.ivsv"), std::string::npos) << elsewhere.LastError();
    EXPECT_NE(log.find("save folder " + blocked + "/ cannot be made"), std::string::npos) << log;
    EXPECT_NE(log.find(elsewhere.LastError()), std::string::npos) << log;
}

TEST_F(SaveManagerTest, DamagedSaveFilesAreRefusedByName) {
    ASSERT_TRUE(saves_->SaveToNewSlot()) << saves_->LastError();
    const std::string good = ReadFile(saves_->SlotPath(0));
    struct Damage {
        const char* fault;
        std::string bytes;
    };
    std::vector<Damage> damages = {
        {"40 bytes long", good.substr(0, 40)},
        {"longer than", good + "x"},
        {"time stamp", good.substr(0, 8) + "-" + good.substr(9)},
        {"does not end", good.substr(0, 39) + "7" + good.substr(40)},
        {"not a digit", good.substr(0, 30) + "x" + good.substr(31)},
    };
    std::vector<std::string> damagedPaths;
    for (size_t i = 0; i < damages.size(); ++i) {
        const std::string path = saves_->SlotPath(static_cast<int32_t>(10 + i));
        damagedPaths.push_back(path);
        WriteFile(path, damages[i].bytes);
        SaveEntry entry;
        std::string error;
        EXPECT_FALSE(SaveManager::ReadSaveFile(path, entry, error)) << damages[i].fault;
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(damages[i].fault), std::string::npos) << error;
    }
    // Something else in the folder is passed over without a word.
    WriteFile(folder_ + "notes.txt", "IVS");

    // The listing keeps the good save and names each damaged file once.
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ListedPaths(), std::vector<std::string>{saves_->SlotPath(0)});
    const std::string log = ::testing::internal::GetCapturedStderr();
    for (const std::string& path : damagedPaths) {
        const size_t at = log.find(path);
        EXPECT_NE(at, std::string::npos) << log;
        EXPECT_EQ(log.find(path, at + 1), std::string::npos) << log;
    }
    EXPECT_EQ(log.find("notes.txt"), std::string::npos) << log;
}

TEST_F(SaveManagerTest, LoadRefusesAFileDamagedSinceTheListing) {
    ASSERT_TRUE(saves_->SaveToNewSlot()) << saves_->LastError();
    const std::string path = saves_->SlotPath(0);
    const std::string good = ReadFile(path);
    struct Case {
        const char* fault;
        std::string bytes;
    };
    const Case cases[] = {
        {"bytes long", good.substr(0, 63)},
        // Well formed, but its digits are no password (sub tank 0 at 29
        // units).
        {"sub tank 0", good.substr(0, 23) + "0166249565029101" + good.substr(39)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        WriteFile(path, good);
        ASSERT_EQ(ListedPaths().size(), 1u);
        WriteFile(path, c.bytes);
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(saves_->LoadSave(0));
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(saves_->LastError().find(path), std::string::npos) << saves_->LastError();
        EXPECT_NE(saves_->LastError().find(c.fault), std::string::npos) << saves_->LastError();
        EXPECT_NE(log.find(saves_->LastError()), std::string::npos) << log;
    }
    EXPECT_FALSE(saves_->LoadSave(5));
    EXPECT_EQ(gStageSelects, 0);
    EXPECT_TRUE(progress_.applied.empty());
}

TEST_F(SaveManagerTest, PasswordsComeFromAndGoToThePlayer) {
    progress_.record = MakeRecord(0x01, 0.5f, 0, 0, 0, 0x02, 0x04, 0x0008);
    saves_->MakePassword();
    EXPECT_EQ(saves_->CurrentPassword(), SaveManager::EncodePassword(progress_.record));

    // A typed password goes to the player as it is, with no gear switch.
    const std::string typed = SaveManager::EncodePassword(MakeRecord(0x0F, 1, 1, 1, 1, 0xFF, 0x1F, 0x07FF));
    ASSERT_TRUE(saves_->ApplyPasswordText(typed)) << saves_->LastError();
    ASSERT_EQ(progress_.applied.size(), 1u);
    EXPECT_EQ(progress_.applied[0].heartTankBits, 0xFF);
    EXPECT_EQ(saves_->CurrentPassword(), typed);
    EXPECT_EQ(gStageSelects, 0);

    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(saves_->ApplyPasswordText("123"));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Password refused"), std::string::npos) << log;
    EXPECT_NE(saves_->LastError().find("Password refused"), std::string::npos);
    EXPECT_EQ(progress_.applied.size(), 1u);
    EXPECT_EQ(saves_->CurrentPassword(), typed);

    // No player, or one without progress: an empty record.
    const std::string empty = SaveManager::EncodePassword(ProgressRecord{});
    engine_.ShutDown(Managed::Entities);
    saves_->MakePassword();
    EXPECT_EQ(saves_->CurrentPassword(), empty);
    EXPECT_TRUE(saves_->ApplyPasswordText(typed));
    engine_.BootEntities(std::make_unique<PlayerEntity>());
    saves_->MakePassword();
    EXPECT_EQ(saves_->CurrentPassword(), empty);
}

// A writer killed after the first bytes of a save (the write hook stops it
// there, without any waiting) leaves the previous save whole and loadable.
TEST_F(SaveManagerTest, SaveKilledMidWriteLeavesTheOldSaveIntact) {
    const ProgressRecord old = MakeRecord(0x03, 1, 1, 0, 0, 0x01, 0x01, 0x0001);
    progress_.record = old;
    ASSERT_TRUE(saves_->SaveToNewSlot()) << saves_->LastError();
    const std::string path = saves_->SlotPath(0);
    const std::string before = ReadFile(path);
    progress_.record = MakeRecord(0x0F, 1, 1, 1, 1, 0xFF, 0x1F, 0x07FF);

    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A child that never reaches the hook must not hang the test.
        alarm(30);
        saves_->SetWriteHook([](const std::string&) { raise(SIGKILL); });
        saves_->SaveToFile(path);
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;

    // Killed with the start of the new save beside the old one.
    EXPECT_EQ(ReadFile(path + ".tmp").substr(0, 4), "IVSV");
    EXPECT_EQ(ReadFile(path), before);
    ASSERT_EQ(ListedPaths(), std::vector<std::string>{path});
    EXPECT_EQ(saves_->Saves()[0].password, SaveManager::EncodePassword(old));
    ASSERT_TRUE(saves_->LoadSave(0)) << saves_->LastError();
    ASSERT_EQ(progress_.applied.size(), 1u);
    EXPECT_EQ(progress_.applied[0].subTankBits, 0x03);

    // The next save of that slot replaces it whole.
    ASSERT_TRUE(saves_->SaveToFile(path)) << saves_->LastError();
    EXPECT_EQ(ReadFile(path).substr(23, 16), SaveManager::EncodePassword(progress_.record));
    EXPECT_FALSE(fs::exists(path + ".tmp"));
}

// The game's own load script runs cleanly with the engine's functions,
// whatever player there is.
TEST_F(SaveManagerTest, TheGamesLoadScriptRuns) {
    RegisterAllScriptFamilies(GetLuaManager()->GetLuaState());
    Debug_PushPrint(true, "load script\n");
    ::testing::internal::CaptureStderr();
    const bool ran = GetLuaManager()->ExecuteFile(IRONVALE_GAME_DIR "/Data/Scripts/GameLoad.lua");
    const std::string log = ::testing::internal::GetCapturedStderr();
    Debug_ResetForTests();
    EXPECT_TRUE(ran) << log;
    EXPECT_NE(log.find("GameLoad.lua: save loaded"), std::string::npos) << log;
}

}  // namespace
