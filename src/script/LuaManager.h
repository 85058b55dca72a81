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
    // stack and the path is on the call stack.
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
    int GetArgumentCapacity() const { return static_cast<int>(arguments_.size()); }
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
    // How many chunks were compiled since boot (compile-once checks).
    int CompileCount() const { return compileCount_; }

    // Path of call-stack entry n (0 = innermost), or null.
    const char* GetCallStack(int n) const;
    int CallStackDepth() const { return static_cast<int>(callStack_.size()); }

    // --- Macros.
    void NewMacro(const char* name, const char* text);
    void AppendMacro(const char* name, const char* text);
    void ClearMacroArguments();
    void AddMacroArgument(const char* text);
    void CallMacro(const char* name);
    std::string ExpandMacro(const char* text) const;

private:
    enum class TarballLoad { Loaded, NotFound, Failed };
    TarballLoad LoadFromTarball(const std::string& path);

    lua_State* L_ = nullptr;
    std::vector<std::string> arguments_;
    std::vector<bool> argumentSet_;
    int argumentFill_ = 0;
    std::vector<std::string> callStack_;  // innermost at the back
    bool tarballOpen_ = false;
    std::vector<TarballChunk> chunks_;
    std::vector<std::string> macroArguments_;
    struct Macro {
        std::string text;
    };
    LinkedList<Macro> macros_{true};
    bool loadFromDiskOnce_ = false;
    int compileCount_ = 0;
    TarballReader tarballReader_;
    std::set<std::string> failedGlobalReads_;
};

void RegisterLuaManagerFunctions(lua_State* L, LuaManager* manager);
