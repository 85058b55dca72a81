/*
 * Tests DataList, a named store of typed values with optional deleters, first directly and then
 * through the DataList_ functions that Lua scripts call. The direct tests cover replacement and
 * deleter order, names that accumulate instead of replacing, strict mode, null input, ownership,
 * conversion between value kinds and the notify flag. RecordingDelete and each SetUp share
 * g_deleted, which records which owned objects were destroyed. The script tests put a DataLibrary
 * into Global() with a ListObject as its active object, run Lua code, and compare the captured
 * stderr and the Lua global "result" with each case.
 */
#include "script/DataList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GlobalState.h"
#include "script/DataLibrary.h"
#include "script/LuaBinding.h"
#include "support/LuaFixture.h"

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

std::vector<int> g_deleted;  // tags of the objects deleters destroyed, in order

struct Tagged : RootObject {
    explicit Tagged(int tag) : tag(tag) {}
    int tag;
};

// Only objects created as Tagged may be stored with this deleter, because it reads the tag through
// a static_cast before deleting the object.
void RecordingDelete(RootObject* object) {
    g_deleted.push_back(static_cast<Tagged*>(object)->tag);
    delete object;
}

// What a GUI object looks like to scripts: a RootObject that carries a list.
struct ListObject : RootObject, DataList {};

// Counts what goes through the one store operation.
struct WatchedList : DataList {
    // Counts every call, refused ones included, before deferring to the base class. The test at
    // the end of StrictListOnlyAcceptsDefinedNames relies on this.
    bool AddDataEntry(const char* name, DataValue value) override {
        ++writes;
        return DataList::AddDataEntry(name, std::move(value));
    }
    int writes = 0;
};

class DataListTest : public ::testing::Test {
protected:
    // g_deleted is global, so it must be cleared here or each test would also see the tags of
    // earlier tests.
    void SetUp() override { g_deleted.clear(); }
};

TEST_F(DataListTest, ReplacingANameRunsTheOldValuesDeleter) {
    DataList list;
    list.SetDataPointer("Speed", new Tagged(1), &RecordingDelete);
    // Storing under an existing name replaces the entry: Tagged 1 is deleted once and the count
    // stays 1.
    list.SetDataPointer("Speed", new Tagged(2), &RecordingDelete);
    EXPECT_EQ(list.GetEntryCount(), 1);
    EXPECT_EQ(g_deleted, std::vector<int>{1});
    ASSERT_NE(list.GetDataObject("Speed"), nullptr);
    EXPECT_EQ(static_cast<Tagged*>(list.GetDataObject("Speed"))->tag, 2);

    // Tagged 2 is deleted when an int replaces it, so g_deleted becomes {1, 2}.
    list.SetDataInt("Speed", 5);  // another kind replaces it the same way
    EXPECT_EQ(g_deleted, (std::vector<int>{1, 2}));
    EXPECT_EQ(list.GetDataInt("Speed"), 5);
}

