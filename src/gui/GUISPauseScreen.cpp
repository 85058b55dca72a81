/*
 * Runs the in-game pause menu, which has status, settings, save and password pages; Update drives
 * it one tick at a time and Render draws it. OnFocusPush opens it and picks the first page, while
 * Close and OnFocusPop end it. A fade counter shared by Update and Render fades it in and out.
 * Each page's navigation graph is built by BuildGraph on the next Update after rebuild_ is set.
 * Update lets the page handler act on the current item, then moves the cursor or switches page,
 * and ItemBox gives the box of every item for the reticule.
 */
#include "gui/GUISPauseScreen.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "core/DebugPrint.h"
#include "core/GlobalState.h"
#include "entity/EntityManager.h"
#include "entity/PlayerEntity.h"
#include "entity/PlayerGauges.h"
#include "entity/PlayerProgress.h"
#include "gui/GUIManager.h"
#include "platform/AudioManager.h"
#include "platform/ControlManager.h"
#include "platform/DisplayManager.h"
#include "platform/OptionsManager.h"
#include "resource/Bitmap.h"
#include "resource/Font.h"
#include "world/SaveManager.h"

namespace {

// Image slots, in the order of ImagePaths.
namespace img {
// Slot numbers into images_: each value indexes the vector ImagePaths builds, so a slot added here
// needs its name at the same place in kImageNames.
enum : size_t {
    // Common.
    kHoverEscape, kHoverReturn, kReticuleBL, kReticuleTL, kReticuleBR, kReticuleTR,
    // Status.
    kBarPoint, kFilledHeart, kLBuster, kNumberStrip, kStatusBase, kTank, kTankFill, kWeaponSelected,
    kWeaponSelection, kPortrait,
    // Settings.
    kArrowL, kArrowR, kAudioBarHover, kAudioBarNormal, kAudioSliderHover, kAudioSliderNormal, kHoverDefaults,
    kHoverPrimary, kHoverRevert, kHoverToTitle, kHoverSettingsSave, kHoverSecondary, kSettingsBase,
    // Save.
    kArrowDown, kArrowUp, kHoverQuitGame, kHoverReturnToTitle, kHoverSave, kSaveBase, kHeart, kSubtank,
    kHoverEnterPassword, kHoverLoad, kSaveBaseTitle,
    // Password.
    kCursor, kHoverAccept, kHoverCancel, kPasswordBase,
    // The weapons' name images, by slot.
    kWeaponName0,
    // The eight weapon name images follow the named slots, one per weapon slot, in the order of
    // kWeaponNames.
    kCount = kWeaponName0 + 8,
};
}  // namespace img

// One name per img slot below kWeaponName0, in slot order; ImagePaths puts kImageFolder before
// each.
constexpr const char* kImageNames[] = {
    "Com|HoverEscape", "Com|HoverReturn", "Com|ReticuleBL", "Com|ReticuleTL", "Com|ReticuleBR", "Com|ReticuleTR",
    "Sta|BarPoint", "Sta|FilledHeart", "Sta|LBuster", "Sta|NumberStrip", "Sta|StatusBase", "Sta|Tank",
    "Sta|TankFill", "Sta|WeaponSelected", "Sta|WeaponSelection", "Sta|Portrait",
    "Set|ArrowL", "Set|ArrowR", "Set|AudioBarHover", "Set|AudioBarNormal", "Set|AudioSliderHover",
    "Set|AudioSliderNormal", "Set|HoverDefaults", "Set|HoverPrimary", "Set|HoverRevert", "Set|HoverToTitle",
    "Set|HoverSave", "Set|HoverSecondary", "Set|SettingsBase",
    "Sav|ArrowDown", "Sav|ArrowUp", "Sav|HoverQuitGame", "Sav|HoverReturnToTitle", "Sav|HoverSave",
    "Sav|SaveBase", "Sav|Heart", "Sav|Subtank", "Sav|HoverEnterPassword", "Sav|HoverLoad", "Sav|SaveBaseTitle",
    "Pas|Cursor", "Pas|HoverAccept", "Pas|HoverCancel", "Pas|PasswordBase"};
// Stops the build if a slot and its name are not added together, which would shift every later
// slot by one.
static_assert(sizeof(kImageNames) / sizeof(kImageNames[0]) == img::kWeaponName0);

// The name images of weapon slots 0 to 7, loaded from the health bar folder rather than
// kImageFolder.
constexpr const char* kWeaponNames[8] = {"LightningBit", "NightmareCutter", "PrismGale",   "ChaosGun",
                                         "SonicBlaster", "PermafrostShield", "RockWrecker", "CausticSpray"};

// A tank holds 28 units; a unit is what one step of a sub tank's use takes.
constexpr float kTankUnits = 28.0f;
// StepSubTank acts only on every fourth tick, so one health point and one tank unit move per four
// ticks.
constexpr int32_t kSubTankPace = 4;
// The counter's floor: far below anything drawn, so it never runs away.
constexpr int32_t kFadeFloor = -60;
// Escape and Pause close the screen only once it has been up this long.
constexpr int32_t kCloseAfter = 12;
// Rows of the save page's file list drawn at once.
constexpr int32_t kFileRows = 7;
// DrawLabel scales the font by this and LabelWidth scales measurements the same way, so centred
// text lines up.
constexpr float kTextScale = 0.2f;
// One volume step, a twentieth of the full range.
constexpr float kVolumeStep = 0.05f;
// Allegro's key codes that have a name.
constexpr int32_t kFirstKey = 1, kLastKey = 226;

// --- Layout, in virtual-screen pixels. The art draws each page's labels and
// frames round these places.
using Box = GUISPauseScreen::Box;
// The bottom row shared by the status, settings and save pages. On the title, RenderSettings
// covers it with a black band, and the title's settings graph drops its links.
constexpr Box kReturnBox{16, 333, 150, 355}, kEscapeBox{160, 333, 300, 355}, kArrowsBox{400, 333, 464, 355};
// Status: the weapons' boxes stand in two columns of four.
constexpr float kWeaponColumnX[2] = {215.0f, 342.0f};
// Slot s sits in column s / 4 at row s % 4: slot 5 is at x 342, y 69 + 27 = 96.
constexpr float kWeaponTop = 69.0f, kWeaponPitch = 27.0f;
// Settings: the first five items' text baselines, then the volume bars and
// the binding table.
constexpr float kSettingBaselines[5] = {64.0f, 82.0f, 99.0f, 117.0f, 134.0f};
// Binding row r starts at y 47 + 17 r and is 15 high, leaving 2 pixels between rows.
constexpr float kBindingTop = 47.0f, kBindingPitch = 17.0f, kBindingHeight = 15.0f;
constexpr float kBindingColumnX[2] = {296.0f, 384.0f};
constexpr float kBindingWidth = 82.0f;
constexpr Box kSettingsRow[4] = {{16, 292, 116, 314}, {126, 292, 226, 314}, {236, 292, 336, 314},
                                 {346, 292, 466, 314}};  // save, revert, defaults, to title
// Save: the menu column under the password grid, and the file list.
constexpr Box kSaveColumn[4] = {{20, 200, 240, 222}, {20, 226, 240, 248}, {20, 252, 240, 274}, {20, 278, 240, 300}};
// Entry row r has its baseline at 63 + 16 r; FileRowBox frames it from 12 above to 4 below.
constexpr float kFileX = 278.0f, kFileTop = 63.0f, kFilePitch = 16.0f;
// The summary of the game being played or of the selected save.
constexpr float kSummaryX = 274.0f;
// Password: the digit grid and the two buttons under it.
constexpr float kDigitX = 132.0f, kDigitY = 33.0f, kDigitPitchX = 54.0f, kDigitPitchY = 39.0f;
// Cells are one pixel smaller than the pitch, so neighbouring digit boxes never touch.
constexpr float kDigitW = 53.0f, kDigitH = 38.0f;
constexpr Box kAcceptBox{132, 196, 236, 220}, kCancelBox{240, 196, 344, 220};

// --- The managers, each null-safe.

ControlManager* Controls() { return GetControlManager(); }

// True only on the tick the control's pressed flag is set; false without a control manager.
bool Pressed(const char* name) {
    ControlManager* controls = Controls();
    return controls && controls->GetControl(name)->pressed;
}

// True while the control stays down; Update pairs it with Pressed to tell one shoulder's fresh
// press from both being held.
bool Held(const char* name) {
    ControlManager* controls = Controls();
    return controls && controls->GetControl(name)->held;
}

void Play(const char* sound) {
    if (AudioManager* audio = GetAudioManager()) audio->PlaySound(sound);
}

// The player, or null without an entity manager; Gauges and Progress chain on it, so callers test
// every result for null.
PlayerEntity* Player() {
    EntityManager* entities = GetEntityManager();
    return entities ? entities->GetPlayer() : nullptr;
}

PlayerGauges* Gauges() {
    PlayerEntity* player = Player();
    return player ? player->Gauges() : nullptr;
}

PlayerProgress* Progress() {
    PlayerEntity* player = Player();
    return player ? player->Progress() : nullptr;
}

// True on the title screen or the stage select. There the save page loads instead of saving, and
// the shoulder page switch is off.
bool InMenus() { return Global().titleScreenActive || Global().stageSelectActive; }

// Whether one of a control's two bindings names a key, a mouse button or a
// joystick code.
bool HasBinding(const Control& c) {
    // A binding counts when its key is in the named range, its mouse button is 1 or more, or its
    // joystick code is 0 or more. All three at -1 is the empty binding UpdateCapture writes for
    // the close key.
    auto bound = [](int32_t key, int32_t mouse, int32_t joy) {
        return (key >= kFirstKey && key <= kLastKey) || mouse >= 1 || joy >= 0;
    };
    return bound(c.key1, c.mouse1, c.joy1) || bound(c.key2, c.mouse2, c.joy2);
}

// What the menus need of the bindings: "Pause" has one, and "Shoot" and
// "Enter" together have one. Controls that do not exist count as bound
// (there is nothing to protect).
struct MenuKeys {
    bool pause = true;
    bool activate = true;
};

// Reads the bindings as stored, or as they would be with control `changed` swapped for
// `replacement`. TryBinding calls it both ways and compares the results.
MenuKeys CheckMenuKeys(const char* changed, const Control* replacement) {
    MenuKeys keys;
    ControlManager* controls = Controls();
    if (!controls) return keys;
    auto bound = [&](const char* name, bool& exists) {
        const Control* c = controls->GetControlList().Find(name);
        exists = c != nullptr;
        if (!c) return false;
        // Only the control being rebound is replaced by the proposed copy; the others are read as
        // stored.
        if (replacement && std::string(name) == changed) c = replacement;
        return HasBinding(*c);
    };
    bool pauseExists = false, shootExists = false, enterExists = false;
    const bool pause = bound("Pause", pauseExists);
    const bool shoot = bound("Shoot", shootExists);
    const bool enter = bound("Enter", enterExists);
    // Pause counts as fine when it has a binding or when no such control exists.
    keys.pause = pause || !pauseExists;
    // Either Shoot or Enter suffices; activate is false only when at least one of them exists and
    // neither has a binding.
    keys.activate = shoot || enter || (!shootExists && !enterExists);
    return keys;
}

// Covers the whole virtual screen in black at the given alpha. Texturing is off for the quad, then
// white colour and texturing are restored for the image draws that follow.
void BlackQuad(float alpha) {
    glDisable(GL_TEXTURE_2D);
    glColor4f(0.0f, 0.0f, 0.0f, alpha);
    DrawVirtualScreenQuad();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_TEXTURE_2D);
}

