#pragma once
// The engine's general container: a doubly linked list of (name, value,
// deleter) entries, used as list, stack, queue and small dictionary, where
// the order, the names (duplicates, case rules) or owned values with their
// deleters matter. Plain internal data uses standard containers.
//
// Values are typed: a list of T holds T pointers and destroys owned values
// through the entry's deleter, or `delete` on T when the entry has none, so
// an owned value is never freed as untyped memory. Lists of mixed objects use
// a polymorphic base as T.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

template <class T>
class LinkedList {
    struct Entry;

public:
    using Deleter = void (*)(T*);

    explicit LinkedList(bool ownsValues = false) : ownsValues_(ownsValues) {}
    ~LinkedList() { Clear(); }
    LinkedList(const LinkedList&) = delete;
    LinkedList& operator=(const LinkedList&) = delete;

    void SetOwnsValues(bool owns) { ownsValues_ = owns; }
    bool OwnsValues() const { return ownsValues_; }
    void SetCaseSensitive(bool caseSensitive) { caseSensitive_ = caseSensitive; }

    int Count() const { return count_; }
    T* FirstValue() const { return head_ ? head_->value : nullptr; }
    T* LastValue() const { return tail_ ? tail_->value : nullptr; }

    // Appends at the tail. A null name or value adds nothing and yields null.
    T* Add(const char* name, T* value, Deleter deleter = nullptr) {
        Entry* e = MakeEntry(name, value, deleter);
        if (!e) return nullptr;
        e->prev = tail_;
        if (tail_) tail_->next = e; else head_ = e;
        tail_ = e;
        return value;
    }

    // Inserts before the head (stack push).
    T* AddAsHead(const char* name, T* value, Deleter deleter = nullptr) {
        Entry* e = MakeEntry(name, value, deleter);
        if (!e) return nullptr;
        e->next = head_;
        if (head_) head_->prev = e; else tail_ = e;
        head_ = e;
        return value;
    }

    T* Find(const char* name) const {
        if (!name) return nullptr;
        for (Entry* e = head_; e; e = e->next)
            if (NamesEqual(e->name, name)) return e->value;
        return nullptr;
    }

    // First entry whose name begins with `prefix` (always case-sensitive).
    T* FindPrefix(const char* prefix) const {
        if (!prefix || !*prefix) return nullptr;
        size_t len = std::strlen(prefix);
        for (Entry* e = head_; e; e = e->next)
            if (e->name.compare(0, len, prefix) == 0 && e->name.size() >= len) return e->value;
        return nullptr;
    }

    int IndexOfName(const char* name) const {
        if (!name) return -1;
        int i = 0;
        for (Entry* e = head_; e; e = e->next, ++i)
            if (NamesEqual(e->name, name)) return i;
        return -1;
    }

    int IndexOfValue(const T* value) const {
        int i = 0;
        for (Entry* e = head_; e; e = e->next, ++i)
            if (e->value == value) return i;
        return -1;
    }

    bool ContainsValue(const T* value) const { return IndexOfValue(value) >= 0; }

    T* ValueAt(int i) const {
        Entry* e = EntryAt(i);
        return e ? e->value : nullptr;
    }

    const char* NameAt(int i) const {
        Entry* e = EntryAt(i);
        return e ? e->name.c_str() : nullptr;
    }

    // Duplicates are resolved head first, then tail, then front to back, so
    // of three entries with one name the tail goes before the middle one.
    T* RemoveByName(const char* name) {
        if (!name) return nullptr;
        Entry* e = FindForRemoval([&](Entry* x) { return NamesEqual(x->name, name); });
        return e ? RemoveEntry(e, ownsValues_) : nullptr;
    }

    bool RemoveValue(const T* value) {
        Entry* e = FindForRemoval([&](Entry* x) { return x->value == value; });
        if (!e) return false;
        RemoveEntry(e, ownsValues_);
        return true;
    }

    // Unlinks the first entry holding `value` without destroying it.
    bool RemoveValueKeep(const T* value) {
        Entry* e = FindForRemoval([&](Entry* x) { return x->value == value; });
        if (!e) return false;
        RemoveEntry(e, false);
        return true;
    }

    // Removes (destroying owned values) every entry for which
    // keep(value, deleter) is false; iterations stay valid as with any
    // removal. Returns how many went.
    template <class Keep>
    int RemoveUnless(Keep keep) {
        int removed = 0;
        for (Entry* e = head_; e;) {
            Entry* next = e->next;
            if (!keep(e->value, e->deleter)) {
                RemoveEntry(e, ownsValues_);
                ++removed;
            }
            e = next;
        }
        return removed;
    }

    T* RemoveAt(int i) {
        Entry* e = EntryAt(i);
        return e ? RemoveEntry(e, ownsValues_) : nullptr;
    }

    T* RemoveHead() { return head_ ? RemoveEntry(head_, ownsValues_) : nullptr; }
    T* RemoveTail() { return tail_ ? RemoveEntry(tail_, ownsValues_) : nullptr; }

    void Clear() {
        while (head_) RemoveEntry(head_, ownsValues_);
        cursor_ = nullptr;
    }

