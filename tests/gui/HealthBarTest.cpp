// The head-up display's bars without a window: the player bar's refills tick
// by tick (health every 5 ticks, weapon energy each tick, the tank
// presentations), its counters, finishing every refill at once, the boss
// bar following its target by id, and the player character's side (its
// gauges, "Lying Health", the weapon keys showing the strip).

#include "gui/GUISBrisaHealthBar.h"
#include "gui/GUISBossHealthBar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "actor/PlayerFixture.h"
#include "core/GlobalState.h"
#include "entity/EntityManager.h"
#include "entity/HealthBarSubject.h"
#include "entity/PlayerEntity.h"
#include "entity/PlayerGauges.h"
#include "gui/GUIManager.h"
#include "gui/HealthBarFakes.h"
#include "resource/Bitmap.h"
#include "script/DataLibrary.h"
#include "support/Owned.h"
#include "support/TestEngine.h"

namespace {

using namespace health_bar_fakes;

class HealthBarTest : public ::testing::Test {
protected:
    // Resets the global state before anything boots and turns off drawing. The player entity
    // booted here is a GaugedPlayer bound to g_, so every refill the bar performs lands in the
    // fake gauges that the tests then read.
    void SetUp() override {
        ResetGlobalState();
        Global().headless = true;
        Global().drawingEnabled = false;
        engine_.BootEntities(std::make_unique<GaugedPlayer>(&g_));
    }
    // The engine is shut down before the global state is reset, so entities and managers are torn
    // down while the state they use still exists.
    void TearDown() override {
        engine_.ShutDown();
        ResetGlobalState();
    }
    // One tick of the bar; whether it reported the update handled.
    bool Tick() { return bar_->Update(-1, 0, 0); }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) Tick();
    }
    // A new bar and gauges at rest, for the next case of a table.
    void Fresh() {
        // g_ is reassigned in place rather than replaced, so the GaugedPlayer's pointer to it
        // stays valid across cases; a new bar drops the previous bar's timers and counters.
        g_ = FakeGauges{};
        bar_ = std::make_unique<GUISBrisaHealthBar>();
    }

    FakeGauges g_;
    // The bar is not added to any GUI manager here; the tests drive it only through Update and its
    // own methods.
    std::unique_ptr<GUISBrisaHealthBar> bar_ = std::make_unique<GUISBrisaHealthBar>();
    TestEngine engine_;
};

// Health 10 with heal 3: ticks 5, 10 and 15 each add one unit and take one from the heal (11/2,
// 12/1, 13/0). Only those ticks report the update as handled, and after tick 15 nothing is left.
TEST_F(HealthBarTest, HealthComesInOneUnitEveryFifthTick) {
    g_.health = 10;
    g_.heal = 3;
    struct Step {
        int tick;
        int32_t health, heal;
        bool handled;
    };
    // The amount left is worked out from what was missing each time.
    const Step steps[] = {{1, 10, 3, false}, {4, 10, 3, false}, {5, 11, 2, true},  {6, 11, 2, false},
                          {10, 12, 1, true}, {14, 12, 1, false}, {15, 13, 0, true}, {20, 13, 0, false}};
    int tick = 0;
    for (const Step& s : steps) {
        bool handled = false;
        // Advances to the step's tick; handled keeps the result of the last tick run, so it
        // reflects exactly the tick named in the step.
        while (tick < s.tick) {
            handled = Tick();
            ++tick;
        }
        SCOPED_TRACE(s.tick);
        EXPECT_EQ(g_.health, s.health);
        EXPECT_EQ(g_.heal, s.heal);
        EXPECT_EQ(handled, s.handled);
    }
    // There is one HealthRecover per unit of health given, so three in all.
    EXPECT_EQ(g_.Count("HealthRecover"), 3);
    // Starting from 10, 3 units never exceed what is missing below the maximum, so nothing spills
    // into the sub tanks.
    EXPECT_TRUE(g_.fills.empty());
}