// Opaque black rectangle; RenderSettings uses it to hide the bottom row on the title.
void BlackBand(float x1, float y1, float x2, float y2) {
    glDisable(GL_TEXTURE_2D);
    glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    glBegin(GL_QUADS);
    glVertex2f(x1, y1);
    glVertex2f(x2, y1);
    glVertex2f(x2, y2);
    glVertex2f(x1, y2);
    glEnd();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_TEXTURE_2D);
}

// A save entry's name for the list: its file name without folder or
// extension.
std::string EntryName(const SaveEntry& entry) {
    // For example "Saves/Game1.sav" becomes "Game1".
    std::string name = entry.path;
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name = name.substr(slash + 1);
    const size_t dot = name.rfind('.');
    // dot > 0 keeps a name that only starts with a dot, such as ".sav", instead of emptying it.
    if (dot != std::string::npos && dot > 0) name = name.substr(0, dot);
    return name;
}

int32_t CountBits(uint32_t bits) {
    int32_t n = 0;
    // Each pass clears the lowest set bit, so the loop runs once per bit: 0b1011 takes three
    // passes.
    for (; bits; bits &= bits - 1) ++n;
    return n;
}

}  // namespace

GUISPauseScreen::GUISPauseScreen() = default;
GUISPauseScreen::~GUISPauseScreen() = default;

// Paths in slot order: the named images under kImageFolder, then the eight weapon names, so index
// i is slot i of img.
std::vector<std::string> GUISPauseScreen::ImagePaths() {
    std::vector<std::string> paths;
    paths.reserve(img::kCount);
    for (const char* name : kImageNames) paths.push_back(std::string(kImageFolder) + name);
    for (const char* name : kWeaponNames) paths.push_back(std::string("Root/Images/GUI/HealthBar/") + name);
    return paths;
}

// Puts the screen back on the status page with no edit, capture, tank use or file list. The
// password becomes sixteen '0' characters.
void GUISPauseScreen::Setup() {
    // The images are looked up at the first draw: the scripts that register
    // them run after the screens are made.
    if (!uiFont_) uiFont_ = std::make_unique<Font>("Data/UIFont.ttf");
    page_ = kStatusPage;
    fadeCounter_ = 0;
    fadeStep_ = 1;
    editItem_ = -1;
    rebuild_ = true;
    preselect_ = 0;
    captureTimer_ = 0;
    subTankInUse_ = -1;
    fileListMode_ = false;
    fileIndex_ = 0;
    passwordDigits_.assign(16, '0');
    RefreshDisplayModes();
}

// When set, the next OnFocusPush opens the settings page even on the title; OnFocusPush clears it
// after that one use.
void GUISPauseScreen::SetOptionsRequested(bool options) { optionsRequested_ = options; }

// --- Opening and closing ---------------------------------------------------------

void GUISPauseScreen::OnFocusPush() {
    // open_ lets Update take input and tells OnFocusPop there is something to close.
    open_ = true;
    // On the title the screen opens on the save page, for loading and passwords, unless options
    // were requested; elsewhere it opens on settings.
    page_ = Global().titleScreenActive && !optionsRequested_ ? kSavePage : kSettingsPage;
    optionsRequested_ = false;
    // Starting at -15 keeps alpha negative for 15 ticks, so Render draws nothing until Update's
    // count passes 0. Pause and CloseGame wait until it passes kCloseAfter.
    fadeCounter_ = -15;
    fadeStep_ = 1;
    rebuild_ = true;
    preselect_ = 0;
    Show();
    static const float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (GUIManager* gui = GetGUIManager()) {
        gui->AddFade("GUISPauseFade", 1.0f, 0, this);
        gui->SetFade(0, 15, 1, kBlack);
    }
    editItem_ = -1;
    // Drops any capture left from before, which also restores the close key's normal handling.
    EndCapture();
    if (AudioManager* audio = GetAudioManager()) {
        // Silences the game's sounds before the menu's own select sound.
        audio->StopAllSounds();
        audio->PlaySound("MenuSelect");
    }
    SetPausesGame(true);
    fileListMode_ = false;
    message_.clear();
    messageTimer_ = 0;
    messagePage_ = -1;
    // Display mode names are read again on every opening.
    RefreshDisplayModes();
    // The key that opened the screen must not also activate an item.
    if (ControlManager* controls = Controls())
        for (const char* name : {"Shoot", "Jump", "Enter", "Pause"}) controls->GetControl(name)->pressed = false;
}

void GUISPauseScreen::OnFocusPop() {
    // A second call does nothing, because the first clears open_.
    if (!open_) return;
    open_ = false;
    // Counts down from full alpha one step per tick; Render stops drawing once the counter is
    // below 0.
    fadeCounter_ = kFadeTicks;
    fadeStep_ = -1;
    static const float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    GUIManager* gui = GetGUIManager();
    if (gui) {
        gui->AddFade("GUISPauseFade", 0.0f, 0, this, true);
        gui->SetFade(44, 45, -1, kBlack);
    }
    SetPausesGame(false);
    EndCapture();
    editItem_ = -1;
    // A tank being emptied stops where it is; its rest is packed away.
    if (subTankInUse_ >= 0) {
        subTankInUse_ = -1;
        if (PlayerProgress* progress = Progress()) progress->PackSubTanks();
    }
    // Without a GUI manager no screen below can be shown again.
    if (!gui) return;
    const GlobalState& g = Global();
    // The screen that was behind: the title, the stage select, or in play the health bar, which
    // Update hid when the fade-in reached 0.
    const char* next = g.titleScreenActive ? "TitleScreen" : g.stageSelectActive ? "LevelSelectScreen" : "BrisaHealthBar";
    if (GUIBaseObject* screen = gui->FindObject(next)) screen->Show();
}

void GUISPauseScreen::Close() {
    if (!open_) return;
    GUIManager* gui = GetGUIManager();
    // When RemoveFocus succeeds the closing is left to it. With no GUI manager, or when it fails,
    // OnFocusPop runs here directly.
    if (gui && gui->RemoveFocus(this)) return;
    OnFocusPop();
}

void GUISPauseScreen::NextPage() {
    // page_ steps by two and skips 2: 0 goes to 4, then 6, then wraps to 0.
    page_ += 2;
    if (page_ == 2) page_ = 4;
    if (page_ > 6) page_ = 0;
    // The new graph is built on the next Update, with preselect_ picking its first item.
    rebuild_ = true;
}

void GUISPauseScreen::PreviousPage() {
    // The reverse cycle: 6 to 4, 4 to 0 (2 is skipped), and 0 wraps to 6.
    page_ -= 2;
    if (page_ == 2) page_ = 0;
    if (page_ < 0) page_ = 6;
    rebuild_ = true;
}

// Unlike the page arrows, this builds the graph at once with the cursor on `item`.
void GUISPauseScreen::ShowPage(int32_t page, int32_t item) {
    page_ = page;
    preselect_ = item;
    BuildGraph();
}

