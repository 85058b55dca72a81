/*
 * Implements the library as a four-level tree of owning linked lists, reached through SplitPath
 * and Resolve, beside the active object, its stack, the pointer index and the kept objects. An
 * entry's object is destroyed by its deleter when DestroyEntry runs as the heading lets the entry
 * go. The destroyed-object hook registered in the constructor sends each dying RootObject to
 * Forget, which scrubs every reference to it. registered_ counts the entries per object, so Forget
 * walks the tree only for registered objects. A purge with keepObjects moves the deleters to
 * kept_, and the destructor drains kept_.
 */
#include "script/DataLibrary.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

void DeleteObject(RootObject* object) { delete object; }

namespace {

// Hook trampoline: the constructor registers it with `this` as the opaque pointer, so the cast
// back names this library.
void OnObjectDestroyed(void* library, RootObject* object) { static_cast<DataLibrary*>(library)->Forget(object); }

// The four named components after the root label. Resolution stops at the
// first empty one, so `depth` counts the leading non-empty components.
// Components are kept whole whatever their length: a long name is just a
// name that nothing else matches.
struct PathParts {
    std::string names[4];
    int depth = 0;
};

// Components begin after the first "/". For example, "Root/Sys/Vars/Set/Name" gives Sys, Vars, Set
// and Name with depth 4. "Root/A//B" gives A, "" and B but depth 1. "Root/A/B/C/D/E" drops E. A
// path without any "/" gives depth 0.
PathParts SplitPath(const char* path) {
    PathParts parts;
    if (!path) return parts;
    const char* p = std::strchr(path, '/');
    int count = 0;
    while (p && count < 4) {
        ++p;
        const char* end = std::strchr(p, '/');
        size_t len = end ? static_cast<size_t>(end - p) : std::strlen(p);
        parts.names[count++].assign(p, len);
        p = end;
    }
    while (parts.depth < count && !parts.names[parts.depth].empty()) ++parts.depth;
    return parts;
}

// Visits the values of `list` in list order and passes each one to `fn` by reference.
template <class T, class Fn>
void ForEachValue(LinkedList<T>& list, Fn fn) {
    for (auto walk = list.StartWalk(); T* value = walk.Next();) fn(*value);
}

}  // namespace

// Holds the levels that were found; every pointer below the first missing level stays null, so the
// deepest non-null one shows how far the path resolved.
struct DataLibrary::Resolved {
    PathParts parts;
    LibrarySection* section = nullptr;
    LibraryCatalogue* catalogue = nullptr;
    LibraryHeading* heading = nullptr;
    DataLibraryEntry* entry = nullptr;
};

// The hook is registered for this library, so a RootObject destroyed anywhere while the library
// lives reaches Forget. The placeholder is never entered in the tree.
DataLibrary::DataLibrary()
    : sections_(std::make_unique<LibrarySectionList>(true)), placeholder_(std::make_unique<RootObject>()) {
    AddObjectDestroyedHook(&OnObjectDestroyed, this);
}

DataLibrary::~DataLibrary() {
    // Detach first: the deleters may destroy objects that are registered
    // elsewhere in the tree, and the hook must then find a consistent one.
    std::unique_ptr<LibrarySectionList> old = std::move(sections_);
    sections_ = std::make_unique<LibrarySectionList>(true);
    old.reset();
    // What purges kept alive ends with the library. One at a time from the
    // back: destroying one may destroy (and so unlist) others.
    while (!kept_.empty()) {
        const KeptObject kept = kept_.back();
        kept_.pop_back();
        kept.deleter(kept.object);
    }
    // The hook goes last, so objects destroyed by the deleters above still reach Forget.
    RemoveObjectDestroyedHook(&OnObjectDestroyed, this);
}

// --- Tree ------------------------------------------------------------------

