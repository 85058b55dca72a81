/*
 * Exercises the data library: a tree addressed as label/section/catalogue/heading/entry whose
 * entries can own their objects through deleters, plus an active object, a push/pop stack, a
 * numbered pointer index, and the DL_ and VM_ Lua functions over all of them. Each test boots a
 * test engine that manages only the library, takes it from Global(), and binds the Lua functions
 * to the address of Global().dataLibrary, so setting that global to null leaves the functions with
 * no library. Probe objects record themselves in a static set while alive, which tells deletion by
 * a deleter or by the library apart from objects that are kept.
 */
#include "script/DataLibrary.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/GlobalState.h"
#include "script/LuaBinding.h"
#include "support/LuaFixture.h"
#include "support/TestEngine.h"

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// An object that knows whether it is alive, so tests can tell kept objects
// from destroyed ones and free the kept ones themselves.
struct Probe : RootObject {
    // The type number is what DL_GetActiveObjectType and the type checks report for this object.
    explicit Probe(int32_t typeNumber = 0) {
        type = typeNumber;
        alive.insert(this);
    }
    ~Probe() override { alive.erase(this); }
    // One set shared by every test; TearDown empties it by deleting whatever is still in it.
    static inline std::set<Probe*> alive;
};

// Counts deleter calls; SetUp resets it so each test, and each case rebuilt by TearDown/SetUp,
// starts from 0.
int g_deleterRuns = 0;
void CountingDelete(RootObject* object) {
    ++g_deleterRuns;
    delete object;
}

// A library in Global() plus a Lua state with the DL_/VM_ family.
class DataLibraryTest : public LuaFixture {
protected:
    void SetUp() override {
        SetSilenced(false);
        g_deleterRuns = 0;
        // The engine is booted before the Lua fixture, so Global().dataLibrary exists when the
        // functions are registered.
        engine_.Boot({Managed::Library});
        library_ = Global().dataLibrary;
        LuaFixture::SetUp();
        // The functions get the global's address, not the library itself, so they follow the
        // global if it changes.
        RegisterDataLibraryFunctions(L_, &Global().dataLibrary);
    }
    void TearDown() override {
        LuaFixture::TearDown();
        // Shutting down destroys the library, running the deleters of entries still registered,
        // after Lua is closed. Probes left alive are freed afterwards.
        engine_.ShutDown();
        // Whatever a test kept alive on purpose is freed here.
        while (!Probe::alive.empty()) delete *Probe::alive.begin();
        SetSilenced(false);
    }

    // AddPath creates the levels above the entry, and AddEntry then hangs the probe under its
    // heading. By default the entry is removed through CountingDelete, so deletions can be
    // counted.
    Probe* Register(const char* path, int32_t type = 0, ObjectDeleter deleter = &CountingDelete) {
        auto* probe = new Probe(type);
        library_->AddPath(path);
        EXPECT_TRUE(library_->AddEntry(path, probe, deleter));
        return probe;
    }
    // Errors are suppressed only around the lookup, and afterwards suppression is set back to
    // false, whatever it was before.
    bool Quietly(const char* path) {
        library_->SetSuppressErrors(true);
        bool found = library_->Exists(path);
        library_->SetSuppressErrors(false);
        return found;
    }

    TestEngine engine_;
    DataLibrary* library_ = nullptr;
};

// --- Paths and the tree ------------------------------------------------------

TEST_F(DataLibraryTest, AddPathMakesLevelsButNoEntry) {
    const char* path = "Root/Images/GUI/PauseMenu/Com|HoverEscape";
    Run(std::string("DL_AddPath('") + path + "') result = DL_Exists('" + path + "')");
    // LuaGlobal gives a value's Lua type and its text. AddPath has built the levels but no entry,
    // so DL_Exists is false.
    EXPECT_EQ(LuaGlobal("result"), "boolean false");
    library_->SetSuppressErrors(true);
    EXPECT_NE(library_->GetSection("Root/Images"), nullptr);
    EXPECT_NE(library_->GetCatalogue("Root/Images/GUI"), nullptr);
    ASSERT_NE(library_->GetHeading("Root/Images/GUI/PauseMenu"), nullptr);
    // The heading level exists but holds no entries yet.
    EXPECT_EQ(library_->GetHeading("Root/Images/GUI/PauseMenu")->Count(), 0);

    Probe* probe = Register(path);
    Run(std::string("result = DL_Exists('") + path + "')");
    EXPECT_EQ(LuaGlobal("result"), "boolean true");
    EXPECT_EQ(library_->GetEntry(path), probe);
}