// The text shows only on `page` and clears after kMessageTicks Update ticks; a newer message
// replaces it.
void GUISPauseScreen::ShowMessage(const std::string& text, int32_t page) {
    message_ = text;
    messagePage_ = page;
    messageTimer_ = kMessageTicks;
}

// --- Item graphs -----------------------------------------------------------------

void GUISPauseScreen::BuildGraph() {
    // While rebuild_ is set, Update's handlers and the renderers leave the cursor alone; clearing
    // it here re-enables them.
    rebuild_ = false;
    switch (page_) {
    case kStatusPage: BuildStatusGraph(); break;
    case kSettingsPage: BuildSettingsGraph(); break;
    case kSavePage: BuildSaveGraph(); break;
    case kPasswordPage: BuildPasswordGraph(); break;
    // An unknown page gets an empty graph with no current item, so UpdatePage activates nothing.
    default: SetNavigationCount(0); return;
    }
    // preselect_ was chosen by whoever asked for the page; BuildSaveGraph may correct it first.
    SetCurrentNav(preselect_);
}

// Links take (item, left, up, right, down), with -1 for no move. The buster is at the top, weapon
// items 1 to 4 form the first column, items 9 to 12 form a row under them, and return, escape and
// the page arrows sit below.
void GUISPauseScreen::BuildStatusGraph() {
    SetNavigationCount(kStatusItems);
    const PlayerGauges* gauges = Gauges();
    // The cursor skips weapons that are not owned; with no gauges, none are owned.
    auto owned = [&](int32_t item) { return gauges && gauges->WeaponOwned(item - kStaWeapon0); };
    // The first owned weapon item among 1 to 8 (or the first tank).
    int32_t firstOwned = kStaTank0;
    for (int32_t item = 1; item <= 8; ++item)
        if (owned(item)) {
            firstOwned = item;
            break;
        }
    // The owned items of the first column before / after `item` (0 and the
    // first tank at the ends).
    auto previousOwned = [&](int32_t item) {
        for (int32_t i = item - 1; i >= 1; --i)
            if (owned(i)) return i;
        return kStaBuster;
    };
    auto nextOwned = [&](int32_t item) {
        for (int32_t i = item + 1; i <= 4; ++i)
            if (owned(i)) return i;
        return kStaTank0;
    };
    // The lowest owned item of the first column, or the buster if none is owned; Up from the 9 to
    // 12 row goes there.
    const int32_t lastOwned = previousOwned(5);
    // Down from the buster goes to firstOwned; Up wraps to the page arrows at the bottom.
    LinkByIndex(kStaBuster, -1, kStaArrows, -1, firstOwned);
    // Example: owning only the weapons of items 2 and 4, item 2 gets up = buster and down = 4, and
    // item 4 gets up = 2.
    for (int32_t item = 1; item <= 3; ++item) LinkByIndex(item, -1, previousOwned(item), -1, nextOwned(item));
    LinkByIndex(4, -1, previousOwned(4), -1, kStaTank0);
    // Items 5 to 8 (the second column) are left without links.
    LinkByIndex(9, -1, lastOwned, 10, kStaReturn);
    LinkByIndex(10, 9, lastOwned, 11, kStaReturn);
    LinkByIndex(11, 10, lastOwned, 12, kStaReturn);
    LinkByIndex(12, 11, lastOwned, -1, kStaReturn);
    // The bottom row wraps vertically: Down from return or escape reaches the arrows, and Down
    // from the arrows goes back to the buster.
    LinkByIndex(kStaReturn, -1, kStaTank0, kStaEscape, kStaArrows);
    LinkByIndex(kStaEscape, kStaReturn, kStaTank0, -1, kStaArrows);
    LinkByIndex(kStaArrows, -1, kStaReturn, -1, kStaBuster);
}

// Item 0 is the mode and items up to 7 run down the left column to the master volume. Items 8 to
// 17 and 18 to 27 are the two binding columns, followed by the save, revert, defaults and to-title
// row and then the bottom row.
void GUISPauseScreen::BuildSettingsGraph() {
    SetNavigationCount(kSettingsItems);
    // Items 1 to 6 go right to the binding on their own row, eight further on: item 3 goes to 11.
    for (int32_t item = 1; item <= 6; ++item) LinkByIndex(item, -1, item - 1, item + 8, item + 1);
    LinkByIndex(kSetMode, -1, kSetArrows, 8, 1);
    LinkByIndex(kSetMaster, -1, 6, 15, kSetSave);
    // General rule for the first binding column: Left goes back eight, Right goes ten on into the
    // second column. The lines after override its ends.
    for (int32_t item = 8; item <= 17; ++item) LinkByIndex(item, item - 8, item - 1, item + 10, item + 1);
    LinkByIndex(8, 0, kSetReturn, 18, 9);
    // Rows 16 and 17 have no left-column item of their own, so Left goes to item 7.
    LinkByIndex(16, 7, 15, 26, 17);
    LinkByIndex(17, 7, 16, 27, kSetRevert);
    // Second column: Left goes back ten, Right goes nowhere.
    for (int32_t item = 18; item <= 27; ++item) LinkByIndex(item, item - 10, item - 1, -1, item + 1);
    LinkByIndex(18, 8, kSetReturn, -1, 19);
    LinkByIndex(27, 17, 26, -1, kSetDefaults);
    LinkByIndex(kSetSave, -1, 7, kSetRevert, kSetReturn);
    LinkByIndex(kSetRevert, kSetSave, 17, kSetDefaults, kSetReturn);
    LinkByIndex(kSetDefaults, kSetRevert, 27, kSetToTitle, kSetEscape);
    LinkByIndex(kSetToTitle, kSetDefaults, 27, -1, kSetEscape);
    LinkByIndex(kSetReturn, -1, kSetSave, kSetEscape, kSetArrows);
    LinkByIndex(kSetEscape, kSetReturn, kSetDefaults, -1, kSetArrows);
    LinkByIndex(kSetArrows, -1, kSetReturn, -1, kSetMode);
    if (Global().titleScreenActive) {
        // On the title the bottom row (return, escape, page arrows) is cut off.
        LinkByIndex(8, 0, -1, 18, 9);
        LinkByIndex(18, 8, -1, -1, 19);
        LinkByIndex(kSetMode, -1, -1, 8, 1);
        LinkByIndex(kSetSave, -1, 7, kSetRevert, -1);
        LinkByIndex(kSetRevert, kSetSave, 17, kSetDefaults, -1);
        LinkByIndex(kSetDefaults, kSetRevert, 27, kSetToTitle, -1);
        LinkByIndex(kSetToTitle, kSetDefaults, 27, -1, -1);
    }
}

void GUISPauseScreen::BuildSaveGraph() {
    SetNavigationCount(kSaveItems);
    // In the menus there is no game to save, so only load, password and return to title are
    // linked.
    if (InMenus()) {
        // Load, password and back to the title, one under the other.
        LinkByIndex(kSavLoad, -1, -1, -1, kSavPassword);
        LinkByIndex(kSavPassword, -1, kSavLoad, -1, kSavToTitle);
        LinkByIndex(kSavToTitle, -1, kSavPassword, -1, -1);
        // A preselect outside that column, such as the 0 set on opening, lands on Load.
        if (preselect_ < kSavLoad || preselect_ > kSavToTitle) preselect_ = kSavLoad;
    } else {
        // In play, save, to title and quit form a column above resume and stage select, which sit
        // side by side on the bottom row beside the arrows.
        LinkByIndex(kSavSave, -1, kSavArrows, -1, kSavToTitle);
        LinkByIndex(kSavToTitle, -1, kSavSave, -1, kSavQuit);
        LinkByIndex(kSavQuit, -1, kSavToTitle, -1, kSavResume);
        LinkByIndex(kSavResume, -1, kSavQuit, kSavStageSelect, kSavArrows);
        LinkByIndex(kSavStageSelect, kSavResume, kSavQuit, -1, kSavArrows);
        LinkByIndex(kSavArrows, -1, kSavResume, -1, kSavSave);
    }
    if (SaveManager* saves = GetSaveManager()) {
        // The save list is read again on every build, so the file list and summary include files
        // written since.
        saves->ListSaves();
        // The password of the game being played, shown beside the list.
        if (!Global().titleScreenActive && Progress()) saves->MakePassword();
    }
}

void GUISPauseScreen::BuildPasswordGraph() {
    SetNavigationCount(kPasswordItems);
    // Digit items are numbered row by row, item = 4 r + c. Edges get -1, and the bottom row's Down
    // goes to Accept under columns 0 and 1 and to Cancel under 2 and 3.
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c < 4; ++c) {
            const int32_t item = 4 * r + c;
            const int32_t down = r < 3 ? item + 4 : (c < 2 ? kPasAccept : kPasCancel);
            LinkByIndex(item, c > 0 ? item - 1 : -1, r > 0 ? item - 4 : -1, c < 3 ? item + 1 : -1, down);
        }
    // Up from the buttons returns to the digit cell above their left edge, 12 and 14.
    LinkByIndex(kPasAccept, -1, 12, kPasCancel, -1);
    LinkByIndex(kPasCancel, kPasAccept, 14, -1, -1);
    // Every build clears the entry, so coming back from the save page starts from sixteen zeros; a
    // refused password stays because no rebuild follows.
    passwordDigits_.assign(16, '0');
}

// --- Update ----------------------------------------------------------------------