TEST_F(HealthBarTest, HealBeyondWhatIsMissing) {
    // At full health the whole heal fills the sub tanks at once; five below
    // full it adds five over 25 ticks and the other five go nowhere.
    struct Case {
        int32_t health;
        int ticks;
        int32_t healthAfter;
        std::vector<int32_t> fills;
        int recovers;
    };
    // The maximum is 18. From 18 the whole heal of 10 becomes one fill of 10 on the first tick.
    // From 13 only 5 are missing: ticks 5 to 20 give 17, tick 25 gives 18, and 60 ticks still stop
    // at 18 with five recovers.
    const Case cases[] = {
        {18, 1, 18, {10}, 0},
        {13, 24, 17, {}, 4},
        {13, 25, 18, {}, 5},
        {13, 60, 18, {}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.health) + " after " + std::to_string(c.ticks));
        Fresh();
        g_.health = c.health;
        g_.heal = 10;
        Ticks(c.ticks);
        EXPECT_EQ(g_.health, c.healthAfter);
        EXPECT_EQ(g_.fills, c.fills);
        EXPECT_EQ(g_.Count("SubtankFill"), static_cast<int>(c.fills.size()));
        EXPECT_EQ(g_.Count("HealthRecover"), c.recovers);
        // The heal is checked only once health is full; partway through the refill part of it is
        // still waiting.
        if (c.ticks >= 25 || c.health == 18) {
            EXPECT_EQ(g_.heal, 0);
        }
    }
}

