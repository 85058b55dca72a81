#include "platform/OptionsManager.h"

#include "core/DebugPrint.h"
#include "core/GlobalState.h"
#include "platform/AudioManager.h"
#include "util/Utilities.h"

#include <allegro5/allegro_opengl.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

struct OptionsManager::Option {
    void* value = nullptr;
    int32_t type = kTypeNone;
    // Value of an option the manager owns; `value` points here then. The
    // entry lives on the heap, so the pointer stays valid with it.
    union {
        bool b;
        int32_t i;
        float f;
    } owned{};
};

namespace {

// The manager the debug print channels resolve through.
OptionsManager* g_channelOptions = nullptr;

// A channel is on only when it is a defined boolean option that is set; any
// other name is a known "off", so the print level still pushes and pops.
bool ResolveChannel(const char* channel, bool* isOn) {
    if (!g_channelOptions) return false;
    *isOn = g_channelOptions->GetType(channel) == OptionsManager::kTypeBool && g_channelOptions->GetBool(channel);
    return true;
}

struct CommandEntry {
    OptionsManager::CommandFunction function;
};

// Created on first use, so commands can be registered (and typed) before
// any manager exists; it lives until the process ends.
LinkedList<CommandEntry>& Commands() {
    static LinkedList<CommandEntry> commands(true);
    return commands;
}

}  // namespace

OptionsManager::OptionsManager() {
    DefineBuiltins();
    g_channelOptions = this;
    Debug_SetChannelResolver(ResolveChannel);
}

OptionsManager::~OptionsManager() {
    if (g_channelOptions == this) {
        g_channelOptions = nullptr;
        Debug_SetChannelResolver(nullptr);
    }
}

void OptionsManager::DefineBuiltins() {
    DefineOption("Fullscreen", &fullscreen, kTypeBool);
    DefineOption("MemoryMode", &memoryMode, kTypeBool);
    DefineOption("BlockDepthBuffer", &blockDepthBuffer, kTypeBool);
    DefineOption("BlockStencilBuffer", &blockStencilBuffer, kTypeBool);
    DefineOption("OnlyLoadCrucialCharacters", &onlyLoadCrucialCharacters, kTypeBool);
    DefineOption("StartWinX", &startWinX, kTypeInt);
    DefineOption("StartWinY", &startWinY, kTypeInt);
    DefineOption("WinSizeX", &winSizeX, kTypeInt);
    DefineOption("WinSizeY", &winSizeY, kTypeInt);
    DefineOption("UseNoFBOsOnEntities", &useNoFBOsOnEntities, kTypeBool);
    DefineOption("ForceImmediateUpload", &forceImmediateUpload, kTypeBool);
    DefineOption("ForcePowerOfTwo", &forcePowerOfTwo, kTypeBool);
    DefineOption("MusicVolume", &musicVolume, kTypeInt);
    DefineOption("SoundVolume", &soundVolume, kTypeInt);
    DefineOption("UseAntiAliasing", &useAntiAliasing, kTypeBool);
    DefineOption("DisableLighting", &disableLighting, kTypeBool);
    DefineOption("BlockExtraneousSprites", &blockExtraneousSprites, kTypeBool);
    DefineOption("ForceLinearFilter", &forceLinearFilter, kTypeBool);
    DefineOption("LimitNPCDepths", &limitNPCDepths, kTypeBool);
    DefineOption("NoAudioSuppression", &noAudioSuppression, kTypeBool);
    DefineOption("ForceDirectAspectRatios", &forceDirectAspectRatios, kTypeBool);
    DefineOption("ShowFPS", &showFPS, kTypeBool);
    DefineOption("ShowLuaStartupDebug", &showLuaStartupDebug, kTypeBool);
    DefineOption("ShowStdStartupDebug", &showStdStartupDebug, kTypeBool);
    DefineOption("ShowOrbitDebug", &showOrbitDebug, kTypeBool);
    DefineOption("ShowManagerDebug", &showManagerDebug, kTypeBool);
    DefineOption("ShowClassDebug", &showClassDebug, kTypeBool);
    DefineOption("ShowLoadDebug", &showLoadDebug, kTypeBool);
    DefineOption("ShowSaveDebug", &showSaveDebug, kTypeBool);
    DefineOption("ShowLuaFormulaDebug", &showLuaFormulaDebug, kTypeBool);
    DefineOption("ForceAllDebug", &forceAllDebug, kTypeBool);
    DefineOption("ShowDepressedJoyKeys", &showDepressedJoyKeys, kTypeBool);
}

void OptionsManager::DefineOption(const char* name, void* value, int32_t type) {
    if (!name || !value || type < kTypeBool || type > kTypeReserved) return;
    if (options_.Find(name)) return;
    options_.Add(name, new Option{value, type, {}});
}

// An option whose value the entry itself holds; `value` points into it.
template <class T>
void OptionsManager::DefineOwned(const char* name, int32_t type, T value) {
    if (!name || options_.Find(name)) return;
    auto* option = new Option{nullptr, type, {}};
    T* held = nullptr;
    if constexpr (std::is_same_v<T, bool>) held = &option->owned.b;
    else if constexpr (std::is_same_v<T, int32_t>) held = &option->owned.i;
    else held = &option->owned.f;
    *held = value;
    option->value = held;
    options_.Add(name, option);
}