DataLibrary::Resolved DataLibrary::Resolve(const char* path) {
    // Resolution stops at the first level that is missing or not named. For example, if the
    // section is found but the catalogue is not, catalogue, heading and entry stay null.
    Resolved r;
    r.parts = SplitPath(path);
    const PathParts& p = r.parts;
    if (p.depth < 1) return r;
    r.section = sections_->Find(p.names[0].c_str());
    if (!r.section || p.depth < 2) return r;
    r.catalogue = r.section->Find(p.names[1].c_str());
    if (!r.catalogue || p.depth < 3) return r;
    r.heading = r.catalogue->Find(p.names[2].c_str());
    if (!r.heading || p.depth < 4) return r;
    r.entry = r.heading->Find(p.names[3].c_str());
    return r;
}

// A null path is printed as "(null)".
void DataLibrary::ReportMissing(const char* label, const char* path) const {
    if (suppressErrors_) return;
    std::fprintf(stderr, "[DataLibrary] %s:  Error, %s not found\n", label, path ? path : "(null)");
}

LibrarySection* DataLibrary::GetSection(const char* path) {
    LibrarySection* section = Resolve(path).section;
    if (!section) ReportMissing("GetSection(N)", path);
    return section;
}

LibraryCatalogue* DataLibrary::GetCatalogue(const char* path) {
    LibraryCatalogue* catalogue = Resolve(path).catalogue;
    if (!catalogue) ReportMissing("GetCatalogue(N)", path);
    return catalogue;
}

LibraryHeading* DataLibrary::GetHeading(const char* path) {
    LibraryHeading* heading = Resolve(path).heading;
    if (!heading) ReportMissing("GetHeading(N)", path);
    return heading;
}

RootObject* DataLibrary::GetEntry(const char* path) {
    DataLibraryEntry* entry = Resolve(path).entry;
    if (!entry) ReportMissing("GetEntry(N)", path);
    // Hands out the entry's object, never the entry, and a path shorter than four components
    // always misses.
    return entry ? entry->object : nullptr;
}

// Prints the miss message like GetEntry does, so callers that expect misses suppress errors around
// it.
bool DataLibrary::Exists(const char* path) { return GetEntry(path) != nullptr; }

// For "Root/A/B/C/D", makes A, B and C where they are missing and ignores D. Levels that already
// exist are kept as found.
void DataLibrary::AddPath(const char* path) {
    Resolved r = Resolve(path);
    const PathParts& p = r.parts;
    // A level under an empty name could never be reached (resolution stops
    // at an empty component), so none is made: repeated calls would only
    // pile up unreachable lists.
    if (p.depth < 1) return;
    if (!r.section) r.section = sections_->Add(p.names[0].c_str(), new LibrarySection(true));
    if (p.depth < 2) return;
    if (!r.catalogue) r.catalogue = r.section->Add(p.names[1].c_str(), new LibraryCatalogue(true));
    if (p.depth < 3) return;
    if (!r.heading) r.catalogue->Add(p.names[2].c_str(), new LibraryHeading(true));
}

// Runs when a heading lets go of an entry. The object and deleter are copied first because the
// entry is freed before the deleter runs. The owner's count is decremented and erased at zero, so
// registered_ lists only objects that still have entries.
void DataLibrary::DestroyEntry(DataLibraryEntry* entry) {
    RootObject* object = entry->object;
    ObjectDeleter deleter = entry->deleter;
    if (object && entry->owner) {
        auto it = entry->owner->registered_.find(object);
        if (it != entry->owner->registered_.end() && --it->second <= 0) entry->owner->registered_.erase(it);
    }
    delete entry;
    // Last, so that the destroyed-object hook sees the entry gone already.
    if (object && deleter) deleter(object);
}

