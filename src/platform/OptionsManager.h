#pragma once
// Named, typed option values. The program's own options are fields of the
// manager, so the code that owns one may read its field directly; scripts
// change them by name and add options of their own (debug channels,
// "ShowHitboxes" and the like), which the manager keeps on the heap.
//
// The same unit holds the console command registry: command word to a
// function that receives the whole command line. It exists for the whole
// process, independent of any manager instance.

#include <cstdint>

#include "util/LinkedList.h"

struct lua_State;

class OptionsManager {
public:
    // What an option entry's value pointer points at.
    enum OptionType : int32_t {
        kTypeNone = 0,   // not a type: DefineOption ignores it
        kTypeBool = 1,   // bool (one byte)
        kTypeInt = 2,    // int32_t
        kTypeFloat = 3,  // float
        kTypeReserved = 4,  // never produced; every getter treats it as a mismatch
    };

    // What the typed getters give for a missing name or a type mismatch.
    static constexpr int32_t kMissingInt = -700;
    static constexpr float kMissingFloat = -700.0f;

    // Defines the built-in options and makes the debug print channels
    // resolve through this manager.
    OptionsManager();
    ~OptionsManager();
    OptionsManager(const OptionsManager&) = delete;
    OptionsManager& operator=(const OptionsManager&) = delete;

    // Adds an option whose value lives elsewhere (the caller keeps it alive
    // as long as the manager). Ignored for a missing name or pointer, or a
    // type outside 1..4. A name that is already defined keeps its first
    // entry: lookups always find that one, so a second entry could never be
    // seen.
    void DefineOption(const char* name, void* value, int32_t type);
    // Options that the manager owns (script-defined ones).
    void DefineOwnedBool(const char* name, bool value);
    void DefineOwnedInt(const char* name, int32_t value);
    void DefineOwnedFloat(const char* name, float value);

    // Type code of the named option, kTypeNone when it does not exist.
    int32_t GetType(const char* name) const;
    bool GetBool(const char* name) const;
    int32_t GetInt(const char* name) const;
    float GetFloat(const char* name) const;
    // Write only when the option exists with the matching type.
    void SetBool(const char* name, bool value);
    void SetInt(const char* name, int32_t value);
    void SetFloat(const char* name, float value);
    int OptionCount() const { return options_.Count(); }

    // Once at boot, after the configuration ran and the misc managers exist.
    void ApplyOptions();
    // Once in post-processing: the GL limits the renderers work within.
    void PrintStatusReport() const;

    // What ApplyOptions handed on at boot: the volumes go straight to the
    // audio manager as well; the texture loader reads its power-of-two flag
    // here.
    struct AppliedSettings {
        bool applied = false;
        bool forcePowerOfTwo = false;
        float soundVolume = 1.0f;
        float musicVolume = 0.75f;
    };
    const AppliedSettings& GetAppliedSettings() const { return applied_; }

    // --- Console command registry (process-wide).
    using CommandFunction = void (*)(const char* line);
    // Registering a word again replaces its function.
    static void RegisterCommand(const char* word, CommandFunction function);
    // Null when the word is not registered.
    static CommandFunction FindCommand(const char* word);
    // Whether ExecuteCommand would find a command for this word: a
    // registered word, or "/name" while "LM_Call" is registered.
    static bool HasCommand(const char* word);
    // Runs one console line: the word up to the first space picks the
    // command, which receives the whole line. "/name args" calls the macro
    // `name` with `args`.
    static void ExecuteCommand(const char* line);

    // --- Built-in options, in definition order.
    bool fullscreen = false;
    bool memoryMode = false;
    bool blockDepthBuffer = false;
    bool blockStencilBuffer = false;
    bool onlyLoadCrucialCharacters = false;
    int32_t startWinX = 0;
    int32_t startWinY = 0;
    int32_t winSizeX = 800;
    int32_t winSizeY = 600;
    bool useNoFBOsOnEntities = false;
    bool forceImmediateUpload = false;
    bool forcePowerOfTwo = false;
    int32_t musicVolume = 75;
    int32_t soundVolume = 100;
    bool useAntiAliasing = false;
    bool disableLighting = false;
    bool blockExtraneousSprites = false;
    bool forceLinearFilter = false;
    bool limitNPCDepths = false;
    bool noAudioSuppression = false;
    bool forceDirectAspectRatios = false;
    bool showFPS = true;
    bool showLuaStartupDebug = false;
    bool showStdStartupDebug = false;
    bool showOrbitDebug = false;
    bool showManagerDebug = false;
    bool showClassDebug = false;
    bool showLoadDebug = false;
    bool showSaveDebug = false;
    bool showLuaFormulaDebug = false;
    bool forceAllDebug = false;
    bool showDepressedJoyKeys = true;

private:
    struct Option;
    Option* Find(const char* name, int32_t type) const;
    template <class T>
    void DefineOwned(const char* name, int32_t type, T value);
    void DefineBuiltins();

    LinkedList<Option> options_{true};
    AppliedSettings applied_;
};

// The OM_ script family: OM_DefineOption, OM_GetOption, OM_SetOption.
void RegisterOptionsFunctions(lua_State* L, OptionsManager* const* options);

// Registers the console commands "LM_Execute", "LM" and "LM_Call" (the
// camera registers its own). Needs nothing else to exist: the commands look
// up the managers they use when they run.
void RegisterConsoleCommands();
