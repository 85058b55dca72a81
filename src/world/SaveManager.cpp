#include "world/SaveManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdarg>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

#include "core/DebugPrint.h"
#include "core/GlobalState.h"
#include "entity/EntityManager.h"
#include "entity/PlayerEntity.h"
#include "script/LuaManager.h"

namespace {

// --- Password format. Six bytes b0 (most significant) to b5 make a 48-bit
// number written as 16 decimal digits. The scramble only hides the bit
// layout from the player; its constants are part of the format: changing
// any of them breaks every password already written down.
constexpr size_t kPasswordBytes = 6;
constexpr size_t kPasswordDigits = 16;
constexpr uint64_t kPasswordLimit = uint64_t{1} << 48;
// Every byte is XORed with this first...
constexpr uint8_t kCommonMask = 0xA5;
// ...then these pairs are exchanged in order (a pair of one position does
// nothing, which the format allows)...
constexpr std::array<std::pair<uint8_t, uint8_t>, 8> kExchanges = {{
    {0, 5}, {1, 3}, {2, 2}, {4, 0}, {3, 5}, {1, 1}, {2, 4}, {0, 3},
}};
// ...and each position is XORed with its own mask last.
constexpr std::array<uint8_t, kPasswordBytes> kPositionMasks = {0x3C, 0x96, 0x5B, 0xE1, 0x27, 0xC8};
// A fill is stored in units of 1/28 of a tank (0 to 28, five bits).
constexpr int32_t kFillUnits = 28;

using PasswordBytes = std::array<uint8_t, kPasswordBytes>;

void Scramble(PasswordBytes& b) {
    for (uint8_t& byte : b) byte ^= kCommonMask;
    for (const auto& [x, y] : kExchanges) std::swap(b[x], b[y]);
    for (size_t i = 0; i < kPasswordBytes; ++i) b[i] ^= kPositionMasks[i];
}

void Unscramble(PasswordBytes& b) {
    for (size_t i = 0; i < kPasswordBytes; ++i) b[i] ^= kPositionMasks[i];
    for (auto it = kExchanges.rbegin(); it != kExchanges.rend(); ++it) std::swap(b[it->first], b[it->second]);
    for (uint8_t& byte : b) byte ^= kCommonMask;
}

// Rounded to the nearest unit, so a tank one hair short of full still
// reads full; anything outside 0 to 1 (or not a number) is clamped.
int32_t FillToUnits(float fill) {
    if (!(fill > 0.0f)) return 0;
    if (fill >= 1.0f) return kFillUnits;
    return static_cast<int32_t>(std::lround(fill * static_cast<float>(kFillUnits)));
}

// --- Save file format (64 bytes, little-endian).
constexpr char kMagic[4] = {'I', 'V', 'S', 'V'};
constexpr size_t kStampOffset = 4, kStampLength = 19;
constexpr size_t kPasswordOffset = 23;  // 16 digits and a zero byte
constexpr size_t kRecordOffset = 40;
// The magic and the time stamp: what a save has written when the write
// hook runs.
constexpr size_t kHeaderLength = kPasswordOffset;
static_assert(kRecordOffset + 24 == SaveManager::kFileSize);
// Unfinished writes end in this; the listing passes over them.
constexpr char kTempSuffix[] = ".tmp";

using SaveBytes = std::array<uint8_t, SaveManager::kFileSize>;

void PutU16(uint8_t* at, uint16_t v) {
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
}
void PutU32(uint8_t* at, uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint16_t GetU16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }
uint32_t GetU32(const uint8_t* at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(at[i]) << (8 * i);
    return v;
}

// The record field by field; the padding bytes 1 to 3 stay zero.
void PutRecord(uint8_t* at, const ProgressRecord& r) {
    at[0] = r.subTankBits;
    for (int i = 0; i < 4; ++i) PutU32(at + 4 + 4 * i, std::bit_cast<uint32_t>(r.subTankFills[i]));
    at[20] = r.heartTankBits;
    at[21] = r.upgradeBits;
    PutU16(at + 22, r.progressFlags);
}

// A damaged file may hold any bits in a fill: what the screens draw is kept
// within 0 to 1.
float SaneFill(float fill) {
    if (!(fill > 0.0f)) return 0.0f;
    return std::min(fill, 1.0f);
}

ProgressRecord GetRecord(const uint8_t* at) {
    ProgressRecord r;
    r.subTankBits = at[0];
    for (int i = 0; i < 4; ++i) r.subTankFills[i] = SaneFill(std::bit_cast<float>(GetU32(at + 4 + 4 * i)));
    r.heartTankBits = at[20];
    r.upgradeBits = at[21];
    r.progressFlags = GetU16(at + 22);
    return r;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(const char* text, size_t length) {
    for (size_t i = 0; i < length; ++i)
        if (!IsDigit(text[i])) return false;
    return true;
}

// "dddd:dd:dd:dd:dd:dd".
bool IsTimeStamp(const char* text) {
    for (size_t i = 0; i < kStampLength; ++i) {
        const bool colon = i == 4 || i == 7 || i == 10 || i == 13 || i == 16;
        if (colon ? text[i] != ':' : !IsDigit(text[i])) return false;
    }
    return true;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

PlayerProgress* CurrentProgress() {
    EntityManager* entities = GetEntityManager();
    PlayerEntity* player = entities ? entities->GetPlayer() : nullptr;
    return player ? player->Progress() : nullptr;
}

// What the player carries now; nothing at all when there is no player (or
// it keeps no progress).
ProgressRecord CurrentRecord() {
    PlayerProgress* progress = CurrentProgress();
    return progress ? progress->TakeProgressRecord() : ProgressRecord{};
}

std::tm LocalTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm when{};
    localtime_r(&now, &when);
    return when;
}

std::string Format(const char* format, ...) IV_PRINTF(1, 2);
std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0) std::vsnprintf(out.data(), out.size() + 1, format, args);
    va_end(args);
    return out;
}

