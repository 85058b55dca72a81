// The health bars drawn in a real window, with a plain colour for each
// image so every pixel says which piece (and which part of a piece) lies
// there: the frame growing upwards with the maximum while the first tick
// stays at (21, 107), "Lying Health", the low-health flash, the weapon
// energy ticks and their charge ring, the empty-weapon red, the strip, and
// the boss bar's chips.

#include "gui/GUISBossHealthBar.h"
#include "gui/GUISBrisaHealthBar.h"

#include <memory>
#include <string>
#include <vector>

#include "entity/EntityManager.h"
#include "gui/HealthBarFakes.h"
#include "gui/GUIWindowFixture.h"
#include "resource/Bitmap.h"
#include "script/DataLibrary.h"
#include "world/MapManager.h"

namespace {

using namespace health_bar_fakes;
using Pixel = GLWindowTest::Pixel;

const Pixel kBlack{0, 0, 0, 255};
const Pixel kTop{0, 0, 128, 255};
const Pixel kMiddle{0, 128, 0, 255};
const Pixel kBottom{0, 0, 255, 255};
const Pixel kTick{255, 0, 0, 255};
const Pixel kFlash{255, 255, 255, 255};
const Pixel kIcon{255, 255, 0, 255};
const Pixel kWeaponBar{64, 64, 64, 255};
const Pixel kRing{0, 255, 255, 255};
const Pixel kInner{255, 0, 255, 255};
const Pixel kBracket{128, 0, 0, 255};
const Pixel kCell{0, 96, 96, 255};
const Pixel kSelected{96, 96, 0, 255};
const Pixel kSegment{200, 100, 0, 255};
const Pixel kBossFrame{90, 90, 90, 255};
const Pixel kChip{250, 250, 0, 255};

class HealthBarWindow : public GUIWindowTest {
protected:
    void SetUp() override {
        GLWindowTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NE(Open(480, 360, ""), nullptr);
        Global().drawingEnabled = true;
        library_ = std::make_unique<DataLibrary>();
        Global().dataLibrary = library_.get();
        engine_.BootEntities(std::make_unique<GaugedPlayer>(&g_));

        const std::string bar = GUISBrisaHealthBar::kImageFolder;
        AddImage(bar + "Healthbar_Top", 20, 33, kTop);
        AddImage(bar + "Healthbar_Middle", 16, 8, kMiddle);
        AddImage(bar + "Healthbar_Bottom", 20, 48, kBottom);
        AddImage(bar + "Tick_Health", 10, 2, kTick);
        AddImage(bar + "Tick_HealthA", 10, 2, kFlash);
        AddImage(bar + "BarIcon_Buster", 14, 14, kIcon);
        AddImage(bar + "WeaponBar", 22, 100, kWeaponBar);
        // A weapon tick: its inner 6 x 2 in one colour, the ring in another.
        std::vector<uint8_t> tick;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) {
                const Pixel& p = x >= 1 && x < 7 && y >= 1 && y < 3 ? kInner : kRing;
                tick.insert(tick.end(), {static_cast<uint8_t>(p[0]), static_cast<uint8_t>(p[1]),
                                         static_cast<uint8_t>(p[2]), 255});
            }
        AddImage(bar + "Tick_Frost", 8, 4, tick);
        AddImage(bar + "Select_BracketLNorm", 13, 24, kBracket);
        AddImage(bar + "Select_BracketRNorm", 13, 24, kBracket);
        AddImage(bar + "Select_BusterNorm", 40, 24, kCell);
        AddImage(bar + "Select_BusterSel", 40, 24, kSelected);
        for (const char* word : GUISBrisaHealthBar::kStripWords) {
            AddImage(bar + "Select_" + word + "Norm", 40, 24, kCell);
            AddImage(bar + "Select_" + word + "Sel", 40, 24, kSelected);
            AddImage(bar + "Select_" + word + "Bar", 1, 2, kSegment);
        }
        AddImage(GUISBossHealthBar::kFramePath, 22, 118, kBossFrame)->SetOffset(448, 16);
        AddImage(GUISBossHealthBar::kChipPath, 10, 2, kChip);
    }
    void TearDown() override {
        // The images' textures go while the window is still there.
        Global().dataLibrary = nullptr;
        library_.reset();
        GUIWindowTest::TearDown();
    }

