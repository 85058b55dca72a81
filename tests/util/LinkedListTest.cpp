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

TEST(LinkedList, NestedIterationKeepsOuterLoop) {
    LinkedList<int> list(false);
    int v[3] = {10, 20, 30};
    list.Add("a", &v[0]);
    list.Add("b", &v[1]);
    list.Add("c", &v[2]);

    std::vector<int> seen;
    for (int* outer = list.BeginIterate(); outer; outer = list.NextIterate()) {
        seen.push_back(*outer);
        // A full inner walk pops its own iterator...
        int inner = 0;
        for (int* x = list.BeginIterate(); x; x = list.NextIterate()) ++inner;
        EXPECT_EQ(inner, 3);
        // ...and one ended early pops it with EndIterate.
        list.BeginIterate();
        list.NextIterate();
        list.EndIterate();
        EXPECT_EQ(list.IterationDepth(), 1);
    }
    EXPECT_EQ(seen, (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(list.IterationDepth(), 0);

    LinkedList<int> empty(false);
    EXPECT_EQ(empty.BeginIterate(), nullptr);
    EXPECT_EQ(empty.IterationDepth(), 0);
}

TEST(LinkedList, RemovingUnderIteratorAndCursorDoesNotDangle) {
    LinkedList<int> list(false);
    int v[3] = {1, 2, 3};
    list.Add("a", &v[0]);
    list.Add("b", &v[1]);
    list.Add("c", &v[2]);
    list.BeginIterate();           // stands on a
    list.CursorToHead();           // also on a
    list.RemoveByName("a");
    EXPECT_EQ(list.NextIterate(), &v[1]);
    EXPECT_EQ(list.CursorNext(), &v[1]);
    list.RemoveByName("b");
    EXPECT_EQ(list.NextIterate(), &v[2]);
    EXPECT_EQ(list.NextIterate(), nullptr);
}

}  // namespace