// Writes all of `length` bytes, through short writes and interruptions.
bool WriteAll(int fd, const uint8_t* data, size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

// Makes a rename inside `folder` last through a power cut. Best effort: a
// folder that cannot be opened still holds the renamed file.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

SaveManager::SaveManager(std::string folder) : folder_(std::move(folder)) {}

// --- Passwords.

std::string SaveManager::EncodePassword(const ProgressRecord& record) {
    int32_t u[4];
    for (int i = 0; i < 4; ++i) u[i] = FillToUnits(record.subTankFills[i]);
    const uint16_t flags = record.progressFlags;
    PasswordBytes b = {
        static_cast<uint8_t>(((record.subTankBits & 0x0F) << 4) | (u[0] >> 1)),
        static_cast<uint8_t>(((u[0] & 1) << 7) | (u[1] << 2) | (u[2] >> 3)),
        static_cast<uint8_t>(((u[2] & 7) << 5) | u[3]),
        record.heartTankBits,
        // Only upgrades 1 to 5 and progress flags 0 to 10 are carried.
        static_cast<uint8_t>(((record.upgradeBits & 0x1F) << 3) | ((flags >> 8) & 0x07)),
        static_cast<uint8_t>(flags & 0xFF),
    };
    Scramble(b);
    uint64_t number = 0;
    for (uint8_t byte : b) number = (number << 8) | byte;
    return Format("%016" PRIu64, number);
}

bool SaveManager::DecodePassword(const std::string& text, ProgressRecord& out, std::string& error) {
    Debug_Print("Entered password: %s\n", text.c_str());
    Debug_Print("Unscrambled to %s\n", text.c_str());
    if (text.size() != kPasswordDigits) {
        error = Format("Password refused: it has %zu characters, a password is %zu digits.", text.size(),
                       kPasswordDigits);
        return false;
    }
    if (!AllDigits(text.data(), text.size())) {
        error = Format("Password refused: \"%s\" holds a character that is not a digit.", text.c_str());
        return false;
    }
    uint64_t number = 0;
    for (char c : text) number = number * 10 + static_cast<uint64_t>(c - '0');
    std::printf("Numerical: %016" PRIu64 "\n", number);
    if (number >= kPasswordLimit) {
        error = Format("Password refused: %s is too large to be a password.", text.c_str());
        return false;
    }

    PasswordBytes b;
    for (size_t i = 0; i < kPasswordBytes; ++i)
        b[i] = static_cast<uint8_t>(number >> (8 * (kPasswordBytes - 1 - i)));
    Unscramble(b);
    const int32_t units[4] = {
        ((b[0] << 1) & 31) | (b[1] >> 7),
        (b[1] >> 2) & 31,
        ((b[1] << 3) & 31) | (b[2] >> 5),
        b[2] & 31,
    };
    // Five bits hold up to 31, but no tank is fuller than 28 units: such a
    // password was mistyped, not made here.
    for (int i = 0; i < 4; ++i) {
        if (units[i] > kFillUnits) {
            error = Format("Password refused: %s is not a valid password (sub tank %i would hold %i of %i units).",
                           text.c_str(), i, units[i], kFillUnits);
            return false;
        }
    }

    ProgressRecord r;
    r.subTankBits = static_cast<uint8_t>(b[0] >> 4);
    Debug_Print("Subtanks total: %i\n", r.subTankBits);
    for (int i = 0; i < 4; ++i) {
        r.subTankFills[i] = std::clamp(static_cast<float>(units[i]) / static_cast<float>(kFillUnits), 0.0f, 1.0f);
        Debug_Print("Subtank fill %i: %f\n", i, static_cast<double>(r.subTankFills[i]));
    }
    r.heartTankBits = b[3];
    Debug_Print("Heart tanks: %i\n", r.heartTankBits);
    r.upgradeBits = static_cast<uint8_t>(b[4] >> 3);
    Debug_Print("Upgrades: %i\n", r.upgradeBits);
    r.progressFlags = static_cast<uint16_t>(((b[4] << 8) & 0x7FF) | b[5]);
    Debug_Print("Progress: %i - %i %i\n", r.progressFlags, b[4] & 7, b[5]);
    out = r;
    return true;
}

int32_t SaveManager::Completion(const ProgressRecord& record) {
    const int32_t count = std::popcount(static_cast<unsigned>(record.subTankBits & 0x0F)) +
                          std::popcount(static_cast<unsigned>(record.heartTankBits)) +
                          std::popcount(static_cast<unsigned>(record.upgradeBits)) +
                          std::popcount(static_cast<unsigned>(record.progressFlags));
    return count * 100 / 24;
}

void SaveManager::MakePassword() { MakePasswordFrom(CurrentRecord()); }

void SaveManager::MakePasswordFrom(const ProgressRecord& record) {
    const uint16_t flags = record.progressFlags;
    Debug_Print("Progress flags: %i - %i %i\n", flags, flags >> 8, flags & 0xFF);
    password_ = EncodePassword(record);
    Debug_ForcePrint("Password was: %s\n", password_.c_str());
}

bool SaveManager::ApplyPasswordText(const std::string& text) {
    ProgressRecord record;
    std::string error;
    if (!DecodePassword(text, record, error)) return Fail(error);
    lastError_.clear();
    password_ = text;
    if (PlayerProgress* progress = CurrentProgress()) progress->ApplyPassword(record);
    return true;
}

// --- Save files.

std::string SaveManager::SlotPath(int32_t slot) const { return JoinPath(folder_, Format("Save%02i.ivsv", slot)); }

std::string SaveManager::FormatTimeStamp(const std::tm& when) {
    auto two = [](int v) { return std::clamp(v, 0, 99); };
    return Format("%04i:%02i:%02i:%02i:%02i:%02i", std::clamp(when.tm_year + 1900, 0, 9999), two(when.tm_mon),
                  two(when.tm_mday), two(when.tm_hour), two(when.tm_min), two(when.tm_sec));
}

void SaveManager::SetClock(Clock clock) { clock_ = std::move(clock); }

bool SaveManager::Fail(std::string message) {
    Debug_ForcePrint("%s\n", message.c_str());
    lastError_ = std::move(message);
    return false;
}

bool SaveManager::IsSaveFile(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char magic[sizeof(kMagic)];
    const bool ok =
        std::fread(magic, 1, sizeof(magic), f) == sizeof(magic) && !std::memcmp(magic, kMagic, sizeof(kMagic));
    std::fclose(f);
    return ok;
}

bool SaveManager::ReadSaveFile(const std::string& path, SaveEntry& out, std::string& error) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = Format("Save file %s cannot be opened: %s.", path.c_str(), std::strerror(errno));
        return false;
    }
    // One byte more than a save, to tell a longer file apart.
    uint8_t bytes[kFileSize + 1];
    const size_t got = std::fread(bytes, 1, sizeof(bytes), f);
    const bool readError = std::ferror(f) != 0;
    std::fclose(f);

    const char* text = reinterpret_cast<const char*>(bytes);
    if (readError) {
        error = Format("Save file %s cannot be read.", path.c_str());
    } else if (got < sizeof(kMagic) || std::memcmp(bytes, kMagic, sizeof(kMagic)) != 0) {
        error = Format("Save file %s is no save: it does not start with \"IVSV\".", path.c_str());
    } else if (got < kFileSize) {
        error = Format("Save file %s is damaged: it is %zu bytes long, a save is %zu.", path.c_str(), got, kFileSize);
    } else if (got > kFileSize) {
        error = Format("Save file %s is damaged: it is longer than the %zu bytes of a save.", path.c_str(), kFileSize);
    } else if (!IsTimeStamp(text + kStampOffset)) {
        error = Format("Save file %s is damaged: its time stamp is not \"YYYY:MM:DD:hh:mm:ss\".", path.c_str());
    } else if (bytes[kPasswordOffset + kPasswordDigits] != 0) {
        error = Format("Save file %s is damaged: its password does not end after %zu digits.", path.c_str(),
                       kPasswordDigits);
    } else if (!AllDigits(text + kPasswordOffset, kPasswordDigits)) {
        error = Format("Save file %s is damaged: its password holds a character that is not a digit.", path.c_str());
    } else {
        out.path = path;
        out.timeStamp.assign(text + kStampOffset, kStampLength);
        out.password.assign(text + kPasswordOffset, kPasswordDigits);
        out.record = GetRecord(bytes + kRecordOffset);
        return true;
    }
    return false;
}

