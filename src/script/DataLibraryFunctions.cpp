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

// Argument 1 as a path: text (or a number), else the argument list is wrong.
const char* PathArgument(const ScriptArgs& args, const char* function) {
    const char* path = args.TextOrNull(1);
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

PathCall OnPath(lua_State* L, const ScriptArgs& args, const char* function) {
    return PathCall{Library(L), PathArgument(args, function)};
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

int DL_AddPath(lua_State* L, const ScriptArgs& args) {
    if (PathCall call = OnPath(L, args, "DL_AddPath")) call.library->AddPath(call.path);
    return 0;
}

int DL_SetActiveObject(lua_State* L, const ScriptArgs& args) {
    if (PathCall call = OnPath(L, args, "DL_SetActiveObject")) call.library->SetActiveObject(call.path);
    return 0;
}

int DL_Purge(lua_State* L, const ScriptArgs& args) {
    PathCall call = OnPath(L, args, "DL_Purge");
    if (!call) return 0;
    QuietLookups quiet(*call.library);
    call.library->Purge(call.path, args.Bool(2));
    return 0;
}

// A path that is no text is false, without a word.
int DL_Exists(lua_State* L, const ScriptArgs& args) {
    const char* path = args.TextOrNull(1);
    DataLibrary* library = Library(L);
    return ReturnBool(L, path && library && library->Exists(path));
}

int DL_PushActiveEntity(lua_State* L, const ScriptArgs&) {
    if (DataLibrary* library = Library(L)) library->PushActiveEntity(nullptr);
    return 0;
}

int DL_PopActiveEntity(lua_State* L, const ScriptArgs&) {
    if (DataLibrary* library = Library(L)) library->PopActiveEntity();
    return 0;
}

int DL_ActiveIsValid(lua_State* L, const ScriptArgs&) {
    DataLibrary* library = Library(L);
    return ReturnBool(L, library && library->IsActiveValid());
}

int DL_GetActiveObjectType(lua_State* L, const ScriptArgs&) {
    DataLibrary* library = Library(L);
    return ReturnInteger(L, library ? library->GetActiveObjectType() : -1);
}

int DL_ClearActiveEntity(lua_State* L, const ScriptArgs&) {
    if (DataLibrary* library = Library(L)) library->SetActiveObject(static_cast<RootObject*>(nullptr));
    return 0;
}

int DL_IndexDLObject(lua_State* L, const ScriptArgs&) {
    DataLibrary* library = Library(L);
    return ReturnInteger(L, library ? library->IndexActive() : 0);
}

int DL_PushIndexedObject(lua_State* L, const ScriptArgs& args) {
    if (!args.IsNumber(1)) {
        Report(kFamilyBadArgs, "DL_PushIndexedObject");
        return 0;
    }
    if (DataLibrary* library = Library(L)) library->ActivateIndexed(args.Int(1));
    return 0;
}

int DL_ClearPointerIndex(lua_State* L, const ScriptArgs&) {
    if (DataLibrary* library = Library(L)) library->ClearPointerIndex();
    return 0;
}

// Kept for the scripts that call it; it reports nothing.
int DL_PrintSysVars(lua_State*, const ScriptArgs& args) {
    PathArgument(args, "DL_PrintSysVars");
    return 0;
}

// --- VM_ ---------------------------------------------------------------------

constexpr FunctionMessage kUnknownType{"%s:  Failed, can't resolve %s\n", Mute::Never};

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

int VM_Exists(lua_State* L, const ScriptArgs& args) {
    const char* path = args.TextOrNull(1);
    if (!path) Report(kFamilyBadArgs, "VM_Exists");
    DataLibrary* library = Library(L);
    if (!library || !path) return ReturnBool(L, false);
    QuietLookups quiet(*library);
    return ReturnBool(L, library->Exists(path));
}

int VM_SetVar(lua_State* L, const ScriptArgs& args) {
    PathCall call = OnPath(L, args, "VM_SetVar");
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
int VM_RemVar(lua_State* L, const ScriptArgs& args) {
    if (PathCall call = OnPath(L, args, "VM_RemVar")) call.library->RemoveEntry(call.path);
    return 0;
}

int VM_GetVar(lua_State* L, const ScriptArgs& args) {
    PathCall call = OnPath(L, args, "VM_GetVar");
    if (!call) return ReturnNumber(L, 0);
    const char* type = args.Text(2);
    bool missing = false;
    ScriptVariable* variable = FindVariable(*call.library, "VM_GetVar", call.path, &missing);
    if (!variable) return ReturnNumber(L, 0);
    if (std::strcmp(type, "S") == 0) return ReturnString(L, variable->text.c_str());
    if (std::strcmp(type, "N") == 0) return ReturnNumber(L, variable->value);
    Report(kUnknownType, "VM_GetVar", type);
    return ReturnNumber(L, 0);
}

int VM_SetSaveFlag(lua_State* L, const ScriptArgs& args) {
    PathCall call = OnPath(L, args, "VM_SetSaveFlag");
    bool missing = false;
    if (!call) return 0;
    if (ScriptVariable* variable = FindVariable(*call.library, "VM_SetSaveFlag", call.path, &missing))
        variable->saveFlag = args.Bool(2);
    return 0;
}

// The order of the page: the VM_ rows sit between DL_ClearActiveEntity and
// DL_IndexDLObject, where the content has always registered them. The image
// loaders of the resource family come after this family.
constexpr ScriptFunction kRows[] = {
    {"DL_AddPath", DL_AddPath, "path", "",
     "Makes the section, catalogue and heading the path names where they are missing (never an entry).",
     kFamilyChecked},
    {"DL_SetActiveObject", DL_SetActiveObject, "path", "",
     "Makes the object at the path the active object, or nothing active when there is none.", kFamilyChecked},
    {"DL_Purge", DL_Purge, "path, keep objects", "",
     "Removes what the path names (\"ALL\" empties the library; otherwise the entry, or the deepest level "
     "named), destroying its objects unless `keep objects` is true; the active object and its stack are "
     "cleared.",
     kFamilyChecked},
    {"DL_Exists", DL_Exists, "path", "bool", "Whether there is an entry at the path (false for a path that is no text).",
     Refusal{&kNoMessage, Result::False}},
    {"VM_Exists", VM_Exists, "path", "bool", "Whether there is an entry at the path, looked up without warnings.",
     Refusal{&kFamilyBadArgs, Result::False}},
    {"DL_PushActiveEntity", DL_PushActiveEntity, "", "",
     "Saves the active object on the stack; nothing is active afterwards.", kUnchecked},
    {"DL_PopActiveEntity", DL_PopActiveEntity, "", "",
     "Makes the newest saved object active again and drops it from the stack (nothing active when the stack "
     "is empty).",
     kUnchecked},
    {"DL_PopActiveObject", DL_PopActiveEntity, "", "", "The same as DL_PopActiveEntity.", kUnchecked},
    {"DL_ActiveIsValid", DL_ActiveIsValid, "", "bool", "Whether there is an active object.", kUnchecked},
    {"DL_GetActiveObjectType", DL_GetActiveObjectType, "", "type",
     "The active object's type number, or -1 (with a warning) when nothing is active.", kUnchecked},
    {"DL_ClearActiveEntity", DL_ClearActiveEntity, "", "", "Leaves nothing active; the stack is kept.",
     kUnchecked},
    {"VM_SetVar", VM_SetVar, "path, type, value", "",
     "Sets the script variable at the path, making it (and its path) when missing: type \"S\" sets its text, "
     "\"N\" its number, any other type only makes it.",
     kFamilyChecked},
    {"VM_RemVar", VM_RemVar, "path", "",
     "Removes the entry at the path, variable or not, destroying what the library owned.", kFamilyChecked},
    {"VM_GetVar", VM_GetVar, "path, type", "value",
     "The script variable's text (type \"S\", \"NULL\" until set) or number (type \"N\"); 0 when there is no "
     "variable at the path.",
     Refusal{&kFamilyBadArgs, Result::Number, 0}},
    {"VM_SetSaveFlag", VM_SetSaveFlag, "path, saved", "",
     "Whether the script variable at the path is saved with the game.", kFamilyChecked},
    {"DL_IndexDLObject", DL_IndexDLObject, "", "index",
     "Gives the active object a numbered handle and returns it (0 when nothing is active).", kUnchecked},
    {"DL_PushIndexedObject", DL_PushIndexedObject, "index", "",
     "Makes the object with that handle the active object (nothing active when no object has it).",
     kFamilyChecked},
    {"DL_ClearPointerIndex", DL_ClearPointerIndex, "", "", "Forgets every numbered handle.", kUnchecked},
    {"DL_PrintSysVars", DL_PrintSysVars, "path", "", "Does nothing; kept for the scripts that call it.",
     kFamilyChecked},
};

const FunctionMessage* const kMessages[] = {&kWrongType, &kUnknownType};

const ScriptFamily kFamily{
    "Data library",
    "The program-wide registry of loaded resources and scripted objects, found by paths "
    "\"Root/Section/Catalogue/Heading/Entry\" (the first component is a label and is skipped). It holds the "
    "active object, which most other families act on, the stack of earlier active objects, numbered handles "
    "on objects, and the script variables (VM_): a text, a number and a save flag at a path. A path that is "
    "neither text nor a number counts as an invalid argument list.",
    kRows, kMessages};

}  // namespace

void RegisterDataLibraryFunctions(lua_State* L, DataLibrary* const* library) {
    RegisterFamilyWithSlot(L, kFamily, library);
}