bool GUISPauseScreen::Update(int32_t clickState, int32_t, int32_t) {
    // Only the per-tick call (clickState -1) does any work.
    if (clickState != -1) return false;
    // Reset every tick; UpdateCapture sets it when the close key clears a binding, so the same
    // press does not also close the screen at the end of Update.
    closeConsumed_ = false;
    // The counter moves one step a tick within kFadeFloor to kFadeTicks. Alpha is the counter over
    // kFadeTicks: 1 at the top, negative below 0.
    fadeCounter_ = std::clamp(fadeCounter_ + fadeStep_, kFadeFloor, kFadeTicks);
    SetAlpha(static_cast<float>(fadeCounter_) / static_cast<float>(kFadeTicks));
    GUIManager* gui = GetGUIManager();
    // Once the fade-in reaches 0 the health bar is hidden; OnFocusPop shows it again.
    if (fadeCounter_ == 0 && fadeStep_ > 0 && gui)
        if (GUIBaseObject* bar = gui->FindObject("BrisaHealthBar")) bar->Hide();
    // Only a running timer counts down, and the message clears on the tick it reaches 0.
    if (messageTimer_ > 0 && --messageTimer_ == 0) {
        message_.clear();
        messagePage_ = -1;
    }
    // A pending graph is built before input, so CurrentItem refers to the new page.
    if (rebuild_) BuildGraph();
    // While a sub tank is emptying, the menu takes no input and only refills health.
    if (subTankInUse_ >= 0) {
        StepSubTank();
        return false;
    }
    // Input only while the screen is open and nothing lies over it (the
    // console, say, whose typing must not drive the menu).
    if (!open_ || !gui || gui->TopFocus() != this) return false;

    // On the status and settings pages Pause closes the screen, and then
    // activates nothing (Enter shares its key by default).
    const bool pauseCloses = Pressed("Pause") && fadeCounter_ > kCloseAfter && page_ != kSavePage &&
                             page_ != kPasswordPage && captureTimer_ == 0 && editItem_ < 0;
    // The page handler goes first. It may use up the tick's keys, start an edit or capture, close
    // the screen, or request a new page.
    const bool used = UpdatePage(pauseCloses);
    // A capture lasts at most kCaptureTicks ticks; if no input comes, it ends and the binding
    // stays as it was.
    if (captureTimer_ > 0) {
        if (--captureTimer_ == 0) EndCapture();
        return false;
    }
    // A key a capture took, an item now being edited, a closed screen or a
    // new page: the tick's keys have done their work.
    if (used || editItem_ >= 0 || !open_ || rebuild_) return false;

    // In the file list, Up and Down move the file selection instead, so the graph cursor stays
    // put.
    if (!fileListMode_) {
        static const std::pair<const char*, Direction> kMoves[] = {
            {"Left", kLeft}, {"Up", kUp}, {"Right", kRight}, {"Down", kDown}};
        // Several directions pressed in one tick each move the cursor, in this order.
        for (const auto& [name, direction] : kMoves) {
            if (!Pressed(name)) continue;
            MoveNav(direction);
            Play("MenuChange");
        }
    }
    // Pause closes the screen only after the page handler has run with activate forced off.
    if (pauseCloses) {
        Play("MenuSelect");
        Close();
        return false;
    }
    if (!InMenus()) {
        // A shoulder changes page only on its own fresh press while the other shoulder is up, so
        // pressing both does nothing.
        if (Pressed("ShoulderR") && Held("ShoulderR") && !Held("ShoulderL")) {
            NextPage();
            preselect_ = 0;
            fileListMode_ = false;
            Play("MenuChange");
        } else if (Pressed("ShoulderL") && Held("ShoulderL") && !Held("ShoulderR")) {
            PreviousPage();
            preselect_ = 0;
            fileListMode_ = false;
            Play("MenuChange");
        }
    }
    // CloseGame also closes, unless this tick's close key was used to clear a binding.
    if (Pressed("CloseGame") && fadeCounter_ > kCloseAfter && !closeConsumed_) Close();
    return false;
}

void GUISPauseScreen::StepSubTank() {
    PlayerGauges* gauges = Gauges();
    PlayerProgress* progress = Progress();
    // Ends the use without draining when gauges or progress are gone or the tank is not owned.
    if (!gauges || !progress || subTankInUse_ >= progress->GetSubTanksOwned()) {
        subTankInUse_ = -1;
        return;
    }
    // UpdateStatus resets subTankPacer_ to 0, so the first point arrives on the fourth tick.
    if (++subTankPacer_ % kSubTankPace != 0) return;
    // One health point per step, paid for with one unit from the tank.
    const int32_t health = gauges->Health() + 1;
    gauges->SetHealth(health);
    Play("HealthRecover");
    progress->DrainSubTank(subTankInUse_, 1);
    const long left = std::lround(progress->GetSubTankFill(subTankInUse_) * kTankUnits);
    // Carries on only while health is below max and the tank, rounded to whole units, still holds
    // more than one.
    if (health < gauges->MaxHealth() && left > 1) return;
    subTankInUse_ = -1;
    // Every stop packs the tanks, as OnFocusPop does when the screen closes during use.
    progress->PackSubTanks();
}

bool GUISPauseScreen::UpdatePage(bool pauseCloses) {
    // Pause activates only on the save and password pages; Jump not on the
    // password page.
    bool activate = Pressed("Shoot") || Pressed("Enter");
    if (page_ != kPasswordPage) activate = activate || Pressed("Jump");
    if (page_ == kSavePage || page_ == kPasswordPage) activate = activate || Pressed("Pause");
    // Nothing activates while Pause is closing the screen or when the page has no current item.
    if (pauseCloses || !HasCurrentNav()) activate = false;
    switch (page_) {
    case kStatusPage: UpdateStatus(activate); break;
    // Only the settings page reports whether it used up the tick's keys.
    case kSettingsPage: return UpdateSettings(activate);
    case kSavePage: UpdateSave(activate); break;
    case kPasswordPage: UpdatePassword(activate); break;
    default: break;
    }
    return false;
}

// Left and Right together, or neither, do nothing. Left goes back with backItem preselected and
// Right goes on with onItem; callers then see rebuild_ and stop for this tick.
void GUISPauseScreen::PageArrows(int32_t backItem, int32_t onItem) {
    const bool left = Pressed("Left"), right = Pressed("Right");
    if (left == right) return;
    if (left)
        PreviousPage();
    else
        NextPage();
    preselect_ = left ? backItem : onItem;
    fileListMode_ = false;
    Play("MenuChange");
}

void GUISPauseScreen::UpdateStatus(bool activate) {
    const int32_t item = CurrentItem();
    if (item == kStaArrows) {
        PageArrows(7, 0);
        // After a page change, the old page's item must not also be activated.
        if (rebuild_) return;
    }
    if (!activate) return;
    PlayerProgress* progress = Progress();
    PlayerGauges* gauges = Gauges();
    // The buster is always selectable; the weapons need to be owned.
    if (item == kStaBuster) {
        if (progress) progress->SelectWeapon(PlayerGauges::kBuster);
        Play("MenuSelect");
    } else if (item >= kStaWeapon0 && item < kStaTank0) {
        const int32_t slot = item - kStaWeapon0;
        if (progress && gauges && gauges->WeaponOwned(slot)) {
            progress->SelectWeapon(slot);
            Play("MenuSelect");
        }
    } else if (item >= kStaTank0 && item < kStaReturn) {
        const int32_t tank = item - kStaTank0;
        // Only an owned tank with something in it, and only below full health.
        if (progress && gauges && tank < progress->GetSubTanksOwned() && gauges->Health() < gauges->MaxHealth() &&
            std::lround(progress->GetSubTankFill(tank) * kTankUnits) >= 1) {
            // Draining starts in the next Update, and input stays blocked until it stops.
            subTankInUse_ = tank;
            subTankPacer_ = 0;
        }
    } else if (item == kStaReturn) {
        Play("MenuSelect");
        Close();
    } else if (item == kStaEscape) {
        Play("MenuSelect");
        Close();
        SwitchToStageSelect();
    }
}

// --- Settings ----------------------------------------------------------------------

void GUISPauseScreen::RefreshDisplayModes() {
    // Rebuilds the mode names and the current mode shown by the settings page's mode item.
    modeNames_.clear();
    modeIndex_ = 0;
    DisplayManager* display = GetDisplayManager();
    // Modes are listed only with a display manager and an active display; otherwise the single
    // fallback entry stands.
    if (display && Global().display) {
        for (int i = 0; i < display->GetModeCount(); ++i) modeNames_.push_back(display->GetMode(i).name);
        int current = 0;
        display->GetCurrentMode(&current);
        modeIndex_ = current;
    }
    if (modeNames_.empty()) modeNames_.push_back("Window");
    // An out-of-range current mode falls back to entry 0, so modeName_ is always read from a valid
    // index.
    if (modeIndex_ < 0 || modeIndex_ >= static_cast<int32_t>(modeNames_.size())) modeIndex_ = 0;
    modeName_ = modeNames_[static_cast<size_t>(modeIndex_)];
}