void SaveManager::ListSaves() {
    namespace fs = std::filesystem;
    saves_.clear();
    std::error_code ec;
    fs::directory_iterator it(folder_.empty() ? fs::path(".") : fs::path(folder_), ec);
    if (ec) {
        Debug_Print("No saves: the folder %s cannot be read (%s)\n", folder_.c_str(), ec.message().c_str());
        return;
    }
    // Sorted by name: directory order differs between file systems, and the
    // list must not.
    std::vector<std::string> names;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        std::string name = it->path().filename().string();
        if (name.ends_with(kTempSuffix)) continue;
        names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string path = JoinPath(folder_, name);
        if (!IsSaveFile(path)) continue;
        SaveEntry entry;
        std::string error;
        if (!ReadSaveFile(path, entry, error)) {
            Debug_ForcePrint("%s\n", error.c_str());
            continue;
        }
        // Each new entry goes in front: the list runs opposite to the scan.
        saves_.insert(saves_.begin(), std::move(entry));
    }
}

bool SaveManager::SaveToNewSlot() {
    // A folder that cannot be made would make every slot look taken.
    if (!folder_.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder_, ec);
        if (ec)
            return Fail(Format("Cannot save: the save folder %s cannot be made (%s).", folder_.c_str(),
                               ec.message().c_str()));
    }
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        const std::string path = SlotPath(slot);
        struct stat st;
        // Only a slot that is certainly empty is used: a file that is there
        // but cannot be read is still somebody's save.
        if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) return SaveToFile(path);
    }
    return Fail(Format("Cannot save: all %i save slots in %s are taken; delete a save to make room.", kSlotCount,
                       folder_.c_str()));
}

