// The GUI manager headless: which object an update or click reaches, the
// focus stack, fades, and the hot keys with their gates (the player's
// control locks, the open console, running animations).

#include "gui/GUIManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "actor/PlayerPony.h"
#include "app/Gears.h"
#include "app/MainLoop.h"
#include "core/GlobalState.h"
#include "entity/EntityManager.h"
#include "gui/GUISBrisaHealthBar.h"
#include "platform/ControlManager.h"
#include "platform/OptionsManager.h"
#include "support/TestEngine.h"

namespace {

// Records what the manager asks of it.
class Probe : public GUIBaseObject {
public:
    explicit Probe(std::vector<std::string>* log = nullptr, bool handles = false) : log_(log), handles_(handles) {}
    bool Update(int32_t clickState, int32_t x, int32_t y) override {
        if (log_) log_->push_back(GetName() + " " + std::to_string(clickState) + " " + std::to_string(x) + "," +
                                  std::to_string(y));
        return handles_;
    }
    void OnFocusPush() override {
        if (log_) log_->push_back("push " + GetName());
    }
    void OnFocusPop() override {
        if (log_) log_->push_back("pop " + GetName());
    }

private:
    std::vector<std::string>* log_;
    bool handles_;
};

class GUIManagerTest : public ::testing::Test {
protected:
    // Resets the globals before booting so nothing from an earlier test leaks in, and keeps
    // drawing off so the manager runs headless. The game gear is switched on because the close and
    // pause keys do nothing outside it, as the close-game test shows.
    void SetUp() override {
        ResetGlobalState();
        Global().drawingEnabled = false;
        engine_.Boot({Managed::Controls, Managed::Options, Managed::Entities, Managed::GUI});
        GetControlManager()->DefineDefaultControls(false);
        gui_ = GetGUIManager();
        gui_->SetGameGearActive(true);
    }
    void TearDown() override {
        engine_.ShutDown();
        ResetGlobalState();
    }

    // Visibility is set before the probe is handed over, since the manager owns it from AddObject
    // on; the returned pointer is the one the manager keeps, and tests use it to reach the object
    // later.
    GUIBaseObject* Add(const char* name, bool visible = true, std::vector<std::string>* log = nullptr,
                       bool handles = false) {
        auto probe = std::make_unique<Probe>(log, handles);
        probe->SetVisible(visible);
        return gui_->AddObject(name, std::move(probe));
    }
    // The control's state for the coming hot-key check.
    void Press(const char* name, bool pressed = true) { GetControlManager()->GetControl(name)->pressed = pressed; }
    void Hold(const char* name, bool held = true) { GetControlManager()->GetControl(name)->held = held; }
    // Clears both pressed and held on every control, so a key from one check cannot carry into the
    // next or be read as held by the speed keys.
    void ClearKeys() {
        for (int i = 0; i < GetControlManager()->GetControlList().Count(); ++i) {
            Control* c = GetControlManager()->GetControlList().ValueAt(i);
            c->pressed = c->held = false;
        }
    }
    // One hot-key check with `control` pressed alone.
    void Tap(const char* control) {
        // Clearing before and after leaves `control` as the only key down for exactly one
        // CheckHotKeys call.
        ClearKeys();
        Press(control);
        gui_->CheckHotKeys();
        ClearKeys();
    }
    // The cast assumes the booted entity manager's player is a PlayerPony; the lock and health
    // calls below go through it.
    PlayerPony& Player() { return *static_cast<PlayerPony*>(GetEntityManager()->GetPlayer()); }