bool GUISPauseScreen::UpdateSettings(bool activate) {
    // While a binding is being captured, the capture takes all input.
    if (captureTimer_ > 0) return UpdateCapture();
    if (editItem_ >= 0) {
        // Left and Right pressed in the same tick step back and then forward.
        const bool left = Pressed("Left"), right = Pressed("Right");
        if (left) ChangeEditedItem(-1);
        if (right) ChangeEditedItem(1);
        if (Pressed("Shoot") || Pressed("Jump") || Pressed("Enter")) {
            editItem_ = -1;
            // The key that ended the edit does nothing more this tick.
            return true;
        }
        return false;
    }
    const int32_t item = CurrentItem();
    if (item == kSetArrows) {
        PageArrows(15, 7);
        if (rebuild_) return false;
    }
    if (!activate) return false;
    OptionsManager* options = GetOptionsManager();
    switch (item) {
    case kSetAspect:
        // The option flips; RenderSettings labels it Disabled while the option is true.
        if (options) options->SetBool("ForceDirectAspectRatios", !options->GetBool("ForceDirectAspectRatios"));
        Play("MenuSelect");
        break;
    case kSetFullscreen:
        if (DisplayManager* display = GetDisplayManager()) display->ToggleFullscreen();
        Play("MenuSelect");
        break;
    case kSetFps:
        if (options) options->SetBool("ShowFPS", !options->GetBool("ShowFPS"));
        Play("MenuSelect");
        break;
    // These items are changed with Left and Right in edit mode; Update skips cursor moves while
    // editItem_ is set.
    case kSetMode:
    case kSetStereo:
    case kSetMusic:
    case kSetSound:
    case kSetMaster:
        editItem_ = item;
        Play("MenuSelect");
        break;
    case kSetReturn:
        Play("MenuSelect");
        Close();
        break;
    case kSetToTitle:
        Play("MenuSelect");
        Close();
        SwitchToTitle();
        break;
    default:
        // Every item from the first binding up to save is a binding cell; activating one waits for
        // the next input.
        if (item >= kSetFirstBinding && item < kSetSave) {
            StartCapture(item);
            Play("MenuSelect");
        }
        // Save, revert, defaults and escape do nothing here.
        break;
    }
    return false;
}

// Plays the change sound even when there is nothing to change.
void GUISPauseScreen::ChangeEditedItem(int32_t step) {
    Play("MenuChange");
    if (editItem_ == kSetMode) {
        const int32_t count = static_cast<int32_t>(modeNames_.size());
        if (count == 0) return;
        // Wraps both ways: with 3 modes, index 0 and step -1 give (-1 % 3 + 3) % 3 = 2. Only the
        // index and the shown name change here.
        modeIndex_ = ((modeIndex_ + step) % count + count) % count;
        modeName_ = modeNames_[static_cast<size_t>(modeIndex_)];
        return;
    }
    AudioManager* audio = GetAudioManager();
    if (!audio) return;
    // Whole twentieths, so repeated steps land on 0 and 1 exactly.
    auto next = [step](float volume) {
        // Example: 0.97 + 0.05 = 1.02, times 20 is 20.4, rounded to 20, giving 1.0. Any value off
        // the grid is pulled onto it.
        const float v = std::round((volume + kVolumeStep * static_cast<float>(step)) * 20.0f) / 20.0f;
        return std::clamp(v, 0.0f, 1.0f);
    };
    if (editItem_ == kSetMusic) audio->SetMusicVolume(next(audio->GetMusicVolume()));
    if (editItem_ == kSetSound) audio->SetSoundVolume(next(audio->GetSoundVolume()));
    if (editItem_ == kSetMaster) audio->SetMasterVolume(next(audio->GetMasterVolume()));
    // "Stereo" has nothing to change.
}

// Remembers the cell and starts the timeout. The last input is cleared so a key pressed earlier is
// not taken as the new binding.
void GUISPauseScreen::StartCapture(int32_t item) {
    captureItem_ = item;
    captureTimer_ = kCaptureTicks;
    if (ControlManager* controls = Controls()) controls->ClearLastInput();
    // The close key now clears the binding: the GUI's hot key must leave
    // the screen alone.
    SetIgnoresCloseKey(true);
}

// Runs on success, on timeout, on opening and on closing, so the close key is handled normally
// again in every case.
void GUISPauseScreen::EndCapture() {
    captureTimer_ = 0;
    captureItem_ = -1;
    SetIgnoresCloseKey(false);
}

bool GUISPauseScreen::UpdateCapture() {
    ControlManager* controls = Controls();
    if (!controls) return false;
    // The close key clears the cell by writing -1 for all three codes, which HasBinding counts as
    // unbound.
    if (controls->GetControl("CloseGame")->pressed) {
        closeConsumed_ = true;
        TryBinding(captureItem_, -1, -1, -1);
        EndCapture();
        return true;
    }
    int32_t key = -1, mouse = -1, joy = -1;
    // Preference order: a key in range, then a mouse button, then a joystick code.
    controls->GetLastInput(key, mouse, joy);
    if (key >= kFirstKey && key <= kLastKey) {
        TryBinding(captureItem_, key, -1, -1);
    } else if (mouse >= 1) {
        TryBinding(captureItem_, -1, mouse, -1);
    } else if (joy >= 0) {
        TryBinding(captureItem_, -1, -1, joy);
    } else {
        // With no input yet the capture keeps waiting while Update counts down its timer.
        return false;
    }
    EndCapture();
    return true;
}

// Returns false when there is no control manager, the item is not a binding cell, the control is
// unknown, or the change would leave the menus without keys.
bool GUISPauseScreen::TryBinding(int32_t item, int32_t key, int32_t mouseButton, int32_t joyCode) {
    ControlManager* controls = Controls();
    if (!controls || item < kSetFirstBinding || item >= kSetSave) return false;
    // Cells from kSetSecondBinding on edit the second binding; both columns share the row order of
    // kBoundControls.
    const bool second = item >= kSetSecondBinding;
    // The modulo folds the second column onto the same control names as the first.
    const char* name = kBoundControls[(item - kSetFirstBinding) % kBoundControlCount];
    const Control* current = controls->GetControlList().Find(name);
    if (!current) return false;
    // Only the copy changes; CheckMenuKeys judges it before anything is written.
    Control after = *current;
    (second ? after.key2 : after.key1) = key;
    (second ? after.mouse2 : after.mouse1) = mouseButton;
    (second ? after.joy2 : after.joy1) = joyCode;
    // Only a change that breaks what held before is refused: bindings a
    // script already left broken do not lock the table.
    const MenuKeys before = CheckMenuKeys(name, nullptr);
    const MenuKeys then = CheckMenuKeys(name, &after);
    // Example: with Pause bound only in its first cell, clearing that cell turns pause from true
    // to false, so the change is refused.
    const char* why = nullptr;
    if (before.pause && !then.pause)
        why = "Pause needs a key: binding kept";
    else if (before.activate && !then.activate)
        why = "Shoot or Enter needs a key: binding kept";
    if (why) {
        Debug_ForcePrint("[PauseScreen] Binding %i of %s not changed: %s\n", second ? 2 : 1, name, why);
        ShowMessage(why, kSettingsPage);
        return false;
    }
    // Written only after both checks pass.
    controls->SetBinding(name, second, key, mouseButton, joyCode);
    return true;
}

// --- Save and password -------------------------------------------------------------

bool GUISPauseScreen::Loading() const { return InMenus(); }

// The saves, plus a leading "Create new save" row when saving: 3 saves give 3 rows when loading
// and 4 when saving.
int32_t GUISPauseScreen::FileEntries() const {
    const SaveManager* saves = GetSaveManager();
    const int32_t count = saves ? static_cast<int32_t>(saves->Saves().size()) : 0;
    return Loading() ? count : count + 1;
}

void GUISPauseScreen::UpdateSave(bool activate) {
    if (fileListMode_) {
        // last is 0 for an empty list, which keeps fileIndex_ at 0.
        const int32_t last = std::max(0, FileEntries() - 1);
        if (Pressed("Up") && fileIndex_ > 0) --fileIndex_;
        if (Pressed("Down") && fileIndex_ < last) ++fileIndex_;
        if (Pressed("Up") || Pressed("Down")) Play("MenuChange");
        fileIndex_ = std::clamp(fileIndex_, 0, last);
        // When saving, row 0 is the new-save row, which has no file to show, so the summary shows
        // the current game.
        fileListHint_ = !Loading() && fileIndex_ == 0;
        // Dash leaves the list without acting.
        if (Pressed("Dash")) {
            fileListMode_ = false;
            fileListHint_ = true;
            Play("MenuChange");
            return;
        }
        if (!activate) return;
        Play("MenuSelect");
        // In the menus the selected row loads; in play it saves.
        if (Loading())
            LoadSelected();
        else
            SaveSelected();
        return;
    }
    const int32_t item = CurrentItem();
    if (item == kSavArrows) {
        PageArrows(7, 0);
        if (rebuild_) return;
    }
    if (!activate) return;
    switch (item) {
    case kSavSave:
    case kSavLoad:
        // Opens the file list on its first row; the graph cursor stays on this item for when the
        // list is left.
        fileListMode_ = true;
        fileIndex_ = 0;
        fileListHint_ = !Loading();
        Play("MenuSelect");
        break;
    case kSavPassword:
        // Accept is preselected, and Cancel returns the cursor to this item.
        page_ = kPasswordPage;
        preselect_ = kPasAccept;
        rebuild_ = true;
        Play("MenuSelect");
        break;
    case kSavToTitle:
        Play("MenuSelect");
        Close();
        SwitchToTitle();
        break;
    // Sets the global quit flag; the screen itself stays open.
    case kSavQuit: Global().quit = true; break;
    case kSavResume:
        Play("MenuSelect");
        Close();
        break;
    case kSavStageSelect:
        Play("MenuSelect");
        Close();
        SwitchToStageSelect();
        break;
    default: break;
    }
}