TEST_F(HealthBarTest, WeaponEnergyWithTheBusterSelectedIsSpreadAtOnce) {
    struct Case {
        const char* what;
        int32_t amount;
        // Energies of slots 0 to 3 before and after; slot 3 is not owned.
        std::vector<int32_t> before, after;
    };
    // With a maximum of 28, the amount goes one unit per owned slot per pass. For 4 into 20,20,20,
    // the first pass gives 21,21,21 and the fourth unit goes to slot 0. For 28,20,27, full slots
    // are skipped: slot 2 takes one, slot 1 takes three. For 30 into 26,27,28 only 3 fit and the
    // rest is lost.
    const Case cases[] = {
        {"each of three 2 below full gains 2", 6, {26, 26, 26, 20}, {28, 28, 28, 20}},
        {"one unit each per pass", 4, {20, 20, 20, 20}, {22, 21, 21, 20}},
        {"a full weapon is passed over", 4, {28, 20, 27, 20}, {28, 23, 28, 20}},
        {"more than fits is dropped", 30, {26, 27, 28, 0}, {28, 28, 28, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        for (int i = 0; i < 4; ++i) {
            g_.energy[i] = c.before[static_cast<size_t>(i)];
            // Only slots 0 to 2 are owned, so slot 3 keeps its energy even when it is below full.
            g_.owned[i] = i < 3;
        }
        g_.energyAmount = c.amount;
        // A single tick spends the whole amount while the Buster is selected.
        Tick();
        for (int i = 0; i < 4; ++i) EXPECT_EQ(g_.energy[i], c.after[static_cast<size_t>(i)]) << "slot " << i;
        EXPECT_EQ(g_.energyAmount, 0);
    }
}

TEST_F(HealthBarTest, WeaponEnergyForASelectedWeaponComesOneUnitATick) {
    g_.selected = 2;
    g_.owned[2] = true;
    g_.energy[2] = 20;
    g_.energy[1] = 10;
    g_.energyAmount = 3;
    // One unit per tick goes into the selected slot, and each of those ticks reports handled.
    for (int32_t expected : {21, 22, 23}) {
        EXPECT_TRUE(Tick());
        EXPECT_EQ(g_.energy[2], expected);
    }
    EXPECT_EQ(g_.energyAmount, 0);
    // Once the amount is spent the tick is not handled. Slot 1 was never touched, although it is
    // below full.
    EXPECT_FALSE(Tick());
    EXPECT_EQ(g_.energy[2], 23);
    EXPECT_EQ(g_.energy[1], 10);
    EXPECT_EQ(g_.Count("HealthRecover"), 3);
}

// The pending work runs in order, and each stage waits for the one before it. The heal of 1
// arrives on tick 5, the two energy units on ticks 6 and 7, and only on tick 8 does the heart
// tank's timer start counting.
TEST_F(HealthBarTest, HealthGoesFirstThenEnergyThenTheTanks) {
    g_.health = 17;
    g_.heal = 1;
    g_.selected = 0;
    g_.owned[0] = true;
    g_.energy[0] = 10;
    g_.energyAmount = 2;
    g_.heartTimer = 0;
    // During ticks 1 to 4 the heal is still pending, so the energy waits even though no health is
    // given yet.
    Ticks(4);
    EXPECT_EQ(g_.energy[0], 10);
    Tick();  // the fifth: health
    EXPECT_EQ(g_.health, 18);
    EXPECT_EQ(g_.energy[0], 10);
    EXPECT_EQ(g_.heartTimer, 0);
    Ticks(2);
    EXPECT_EQ(g_.energy[0], 12);
    EXPECT_EQ(g_.heartTimer, 0);
    Tick();
    EXPECT_EQ(g_.heartTimer, 1);
}

TEST_F(HealthBarTest, TankPresentations) {
    // A heart tank: the maximum grows by 2 at step 35 (the health with it),
    // the presentation ends at 45; a sub tank is added at 35, four at most.
    g_.health = 10;
    // A heart timer of 0 starts the presentation; the timer counts one per tick.
    g_.heartTimer = 0;
    Ticks(34);
    EXPECT_EQ(g_.maxHealth, 18);
    EXPECT_EQ(g_.heartTimer, 34);
    EXPECT_TRUE(Tick());
    EXPECT_EQ(g_.maxHealth, 20);
    // Growing the maximum also sets health to the new maximum, here from 10 to 20.
    EXPECT_EQ(g_.health, 20);
    Ticks(9);
    EXPECT_EQ(g_.heartTimer, 44);
    EXPECT_TRUE(Tick());
    // A timer of -1 means no presentation is running, and with nothing pending the next tick is
    // not handled.
    EXPECT_EQ(g_.heartTimer, -1);
    EXPECT_EQ(g_.maxHealth, 20);
    EXPECT_FALSE(Tick());

    // Owning 0, 3 or 4 sub tanks covers the cap: 4 stays at 4.
    for (int32_t owned : {0, 3, 4}) {
        SCOPED_TRACE(owned);
        Fresh();
        g_.subTanks = owned;
        g_.subTimer = 0;
        Ticks(34);
        EXPECT_EQ(g_.subTanks, owned);
        Ticks(1);
        EXPECT_EQ(g_.subTanks, std::min(owned + 1, 4));
        Ticks(10);
        EXPECT_EQ(g_.subTimer, -1);
        EXPECT_EQ(g_.subTanks, std::min(owned + 1, 4));
    }
}

TEST_F(HealthBarTest, CountersAndTimers) {
    // The strip timer starts at 60. Each press timer starts at 30, as the weapon-key test shows,
    // so after 30 ticks both are 0.
    bar_->ShowStrip();
    bar_->PressedLeft();
    bar_->PressedRight();
    EXPECT_EQ(bar_->GetStripTimer(), 60);
    Ticks(30);
    EXPECT_EQ(bar_->GetStripTimer(), 30);
    EXPECT_EQ(bar_->GetLeftPressedTimer(), 0);
    EXPECT_EQ(bar_->GetRightPressedTimer(), 0);
    // 70 ticks after the strip was shown, its timer stops at 0 instead of going below.
    Ticks(40);
    EXPECT_EQ(bar_->GetStripTimer(), 0);

    // The charge blink counts only with the Buster upgrade and a charge of
    // 180 or more; the low-health blink while the health is 3 or less.
    g_.charge = 180;
    Ticks(3);
    // Without the upgrade the blink stays at 0 even at a charge of 180.
    EXPECT_EQ(bar_->GetChargeBlink(), 0);
    g_.busterUpgrade = true;
    Ticks(3);
    EXPECT_EQ(bar_->GetChargeBlink(), 3);
    g_.charge = 179;
    Tick();
    // Dropping below 180 resets the blink to 0 rather than pausing it.
    EXPECT_EQ(bar_->GetChargeBlink(), 0);
    g_.health = 4;
    Tick();
    EXPECT_EQ(bar_->GetLowHealthBlink(), 0);
    g_.health = 3;
    Ticks(2);
    EXPECT_EQ(bar_->GetLowHealthBlink(), 2);
    g_.health = 10;
    Tick();
    EXPECT_EQ(bar_->GetLowHealthBlink(), 0);

    // Clicks are not ticks.
    bar_->ShowStrip();
    // A first argument of 0 or 1 is not the tick value -1, so these calls leave the strip timer
    // untouched.
    bar_->Update(0, 10, 10);
    bar_->Update(1, 10, 10);
    EXPECT_EQ(bar_->GetStripTimer(), 60);
}

TEST_F(HealthBarTest, NothingWithoutGauges) {
    // A player without gauges (the base), then no entity manager at all.
    engine_.ShutDown();
    engine_.BootEntities(std::make_unique<PlayerEntity>());
    g_.heal = 5;
    g_.health = 1;
    bar_->ShowStrip();
    // Without gauges every tick is unhandled, and the strip timer is not counted down either: it
    // is still 60 at the end.
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(Tick());
    engine_.ShutDown();
    // With no entity manager at all, ticks must still run without effect.
    Ticks(10);
    EXPECT_EQ(g_.health, 1);
    EXPECT_EQ(bar_->GetStripTimer(), 60);
    bar_->Render();
    // Rendering without gauges loads no images.
    EXPECT_FALSE(bar_->ImagesLoaded());
}

// Each case arranges pending work in fresh gauges, finishes it with the static helpers, and then
// checks that nothing is pending. The heal is 0, the energy amount is 0, both timers are -1, and
// no HealthRecover was counted.
TEST_F(HealthBarTest, FinishRefillsAtOnce) {
    struct Case {
        const char* what;
        void (*set)(FakeGauges&);
        void (*check)(const FakeGauges&);
    };
    const Case cases[] = {
        {"a heal tops the health up and the rest fills the sub tanks",
         [](FakeGauges& g) { g.health = 13, g.heal = 10; },
         [](const FakeGauges& g) {
             EXPECT_EQ(g.health, 18);
             EXPECT_EQ(g.fills, std::vector<int32_t>{5});
         }},
        {"a heal that fits fills nothing",
         [](FakeGauges& g) { g.health = 10, g.heal = 4; },
         [](const FakeGauges& g) {
             EXPECT_EQ(g.health, 14);
             EXPECT_TRUE(g.fills.empty());
         }},
        {"a heal at full health all goes to the sub tanks",
         [](FakeGauges& g) { g.heal = 10; },
         [](const FakeGauges& g) {
             EXPECT_EQ(g.health, 18);
             EXPECT_EQ(g.fills, std::vector<int32_t>{10});
         }},
        {"energy for the buster is spread",
         [](FakeGauges& g) {
             g.owned[0] = g.owned[1] = g.owned[2] = true;
             g.energy[0] = g.energy[1] = g.energy[2] = 26;
             g.energyAmount = 6;
         },
         [](const FakeGauges& g) {
             EXPECT_EQ(g.energy[0], 28);
             EXPECT_EQ(g.energy[1], 28);
             EXPECT_EQ(g.energy[2], 28);
         }},
        {"energy for a selected weapon, up to its maximum",
         [](FakeGauges& g) {
             g.selected = 1, g.owned[1] = true, g.energy[1] = 20, g.energyAmount = 30;
         },
         [](const FakeGauges& g) { EXPECT_EQ(g.energy[1], 28); }},
        {"a heart tank before its effect grows the maximum",
         [](FakeGauges& g) { g.health = 5, g.heartTimer = 34; },
         [](const FakeGauges& g) {
             EXPECT_EQ(g.maxHealth, 20);
             EXPECT_EQ(g.health, 20);
         }},
        {"a heart tank past its effect has given it",
         [](FakeGauges& g) { g.heartTimer = 35; },
         [](const FakeGauges& g) { EXPECT_EQ(g.maxHealth, 18); }},
        {"a sub tank", [](FakeGauges& g) { g.subTanks = 2, g.subTimer = 0; },
         [](const FakeGauges& g) { EXPECT_EQ(g.subTanks, 3); }},
        {"everything together",
         [](FakeGauges& g) {
             // The heal is finished before the heart grows the maximum. Against 18, 16+3 spills
             // one unit into the sub tanks; the maximum then becomes 20 with health at 20. A sub
             // timer of 40 is past 35, so no tank is added.
             g.health = 16, g.heal = 3, g.heartTimer = 3, g.subTimer = 40, g.subTanks = 1;
         },
         [](const FakeGauges& g) {
             EXPECT_EQ(g.fills, std::vector<int32_t>{1});
             EXPECT_EQ(g.maxHealth, 20);
             EXPECT_EQ(g.health, 20);
             EXPECT_EQ(g.subTanks, 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        c.set(g_);
        EXPECT_TRUE(GUISBrisaHealthBar::RefillPending(g_));
        GUISBrisaHealthBar::FinishRefillsAtOnce(g_);
        c.check(g_);
        EXPECT_FALSE(GUISBrisaHealthBar::RefillPending(g_));
        EXPECT_EQ(g_.heal, 0);
        EXPECT_EQ(g_.energyAmount, 0);
        EXPECT_EQ(g_.heartTimer, -1);
        EXPECT_EQ(g_.subTimer, -1);
        EXPECT_EQ(g_.Count("HealthRecover"), 0);
    }
    // Gauges at rest have nothing pending.
    Fresh();
    EXPECT_FALSE(GUISBrisaHealthBar::RefillPending(g_));
}

TEST_F(HealthBarTest, TheImagesAreNamedOncePerSlot) {
    // 8+8+8+6+12 makes 42 paths.
    const std::vector<std::string> paths = GUISBrisaHealthBar::ImagePaths();
    // 8 frame and buster images, 8 bar icons, 8 ticks, 6 strip ends and
    // buster cells, 3 images for each of 4 strip slots.
    EXPECT_EQ(paths.size(), 8u + 8u + 8u + 6u + 12u);
    // rfind with position 0 matches only at the start, so this checks that every path begins with
    // the prefix.
    for (const std::string& path : paths) EXPECT_EQ(path.rfind("Root/Images/GUI/HealthBar/", 0), 0u) << path;
    for (const char* name : {"Healthbar_Top", "Tick_HealthA", "BarIcon_Sonic", "BarIcon_Rock", "Tick_Prism",
                             "Select_BracketRPressed", "Select_StormBar", "Select_AcidSel"})
        EXPECT_NE(std::find(paths.begin(), paths.end(), std::string("Root/Images/GUI/HealthBar/") + name), paths.end())
            << name;
}

// --- The boss bar ----------------------------------------------------------------

class BossBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobalState();
        Global().headless = true;
        Global().drawingEnabled = false;
        // The library, entities and GUI are booted; the bar needs the library for its images.
        engine_.Boot({Managed::Library, Managed::Entities, Managed::GUI});
        // Both images, without textures (no window): the bar reads its
        // target as it would to draw.
        for (const char* path : {GUISBossHealthBar::kFramePath, GUISBossHealthBar::kChipPath}) {
            GetDataLibrary()->AddPath(path);
            // Bitmaps are registered with DeleteObject, so the library owns them and frees them on
            // removal.
            ASSERT_TRUE(GetDataLibrary()->AddEntry(path, new Bitmap(), DeleteObject));
        }
        // AddObject hands back the base pointer to the object it now owns; the fixture keeps only
        // a cast, non-owning pointer.
        bar_ = static_cast<GUISBossHealthBar*>(
            GetGUIManager()->AddObject("BossHealthBar", std::make_unique<GUISBossHealthBar>()));
    }
    void TearDown() override {
        engine_.ShutDown();
        ResetGlobalState();
    }
    // Each Boss counts in reads_ how many times its health is read, which stands in for drawing.
    Boss* MakeBoss() { return GetEntityManager()->RegisterEntity("Boss", std::make_unique<Boss>(&reads_)); }

    TestEngine engine_;
    GUISBossHealthBar* bar_ = nullptr;
    int32_t reads_ = 0;
};

TEST_F(BossBarTest, FollowsItsTargetByIdAndGoesBlankWhenItIsGone) {
    bar_->Render();
    EXPECT_EQ(reads_, 0);
    Boss* boss = MakeBoss();
    bar_->SetTarget(boss->GetId());
    bar_->Render();
    EXPECT_EQ(reads_, 1);
    // Not while the pause screen is up.
    GUIBaseObject* pause = GetGUIManager()->AddObject("PauseScreen", std::make_unique<GUIBaseObject>());
    bar_->Render();
    EXPECT_EQ(reads_, 1);
    pause->Hide();
    bar_->Render();
    EXPECT_EQ(reads_, 2);

    // The target dies (the update walk destroys it); the bar still holds
    // its id but finds nothing, and never reads the freed entity.
    boss->SetDestruct(true);
    // The entity manager's update destroys entities marked for destruction.
    GetEntityManager()->Update();
    EXPECT_EQ(GetEntityManager()->FindById(bar_->GetTargetId()), nullptr);
    bar_->Render();
    EXPECT_EQ(reads_, 2);
    // An entity that cannot be a target is not read as one.
    RootEntity* other = GetEntityManager()->RegisterEntity("Other", std::make_unique<RootEntity>());
    bar_->SetTarget(other->GetId());
    bar_->Render();
    EXPECT_EQ(reads_, 2);
}

TEST_F(BossBarTest, AnImageRemovedFromTheLibraryIsNotDrawnAgain) {
    bar_->SetTarget(MakeBoss()->GetId());
    bar_->Render();
    EXPECT_EQ(reads_, 1);
    // The bar keeps the image it found; the library destroys it.
    GetDataLibrary()->RemoveEntry(GUISBossHealthBar::kChipPath);
    bar_->Render();
    EXPECT_EQ(reads_, 1);
}

TEST_F(BossBarTest, TheLevelResetSignalClearsAndHides) {
    Boss* boss = MakeBoss();
    bar_->SetTarget(boss->GetId());
    // Signal 1 leaves the target and visibility alone; 255 clears the id to 0 and hides the bar.
    bar_->OnSignal(1);
    EXPECT_EQ(bar_->GetTargetId(), boss->GetId());
    EXPECT_TRUE(bar_->IsVisible());
    bar_->OnSignal(255);
    EXPECT_EQ(bar_->GetTargetId(), 0);
    EXPECT_FALSE(bar_->IsVisible());
    bar_->Render();
    EXPECT_EQ(reads_, 0);
    // A hidden bar without a target neither reads nor handles a tick.
    EXPECT_FALSE(bar_->Update(-1, 0, 0));
}

// --- The player character's side ----------------------------------------------

class HealthBarPlayerTest : public player_fixture::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        // If the fixture's setup failed fatally, the GUI is not booted.
        if (HasFatalFailure()) return;
        engine_.Boot({Managed::GUI});
        // The bar is added to the GUI manager, so GUIManager::Update ticks it and the player can
        // find it.
        bar_ = static_cast<GUISBrisaHealthBar*>(
            GetGUIManager()->AddObject("BrisaHealthBar", std::make_unique<GUISBrisaHealthBar>()));
    }
    std::string Lua(const std::string& code) {
        lua_State* L = Global().luaManager->GetLuaState();
        ::testing::internal::CaptureStderr();
        const int status = luaL_dostring(L, code.c_str());
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 0) << code;
        // On failure luaL_dostring leaves the error message on the stack, and it is popped to keep
        // the stack balanced.
        if (status != 0) lua_pop(L, 1);
        return err;
    }

    GUISBrisaHealthBar* bar_ = nullptr;
};

