#include "world/SaveManager.h"

#include <utility>

SaveManager::SaveManager(std::string folder) : folder_(std::move(folder)) {}
std::string SaveManager::EncodePassword(const ProgressRecord&) { return "0000000000000000"; }
bool SaveManager::DecodePassword(const std::string&, ProgressRecord& out, std::string&) {
    out = ProgressRecord{};
    return true;
}
int32_t SaveManager::Completion(const ProgressRecord&) { return 0; }
void SaveManager::MakePassword() {}
bool SaveManager::ApplyPasswordText(const std::string&) { return false; }
void SaveManager::ListSaves() {}
bool SaveManager::SaveToNewSlot() { return false; }
bool SaveManager::SaveToFile(const std::string&) { return false; }
bool SaveManager::ReadSaveFile(const std::string&, SaveEntry&, std::string&) { return false; }
bool SaveManager::IsSaveFile(const std::string&) { return false; }
bool SaveManager::LoadSave(size_t) { return false; }
