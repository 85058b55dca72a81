/*
 * A modal developer menu with six pages of entries. Each Update call reads the controls, moves the
 * cursor with wrap-around, and hands the confirm and back flags to the current page's handler. The
 * handlers change the player's progress and gauges, leave the level, or switch pages. Render draws
 * the current page from the same tables, plus a value column on four pages and a read-out of the
 * movement values on the variables page. The shared state is the page, the cursor and the entry
 * count that SetPage keeps in step; Show and Hide pair the player's "DebugMenu" control lock.
 */
#include "gui/GUISDebugMenu.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "core/GlobalState.h"
#include "entity/EntityManager.h"
#include "entity/PlayerEntity.h"
#include "entity/PlayerGauges.h"
#include "entity/PlayerProgress.h"
#include "gui/GUIManager.h"
#include "gui/GUISLevelSelectScreen.h"
#include "platform/ControlManager.h"
#include "platform/OptionsManager.h"
#include "resource/Font.h"
#include "world/SaveManager.h"

namespace {

// The index of each entry is the case number in MainPage's switch, so reordering this list means
// renumbering those cases.
const char* const kMainEntries[] = {
    "Exit to Title", "Exit to Stage Select (Normal)", "Exit to Stage Select (Debug)", "Upgrade Menu",
    "Restore Weapons", "Player Variables Menu", "Save", "Edit Progress", "Toggle Rirudarur", "Run Credits",
    "Edit Weapons", "Edit Tanks", "Close this menu",
};
// Upgrades 1 to 5 by the names of the body parts they armour.
const char* const kUpgradeEntries[] = {"Buster", "Forelegs", "Hind legs", "Body", "Wings"};
// The entries come in increase/decrease pairs, and each index is a case in VariablesPage's switch;
// index 12 is Back.
const char* const kVariableEntries[] = {
    "Increase Lockout", "Decrease Lockout", "Increase Ground Slide Key Factor", "Decrease Ground Slide Key Factor",
    "Increase Air Slide Factor", "Decrease Air Slide Factor", "Increase Ground Slide No Key Factor",
    "Decrease Ground Slide No Key Factor", "Increase Run Speed", "Decrease Run Speed", "Increase Dash Speed",
    "Decrease Dash Speed", "Back",
};
// Progress bits 0 to 11.
const char* const kProgressEntries[] = {
    "B1 Glades", "B2 Reactor", "C1 Clouds", "C2 Arctic", "D1 Lake", "D2 Junk", "E1 Mines",
    "E2 Caves", "Dedid1",    "Dedid2",     "Dedid3",    "Dedid4", "Back",
};
// Weapon slots 0 to 7.
const char* const kWeaponEntries[] = {
    "Lightning Bit", "Sonic Buster", "Ice Shield", "Caustic Spray", "Unused", "Unused", "Unused", "Unused", "Back",
};
// Heart-tank bits 0 to 3, then sub-tank bits 0 to 3.
const char* const kTankEntries[] = {
    "Heart 1", "Heart 2", "Heart 4", "Heart 8", "Sub 1", "Sub 2", "Sub 4", "Sub 8", "Back",
};

// Pairs a page's entry names with their count, so EntryText, SetPage and Render never read past a
// page's list.
struct PageTable {
    const char* const* entries;
    int32_t count;
};
// Indexed by the page constants, so row k must hold page k's entries: Update dispatches by the
// same index that Render and SetPage use here.
const PageTable kPages[GUISDebugMenu::kPageCount] = {
    {kMainEntries, static_cast<int32_t>(std::size(kMainEntries))},
    {kUpgradeEntries, static_cast<int32_t>(std::size(kUpgradeEntries))},
    {kVariableEntries, static_cast<int32_t>(std::size(kVariableEntries))},
    {kProgressEntries, static_cast<int32_t>(std::size(kProgressEntries))},
    {kWeaponEntries, static_cast<int32_t>(std::size(kWeaponEntries))},
    {kTankEntries, static_cast<int32_t>(std::size(kTankEntries))},
};

// Steps of the movement values, and the floor each keeps.
constexpr float kReductionStep = 0.005f;
// For example, a running speed of 0.08 lowered by 0.05 would be 0.03, so Nudge keeps it at the
// 0.05 floor.
constexpr float kSpeedStep = 0.05f;
constexpr float kSpeedFloor = 0.05f;

// Drawing: 15 pixels a row, the first row's baseline 15 pixels down; the
// value column at 120 (128 on the upgrades page); the variables' read-out
// 195 pixels below the first row.
constexpr float kRowHeight = 15.0f;
constexpr float kValueColumn = 120.0f;
constexpr float kUpgradeValueColumn = 128.0f;
constexpr float kVariablesTop = 195.0f;
// Set on the shared system font before drawing and set back to 1 afterwards.
constexpr float kTextScale = 0.3f;

// False when there is no control manager or no control of that name.
bool Pressed(ControlManager* controls, const char* name) {
    const Control* c = controls ? controls->GetControl(name) : nullptr;
    return c && c->pressed;
}

// Each helper returns null at the first missing link (manager, player), and every caller checks
// for null.
PlayerEntity* Player() {
    EntityManager* entities = GetEntityManager();
    return entities ? entities->GetPlayer() : nullptr;
}

PlayerProgress* Progress() {
    PlayerEntity* player = Player();
    return player ? player->Progress() : nullptr;
}

PlayerGauges* Gauges() {
    PlayerEntity* player = Player();
    return player ? player->Gauges() : nullptr;
}

// The cut-scene still holds the player in a story scene: leaving the level
// from under it would strand the scene's script.
bool StillShown() {
    const GUIManager* gui = GetGUIManager();
    return gui && gui->IsShown("CutsceneStill");
}

// Does nothing when the object is not found.
void HideObject(const char* name) {
    GUIManager* gui = GetGUIManager();
    if (GUIBaseObject* object = gui ? gui->FindObject(name) : nullptr) object->Hide();
}

// A tunable moved by `delta`, never below `floor`.
void Nudge(PlayerProgress::Tunable which, float delta, float floor) {
    // For example, a reduction of 0.003 lowered by 0.005 gives max(0, -0.002), so the value stays
    // at 0.
    PlayerProgress* progress = Progress();
    if (!progress) return;
    progress->SetTunable(which, std::max(floor, progress->GetTunable(which) + delta));
}

}  // namespace