void GUISPauseScreen::SaveSelected() {
    SaveManager* saves = GetSaveManager();
    if (!saves) {
        ShowMessage("Saving is not available", kSavePage);
        return;
    }
    bool ok = false;
    // Row 0 of the saving list creates a new file; row i overwrites save i - 1.
    if (fileIndex_ == 0) {
        ok = saves->SaveToNewSlot();
    } else if (static_cast<size_t>(fileIndex_ - 1) < saves->Saves().size()) {
        const std::string path = saves->Saves()[static_cast<size_t>(fileIndex_ - 1)].path;
        ok = saves->SaveToFile(path);
    }
    // The message is taken before the list is scanned again.
    const std::string error = saves->LastError();
    // The rescan shows a newly written file at once; the list then closes and resets to its first
    // row.
    saves->ListSaves();
    fileListMode_ = false;
    fileListHint_ = true;
    fileIndex_ = 0;
    if (ok)
        ShowMessage("Game saved", kSavePage);
    else
        ShowMessage(error.empty() ? "The game could not be saved" : error, kSavePage);
}

void GUISPauseScreen::LoadSelected() {
    SaveManager* saves = GetSaveManager();
    // In the loading list, row i is save i directly, with no new-save row before it.
    if (!saves || static_cast<size_t>(fileIndex_) >= saves->Saves().size()) {
        ShowMessage("There are no saves to load", kSavePage);
        return;
    }
    // On success the screen closes and the list mode ends.
    if (saves->LoadSave(static_cast<size_t>(fileIndex_))) {
        fileListMode_ = false;
        Close();
        return;
    }
    const std::string& error = saves->LastError();
    ShowMessage(error.empty() ? "The save could not be loaded" : error, kSavePage);
}

void GUISPauseScreen::UpdatePassword(bool activate) {
    if (!activate) return;
    const int32_t item = CurrentItem();
    Play("MenuChange");
    // Items 0 to 15 are the digit cells; each press advances one digit.
    if (item >= 0 && item < 16) {
        char& digit = passwordDigits_[static_cast<size_t>(item)];
        // '9' wraps to '0', and any character outside '0' to '9' is reset to '0'.
        digit = digit >= '9' || digit < '0' ? '0' : static_cast<char>(digit + 1);
    } else if (item == kPasAccept) {
        ApplyPassword();
    } else if (item == kPasCancel) {
        // The digits are dropped, because the password page's next build starts from zeros.
        page_ = kSavePage;
        preselect_ = kSavPassword;
        rebuild_ = true;
    }
}

void GUISPauseScreen::ApplyPassword() {
    SaveManager* saves = GetSaveManager();
    // The sixteen characters go to the save manager as text; on success the cursor returns to the
    // password item on the save page.
    if (saves && saves->ApplyPasswordText(passwordDigits_)) {
        page_ = kSavePage;
        preselect_ = kSavPassword;
        rebuild_ = true;
        ShowMessage("Password accepted", kSavePage);
        return;
    }
    const std::string error = saves ? saves->LastError() : std::string();
    // A refusal stays on the password page and keeps the digits for correction.
    ShowMessage(error.empty() ? "Password refused" : error, kPasswordPage);
}

// --- Layout ------------------------------------------------------------------------

bool GUISPauseScreen::ItemBox(int32_t page, int32_t item, Box& out) {
    // A weapon slot's box lies 3 pixels round its selection image: slot 5 gives the box 339, 93 to
    // 455, 123.
    auto slotBox = [](int32_t slot) {
        const float x = kWeaponColumnX[slot / 4];
        const float y = kWeaponTop + kWeaponPitch * static_cast<float>(slot % 4);
        return Box{x - 3.0f, y - 3.0f, x + 113.0f, y + 27.0f};
    };
    switch (page) {
    case kStatusPage:
        if (item == kStaBuster) out = Box{274, 37, 386, 61};
        else if (item >= kStaWeapon0 && item < kStaTank0) out = slotBox(item - kStaWeapon0);
        else if (item >= kStaTank0 && item < kStaReturn) {
            // Tanks stand 42 pixels apart from x 213, where RenderStatus draws them.
            const float x = 213.0f + 42.0f * static_cast<float>(item - kStaTank0);
            out = Box{x - 3.0f, 195.0f, x + 33.0f, 245.0f};
        } else if (item == kStaReturn) out = kReturnBox;
        else if (item == kStaEscape) out = kEscapeBox;
        else if (item == kStaArrows) out = kArrowsBox;
        else return false;
        return true;
    case kSettingsPage:
        if (item >= kSetMode && item <= kSetStereo) {
            // The first five items index kSettingBaselines directly; each box spans 13 above to 4
            // below the text baseline.
            const float b = kSettingBaselines[item];
            out = Box{112.0f, b - 13.0f, 210.0f, b + 4.0f};
        } else if (item >= kSetMusic && item <= kSetMaster) {
            // Volume bars are 16 pixels apart from y 141.
            const float y = 16.0f * static_cast<float>(item - kSetMusic);
            out = Box{75.0f, 141.0f + y, 186.0f, 157.0f + y};
        } else if (item >= kSetFirstBinding && item < kSetSave) {
            const int32_t column = item >= kSetSecondBinding ? 1 : 0;
            // Cell kSetFirstBinding + 2 is row 2 of column 0: x 296, y 47 + 34 = 81, giving the
            // box 296, 81 to 378, 96.
            const int32_t row = (item - kSetFirstBinding) % kBoundControlCount;
            const float x = kBindingColumnX[column], y = kBindingTop + kBindingPitch * static_cast<float>(row);
            out = Box{x, y, x + kBindingWidth, y + kBindingHeight};
        } else if (item >= kSetSave && item <= kSetDefaults) out = kSettingsRow[item - kSetSave];
        else if (item == kSetToTitle) out = kSettingsRow[3];
        else if (item == kSetReturn) out = kReturnBox;
        else if (item == kSetEscape) out = kEscapeBox;
        else if (item == kSetArrows) out = kArrowsBox;
        else return false;
        return true;
    case kSavePage:
        // Save and Load share the top place, since only one of them is in the graph at a time.
        // item - 1 puts password, to title and quit in places 1 to 3.
        if (item == kSavSave || item == kSavLoad) out = kSaveColumn[0];
        else if (item >= kSavPassword && item <= kSavQuit) out = kSaveColumn[item - 1];
        else if (item == kSavResume) out = kReturnBox;
        else if (item == kSavStageSelect) out = kEscapeBox;
        else if (item == kSavArrows) out = kArrowsBox;
        else return false;
        return true;
    case kPasswordPage:
        if (item >= 0 && item < 16) {
            // Digit item 6 is column 2, row 1: x 132 + 108 = 240, y 33 + 39 = 72.
            const float x = kDigitX + kDigitPitchX * static_cast<float>(item % 4);
            const float y = kDigitY + kDigitPitchY * static_cast<float>(item / 4);
            out = Box{x, y, x + kDigitW, y + kDigitH};
        } else if (item == kPasAccept) out = kAcceptBox;
        else if (item == kPasCancel) out = kCancelBox;
        else return false;
        return true;
    default: return false;
    }
}

// The box of the row-th visible row, counted from the list window's first entry; it runs right to
// x 470.
GUISPauseScreen::Box GUISPauseScreen::FileRowBox(int32_t row) {
    const float baseline = kFileTop + kFilePitch * static_cast<float>(row);
    return Box{kFileX - 4.0f, baseline - 12.0f, 470.0f, baseline + 4.0f};
}

// --- Drawing -----------------------------------------------------------------------

