#pragma once
// Stand-ins for the title and stage-select tests: a player whose progress
// writes down what the menus ask of it, and an audio manager that tells
// which registered names were played.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "entity/PlayerEntity.h"
#include "platform/AudioManager.h"
#include "support/InertProgress.h"
#include "support/RecordingAudioBackend.h"

namespace menu_fakes {

// Writes down the calls the menus make; everything else is inert.
class FakeProgress : public InertProgress {
public:
    std::vector<std::string> calls;

    void ApplyPassword(const ProgressRecord&) override { calls.push_back("ApplyPassword"); }
    void ResetToBaseState() override { calls.push_back("ResetToBaseState"); }
    void SelectWeapon(int32_t slot) override { calls.push_back("SelectWeapon " + std::to_string(slot)); }
    bool IsRirudarur() const override { return rirudarur; }
    void SetRirudarur(bool on) override { rirudarur = on; }
    void SetRespawnPoint(float x, float y) override {
        respawnX = x;
        respawnY = y;
    }

    bool rirudarur = true;
    float respawnX = 0.0f, respawnY = 0.0f;
};

class FakePlayer : public PlayerEntity {
public:
    uint16_t flags = 0;
    FakeProgress progress;
    std::vector<std::string> locksRemoved;

    uint16_t GetProgressFlags() const override { return flags; }
    void SetProgressFlags(uint16_t f) override { flags = f; }
    void RemoveControlLock(const char* name) override { locksRemoved.emplace_back(name); }
    PlayerProgress* Progress() override { return &progress; }
};

// An audio manager over a recording back end with `music` and `sounds`
// registered (each file named as its package), and the names played since
// the last Take.
class AudioLog {
public:
    AudioLog(const std::vector<std::string>& music, const std::vector<std::string>& sounds) {
        auto backend = std::make_unique<RecordingAudioBackend>();
        backend->mirror = &calls_;
        manager_ = std::make_unique<AudioManager>(std::move(backend), AudioManager::Blocks{});
        manager_->Boot();
        for (const std::string& name : music) manager_->Register(name.c_str(), "AsMusic", "AsStream", name.c_str());
        for (const std::string& name : sounds) manager_->Register(name.c_str(), "AsSound", "AsSample", name.c_str());
        // "LoadSample NAME -> HANDLE" and "LoadStream NAME -> HANDLE".
        for (const std::string& call : calls_) {
            const size_t arrow = call.rfind(" -> ");
            const size_t space = call.find(' ');
            if (arrow == std::string::npos || space == std::string::npos) continue;
            names_[call.substr(arrow + 4)] = call.substr(space + 1, arrow - space - 1);
        }
        calls_.clear();
    }
    // Handed to the test engine; the log outlives it.
    std::unique_ptr<AudioManager> TakeManager() { return std::move(manager_); }

    // The names started (sounds and music) since the last call.
    std::vector<std::string> TakePlayed() {
        std::vector<std::string> played;
        for (const std::string& call : calls_) {
            const bool sample = call.rfind("PlaySample ", 0) == 0, stream = call.rfind("PlayStream ", 0) == 0;
            if (!sample && !stream) continue;
            const size_t from = call.find(' ') + 1;
            played.push_back(names_[call.substr(from, call.find(' ', from) - from)]);
        }
        calls_.clear();
        return played;
    }

private:
    std::vector<std::string> calls_;
    std::map<std::string, std::string> names_;
    std::unique_ptr<AudioManager> manager_;
};

}  // namespace menu_fakes
