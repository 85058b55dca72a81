#pragma once
// The player's lasting progress between runs: 16-digit passwords, and save
// slots in a folder ("Saves/"), each holding a password with its time stamp
// and a raw copy of the progress record. One instance, reached through the
// global state; the pause screen's save and password pages and the debug
// menu drive it.

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "entity/PlayerProgress.h"

struct SaveEntry {
    std::string path;
    // "YYYY:MM:DD:hh:mm:ss", the month counted from 00.
    std::string timeStamp;
    // 16 digits.
    std::string password;
    ProgressRecord record;
};

class SaveManager {
public:
    explicit SaveManager(std::string folder = "Saves/");

    // --- Passwords (pure).
    // 16 zero-padded digits; fills are rounded to the nearest 1/28.
    static std::string EncodePassword(const ProgressRecord& record);
    // False, with a message in `error`, for text that is not a password
    // this system could have made.
    static bool DecodePassword(const std::string& text, ProgressRecord& out, std::string& error);
    // Percentage of set bits (can exceed 100).
    static int32_t Completion(const ProgressRecord& record);

    // The player's record packed into the current password (logged).
    void MakePassword();
    const std::string& CurrentPassword() const { return password_; }
    // Decodes `text` and hands it to the player; false (and a message in
    // the log) when the password is refused.
    bool ApplyPasswordText(const std::string& text);

    // --- Save files.
    // Scans the folder; the list runs opposite to the scan order.
    void ListSaves();
    const std::vector<SaveEntry>& Saves() const { return saves_; }
    // The lowest free slot of 00 to 99. False (with a message) when all are
    // taken or the write fails.
    bool SaveToNewSlot();
    // Writes a save of the player's current progress to `path`, through a
    // temporary file renamed over it. False (with a message) on failure.
    bool SaveToFile(const std::string& path);
    // Reads and checks one save file; false with a message naming the file.
    static bool ReadSaveFile(const std::string& path, SaveEntry& out, std::string& error);
    static bool IsSaveFile(const std::string& path);
    // Loads entry `index` of the list: the stage select, the decoded
    // progress, then "Data/Scripts/GameLoad.lua". False when refused.
    bool LoadSave(size_t index);

    const std::string& Folder() const { return folder_; }
    // The message of the last failure, for the screens to show.
    const std::string& LastError() const { return lastError_; }

    // --- File format.
    static constexpr int32_t kSlotCount = 100;
    static constexpr size_t kFileSize = 64;
    // Slot 0 to 99 of the folder: "<folder>Save%02i.ivsv".
    std::string SlotPath(int32_t slot) const;
    // "YYYY:MM:DD:hh:mm:ss" of a local time, the month counted from 00;
    // always 19 characters (out-of-range fields are clamped).
    static std::string FormatTimeStamp(const std::tm& when);

    // --- Seams.
    // Where a save's time stamp comes from: the local time now, unless a
    // test installs its own clock (a null clock puts the default back).
    using Clock = std::function<std::tm()>;
    void SetClock(Clock clock);
    // Called while a save is being written, after the first bytes of the
    // temporary file are on disk and before the rest: a test stops the
    // writer there to show the old save survives.
    using WriteHook = std::function<void(const std::string& tempPath)>;
    void SetWriteHook(WriteHook hook) { writeHook_ = std::move(hook); }
    // The script LoadSave runs (relative to the game's folder).
    void SetLoadScript(std::string path) { loadScript_ = std::move(path); }
    const std::string& LoadScript() const { return loadScript_; }

private:
    // Logs `message` and keeps it for LastError; always false.
    bool Fail(std::string message);
    // Packs `record` into the current password, with its log lines.
    void MakePasswordFrom(const ProgressRecord& record);

    std::string folder_;
    std::string password_ = "0000000000000000";
    std::vector<SaveEntry> saves_;
    std::string lastError_;
    Clock clock_;
    WriteHook writeHook_;
    std::string loadScript_ = "Data/Scripts/GameLoad.lua";
};
