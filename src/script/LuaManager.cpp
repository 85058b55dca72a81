#include "script/LuaManager.h"

#include "core/DebugPrint.h"
#include "script/LuaBinding.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <sys/stat.h>

namespace {

// A file's bytes may change without its stamp changing only within one step
// of the file system's clock (a few milliseconds here, two seconds on the
// coarsest file systems): a file whose times are younger than this has its
// bytes compared too.
constexpr int64_t kFileTimeStep = 2'000'000'000;

int64_t RealTimeNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// 64-bit FNV-1a of a file's bytes, read in pieces; false when it cannot be
// read. Only compared with an earlier hash of the same path.
bool HashFile(const char* path, uint64_t* hash) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    uint64_t h = 14695981039346656037ull;
    unsigned char buffer[16384];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        for (size_t i = 0; i < got; ++i) h = (h ^ buffer[i]) * 1099511628211ull;
    }
    const bool ok = !std::ferror(file);
    std::fclose(file);
    *hash = h;
    return ok;
}

// A loaded main chunk starts with the globals as its _ENV. A kept function
// is run again instead of loaded again, and a script may have assigned its
// _ENV on an earlier run: put the globals back, as a fresh load would. A
// load sets the first upvalue of a function that has exactly one, which a
// chunk compiled from source always is; a binary chunk from disk may not be.
bool HasOneUpvalue(lua_State* L) {
    if (!lua_getupvalue(L, -1, 1)) return false;
    lua_pop(L, 1);
    if (!lua_getupvalue(L, -1, 2)) return true;
    lua_pop(L, 1);
    return false;
}

void RestoreEnvironment(lua_State* L) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    if (!lua_setupvalue(L, -2, 1)) lua_pop(L, 1);
}

// lua_dump writer: appends the binary chunk to a string.
int AppendToString(lua_State*, const void* data, size_t size, void* out) {
    static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
    return 0;
}

// Compiles `source` and keeps its binary form; leaves the stack as it was.
// On failure returns false with Lua's message in *error.
bool Compile(lua_State* L, const std::string& source, std::string* compiled, std::string* error) {
    if (luaL_loadbufferx(L, source.data(), source.size(), "Tarball Chunk", "t") != LUA_OK) {
        const char* message = lua_tostring(L, -1);
        if (error) *error = message ? message : "(no message)";
        lua_pop(L, 1);
        return false;
    }
    compiled->clear();
    lua_dump(L, AppendToString, compiled);
    lua_pop(L, 1);
    return true;
}

}  // namespace

LuaManager::LuaManager() : fileClock_(RealTimeNanoseconds) {
    L_ = luaL_newstate();
    luaL_openlibs(L_);
    macros_.SetCaseSensitive(false);
    RegisterLuaManagerFunctions(L_, this);
}

LuaManager::~LuaManager() {
    if (L_) lua_close(L_);
}

bool LuaManager::ExecuteFile(const char* path) {
    if (!LoadScript(path)) return false;
    return RunLoaded();
}

bool LuaManager::ExecuteLuaFile(const char* path, const std::vector<Argument>& arguments) {
    SetArgumentCount(static_cast<int>(arguments.size()));
    for (const Argument& arg : arguments) {
        switch (arg.kind) {
            case Argument::Kind::Number: AddArgument(arg.number); break;
            case Argument::Kind::String: AddArgument(arg.text.c_str()); break;
            default:
                std::fprintf(stderr, "LuaManager::ExecuteLuaFile:  Error, cannot resolve type %s\n",
                             arg.typeLetter.c_str());
                break;
        }
    }
    return ExecuteFile(path);
}

bool LuaManager::LoadScript(const char* path) {
    if (!path) return false;
    // Measured once: the lookups and the call stack entry all use it.
    const std::string_view view(path);
    if (tarballOpen_ && !loadFromDiskOnce_) {
        switch (LoadFromTarball(view)) {
            case TarballLoad::Loaded: return true;
            case TarballLoad::Failed: return false;
            case TarballLoad::NotFound: break;
        }
    } else {
        loadFromDiskOnce_ = false;
    }
    return LoadFromDisk(view);
}

void LuaManager::PushCallStack(std::string_view path) {
    if (callDepth_ == static_cast<int>(callStack_.size())) callStack_.emplace_back(path);
    else callStack_[static_cast<size_t>(callDepth_)].assign(path);
    ++callDepth_;
}