bool SaveManager::SaveToFile(const std::string& path) {
    namespace fs = std::filesystem;
    const std::string folder = fs::path(path).parent_path().string();
    if (!folder.empty()) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec)
            return Fail(
                Format("Cannot save to %s: the folder cannot be made (%s).", path.c_str(), ec.message().c_str()));
    }

    SaveBytes bytes{};
    std::memcpy(bytes.data(), kMagic, sizeof(kMagic));
    const std::string stamp = FormatTimeStamp(clock_ ? clock_() : LocalTimeNow());
    std::memcpy(bytes.data() + kStampOffset, stamp.data(), kStampLength);
    const ProgressRecord record = CurrentRecord();
    MakePasswordFrom(record);
    std::memcpy(bytes.data() + kPasswordOffset, password_.data(), kPasswordDigits);
    bytes[kPasswordOffset + kPasswordDigits] = 0;
    PutRecord(bytes.data() + kRecordOffset, record);

    // The old save is replaced only by a complete new one: the bytes go to
    // a file beside it, reach the disk, and then take its name in one step.
    const std::string temp = path + kTempSuffix;
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Fail(Format("Cannot save to %s: %s.", path.c_str(), std::strerror(errno)));
    bool ok = WriteAll(fd, bytes.data(), kHeaderLength);
    if (ok && writeHook_) writeHook_(temp);
    ok = ok && WriteAll(fd, bytes.data() + kHeaderLength, kFileSize - kHeaderLength) && ::fsync(fd) == 0;
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return Fail(Format("Cannot save to %s: %s.", path.c_str(), std::strerror(error)));
    }
    SyncFolder(folder);
    lastError_.clear();
    Debug_Print("Saved to %s\n", path.c_str());
    return true;
}

bool SaveManager::LoadSave(size_t index) {
    if (index >= saves_.size())
        return Fail(Format("Cannot load save %zu: the list holds %zu saves.", index, saves_.size()));
    // The file is read again: it may have changed since the list was made.
    SaveEntry entry;
    std::string error;
    if (!ReadSaveFile(saves_[index].path, entry, error)) return Fail(error);
    Debug_ForcePrint("Running save: %s\n", entry.timeStamp.c_str());
    ProgressRecord record;
    if (!DecodePassword(entry.password, record, error))
        return Fail(Format("Save file %s cannot be loaded: %s", entry.path.c_str(), error.c_str()));
    lastError_.clear();
    password_ = entry.password;
    saves_[index] = entry;

    SwitchToStageSelect();
    if (PlayerProgress* progress = CurrentProgress()) progress->ApplyPassword(record);
    if (LuaManager* lua = GetLuaManager()) lua->ExecuteFile(loadScript_.c_str());
    return true;
}
