#include "util/LinkedList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A value that records its own destruction, to tell owned from unowned lists.
struct Tracked {
    explicit Tracked(std::vector<std::string>* log, std::string tag) : log(log), tag(std::move(tag)) {}
    ~Tracked() { log->push_back("delete " + tag); }
    std::vector<std::string>* log;
    std::string tag;
};

void CallbackDelete(Tracked* t) {
    t->log->push_back("callback " + t->tag);
    delete t;
}

TEST(LinkedList, RefusesNullNamesAndValues) {
    LinkedList<int> list(true);
    int* v = new int(1);
    EXPECT_EQ(list.Add(nullptr, v), nullptr);
    EXPECT_EQ(list.AddAsHead("X", nullptr), nullptr);
    EXPECT_EQ(list.Count(), 0);
    delete v;
}

TEST(LinkedList, RemovalReturnsValueOnlyWhenNotOwning) {
    std::vector<std::string> log;
    {
        LinkedList<Tracked> unowned(false);
        Tracked a(&log, "a");
        unowned.Add("a", &a);
        EXPECT_EQ(unowned.RemoveByName("a"), &a);
        EXPECT_TRUE(log.empty());
    }
    log.clear();
    LinkedList<Tracked> owned(true);
    owned.Add("a", new Tracked(&log, "a"), CallbackDelete);
    owned.Add("b", new Tracked(&log, "b"));  // no callback: plain typed delete
    EXPECT_EQ(owned.RemoveByName("a"), nullptr);
    EXPECT_EQ(owned.RemoveTail(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"callback a", "delete a", "delete b"}));
}

TEST(LinkedList, DuplicateNamesRemoveHeadThenTailThenMiddle) {
    LinkedList<int> list(false);
    int v[5] = {0, 1, 2, 3, 4};
    list.Add("other", &v[0]);
    list.Add("dup", &v[1]);
    list.Add("dup", &v[2]);
    list.Add("dup", &v[3]);
    EXPECT_EQ(list.Find("dup"), &v[1]);
    // The head is not a match; the tail is, so it goes before the middle ones.
    EXPECT_EQ(list.RemoveByName("dup"), &v[3]);
    EXPECT_EQ(list.RemoveByName("dup"), &v[2]);
    EXPECT_EQ(list.RemoveByName("dup"), &v[1]);
    EXPECT_EQ(list.RemoveByName("dup"), nullptr);
    EXPECT_EQ(list.Count(), 1);
}

TEST(LinkedList, LookupsAndIndices) {
    LinkedList<int> list(false);
    int a = 1, b = 2, c = 3;
    list.Add("Alpha", &a);
    list.Add("Beta", &b);
    list.AddAsHead("Gamma", &c);
    EXPECT_EQ(list.IndexOfName("Gamma"), 0);
    EXPECT_EQ(list.IndexOfValue(&b), 2);
    EXPECT_EQ(list.IndexOfName("nope"), -1);
    EXPECT_EQ(list.ValueAt(1), &a);
    EXPECT_STREQ(list.NameAt(2), "Beta");
    EXPECT_EQ(list.ValueAt(3), nullptr);
    EXPECT_EQ(list.ValueAt(-1), nullptr);
    EXPECT_EQ(list.FindPrefix("Be"), &b);
    EXPECT_EQ(list.FindPrefix(""), nullptr);
    EXPECT_EQ(list.Find("alpha"), nullptr);
    list.SetCaseSensitive(false);
    EXPECT_EQ(list.Find("alpha"), &a);
    EXPECT_EQ(list.FindPrefix("be"), nullptr) << "prefix search stays case-sensitive";
    EXPECT_TRUE(list.RemoveValue(&a));
    EXPECT_FALSE(list.ContainsValue(&a));
    EXPECT_EQ(list.RemoveAt(5), nullptr);
}

TEST(LinkedList, RemoveAtCursor) {
    LinkedList<int> list(false);
    int a = 1, b = 2, c = 3;
    list.Add("a", &a);
    list.Add("b", &b);
    list.Add("c", &c);

    // On the tail: the cursor moves to the new tail.
    list.CursorToTail();
    EXPECT_EQ(list.RemoveAtCursor(), &c);
    EXPECT_EQ(list.CursorValue(), &b);
    // On the head: the cursor is left null, and next starts at the new head.
    list.CursorToHead();
    EXPECT_EQ(list.RemoveAtCursorKeepValue(), &a);
    EXPECT_EQ(list.CursorValue(), nullptr);
    EXPECT_EQ(list.CursorNext(), &b);
    // The last entry: everything is null again.
    EXPECT_EQ(list.RemoveAtCursor(), &b);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.FirstValue(), nullptr);
    EXPECT_EQ(list.LastValue(), nullptr);
    EXPECT_EQ(list.CursorValue(), nullptr);
}