// Modal, and the close key is ignored: the menu reads CloseGame itself in Update and treats it as
// back.
GUISDebugMenu::GUISDebugMenu() {
    name_ = "Debug Menu";
    SetModal(true);
    SetIgnoresCloseKey(true);
}

GUISDebugMenu::~GUISDebugMenu() = default;

// Null for a page or index out of range.
const char* GUISDebugMenu::EntryText(int32_t page, int32_t i) {
    if (page < 0 || page >= kPageCount || i < 0 || i >= kPages[page].count) return nullptr;
    return kPages[page].entries[i];
}

// 0 for a page out of range.
int32_t GUISDebugMenu::PageEntryCount(int32_t page) {
    return page >= 0 && page < kPageCount ? kPages[page].count : 0;
}

// The system font is looked up when drawing, not kept: it goes before the
// GUI at shut-down.
void GUISDebugMenu::Setup() {}

// Show resets the cursor but keeps the page, so reopening returns to the page last shown.
void GUISDebugMenu::Show() {
    cursor_ = 0;
    GUIBaseObject::Show();
    if (PlayerEntity* player = Player()) player->AddControlLock("DebugMenu");
}

// Pausing is switched off here; while the menu stays visible, Update turns it back on each call.
void GUISDebugMenu::Hide() {
    GUIBaseObject::Hide();
    if (PlayerEntity* player = Player()) player->RemoveControlLock("DebugMenu");
    SetPausesGame(false);
}

// A bad page is ignored. The entry count set here is the bound that Update's cursor wrap uses.
void GUISDebugMenu::SetPage(int32_t page) {
    if (page < 0 || page >= kPageCount) return;
    cursor_ = 0;
    entryCount_ = kPages[page].count;
    page_ = page;
}

bool GUISDebugMenu::Update(int32_t /*clickState*/, int32_t /*x*/, int32_t /*y*/) {
    // Ticks and clicks alike: a click in a tick in which a key was pressed
    // repeats that key's action, as the flags are still set.
    ControlManager* controls = GetControlManager();
    // Each action accepts either of two controls, for example the gameplay Up and the GUI_Up keys.
    const bool up = Pressed(controls, "Up") || Pressed(controls, "GUI_Up");
    const bool down = Pressed(controls, "Down") || Pressed(controls, "GUI_Dn");
    const bool confirm = Pressed(controls, "Shoot") || Pressed(controls, "Enter");
    const bool back = Pressed(controls, "Jump") || Pressed(controls, "CloseGame");

    // The cursor wraps: with 13 entries, up at 0 goes to 12 and down at 12 goes to 0. If up and
    // down are both pressed, the cursor moves and comes straight back.
    if (up) cursor_ = cursor_ <= 0 ? entryCount_ - 1 : cursor_ - 1;
    if (down) cursor_ = cursor_ >= entryCount_ - 1 ? 0 : cursor_ + 1;

    // The cursor moves first, so a confirm in the same call acts on the entry just reached.
    switch (page_) {
    case kMain: MainPage(confirm, back); break;
    case kUpgrades: UpgradesPage(confirm, back); break;
    case kVariables: VariablesPage(confirm, back); break;
    case kProgress: ProgressPage(confirm, back); break;
    case kWeapons: WeaponsPage(confirm, back); break;
    case kTanks: TanksPage(confirm, back); break;
    default: break;
    }

    // While open the world stands still and nothing behind the menu hears
    // the keys.
    SetPausesGame(visible_);
    return visible_;
}