    TestEngine engine_;
    GUIManager* gui_ = nullptr;
};

TEST_F(GUIManagerTest, AnUpdateReachesTheObjectsFromTheHeadAndStopsWhereItIsHandled) {
    std::vector<std::string> log;
    // Front handles its update and sits at the head, so on the first update Back and Parent never
    // get their turn and the log holds one line.
    Add("Front", true, &log, true);
    Add("Back", true, &log, true);
    GUIBaseObject* parent = Add("Parent", true, &log);
    parent->SetRect(100.0f, 50.0f, 200.0f, 150.0f);
    auto child = std::make_unique<Probe>(&log);
    parent->AddChild("Child", std::move(child));

    gui_->Update(-1);
    EXPECT_EQ(log, (std::vector<std::string>{"Front -1 0,0"}));

    // Hidden objects are passed over.
    gui_->FindObject("Front")->Hide();
    gui_->FindObject("Back")->Hide();
    log.clear();
    // Parent's rect starts at (100, 50), so the mouse at (130, 70) reaches its child as (30, 20)
    // while Parent itself sees (130, 70).
    GetControlManager()->SetVirtualMousePosition(130, 70, 0);
    gui_->Update(0);
    // Children first, in the parent's coordinates.
    EXPECT_EQ(log, (std::vector<std::string>{"Child 0 30,20", "Parent 0 130,70"}));
    int32_t x = 0, y = 0;
    gui_->GetClickCoords(x, y);
    EXPECT_EQ(x, 130);
    EXPECT_EQ(y, 70);
    // The lower-case name still finds "Child" beneath Parent.
    EXPECT_EQ(gui_->FindObject("child"), parent->FindChild("Child")) << "found depth first, without regard to case";
}

TEST_F(GUIManagerTest, TheFocusStackCallsItsObjectsAndForgetsOnesThatGo) {
    std::vector<std::string> log;
    GUIBaseObject* a = Add("A", true, &log);
    GUIBaseObject* parent = Add("Parent");
    parent->AddChild("B", std::make_unique<Probe>(&log));
    GUIBaseObject* b = parent->FindChild("B");

    gui_->PushFocus(a);
    gui_->PushFocus(b);
    EXPECT_EQ(gui_->TopFocus(), b);
    EXPECT_EQ(gui_->FocusCount(), 2);
    // Removing A from under B calls A's OnFocusPop but leaves B on top.
    EXPECT_TRUE(gui_->RemoveFocus(a));
    EXPECT_EQ(gui_->TopFocus(), b);
    // Destroying B drops it from the stack without an OnFocusPop call; the log below has no "pop
    // B".
    parent->RemoveAllChildren();
    EXPECT_EQ(gui_->FocusCount(), 0) << "a destroyed object leaves the stack";
    gui_->PopFocus();  // empty: nothing happens
    EXPECT_EQ(log, (std::vector<std::string>{"push A", "push B", "pop A"}));

    // A modal object at the top of the focus stack makes the manager report input as blocked.
    a->SetModal(true);
    gui_->PushFocus(a);
    EXPECT_TRUE(gui_->IsInputBlocked());
}

TEST_F(GUIManagerTest, FadesStepTheAlphaAndHideTheirTargetWhenAsked) {
    GUIBaseObject* panel = Add("Panel");
    // From alpha 1 to 0 over 4 frames, each update steps by 0.25: 0.75, 0.5, 0.25, 0. The trailing
    // true hides the panel once the last step is reached.
    gui_->AddFade("Fade", 0.0f, 4, panel, true);
    const float expected[] = {0.75f, 0.5f, 0.25f, 0.0f};
    for (float alpha : expected) {
        EXPECT_EQ(gui_->AnimationCount(), 1);
        gui_->Update(-1);
        EXPECT_FLOAT_EQ(panel->GetAlpha(), alpha);
    }
    EXPECT_EQ(gui_->AnimationCount(), 0);
    EXPECT_FALSE(panel->IsVisible());

    // No frames: the end at the first step. A second fade of the same name
    // replaces the first.
    panel->Show();
    // Re-adding under the name "Fade" replaces the 10-frame fade, so the count stays at 1; with 0
    // frames the panel reaches 1.0 on the first update.
    gui_->AddFade("Fade", 0.5f, 10, panel);
    gui_->AddFade("Fade", 1.0f, 0, panel);
    EXPECT_EQ(gui_->AnimationCount(), 1);
    gui_->Update(-1);
    EXPECT_FLOAT_EQ(panel->GetAlpha(), 1.0f);

    // A target destroyed mid-fade ends the fade.
    GUIBaseObject* holder = Add("Holder");
    holder->AddChild("Doomed", std::make_unique<Probe>());
    gui_->AddFade("Out", 0.0f, 10, holder->FindChild("Doomed"));
    holder->RemoveAllChildren();
    gui_->Update(-1);
    EXPECT_EQ(gui_->AnimationCount(), 0);
}

TEST_F(GUIManagerTest, TheConsoleKeyOpensAndClosesTheConsoleWithItsLock) {
    // The console starts hidden; its key shows it, pushes it onto the focus stack and gives the
    // player the ConsoleLock control lock.
    GUIBaseObject* console = Add("Console", false);
    Tap("Console");
    EXPECT_TRUE(console->IsVisible());
    EXPECT_EQ(gui_->TopFocus(), console);
    EXPECT_TRUE(Player().HasControlLock("ConsoleLock"));

    // A screen pushed over the console stays when the console closes.
    GUIBaseObject* over = Add("Over");
    // With another object pushed above the console, closing the console takes it out from beneath
    // and leaves Over alone on the stack.
    gui_->PushFocus(over);
    Tap("Console");
    EXPECT_FALSE(console->IsVisible());
    EXPECT_EQ(gui_->TopFocus(), over);
    EXPECT_EQ(gui_->FocusCount(), 1);
    EXPECT_FALSE(Player().HasControlLock("ConsoleLock"));
}

TEST_F(GUIManagerTest, GameSpeedFollowsTheSpeedKeysExceptWhileTheConsoleIsOpen) {
    struct Case {
        const char* held;
        bool consoleOpen;
        float fps;
    };
    // Before any haste rate is defined, then with one of 120.
    const Case withoutHaste[] = {{"SlowDown", false, 10.0f}, {"SpeedUp", false, 60.0f}, {"SlowDown", true, 60.0f}};
    const Case withHaste[] = {{"SpeedUp", false, 120.0f}, {"SpeedUp", true, 60.0f}, {nullptr, false, 60.0f}};
    GUIBaseObject* console = Add("Console", false);
    // Speed keys are read as held, not pressed, so each case holds its key for a single check.
    auto run = [&](const Case& c) {
        console->SetVisible(c.consoleOpen);
        ClearKeys();
        if (c.held) Hold(c.held);
        gui_->CheckHotKeys();
        EXPECT_FLOAT_EQ(Global().targetFps, c.fps) << (c.held ? c.held : "nothing") << ", console " << c.consoleOpen;
    };
    for (const Case& c : withoutHaste) run(c);
    // Once HasteRate is defined, SpeedUp targets its 120; releasing every key brings the target
    // back to 60.
    GetOptionsManager()->DefineOwnedFloat("HasteRate", 120.0f);
    for (const Case& c : withHaste) run(c);
}

TEST_F(GUIManagerTest, CloseGamePopsTheFocusOrOpensThePauseScreen) {
    // The pause screen is registered hidden so the first CloseGame, with nothing focused, is what
    // shows and pushes it.
    GUIBaseObject* pause = Add("PauseScreen", false);
    Tap("CloseGame");
    EXPECT_EQ(gui_->TopFocus(), pause) << "nothing focused in the game: the pause screen opens";
    Tap("CloseGame");
    EXPECT_EQ(gui_->FocusCount(), 0) << "and the key pops it again";

    GUIBaseObject* sticky = Add("Sticky");
    // An object that ignores the close key stays on top when CloseGame is tapped.
    sticky->SetIgnoresCloseKey(true);
    gui_->PushFocus(sticky);
    Tap("CloseGame");
    EXPECT_EQ(gui_->TopFocus(), sticky);
    // Popping it empties the stack so the FocusCount checks below start from 0.
    gui_->PopFocus();

    // In the menus' gear, or while the player is locked, it does nothing.
    gui_->SetGameGearActive(false);
    Tap("CloseGame");
    Tap("Pause");
    EXPECT_EQ(gui_->FocusCount(), 0);
    gui_->SetGameGearActive(true);
    // A control lock on the player blocks CloseGame and Pause just as the menu gear does; once the
    // lock is gone, Pause opens the pause screen.
    Player().AddControlLock("Cutscene Lock");
    Tap("CloseGame");
    Tap("Pause");
    EXPECT_EQ(gui_->FocusCount(), 0);
    Player().RemoveControlLock("Cutscene Lock");
    Tap("Pause");
    EXPECT_EQ(gui_->TopFocus(), pause);
}

TEST_F(GUIManagerTest, HotKeysWaitForAnimationsAndTheDebugMenuForTheConsole) {
    GUIBaseObject* menu = Add("DebugMenu", false);
    GUIBaseObject* console = Add("Console", false);
    Tap("Toggle Debug Menu");
    EXPECT_TRUE(menu->IsVisible());
    Tap("Toggle Debug Menu");
    EXPECT_FALSE(menu->IsVisible());

    // While the console is shown, the debug-menu key only types into it; a shown LevelSelectScreen
    // also keeps the menu shut.
    console->Show();
    Tap("Toggle Debug Menu");
    EXPECT_FALSE(menu->IsVisible()) << "the key is a letter typed into the console";
    console->Hide();

    GUIBaseObject* stageSelect = Add("LevelSelectScreen");
    Tap("Toggle Debug Menu");
    EXPECT_FALSE(menu->IsVisible());
    stageSelect->Hide();

    GetOptionsManager()->DefineOwnedBool("ShowHitboxes", false);
    // Read after the option is defined, so the test checks the toggle against the starting value
    // rather than a fixed one.
    const bool shown = GetOptionsManager()->GetBool("ShowHitboxes");
    // A 30-frame fade left running makes both ToggleHitboxes and the debug-menu key do nothing
    // until 30 updates have finished it.
    gui_->AddFade("Slow", 0.0f, 30, console);
    Tap("ToggleHitboxes");
    Tap("Toggle Debug Menu");
    EXPECT_EQ(GetOptionsManager()->GetBool("ShowHitboxes"), shown);
    EXPECT_FALSE(menu->IsVisible());
    for (int i = 0; i < 30; ++i) gui_->Update(-1);
    Tap("ToggleHitboxes");
    EXPECT_EQ(GetOptionsManager()->GetBool("ShowHitboxes"), !shown);
}

// The game gear waits for a refill while the health bar runs it, and only
// then: a bar that is hidden (or missing) lets the refill finish at once, and
// a suppressed bar, drawn or not, still runs it.
TEST_F(GUIManagerTest, ARefillHoldsTheWorldOnlyWhileAShownBarRunsIt) {
    auto* bar = static_cast<GUISBrisaHealthBar*>(
        gui_->AddObject("BrisaHealthBar", std::make_unique<GUISBrisaHealthBar>()));
    PlayerPony& player = Player();
    FrameState frame;
    // Ticks of the game gear until the world runs again; the held ones.
    auto heldTicks = [&] {
        int held = 0;
        for (int tick = 0; tick < 100; ++tick) {
            GameGearUpdate(frame);
            if (!WorldHeldLastTick()) break;
            ++held;
        }
        return held;
    };
    ::testing::internal::CaptureStderr();
    player.SetMaxHealth(18);
    player.SetHealth(10);
    player.SetHealAmount(2);
    // Health 10 with a refill of 2 ends at 12, the world held for 9 ticks.
    EXPECT_EQ(heldTicks(), 9);
    EXPECT_EQ(player.GetHealth(), 12);

    // A suppressed bar still runs the refill: 9 held ticks again, 12 becomes 14.
    bar->SetSuppressed(true);
    player.SetHealAmount(2);
    EXPECT_EQ(heldTicks(), 9);
    EXPECT_EQ(player.GetHealth(), 14);

    // A hidden bar lets the refill of 3 land at once: no held ticks, health 17, and the heal
    // amount is back to 0.
    bar->Hide();
    player.SetHealAmount(3);
    EXPECT_EQ(heldTicks(), 0);
    EXPECT_EQ(player.GetHealth(), 17);
    EXPECT_EQ(player.GetHealAmount(), 0);

    // A pausing screen holds the world for as long as it is up.
    GUIBaseObject* pause = Add("Pausing");
    // The world is held on the tick the pausing flag is set and runs again on the tick after it is
    // cleared.
    pause->SetPausesGame(true);
    GameGearUpdate(frame);
    EXPECT_TRUE(WorldHeldLastTick());
    pause->SetPausesGame(false);
    GameGearUpdate(frame);
    EXPECT_FALSE(WorldHeldLastTick());
    ::testing::internal::GetCapturedStderr();
}

TEST(GUIBaseObjectTest, NavigationLinksStayInsideTheTable) {
    GUIBaseObject menu;
    // A table of 3 entries: the link to 7 is dropped, index 5 is ignored, and before SetCurrentNav
    // the index reads 0 with no current entry.
    menu.SetNavigationCount(3);
    menu.LinkByIndex(0, -1, -1, 1, 7);  // 7 is outside: no link
    menu.LinkByIndex(1, 0, -1, 2, -1);
    menu.LinkByIndex(5, 0, 0, 0, 0);    // no such entry: nothing
    EXPECT_EQ(menu.CurrentNavIndex(), 0);
    EXPECT_FALSE(menu.HasCurrentNav());
    menu.SetCurrentNav(0);
    menu.MoveNav(GUIBaseObject::kDown);
    EXPECT_EQ(menu.CurrentNavIndex(), 0);
    // Entry 0 links right to 1 and entry 1 right to 2, so two right moves reach 2; down from 0 has
    // no link and stays put.
    menu.MoveNav(GUIBaseObject::kRight);
    menu.MoveNav(GUIBaseObject::kRight);
    EXPECT_EQ(menu.CurrentNavIndex(), 2);
    // After the table is emptied, the index reads 0 and a move leaves it there.
    menu.SetNavigationCount(0);
    menu.MoveNav(GUIBaseObject::kLeft);
    EXPECT_EQ(menu.CurrentNavIndex(), 0);

    // The contains test is inclusive, on truncated bounds.
    menu.SetRect(10.7f, 20.2f, 30.9f, 40.5f);
    EXPECT_TRUE(menu.ContainsPoint(10, 20));
    EXPECT_TRUE(menu.ContainsPoint(30, 40));
    EXPECT_FALSE(menu.ContainsPoint(31, 40));
    EXPECT_FLOAT_EQ(menu.GetRect().centreX, 20.8f);
}

}  // namespace
