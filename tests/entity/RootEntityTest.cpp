/*
 * Tests the entity base class and the RE_ script functions that act on the data library's active
 * object. HitboxesOverlap is checked on its own, the base class's defaults and warnings come next,
 * and then the script functions run through a Lua state. RootEntityScriptTest makes a BoxEntity
 * active; each call must leave that object active and the library's stack empty.
 * RootEntityWorldTest hands the same entity to an EntityManager as "Active" and adds three
 * neighbours, so RE_IsCollidingWith can find entities by name. Each TearDown undoes its SetUp in
 * reverse order, and the derived fixture frees its manager before the base fixture runs.
 */
#include "support/Owned.h"
#include "actor/PlayerPony.h"
#include "entity/RootEntity.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/GlobalState.h"
#include "entity/EntityManager.h"
#include "script/DataLibrary.h"
#include "script/LuaBinding.h"
#include "support/LuaFixture.h"

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// Only the four edge slots are written; every other slot keeps the value HitboxRecord starts with.
HitboxRecord Box(float left, float top, float right, float bottom) {
    HitboxRecord r;
    r[HitboxRecord::kLeft] = left;
    r[HitboxRecord::kTop] = top;
    r[HitboxRecord::kRight] = right;
    r[HitboxRecord::kBottom] = bottom;
    return r;
}

// An entity with a settable hitbox that records what the scripts asked of it.
struct BoxEntity : RootEntity {
    // Each override exposes what a script call did: IsSideBlocked records the index it was handed,
    // ApplyPush adds to a running total, and SetDestruct counts its calls before deferring to the
    // base class.
    bool HasHitbox() override { return hasHitbox; }
    void GetHitbox(HitboxRecord& out) override { out = box; }
    bool IsSideBlocked(int side) override {
        askedSide = side;
        return side == blockedSide;
    }
    void ApplyPush(float x, float y, float z) override {
        push[0] += x;
        push[1] += y;
        push[2] += z;
    }
    void SetDestruct(bool destruct) override {
        ++destructRequests;
        RootEntity::SetDestruct(destruct);
    }

    // A value of -1 in blockedSide means no side is blocked, and -1 in askedSide means no call
    // reached IsSideBlocked.
    bool hasHitbox = true;
    HitboxRecord box = Box(0, 0, 10, 10);
    int blockedSide = -1;
    int askedSide = -1;
    float push[3] = {};
    int destructRequests = 0;
};

// --- Hitbox overlap -------------------------------------------------------------

TEST(HitboxOverlapTest, TruncatedInclusiveRanges) {
    // Edges are truncated toward zero to whole columns and rows, and both ends count. For example,
    // a left edge of 10.99 becomes column 10, which is the base box's right column, so the boxes
    // overlap.
    struct Case {
        const char* label;
        HitboxRecord other;  // tested against Box(0, 0, 10, 10)
        bool overlaps;
    } cases[] = {
        {"identical", Box(0, 0, 10, 10), true},
        {"inside", Box(2, 2, 4, 4), true},
        {"shares the right column only", Box(10, 0, 20, 10), true},
        {"shares the bottom row only", Box(0, 10, 10, 20), true},
        {"shares one corner pixel", Box(10, 10, 20, 20), true},
        {"one column to the right", Box(11, 0, 20, 10), false},
        {"one row below", Box(0, 11, 10, 20), false},
        {"fraction truncated onto the edge", Box(10.99f, 0, 20, 10), true},
        {"columns overlap, rows apart", Box(5, 30, 8, 40), false},
        // Truncation is toward zero: -0.5 is column 0, not -1.
        {"right edge -0.5 reaches column 0", Box(-20, 0, -0.5f, 10), true},
        {"bottom edge -0.9 reaches row 0", Box(0, -20, 10, -0.9f), true},
        {"right edge -1 stays left of 0", Box(-20, 0, -1.0f, 10), false},
    };
    const HitboxRecord base = Box(0, 0, 10, 10);
    // Every case runs in both argument orders, so a one-sided comparison would fail here.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(HitboxesOverlap(base, c.other), c.overlaps);
        EXPECT_EQ(HitboxesOverlap(c.other, base), c.overlaps);
    }
}