void GUISPauseScreen::Render() {
    // Loaded on the first draw even when drawing is off, so later draws find the images.
    if (!images_.IsLoaded()) images_.Load(ImagePaths());
    if (!Global().drawingEnabled) return;
    const float alpha = GetAlpha();
    // A negative alpha, at the start of the fade-in and the end of the fade-out, draws nothing.
    if (alpha < 0.0f) return;
    glPushMatrix();
    // While fading, the page goes over opaque black and is then darkened by a black quad of 1 -
    // alpha: at alpha 0.25 the cover is 75% black.
    if (alpha < 1.0f) BlackQuad(1.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    switch (page_) {
    case kStatusPage: RenderStatus(); break;
    case kSettingsPage: RenderSettings(); break;
    case kSavePage: RenderSave(); break;
    case kPasswordPage: RenderPassword(); break;
    default: break;
    }
    if (alpha < 1.0f) BlackQuad(1.0f - alpha);
    glPopMatrix();
    // Leaves the current colour at the screen's alpha for whatever the GUI draws next.
    glColor4f(1.0f, 1.0f, 1.0f, alpha);
}

// An image not found in the set is skipped.
void GUISPauseScreen::DrawImage(size_t slot, float x, float y) {
    if (Bitmap* image = images_.Get(slot)) image->Draw(x, y, 0);
}

// The strip holds ten digits side by side in equal widths; digit d is cut from w d / 10 to w (d +
// 1) / 10 and stretched over a digit cell. Values outside 0 to 9 draw nothing.
void GUISPauseScreen::DrawDigit(int digit, float x, float y) {
    Bitmap* strip = images_.Get(img::kNumberStrip);
    if (!strip || digit < 0 || digit > 9) return;
    const float w = static_cast<float>(strip->GetWidth()), h = static_cast<float>(strip->GetHeight());
    DrawImageRegion(*strip, w * static_cast<float>(digit) / 10.0f, 0.0f, w * static_cast<float>(digit + 1) / 10.0f, h,
                    x, y, x + kDigitW, y + kDigitH);
}

// Draws at (x, y) scaled by kTextScale with the y axis flipped, and resets the colour to white
// afterwards. Without a loaded font or text it draws nothing.
void GUISPauseScreen::DrawLabel(float x, float y, const char* text) {
    if (!uiFont_ || !uiFont_->IsLoaded() || !text) return;
    glPushMatrix();
    glTranslatef(x, y, 0.0f);
    glScalef(kTextScale, -kTextScale, 1.0f);
    uiFont_->DrawText(0.0f, 0.0f, Font::kMirrorVertical, text);
    glPopMatrix();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

// Zero without a loaded font, so centred text then starts at the centre.
float GUISPauseScreen::LabelWidth(const char* text) const {
    return uiFont_ && uiFont_->IsLoaded() ? uiFont_->MeasureText(text) * kTextScale : 0.0f;
}

// Frames the box with the four corner images at their own sizes; any corner image that is absent
// is left out.
void GUISPauseScreen::RenderReticule(const Box& box) {
    Bitmap* tl = images_.Get(img::kReticuleTL);
    Bitmap* tr = images_.Get(img::kReticuleTR);
    Bitmap* bl = images_.Get(img::kReticuleBL);
    Bitmap* br = images_.Get(img::kReticuleBR);
    auto w = [](Bitmap* b) { return static_cast<float>(b->GetWidth()); };
    auto h = [](Bitmap* b) { return static_cast<float>(b->GetHeight()); };
    if (tl) DrawImageStretched(*tl, box.x1, box.y1, box.x1 + w(tl), box.y1 + h(tl));
    if (tr) DrawImageStretched(*tr, box.x2 - w(tr), box.y1, box.x2, box.y1 + h(tr));
    if (bl) DrawImageStretched(*bl, box.x1, box.y2 - h(bl), box.x1 + w(bl), box.y2);
    if (br) DrawImageStretched(*br, box.x2 - w(br), box.y2 - h(br), box.x2, box.y2);
}

// Draws nothing while a graph is pending or when the page has no current item.
void GUISPauseScreen::RenderCurrentReticule() {
    if (rebuild_ || !HasCurrentNav()) return;
    Box box;
    if (ItemBox(page_, CurrentItem(), box)) RenderReticule(box);
}

// Centred on x 240, and shown only on the page the message was given for.
void GUISPauseScreen::RenderMessage(float y) {
    if (message_.empty() || messagePage_ != page_) return;
    DrawLabel(240.0f - LabelWidth(message_.c_str()) / 2.0f, y, message_.c_str());
}

void GUISPauseScreen::RenderStatus() {
    DrawImage(img::kStatusBase, 0.0f, 0.0f);
    DrawImage(img::kPortrait, 55.0f, 75.0f);
    const PlayerGauges* gauges = Gauges();
    const PlayerProgress* progress = Progress();
    // -1 stands for no hovered item while the graph is not ready.
    const int32_t item = rebuild_ || !HasCurrentNav() ? -1 : CurrentItem();
    Bitmap* point = images_.Get(img::kBarPoint);
    if (gauges && point) {
        // One point per health unit, 3 pixels apart from x 66, at most 100.
        const int32_t health = std::clamp(gauges->Health(), 0, 100);
        for (int32_t i = 0; i < health; ++i) point->Draw(66.0f + 3.0f * static_cast<float>(i), 238.0f, 0);
    }
    DrawImage(img::kLBuster, 277.0f, 40.0f);
    // With no gauges, the buster is shown as selected.
    const int32_t selected = gauges ? gauges->SelectedWeapon() : PlayerGauges::kBuster;
    if (selected == PlayerGauges::kBuster) DrawImage(img::kWeaponSelected, 275.0f, 38.0f);
    for (int32_t slot = 0; gauges && slot < PlayerGauges::kWeaponSlots; ++slot) {
        if (!gauges->WeaponOwned(slot)) continue;
        const float x = kWeaponColumnX[slot / 4];
        const float y = kWeaponTop + kWeaponPitch * static_cast<float>(slot % 4);
        DrawImage(img::kWeaponSelection, x, y);
        DrawImage(img::kWeaponName0 + static_cast<size_t>(slot), x + 5.0f, y + 4.0f);
        // Energy as its share of a 28-unit bar, whatever the weapon holds.
        const int32_t energy = gauges->WeaponEnergy(slot), maxEnergy = gauges->WeaponMaxEnergy(slot);
        if (point && energy > 0 && maxEnergy > 0) {
            // Example: 10 of 20 gives 10 * 28 / 20 = 14 points. The product is taken in 64 bits,
            // and energy above max counts as full.
            const int32_t units = static_cast<int32_t>(static_cast<int64_t>(std::min(energy, maxEnergy)) * 28 / maxEnergy);
            for (int32_t j = 0; j < units; ++j) point->Draw(x + 20.0f + 3.0f * static_cast<float>(j), y + 16.0f, 0);
        }
        if (slot == selected) DrawImage(img::kWeaponSelected, x - 2.0f, y - 2.0f);
    }
    Bitmap* fill = images_.Get(img::kTankFill);
    // At most four tanks are drawn, one per tank item.
    const int32_t tanks = progress ? std::clamp(progress->GetSubTanksOwned(), 0, 4) : 0;
    for (int32_t i = 0; i < tanks; ++i) {
        const float x = 213.0f + 42.0f * static_cast<float>(i);
        DrawImage(img::kTank, x, 198.0f);
        if (!fill) continue;
        // Up to 32 one-pixel rows from row 237 upwards, each the matching
        // row of the fill picture.
        const int32_t rows = static_cast<int32_t>(std::lround(std::clamp(progress->GetSubTankFill(i), 0.0f, 1.0f) * 32.0f));
        const float fw = static_cast<float>(fill->GetWidth()), fh = static_cast<float>(fill->GetHeight());
        const float fx = x + static_cast<float>(fill->GetOffsetX());
        for (int32_t j = 0; j < rows; ++j) {
            // Screen row j takes source strip 31 - j, each fh / 32 high, so the picture keeps its
            // orientation.
            const float sy = fh * static_cast<float>(31 - j) / 32.0f;
            DrawImageRegion(*fill, 0.0f, sy, fw, sy + fh / 32.0f, fx, 237.0f - static_cast<float>(j), fx + fw,
                            238.0f - static_cast<float>(j));
        }
    }
    if (item == kStaReturn) DrawImage(img::kHoverReturn, 0.0f, 0.0f);
    if (item == kStaEscape) DrawImage(img::kHoverEscape, 0.0f, 0.0f);
    RenderCurrentReticule();
    RenderMessage(322.0f);
}

void GUISPauseScreen::RenderSettings() {
    const bool title = Global().titleScreenActive;
    DrawImage(img::kSettingsBase, 0.0f, 0.0f);
    // Covers the bottom row on the title; BuildSettingsGraph removed its links there.
    if (title) BlackBand(0.0f, 329.0f, 480.0f, 360.0f);
    const int32_t item = rebuild_ || !HasCurrentNav() ? -1 : CurrentItem();
    const OptionsManager* options = GetOptionsManager();
    const DisplayManager* display = GetDisplayManager();
    // modeName_ is the name chosen in edit mode, not read back from the display.
    DrawLabel(117.0f, kSettingBaselines[0], modeName_.c_str());
    // Reads Enabled when ForceDirectAspectRatios is false.
    DrawLabel(117.0f, kSettingBaselines[1],
              options && options->GetBool("ForceDirectAspectRatios") ? "Disabled" : "Enabled");
    DrawLabel(117.0f, kSettingBaselines[2], display && display->IsFullscreen() ? "Enabled" : "Disabled");
    DrawLabel(117.0f, kSettingBaselines[3], options && options->GetBool("ShowFPS") ? "Show" : "Hide");
    DrawLabel(117.0f, kSettingBaselines[4], "Stereo");

    ControlManager* controls = Controls();
    for (int32_t k = 0; controls && k < kBoundControlCount; ++k) {
        for (int32_t column = 0; column < 2; ++column) {
            // The captured cell is skipped when captureTimer_ % 10 is 5 to 9, so it blinks every
            // five ticks.
            const int32_t binding = (column ? kSetSecondBinding : kSetFirstBinding) + k;
            // The binding being captured blinks.
            if (captureTimer_ > 0 && binding == captureItem_ && captureTimer_ % 10 > 4) continue;
            Box box;
            ItemBox(kSettingsPage, binding, box);
            const char* name = controls->BindingName(kBoundControls[k], column == 1);
            // The baseline is 3 pixels above the cell's bottom, and "Null" shows when there is no
            // name for the binding.
            DrawLabel(box.x1 + 4.0f, box.y2 - 3.0f, name ? name : "Null");
        }
    }

    const AudioManager* audio = GetAudioManager();
    const float volumes[3] = {audio ? audio->GetMusicVolume() : 0.0f, audio ? audio->GetSoundVolume() : 0.0f,
                              audio ? audio->GetMasterVolume() : 0.0f};
    for (int32_t i = 0; i < 3; ++i) {
        // A bar is highlighted while hovered or while being edited.
        const bool hover = item == kSetMusic + i || editItem_ == kSetMusic + i;
        const float y = 16.0f * static_cast<float>(i);
        DrawImage(hover ? img::kAudioBarHover : img::kAudioBarNormal, 79.0f, 150.0f + y);
        // The slider travels 97 pixels: volume 0.5 puts it at x 127.5.
        DrawImage(hover ? img::kAudioSliderHover : img::kAudioSliderNormal, 79.0f + 97.0f * volumes[i], 144.0f + y);
    }

    // Any cell of a binding column lights that column's hover image.
    if (item >= kSetFirstBinding && item < kSetSecondBinding) DrawImage(img::kHoverPrimary, 0.0f, 0.0f);
    if (item >= kSetSecondBinding && item < kSetSave) DrawImage(img::kHoverSecondary, 0.0f, 0.0f);
    switch (item) {
    case kSetSave: DrawImage(img::kHoverSettingsSave, 0.0f, 0.0f); break;
    case kSetRevert: DrawImage(img::kHoverRevert, 0.0f, 0.0f); break;
    case kSetDefaults: DrawImage(img::kHoverDefaults, 0.0f, 0.0f); break;
    case kSetReturn: DrawImage(img::kHoverReturn, 0.0f, 0.0f); break;
    case kSetEscape: DrawImage(img::kHoverEscape, 0.0f, 0.0f); break;
    case kSetToTitle: DrawImage(img::kHoverToTitle, 0.0f, 0.0f); break;
    default: break;
    }

    Box box;
    if (editItem_ >= 0 && ItemBox(kSettingsPage, editItem_, box)) {
        // The edited item has an arrow on each side instead of the reticule.
        const float cy = (box.y1 + box.y2) / 2.0f;
        if (Bitmap* left = images_.Get(img::kArrowL))
            left->Draw(box.x1 - 2.0f - static_cast<float>(left->GetWidth()), cy - static_cast<float>(left->GetHeight()) / 2.0f, 0);
        if (Bitmap* right = images_.Get(img::kArrowR))
            right->Draw(box.x2 + 2.0f, cy - static_cast<float>(right->GetHeight()) / 2.0f, 0);
    } else {
        RenderCurrentReticule();
    }
    RenderMessage(270.0f);
}

void GUISPauseScreen::RenderSave() {
    const bool title = Global().titleScreenActive;
    const bool loading = Loading();
    DrawImage(img::kSaveBase, 0.0f, 0.0f);
    if (title) DrawImage(img::kSaveBaseTitle, 0.0f, 0.0f);
    const int32_t item = rebuild_ || !HasCurrentNav() ? -1 : CurrentItem();
    static const size_t kHover[5] = {img::kHoverSave, img::kHoverLoad, img::kHoverEnterPassword,
                                     img::kHoverReturnToTitle, img::kHoverQuitGame};
    // Items 0 to kSavQuit index kHover in order: save, load, password, to title, quit.
    if (item >= 0 && item <= kSavQuit) DrawImage(kHover[item], 0.0f, 0.0f);
    if (item == kSavResume) DrawImage(img::kHoverReturn, 0.0f, 0.0f);
    if (item == kSavStageSelect) DrawImage(img::kHoverEscape, 0.0f, 0.0f);

    const SaveManager* saves = GetSaveManager();
    if (!title && saves) {
        // The current game's password from BuildSaveGraph, drawn as digits in the left grid; none
        // is shown on the title.
        const std::string& password = saves->CurrentPassword();
        for (size_t i = 0; i < 16 && i < password.size(); ++i) {
            const float x = 31.0f + 54.0f * static_cast<float>(i % 4), y = 25.0f + 39.0f * static_cast<float>(i / 4);
            DrawDigit(password[i] - '0', x, y);
        }
    }

    // The file list: a window of seven entries round the selected one.
    const int32_t entries = FileEntries();
    // Keeps the selection three rows from the top where it can: with 10 entries and index 8, first
    // = clamp(5, 0, 3) = 3, showing entries 3 to 9.
    const int32_t first = std::clamp(fileIndex_ - kFileRows / 2, 0, std::max(0, entries - kFileRows));
    for (int32_t row = 0; row < kFileRows && first + row < entries; ++row) {
        const int32_t entry = first + row;
        std::string text;
        // When saving, entry 0 is the new-save row and entry i is save i - 1.
        if (!loading && entry == 0)
            text = "Create new save";
        else if (saves)
            text = EntryName(saves->Saves()[static_cast<size_t>(loading ? entry : entry - 1)]);
        DrawLabel(kFileX, kFileTop + kFilePitch * static_cast<float>(row), text.c_str());
    }
    if (fileListMode_) {
        // Arrows show only in list mode, when entries lie above or below the window.
        if (first > 0) DrawImage(img::kArrowUp, 440.0f, 40.0f);
        if (first + kFileRows < entries) DrawImage(img::kArrowDown, 440.0f, 170.0f);
        if (entries > 0) RenderReticule(FileRowBox(fileIndex_ - first));
    } else {
        RenderCurrentReticule();
    }

    // The summary: the game being played, or the selected save.
    ProgressRecord record;
    std::string heading = "Current Data", stamp;
    // A save's details show only in list mode and off the new-save row; otherwise the current
    // game's record is used.
    const bool showFile = fileListMode_ && !fileListHint_ && saves;
    // On the saving list's row 0, fileIndex_ - 1 is -1, which as a size_t exceeds any list size,
    // so the test below falls through to the current game.
    const size_t fileEntry = static_cast<size_t>(loading ? fileIndex_ : fileIndex_ - 1);
    if (showFile && fileEntry < saves->Saves().size()) {
        const SaveEntry& entry = saves->Saves()[fileEntry];
        record = entry.record;
        heading = EntryName(entry);
        stamp = entry.timeStamp;
    } else if (const PlayerProgress* progress = Progress()) {
        record = progress->TakeProgressRecord();
    }
    DrawLabel(kSummaryX, 210.0f, heading.c_str());
    char line[64];
    // Completion of whichever record was chosen, as a whole percentage.
    std::snprintf(line, sizeof line, "Progress %i%%", static_cast<int>(SaveManager::Completion(record)));
    DrawLabel(kSummaryX, 226.0f, line);
    // A save file shows its time stamp; the current game shows its owned weapons instead.
    if (!stamp.empty()) {
        DrawLabel(kSummaryX, 242.0f, stamp.c_str());
    } else {
        // The owned weapons' symbols: the first 14 x 14 of each name picture.
        const PlayerGauges* gauges = Gauges();
        float x = kSummaryX;
        for (int32_t slot = 0; gauges && slot < PlayerGauges::kWeaponSlots; ++slot) {
            Bitmap* name = images_.Get(img::kWeaponName0 + static_cast<size_t>(slot));
            if (!gauges->WeaponOwned(slot) || !name) continue;
            const float w = std::min(14.0f, static_cast<float>(name->GetWidth()));
            const float h = std::min(14.0f, static_cast<float>(name->GetHeight()));
            DrawImageRegion(*name, 0.0f, 0.0f, w, h, x, 232.0f, x + w, 232.0f + h);
            x += 16.0f;
        }
    }
    DrawImage(img::kHeart, kSummaryX, 256.0f);
    // Heart tanks are counted as set bits: 0b10110 shows x3.
    std::snprintf(line, sizeof line, "x%i", static_cast<int>(CountBits(record.heartTankBits)));
    DrawLabel(kSummaryX + 15.0f, 266.0f, line);
    DrawImage(img::kSubtank, kSummaryX + 56.0f, 254.0f);
    // Only the low four bits count, one per sub tank.
    std::snprintf(line, sizeof line, "x%i", static_cast<int>(CountBits(record.subTankBits & 15u)));
    DrawLabel(kSummaryX + 70.0f, 266.0f, line);
    RenderMessage(322.0f);
}

void GUISPauseScreen::RenderPassword() {
    DrawImage(img::kPasswordBase, 0.0f, 0.0f);
    // The entered digits sit at the same places ItemBox gives the digit items.
    for (int32_t i = 0; i < 16; ++i) {
        const float x = kDigitX + kDigitPitchX * static_cast<float>(i % 4);
        const float y = kDigitY + kDigitPitchY * static_cast<float>(i / 4);
        DrawDigit(passwordDigits_[static_cast<size_t>(i)] - '0', x, y);
    }
    const int32_t item = rebuild_ || !HasCurrentNav() ? -1 : CurrentItem();
    // The cursor image follows the cell pitch from its own offset within the grid.
    if (item >= 0 && item < 16)
        DrawImage(img::kCursor, 153.0f + kDigitPitchX * static_cast<float>(item % 4),
                  68.0f + kDigitPitchY * static_cast<float>(item / 4));
    if (item == kPasAccept) DrawImage(img::kHoverAccept, 0.0f, 0.0f);
    if (item == kPasCancel) DrawImage(img::kHoverCancel, 0.0f, 0.0f);
    RenderMessage(250.0f);
}