// Hides the menu and releases the player's lock, then removes the progress locks whose names start
// with "*" and hides the dialogue box and the cut-scene still.
void GUISDebugMenu::LeaveLevel() {
    Hide();
    if (PlayerProgress* progress = Progress()) progress->RemoveControlLocksByPrefix("*");
    HideObject("DialogueBox");
    HideObject("CutsceneStill");
}

void GUISDebugMenu::MainPage(bool confirm, bool back) {
    if (confirm) {
        switch (cursor_) {
        // Controls are reset before switching, so key flags still pressed now are not carried into
        // the title screen.
        case 0:  // Exit to Title
            if (StillShown()) break;
            if (ControlManager* controls = GetControlManager()) controls->ResetAllControls();
            SwitchToTitle();
            LeaveLevel();
            break;
        case 1:    // Exit to Stage Select (Normal): the grid
        case 2: {  // Exit to Stage Select (Debug): the list of every level
            if (StillShown()) break;
            if (ControlManager* controls = GetControlManager()) controls->ResetAllControls();
            // Cursor 1 picks the grid (true) and cursor 2 the list (false).
            if (OptionsManager* options = GetOptionsManager()) options->SetBool("NewLevelSelect", cursor_ == 1);
            GUIManager* gui = GetGUIManager();
            if (auto* select = gui ? gui->Find<GUISLevelSelectScreen>("LevelSelectScreen") : nullptr) {
                // Built again: the option may have changed its mode.
                select->Setup();
                select->Open();
            }
            SwitchToStageSelect();
            LeaveLevel();
            break;
        }
        case 3: SetPage(kUpgrades); break;
        case 4:  // Restore Weapons
            if (PlayerProgress* progress = Progress()) progress->RefillWeapons();
            Hide();
            break;
        case 5: SetPage(kVariables); break;
        case 6:  // Save: the current password, shown by the pause screen
            if (SaveManager* saves = GetSaveManager()) saves->MakePassword();
            Hide();
            break;
        case 7: SetPage(kProgress); break;
        // Toggles the flag and leaves the menu open.
        case 8:  // Toggle Rirudarur
            if (PlayerProgress* progress = Progress()) progress->SetRirudarur(!progress->IsRirudarur());
            break;
        case 9:  // Run Credits
            // Hand-over: the credits screen opens here (its OpenCredits) once it exists.
            Hide();
            break;
        case 10: SetPage(kWeapons); break;
        case 11: SetPage(kTanks); break;
        case 12: Hide(); break;
        default: break;
        }
    }
    // Also handled after a confirm in the same call, so pressing back closes the menu whatever
    // entry was chosen.
    if (back) Hide();
}

void GUISDebugMenu::UpgradesPage(bool confirm, bool back) {
    // Upgrades are numbered from 1: cursor 0 ("Buster") toggles upgrade 1.
    if (confirm)
        if (PlayerProgress* progress = Progress()) progress->ToggleUpgrade(cursor_ + 1);
    if (back) SetPage(kMain);
}