void OptionsManager::DefineOwnedBool(const char* name, bool value) { DefineOwned(name, kTypeBool, value); }

void OptionsManager::DefineOwnedInt(const char* name, int32_t value) { DefineOwned(name, kTypeInt, value); }

void OptionsManager::DefineOwnedFloat(const char* name, float value) { DefineOwned(name, kTypeFloat, value); }

OptionsManager::Option* OptionsManager::Find(const char* name, int32_t type) const {
    Option* option = options_.Find(name);
    return option && option->type == type ? option : nullptr;
}

int32_t OptionsManager::GetType(const char* name) const {
    Option* option = options_.Find(name);
    return option ? option->type : kTypeNone;
}

bool OptionsManager::GetBool(const char* name) const {
    Option* option = Find(name, kTypeBool);
    return option ? *static_cast<bool*>(option->value) : false;
}

int32_t OptionsManager::GetInt(const char* name) const {
    Option* option = Find(name, kTypeInt);
    return option ? *static_cast<int32_t*>(option->value) : kMissingInt;
}

float OptionsManager::GetFloat(const char* name) const {
    Option* option = Find(name, kTypeFloat);
    return option ? *static_cast<float*>(option->value) : kMissingFloat;
}

void OptionsManager::SetBool(const char* name, bool value) {
    if (Option* option = Find(name, kTypeBool)) *static_cast<bool*>(option->value) = value;
}

void OptionsManager::SetInt(const char* name, int32_t value) {
    if (Option* option = Find(name, kTypeInt)) *static_cast<int32_t*>(option->value) = value;
}

void OptionsManager::SetFloat(const char* name, float value) {
    if (Option* option = Find(name, kTypeFloat)) *static_cast<float*>(option->value) = value;
}

void OptionsManager::ApplyOptions() {
    // One switch for every startup trace. The load trace is left out: it is
    // long enough to drown the others, so it has to be asked for by itself.
    if (forceAllDebug) {
        showLuaStartupDebug = true;
        showStdStartupDebug = true;
        showOrbitDebug = true;
        showManagerDebug = true;
        showClassDebug = true;
        showSaveDebug = true;
        showLuaFormulaDebug = true;
    }

    // The texture loader's power-of-two flag (the loader picks it up here).
    applied_.forcePowerOfTwo = forcePowerOfTwo;

    // The volumes are percentages in the configuration, fractions in the
    // mixer.
    applied_.soundVolume = static_cast<float>(soundVolume) / 100.0f;
    applied_.musicVolume = static_cast<float>(musicVolume) / 100.0f;
    if (AudioManager* audio = GetAudioManager()) {
        audio->SetSoundVolume(applied_.soundVolume);
        audio->SetMusicVolume(applied_.musicVolume);
    }
    applied_.applied = true;
}

void OptionsManager::PrintStatusReport() const {
    GLint maxTextureSize = 0;
    // Only a live GL context can answer; a headless run reports 0.
    const GlobalState& g = Global();
    if (g.drawingEnabled && g.display) glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    std::fprintf(stderr, "\n== Program Status Report: ==\n");
    std::fprintf(stderr, " Max texture size: %i\n", static_cast<int>(maxTextureSize));
    std::fprintf(stderr, "==     End of Report      ==\n\n");
}

// --- Console commands.

void OptionsManager::RegisterCommand(const char* word, CommandFunction function) {
    if (!word || !*word || !function) return;
    if (CommandEntry* existing = Commands().Find(word)) {
        existing->function = function;
        return;
    }
    Commands().Add(word, new CommandEntry{function});
}

OptionsManager::CommandFunction OptionsManager::FindCommand(const char* word) {
    CommandEntry* entry = Commands().Find(word);
    return entry ? entry->function : nullptr;
}

bool OptionsManager::HasCommand(const char* word) {
    if (!word || !*word) return false;
    // "/name" is rewritten into an LM_Call line before the lookup.
    if (word[0] == '/') return FindCommand("LM_Call") != nullptr;
    return FindCommand(word) != nullptr;
}

void OptionsManager::ExecuteCommand(const char* line) {
    if (!line || !*line) return;

    const char* space = std::strchr(line, ' ');
    std::string word = space ? std::string(line, static_cast<size_t>(space - line)) : std::string(line);
    std::string fullLine = line;

    // "/name a b" is shorthand for LM_Call "name" a b. The name is quoted so
    // the macro call sees it as one argument; a quote inside it is escaped
    // the way the tokenizer reads it back.
    if (word[0] == '/') {
        std::string quotedName;
        for (size_t i = 1; i < word.size(); ++i) {
            if (word[i] == '"') quotedName += '\\';
            quotedName += word[i];
        }
        fullLine = "LM_Call \"" + quotedName + "\" " + (space ? std::string(space + 1) : std::string());
        word = "LM_Call";
    }

    CommandFunction function = FindCommand(word.c_str());
    std::fprintf(stderr, "Ptr %p\n", reinterpret_cast<void*>(function));
    if (!function) {
        Debug_ForcePrint("Failed to execute command %s\n", word.c_str());
        return;
    }

    // Only a parse failure inside this command counts against it.
    g_parseErrorFlag = false;
    function(fullLine.c_str());
    if (g_parseErrorFlag) {
        g_parseErrorFlag = false;
        Debug_ForcePrint("Error in command: %s\n", fullLine.c_str());
    }
}