// Resolution skips the first component (the label), then matches section, catalogue, heading and
// entry by exact name. The lookup fails at the first empty or unknown component, and anything past
// the entry is ignored.
TEST_F(DataLibraryTest, PathsResolveByTheFourComponentsAfterTheLabel) {
    Probe* probe = Register("Root/A/B/C/D");
    // A 300-character entry name is matched in full: 299 of the same character do not find it.
    Probe* longName = Register(("Root/A/B/C/" + std::string(300, 'n')).c_str());
    struct Case {
        std::string path;
        bool found;
    } cases[] = {
        {"Root/A/B/C/D", true},
        {"Anything/A/B/C/D", true},       // the label is skipped whatever it says
        {"Root/A/B/C/D/E/F", true},       // components after the fifth are ignored
        {"Root/a/B/C/D", false},          // names are case-sensitive
        {"Root/A//C/D", false},           // resolution stops at an empty component
        {"Root/A/B/C", false},            // names a heading, not an entry
        {"Root/A/B/C/" + std::string(300, 'n'), true},
        {"Root/A/B/C/" + std::string(299, 'n'), false},
        {"", false},
        {"ALL", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.substr(0, 40));
        EXPECT_EQ(Quietly(c.path.c_str()), c.found);
    }
    EXPECT_EQ(library_->GetEntry("Root/A/B/C/D/E"), probe);
    EXPECT_EQ(library_->GetEntry(("Root/A/B/C/" + std::string(300, 'n')).c_str()), longName);
}

