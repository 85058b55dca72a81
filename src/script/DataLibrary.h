#pragma once
// The program-wide registry of loaded resources and scripted objects, found
// by paths "Root/Section/Catalogue/Heading/Entry" (the first component is a
// label and is skipped; "|" is an ordinary character). It also holds the
// active object (the target of the next script call), the stack of earlier
// active objects and a small numeric index that lets scripts keep handles.
//
// Registered objects are RootObjects; each entry carries the deleter that
// destroys it (null: owned elsewhere, never destroyed by the library).
//
// While a library exists, destroying any RootObject scrubs it from the
// active object, the stack, the pointer index and the tree, so nothing the
// library hands out can point at a dead object.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/RootObject.h"
#include "util/LinkedList.h"

using ObjectDeleter = void (*)(RootObject*);

// The usual deleter: destroys the object through its virtual destructor.
void DeleteObject(RootObject* object);

// A script variable (VM_ functions): a number, a text and a save flag.
class ScriptVariable : public RootObject {
public:
    float value = 0.0f;
    std::string text = "NULL";
    bool saveFlag = true;
};

class DataLibrary;

// One registration in a heading. Read `object`; the rest is the library's.
struct DataLibraryEntry {
    RootObject* object = nullptr;
    // Null when the object is owned elsewhere.
    ObjectDeleter deleter = nullptr;
    DataLibrary* owner = nullptr;
};

// The four levels of the tree; each list owns what it holds.
using LibraryHeading = LinkedList<DataLibraryEntry>;
using LibraryCatalogue = LinkedList<LibraryHeading>;
using LibrarySection = LinkedList<LibraryCatalogue>;
using LibrarySectionList = LinkedList<LibrarySection>;

class DataLibrary {
public:
    DataLibrary();
    // Destroys the tree (every deleter runs), the stack, the index and the
    // placeholder.
    ~DataLibrary();
    DataLibrary(const DataLibrary&) = delete;
    DataLibrary& operator=(const DataLibrary&) = delete;

    // --- Tree. Lookups print "[DataLibrary] %s:  Error, %s not found\n"
    // on a miss unless errors are suppressed.
    LibrarySection* GetSection(const char* path);
    LibraryCatalogue* GetCatalogue(const char* path);
    LibraryHeading* GetHeading(const char* path);
    // The first object registered under the path.
    RootObject* GetEntry(const char* path);
    bool Exists(const char* path);
    // Creates the section, catalogue and heading where missing (never an
    // entry).
    void AddPath(const char* path);
    // Appends under the path's heading, which must exist already. A null
    // deleter marks an object owned elsewhere. Returns false when nothing was
    // stored (no heading, no entry component, no object); the object then
    // still belongs to the caller.
    bool AddEntry(const char* path, RootObject* object, ObjectDeleter deleter);
    // Removes the first entry of that name (registration order); its deleter
    // runs.
    void RemoveEntry(const char* path);
    // "ALL" empties the library; a path to an entry removes that entry;
    // otherwise the deepest existing level the path names goes. With
    // keepObjects the removed objects stay alive (the deleters do not run
    // now): those the library owned stay the library's and are destroyed
    // with it; those owned elsewhere stay with their owners. Afterwards the
    // stack is empty and nothing is active.
    void Purge(const char* path, bool keepObjects);

    // Lookups that are expected to fail set this around themselves.
    void SetSuppressErrors(bool suppress) { suppressErrors_ = suppress; }
    bool ErrorsSuppressed() const { return suppressErrors_; }

    // --- Active object.
    RootObject* GetActiveObject() const { return activeObject_; }
    void SetActiveObject(RootObject* object) { activeObject_ = object; }
    // The entry at the path, or nothing active when it is missing.
    void SetActiveObject(const char* path);
    // Saves the current active object (the placeholder stands for none) and
    // makes `newActive` (possibly null) the active one.
    void PushActiveEntity(RootObject* newActive);
    // Restores the newest saved object (the placeholder and an empty stack
    // give none); returns the object that was active before the call.
    RootObject* PopActiveEntity();
    bool IsActiveValid() const { return activeObject_ != nullptr; }
    bool IsActiveOfType(int32_t type) const;
    bool IsActiveInRange(int32_t low, int32_t high) const;
    // The active object's type number, or -1 with a warning when none.
    int32_t GetActiveObjectType() const;
    int StackSize() const { return static_cast<int>(stack_.size()); }
    // The saved object at `depth` (0: newest); null for the placeholder or
    // past the end.
    RootObject* StackAt(int depth) const;

    // --- Pointer index: numbered handles on objects.
    // Indexes the active object; 0 (and nothing added) when none.
    int32_t IndexActive();
    // Makes the object with that index active, or none when not indexed.
    void ActivateIndexed(int32_t index);
    void ClearPointerIndex();
    int IndexCount() const { return static_cast<int>(index_.size()); }

    // Removes every reference to `object` (active object, stack, index, tree
    // entries, without running their deleters). Called by the RootObject
    // destructor hook while the library exists.
    void Forget(RootObject* object);

private:
    struct Resolved;
    struct IndexRecord {
        int32_t index;
        RootObject* object;
    };

    Resolved Resolve(const char* path);
    void ReportMissing(const char* label, const char* path) const;
    static void DestroyEntry(DataLibraryEntry* entry);
    // Detached lists are freed without destroying their objects: the objects
    // the library owned move to kept_.
    void KeepObjectOf(DataLibraryEntry& entry);
    void KeepObjectsOf(LibraryHeading& heading);
    void KeepObjectsOf(LibraryCatalogue& catalogue);
    void KeepObjectsOf(LibrarySection& section);
    void KeepObjectsOf(LibrarySectionList& sections);
    void RemoveFromTree(RootObject* object);

    std::unique_ptr<LibrarySectionList> sections_;
    // Newest at the back; the placeholder stands for "nothing was active".
    std::vector<RootObject*> stack_;
    std::vector<IndexRecord> index_;
    int32_t nextIndex_ = 1;
    std::unique_ptr<RootObject> placeholder_;
    bool suppressErrors_ = false;
    RootObject* activeObject_ = nullptr;
    // How many tree entries hold each object, so a destroyed object that is
    // not registered costs no walk of the tree.
    std::unordered_map<const RootObject*, int> registered_;
    // Objects a purge with keepObjects took out of the tree, with the
    // deleters their entries had.
    struct KeptObject {
        RootObject* object;
        ObjectDeleter deleter;
    };
    std::vector<KeptObject> kept_;
};

// Lua family DL_ (with the VM_ rows in their place), acting on the library
// that `library` points at when they are called.
struct lua_State;
void RegisterDataLibraryFunctions(lua_State* L, DataLibrary* const* library);