    // --- Cursor: one per list. From null, next starts at the head and
    // previous at the tail.
    T* CursorToHead() { cursor_ = head_; return ValueOf(cursor_); }
    T* CursorToTail() { cursor_ = tail_; return ValueOf(cursor_); }
    T* CursorNext() { cursor_ = cursor_ ? cursor_->next : head_; return ValueOf(cursor_); }
    T* CursorPrevious() { cursor_ = cursor_ ? cursor_->prev : tail_; return ValueOf(cursor_); }
    T* CursorValue() const { return ValueOf(cursor_); }
    const char* CursorName() const { return cursor_ ? cursor_->name.c_str() : nullptr; }

    // Removes the cursor's entry and steps the cursor back to the entry before
    // it (null when the head went, so the next step starts at the new head).
    T* RemoveAtCursor() { return cursor_ ? RemoveEntry(cursor_, ownsValues_) : nullptr; }
    // The same, but the value is never destroyed: it is handed back.
    T* RemoveAtCursorKeepValue() { return cursor_ ? RemoveEntry(cursor_, false) : nullptr; }

    // --- Walks. A walk is a scoped iteration with its own position, so
    // walks nest freely (a walk inside another over the same list never
    // moves the outer one), a walk left early (break, return) simply ends
    // with its scope, entries appended during a walk are reached by it, and
    // removing the entry a walk stands on steps that walk back so its next
    // step lands on the entry that followed:
    //
    //   for (LinkedList<Foo>::Walk walk(list); Foo* foo = walk.Next();) {
    //       if (foo->Done()) walk.RemoveCurrent();
    //   }
    class Walk {
    public:
        explicit Walk(LinkedList& list) : list_(list) { list_.walks_.push_back(this); }
        ~Walk() {
            auto& walks = list_.walks_;
            for (size_t i = walks.size(); i-- > 0;) {
                if (walks[i] == this) {
                    walks.erase(walks.begin() + static_cast<std::ptrdiff_t>(i));
                    break;
                }
            }
        }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;

        // The following entry's value; null (for good) past the tail.
        T* Next() {
            Entry* next = beforeHead_ ? list_.head_ : (entry_ ? entry_->next : nullptr);
            entry_ = next;
            beforeHead_ = false;
            standing_ = next != nullptr;
            return next ? next->value : nullptr;
        }
        // The entry the walk stands on: null before the first step, past the
        // end, or after its entry was removed.
        T* Current() const { return standing_ ? entry_->value : nullptr; }
        const char* Name() const { return standing_ ? entry_->name.c_str() : nullptr; }
        // Removes the current entry (destroying an owned value); O(1).
        void RemoveCurrent() {
            if (Entry* e = CurrentEntry()) list_.RemoveEntry(e, list_.ownsValues_);
        }

    private:
        friend class LinkedList;
        Entry* CurrentEntry() const { return standing_ ? entry_ : nullptr; }

        LinkedList& list_;
        Entry* entry_ = nullptr;
        // Before the head: the next step starts at the (current) head.
        bool beforeHead_ = true;
        // Whether entry_ is the entry the last step returned (not, before
        // the first step, past the end, or after a removal).
        bool standing_ = false;
    };

    // A walk over this list: `for (auto walk = list.StartWalk(); T* v = walk.Next();)`.
    Walk StartWalk() { return Walk(*this); }
    // How many walks are running over this list.
    int WalkCount() const { return static_cast<int>(walks_.size()); }

private:
    struct Entry {
        std::string name;
        Entry* next = nullptr;
        Entry* prev = nullptr;
        T* value = nullptr;
        Deleter deleter = nullptr;
    };

    static T* ValueOf(Entry* e) { return e ? e->value : nullptr; }

    Entry* MakeEntry(const char* name, T* value, Deleter deleter) {
        if (!name || !value) return nullptr;
        Entry* e = new Entry{std::string(name), nullptr, nullptr, value, deleter};
        ++count_;
        return e;
    }

    bool NamesEqual(const std::string& a, const char* b) const {
        return caseSensitive_ ? a == b : strcasecmp(a.c_str(), b) == 0;
    }

    Entry* EntryAt(int i) const {
        if (i < 0 || i >= count_) return nullptr;
        Entry* e = head_;
        while (i-- > 0) e = e->next;
        return e;
    }

    template <class Match>
    Entry* FindForRemoval(Match match) const {
        if (!head_) return nullptr;
        if (match(head_)) return head_;
        if (match(tail_)) return tail_;
        for (Entry* e = head_->next; e && e != tail_; e = e->next)
            if (match(e)) return e;
        return nullptr;
    }

    T* RemoveEntry(Entry* e, bool destroyValue) {
        // Nothing may keep pointing at the entry: the cursor and any walk
        // standing on it step back to the entry before it.
        if (cursor_ == e) cursor_ = e->prev;
        for (Walk* walk : walks_) {
            if (walk->entry_ == e) {
                walk->entry_ = e->prev;
                walk->beforeHead_ = (e->prev == nullptr);
                walk->standing_ = false;
            }
        }
        if (e->prev) e->prev->next = e->next; else head_ = e->next;
        if (e->next) e->next->prev = e->prev; else tail_ = e->prev;
        --count_;

        T* value = e->value;
        Deleter deleter = e->deleter;
        delete e;
        if (!destroyValue) return value;
        if (deleter) deleter(value);
        else delete value;
        return nullptr;
    }

    Entry* head_ = nullptr;
    Entry* tail_ = nullptr;
    Entry* cursor_ = nullptr;
    int count_ = 0;
    bool ownsValues_ = false;
    bool caseSensitive_ = true;
    std::vector<Walk*> walks_;
};