    Bitmap* AddImage(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba) {
        return GUIWindowTest::AddImage(*library_, path, w, h, rgba);
    }
    Bitmap* AddImage(const std::string& path, int w, int h, const Pixel& colour) {
        return GUIWindowTest::AddImage(*library_, path, w, h, colour);
    }

    // One frame with the GUI's drawing state, as the GUI manager sets it up.
    void Draw(GUIBaseObject& object) { DrawGUIFrame(object); }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) bar_->Update(-1, 0, 0);
    }
    void Draw() { Draw(*bar_); }
    // The screen y of health tick k (0 the lowest).
    static int TickY(int k) { return 107 - 3 * k; }

    std::unique_ptr<DataLibrary> library_;
    FakeGauges g_;
    std::unique_ptr<GUISBrisaHealthBar> bar_ = std::make_unique<GUISBrisaHealthBar>();
};

TEST_F(HealthBarWindow, TheFrameGrowsUpwardsAndTheFirstTickStays) {
    struct Case {
        int32_t maxHealth;
        int frameTop;  // screen row of the frame's first line
    };
    for (const Case c : {Case{28, 16}, Case{32, 4}, Case{18, 46}}) {
        SCOPED_TRACE(c.maxHealth);
        g_.maxHealth = c.maxHealth;
        g_.health = 10;
        Draw();
        EXPECT_TRUE(RgbNear(ReadPixel(25, c.frameTop - 1), kBlack));
        EXPECT_TRUE(RgbNear(ReadPixel(25, c.frameTop), kTop));
        // The middle between the top piece and the bottom one (from 85).
        EXPECT_TRUE(RgbNear(ReadPixel(19, c.frameTop + 40), c.frameTop + 40 < 85 ? kMiddle : kBottom));
        // The buster's icon under the well, where the bottom ends up.
        EXPECT_TRUE(RgbNear(ReadPixel(25, 120), kIcon));
        // Ten ticks from (21, 107) upwards, 2 rows each, 3 apart.
        EXPECT_TRUE(RgbNear(ReadPixel(21, 107), kTick));
        EXPECT_TRUE(RgbNear(ReadPixel(30, 108), kTick));
        EXPECT_TRUE(RgbNear(ReadPixel(20, 107), kBottom));
        EXPECT_TRUE(RgbNear(ReadPixel(31, 107), kBottom));
        EXPECT_TRUE(RgbNear(ReadPixel(25, 109), kBottom));
        EXPECT_TRUE(RgbNear(ReadPixel(25, TickY(9)), kTick));
        EXPECT_FALSE(RgbNear(ReadPixel(25, TickY(10)), kTick));
    }
}

TEST_F(HealthBarWindow, LyingHealthSetsTheTicksAndTheRealHealthTheFlash) {
    g_.health = 20;
    bar_->SetShownHealth(5);
    Ticks(6);
    Draw();
    EXPECT_TRUE(RgbNear(ReadPixel(25, TickY(4)), kTick));
    EXPECT_FALSE(RgbNear(ReadPixel(25, TickY(5)), kTick));
    EXPECT_FALSE(RgbNear(ReadPixel(25, TickY(19)), kTick));

    // With the real health at 2 the flash comes every 30 ticks over the
    // ticks shown, fading from its sixth tick: none after 5, nearly white
    // after 6, half way after 18 (1 - 13 / 25), none after 30 again.
    g_.health = 2;
    bar_ = std::make_unique<GUISBrisaHealthBar>();
    bar_->SetShownHealth(5);
    struct Step {
        int ticks;
        Pixel colour;
        int tolerance;
    };
    for (const Step s : {Step{5, kTick, 2}, Step{1, {255, 245, 245, 255}, 3}, Step{12, {255, 122, 122, 255}, 4},
                         Step{12, kTick, 2}}) {
        Ticks(s.ticks);
        SCOPED_TRACE(bar_->GetLowHealthBlink());
        Draw();
        EXPECT_TRUE(RgbNear(ReadPixel(25, TickY(0)), s.colour, s.tolerance));
        EXPECT_TRUE(RgbNear(ReadPixel(25, TickY(4)), s.colour, s.tolerance));
        EXPECT_FALSE(RgbNear(ReadPixel(25, TickY(5)), s.colour, s.tolerance));
    }
}