TEST_F(HealthBarPlayerTest, ThePlayersGaugesAreItsOwnState) {
    PlayerPony& p = Player();
    PlayerGauges* gauges = p.Gauges();
    // The gauges are the player object itself, seen through its PlayerGauges base.
    ASSERT_EQ(gauges, static_cast<PlayerGauges*>(&p));
    p.SetMaxHealth(20);
    p.SetHealth(15);
    gauges->SetHealAmount(2);
    // Ten GUI updates give two heal units, on ticks 5 and 10: 15 becomes 17.
    for (int i = 0; i < 10; ++i) GetGUIManager()->Update(-1);
    EXPECT_EQ(p.GetHealth(), 17);
    EXPECT_EQ(p.GetHealAmount(), 0);

    // Weapon energy, clamped by the weapon; the buster's charge and upgrade.
    EXPECT_TRUE(gauges->WeaponOwned(0));
    EXPECT_EQ(gauges->WeaponMaxEnergy(0), 28);
    // 40 is above the maximum of 28, so the weapon clamps it.
    gauges->SetWeaponEnergy(0, 40);
    EXPECT_EQ(p.GetWeapon(0)->GetEnergy(), 28);
    gauges->SetWeaponEnergy(0, 12);
    EXPECT_EQ(gauges->WeaponEnergy(0), 12);
    // Slot 8 is out of range and reads as -1.
    EXPECT_EQ(gauges->WeaponEnergy(8), -1);
    EXPECT_EQ(gauges->WeaponChargedCost(0), p.GetWeapon(0)->ChargedCost(p));
    EXPECT_EQ(gauges->SelectedWeapon(), PlayerGauges::kBuster);
    EXPECT_FALSE(gauges->HasBusterUpgrade());
    p.GiveUpgrade(PlayerPony::kBuster);
    EXPECT_TRUE(gauges->HasBusterUpgrade());
    gauges->SetSubTankTimer(0);
    EXPECT_EQ(p.GetSubTankTimer(), 0);
    // A sub timer of 0 adds the tank at step 35 and ends by 45, taking the player from 0 to 1 sub
    // tank.
    for (int i = 0; i < 45; ++i) GetGUIManager()->Update(-1);
    EXPECT_EQ(p.GetSubTanksOwned(), 1);
    EXPECT_EQ(p.GetSubTankTimer(), -1);
}