// Both the Back entry and the back key leave this page, and both take the same refresh path below.
void GUISDebugMenu::VariablesPage(bool confirm, bool back) {
    using T = PlayerProgress::Tunable;
    PlayerProgress* progress = Progress();
    bool leave = back;
    if (confirm) {
        switch (cursor_) {
        case 0:
            // The lockout has no upper limit; the decrease below stops at 0.
            if (progress) progress->SetWallKickLockout(progress->GetWallKickLockout() + 1);
            break;
        case 1:
            if (progress && progress->GetWallKickLockout() > 0)
                progress->SetWallKickLockout(progress->GetWallKickLockout() - 1);
            break;
        case 2: Nudge(T::GroundReductionKey, kReductionStep, 0.0f); break;
        case 3: Nudge(T::GroundReductionKey, -kReductionStep, 0.0f); break;
        case 4: Nudge(T::AirReduction, kReductionStep, 0.0f); break;
        case 5: Nudge(T::AirReduction, -kReductionStep, 0.0f); break;
        case 6: Nudge(T::GroundReductionNoKey, kReductionStep, 0.0f); break;
        case 7: Nudge(T::GroundReductionNoKey, -kReductionStep, 0.0f); break;
        case 8: Nudge(T::RunningSpeed, kSpeedStep, kSpeedFloor); break;
        case 9: Nudge(T::RunningSpeed, -kSpeedStep, kSpeedFloor); break;
        case 10: Nudge(T::DashingSpeed, kSpeedStep, kSpeedFloor); break;
        case 11: Nudge(T::DashingSpeed, -kSpeedStep, kSpeedFloor); break;
        case 12: leave = true; break;
        default: break;
        }
    }
    if (!leave) return;
    SetPage(kMain);
    // The player keeps its own copies of the two speeds.
    if (progress) progress->RefreshSpeedsFromTunables();
}

void GUISDebugMenu::ProgressPage(bool confirm, bool back) {
    // Cursor 0 to 11 flips that bit of the flags; for example, cursor 3 ("C2 Arctic") flips 0x8.
    // Cursor 12, Back, returns to the main page.
    if (confirm && cursor_ < 12) {
        if (PlayerEntity* player = Player())
            player->SetProgressFlags(static_cast<uint16_t>(player->GetProgressFlags() ^ (1u << cursor_)));
    } else if (confirm) {
        SetPage(kMain);
    }
    if (back) SetPage(kMain);
}

void GUISDebugMenu::WeaponsPage(bool confirm, bool back) {
    // Ownership is read from the gauges and written through the progress. Entries past the slot
    // count act as Back.
    if (confirm && cursor_ < PlayerGauges::kWeaponSlots) {
        PlayerProgress* progress = Progress();
        PlayerGauges* gauges = Gauges();
        if (progress && gauges) progress->SetWeaponOwned(cursor_, !gauges->WeaponOwned(cursor_));
    } else if (confirm) {
        SetPage(kMain);
    }
    if (back) SetPage(kMain);
}

void GUISDebugMenu::TanksPage(bool confirm, bool back) {
    // Cursor 0 to 3 picks a heart-tank bit and 4 to 7 a sub-tank bit, so cursor 5 ("Sub 2") is sub
    // bit 1. A bit already set changes nothing, so max health and sub tanks are not granted twice.
    if (confirm && cursor_ < 8) {
        PlayerProgress* progress = Progress();
        PlayerGauges* gauges = Gauges();
        if (progress && gauges) {
            // Tanks are only ever collected here, never given back.
            if (cursor_ < 4) {
                const uint16_t bit = static_cast<uint16_t>(1u << cursor_);
                if (!(progress->GetHeartTankBits() & bit)) {
                    progress->SetHeartTankBits(static_cast<uint16_t>(progress->GetHeartTankBits() | bit));
                    gauges->SetMaxHealth(gauges->MaxHealth() + 2);
                }
            } else {
                const uint16_t bit = static_cast<uint16_t>(1u << (cursor_ - 4));
                if (!(progress->GetSubTankBits() & bit)) {
                    progress->SetSubTankBits(static_cast<uint16_t>(progress->GetSubTankBits() | bit));
                    gauges->AddSubTank();
                }
            }
        }
    } else if (confirm) {
        SetPage(kMain);
    }
    if (back) SetPage(kMain);
}

// Null means the row shows no value; the main and variables pages, and any index past a page's
// toggles (such as Back), always get null.
const char* GUISDebugMenu::ValueText(int32_t i) const {
    PlayerEntity* player = Player();
    PlayerProgress* progress = player ? player->Progress() : nullptr;
    PlayerGauges* gauges = player ? player->Gauges() : nullptr;
    switch (page_) {
    case kUpgrades:
        if (!progress || i >= 5) return nullptr;
        return progress->HasUpgrade(i + 1) ? "Active" : "Inactive";
    case kProgress:
        if (!player || i >= 12) return nullptr;
        return (player->GetProgressFlags() >> i & 1u) ? "True" : "False";
    case kWeapons:
        if (!gauges || i >= PlayerGauges::kWeaponSlots) return nullptr;
        return gauges->WeaponOwned(i) ? "Active" : "Inactive";
    case kTanks: {
        if (!progress || i >= 8) return nullptr;
        // i % 4 picks the bit inside the chosen set: i = 6 reads sub-tank bit 2 ("Sub 4").
        const uint16_t bits = i < 4 ? progress->GetHeartTankBits() : progress->GetSubTankBits();
        return (bits >> (i % 4) & 1u) ? "Collected" : "Missing";
    }
    default: return nullptr;
    }
}

