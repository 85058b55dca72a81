// The record the test fixtures boot their managers into: whatever order a
// fixture boots them in, they go in reverse boot order, each one's global
// pointer cleared before it goes, as at the program's shut-down; a manager
// booted twice is the fixture's mistake, not a silent swap.

#include "support/TestEngine.h"

#include "core/GlobalState.h"
#include "entity/EntityManager.h"
#include "entity/PlayerEntity.h"
#include "script/LuaManager.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

// What the global state holds while the entity manager destroys its player.
struct SeenAtShutDown {
    bool destroyed = false;
    bool entities = false, cameras = false, maps = false, lua = false, controls = false;
};

class WitnessPlayer : public PlayerEntity {
public:
    explicit WitnessPlayer(SeenAtShutDown& seen) : seen_(seen) {}
    ~WitnessPlayer() override {
        const GlobalState& g = Global();
        seen_.destroyed = true;
        seen_.entities = g.entityManager != nullptr;
        seen_.cameras = g.cameraManager != nullptr;
        seen_.maps = g.mapManager != nullptr;
        seen_.lua = g.luaManager != nullptr;
        seen_.controls = g.controlManager != nullptr;
    }

private:
    SeenAtShutDown& seen_;
};

class TestEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobalState();
        Global().headless = true;
        Global().drawingEnabled = false;
    }
    void TearDown() override { ResetGlobalState(); }
};

// Booted cameras first and controls last: the cameras (later in boot
// order) are gone before the entity manager goes, the Lua and control
// managers (earlier) are still there after it.
TEST_F(TestEngineTest, ManagersGoInReverseBootOrderWhateverOrderTheyCameIn) {
    SeenAtShutDown seen;
    TestEngine engine;
    engine.Boot({Managed::Cameras, Managed::Lua});
    engine.BootEntities(std::make_unique<WitnessPlayer>(seen));
    engine.Boot({Managed::Maps, Managed::Controls});
    ASSERT_NE(Global().entityManager, nullptr);
    engine.ShutDown();
    ASSERT_TRUE(seen.destroyed);
    EXPECT_FALSE(seen.entities) << "the pointer is cleared before its manager goes";
    EXPECT_FALSE(seen.cameras);
    EXPECT_FALSE(seen.maps);
    EXPECT_TRUE(seen.lua);
    EXPECT_TRUE(seen.controls);
    const GlobalState& g = Global();
    EXPECT_EQ(g.luaManager, nullptr);
    EXPECT_EQ(g.controlManager, nullptr);
    EXPECT_EQ(g.entityManager, nullptr);
}

// A second boot of a manager that is up fails and leaves the first in
// place; shut down, it boots again.
TEST_F(TestEngineTest, BootingAManagerThatIsUpFailsAndKeepsIt) {
    TestEngine engine;
    engine.Boot({Managed::Lua});
    LuaManager* first = Global().luaManager;
    EXPECT_NONFATAL_FAILURE(engine.Boot({Managed::Lua}), "The Lua manager is booted twice.");
    EXPECT_EQ(Global().luaManager, first);
    engine.ShutDown(Managed::Lua);
    EXPECT_EQ(Global().luaManager, nullptr);
    engine.Boot({Managed::Lua});
    EXPECT_NE(Global().luaManager, nullptr);
}

}  // namespace
