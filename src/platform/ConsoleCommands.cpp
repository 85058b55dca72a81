// The console commands registered at boot. Each receives the whole typed
// line (command word included), echoes it, and does nothing more when the
// line carries no argument. Arguments are split and unquoted by the
// tokenizer, so a quoted argument may hold spaces.

#include "core/DebugPrint.h"
#include "core/GlobalState.h"
#include "platform/OptionsManager.h"
#include "script/LuaManager.h"
#include "script/TextParse.h"

#include <optional>
#include <string>
#include <vector>

namespace {

// Where a command shows what was typed: the log, which start-up also hands
// to the master virtual console, so the line shows in the console window.
void EchoLine(const char* line) { Debug_ForcePrint("%s\n", line); }

// "LM_Execute" / "LM": run argument 0 as Lua source text.
void Command_Execute(const char* line) {
    EchoLine(line);
    if (TokenCount(line) < 1) return;
    std::optional<std::string> source = GetToken(line, 0);
    LuaManager* lua = GetLuaManager();
    if (!source || !lua) return;
    lua->ExecuteString(source->c_str());
}

// "LM_Call": argument 0 names the macro, the rest become its arguments
// %0, %1, ... in order.
void Command_Call(const char* line) {
    EchoLine(line);
    const int count = TokenCount(line);
    if (count < 1) return;
    std::optional<std::string> name = GetToken(line, 0);
    if (!name) return;
    // Every argument is read before anything runs: a line the tokenizer
    // rejects (it sets the parse error flag, which the dispatcher reports)
    // must not run the macro with its arguments shifted.
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) {
        std::optional<std::string> argument = GetToken(line, i);
        if (!argument) return;
        arguments.push_back(std::move(*argument));
    }
    LuaManager* lua = GetLuaManager();
    if (!lua) return;
    lua->ClearMacroArguments();
    for (const std::string& argument : arguments) lua->AddMacroArgument(argument.c_str());
    lua->CallMacro(name->c_str());
}

}  // namespace

void RegisterConsoleCommands() {
    OptionsManager::RegisterCommand("LM_Execute", Command_Execute);
    OptionsManager::RegisterCommand("LM", Command_Execute);
    OptionsManager::RegisterCommand("LM_Call", Command_Call);
}