TEST(HitboxOverlapTest, OnlyTheFirstFourValuesTakePart) {
    // The slots past the four edges are set to 5, which would land inside the base box if they
    // were read. The result must stay false.
    HitboxRecord far = Box(100, 100, 110, 110);
    for (int i = HitboxRecord::kSpare0; i <= HitboxRecord::kReserved; ++i) far[i] = 5.0f;
    EXPECT_FALSE(HitboxesOverlap(Box(0, 0, 10, 10), far));
}

// --- Base class ------------------------------------------------------------------

TEST(RootEntityTest, UnimplementedOperationsSayWhichOneAndGiveZeros) {
    RootEntity entity;
    entity.type = 42;

    CaptureStderr();
    // The outputs start at 7, so the zeros show that the base class wrote them and did not just
    // leave them alone.
    float x = 7, y = 7, z = 7;
    entity.GetPosition(x, y, z);
    EXPECT_EQ(GetCapturedStderr(), "Warning:  Entity of type 42 does not have a position function\nId of this object is " +
                                       std::to_string(entity.GetId()) + "\n");
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(z, 0.0f);

    CaptureStderr();
    HitboxRecord record = Box(1, 2, 3, 4);
    // The base GetHitbox only warns, so the record keeps the values it came in with.
    entity.GetHitbox(record);
    EXPECT_EQ(GetCapturedStderr(), "RootEntity::GetHitbox error, no subclass has implemented this function.\n");
    EXPECT_EQ(record[HitboxRecord::kRight], 3.0f);  // left alone

    CaptureStderr();
    entity.SetPositionAutoCenter(1, 2, 3);
    EXPECT_EQ(GetCapturedStderr(),
              "RootEntity::SetPositionAutoCenter error, no subclass has implemented this function.\n");
}

TEST(RootEntityTest, StartsNamedEnabledUnsetDepthAndWithoutHitbox) {
    RootEntity entity;
    EXPECT_EQ(entity.GetName(), "Unnamed Entity");
    EXPECT_TRUE(entity.IsEnabled());
    // A new entity's depth is -2, and later tests compare against this value to show that a failed
    // call changed nothing.
    EXPECT_EQ(entity.GetDepth(), -2.0f);
    EXPECT_FALSE(entity.IgnoresPlatforms());
    EXPECT_FALSE(entity.GetDestruct());
    EXPECT_FALSE(entity.HasHitbox());
    EXPECT_TRUE(entity.GetData().IsStrict());
    EXPECT_EQ(entity.GetData().GetEntryCount(), 0);
}

TEST(RootEntityTest, ConsecutiveEntitiesGetConsecutiveIds) {
    // The entity's own data list must not take ids in between.
    auto first = std::make_unique<RootEntity>();
    auto second = std::make_unique<BoxEntity>();
    EXPECT_EQ(second->GetId(), first->GetId() + 1);
}

// --- Script functions -----------------------------------------------------------

// A data library in Global() and a Lua state with the RE_ and DataList_
// families, as at boot.
class RootEntityScriptTest : public LuaFixture {
protected:
    // The library goes into Global() before the Lua state is built. TearDown clears that pointer
    // before freeing the library, so nothing is left pointing at it.
    void SetUp() override {
        SetSilenced(false);
        library_ = std::make_unique<DataLibrary>();
        Global().dataLibrary = library_.get();
        LuaFixture::SetUp();
        // The function family is given the address of Global().entityManager, not its current
        // value. A manager assigned later, as in RootEntityWorldTest, is therefore seen by the RE_
        // functions.
        RegisterRootEntityFunctions(L_, &Global().entityManager);
        RegisterDataListFunctions(L_);
        // The raw pointer in entity_ stays valid after owned_ releases the entity to a manager.
        owned_ = std::make_unique<BoxEntity>();
        entity_ = owned_.get();
        library_->SetActiveObject(entity_);
    }
    void TearDown() override {
        LuaFixture::TearDown();
        owned_.reset();
        Global().dataLibrary = nullptr;
        library_.reset();
        SetSilenced(false);
    }