// A name that is already present is added again; GetEntry and RemoveEntry then act on the first
// one.
bool DataLibrary::AddEntry(const char* path, RootObject* object, ObjectDeleter deleter) {
    if (!object) return false;
    Resolved r = Resolve(path);
    if (!r.heading || r.parts.depth < 4) return false;
    r.heading->Add(r.parts.names[3].c_str(), new DataLibraryEntry{object, deleter, this}, &DestroyEntry);
    // One object registered under two paths counts 2 and stays registered until both entries are
    // gone.
    ++registered_[object];
    return true;
}

void DataLibrary::RemoveEntry(const char* path) {
    Resolved r = Resolve(path);
    if (!r.entry) {
        // The miss is reported under the GetEntry label, like a failed lookup.
        ReportMissing("GetEntry(N)", path);
        return;
    }
    // The first of that name in registration order, whatever the list's own
    // duplicate rule for removal by name.
    r.heading->RemoveValue(r.entry);
}

// Only library-owned entries (non-null deleter) are kept. An object registered twice is listed
// once, so its deleter runs once. Clearing the deleter makes DestroyEntry leave the object alive
// when the list is freed.
void DataLibrary::KeepObjectOf(DataLibraryEntry& entry) {
    if (!entry.deleter) return;
    const bool listed = std::any_of(kept_.begin(), kept_.end(),
                                    [&entry](const KeptObject& kept) { return kept.object == entry.object; });
    if (!listed) kept_.push_back(KeptObject{entry.object, entry.deleter});
    entry.deleter = nullptr;
}

// The overloads descend one level each, down to the entries.
void DataLibrary::KeepObjectsOf(LibraryHeading& heading) {
    ForEachValue(heading, [this](DataLibraryEntry& entry) { KeepObjectOf(entry); });
}

void DataLibrary::KeepObjectsOf(LibraryCatalogue& catalogue) {
    ForEachValue(catalogue, [this](LibraryHeading& heading) { KeepObjectsOf(heading); });
}

void DataLibrary::KeepObjectsOf(LibrarySection& section) {
    ForEachValue(section, [this](LibraryCatalogue& catalogue) { KeepObjectsOf(catalogue); });
}

void DataLibrary::KeepObjectsOf(LibrarySectionList& sections) {
    ForEachValue(sections, [this](LibrarySection& section) { KeepObjectsOf(section); });
}

// When the path names nothing, nothing is removed, but the stack and the active object are still
// cleared below.
void DataLibrary::Purge(const char* path, bool keepObjects) {
    if (path && std::strcmp(path, "ALL") == 0) {
        std::unique_ptr<LibrarySectionList> old = std::move(sections_);
        sections_ = std::make_unique<LibrarySectionList>(true);
        // The objects are kept before the old tree is freed, because freeing it runs the entries'
        // deleters.
        if (keepObjects) KeepObjectsOf(*old);
        old.reset();
    } else {
        Resolved r = Resolve(path);
        if (r.entry) {
            // A single entry goes with its deleter whatever keepObjects says.
            r.heading->RemoveValue(r.entry);
        } else if (r.heading) {
            // KeepObjectsOf must run before RemoveValue, because the owning list frees the level
            // it removes.
            if (keepObjects) KeepObjectsOf(*r.heading);
            r.catalogue->RemoveValue(r.heading);
        } else if (r.catalogue) {
            if (keepObjects) KeepObjectsOf(*r.catalogue);
            r.section->RemoveValue(r.catalogue);
        } else if (r.section) {
            if (keepObjects) KeepObjectsOf(*r.section);
            sections_->RemoveValue(r.section);
        }
    }
    // Cleared in every case, including a purge that removed nothing.
    stack_.clear();
    activeObject_ = nullptr;
}

// --- Active object ---------------------------------------------------------

void DataLibrary::SetActiveObject(const char* path) { activeObject_ = GetEntry(path); }

void DataLibrary::PushActiveEntity(RootObject* newActive) {
    // A null active object is saved as the placeholder; PopActiveEntity and StackAt turn it back
    // into null.
    stack_.push_back(activeObject_ ? activeObject_ : placeholder_.get());
    activeObject_ = newActive;
}