// Each level reports a miss under its own label, for example "[DataLibrary] GetHeading(N):  Error,
// Root/A/B/Z not found". Suppression silences all four levels.
TEST_F(DataLibraryTest, MissesPrintTheirLabelUnlessSuppressed) {
    Register("Root/A/B/C/D");
    struct Case {
        const char* label;
        bool (*lookup)(DataLibrary&, const char*);
        const char* path;
    } cases[] = {
        {"GetSection(N)", [](DataLibrary& l, const char* p) { return l.GetSection(p) != nullptr; }, "Root/Z"},
        {"GetCatalogue(N)", [](DataLibrary& l, const char* p) { return l.GetCatalogue(p) != nullptr; }, "Root/A/Z"},
        {"GetHeading(N)", [](DataLibrary& l, const char* p) { return l.GetHeading(p) != nullptr; }, "Root/A/B/Z"},
        {"GetEntry(N)", [](DataLibrary& l, const char* p) { return l.GetEntry(p) != nullptr; }, "Root/A/B/C/Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CaptureStderr();
        EXPECT_FALSE(c.lookup(*library_, c.path));
        EXPECT_EQ(GetCapturedStderr(), std::string("[DataLibrary] ") + c.label + ":  Error, " + c.path + " not found\n");
        library_->SetSuppressErrors(true);
        CaptureStderr();
        EXPECT_FALSE(c.lookup(*library_, c.path));
        EXPECT_EQ(GetCapturedStderr(), "");
        library_->SetSuppressErrors(false);
    }
}

// AddEntry is refused, and nothing is added, when the heading does not exist, when there is no
// entry component or the entry name is empty, or when the object is null.
TEST_F(DataLibraryTest, AddEntryNeedsAnExistingHeadingAndAnEntryName) {
    Probe probe;
    library_->AddPath("Root/A/B/C");
    EXPECT_FALSE(library_->AddEntry("Root/A/B/Missing/D", &probe, nullptr));
    EXPECT_FALSE(library_->AddEntry("Root/A/B/C", &probe, nullptr));
    EXPECT_FALSE(library_->AddEntry("Root/A/B/C/", &probe, nullptr));
    EXPECT_FALSE(library_->AddEntry("Root/A/B/C/D", nullptr, nullptr));
    EXPECT_EQ(library_->GetHeading("Root/A/B/C")->Count(), 0);
    EXPECT_FALSE(Quietly("Root/A/B/Missing/D"));
}

// Repeating a path adds no second level, and a path with an empty component adds nothing beneath
// it. So section A has no catalogues until Root/A/B/C gives it one.
TEST_F(DataLibraryTest, AddPathNeverMakesUnreachableLevels) {
    for (int i = 0; i < 3; ++i) library_->AddPath("Root/A");
    library_->AddPath("Root");
    library_->AddPath("Root//B/C");
    EXPECT_EQ(library_->GetSection("Root/A")->Count(), 0);
    library_->AddPath("Root/A/B/C");
    EXPECT_EQ(library_->GetSection("Root/A")->Count(), 1);
}

TEST_F(DataLibraryTest, DuplicateNamesAreFoundAndRemovedInRegistrationOrder) {
    // With another name at the head, a plain remove-by-name would take the
    // tail first; the library must take the first registered.
    Probe* other = Register("Root/A/B/C/other");
    Probe* first = Register("Root/A/B/C/dup");
    Register("Root/A/B/C/mid");
    Probe* second = Register("Root/A/B/C/dup");
    EXPECT_EQ(library_->GetEntry("Root/A/B/C/dup"), first);

    // Only the first registered "dup" goes, and its deleter runs once. The later "dup" and "other"
    // stay and can be found.
    library_->RemoveEntry("Root/A/B/C/dup");
    EXPECT_EQ(g_deleterRuns, 1);
    EXPECT_EQ(Probe::alive.count(first), 0u);
    EXPECT_EQ(library_->GetEntry("Root/A/B/C/dup"), second);
    EXPECT_EQ(library_->GetEntry("Root/A/B/C/other"), other);

    Run("VM_RemVar('Root/A/B/C/dup')");  // any kind of entry, the first of the name
    EXPECT_EQ(Probe::alive.count(second), 0u);
    EXPECT_FALSE(Quietly("Root/A/B/C/dup"));
}

// With no deleter, removal only unlinks the entry; the object stays alive, and the test deletes
// it.
TEST_F(DataLibraryTest, RemoveEntryOfObjectOwnedElsewhereKeepsItAlive) {
    Probe* probe = Register("Root/A/B/C/D", 0, nullptr);
    library_->RemoveEntry("Root/A/B/C/D");
    EXPECT_EQ(Probe::alive.count(probe), 1u);
    EXPECT_FALSE(Quietly("Root/A/B/C/D"));
    delete probe;
}

// --- Purge -------------------------------------------------------------------

TEST_F(DataLibraryTest, PurgeRemovesTheDeepestNamedLevel) {
    // e1 and e2 share heading H1, e3 is the other heading in C1, e4 the other catalogue in S1, and
    // e5 lies in another section. Each purge target below therefore removes a prefix of this list.
    const char* paths[] = {"Root/S1/C1/H1/e1", "Root/S1/C1/H1/e2", "Root/S1/C1/H2/e3", "Root/S1/C2/H3/e4",
                           "Root/S2/C3/H4/e5"};
    struct Case {
        const char* purge;
        int removed;         // how many of `paths`, from the front, go
        bool deleterAlways;  // an entry's deleter runs whatever keep says
    } cases[] = {
        {"ALL", 5, false},
        {"Root/S1/C1/H1/e1", 1, true},
        {"Root/S1/C1/H1", 2, false},
        {"Root/S1/C1/H1/missing", 2, false},  // no such entry: its heading goes
        {"Root/S1/C1", 3, false},
        {"Root/S1", 4, false},
        {"Root/Nothing", 0, false},
        {"Root/S1/Nothing", 4, false},
    };
    // Each target runs once with keep false and once with keep true. TearDown and SetUp rebuild
    // the engine, the library and the probes between runs.
    for (const Case& c : cases) {
        for (bool keep : {false, true}) {
            SCOPED_TRACE(std::string(c.purge) + (keep ? " keep" : " destroy"));
            TearDown();
            SetUp();
            Probe* probes[5];
            for (int i = 0; i < 5; ++i) probes[i] = Register(paths[i]);
            Probe bystander;
            // An active object and a one-deep stack are set first, so the test can check that a
            // purge clears both.
            library_->SetActiveObject(&bystander);
            library_->PushActiveEntity(probes[4]);

            Run(std::string("DL_Purge('") + c.purge + "', " + (keep ? "true" : "false") + ")");

            // Example: purging Root/S1/C1/H1 removes e1 and e2, which is 2 deleter runs when
            // destroying and 0 when keeping. Purging a single entry runs its deleter even with
            // keep true, which is what deleterAlways marks.
            int expectedRuns = (keep && !c.deleterAlways) ? 0 : c.removed;
            EXPECT_EQ(g_deleterRuns, expectedRuns);
            for (int i = 0; i < 5; ++i) {
                EXPECT_EQ(Quietly(paths[i]), i >= c.removed) << paths[i];
                // An object is still alive if it was not removed, or if no deleter ran at all.
                EXPECT_EQ(Probe::alive.count(probes[i]) == 1, i >= c.removed || expectedRuns == 0) << paths[i];
            }
            EXPECT_EQ(library_->GetActiveObject(), nullptr);
            EXPECT_EQ(library_->StackSize(), 0);
        }
    }
}

TEST_F(DataLibraryTest, PurgeIsQuietAndKeepsTheCallersSuppression) {
    // A purge that finds nothing prints nothing, and suppression is off again afterwards.
    EXPECT_EQ(RunCapturing("DL_Purge('Root/Missing/X/Y/Z', false)"), "");
    EXPECT_FALSE(library_->ErrorsSuppressed());
}

TEST_F(DataLibraryTest, DestroyingTheLibraryRunsEveryDeleter) {
    Register("Root/A/B/C/D");
    Register("Root/A/B/E/F");
    Probe* kept = Register("Root/A/B/E/G", 0, nullptr);
    // Shutting the library down runs the deleter of both entries that have one. The entry with a
    // null deleter keeps its object, which TearDown then frees.
    engine_.ShutDown(Managed::Library);
    engine_.Boot({Managed::Library});
    library_ = Global().dataLibrary;
    EXPECT_EQ(g_deleterRuns, 2);
    EXPECT_EQ(Probe::alive.count(kept), 1u);
}

// --- Active object and stack -------------------------------------------------

TEST_F(DataLibraryTest, PushWithNothingActiveRestoresNothing) {
    // With nothing active, a push saves null and a pop restores null; the stack ends empty.
    Register("Root/A/B/C/D");
    Run("DL_PushActiveEntity() DL_SetActiveObject('Root/A/B/C/D') a = DL_ActiveIsValid() "
        "DL_PopActiveEntity() b = DL_ActiveIsValid()");
    EXPECT_EQ(LuaGlobal("a"), "boolean true");
    EXPECT_EQ(LuaGlobal("b"), "boolean false");
    EXPECT_EQ(library_->StackSize(), 0);
}

TEST_F(DataLibraryTest, PushAndPopRestoreTheSavedObject) {
    Probe* d = Register("Root/A/B/C/D", 11);
    Register("Root/A/B/C/E", 12);
    // A push saves D and leaves nothing active. DL_PopActiveObject then restores D, just as
    // DL_PopActiveEntity would.
    Run("DL_SetActiveObject('Root/A/B/C/D') DL_PushActiveEntity() none = DL_ActiveIsValid() "
        "DL_SetActiveObject('Root/A/B/C/E') inner = DL_GetActiveObjectType() "
        "DL_PopActiveObject() outer = DL_GetActiveObjectType()");
    EXPECT_EQ(LuaGlobal("none"), "boolean false");
    EXPECT_EQ(LuaGlobal("inner"), "number 12");
    EXPECT_EQ(LuaGlobal("outer"), "number 11");
    EXPECT_EQ(library_->GetActiveObject(), d);

    // The C++ form returns the object that was active.
    Probe other;
    // The argument becomes active and the previously active D is saved on the stack. The pop then
    // returns the object it replaces.
    library_->PushActiveEntity(&other);
    EXPECT_EQ(library_->StackAt(0), d);
    EXPECT_EQ(library_->PopActiveEntity(), &other);
    EXPECT_EQ(library_->GetActiveObject(), d);
}

TEST_F(DataLibraryTest, PopOnEmptyStackAndClearLeaveNothingActive) {
    Register("Root/A/B/C/D");
    // Popping an empty stack leaves nothing active.
    Run("DL_SetActiveObject('Root/A/B/C/D') DL_PopActiveEntity() a = DL_ActiveIsValid()");
    EXPECT_EQ(LuaGlobal("a"), "boolean false");

    // DL_ClearActiveEntity clears only the active object; the one pushed entry stays on the stack.
    Run("DL_SetActiveObject('Root/A/B/C/D') DL_PushActiveEntity() DL_SetActiveObject('Root/A/B/C/D') "
        "DL_ClearActiveEntity() a = DL_ActiveIsValid()");
    EXPECT_EQ(LuaGlobal("a"), "boolean false");
    EXPECT_EQ(library_->StackSize(), 1);
}

TEST_F(DataLibraryTest, SetActiveObjectToMissingPathLeavesNothingActive) {
    Probe* probe = Register("Root/A/B/C/D");
    library_->SetActiveObject(probe);
    // A lookup that fails clears the active object rather than keeping the previous one.
    std::string err = RunCapturing("DL_SetActiveObject('Root/A/B/C/Nope')");
    EXPECT_EQ(err, "[DataLibrary] GetEntry(N):  Error, Root/A/B/C/Nope not found\n");
    EXPECT_EQ(library_->GetActiveObject(), nullptr);
}

TEST_F(DataLibraryTest, ActiveTypeQueries) {
    // With nothing active, the type is -1 and a warning is printed; type and range checks are
    // false.
    std::string err = RunCapturing("t = DL_GetActiveObjectType()");
    EXPECT_EQ(LuaGlobal("t"), "number -1");
    EXPECT_EQ(err, "DataLibrary::GetActiveObjectType warning, active object is currently NULL.\n");
    EXPECT_FALSE(library_->IsActiveOfType(0));
    EXPECT_FALSE(library_->IsActiveInRange(-1, 1));

    Probe projectile(250);
    library_->SetActiveObject(&projectile);
    EXPECT_EQ(RunCapturing("t = DL_GetActiveObjectType()"), "");
    EXPECT_EQ(LuaGlobal("t"), "number 250");
    EXPECT_TRUE(library_->IsActiveOfType(250));
    EXPECT_FALSE(library_->IsActiveOfType(200));
    // The range check is inclusive at both ends, so 250..250 matches type 250.
    EXPECT_TRUE(library_->IsActiveInRange(200, 299));
    EXPECT_TRUE(library_->IsActiveInRange(250, 250));
    EXPECT_FALSE(library_->IsActiveInRange(300, 399));
}

// --- Pointer index -----------------------------------------------------------

TEST_F(DataLibraryTest, PointerIndexHandsOutNumberedHandles) {
    Register("Root/A/B/C/a", 1);
    Register("Root/A/B/C/b", 2);
    // Indexing with nothing active returns 0. Handles then count up from 1, and indexing the same
    // object again gives a new handle (3). DL_PushIndexedObject makes the handle's object active,
    // or nothing for an unknown handle, and it leaves the stack alone. DL_ClearPointerIndex starts
    // numbering from 1 again.
    Run("none = DL_IndexDLObject() "
        "DL_SetActiveObject('Root/A/B/C/a') ia = DL_IndexDLObject() "
        "DL_SetActiveObject('Root/A/B/C/b') ib = DL_IndexDLObject() "
        "DL_SetActiveObject('Root/A/B/C/a') ia2 = DL_IndexDLObject() "
        "DL_PushIndexedObject(ib) tb = DL_GetActiveObjectType() "
        "DL_PushIndexedObject(ia2) ta = DL_GetActiveObjectType() "
        "DL_PushIndexedObject(99) missing = DL_ActiveIsValid() "
        "DL_ClearPointerIndex() DL_PushIndexedObject(1) cleared = DL_ActiveIsValid() "
        "DL_SetActiveObject('Root/A/B/C/b') fresh = DL_IndexDLObject()");
    EXPECT_EQ(LuaGlobal("none"), "number 0");
    EXPECT_EQ(LuaGlobal("ia"), "number 1");
    EXPECT_EQ(LuaGlobal("ib"), "number 2");
    EXPECT_EQ(LuaGlobal("ia2"), "number 3");
    EXPECT_EQ(LuaGlobal("tb"), "number 2");
    EXPECT_EQ(LuaGlobal("ta"), "number 1");
    EXPECT_EQ(LuaGlobal("missing"), "boolean false");
    EXPECT_EQ(LuaGlobal("cleared"), "boolean false");
    EXPECT_EQ(LuaGlobal("fresh"), "number 1");
    EXPECT_EQ(library_->StackSize(), 0);
}

// --- Destroyed objects -------------------------------------------------------

TEST_F(DataLibraryTest, DestroyedObjectLeavesNothingDangling) {
    // Both entries have no deleter, so any deletion seen here is the test's own.
    Probe* probe = Register("Root/A/B/C/D", 7, nullptr);
    Register("Root/A/B/C/D", 8, nullptr);  // a second entry of the same name
    library_->SetActiveObject(probe);
    int32_t handle = library_->IndexActive();
    // Both pushes save the active probe, so two stack slots hold it, and the second push leaves
    // nothing active.
    library_->PushActiveEntity(probe);
    library_->PushActiveEntity(nullptr);
    ASSERT_EQ(library_->StackAt(0), probe);

    // Deleting the object directly, without any deleter, must clear every place the library still
    // holds it.
    delete probe;

    EXPECT_EQ(library_->GetActiveObject(), nullptr);
    EXPECT_EQ(library_->StackAt(0), nullptr);
    EXPECT_EQ(library_->StackAt(1), nullptr);
    EXPECT_EQ(library_->StackSize(), 2);  // pushes and pops still pair up
    // The handle taken before the delete now activates nothing.
    library_->ActivateIndexed(handle);
    EXPECT_EQ(library_->GetActiveObject(), nullptr);
    // Its tree entry went too; the other entry of that name is found now.
    ASSERT_NE(library_->GetEntry("Root/A/B/C/D"), nullptr);
    EXPECT_EQ(library_->GetEntry("Root/A/B/C/D")->type, 8);
    // Three pops: two restore the nulled slots, and the third finds an empty stack. None of them
    // activates anything.
    Run("DL_PopActiveEntity() DL_PopActiveEntity() a = DL_ActiveIsValid() DL_PopActiveEntity() "
        "b = DL_ActiveIsValid()");
    EXPECT_EQ(LuaGlobal("a"), "boolean false");
    EXPECT_EQ(LuaGlobal("b"), "boolean false");
    EXPECT_EQ(g_deleterRuns, 0);
}

TEST_F(DataLibraryTest, ObjectDeletedByItsEntryIsForgottenToo) {
    // Here the object is freed by the entry's own deleter during RemoveEntry.
    Probe* probe = Register("Root/A/B/C/D");
    library_->SetActiveObject(probe);
    library_->IndexActive();
    library_->PushActiveEntity(probe);
    library_->RemoveEntry("Root/A/B/C/D");
    EXPECT_EQ(g_deleterRuns, 1);
    EXPECT_EQ(library_->GetActiveObject(), nullptr);
    // Handle 1 is the one IndexActive gave before the removal; it no longer activates anything.
    library_->ActivateIndexed(1);
    EXPECT_EQ(library_->GetActiveObject(), nullptr);
}

// --- VM_ ---------------------------------------------------------------------

TEST_F(DataLibraryTest, NewVariablesStartAsNullText) {
    // VM_SetVar creates a variable entry with save flag on. Number and text are stored separately,
    // so setting the number leaves the text as the literal "NULL".
    Run("VM_SetVar('Root/Vars/Game/Flags/Speed', 'N', 2.5) "
        "n = VM_GetVar('Root/Vars/Game/Flags/Speed', 'N') s = VM_GetVar('Root/Vars/Game/Flags/Speed', 'S') "
        "e = VM_Exists('Root/Vars/Game/Flags/Speed')");
    EXPECT_EQ(LuaGlobal("n"), "number 2.5");
    EXPECT_EQ(LuaGlobal("s"), "string NULL");
    EXPECT_EQ(LuaGlobal("e"), "boolean true");
    auto* variable = dynamic_cast<ScriptVariable*>(library_->GetEntry("Root/Vars/Game/Flags/Speed"));
    ASSERT_NE(variable, nullptr);
    EXPECT_TRUE(variable->saveFlag);

    Run("VM_SetVar('Root/Vars/Game/Flags/Speed', 'S', 'fast') VM_SetSaveFlag('Root/Vars/Game/Flags/Speed', false) "
        "n = VM_GetVar('Root/Vars/Game/Flags/Speed', 'N') s = VM_GetVar('Root/Vars/Game/Flags/Speed', 'S')");
    EXPECT_EQ(LuaGlobal("n"), "number 2.5");
    EXPECT_EQ(LuaGlobal("s"), "string fast");
    EXPECT_FALSE(variable->saveFlag);
    // Setting the same variable again updates it in place; its heading still holds one entry.
    EXPECT_EQ(library_->GetHeading("Root/Vars/Game/Flags")->Count(), 1);
}

TEST_F(DataLibraryTest, VariableReadsAndWrites) {
    // Each case runs on a freshly booted library. A missing variable reads as number 0 for either
    // kind. A number written as text, or text written as a number, is converted. An unknown kind
    // letter is silently ignored when setting, but reading with one prints a warning.
    struct Case {
        const char* code;
        const char* result;
        const char* stderrText;
    } cases[] = {
        {"result = VM_GetVar('Root/V/a/r/missing', 'S')", "number 0", ""},
        {"result = VM_GetVar('Root/V/a/r/missing', 'N')", "number 0", ""},
        {"result = VM_Exists('Root/V/a/r/missing')", "boolean false", ""},
        {"VM_SetSaveFlag('Root/V/a/r/missing', false) result = VM_Exists('Root/V/a/r/missing')", "boolean false",
         ""},
        {"VM_SetVar('Root/V/a/r/x', 'S', 12) result = VM_GetVar('Root/V/a/r/x', 'S')", "string 12", ""},
        {"VM_SetVar('Root/V/a/r/x', 'N', '7') result = VM_GetVar('Root/V/a/r/x', 'N')", "number 7", ""},
        {"VM_SetVar('Root/V/a/r/x', 'N', 0.1) result = VM_GetVar('Root/V/a/r/x', 'N') == 0.1", "boolean false",
         ""},  // narrowed to float
        {"VM_SetVar('Root/V/a/r/x', 'Q', 5) result = VM_GetVar('Root/V/a/r/x', 'N')", "number 0", ""},
        {"VM_SetVar('Root/V/a/r/x', 'N', 3) result = VM_GetVar('Root/V/a/r/x', 'Q')", "number 0",
         "VM_GetVar:  Failed, can't resolve Q\n"},
        {"VM_SetVar('Root/V/a/r/x', 'N', 3) VM_RemVar('Root/V/a/r/x') result = VM_Exists('Root/V/a/r/x')",
         "boolean false", ""},
        // No entry component: nothing is stored.
        {"VM_SetVar('Root/V/a/r', 'N', 3) result = VM_GetVar('Root/V/a/r', 'N')", "number 0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        TearDown();
        SetUp();
        EXPECT_EQ(RunCapturing(c.code), c.stderrText);
        EXPECT_EQ(LuaGlobal("result"), c.result);
    }
}

TEST_F(DataLibraryTest, VariableFunctionsRefuseOtherKindsOfEntry) {
    // Probe D is an entry but not a variable.
    Probe* probe = Register("Root/A/B/C/D", 5);
    std::string err = RunCapturing(
        "VM_SetVar('Root/A/B/C/D', 'N', 3) g = VM_GetVar('Root/A/B/C/D', 'N') "
        "VM_SetSaveFlag('Root/A/B/C/D', false) e = VM_Exists('Root/A/B/C/D')");
    // Reading and writing a non-variable entry is refused with a message and changes nothing;
    // VM_Exists still reports true for it.
    EXPECT_EQ(err,
              "VM_SetVar: Failed, rActiveObject was wrong type, or NULL.\n"
              "VM_GetVar: Failed, rActiveObject was wrong type, or NULL.\n"
              "VM_SetSaveFlag: Failed, rActiveObject was wrong type, or NULL.\n");
    EXPECT_EQ(LuaGlobal("g"), "number 0");
    EXPECT_EQ(LuaGlobal("e"), "boolean true");  // any entry counts as existing
    EXPECT_EQ(library_->GetEntry("Root/A/B/C/D"), probe);
    EXPECT_EQ(library_->GetHeading("Root/A/B/C")->Count(), 1);
    EXPECT_EQ(g_deleterRuns, 0);

    // The silence flag mutes these wrong-kind messages, unlike the argument-list messages below.
    SetSilenced(true);
    EXPECT_EQ(RunCapturing("VM_GetVar('Root/A/B/C/D', 'N')"), "");
}

// --- Argument checking -------------------------------------------------------

TEST_F(DataLibraryTest, OwnArgumentMessagesPrintEvenWhenSilenced) {
    // Each of these, called with no arguments, prints its own argument-list message even with the
    // silence flag set.
    const char* functions[] = {"DL_AddPath", "DL_SetActiveObject", "DL_Purge",       "DL_PushIndexedObject",
                               "DL_PrintSysVars", "VM_Exists",   "VM_SetVar",      "VM_RemVar",
                               "VM_GetVar",  "VM_SetSaveFlag"};
    SetSilenced(true);
    for (const char* function : functions) {
        SCOPED_TRACE(function);
        std::string err = RunCapturing(std::string(function) + "()");
        EXPECT_EQ(err, std::string(function) + ":  Failed, invalid argument list\n");
    }
    // DL_Exists answers false without a message.
    EXPECT_EQ(RunCapturing("result = DL_Exists()"), "");
    EXPECT_EQ(LuaGlobal("result"), "boolean false");
}

TEST_F(DataLibraryTest, BadArgumentsNeverCrashOrChangeAnything) {
    Probe* probe = Register("Root/A/B/C/D", 3);
    library_->SetActiveObject(probe);
    // Wrong argument counts or types, including DL_Purge('ALL') without its second argument, must
    // leave the active object and the entry untouched, create no section X, and run no deleter.
    const char* calls[] = {
        "DL_AddPath()", "DL_AddPath({})", "DL_AddPath('Root/X/Y/Z', 1)", "DL_AddPath(nil)",
        "DL_SetActiveObject()", "DL_SetActiveObject(print)", "DL_SetActiveObject('Root/A/B/C/D', 2)",
        "DL_Purge('ALL')", "DL_Purge({}, false)", "DL_Purge('ALL', false, 1)",
        "r = DL_Exists({})", "r = DL_Exists('Root/A/B/C/D', 1)",
        "DL_PushIndexedObject('x')", "DL_PushIndexedObject({})", "DL_PushIndexedObject(1, 2)",
        "DL_PrintSysVars(1, 2)", "DL_PrintSysVars({})",
        "r = VM_Exists()", "r = VM_Exists(true)",
        "VM_SetVar('Root/X/Y/Z/W', 'N')", "VM_SetVar({}, 'N', 1)", "VM_SetVar('Root/X/Y/Z/W', 'N', 1, 2)",
        "VM_RemVar({})", "VM_RemVar('Root/A/B/C/D', 1)",
        "r = VM_GetVar('Root/A/B/C/D')", "r = VM_GetVar(false, 'N')", "r = VM_GetVar('Root/X/Y/Z/W', {})",
        "VM_SetSaveFlag('Root/A/B/C/D')", "VM_SetSaveFlag(nil, true)",
        // Functions without arguments ignore extra ones.
        "DL_ClearPointerIndex(1, 2, 3)", "r = DL_ActiveIsValid({})",
    };
    SetSilenced(true);
    for (const char* call : calls) {
        SCOPED_TRACE(call);
        RunCapturing(call);
        EXPECT_EQ(library_->GetActiveObject(), probe);
        EXPECT_EQ(library_->GetEntry("Root/A/B/C/D"), probe);
        library_->SetSuppressErrors(true);
        EXPECT_EQ(library_->GetSection("Root/X"), nullptr);
        library_->SetSuppressErrors(false);
    }
    EXPECT_EQ(g_deleterRuns, 0);
}

TEST_F(DataLibraryTest, FunctionsWithoutALibraryDoNothing) {
    // With no library, the functions do nothing and return fallbacks: type -1, index 0, exists
    // false and variable 0. The global is restored so that TearDown shuts down the real library.
    Global().dataLibrary = nullptr;
    Run("DL_AddPath('Root/A/B/C') DL_PushActiveEntity() DL_PopActiveEntity() DL_ClearActiveEntity() "
        "VM_SetVar('Root/A/B/C/D', 'N', 1) DL_Purge('ALL', true) DL_PushIndexedObject(1) "
        "t = DL_GetActiveObjectType() i = DL_IndexDLObject() e = DL_Exists('Root/A/B/C/D') "
        "g = VM_GetVar('Root/A/B/C/D', 'S')");
    EXPECT_EQ(LuaGlobal("t"), "number -1");
    EXPECT_EQ(LuaGlobal("i"), "number 0");
    EXPECT_EQ(LuaGlobal("e"), "boolean false");
    EXPECT_EQ(LuaGlobal("g"), "number 0");
    Global().dataLibrary = library_;
}

}  // namespace