void LuaManager::SetFileClock(std::function<int64_t()> clock) {
    fileClock_ = clock ? std::move(clock) : std::function<int64_t()>(RealTimeNanoseconds);
}

// The kept function of a file serves every run of the tick it was looked at
// in. The first run after that looks again: an unchanged stamp (and, for a
// recent file, unchanged bytes) keeps it; anything else loads the file anew
// through Lua's own loader, so its messages and chunk name are Lua's. A file
// that fails to load is forgotten, and every run tries it again and says why.
bool LuaManager::LoadFromDisk(std::string_view path) {
    auto it = diskScripts_.find(path);
    if (it != diskScripts_.end() && tick_ != 0 && it->second.checkedTick == tick_) {
        lua_rawgeti(L_, LUA_REGISTRYINDEX, it->second.functionRef);
        if (it->second.oneUpvalue) RestoreEnvironment(L_);
        PushCallStack(path);
        return true;
    }

    // The clock is read before the file, so a file called settled cannot
    // have been written in the same time step after being looked at.
    const int64_t now = fileClock_();
    struct stat info{};
    const bool statted = ::stat(path.data(), &info) == 0 && S_ISREG(info.st_mode);
    FileStamp stamp;
    if (statted) {
        stamp.device = static_cast<uint64_t>(info.st_dev);
        stamp.inode = static_cast<uint64_t>(info.st_ino);
        stamp.size = static_cast<int64_t>(info.st_size);
        stamp.modified = static_cast<int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
        stamp.changed = static_cast<int64_t>(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec;
    }
    const bool recent = now - std::max(stamp.modified, stamp.changed) < kFileTimeStep;

    uint64_t hash = 0;
    bool hashed = false;
    if (it != diskScripts_.end() && statted) {
        // A settled file with its old stamp is the old file. Otherwise its
        // bytes decide: a file saved again unchanged (or a checkout that
        // touched it) is not compiled again.
        DiskScript& script = it->second;
        bool same = script.stamp == stamp && !script.recent;
        if (!same) {
            hashed = HashFile(path.data(), &hash);
            same = hashed && hash == script.contentHash;
        }
        if (same) {
            script.stamp = stamp;
            script.recent = recent;
            script.checkedTick = tick_;
            lua_rawgeti(L_, LUA_REGISTRYINDEX, script.functionRef);
            if (script.oneUpvalue) RestoreEnvironment(L_);
            PushCallStack(path);
            return true;
        }
    }

    // The bytes are hashed before Lua reads them (the stamp was taken before
    // both): should the file change in between, the next look sees it.
    if (statted && !hashed) hashed = HashFile(path.data(), &hash);
    const bool loaded = luaL_loadfilex(L_, path.data(), nullptr) == LUA_OK;
    // Loading may run Lua code (a finalizer) that runs other scripts.
    it = diskScripts_.find(path);
    if (!loaded) {
        const char* message = lua_tostring(L_, -1);
        Report(Mute::WhenSilenced, "Lua Error during Loading: %s\n", message ? message : "(no message)");
        lua_pop(L_, 1);
        if (it != diskScripts_.end()) {
            luaL_unref(L_, LUA_REGISTRYINDEX, it->second.functionRef);
            diskScripts_.erase(it);
        }
        return false;
    }
    ++compileCount_;
    if (!statted || !hashed) {
        // Read, but not as a plain file that can be looked at again (a pipe,
        // or a file that went away in between): run it, keep nothing.
        if (it != diskScripts_.end()) {
            luaL_unref(L_, LUA_REGISTRYINDEX, it->second.functionRef);
            diskScripts_.erase(it);
        }
        PushCallStack(path);
        return true;
    }
    if (it == diskScripts_.end()) {
        if (diskScripts_.size() >= kMaxRememberedPaths) {
            // Make room by forgetting the file run longest ago.
            auto oldest = std::min_element(diskScripts_.begin(), diskScripts_.end(), [](const auto& a, const auto& b) {
                return a.second.checkedTick < b.second.checkedTick;
            });
            luaL_unref(L_, LUA_REGISTRYINDEX, oldest->second.functionRef);
            diskScripts_.erase(oldest);
        }
        it = diskScripts_.emplace(path, DiskScript{}).first;
    }
    DiskScript& script = it->second;
    // The old function may still be running (a script that runs itself):
    // the Lua stack holds it, the registry need not.
    luaL_unref(L_, LUA_REGISTRYINDEX, script.functionRef);
    lua_pushvalue(L_, -1);
    script.functionRef = luaL_ref(L_, LUA_REGISTRYINDEX);
    script.stamp = stamp;
    script.contentHash = hash;
    script.recent = recent;
    script.checkedTick = tick_;
    script.oneUpvalue = HasOneUpvalue(L_);
    PushCallStack(path);
    return true;
}

bool LuaManager::HasScript(const char* path) const {
    if (!path) return false;
    if (tarballOpen_ && !loadFromDiskOnce_) {
        const std::string name = NormalizeScriptPath(path);
        auto it = std::lower_bound(chunks_.begin(), chunks_.end(), name,
                                   [](const TarballChunk& c, const std::string& n) { return c.name < n; });
        if (it != chunks_.end() && it->name == name) return true;
    }
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    std::fclose(file);
    return true;
}

// A chunk that is not in the archive falls through to the disk (with a
// message). A chunk that is there but does not compile reports its syntax
// error and fails: loading a file from disk instead would run something
// other than what the archive holds.
// A path is resolved to its chunk once (normalised, then a binary search);
// later runs of the same path find the chunk index by a hash lookup.
LuaManager::TarballLoad LuaManager::LoadFromTarball(std::string_view path) {
    auto found = archiveIndex_.find(path);
    if (found == archiveIndex_.end()) {
        const std::string name = NormalizeScriptPath(std::string(path));
        auto chunk = std::lower_bound(chunks_.begin(), chunks_.end(), name,
                                      [](const TarballChunk& c, const std::string& n) { return c.name < n; });
        const int index = (chunk == chunks_.end() || chunk->name != name) ? -1
                                                                          : static_cast<int>(chunk - chunks_.begin());
        if (archiveIndex_.size() >= kMaxRememberedPaths) archiveIndex_.clear();
        found = archiveIndex_.emplace(path, index).first;
    }
    if (found->second < 0) {
        Report(Mute::WhenSilenced, "Could not load file in tarball %s\n", path.data());
        return TarballLoad::NotFound;
    }
    const size_t index = static_cast<size_t>(found->second);
    if (chunks_[index].functionRef != LUA_NOREF) {
        // The archive never changes after boot: the function loaded the
        // first time is the one every later load would make.
        lua_rawgeti(L_, LUA_REGISTRYINDEX, chunks_[index].functionRef);
        RestoreEnvironment(L_);
        PushCallStack(path);
        return TarballLoad::Loaded;
    }
    // Loading may run Lua code (a finalizer) that boots another archive:
    // work on copies, and keep the results only while this one is open.
    const uint64_t boot = bootCount_;
    const char* chunkName = "Tarball Chunk";
    std::string compiled = chunks_[index].compiled;
    if (compiled.empty()) {
        const std::string source = chunks_[index].source;
        std::string error;
        if (!Compile(L_, source, &compiled, &error)) {
            Report(Mute::WhenSilenced, "Lua Error during Loading: %s\n", error.c_str());
            return TarballLoad::Failed;
        }
        ++compileCount_;
        chunkName = "Compiled Chunk";
        if (boot == bootCount_) chunks_[index].compiled = compiled;
    }
    if (luaL_loadbufferx(L_, compiled.data(), compiled.size(), chunkName, "b") != LUA_OK) {
        const char* message = lua_tostring(L_, -1);
        Report(Mute::WhenSilenced, "Lua Error during Loading: %s\n", message ? message : "(no message)");
        lua_pop(L_, 1);
        return TarballLoad::Failed;
    }
    if (boot == bootCount_) {
        lua_pushvalue(L_, -1);
        chunks_[index].functionRef = luaL_ref(L_, LUA_REGISTRYINDEX);
    }
    PushCallStack(path);
    return TarballLoad::Loaded;
}

bool LuaManager::RunLoaded() {
    bool ok = lua_pcall(L_, 0, 0, 0) == LUA_OK;
    if (callDepth_ > 0) --callDepth_;
    if (!ok) {
        const char* message = lua_tostring(L_, -1);
        Report(Mute::WhenSilenced, "Lua Error during Execution: %s\n", message ? message : "(no message)");
        lua_pop(L_, 1);
    }
    return ok;
}

bool LuaManager::ExecuteString(const char* text) {
    if (!text) return false;
    if (luaL_loadbufferx(L_, text, std::strlen(text), "Passed Chunk", "t") != LUA_OK) {
        const char* message = lua_tostring(L_, -1);
        Report(Mute::WhenSilenced, "Lua Error during Loading: %s\n", message ? message : "(no message)");
        lua_pop(L_, 1);
        return false;
    }
    PushCallStack("");
    return RunLoaded();
}

// The slots' strings are kept from one run to the next (a run sets the
// count again), so filling them makes no new string. Slot i is set when
// i < argumentFill_: AddArgument fills them in order.
void LuaManager::SetArgumentCount(int count) {
    argumentCapacity_ = std::max(count, 0);
    argumentFill_ = 0;
    const size_t wanted = static_cast<size_t>(argumentCapacity_);
    // One call with a huge list keeps no huge list of empty strings.
    if (arguments_.size() < wanted) {
        arguments_.resize(wanted);
    } else if (arguments_.size() > std::max<size_t>(wanted, 64)) {
        arguments_.resize(wanted);
        arguments_.shrink_to_fit();
    }
}

void LuaManager::AddArgument(double number) {
    // "%f" of the float. Whole numbers (an auto-script's 1, a checkpoint's
    // number) are written without the formatter, which costs more than the
    // script run they go with; the text is the same.
    const float value = static_cast<float>(number);
    char text[64];
    if (value == std::trunc(value) && std::fabs(value) < 1e9f && !(value == 0.0f && std::signbit(value))) {
        int64_t whole = static_cast<int64_t>(value);
        char digits[16];
        int n = 0;
        const bool negative = whole < 0;
        if (negative) whole = -whole;
        do {
            digits[n++] = static_cast<char>('0' + whole % 10);
            whole /= 10;
        } while (whole != 0);
        char* out = text;
        if (negative) *out++ = '-';
        while (n > 0) *out++ = digits[--n];
        std::memcpy(out, ".000000", 8);
        AddArgumentText(text, static_cast<size_t>(out - text) + 7);
        return;
    }
    const int length = std::snprintf(text, sizeof(text), "%f", static_cast<double>(value));
    AddArgumentText(text, static_cast<size_t>(std::clamp(length, 0, static_cast<int>(sizeof(text)) - 1)));
}

void LuaManager::AddArgument(const char* text) {
    if (!text) text = "";
    AddArgumentText(text, std::strlen(text));
}

void LuaManager::AddArgumentText(const char* text, size_t length) {
    if (argumentFill_ >= argumentCapacity_) return;
    arguments_[static_cast<size_t>(argumentFill_)].assign(text, length);
    ++argumentFill_;
}

const char* LuaManager::GetArgument(int index) const {
    if (index < 0 || index >= argumentFill_) return nullptr;
    return arguments_[static_cast<size_t>(index)].c_str();
}

namespace {

// Run under lua_pcall: a script may have given the globals table an __index
// (or replaced a global by a proxy) that raises.
int GetGlobalOfArgument(lua_State* L) {
    lua_getglobal(L, lua_tostring(L, 1));
    return 1;
}

}  // namespace

bool LuaManager::PushGlobal(const char* name) {
    lua_pushcfunction(L_, GetGlobalOfArgument);
    lua_pushstring(L_, name);
    if (lua_pcall(L_, 1, 1, 0) == LUA_OK) {
        if (!failedGlobalReads_.empty()) failedGlobalReads_.erase(name);
        return true;
    }
    // Reported once until a read of the name works again: engine code reads
    // some globals every tick.
    if (failedGlobalReads_.insert(name).second) {
        const char* message = lua_tostring(L_, -1);
        std::fprintf(stderr, "LuaManager: Error, reading the global %s failed (taken as unset): %s\n", name,
                     message ? message : "(no message)");
    }
    lua_pop(L_, 1);
    lua_pushnil(L_);
    return false;
}

float LuaManager::GetGlobalNumber(const char* name) {
    if (!name) return 0.0f;
    float value = 0.0f;
    if (PushGlobal(name)) {
        if (lua_type(L_, -1) == LUA_TNUMBER) value = static_cast<float>(lua_tonumber(L_, -1));
        else std::fprintf(stderr, "LuaManager: Error, could not resolve %s as a number.\n", name);
    }
    lua_pop(L_, 1);
    return value;
}

float LuaManager::GetGlobalNumberOrZero(const char* name) {
    if (!name) return 0.0f;
    PushGlobal(name);
    const float value = lua_isnumber(L_, -1) ? static_cast<float>(lua_tonumber(L_, -1)) : 0.0f;
    lua_pop(L_, 1);
    return value;
}

void LuaManager::SetTarballReader(TarballReader reader) { tarballReader_ = std::move(reader); }

void LuaManager::CloseTarball() {
    tarballOpen_ = false;
    for (const TarballChunk& chunk : chunks_) luaL_unref(L_, LUA_REGISTRYINDEX, chunk.functionRef);
    chunks_.clear();
    archiveIndex_.clear();
    ++bootCount_;
}

void LuaManager::BootTarball(const char* path) {
    CloseTarball();
    if (!path) return;

    std::vector<TarballChunk> chunks;
    if (!tarballReader_ || !tarballReader_(path, chunks)) {
        std::fprintf(stderr, "LuaManager:  Could not open tarball mode on %s\n", path);
        return;
    }
    // Lookups are a binary search: keep the table sorted byte-wise even if
    // an archive's directory was not.
    std::stable_sort(chunks.begin(), chunks.end(),
                     [](const TarballChunk& a, const TarballChunk& b) { return a.name < b.name; });
    for (size_t i = 0; i < chunks.size(); ++i) {
        TarballChunk& chunk = chunks[i];
        chunk.compiled.clear();
        chunk.functionRef = LUA_NOREF;
        if (!Compile(L_, chunk.source, &chunk.compiled, nullptr)) {
            std::fprintf(stderr, "Warning:  There was an error in compilation of %i %s\n", static_cast<int>(i),
                         chunk.name.c_str());
        } else {
            ++compileCount_;
        }
    }
    // The compiles may have run a finalizer that booted an archive itself.
    CloseTarball();
    chunks_ = std::move(chunks);
    tarballOpen_ = true;
    std::fprintf(stderr, "LuaManager:  Tarball is open!  %s\n", path);
}

std::string LuaManager::NormalizeScriptPath(const std::string& path) {
    // Only ".." parts change anything; most paths have none.
    if (path.find("..") == std::string::npos) return path;
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        std::string part = path.substr(start, slash - start);
        if (part == "..") {
            // A ".." with nothing before it has nothing to remove.
            if (!parts.empty()) parts.pop_back();
        } else {
            parts.push_back(std::move(part));
        }
        start = slash + 1;
    }
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += '/';
        out += parts[i];
    }
    return out;
}