TEST_F(HealthBarWindow, WeaponEnergyTicksTheirChargeRingAndTheEmptyRed) {
    g_.selected = 2;  // its tick image is "Tick_Frost"
    g_.owned[2] = true;
    g_.energy[2] = 10;
    Draw();
    // The bar at (36, 11); ticks of 6 x 2 from (44, 101) upwards.
    EXPECT_TRUE(RgbNear(ReadPixel(37, 12), kWeaponBar));
    EXPECT_TRUE(RgbNear(ReadPixel(44, 101), kInner));
    EXPECT_TRUE(RgbNear(ReadPixel(49, 102), kInner));
    EXPECT_TRUE(RgbNear(ReadPixel(43, 101), kWeaponBar));
    EXPECT_TRUE(RgbNear(ReadPixel(50, 101), kWeaponBar));
    EXPECT_TRUE(RgbNear(ReadPixel(46, 101 - 27), kInner));
    EXPECT_TRUE(RgbNear(ReadPixel(46, 101 - 30), kWeaponBar));
    EXPECT_TRUE(RgbNear(ReadPixel(51, 30), kWeaponBar));

    // A ready charged shot: on blink ticks 4 and 5 of every 6 the top ticks
    // it would use (4 of 10) show their ring.
    g_.charge = 200;
    g_.busterUpgrade = true;
    Ticks(3);
    Draw();
    EXPECT_TRUE(RgbNear(ReadPixel(43, 101 - 27), kWeaponBar));
    Ticks(1);
    Draw();
    for (int k : {6, 9}) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(RgbNear(ReadPixel(43, 101 - 3 * k), kRing));
        EXPECT_TRUE(RgbNear(ReadPixel(46, 101 - 3 * k - 1), kRing));
        EXPECT_TRUE(RgbNear(ReadPixel(46, 101 - 3 * k), kInner));
    }
    EXPECT_TRUE(RgbNear(ReadPixel(43, 101 - 15), kWeaponBar));

    // An empty weapon just fired: red over the well.
    g_.charge = -1;
    g_.emptyTimer = 3;
    Draw();
    EXPECT_TRUE(RgbNear(ReadPixel(51, 30), {255, 0, 0, 255}));
    EXPECT_TRUE(RgbNear(ReadPixel(46, 101), kInner));
    // The buster selected: no energy bar at all.
    g_.selected = PlayerGauges::kBuster;
    Draw();
    EXPECT_TRUE(RgbNear(ReadPixel(37, 12), kBlack));
}

