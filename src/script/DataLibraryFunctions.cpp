// Lua family DL_ (data library: paths, the active object, the pointer index)
// and VM_ (script variables kept in the library's tree).
//
// The DL_ and VM_ messages with two spaces after the colon print even when
// the silence flag is set. A path argument that is neither a string nor a
// number counts as an invalid argument list.

#include <cstdio>
#include <memory>
#include <string>

#include "core/GlobalState.h"
#include "resource/Bitmap.h"
#include "resource/CorvelLumpManager.h"
#include "resource/Palette.h"
#include "script/DataLibrary.h"
#include "script/LuaBinding.h"

namespace {

DataLibrary* Library() { return Global().dataLibrary; }

// Checks the exact count and that argument 1 is a path; prints the family's
// own (loud) message otherwise.
const char* PathArgument(lua_State* L, const char* function, int exact) {
    const char* path = ArgCount(L) == exact ? ArgCString(L, 1) : nullptr;
    if (!path) ReportBadArgsLoud(function);
    return path;
}

// Lookups that are expected to miss print nothing; the previous setting is
// restored so nested users keep theirs.
class QuietLookups {
public:
    explicit QuietLookups(DataLibrary& library) : library_(library), previous_(library.ErrorsSuppressed()) {
        library_.SetSuppressErrors(true);
    }
    ~QuietLookups() { library_.SetSuppressErrors(previous_); }
    QuietLookups(const QuietLookups&) = delete;
    QuietLookups& operator=(const QuietLookups&) = delete;

private:
    DataLibrary& library_;
    bool previous_;
};

// --- DL_ ---------------------------------------------------------------------

int DL_AddPath(lua_State* L) {
    const char* path = PathArgument(L, "DL_AddPath", 1);
    if (path && Library()) Library()->AddPath(path);
    return 0;
}

int DL_SetActiveObject(lua_State* L) {
    const char* path = PathArgument(L, "DL_SetActiveObject", 1);
    if (path && Library()) Library()->SetActiveObject(path);
    return 0;
}

int DL_Purge(lua_State* L) {
    const char* path = PathArgument(L, "DL_Purge", 2);
    if (!path || !Library()) return 0;
    QuietLookups quiet(*Library());
    Library()->Purge(path, ArgBool(L, 2));
    return 0;
}

int DL_Exists(lua_State* L) {
    const char* path = ArgCount(L) == 1 ? ArgCString(L, 1) : nullptr;
    return ReturnBool(L, path && Library() && Library()->Exists(path));
}

int DL_PushActiveEntity(lua_State*) {
    if (Library()) Library()->PushActiveEntity(nullptr);
    return 0;
}

int DL_PopActiveEntity(lua_State*) {
    if (Library()) Library()->PopActiveEntity();
    return 0;
}

int DL_ActiveIsValid(lua_State* L) { return ReturnBool(L, Library() && Library()->IsActiveValid()); }

int DL_GetActiveObjectType(lua_State* L) {
    if (!Library()) return ReturnInteger(L, -1);
    return ReturnInteger(L, Library()->GetActiveObjectType());
}

int DL_ClearActiveEntity(lua_State*) {
    if (Library()) Library()->SetActiveObject(static_cast<RootObject*>(nullptr));
    return 0;
}

int DL_IndexDLObject(lua_State* L) { return ReturnInteger(L, Library() ? Library()->IndexActive() : 0); }

int DL_PushIndexedObject(lua_State* L) {
    if (ArgCount(L) != 1 || !lua_isnumber(L, 1)) {
        ReportBadArgsLoud("DL_PushIndexedObject");
        return 0;
    }
    if (Library()) Library()->ActivateIndexed(ArgInt(L, 1));
    return 0;
}

int DL_ClearPointerIndex(lua_State*) {
    if (Library()) Library()->ClearPointerIndex();
    return 0;
}

// Kept for the scripts that call it; it reports nothing.
int DL_PrintSysVars(lua_State* L) {
    PathArgument(L, "DL_PrintSysVars", 1);
    return 0;
}

// --- VM_ ---------------------------------------------------------------------

// The variable at the path, looked up silently. A missing entry gives null
// quietly; an entry of another kind gives null with the wrong-type message,
// so a variable never shadows (or is shadowed by) another registered object.
ScriptVariable* FindVariable(DataLibrary& library, const char* function, const char* path, bool* missing) {
    QuietLookups quiet(library);
    RootObject* entry = library.GetEntry(path);
    *missing = entry == nullptr;
    if (!entry) return nullptr;
    ScriptVariable* variable = dynamic_cast<ScriptVariable*>(entry);
    if (!variable) ReportWrongType(function);
    return variable;
}

int VM_Exists(lua_State* L) {
    const char* path = PathArgument(L, "VM_Exists", 1);
    if (!path || !Library()) return ReturnBool(L, false);
    QuietLookups quiet(*Library());
    return ReturnBool(L, Library()->Exists(path));
}

int VM_SetVar(lua_State* L) {
    const char* path = PathArgument(L, "VM_SetVar", 3);
    if (!path || !Library()) return 0;
    DataLibrary& library = *Library();
    bool missing = false;
    ScriptVariable* variable = FindVariable(library, "VM_SetVar", path, &missing);
    if (!variable && !missing) return 0;

    std::unique_ptr<ScriptVariable> fresh;
    if (!variable) {
        fresh = std::make_unique<ScriptVariable>();
        variable = fresh.get();
    }
    std::string type = ArgString(L, 2);
    if (type == "S") variable->text = ArgString(L, 3);
    else if (type == "N") variable->value = ArgFloat(L, 3);

    if (fresh) {
        library.AddPath(path);
        // A path without an entry component stores nothing: the new
        // variable is then simply dropped.
        if (library.AddEntry(path, fresh.get(), &DeleteObject)) fresh.release();
    }
    return 0;
}

int VM_RemVar(lua_State* L) {
    const char* path = PathArgument(L, "VM_RemVar", 1);
    if (!path || !Library()) return 0;
    RootObject* entry = Library()->GetEntry(path);
    if (!entry) return 0;
    // Only variables: VM_ never removes a bitmap or an entity by mistake.
    if (!dynamic_cast<ScriptVariable*>(entry)) {
        ReportWrongType("VM_RemVar");
        return 0;
    }
    Library()->RemoveEntry(path);
    return 0;
}

int VM_GetVar(lua_State* L) {
    const char* path = PathArgument(L, "VM_GetVar", 2);
    if (!path || !Library()) return ReturnNumber(L, 0);
    bool missing = false;
    ScriptVariable* variable = FindVariable(*Library(), "VM_GetVar", path, &missing);
    if (!variable) return ReturnNumber(L, 0);
    std::string type = ArgString(L, 2);
    if (type == "S") return ReturnString(L, variable->text.c_str());
    if (type == "N") return ReturnNumber(L, variable->value);
    std::fprintf(stderr, "VM_GetVar:  Failed, can't resolve %s\n", type.c_str());
    return ReturnNumber(L, 0);
}

int VM_SetSaveFlag(lua_State* L) {
    const char* path = PathArgument(L, "VM_SetSaveFlag", 2);
    if (!path || !Library()) return 0;
    bool missing = false;
    if (ScriptVariable* variable = FindVariable(*Library(), "VM_SetSaveFlag", path, &missing))
        variable->saveFlag = ArgBool(L, 2);
    return 0;
}

// --- image loaders -----------------------------------------------------------

// Registers `object` at `path`, destroying it when the library refuses the
// path (its heading is missing), so nothing leaks or dangles.
template <typename T>
bool Register(const char* path, std::unique_ptr<T> object) {
    if (!Library()) return false;
    if (!Library()->AddEntry(path, object.get(), DeleteObject)) return false;
    object.release();
    return true;
}

int DL_LoadBitmap(lua_State* L) {
    const char* file = ArgCount(L) == 2 ? ArgCString(L, 1) : nullptr;
    const char* path = file ? ArgCString(L, 2) : nullptr;
    if (!path) {
        ReportBadArgsLoud("DL_LoadBitmap");
        return 0;
    }
    // Registered even when the file did not decode: it then draws nothing.
    Register(path, Bitmap::FromFile(file));
    return 0;
}

int DL_ExtractBitmap(lua_State* L) {
    if (!CheckArgs(L, "DL_ExtractBitmap", 2)) return 0;
    const std::string name = ArgString(L, 1);
    const std::string path = ArgString(L, 2);
    CorvelLumpManager* lumps = GetLumpManager();
    std::unique_ptr<Bitmap> bitmap = lumps ? ExtractBitmap(*lumps, name.c_str()) : nullptr;
    if (!bitmap) {
        std::fprintf(stderr, "DL_ExtractBitmap:  Failed, no Bitmap named %s found.\n", name.c_str());
        return 0;
    }
    const int32_t width = bitmap->GetWidth(), height = bitmap->GetHeight();
    if (Register(path.c_str(), std::move(bitmap)))
        std::fprintf(stderr, "Placed bitmap %s to %s, %i %i\n", name.c_str(), path.c_str(), width, height);
    return 0;
}

int DL_ExtractPalette(lua_State* L) {
    if (!CheckArgs(L, "DL_ExtractPalette", 2)) return 0;
    const std::string name = ArgString(L, 1);
    const std::string path = ArgString(L, 2);
    CorvelLumpManager* lumps = GetLumpManager();
    std::unique_ptr<Palette> palette = lumps ? ExtractPalette(*lumps, name.c_str()) : nullptr;
    if (!palette) {
        std::fprintf(stderr, "DL_ExtractPalette:  Failed, no Palette named %s found.\n", name.c_str());
        return 0;
    }
    Register(path.c_str(), std::move(palette));
    return 0;
}

// Registration order as the content expects: the VM_ rows sit between
// DL_ClearActiveEntity and DL_IndexDLObject, and the image loaders belong
// just before DL_PrintSysVars.
const LuaFunctionRow kRows[] = {
    {"DL_AddPath", DL_AddPath},
    {"DL_SetActiveObject", DL_SetActiveObject},
    {"DL_Purge", DL_Purge},
    {"DL_Exists", DL_Exists},
    {"DL_PushActiveEntity", DL_PushActiveEntity},
    {"DL_PopActiveEntity", DL_PopActiveEntity},
    {"DL_PopActiveObject", DL_PopActiveEntity},
    {"DL_ActiveIsValid", DL_ActiveIsValid},
    {"DL_GetActiveObjectType", DL_GetActiveObjectType},
    {"DL_ClearActiveEntity", DL_ClearActiveEntity},
    {"VM_Exists", VM_Exists},
    {"VM_SetVar", VM_SetVar},
    {"VM_RemVar", VM_RemVar},
    {"VM_GetVar", VM_GetVar},
    {"VM_SetSaveFlag", VM_SetSaveFlag},
    {"DL_IndexDLObject", DL_IndexDLObject},
    {"DL_PushIndexedObject", DL_PushIndexedObject},
    {"DL_ClearPointerIndex", DL_ClearPointerIndex},
    {"DL_LoadBitmap", DL_LoadBitmap},
    {"DL_ExtractBitmap", DL_ExtractBitmap},
    {"DL_ExtractPalette", DL_ExtractPalette},
    {"DL_PrintSysVars", DL_PrintSysVars},
};

}  // namespace

void RegisterDataLibraryFunctions(lua_State* L) { RegisterFunctions(L, kRows); }