void GUISDebugMenu::Render() {
    Font* font = Global().systemFont;
    if (!Global().drawingEnabled || !font) return;
    const float alpha = EffectiveAlpha();
    // Under the flipped axis y grows upwards: "down" is negative, and the
    // glyphs are mirrored back upright (flag 32).
    constexpr int kFlags = Font::kMirrorVertical;
    // The upgrades page's shadow falls one pixel up, the others' one down.
    const float shadowY = page_ == kUpgrades ? 1.0f : -1.0f;
    const float valueX = page_ == kUpgrades ? kUpgradeValueColumn : kValueColumn;
    // Only these four pages have a value column.
    const bool valueColumn = page_ == kUpgrades || page_ == kProgress || page_ == kWeapons || page_ == kTanks;

    glPushMatrix();
    // Saves the current colour, so the per-row glColor calls below leave no tint behind once
    // Render returns.
    glPushAttrib(GL_CURRENT_BIT);
    // Flips y and moves the first row's baseline 15 pixels down the screen.
    glScalef(1.0f, -1.0f, 1.0f);
    glTranslatef(0.0f, -kRowHeight, 0.0f);
    font->SetScale(kTextScale);
    const PageTable& table = kPages[page_];
    for (int32_t i = 0; i < table.count; ++i) {
        const float y = -kRowHeight * static_cast<float>(i);
        const bool current = i == cursor_;
        // Each line is drawn twice: a black shadow offset by one pixel, then the text on top, red
        // on the cursor's row and white elsewhere.
        glColor4f(0.0f, 0.0f, 0.0f, alpha);
        font->DrawText(1.0f, y + shadowY, kFlags, table.entries[i]);
        glColor4f(1.0f, current ? 0.0f : 1.0f, current ? 0.0f : 1.0f, alpha);
        font->DrawText(0.0f, y, kFlags, table.entries[i]);
        const char* value = valueColumn ? ValueText(i) : nullptr;
        if (!value) continue;
        glColor4f(0.0f, 0.0f, 0.0f, alpha);
        font->DrawText(valueX + 1.0f, y + shadowY, kFlags, value);
        glColor4f(1.0f, current ? 0.0f : 1.0f, current ? 0.0f : 1.0f, alpha);
        font->DrawText(valueX, y, kFlags, value);
    }
    // The read-out is drawn while the flip and text scale are still in place.
    if (page_ == kVariables) RenderVariables(*font, shadowY, alpha);
    font->SetScale(1.0f);
    glPopAttrib();
    glPopMatrix();
}

// Six lines, the lockout and then the five tunables, starting 195 pixels below the first row and
// read fresh on every draw.
void GUISDebugMenu::RenderVariables(Font& font, float shadowY, float alpha) const {
    PlayerProgress* progress = Progress();
    if (!progress) return;
    using T = PlayerProgress::Tunable;
    // snprintf cuts any line longer than 63 characters at that length.
    char lines[6][64];
    std::snprintf(lines[0], sizeof lines[0], "Lockout: %i", static_cast<int>(progress->GetWallKickLockout()));
    const struct {
        const char* format;
        T which;
    } values[] = {
        {"Air Reduction: %f", T::AirReduction},
        {"Ground Reduction Key: %f", T::GroundReductionKey},
        {"Ground Reduction No Key: %f", T::GroundReductionNoKey},
        {"Running Speed: %f", T::RunningSpeed},
        {"Dashing Speed: %f", T::DashingSpeed},
    };
    for (size_t k = 0; k < std::size(values); ++k)
        std::snprintf(lines[k + 1], sizeof lines[k + 1], values[k].format,
                      static_cast<double>(progress->GetTunable(values[k].which)));
    // The read-out has no highlighted line; it shows values only and is never selected.
    for (int k = 0; k < 6; ++k) {
        const float y = -kVariablesTop - kRowHeight * static_cast<float>(k);
        glColor4f(0.0f, 0.0f, 0.0f, alpha);
        font.DrawText(1.0f, y + shadowY, Font::kMirrorVertical, lines[k]);
        glColor4f(1.0f, 1.0f, 1.0f, alpha);
        font.DrawText(0.0f, y, Font::kMirrorVertical, lines[k]);
    }
}
