#pragma once
// Owns the program's one Lua 5.2 state: finds and loads scripts (from disk,
// or precompiled from an open script archive), runs them with string
// arguments, keeps the call stack of running script paths and the named
// text macros.
//
// Script arguments are always text: engine numbers are handed over as the
// "%f" text of a 32-bit float (2 becomes "2.000000").

#include <lua.hpp>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "script/TarballChunk.h"
#include "util/LinkedList.h"

// Opens a script archive and reads its scripts in the archive's (sorted)
// order; false when the file cannot be opened as one.
using TarballReader = std::function<bool(const std::string& path, std::vector<TarballChunk>& chunks)>;

class LuaManager {
public:
    LuaManager();
    ~LuaManager();
    LuaManager(const LuaManager&) = delete;
    LuaManager& operator=(const LuaManager&) = delete;

    lua_State* GetLuaState() const { return L_; }

    // Loads and runs a script; the argument list is left as it is.
    bool ExecuteFile(const char* path);
    // Sets the argument list from typed pairs, then runs the script.
    struct Argument {
        enum class Kind { Number, String, Unknown } kind;
        double number;
        std::string text;
        std::string typeLetter;  // as given, for the error message
    };
    bool ExecuteLuaFile(const char* path, const std::vector<Argument>& arguments);
    // Convenience for engine code: "N" with a number, "S" with a string.
    static Argument NumberArg(double value) { return {Argument::Kind::Number, value, {}, "N"}; }
    static Argument StringArg(std::string value) { return {Argument::Kind::String, 0.0, std::move(value), "S"}; }

    // Resolves and loads `path`: on success the chunk is on top of the Lua
    // stack and the path is on the call stack. Every script is compiled once
    // and its function kept, under the path as given: an archived one for as
    // long as its archive is open, a file from disk until the file changes.
    bool LoadScript(const char* path);
    // Whether LoadScript would find `path` (in the open script archive, or
    // on disk), without loading it and without a message: for optional
    // scripts, whose absence is normal.
    bool HasScript(const char* path) const;
    // Runs the loaded chunk; always pops the call stack.
    bool RunLoaded();
    // Runs Lua source text as the chunk "Passed Chunk".
    bool ExecuteString(const char* text);

    // --- Argument list (shared by every running script).
    void SetArgumentCount(int count);
    void AddArgument(double number);
    void AddArgument(const char* text);
    int GetArgumentCapacity() const { return argumentCapacity_; }
    // Text of argument i, or null when out of range or unset.
    const char* GetArgument(int index) const;

    // The global as a number; 0 with a message when it is not a number (or
    // its read failed).
    float GetGlobalNumber(const char* name);
    // The same without the not-a-number message (numeric strings count):
    // for globals the engine reads every tick and that may well be unset.
    float GetGlobalNumberOrZero(const char* name);
    // Pushes the value of a global, read under a protected call. A read
    // that raises (a hostile __index on the globals table) pushes nil
    // instead, reports it once and gives false.
    bool PushGlobal(const char* name);

    // --- Script archive. The lump layer installs the real reader at boot;
    // tests install their own.
    void SetTarballReader(TarballReader reader);
    void BootTarball(const char* path);
    bool IsTarball() const { return tarballOpen_; }
    void SetLoadFromDiskOnce() { loadFromDiskOnce_ = true; }
    // Removes each ".." with the component before it.
    static std::string NormalizeScriptPath(const std::string& path);
    // How many chunks were compiled: archived scripts (at boot, or on first
    // use when the boot could not) and script files read from disk (once, and
    // again each time the file changed). For compile-once checks.
    int CompileCount() const { return compileCount_; }

    // --- Script files from disk. A kept file is looked at again on its
    // first run after each NewTick, so an edit made while the game runs
    // shows on the next tick: an unchanged stamp (identity, size, times)
    // keeps its function, and so do unchanged bytes (compared when the stamp
    // changed, and while the file is too young for its times to tell an edit
    // apart); anything else compiles it again. The main loop calls NewTick
    // once per tick; anything that knows files changed mid-tick (a reload)
    // may call it too. Until the first NewTick (start-up, tools) every run
    // looks at the file.
    void NewTick() { ++tick_; }
    // Nanoseconds since the epoch on the clock file times are taken from;
    // only decides whether a file's bytes must be compared. Tests install
    // their own.
    void SetFileClock(std::function<int64_t()> clock);
    // How many script files are kept compiled.
    int CachedFileCount() const { return static_cast<int>(diskScripts_.size()); }

    // Path of call-stack entry n (0 = innermost), or null.
    const char* GetCallStack(int n) const;
    int CallStackDepth() const { return callDepth_; }

    // --- Macros.
    void NewMacro(const char* name, const char* text);
    void AppendMacro(const char* name, const char* text);
    void ClearMacroArguments();
    void AddMacroArgument(const char* text);
    void CallMacro(const char* name);
    std::string ExpandMacro(const char* text) const;

    // At most this many paths are remembered in each of the two lookups
    // below (scripts may build paths at will).
    static constexpr size_t kMaxRememberedPaths = 4096;

private:
    enum class TarballLoad { Loaded, NotFound, Failed };
    // `path` views a whole C string: its data() is NUL-terminated.
    TarballLoad LoadFromTarball(std::string_view path);
    bool LoadFromDisk(std::string_view path);
    void PushCallStack(std::string_view path);
    void AddArgumentText(const char* text, size_t length);
    // Forgets the open archive, its chunks, functions and path lookups.
    void CloseTarball();

    // Lookups by the path as a script gives it, without making a string.
    struct PathHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    template <class T>
    using PathMap = std::unordered_map<std::string, T, PathHash, std::equal_to<>>;

    // What tells a file apart from its earlier self without reading it.
    struct FileStamp {
        uint64_t device = 0, inode = 0;
        int64_t size = 0, modified = 0, changed = 0;  // times in nanoseconds
        bool operator==(const FileStamp&) const = default;
    };
    struct DiskScript {
        int functionRef = LUA_NOREF;
        FileStamp stamp;
        uint64_t contentHash = 0;
        // The file's times were too close to the clock when it was last
        // looked at: an edit within the same time step would keep the stamp,
        // so the bytes are compared as well.
        bool recent = true;
        uint64_t checkedTick = 0;
        bool oneUpvalue = true;  // its _ENV is put back before each run
    };

    lua_State* L_ = nullptr;
    std::vector<std::string> arguments_;  // at least argumentCapacity_ slots
    int argumentCapacity_ = 0;
    int argumentFill_ = 0;
    // Entries [0, callDepth_) are the running paths, innermost last. The
    // strings past the depth are kept for reuse, so a run makes none.
    std::vector<std::string> callStack_;
    int callDepth_ = 0;
    bool tarballOpen_ = false;
    std::vector<TarballChunk> chunks_;
    std::vector<std::string> macroArguments_;
    struct Macro {
        std::string text;
    };
    LinkedList<Macro> macros_{true};
    bool loadFromDiskOnce_ = false;
    int compileCount_ = 0;
    // Path as given -> index in chunks_, or -1 when the archive has none.
    PathMap<int> archiveIndex_;
    uint64_t bootCount_ = 0;  // archives booted (or closed): chunks_ was replaced
    PathMap<DiskScript> diskScripts_;
    uint64_t tick_ = 0;
    std::function<int64_t()> fileClock_;
    TarballReader tarballReader_;
    std::set<std::string> failedGlobalReads_;
};

void RegisterLuaManagerFunctions(lua_State* L, LuaManager* manager);