const char* LuaManager::GetCallStack(int n) const {
    if (n < 0 || n >= callDepth_) return nullptr;
    return callStack_[static_cast<size_t>(callDepth_ - 1 - n)].c_str();
}

void LuaManager::NewMacro(const char* name, const char* text) {
    if (!name || !text || macros_.Find(name)) return;
    macros_.Add(name, new Macro{text});
}

void LuaManager::AppendMacro(const char* name, const char* text) {
    if (!name || !text) return;
    if (Macro* macro = macros_.Find(name)) {
        macro->text += '\n';
        macro->text += text;
    }
}

void LuaManager::ClearMacroArguments() { macroArguments_.clear(); }

void LuaManager::AddMacroArgument(const char* text) { macroArguments_.emplace_back(text ? text : ""); }

void LuaManager::CallMacro(const char* name) {
    if (!name) return;
    Macro* macro = macros_.Find(name);
    if (!macro) return;
    std::string expansion = ExpandMacro(macro->text.c_str());
    ExecuteString(expansion.c_str());
}

std::string LuaManager::ExpandMacro(const char* text) const {
    std::string out;
    if (!text) return out;
    const size_t len = std::strlen(text);
    out.reserve(len * 2);
    size_t i = 0;
    while (i < len) {
        char c = text[i];
        if (c == '\\' && i + 1 < len && text[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        // Placeholder: %N, with an optional '|' ending the number.
        ++i;
        size_t number = 0;
        bool tooBig = false;
        while (i < len && text[i] >= '0' && text[i] <= '9') {
            if (number > 100000000) tooBig = true;
            else number = number * 10 + static_cast<size_t>(text[i] - '0');
            ++i;
        }
        if (i < len && text[i] == '|') ++i;
        if (!tooBig && number < macroArguments_.size()) {
            Debug_Print("String was %s\n", macroArguments_[number].c_str());
            out += macroArguments_[number];
        } else {
            out += "NULL";
        }
    }
    return out;
}