TEST(LinkedList, RemoveAtCursorKeepValueNeverDestroys) {
    std::vector<std::string> log;
    LinkedList<Tracked> owned(true);
    Tracked* t = owned.Add("t", new Tracked(&log, "t"), CallbackDelete);
    owned.CursorToHead();
    EXPECT_EQ(owned.RemoveAtCursorKeepValue(), t);
    EXPECT_TRUE(log.empty());
    delete t;
}

// Walks are scoped: a nested walk over the same list, finished or left
// early by `break` or `return`, never moves the walk around it, and ends
// with its scope.
TEST(LinkedList, WalksNestAndEndWithTheirScope) {
    LinkedList<int> list(false);
    int v[3] = {10, 20, 30};
    list.Add("a", &v[0]);
    list.Add("b", &v[1]);
    list.Add("c", &v[2]);

    auto findFirstAbove = [&list](int limit) -> int* {
        for (auto walk = list.StartWalk(); int* x = walk.Next();)
            if (*x > limit) return x;  // leaves early
        return nullptr;
    };

    std::vector<int> seen;
    for (auto outer = list.StartWalk(); int* x = outer.Next();) {
        seen.push_back(*x);
        int inner = 0;
        for (auto walk = list.StartWalk(); walk.Next();) ++inner;
        EXPECT_EQ(inner, 3);
        for (auto walk = list.StartWalk(); walk.Next();) break;
        EXPECT_EQ(findFirstAbove(15), &v[1]);
        EXPECT_EQ(list.WalkCount(), 1);
        EXPECT_EQ(outer.Current(), x);
    }
    EXPECT_EQ(seen, (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(list.WalkCount(), 0);

    LinkedList<int> empty(false);
    auto walk = empty.StartWalk();
    EXPECT_EQ(walk.Next(), nullptr);
    EXPECT_EQ(walk.Next(), nullptr);
}

// Removing the entry a walk stands on steps the walk back, so its next step
// is the entry that followed; the cursor does the same. Entries appended
// during a walk are reached by it.
TEST(LinkedList, RemovalsAndAppendsDuringAWalk) {
    LinkedList<int> list(false);
    int v[5] = {1, 2, 3, 4, 5};
    list.Add("a", &v[0]);
    list.Add("b", &v[1]);
    list.Add("c", &v[2]);
    auto walk = list.StartWalk();
    EXPECT_EQ(walk.Next(), &v[0]);
    list.CursorToHead();
    list.RemoveByName("a");
    EXPECT_EQ(walk.Current(), nullptr);
    EXPECT_EQ(walk.Name(), nullptr);
    EXPECT_EQ(walk.Next(), &v[1]);
    EXPECT_EQ(list.CursorNext(), &v[1]);
    walk.RemoveCurrent();  // b
    list.Add("d", &v[3]);
    EXPECT_EQ(walk.Next(), &v[2]);
    EXPECT_STREQ(walk.Name(), "c");
    EXPECT_EQ(walk.Next(), &v[3]);
    EXPECT_EQ(walk.Next(), nullptr);
    list.Add("e", &v[4]);
    EXPECT_EQ(walk.Next(), nullptr);  // a finished walk stays finished
    EXPECT_EQ(list.Count(), 3);
}

// RemoveCurrent destroys an owned value through its deleter, once.
TEST(LinkedList, WalkRemovesOwnedValuesThroughTheirDeleter) {
    static int destroyed = 0;
    destroyed = 0;
    LinkedList<int> list(true);
    list.Add("a", new int(1), [](int* p) {
        ++destroyed;
        delete p;
    });
    list.Add("b", new int(2));
    for (auto walk = list.StartWalk(); int* x = walk.Next();) {
        if (*x == 1) walk.RemoveCurrent();
        walk.RemoveCurrent();  // already gone for a: does nothing
    }
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(list.Count(), 0);
}

}  // namespace