TEST_F(HealthBarWindow, TheStripShowsTheOwnedWeaponsAndFades) {
    g_.owned[0] = g_.owned[2] = true;
    g_.energy[0] = 28;
    g_.energy[2] = 1;
    g_.selected = 2;
    Draw();
    EXPECT_TRUE(RgbNear(ReadPixel(70, 20), kBlack));  // not shown yet
    bar_->ShowStrip();
    Draw();
    EXPECT_TRUE(RgbNear(ReadPixel(64, 8), kBracket));
    EXPECT_TRUE(RgbNear(ReadPixel(80, 10), kCell));      // the buster, not selected
    EXPECT_TRUE(RgbNear(ReadPixel(122, 10), kCell));     // slot 0 at 119
    EXPECT_TRUE(RgbNear(ReadPixel(164, 10), kSelected)); // slot 2, selected, next at 161
    EXPECT_TRUE(RgbNear(ReadPixel(203, 10), kBracket));  // the right bracket at 201
    // Slot 0 full: 15 segments of 1 x 2 from x 126, 2 apart.
    EXPECT_TRUE(RgbNear(ReadPixel(126, 25), kSegment));
    EXPECT_TRUE(RgbNear(ReadPixel(127, 25), kCell));
    EXPECT_TRUE(RgbNear(ReadPixel(154, 26), kSegment));
    EXPECT_TRUE(RgbNear(ReadPixel(156, 25), kCell));
    // Slot 2 with 1 of 28: still one segment.
    EXPECT_TRUE(RgbNear(ReadPixel(168, 25), kSegment));
    EXPECT_TRUE(RgbNear(ReadPixel(170, 25), kSelected));
    // Full for 30 ticks, then fading: half way 15 ticks before its end.
    Ticks(45);
    Draw();
    EXPECT_TRUE(RgbNear(ReadPixel(64, 8), {64, 0, 0, 255}, 3));
}

TEST_F(HealthBarWindow, NothingWhileSuppressed) {
    g_.health = 10;
    bar_->SetSuppressed(true);
    Draw();
    EXPECT_TRUE(RgbNear(ReadPixel(25, 107), kBlack));
    bar_->SetSuppressed(false);
    // The map manager's switch for levels without the bar.
    MapManager maps;
    Global().mapManager = &maps;
    maps.SuppressHealthBar();
    Draw();
    EXPECT_TRUE(RgbNear(ReadPixel(25, 107), kBlack));
    Global().mapManager = nullptr;
    Draw();
    EXPECT_TRUE(RgbNear(ReadPixel(25, 107), kTick));
}

TEST_F(HealthBarWindow, TheBossBarFillsFromTheBottomOfItsFrame) {
    int32_t reads = 0;
    GUISBossHealthBar boss;
    Draw(boss);
    EXPECT_TRUE(RgbNear(ReadPixel(450, 20), kBlack));  // no target

    auto* target = GetEntityManager()->RegisterEntity("Boss", std::make_unique<Boss>(&reads, 20));
    boss.SetTarget(target->GetId());
    Draw(boss);
    // The frame at its offset (448, 16); 20 chips from the bottom of 32,
    // the first at y 16 + 6 + 12 x 3 = 58.
    EXPECT_TRUE(RgbNear(ReadPixel(449, 17), kBossFrame));
    EXPECT_TRUE(RgbNear(ReadPixel(454, 58), kChip));
    EXPECT_TRUE(RgbNear(ReadPixel(463, 59), kChip));
    EXPECT_TRUE(RgbNear(ReadPixel(458, 57), kBossFrame));
    EXPECT_TRUE(RgbNear(ReadPixel(458, 60), kBossFrame));
    EXPECT_TRUE(RgbNear(ReadPixel(458, 58 + 3 * 19), kChip));
    EXPECT_TRUE(RgbNear(ReadPixel(458, 58 + 3 * 20), kBossFrame));

    // 40 health: the chips run above the frame's top.
    auto* big = GetEntityManager()->RegisterEntity("Big", std::make_unique<Boss>(&reads, 40));
    boss.SetTarget(big->GetId());
    Draw(boss);
    EXPECT_TRUE(RgbNear(ReadPixel(458, 10), kChip));
    EXPECT_TRUE(RgbNear(ReadPixel(450, 10), kBlack));

    // The target gone: nothing.
    big->SetDestruct(true);
    GetEntityManager()->Update();
    Draw(boss);
    EXPECT_TRUE(RgbNear(ReadPixel(458, 10), kBlack));
    EXPECT_TRUE(RgbNear(ReadPixel(449, 17), kBlack));
}

}  // namespace
