#include "script/LuaManager.h"

#include "core/DebugPrint.h"
#include "script/LuaBinding.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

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

LuaManager::LuaManager() {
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
    if (tarballOpen_ && !loadFromDiskOnce_) {
        switch (LoadFromTarball(path)) {
            case TarballLoad::Loaded: return true;
            case TarballLoad::Failed: return false;
            case TarballLoad::NotFound: break;
        }
    } else {
        loadFromDiskOnce_ = false;
    }
    if (luaL_loadfilex(L_, path, nullptr) != LUA_OK) {
        const char* message = lua_tostring(L_, -1);
        Report(Mute::WhenSilenced, "Lua Error during Loading: %s\n", message ? message : "(no message)");
        lua_pop(L_, 1);
        return false;
    }
    callStack_.push_back(path);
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
LuaManager::TarballLoad LuaManager::LoadFromTarball(const std::string& path) {
    std::string name = NormalizeScriptPath(path);
    auto it = std::lower_bound(chunks_.begin(), chunks_.end(), name,
                               [](const TarballChunk& c, const std::string& n) { return c.name < n; });
    if (it == chunks_.end() || it->name != name) {
        Report(Mute::WhenSilenced, "Could not load file in tarball %s\n", path.c_str());
        return TarballLoad::NotFound;
    }
    const char* chunkName = "Tarball Chunk";
    if (it->compiled.empty()) {
        std::string error;
        if (!Compile(L_, it->source, &it->compiled, &error)) {
            Report(Mute::WhenSilenced, "Lua Error during Loading: %s\n", error.c_str());
            return TarballLoad::Failed;
        }
        ++compileCount_;
        chunkName = "Compiled Chunk";
    }
    if (it->functionRef != LUA_NOREF) {
        // The archive never changes after boot: the function loaded the
        // first time is the one every later load would make.
        lua_rawgeti(L_, LUA_REGISTRYINDEX, it->functionRef);
        callStack_.push_back(path);
        return TarballLoad::Loaded;
    }
    if (luaL_loadbufferx(L_, it->compiled.data(), it->compiled.size(), chunkName, "b") != LUA_OK) {
        const char* message = lua_tostring(L_, -1);
        Report(Mute::WhenSilenced, "Lua Error during Loading: %s\n", message ? message : "(no message)");
        lua_pop(L_, 1);
        return TarballLoad::Failed;
    }
    lua_pushvalue(L_, -1);
    it->functionRef = luaL_ref(L_, LUA_REGISTRYINDEX);
    callStack_.push_back(path);
    return TarballLoad::Loaded;
}

bool LuaManager::RunLoaded() {
    bool ok = lua_pcall(L_, 0, 0, 0) == LUA_OK;
    if (!callStack_.empty()) callStack_.pop_back();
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
    callStack_.emplace_back();
    return RunLoaded();
}

void LuaManager::SetArgumentCount(int count) {
    arguments_.clear();
    argumentSet_.clear();
    argumentFill_ = 0;
    if (count > 0) {
        arguments_.resize(static_cast<size_t>(count));
        argumentSet_.resize(static_cast<size_t>(count), false);
    }
}

void LuaManager::AddArgument(double number) {
    char text[64];
    std::snprintf(text, sizeof(text), "%f", static_cast<double>(static_cast<float>(number)));
    AddArgument(text);
}

void LuaManager::AddArgument(const char* text) {
    if (argumentFill_ >= static_cast<int>(arguments_.size())) return;
    arguments_[static_cast<size_t>(argumentFill_)] = text ? text : "";
    argumentSet_[static_cast<size_t>(argumentFill_)] = true;
    ++argumentFill_;
}

const char* LuaManager::GetArgument(int index) const {
    if (index < 0 || index >= static_cast<int>(arguments_.size())) return nullptr;
    if (!argumentSet_[static_cast<size_t>(index)]) return nullptr;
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

void LuaManager::BootTarball(const char* path) {
    tarballOpen_ = false;
    for (const TarballChunk& chunk : chunks_) luaL_unref(L_, LUA_REGISTRYINDEX, chunk.functionRef);
    chunks_.clear();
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
    if (n < 0 || n >= static_cast<int>(callStack_.size())) return nullptr;
    return callStack_[callStack_.size() - 1 - static_cast<size_t>(n)].c_str();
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
