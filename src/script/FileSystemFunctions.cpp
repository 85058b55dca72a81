// Script family FS_: directory scanners. FS_Open pushes a scanner on the
// scanner stack; the other functions work on the newest one.

#include <memory>

#include "script/CorvelFileSystem.h"
#include "script/LuaBinding.h"

namespace {

// FS_Iterate says FS_Reset too: the text is the one the logs have always
// shown.
constexpr FunctionMessage kNoScanner{"FS_Reset:  Failed, no open CorvelFileSystem.\n", Mute::Never};
// The function, the directory and why it could not be opened.
constexpr FunctionMessage kCannotOpen{"%s:  Failed, cannot open directory %s, %s.\n", Mute::Never};

// What FS_Iterate gives past the end or with no scanner open.
constexpr const char* kNoPath = "NULL";

ScannerStack* Stack(lua_State* L) { return OwnerInSlot<ScannerStack>(L); }

CorvelFileSystem* NewestScanner(lua_State* L) {
    ScannerStack* stack = Stack(L);
    CorvelFileSystem* scanner = stack ? stack->LastValue() : nullptr;
    if (!scanner) Report(kNoScanner);
    return scanner;
}

const char* Reason(CorvelFileSystem::ScanResult result) {
    switch (result) {
        case CorvelFileSystem::ScanResult::Missing: return "it does not exist";
        case CorvelFileSystem::ScanResult::NotDirectory: return "it is not a directory";
        default: return "it could not be read";
    }
}

int FS_Open(lua_State* L, const ScriptArgs& args) {
    const char* directory = args.TextOrNull(1);
    if (!directory) {
        Report(kBadArgs, "FS_Open");
        return ReturnNothing(L);
    }
    ScannerStack* stack = Stack(L);
    if (!stack) return ReturnNothing(L);
    auto scanner = std::make_unique<CorvelFileSystem>();
    scanner->SetRecursive(args.Count() < 2 || args.Bool(2));
    CorvelFileSystem::ScanResult result = scanner->Scan(directory);
    if (result != CorvelFileSystem::ScanResult::Ok) Report(kCannotOpen, "FS_Open", directory, Reason(result));
    // Pushed even when empty, so the script's matching FS_Close still closes
    // this scanner and not the one opened before it.
    stack->Add("X", scanner.release());
    return ReturnNothing(L);
}

int FS_Reset(lua_State* L, const ScriptArgs&) {
    if (CorvelFileSystem* scanner = NewestScanner(L)) scanner->Reset();
    return ReturnNothing(L);
}

int FS_Iterate(lua_State* L, const ScriptArgs&) {
    CorvelFileSystem* scanner = NewestScanner(L);
    const char* path = scanner ? scanner->NameAtCursor() : nullptr;
    if (!path) return ReturnString(L, kNoPath);
    ReturnString(L, path);
    scanner->Advance();
    return 1;
}

int FS_Close(lua_State* L, const ScriptArgs&) {
    if (ScannerStack* stack = Stack(L)) stack->RemoveTail();
    return ReturnNothing(L);
}

constexpr ScriptFunction kRows[] = {
    {"FS_Open", FS_Open, "directory[, recursive]", "",
     "Lists the directory, and its subdirectories unless `recursive` is false, into a new scanner on top of the "
     "stack; a directory that cannot be opened gives an empty scanner, still to be closed."},
    {"FS_Reset", FS_Reset, "", "", "Moves the newest scanner back to its first path.", kUnchecked},
    {"FS_Iterate", FS_Iterate, "", "path",
     "The newest scanner's next path (\"/\"-separated, directories ending in \"/\", sorted, the parent link "
     "\"..\" first), or \"NULL\" past the end or with no scanner open.",
     kUnchecked},
    {"FS_Close", FS_Close, "", "", "Closes the newest scanner, making the one opened before it the newest.",
     kUnchecked},
};

const FunctionMessage* const kMessages[] = {&kNoScanner, &kCannotOpen};

const ScriptFamily kFamily{
    "Directory scanners",
    "Walking the files of a directory from a script: FS_Open lists a directory into a scanner and pushes it on "
    "a stack of open scanners; FS_Iterate, FS_Reset and FS_Close work on the newest one, so a script that "
    "opens and closes in pairs can nest its walks.",
    kRows, kMessages};

}  // namespace

void RegisterFileSystemFunctions(lua_State* L, ScannerStack* const* stack) {
    RegisterFamilyWithSlot(L, kFamily, stack);
}