TEST_F(DataListTest, AnonymousNamesAccumulate) {
    DataList list;
    for (int i = 0; i < 3; ++i) list.SetDataPointer("X", new Tagged(i), &RecordingDelete);
    list.SetDataInt("X|Slot", 1);
    list.SetDataInt("X|Slot", 2);
    list.SetDataInt("Xa", 1);
    list.SetDataInt("Xa", 2);
    // "X" keeps all three pointers and "X|Slot" keeps both ints, but "Xa" replaces its value like
    // an ordinary name: 3 + 2 + 1 = 6.
    EXPECT_EQ(list.GetEntryCount(), 6);
    EXPECT_EQ(static_cast<Tagged*>(list.GetDataObject("X"))->tag, 0);  // the first of the name
    EXPECT_EQ(list.GetDataInt("X|Slot"), 1);
    EXPECT_TRUE(g_deleted.empty());
    // Clearing runs the deleters in storage order, which gives 0, 1, 2. The ints have none.
    list.ClearData();
    EXPECT_EQ(g_deleted, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(list.GetEntryCount(), 0);
}

TEST_F(DataListTest, StrictListOnlyAcceptsDefinedNames) {
    WatchedList list;
    // With strict on, a name must already be defined. Refused stores print one line each and
    // return false.
    list.SetStrict(true);
    CaptureStderr();
    EXPECT_FALSE(list.SetDataPointer("Speed", new Tagged(1), &RecordingDelete));
    EXPECT_FALSE(list.SetDataInt("X", 1));
    EXPECT_FALSE(list.SetDataInt("X|a", 1));
    EXPECT_EQ(GetCapturedStderr(),
              "DataList::AddDataEntry:  Failed, strict flag is on and entry Speed does not exist\n"
              "DataList::AddDataEntry:  Failed, strict flag is on and entry X does not exist\n"
              "DataList::AddDataEntry:  Failed, strict flag is on and entry X|a does not exist\n");
    EXPECT_EQ(list.GetEntryCount(), 0);
    EXPECT_EQ(g_deleted, std::vector<int>{1});  // a refused owned object is not leaked

    // Defining is allowed under strict mode and leaves the flag on. After that, setting the
    // defined name succeeds.
    EXPECT_TRUE(list.DefineDataEntry("Speed", DataValue::Number(1.0f)));
    EXPECT_TRUE(list.IsStrict());
    EXPECT_TRUE(list.SetDataFloat("Speed", 2.0f));
    EXPECT_EQ(list.GetEntryCount(), 1);
    EXPECT_EQ(list.GetDataFloat("Speed"), 2.0f);
    // Three refused stores, one define and one set give 5 calls to AddDataEntry.
    EXPECT_EQ(list.writes, 5);  // every store went through AddDataEntry
}

TEST_F(DataListTest, NullsStoreNothing) {
    DataList list;
    // A null name or a null value is refused before anything is stored, and looking up a null name
    // yields nullptr.
    EXPECT_FALSE(list.SetDataInt(nullptr, 1));
    EXPECT_FALSE(list.SetDataString("a", nullptr));
    EXPECT_FALSE(list.SetDataString(nullptr, "a"));
    EXPECT_FALSE(list.SetDataPointer("a", nullptr));
    EXPECT_FALSE(list.SetDataPointerUnowned("a", nullptr));
    EXPECT_EQ(list.GetEntryCount(), 0);
    EXPECT_EQ(list.GetDataEntry(nullptr), nullptr);
}

TEST_F(DataListTest, OwnershipOfObjectValues) {
    Tagged unowned(9);
    {
        DataList list;
        list.SetDataPointerUnowned("u", &unowned);
        list.SetDataPointer("o", new Tagged(1), &RecordingDelete);
        // Storing the same object again under its name must not destroy it.
        RootObject* same = list.GetDataObject("o");
        // Storing the pointer that is already held must not run the deleter, or the entry would
        // point at a destroyed object.
        list.SetDataPointer("o", same, &RecordingDelete);
        EXPECT_TRUE(g_deleted.empty());
        EXPECT_EQ(list.GetDataObject("o"), same);
        // This entry uses the default deleter instead of RecordingDelete, so its destruction is
        // not recorded.
        list.SetDataPointer("d", new Tagged(2));  // the usual deleter
    }
    // Leaving the scope destroyed the list. Only "o" went through RecordingDelete, and the unowned
    // object is untouched.
    EXPECT_EQ(g_deleted, std::vector<int>{1});
    EXPECT_EQ(unowned.tag, 9);
}

TEST_F(DataListTest, ReadingAsAnotherKindConverts) {
    Tagged object(1);
    struct Case {
        const char* label;
        DataValue value;
        float asFloat;
        int32_t asInt;
        const char* asString;
    };
    // A huge float clamps to INT32_MAX for AsInt. Its text form is not checked. Text reads its
    // leading number, so "12.5abc" gives 12.5 and 12, while non-numeric or empty text gives 0. An
    // object reads as 0 and as empty text.
    Case cases[] = {
        {"number", DataValue::Number(2.5f), 2.5f, 2, "2.500000"},
        {"negative number", DataValue::Number(-7.75f), -7.75f, -7, "-7.750000"},
        {"huge number", DataValue::Number(3e38f), 3e38f, INT32_MAX, nullptr},
        {"int", DataValue::Int(-12), -12.0f, -12, "-12"},
        {"numeric text", DataValue::String("12.5abc"), 12.5f, 12, "12.5abc"},
        {"plain text", DataValue::String("abc"), 0.0f, 0, "abc"},
        {"empty text", DataValue::String(""), 0.0f, 0, ""},
        {"object", DataValue::Object(&object, nullptr), 0.0f, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.value.AsFloat(), c.asFloat);
        EXPECT_EQ(c.value.AsInt(), c.asInt);
        if (c.asString) {
            EXPECT_EQ(c.value.AsString(), c.asString);
        }
        // AsObject returns the pointer only for Object values and nullptr for every other kind.
        EXPECT_EQ(c.value.AsObject(), c.value.GetKind() == DataValue::Kind::Object ? &object : nullptr);
    }
}

// Storing a value does not raise the flag. Only the protected SetNotifyFlag does, which is why a
// subclass is needed to reach it.
TEST_F(DataListTest, NotifyFlagIsOnlyClearedByTheList) {
    struct Notifying : DataList {
        void Raise() { SetNotifyFlag(true); }
    } list;
    EXPECT_FALSE(list.GetNotifyFlag());
    list.SetDataInt("a", 1);
    EXPECT_FALSE(list.GetNotifyFlag());
    list.Raise();
    EXPECT_TRUE(list.GetNotifyFlag());
    list.ClearNotifyFlag();
    EXPECT_FALSE(list.GetNotifyFlag());
}

// --- DataList_ through Lua ---------------------------------------------------

class DataListScriptTest : public LuaFixture {
protected:
    // The library and its active object are installed before the Lua state exists. L_ is created
    // by LuaFixture::SetUp, so registration must follow it.
    void SetUp() override {
        SetSilenced(false);
        Global().dataLibrary = &library_;
        library_.SetActiveObject(&object_);
        LuaFixture::SetUp();
        RegisterDataListFunctions(L_);
    }
    void TearDown() override {
        LuaFixture::TearDown();
        // library_ is destroyed with the fixture, so Global() must not keep pointing at it.
        Global().dataLibrary = nullptr;
        SetSilenced(false);
    }

    DataLibrary library_;
    // The active object is both a RootObject and a DataList, which is what scripts need to reach a
    // list.
    ListObject object_;
};

TEST_F(DataListScriptTest, DefineSetAndGet) {
    struct Case {
        const char* code;
        const char* result;
        const char* stderrText;
    } cases[] = {
        {"DataList_SetData('fX', 'N', 1.5) result = DataList_GetData('fX', 'N')", "number 1.5", ""},
        {"DataList_SetData('sName', 'S', 'Brisa') result = DataList_GetData('sName', 'S')", "string Brisa", ""},
        {"DataList_Define('iCount', 'N', 3) result = DataList_GetData('iCount', 'S')", "string 3.000000", ""},
        {"DataList_SetData('sNum', 'S', '42 apples') result = DataList_GetData('sNum', 'N')", "number 42", ""},
        {"DataList_SetData('sNum', 'S', 7) result = DataList_GetData('sNum', 'S')", "string 7", ""},
        {"result = DataList_GetData('missing', 'N')", "number 0", ""},
        {"result = DataList_GetData('missing', 'S')", "number 0", ""},
        {"result = DataList_GetData('missing', 'Q')", "number 0", ""},
        {"DataList_SetData('a', 'N', 1) result = DataList_GetData('a', 'Q')", "number 0",
         "DataList_GetData:  Failed, cannot resolve type Q\n"},
        {"DataList_SetData('a', 'Q', 1) result = DataList_GetData('a', 'N')", "number 0",
         "DataList_SetData:  Failed, cannot resolve type Q\n"},
        {"DataList_Define('a', 'B', 1) result = DataList_GetData('a', 'N')", "number 0",
         "DataList_Define:  Failed, cannot resolve type B\n"},
        {"DataList_SetData('a', 'N', 1) DataList_SetData('a', 'N', 2) result = DataList_GetData('a', 'N')",
         "number 2", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The cases reuse names such as 'a', so each one starts from an empty list.
        object_.ClearData();
        // A missing entry reads as number 0 whatever type is asked for, and it prints nothing. An
        // unknown type letter prints a message only when it is actually resolved. 'N' values read
        // as 'S' use the "%f" style text, such as "3.000000".
        EXPECT_EQ(RunCapturing(c.code), c.stderrText);
        EXPECT_EQ(LuaGlobal("result"), c.result);
    }
}

TEST_F(DataListScriptTest, StrictModeThroughScripts) {
    // Scripts store through AddDataEntry too, so strict mode refuses the undefined name with the
    // same message as in direct use.
    object_.SetStrict(true);
    EXPECT_EQ(RunCapturing("DataList_SetData('Speed', 'N', 1)"),
              "DataList::AddDataEntry:  Failed, strict flag is on and entry Speed does not exist\n");
    EXPECT_EQ(object_.GetEntryCount(), 0);
    EXPECT_EQ(RunCapturing("DataList_Define('Speed', 'N', 1) DataList_SetData('Speed', 'N', 4) "
                           "result = DataList_GetData('Speed', 'N')"),
              "");
    EXPECT_EQ(LuaGlobal("result"), "number 4");
    EXPECT_EQ(object_.GetEntryCount(), 1);
    EXPECT_TRUE(object_.IsStrict());
}

// A null active object and a RootObject without a list both fail with the same message.
TEST_F(DataListScriptTest, ActiveObjectMustCarryAList) {
    RootObject plain;
    struct Case {
        const char* label;
        RootObject* active;
    } cases[] = {{"none", nullptr}, {"not a list", &plain}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        library_.SetActiveObject(c.active);
        // The three "no active object" messages are expected even with silencing on.
        SetSilenced(true);
        std::string err = RunCapturing(
            "DataList_Define('a', 'N', 1) DataList_SetData('a', 'N', 1) result = DataList_GetData('a', 'N')");
        EXPECT_EQ(err,
                  "DataList_Define:  Failed, no active object\n"
                  "DataList_SetData:  Failed, no active object\n"
                  "DataList_GetData:  Failed, no active object\n");
        EXPECT_EQ(LuaGlobal("result"), "number 0");
    }
    // None of the calls reached object_.
    EXPECT_EQ(object_.GetEntryCount(), 0);
}

TEST_F(DataListScriptTest, BadArgumentListsPrintEvenWhenSilenced) {
    // Argument list errors are expected to print even while silenced.
    SetSilenced(true);
    struct Case {
        const char* code;
        const char* function;
    } cases[] = {
        {"DataList_Define()", "DataList_Define"},
        {"DataList_Define('a', 'N')", "DataList_Define"},
        {"DataList_Define('a', 'N', 1, 2)", "DataList_Define"},
        {"DataList_Define({}, 'N', 1)", "DataList_Define"},
        {"DataList_SetData()", "DataList_SetData"},
        {"DataList_SetData(nil, 'S', 'x')", "DataList_SetData"},
        {"result = DataList_GetData()", "DataList_GetData"},
        {"result = DataList_GetData('a', 'N', 1)", "DataList_GetData"},
        {"result = DataList_GetData(print, 'N')", "DataList_GetData"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Resetting result to nil shows whether the failing call assigned it. Either nil or number
        // 0 is accepted.
        lua_pushnil(L_);
        lua_setglobal(L_, "result");
        EXPECT_EQ(RunCapturing(c.code), std::string(c.function) + ":  Failed, invalid argument list\n");
        std::string result = LuaGlobal("result");
        EXPECT_TRUE(result == "nil nil" || result == "number 0") << result;
    }
    // Values of odd kinds are converted, never trusted.
    std::string err = RunCapturing("DataList_SetData('t', 'S', {}) DataList_SetData('n', 'N', 'abc') "
                                   "DataList_SetData('b', {}, 1)");
    // A table given as the type is reported through its text form, for example "table: " followed
    // by an address. rfind with position 0 checks that prefix.
    EXPECT_EQ(err.rfind("DataList_SetData:  Failed, cannot resolve type table: ", 0), 0u) << err;
    // 'abc' stored as 'N' becomes 0, and a table stored as 'S' is kept as its text form.
    EXPECT_EQ(object_.GetDataFloat("n"), 0.0f);
    EXPECT_EQ(object_.GetDataString("t").rfind("table: ", 0), 0u);
}

}  // namespace