    std::unique_ptr<DataLibrary> library_;
    // The entity the tests work on; owned here until a manager takes it.
    std::unique_ptr<BoxEntity> owned_;
    BoxEntity* entity_ = nullptr;
};

TEST_F(RootEntityScriptTest, DataFunctionsUseTheEntitysStrictList) {
    // RunCapturing returns what the call wrote to stderr, so an empty string means it printed no
    // message.
    EXPECT_EQ(RunCapturing("RE_DefineData('hp', 'N', 5) RE_DefineData('tag', 'S', 'boss')"), "");
    Run("hp = RE_GetData('hp', 'N') tag = RE_GetData('tag', 'S')");
    EXPECT_EQ(LuaGlobal("hp"), "number 5");
    EXPECT_EQ(LuaGlobal("tag"), "string boss");
    EXPECT_EQ(entity_->GetData().GetDataFloat("hp"), 5.0f);

    EXPECT_EQ(RunCapturing("RE_SetData('hp', 'N', 7)"), "");
    EXPECT_EQ(entity_->GetData().GetDataFloat("hp"), 7.0f);

    // Strict: a name never defined is refused and stays unset.
    EXPECT_EQ(RunCapturing("RE_SetData('mana', 'N', 3)"),
              "DataList::AddDataEntry:  Failed, strict flag is on and entry mana does not exist\n");
    // Reading a name that was never defined gives 0 rather than nil, and no entry is created.
    Run("mana = RE_GetData('mana', 'N')");
    EXPECT_EQ(LuaGlobal("mana"), "number 0");
    EXPECT_EQ(entity_->GetData().GetDataEntry("mana"), nullptr);

    // The entity is the active object again after each call.
    EXPECT_EQ(library_->GetActiveObject(), entity_);
    EXPECT_EQ(library_->StackSize(), 0);
}

// The RE_ data calls report their errors under the DataList_ names, and the active entity is
// restored even when they fail.
TEST_F(RootEntityScriptTest, DataFunctionsAnswerExactlyAsTheDataListOnes) {
    struct Case {
        const char* call;
        const char* message;
    } cases[] = {
        {"RE_SetData('x')", "DataList_SetData:  Failed, invalid argument list\n"},
        {"RE_DefineData('x', 'Q', 1)", "DataList_Define:  Failed, cannot resolve type Q\n"},
        {"result = RE_GetData('x')", "DataList_GetData:  Failed, invalid argument list\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(RunCapturing(c.call), c.message);
        EXPECT_EQ(library_->GetActiveObject(), entity_);
    }
    // The failed RE_GetData still assigns a number, so result reads 0.
    EXPECT_EQ(LuaGlobal("result"), "number 0");
}

TEST_F(RootEntityScriptTest, SettersChangeTheActiveEntity) {
    // The two pushes add up: x is 1 + 1 = 2, y is 2 + 0 = 2 and z is 3 + 0 = 3.
    EXPECT_EQ(RunCapturing("RE_SetEnabledState(false) RE_SetDepth(-0.5) RE_SetIgnoresPlatforms(true) "
                           "RE_ApplyPush(1, 2, 3) RE_ApplyPush(1, 0, 0) RE_SetDestruct(true)"),
              "");
    EXPECT_FALSE(entity_->IsEnabled());
    EXPECT_EQ(entity_->GetDepth(), -0.5f);
    EXPECT_TRUE(entity_->IgnoresPlatforms());
    EXPECT_EQ(entity_->push[0], 2.0f);
    EXPECT_EQ(entity_->push[1], 2.0f);
    EXPECT_EQ(entity_->push[2], 3.0f);
    // Through the class's own setter, so a class can refuse.
    EXPECT_EQ(entity_->destructRequests, 1);
    EXPECT_TRUE(entity_->GetDestruct());

    Run("id = RE_GetID()");
    EXPECT_EQ(LuaGlobal("id"), "number " + std::to_string(entity_->GetId()));
}

TEST_F(RootEntityScriptTest, SideNamesAreExactAndCaseSensitive) {
    // With side 3 blocked, only 'Bottom' answers true. Left, Top, Right and Bottom map to indices
    // 0 to 3.
    entity_->blockedSide = 3;
    struct Case {
        const char* side;
        int asked;  // the side index passed on, -1 when none
        const char* result;
    } cases[] = {
        {"'Left'", 0, "boolean false"},  {"'Top'", 1, "boolean false"}, {"'Right'", 2, "boolean false"},
        {"'Bottom'", 3, "boolean true"}, {"'bottom'", -1, "boolean false"}, {"3", -1, "boolean false"},
    };
    // The lowercase 'bottom' and the number 3 never reach IsSideBlocked, since askedSide stays -1,
    // yet they still return false.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        entity_->askedSide = -1;
        Run(std::string("result = RE_IsSideBlocked(") + c.side + ")");
        EXPECT_EQ(entity_->askedSide, c.asked);
        EXPECT_EQ(LuaGlobal("result"), c.result);
    }
}

