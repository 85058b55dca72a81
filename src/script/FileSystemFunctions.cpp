// Script family FS_: directory scanners. FS_Open pushes a scanner on the
// scanner stack; the other functions work on the newest one.

#include <memory>

#include "script/CorvelFileSystem.h"
#include "script/LuaBinding.h"

namespace {

// What FS_Iterate gives past the end or with no scanner open.
constexpr const char* kNoPath = "NULL";

ScannerStack* Stack(lua_State* L) { return OwnerInSlot<ScannerStack>(L); }

CorvelFileSystem* NewestScanner(lua_State* L) {
    ScannerStack* stack = Stack(L);
    CorvelFileSystem* scanner = stack ? stack->LastValue() : nullptr;
    if (!scanner) Report(Mute::Never, "FS_Reset:  Failed, no open CorvelFileSystem.\n");
    return scanner;
}

const char* Reason(CorvelFileSystem::ScanResult result) {
    switch (result) {
        case CorvelFileSystem::ScanResult::Missing: return "it does not exist";
        case CorvelFileSystem::ScanResult::NotDirectory: return "it is not a directory";
        default: return "it could not be read";
    }
}

// FS_Open(directory [, recursive])
int FS_Open(lua_State* L) {
    ScriptArgs args(L);
    const char* directory = args.TextOrNull(1);
    if (!CheckArgsOneOf(args, "FS_Open", {1, 2})) return ReturnNothing(L);
    if (!directory) {
        Report(kBadArgs, "FS_Open");
        return ReturnNothing(L);
    }
    ScannerStack* stack = Stack(L);
    if (!stack) return ReturnNothing(L);
    auto scanner = std::make_unique<CorvelFileSystem>();
    scanner->SetRecursive(args.Count() < 2 || args.Bool(2));
    CorvelFileSystem::ScanResult result = scanner->Scan(directory);
    if (result != CorvelFileSystem::ScanResult::Ok)
        Report(Mute::Never, "FS_Open:  Failed, cannot open directory %s, %s.\n", directory, Reason(result));
    // Pushed even when empty, so the script's matching FS_Close still closes
    // this scanner and not the one opened before it.
    stack->Add("X", scanner.release());
    return ReturnNothing(L);
}

// FS_Reset()
int FS_Reset(lua_State* L) {
    if (CorvelFileSystem* scanner = NewestScanner(L)) scanner->Reset();
    return ReturnNothing(L);
}

// FS_Iterate() -> path, or "NULL" past the end
int FS_Iterate(lua_State* L) {
    CorvelFileSystem* scanner = NewestScanner(L);
    const char* path = scanner ? scanner->NameAtCursor() : nullptr;
    if (!path) return ReturnString(L, kNoPath);
    ReturnString(L, path);
    scanner->Advance();
    return 1;
}

// FS_Close()
int FS_Close(lua_State* L) {
    if (ScannerStack* stack = Stack(L)) stack->RemoveTail();
    return ReturnNothing(L);
}

constexpr LuaFunctionRow kRows[] = {
    {"FS_Open", FS_Open},
    {"FS_Reset", FS_Reset},
    {"FS_Iterate", FS_Iterate},
    {"FS_Close", FS_Close},
};

}  // namespace

void RegisterFileSystemFunctions(lua_State* L, ScannerStack* const* stack) {
    RegisterFunctionsWithSlot(L, kRows, stack);
}
