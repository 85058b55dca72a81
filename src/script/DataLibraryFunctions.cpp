// Lua family DL_ (data library: paths, the active object, the pointer index)
// and VM_ (script variables kept in the library's tree). The library is the
// family's upvalue.
//
// The DL_ and VM_ argument messages are the family form (two spaces after
// the colon, never muted). A path argument that is neither a string nor a
// number counts as an invalid argument list.

#include <cstring>
#include <memory>
#include <string>

#include "script/DataLibrary.h"
#include "script/LuaBinding.h"

namespace {

DataLibrary* Library(lua_State* L) { return OwnerInSlot<DataLibrary>(L); }

// Checks the exact count and that argument 1 is a path; prints the family's
// message otherwise.
const char* PathArgument(const ScriptArgs& args, const char* function, int exact) {
    const char* path = args.Count() == exact && args.Readable() ? args.TextOrNull(1) : nullptr;
    if (!path) Report(kFamilyBadArgs, function);
    return path;
}

// A call on a path: the library and the path argument, both there or the
// call does nothing.
struct PathCall {
    DataLibrary* library;
    const char* path;
    explicit operator bool() const { return library && path; }
};

PathCall OnPath(lua_State* L, const ScriptArgs& args, const char* function, int exact) {
    return PathCall{Library(L), PathArgument(args, function, exact)};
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
    ScriptArgs args(L);
    if (PathCall call = OnPath(L, args, "DL_AddPath", 1)) call.library->AddPath(call.path);
    return 0;
}

int DL_SetActiveObject(lua_State* L) {
    ScriptArgs args(L);
    if (PathCall call = OnPath(L, args, "DL_SetActiveObject", 1)) call.library->SetActiveObject(call.path);
    return 0;
}

int DL_Purge(lua_State* L) {
    ScriptArgs args(L);
    PathCall call = OnPath(L, args, "DL_Purge", 2);
    if (!call) return 0;
    QuietLookups quiet(*call.library);
    call.library->Purge(call.path, args.Bool(2));
    return 0;
}

int DL_Exists(lua_State* L) {
    ScriptArgs args(L);
    const char* path = args.Count() == 1 && args.Readable() ? args.TextOrNull(1) : nullptr;
    DataLibrary* library = Library(L);
    return ReturnBool(L, path && library && library->Exists(path));
}

int DL_PushActiveEntity(lua_State* L) {
    if (DataLibrary* library = Library(L)) library->PushActiveEntity(nullptr);
    return 0;
}

int DL_PopActiveEntity(lua_State* L) {
    if (DataLibrary* library = Library(L)) library->PopActiveEntity();
    return 0;
}

int DL_ActiveIsValid(lua_State* L) {
    DataLibrary* library = Library(L);
    return ReturnBool(L, library && library->IsActiveValid());
}

int DL_GetActiveObjectType(lua_State* L) {
    DataLibrary* library = Library(L);
    return ReturnInteger(L, library ? library->GetActiveObjectType() : -1);
}

int DL_ClearActiveEntity(lua_State* L) {
    if (DataLibrary* library = Library(L)) library->SetActiveObject(static_cast<RootObject*>(nullptr));
    return 0;
}

int DL_IndexDLObject(lua_State* L) {
    DataLibrary* library = Library(L);
    return ReturnInteger(L, library ? library->IndexActive() : 0);
}

int DL_PushIndexedObject(lua_State* L) {
    ScriptArgs args(L);
    if (args.Count() != 1 || !args.IsNumber(1)) {
        Report(kFamilyBadArgs, "DL_PushIndexedObject");
        return 0;
    }
    if (DataLibrary* library = Library(L)) library->ActivateIndexed(args.Int(1));
    return 0;
}

int DL_ClearPointerIndex(lua_State* L) {
    if (DataLibrary* library = Library(L)) library->ClearPointerIndex();
    return 0;
}

// Kept for the scripts that call it; it reports nothing.
int DL_PrintSysVars(lua_State* L) {
    ScriptArgs args(L);
    PathArgument(args, "DL_PrintSysVars", 1);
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
    if (!variable) Report(kWrongType, function);
    return variable;
}

int VM_Exists(lua_State* L) {
    ScriptArgs args(L);
    PathCall call = OnPath(L, args, "VM_Exists", 1);
    if (!call) return ReturnBool(L, false);
    QuietLookups quiet(*call.library);
    return ReturnBool(L, call.library->Exists(call.path));
}

int VM_SetVar(lua_State* L) {
    ScriptArgs args(L);
    PathCall call = OnPath(L, args, "VM_SetVar", 3);
    if (!call) return 0;
    DataLibrary* library = call.library;
    const char* path = call.path;
    const std::string type = args.String(2);
    bool missing = false;
    ScriptVariable* variable = FindVariable(*library, "VM_SetVar", path, &missing);
    if (!variable && !missing) return 0;

    std::unique_ptr<ScriptVariable> fresh;
    if (!variable) {
        fresh = std::make_unique<ScriptVariable>();
        variable = fresh.get();
    }
    if (type == "S") variable->text = args.String(3);
    else if (type == "N") variable->value = args.Float(3);

    if (fresh) {
        library->AddPath(path);
        // A path without an entry component stores nothing: the new
        // variable is then simply dropped.
        if (library->AddEntry(path, fresh.get(), &DeleteObject)) fresh.release();
    }
    return 0;
}

// Removes whatever the path names, as a purge of that entry would: whatever
// borrowed the object (an animation's frame, the active object) lets go of
// it through the destroyed-object hook.
int VM_RemVar(lua_State* L) {
    ScriptArgs args(L);
    if (PathCall call = OnPath(L, args, "VM_RemVar", 1)) call.library->RemoveEntry(call.path);
    return 0;
}

int VM_GetVar(lua_State* L) {
    ScriptArgs args(L);
    PathCall call = OnPath(L, args, "VM_GetVar", 2);
    if (!call) return ReturnNumber(L, 0);
    const char* type = args.Text(2);
    bool missing = false;
    ScriptVariable* variable = FindVariable(*call.library, "VM_GetVar", call.path, &missing);
    if (!variable) return ReturnNumber(L, 0);
    if (std::strcmp(type, "S") == 0) return ReturnString(L, variable->text.c_str());
    if (std::strcmp(type, "N") == 0) return ReturnNumber(L, variable->value);
    Report(Mute::Never, "VM_GetVar:  Failed, can't resolve %s\n", type);
    return ReturnNumber(L, 0);
}

int VM_SetSaveFlag(lua_State* L) {
    ScriptArgs args(L);
    PathCall call = OnPath(L, args, "VM_SetSaveFlag", 2);
    bool missing = false;
    if (!call) return 0;
    if (ScriptVariable* variable = FindVariable(*call.library, "VM_SetSaveFlag", call.path, &missing))
        variable->saveFlag = args.Bool(2);
    return 0;
}

// Registration order as the content expects: the VM_ rows sit between
// DL_ClearActiveEntity and DL_IndexDLObject. The image loaders of the
// resource family come after this table.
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
    {"DL_PrintSysVars", DL_PrintSysVars},
};

}  // namespace

void RegisterDataLibraryFunctions(lua_State* L, DataLibrary* const* library) {
    RegisterFunctionsWithSlot(L, kRows, library);
}