// Before each call, result is set to 'untouched'. Reading "nil nil" afterwards shows the failed
// call assigned nil, and the checks after the loop show the entity kept its defaults.
TEST_F(RootEntityScriptTest, WrongArgumentCountsChangeNothing) {
    struct Case {
        const char* call;
        const char* message;
        const char* result;  // what the call returned, as LuaGlobal shows it
    } cases[] = {
        {"result = RE_SetEnabledState()", "RE_SetEnabledState:  Failed, invalid argument list\n", "nil nil"},
        {"result = RE_SetEnabledState(false, 1)", "RE_SetEnabledState:  Failed, invalid argument list\n", "nil nil"},
        {"result = RE_SetDepth()", "RE_SetDepth: Failed, invalid argument list\n", "nil nil"},
        {"result = RE_SetIgnoresPlatforms(true, true)", "RE_SetIgnoresPlatforms: Failed, invalid argument list\n",
         "nil nil"},
        {"result = RE_ApplyPush(1, 2)", "RE_ApplyPush: Failed, invalid argument list\n", "nil nil"},
        {"result = RE_IsSideBlocked()", "RE_IsSideBlocked: Failed, invalid argument list\n", "nil nil"},
        {"result = RE_IsCollidingWith()", "RE_IsCollidingWith: Failed, invalid argument list\n", "nil nil"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        Run("result = 'untouched'");
        EXPECT_EQ(RunCapturing(c.call), c.message);
        EXPECT_EQ(LuaGlobal("result"), c.result);
    }
    EXPECT_TRUE(entity_->IsEnabled());
    EXPECT_EQ(entity_->GetDepth(), -2.0f);
    EXPECT_FALSE(entity_->IgnoresPlatforms());
    EXPECT_EQ(entity_->push[0], 0.0f);

    // The family's own form prints even when silenced; the shared one does not.
    SetSilenced(true);
    EXPECT_EQ(RunCapturing("RE_SetEnabledState()"), "RE_SetEnabledState:  Failed, invalid argument list\n");
    EXPECT_EQ(RunCapturing("RE_SetDepth()"), "");
}

// Objects that scripts can make active but that are not entities.
struct PlainObject : RootObject {
    // The type is set in the constructor body, after the base constructor has run.
    explicit PlainObject(int32_t typeNumber) { type = typeNumber; }
};
// An entity carrying a type number no entity class uses.
struct MislabelledEntity : BoxEntity {
    // This is a real BoxEntity whose type number says it is something else, so the RE_ functions
    // go by the type number rather than the C++ class.
    explicit MislabelledEntity(int32_t typeNumber) { type = typeNumber; }
};

TEST_F(RootEntityScriptTest, ActiveObjectThatIsNotAnEntityIsRefused) {
    PlainObject animation(ObjectType::kAnimation);
    PlainObject plain(ObjectType::kNone);
    MislabelledEntity asAnimation(ObjectType::kAnimation);
    MislabelledEntity asEnemyPart(ObjectType::kEnemyHealth);
    struct Active {
        const char* label;
        RootObject* object;
    } actives[] = {
        {"animation", &animation},          {"plain object", &plain},  {"nothing", nullptr},
        {"entity typed as an animation", &asAnimation}, {"entity typed as an enemy part", &asEnemyPart},
    };
    struct Call {
        const char* function;
        const char* args;
        const char* result;
    } calls[] = {
        {"RE_SetEnabledState", "false", "nil nil"},
        {"RE_SetDestruct", "true", "nil nil"},
        {"RE_SetDepth", "5", "nil nil"},
        {"RE_SetIgnoresPlatforms", "true", "nil nil"},
        {"RE_ApplyPush", "1, 2, 3", "nil nil"},
        {"RE_DefineData", "'a', 'N', 1", "nil nil"},
        {"RE_SetData", "'a', 'N', 1", "nil nil"},
        {"RE_GetData", "'a', 'N'", "nil nil"},
        {"RE_IsSideBlocked", "'Left'", "nil nil"},
        {"RE_IsCollidingWith", "'This'", "nil nil"},
    };
    // Every pairing of active object and call, 5 × 10 in all, gives the same refusal and a nil
    // result. The active object is left in place and the library's stack stays empty.
    for (const Active& active : actives) {
        for (const Call& call : calls) {
            SCOPED_TRACE(std::string(active.label) + ": " + call.function);
            library_->SetActiveObject(active.object);
            EXPECT_EQ(RunCapturing(std::string("result = ") + call.function + "(" + call.args + ")"),
                      std::string(call.function) + ": Failed, rActiveObject was wrong type, or NULL.\n");
            EXPECT_EQ(LuaGlobal("result"), call.result);
            EXPECT_EQ(library_->GetActiveObject(), active.object);
            EXPECT_EQ(library_->StackSize(), 0);
        }
    }
    // Any object has an id; nothing active gives 0, quietly.
    library_->SetActiveObject(&plain);
    EXPECT_EQ(RunCapturing("result = RE_GetID()"), "");
    EXPECT_EQ(LuaGlobal("result"), "number " + std::to_string(plain.id));
    library_->SetActiveObject(static_cast<RootObject*>(nullptr));
    EXPECT_EQ(RunCapturing("result = RE_GetID()"), "");
    EXPECT_EQ(LuaGlobal("result"), "number 0");
    // The refused calls must not have reached the mislabelled entities: no field has moved from
    // its default.
    for (MislabelledEntity* entity : {&asAnimation, &asEnemyPart}) {
        EXPECT_TRUE(entity->IsEnabled());
        EXPECT_FALSE(entity->GetDestruct());
        EXPECT_EQ(entity->destructRequests, 0);
        EXPECT_EQ(entity->GetDepth(), -2.0f);
        EXPECT_FALSE(entity->IgnoresPlatforms());
        EXPECT_EQ(entity->push[0], 0.0f);
        EXPECT_EQ(entity->GetData().GetEntryCount(), 0);
    }
}

TEST_F(RootEntityScriptTest, GetLineInterceptNeedsAllEightCoordinates) {
    // With seven coordinates the call fails, but all three results are still assigned 0.
    EXPECT_EQ(RunCapturing("found, x, y = GetLineIntercept(0, 0, 10, 10, 0, 10, 10)"),
              "GetLineIntercept: Failed, invalid argument list\n");
    EXPECT_EQ(LuaGlobal("found"), "number 0");
    EXPECT_EQ(LuaGlobal("x"), "number 0");
    EXPECT_EQ(LuaGlobal("y"), "number 0");

    struct Case {
        const char* args;
        const char* found;
        const char* x;
        const char* y;
    } cases[] = {
        {"0, 0, 10, 10, 0, 10, 10, 0", "number 1", "number 5", "number 5"},  // crossing
        {"0, 0, 10, 0, 5, 0, 20, 0", "number 1", "number 5", "number 0"},    // collinear overlap counts too
        {"0, 0, 10, 0, 0, 5, 10, 5", "number 0", "number 0", "number 0"},    // parallel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        Run(std::string("found, x, y = GetLineIntercept(") + c.args + ")");
        EXPECT_EQ(LuaGlobal("found"), c.found);
        EXPECT_EQ(LuaGlobal("x"), c.x);
        EXPECT_EQ(LuaGlobal("y"), c.y);
    }
}

// --- With the entity manager ----------------------------------------------------

class RootEntityWorldTest : public RootEntityScriptTest {
protected:
    // The released entity is now owned by the manager, so owned_ is null and the base TearDown's
    // reset does nothing. The manager is freed first in TearDown.
    void SetUp() override {
        RootEntityScriptTest::SetUp();
        manager_ = std::make_unique<EntityManager>(std::make_unique<PlayerPony>());
        Global().entityManager = manager_.get();
        ASSERT_TRUE(manager_->RegisterEntity("Active", Owned(owned_.release())));
        for (auto& [name, entity] : others_) {
            // Each raw pointer kept in others_ belongs to the manager from here on.
            entity = new BoxEntity();
            ASSERT_TRUE(manager_->RegisterEntity(name, Owned(entity)));
        }
        others_[0].second->box = Box(10, 0, 20, 10);  // shares column 10 with the active entity
        others_[1].second->box = Box(11, 0, 20, 10);  // one column apart
        // The third neighbour keeps the default box, which overlaps the active entity, but with no
        // hitbox it cannot collide.
        others_[2].second->hasHitbox = false;         // overlapping, but no hitbox
    }
    void TearDown() override {
        Global().entityManager = nullptr;
        manager_.reset();
        RootEntityScriptTest::TearDown();
    }

    std::unique_ptr<EntityManager> manager_;
    // Owned by the manager.
    std::pair<const char*, BoxEntity*> others_[3] = {{"Touching", nullptr}, {"Apart", nullptr}, {"NoBox", nullptr}};
};

TEST_F(RootEntityWorldTest, CollidingNeedsBothHitboxesToOverlap) {
    struct Case {
        const char* name;
        bool activeHasHitbox;
        const char* result;
    } cases[] = {
        {"This", true, "boolean true"},   {"this", true, "boolean true"},      {"Touching", true, "boolean true"},
        {"Apart", true, "boolean false"}, {"NoBox", true, "boolean false"},    {"Missing", true, "boolean false"},
        {"This", false, "boolean false"}, {"Touching", false, "boolean false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.activeHasHitbox ? "" : ", active without hitbox"));
        entity_->hasHitbox = c.activeHasHitbox;
        EXPECT_EQ(RunCapturing(std::string("result = RE_IsCollidingWith('") + c.name + "')"), "");
        EXPECT_EQ(LuaGlobal("result"), c.result);
    }
}

TEST_F(RootEntityWorldTest, ScriptsCannotDestroyThePlayer) {
    RootEntity* player = manager_->GetPlayer();
    ASSERT_NE(player, nullptr);
    // The player comes from the manager, and RE_SetDestruct on it returns with its destruct flag
    // still unset.
    library_->SetActiveObject(player);
    Run("RE_SetDestruct(true)");
    EXPECT_FALSE(player->GetDestruct());
}

}  // namespace