TEST_F(HealthBarPlayerTest, LyingHealthIsShownUntilTheNextReset) {
    // The empty string returned means the property printed no error.
    EXPECT_EQ(Lua("Player_SetProperty('Lying Health', 5)"), "");
    EXPECT_EQ(bar_->GetShownHealth(), 5);
    // ResetForLevel, ResetToBaseState and setting -1 each clear the shown value to -1.
    Player().ResetForLevel();
    EXPECT_EQ(bar_->GetShownHealth(), -1);
    Lua("Player_SetProperty('Lying Health', 7)");
    Player().ResetToBaseState();
    EXPECT_EQ(bar_->GetShownHealth(), -1);
    Lua("Player_SetProperty('Lying Health', 2)");
    Lua("Player_SetProperty('Lying Health', -1)");
    EXPECT_EQ(bar_->GetShownHealth(), -1);
    // Without a GUI the property is taken and does nothing.
    GUIManager* gui = Global().guiManager;
    // With no GUI manager the property is still accepted, and the reset afterwards does not fail.
    Global().guiManager = nullptr;
    EXPECT_EQ(Lua("Player_SetProperty('Lying Health', 9)"), "");
    Player().ResetForLevel();
    Global().guiManager = gui;
    EXPECT_EQ(bar_->GetShownHealth(), -1);
}

TEST_F(HealthBarPlayerTest, TheWeaponKeysShowTheStrip) {
    // Choosing a weapon directly shows the strip at 60 but sets neither press timer. The shoulder
    // keys step the selection and set their own side's timer to 30.
    Tick({"Weapon2"});
    EXPECT_EQ(Player().GetSelectedWeapon(), 1);
    EXPECT_EQ(bar_->GetStripTimer(), 60);
    EXPECT_EQ(bar_->GetLeftPressedTimer(), 0);
    Tick();
    Tick({"ShoulderR"});
    EXPECT_EQ(Player().GetSelectedWeapon(), 2);
    EXPECT_EQ(bar_->GetRightPressedTimer(), 30);
    EXPECT_EQ(bar_->GetLeftPressedTimer(), 0);
    Tick();
    Tick({"ShoulderL"});
    EXPECT_EQ(Player().GetSelectedWeapon(), 1);
    EXPECT_EQ(bar_->GetLeftPressedTimer(), 30);
}

}  // namespace