// On an empty stack nothing becomes active; the object that was active is still returned.
RootObject* DataLibrary::PopActiveEntity() {
    RootObject* previous = activeObject_;
    RootObject* restored = nullptr;
    if (!stack_.empty()) {
        restored = stack_.back();
        stack_.pop_back();
    }
    activeObject_ = restored == placeholder_.get() ? nullptr : restored;
    return previous;
}

RootObject* DataLibrary::StackAt(int depth) const {
    if (depth < 0 || depth >= StackSize()) return nullptr;
    // Depth counts from the newest: with three saved objects, depth 0 reads stack_[2] and depth 2
    // reads stack_[0].
    RootObject* object = stack_[stack_.size() - 1 - static_cast<size_t>(depth)];
    return object == placeholder_.get() ? nullptr : object;
}

bool DataLibrary::IsActiveOfType(int32_t type) const { return activeObject_ && activeObject_->type == type; }

bool DataLibrary::IsActiveInRange(int32_t low, int32_t high) const {
    return activeObject_ && activeObject_->type >= low && activeObject_->type <= high;
}

int32_t DataLibrary::GetActiveObjectType() const {
    if (activeObject_) return activeObject_->type;
    std::fprintf(stderr, "DataLibrary::GetActiveObjectType warning, active object is currently NULL.\n");
    return -1;
}

// --- Pointer index ---------------------------------------------------------

int32_t DataLibrary::IndexActive() {
    // Handles start at 1, so 0 never names an object. Indexing the same object again gives it
    // another handle.
    if (!activeObject_) return 0;
    int32_t index = nextIndex_++;
    index_.push_back(IndexRecord{index, activeObject_});
    return index;
}

// Searches linearly in the order the handles were made; an unknown handle leaves nothing active.
void DataLibrary::ActivateIndexed(int32_t index) {
    for (const IndexRecord& record : index_) {
        if (record.index == index) {
            activeObject_ = record.object;
            return;
        }
    }
    activeObject_ = nullptr;
}

void DataLibrary::ClearPointerIndex() {
    index_.clear();
    // Numbering starts again at 1, so earlier handles may later name other objects.
    nextIndex_ = 1;
}

// --- Destroyed objects -----------------------------------------------------

void DataLibrary::Forget(RootObject* object) {
    // The placeholder is never registered or indexed, so there is nothing to scrub for it.
    if (!object || object == placeholder_.get()) return;
    if (activeObject_ == object) activeObject_ = nullptr;
    // A saved object that died restores as "nothing active", so pushes and
    // pops keep pairing up.
    for (RootObject*& saved : stack_)
        if (saved == object) saved = placeholder_.get();
    std::erase_if(index_, [object](const IndexRecord& record) { return record.object == object; });
    std::erase_if(kept_, [object](const KeptObject& kept) { return kept.object == object; });
    // Unregistered objects skip the four-level walk.
    if (registered_.count(object)) RemoveFromTree(object);
}

void DataLibrary::RemoveFromTree(RootObject* object) {
    // Matches are gathered first and removed after the walk, so no list changes while it is being
    // walked.
    std::vector<std::pair<LibraryHeading*, DataLibraryEntry*>> dead;
    ForEachValue(*sections_, [&](LibrarySection& section) {
        ForEachValue(section, [&](LibraryCatalogue& catalogue) {
            ForEachValue(catalogue, [&](LibraryHeading& heading) {
                ForEachValue(heading, [&](DataLibraryEntry& entry) {
                    if (entry.object == object) dead.emplace_back(&heading, &entry);
                });
            });
        });
    });
    for (auto& [heading, entry] : dead) {
        // The object is already being destroyed: its entry must not run the
        // deleter a second time.
        entry->deleter = nullptr;
        // RemoveValue runs DestroyEntry, which lowers the registered count and, with the deleter
        // cleared, leaves the object alone.
        heading->RemoveValue(entry);
    }
}
