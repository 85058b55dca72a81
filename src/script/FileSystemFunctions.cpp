// Script family FS_: directory scanners. FS_Open pushes a scanner on the
// scanner stack; the other functions work on the newest one.

#include <cstdio>

#include "script/CorvelFileSystem.h"
#include "script/LuaBinding.h"

namespace {

// What FS_Iterate gives past the end or with no scanner open.
constexpr const char* kNoPath = "NULL";

CorvelFileSystem* NewestScanner() { return ScannerStack().LastValue(); }

void ReportNoScanner() { std::fprintf(stderr, "FS_Reset:  Failed, no open CorvelFileSystem.\n"); }

const char* Reason(CorvelFileSystem::ScanResult result) {
    switch (result) {
        case CorvelFileSystem::ScanResult::Missing: return "it does not exist";
        case CorvelFileSystem::ScanResult::NotDirectory: return "it is not a directory";
        default: return "it could not be read";
    }
}

// FS_Open(directory [, recursive])
int FS_Open(lua_State* L) {
    int count = ArgCount(L);
    const char* directory = ArgCString(L, 1);
    if (count < 1 || count > 2 || !directory) {
        ReportBadArgs("FS_Open");
        return ReturnNothing(L);
    }
    auto* scanner = new CorvelFileSystem;
    scanner->SetRecursive(count < 2 || ArgBool(L, 2));
    CorvelFileSystem::ScanResult result = scanner->Scan(directory);
    if (result != CorvelFileSystem::ScanResult::Ok)
        std::fprintf(stderr, "FS_Open:  Failed, cannot open directory %s, %s.\n", directory, Reason(result));
    // Pushed even when empty, so the script's matching FS_Close still closes
    // this scanner and not the one opened before it.
    ScannerStack().Add("X", scanner);
    return ReturnNothing(L);
}

// FS_Reset()
int FS_Reset(lua_State* L) {
    CorvelFileSystem* scanner = NewestScanner();
    if (!scanner) {
        ReportNoScanner();
        return ReturnNothing(L);
    }
    scanner->Reset();
    return ReturnNothing(L);
}

// FS_Iterate() -> path, or "NULL" past the end
int FS_Iterate(lua_State* L) {
    CorvelFileSystem* scanner = NewestScanner();
    if (!scanner) {
        ReportNoScanner();
        return ReturnString(L, kNoPath);
    }
    const char* path = scanner->NameAtCursor();
    if (!path) return ReturnString(L, kNoPath);
    ReturnString(L, path);
    scanner->Advance();
    return 1;
}

// FS_Close()
int FS_Close(lua_State* L) {
    ScannerStack().RemoveTail();
    return ReturnNothing(L);
}

constexpr LuaFunctionRow kRows[] = {
    {"FS_Open", FS_Open},
    {"FS_Reset", FS_Reset},
    {"FS_Iterate", FS_Iterate},
    {"FS_Close", FS_Close},
};

}  // namespace

void RegisterFileSystemFunctions(lua_State* L) { RegisterFunctions(L, kRows); }
