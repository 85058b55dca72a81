/*
 * Runs the stage-select screen in one of two modes, picked from the "NewLevelSelect" option: a
 * scrolling text list of the level files found in the map folder, or an animated grid of stage
 * portraits over a panning, zooming background. Show either sends a new game straight to the intro
 * stage or makes the screen visible. Open then rebuilds the contents if the mode has changed, and
 * refreshes the list rows or the grid's images and links. Update runs once per tick while
 * clickState is -1 and moves the cursor, scrolls the list, glides the camera and confirms a
 * choice. Render draws whichever mode is active, using the tick counters, the scroll offset and
 * the pan and zoom fields that Update advances.
 */
#include "gui/GUISLevelSelectScreen.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "core/GlobalState.h"
#include "entity/EntityManager.h"
#include "entity/PlayerEntity.h"
#include "entity/PlayerProgress.h"
#include "gui/GUIButton.h"
#include "gui/GUITextLine.h"
#include "gui/TransitionExecutors.h"
#include "gui/TransitionManager.h"
#include "platform/AudioExecutors.h"
#include "platform/AudioManager.h"
#include "platform/ControlManager.h"
#include "platform/OptionsManager.h"
#include "resource/Bitmap.h"
#include "script/CorvelFileSystem.h"

namespace {

// Image slots, in the order of ImagePaths.
enum : size_t {
    // Slot numbers follow the push order in ImagePaths: 4 backgrounds, 8 panels, 8 portraits, 6
    // reticules, 4 singles and 8 harps, so kImageCount comes to 38. Adding a slot here needs a
    // matching push there.
    kBaseImage, kBackground, kBackgroundPurple, kBackgroundMoon,
    kPanel0,                          // 8, by grid item
    kPortrait0 = kPanel0 + 8,         // 8, by grid item (the corners only)
    kReticule0 = kPortrait0 + 8,      // 6
    kReticuleOverA = kReticule0 + 6, kReticuleOverB, kProductLogo, kDedidLogo,
    kHarp0,                           // 8
    kImageCount = kHarp0 + 8,
};
constexpr const char* kFolder = "Root/Images/GUI/StageSelect/";

constexpr const char* kStageMaps[8] = {"D1 Lake",   "B2 Reactor", "C1 Clouds", "C2 Arctic",
                                       "B1 Glades", "D2 Junk",    "E1 Mines",  "E2 Caves"};
constexpr const char* kIntroStage = "A1 Intro";
constexpr const char* kFinalStage1 = "F Dedid1";
constexpr const char* kFinalStage2 = "F Dedid2";
constexpr const char* kRowFont = "Root/Fonts/All/All/SystemFont";

// The background point each item glides to, and the final stage's.
constexpr float kPanTargets[8][2] = {{363, 739}, {534, 749}, {422, 582}, {547, 473},
                                     {500, 714}, {298, 730}, {739, 751}, {692, 659}};
constexpr float kFinalPan[2] = {535.0f, 140.0f};
constexpr float kFinalZoom = 0.75f;
constexpr float kZoomStep = 0.01f;
constexpr int32_t kGlideTicks = 50;

// The corner panels slide 84 pixels in over 75 ticks, 30 ticks after the
// screen appears.
constexpr int32_t kSlideDelay = 30, kSlideTicks = 75;
constexpr float kSlideDistance = 84.0f;

// Builds one path per slot, in slot order. Portrait slots that are not corners (1, 2, 5 and 6)
// stay empty strings and are the only paths left without the folder prefix.
std::vector<std::string> ImagePaths() {
    std::vector<std::string> paths;
    paths.reserve(kImageCount);
    for (const char* name : {"Base", "Background", "BackgroundPurple", "BackgroundMoon"}) paths.push_back(name);
    char name[32];
    for (int i = 0; i < 8; ++i) {
        std::snprintf(name, sizeof(name), "Panel%i", i);
        paths.push_back(name);
    }
    for (int i = 0; i < 8; ++i) {
        const bool corner = i == 0 || i == 3 || i == 4 || i == 7;
        std::snprintf(name, sizeof(name), "Portrait%i", i);
        paths.push_back(corner ? name : "");
    }
    for (int i = 0; i < 6; ++i) {
        std::snprintf(name, sizeof(name), "Reticule%i", i);
        paths.push_back(name);
    }
    for (const char* other : {"ReticuleOverA", "ReticuleOverB", "Logo", "DedidLogo"}) paths.push_back(other);
    for (int i = 0; i < 8; ++i) {
        std::snprintf(name, sizeof(name), "Harp%i", i);
        paths.push_back(name);
    }
    for (std::string& path : paths)
        if (!path.empty()) path = kFolder + path;
    return paths;
}

// These helpers return null, 0 or false when a manager or the player is absent, so the screen
// keeps working before a level exists.
PlayerEntity* Player() {
    EntityManager* entities = GetEntityManager();
    return entities ? entities->GetPlayer() : nullptr;
}

PlayerProgress* Progress() {
    PlayerEntity* player = Player();
    return player ? player->Progress() : nullptr;
}

uint16_t ProgressFlags() {
    PlayerEntity* player = Player();
    return player ? player->GetProgressFlags() : 0;
}

bool Pressed(const char* control) {
    ControlManager* controls = GetControlManager();
    return controls && controls->GetControl(control)->pressed;
}

void PlaySound(const char* name) {
    if (AudioManager* audio = GetAudioManager()) audio->PlaySound(name);
}

void StopMusic() {
    if (AudioManager* audio = GetAudioManager()) audio->StopMusic();
}

void StartTransitionTo(const char* map) {
    if (TransitionManager* transitions = GetTransitionManager())
        transitions->Start(std::make_unique<TransExec_AnyToMap>(map));
}

void DrawAt(Bitmap* image, float x, float y) {
    if (image) image->Draw(x, y, 0);
}

}  // namespace

GUISLevelSelectScreen::GUISLevelSelectScreen() = default;

GUISLevelSelectScreen::~GUISLevelSelectScreen() {
    // The buttons borrow the map executors: they go first.
    RemoveAllChildren();
}

// Any index outside 0..7, including the final item, gives an empty map name.
const char* GUISLevelSelectScreen::StageMap(int32_t item) {
    return item >= 0 && item < 8 ? kStageMaps[item] : "";
}

// Only the four corner items have a boss bit. Every other item gives 0, so Confirm ignores it and
// RenderGrid never greys it.
uint16_t GUISLevelSelectScreen::BossBit(int32_t item) {
    switch (item) {
        case 0: return 16;
        case 3: return 8;
        case 4: return 1;
        case 7: return 128;
        default: return 0;
    }
}

void GUISLevelSelectScreen::SetNewGame(bool flag) { newGameFlag_ = flag; }

// --- Building -------------------------------------------------------------------

void GUISLevelSelectScreen::Setup() {
    // The list is the default; the grid is used only when the option exists and is true.
    // builtListMode_ records which mode was built, so Open can detect a later change of the
    // option.
    OptionsManager* options = GetOptionsManager();
    listMode_ = !(options && options->GetBool("NewLevelSelect"));
    builtListMode_ = listMode_;
    built_ = true;
    if (listMode_)
        SetupList();
    else
        SetupGrid();
}

void GUISLevelSelectScreen::DropRows() {
    RemoveAllChildren();
    rows_.fill(nullptr);
    rowButtons_.fill(nullptr);
    for (auto& executor : rowMapExecutors_) executor.reset();
}

void GUISLevelSelectScreen::SetupList() {
    // Clears any earlier rows first, so calling this twice never doubles the children.
    DropRows();
    SetNavigationCount(kRows);
    for (int32_t i = 0; i < kRows; ++i) {
        // Rows are 15 pixels apart. The text sits 40 pixels below the button of the same row, so
        // row 2's text is at y 95 and its button at y 55.
        const float y = static_cast<float>(15 * i);
        auto line = std::make_unique<GUITextLine>();
        line->SetPositionAndSize(25.0f, 65.0f + y, 256.0f, 15.0f);
        line->SetFont(kRowFont);
        line->SetText("SampleText");
        line->SetScale(0.25f);
        rows_[i] = line.get();
        AddChild("X", std::move(line));

        auto button = std::make_unique<GUIButton>();
        button->SetPositionAndSize(25.0f, 25.0f + y, 256.0f, 14.0f);
        rowButtons_[i] = button.get();
        AddChild("X", std::move(button));
        // Each row owns its map executor. The transition executor attached next only borrows it
        // through a raw pointer.
        rowMapExecutors_[i] = std::make_unique<TransExec_AnyToMap>();
        AttachRowExecutors(i);
        // Links are given as left, up, right, down. Each row points up to i - 1 and down to i + 1;
        // RefillRows later cuts the down link of the last filled row.
        LinkByIndex(i, -1, i - 1, -1, i + 1);
    }
    if (PlayerProgress* progress = Progress()) progress->SelectWeapon(-1);
}

// A click darkens the screen into the row's level (the fade in at the
// default speed), hides the screen and fades the music out.
void GUISLevelSelectScreen::AttachRowExecutors(int32_t row) {
    GUIButton& button = *rowButtons_[row];
    // Executors are added in this order: transition, hide, music fade over 30, then sound.
    button.AddExecutor(
        std::make_unique<TransExec_CauseTransition>(rowMapExecutors_[row].get(), 1.0f / 30.0f, 0.0f));
    button.AddExecutor(std::make_unique<GUIExec_ShowHideObject>("LevelSelectScreen", false));
    button.AddExecutor(std::make_unique<AudioExec_StopMusic>(30));
    button.AddExecutor(std::make_unique<AudioExec_PlaySound>("StageSelected"));
}

void GUISLevelSelectScreen::SetupGrid() {
    // No rows in grid mode: a list built before must not take clicks here.
    DropRows();
    SetNavigationCount(kGridItems);
    // Loads every slot's image. Slots whose image is missing come back null and are skipped when
    // drawing.
    images_.Load(ImagePaths());
    if (const Bitmap* background = images_.Get(kBackground)) {
        panCurrent_[0] = static_cast<float>(background->GetWidth()) * 0.5f;
        panCurrent_[1] = static_cast<float>(background->GetHeight()) * 0.75f;
        panTarget_[0] = panCurrent_[0];
        panTarget_[1] = panCurrent_[1];
        // A tick count of 100 is already past kGlideTicks, so the first MoveCamera does not glide
        // from this starting point.
        panTicks_ = 100;
    }
}

// --- Opening --------------------------------------------------------------------

void GUISLevelSelectScreen::Show() {
    // The scroll position is reset only when the screen was hidden, so a refresh while it is open
    // keeps the user's place.
    if (!visible_) scrollOffset_ = 0;
    if (newGameFlag_) {
        // A new game goes straight into the intro stage, without the
        // stage-select music.
        StopMusic();
        StartTransitionTo(kIntroStage);
        Hide();
        newGameFlag_ = false;
        // The next Open skips the stage-select music once, then clears this flag again.
        suppressMusicOnce_ = true;
        return;
    }
    finalUnlocked_ = (ProgressFlags() & kFinalBit) != 0;
    GUIBaseObject::Show();
    // Restarts both the panel slide-in and the input delay.
    shownTicks_ = 0;
}

void GUISLevelSelectScreen::Open() {
    SetVisible(true);
    ControlManager* controls = GetControlManager();
    // Records the current wheel position so Update only reacts to wheel movement made after
    // opening. Scrolling also calls Open again to refresh the rows.
    lastWheel_ = controls ? controls->GetMouseZ() : 0;
    if (!suppressMusicOnce_)
        if (AudioManager* audio = GetAudioManager()) audio->PlayMusic("StageSelect");
    suppressMusicOnce_ = false;
    OptionsManager* options = GetOptionsManager();
    listMode_ = !(options && options->GetBool("NewLevelSelect"));
    // The option changed since the contents were built: build them again.
    if (!built_ || listMode_ != builtListMode_) Setup();
    if (listMode_) {
        RefillRows();
        return;
    }
    // Looked up again: images registered since the screen was built (a
    // script's, or the art loaded after start-up) are found.
    images_.Load(ImagePaths());
    // Relinks the grid each time it opens, and puts the cursor back on item 0 or on the final
    // item.
    LinkGrid();
}

void GUISLevelSelectScreen::LinkGrid() {
    // finalUnlocked_ was taken from the progress flags in Show.
    if (finalUnlocked_) {
        // Only the final stage is left.
        LinkByIndex(kFinalItem, kFinalItem, kFinalItem, kFinalItem, kFinalItem);
        selectedItem_ = kFinalItem;
        SetCurrentNav(kFinalItem);
        return;
    }
    // Left, up, right, down. Left and Right go round the top row 0, 8, 3
    // and the bottom row 4, 7; Up and Down swap the rows.
    static constexpr int32_t kLinks[kGridItems][4] = {
        {3, 4, 8, 4}, {0, 5, 2, 5}, {1, 6, 3, 6}, {8, 7, 0, 7}, {7, 0, 7, 0},
        {4, 1, 6, 1}, {5, 2, 7, 2}, {4, 3, 4, 3}, {0, 4, 3, 4}, {5, 8, 6, 8},
    };
    for (int32_t i = 0; i < kGridItems; ++i) LinkByIndex(i, kLinks[i][0], kLinks[i][1], kLinks[i][2], kLinks[i][3]);
    selectedItem_ = 0;
    SetCurrentNav(0);
}

std::vector<std::string> GUISLevelSelectScreen::ListLevels() const {
    // Only what the map manager can load: the level files at the top of the
    // folder ("Data/Maps/<name>.clf"), without their extension.
    CorvelFileSystem scanner;
    // The scan is flat: files only, with no parent link.
    scanner.SetRecursive(false);
    scanner.SetFilesOnly(true);
    scanner.SetNoParentLink(true);
    std::vector<std::string> names;
    // A failed scan gives an empty list, which leaves fileCount_ at 0.
    if (scanner.Scan(mapFolder_.c_str()) != CorvelFileSystem::ScanResult::Ok) return names;
    for (int32_t i = 0; i < scanner.EntryCount(); ++i) {
        const PathEntry* entry = scanner.Entry(i);
        if (!entry || entry->isParentLink) continue;
        const std::string& path = entry->path;
        const size_t slash = path.find_last_of("/\\");
        std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        constexpr std::string_view kExtension = ".clf";
        // A name must be longer than ".clf": a file named exactly ".clf" or "x.cl" is skipped,
        // while "D1 Lake.clf" becomes "D1 Lake".
        if (name.size() <= kExtension.size() || !name.ends_with(kExtension)) continue;
        name.resize(name.size() - kExtension.size());
        names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

void GUISLevelSelectScreen::RefillRows() {
    // No rows exist in grid mode, so this does nothing there.
    if (!rows_[0]) return;
    const std::vector<std::string> names = ListLevels();
    fileCount_ = static_cast<int32_t>(names.size());
    for (int32_t r = 0; r < kRows; ++r) {
        // Row r shows file scrollOffset_ + r. For example, with offset 3, row 0 shows the fourth
        // name in sorted order.
        const size_t i = static_cast<size_t>(scrollOffset_ + r);
        GUIButton& button = *rowButtons_[r];
        if (i < names.size()) {
            rows_[r]->SetText(names[i].c_str());
            rowMapExecutors_[r]->SetMapPath(names[i]);
            // A row emptied by an earlier refill gets its links and
            // executors back.
            LinkByIndex(r, -1, r - 1, -1, r + 1);
            if (button.ExecutorCount() == 0) AttachRowExecutors(r);
            continue;
        }
        rows_[r]->SetText(" ");
        button.RemoveAllExecutors();
        // A fresh executor with no path replaces the old one, so an emptied row keeps no earlier
        // map.
        rowMapExecutors_[r] = std::make_unique<TransExec_AnyToMap>();
        // The last listed row leads nowhere further down.
        if (r >= 1) LinkByIndex(r - 1, -1, r - 2, -1, -1);
    }
    // The cursor returns to the top row after each refill; the scroll helpers then move it again.
    SetCurrentNav(0);
}

int32_t GUISLevelSelectScreen::LastListedRow() const {
    // Gives the index of the last row that holds a file. With 5 files and offset 0 it is 4; with
    // no files it is -1, which callers raise to 0.
    return std::min(kRows - 1, fileCount_ - scrollOffset_ - 1);
}

std::string GUISLevelSelectScreen::RowText(int32_t row) const {
    return row >= 0 && row < kRows && rows_[row] ? rows_[row]->GetText() : std::string();
}

GUIButton* GUISLevelSelectScreen::RowButton(int32_t row) const {
    return row >= 0 && row < kRows ? rowButtons_[row] : nullptr;
}

// --- Update ---------------------------------------------------------------------

bool GUISLevelSelectScreen::Update(int32_t clickState, int32_t, int32_t) {
    // Returns true only when the tick was used up by scrolling or by entering the only level.
    // Every other path returns false.
    if (clickState != -1) return false;
    PlayerEntity* player = Player();
    PlayerProgress* progress = Progress();
    // The respawn point is set to -1, -1 on every tick that this screen updates.
    if (progress) progress->SetRespawnPoint(-1.0f, -1.0f);
    ++animTicks_;
    ++panTicks_;
    ++shownTicks_;

    if (listMode_) {
        if (progress) progress->SetRirudarur(false);
        ControlManager* controls = GetControlManager();
        const int32_t wheel = controls ? controls->GetMouseZ() : lastWheel_;
        if (wheel != lastWheel_) {
            // The offset moves opposite to the wheel: going from 5 to 3 adds 2, moving the list
            // forward. It is then clamped to 0..max(0, fileCount_ - kRows), so a list shorter than
            // kRows never scrolls.
            scrollOffset_ += lastWheel_ - wheel;
            lastWheel_ = wheel;
            scrollOffset_ = std::clamp(scrollOffset_, 0, std::max(0, fileCount_ - kRows));
            Open();
            return true;
        }
        // A single level is entered at once.
        if (fileCount_ == 1 && rowButtons_[0]) {
            rowButtons_[0]->Click();
            if (player) player->RemoveControlLock("WeaponScreen");
            return true;
        }
    } else if (shownTicks_ <= kInputDelay) {
        // The panels are still sliding in.
        return false;
    }

    bool any = false;
    if (Pressed("Up") || Pressed("GUI_Up")) {
        any = true;
        const int32_t before = CurrentNavIndex();
        MoveNav(kUp);
        // The before and after index tells the helper whether MoveNav actually moved; an unmoved
        // Up on row 0 wraps to the end of the list.
        if (listMode_ && ListScrollUp(CurrentNavIndex() != before)) return true;
    }
    if (Pressed("Down") || Pressed("GUI_Dn")) {
        any = true;
        const int32_t before = CurrentNavIndex();
        MoveNav(kDown);
        if (listMode_ && ListScrollDown(CurrentNavIndex() != before)) return true;
    }
    if (Pressed("Left") || Pressed("GUI_Lf")) {
        any = true;
        MoveNav(kLeft);
    }
    if (Pressed("Right") || Pressed("GUI_Rg")) {
        any = true;
        MoveNav(kRight);
    }
    if (any) {
        PlaySound("MenuChange");
        // In grid mode the cursor becomes the selected item only when a direction was pressed.
        if (!listMode_) selectedItem_ = CurrentNavIndex();
    }
    if (!listMode_) MoveCamera();
    if (Pressed("Shoot") || Pressed("Enter")) Confirm();
    return false;
}

bool GUISLevelSelectScreen::ListScrollUp(bool moved) {
    const int32_t row = CurrentNavIndex();
    // Moving into the top three rows while earlier files exist scrolls back one file and puts the
    // cursor on row 3. This keeps a margin of rows above the cursor.
    if (row <= 2 && scrollOffset_ > 0) {
        PlaySound("MenuChange");
        --scrollOffset_;
        Open();
        SetCurrentNav(3);
        return true;
    }
    if (row == 0 && !moved) {
        // Round to the end of the list.
        PlaySound("MenuChange");
        scrollOffset_ = std::max(0, fileCount_ - kRows);
        Open();
        SetCurrentNav(std::max(0, LastListedRow()));
        return true;
    }
    return false;
}

bool GUISLevelSelectScreen::ListScrollDown(bool moved) {
    const int32_t row = CurrentNavIndex();
    // Moving past row 18 while later files exist scrolls one file forward and keeps the cursor on
    // row 18.
    if (row > 18 && scrollOffset_ < fileCount_ - kRows) {
        PlaySound("MenuChange");
        ++scrollOffset_;
        Open();
        SetCurrentNav(18);
        return true;
    }
    if (row == LastListedRow() && !moved) {
        // Round to the start of the list.
        PlaySound("MenuChange");
        scrollOffset_ = 0;
        Open();
        SetCurrentNav(0);
        return true;
    }
    return false;
}

void GUISLevelSelectScreen::MoveCamera() {
    // Only the unlocked final item zooms out; every other item aims for zoom 1.
    zoomTarget_ = 1.0f;
    const int32_t item = CurrentNavIndex();
    float target[2] = {panTarget_[0], panTarget_[1]};
    if (item < 8) {
        target[0] = kPanTargets[item][0];
        target[1] = kPanTargets[item][1];
    } else if (item == kFinalItem && finalUnlocked_) {
        target[0] = kFinalPan[0];
        target[1] = kFinalPan[1];
        zoomTarget_ = kFinalZoom;
    }
    // Zoom moves by 0.01 per tick and snaps once it is within a step, so going from 1 to 0.75
    // takes 25 ticks.
    if (std::fabs(zoom_ - zoomTarget_) <= kZoomStep)
        zoom_ = zoomTarget_;
    else
        zoom_ += zoom_ < zoomTarget_ ? kZoomStep : -kZoomStep;
    // A new target restarts the glide from wherever the camera is now, so turning back in
    // mid-glide stays smooth.
    if (target[0] != panTarget_[0] || target[1] != panTarget_[1]) {
        panTarget_[0] = target[0];
        panTarget_[1] = target[1];
        panStart_[0] = panCurrent_[0];
        panStart_[1] = panCurrent_[1];
        panTicks_ = 0;
    }
    if (panCurrent_[0] == panTarget_[0] && panCurrent_[1] == panTarget_[1]) return;
    if (panTicks_ >= kGlideTicks) {
        panCurrent_[0] = panTarget_[0];
        panCurrent_[1] = panTarget_[1];
        return;
    }
    // Eased: quick at first, settling at the end.
    const float s = std::sin(static_cast<float>(panTicks_) / kGlideTicks * std::numbers::pi_v<float> / 2.0f);
    for (int k = 0; k < 2; ++k) panCurrent_[k] = panStart_[k] + (panTarget_[k] - panStart_[k]) * s;
}

void GUISLevelSelectScreen::Confirm() {
    if (listMode_) {
        // Falls back to row 0 when there is no current row or it is out of range.
        const int32_t row = HasCurrentNav() && CurrentNavIndex() < kRows ? CurrentNavIndex() : 0;
        if (rowButtons_[row]) rowButtons_[row]->Click();
        if (PlayerEntity* player = Player()) player->RemoveControlLock("WeaponScreen");
        return;
    }
    const uint16_t flags = ProgressFlags();
    if (selectedItem_ == kFinalItem) {
        // The final stage is entered only when it is already unlocked or all boss bits are set.
        // The map is chosen by the final bit.
        if (finalUnlocked_ || (flags & kAllBossBits) == kAllBossBits)
            EnterStage((flags & kFinalBit) ? kFinalStage2 : kFinalStage1);
        return;
    }
    // Only corner items with a boss bit lead to a stage; the other items do nothing when
    // confirmed.
    if (BossBit(selectedItem_) != 0) EnterStage(StageMap(selectedItem_));
}

void GUISLevelSelectScreen::EnterStage(const std::string& map) {
    StopMusic();
    PlaySound("StageSelected");
    // Clears the weapon selection before the transition starts.
    if (PlayerProgress* progress = Progress()) progress->SelectWeapon(-1);
    StartTransitionTo(map.c_str());
    Hide();
}

// --- Drawing --------------------------------------------------------------------

void GUISLevelSelectScreen::Render() {
    if (!Global().drawingEnabled) return;
    // The lone level is entered from Update, so the screen is never drawn in that case.
    if (listMode_ && fileCount_ == 1) return;
    const float alpha = EffectiveAlpha();
    glPushMatrix();
    glTranslatef(rect_.left, rect_.top, 0.0f);
    glColor4f(1.0f, 1.0f, 1.0f, alpha);
    if (listMode_)
        RenderList();
    else
        RenderGrid();
    // Resets the colour to white at the current alpha for whatever draws next.
    glColor4f(1.0f, 1.0f, 1.0f, alpha);
    glPopMatrix();
}

void GUISLevelSelectScreen::RenderList() {
    RenderChildren();
    const int32_t row = CurrentNavIndex();
    if (row >= kRows || !rowButtons_[row]) return;
    const Rect& r = rowButtons_[row]->GetRect();
    // The outline's alpha is the screen alpha clamped to 0..1 and scaled to a byte: 0.5 gives 128.
    const auto a = static_cast<uint8_t>(std::lround(255.0f * std::clamp(EffectiveAlpha(), 0.0f, 1.0f)));
    // The outline is pulled 5 pixels up at the bottom, around the current row's button.
    DrawRectangleOutline(r.left, r.top, r.right, r.bottom - 5.0f, 255, 255, 255, a, 2.0f);
    // Turns texturing back on after the outline, ready for later textured draws.
    glEnable(GL_TEXTURE_2D);
}

void GUISLevelSelectScreen::RenderGrid() {
    const float alpha = EffectiveAlpha();
    const uint16_t flags = ProgressFlags();
    Bitmap* background = images_.Get(kBackground);
    Bitmap* purple = images_.Get(kBackgroundPurple);
    Bitmap* moon = images_.Get(kBackgroundMoon);
    // The parallax is drawn only if all three layers loaded.
    if (background && purple && moon) {
        // Three layers at different depths, zoomed about the screen's centre.
        glPushMatrix();
        if (zoom_ != 0.0f) {
            glTranslatef(240.0f, 180.0f, 0.0f);
            glScalef(zoom_, zoom_, 1.0f);
            glTranslatef(-240.0f, -180.0f, 0.0f);
        }
        // The horizontal pan only applies past x 240: a pan x of 363 gives dx -123, while any pan
        // x of 240 or less leaves dx at 0.
        const float dx = std::trunc(240.0f - std::max(panCurrent_[0], 240.0f));
        // The layers follow the vertical pan at 0.95, 0.75 and 1.0 of its value, so the moon layer
        // moves least.
        DrawAt(purple, dx, std::trunc(180.0f - 0.95f * panCurrent_[1]));
        DrawAt(moon, dx, std::trunc(180.0f - 0.75f * panCurrent_[1]));
        DrawAt(background, dx, std::trunc(180.0f - panCurrent_[1]));
        glPopMatrix();
    }
    // The logo changes once any bit in the low byte of the progress flags is set.
    DrawAt(images_.Get((flags & 255) == 0 ? kProductLogo : kDedidLogo), 0.0f, 0.0f);

    if (!finalUnlocked_) {
        // The slide runs from tick 30 to tick 105 after Show. Before it starts, s is 0, so the
        // bottom panels sit 84 pixels low and the top panels 84 pixels high; from tick 105 on,
        // both are at 0.
        const int32_t f = std::clamp(shownTicks_ - kSlideDelay, 0, kSlideTicks);
        const float s = std::sin(static_cast<float>(f) / kSlideTicks * std::numbers::pi_v<float> / 2.0f);
        struct Panel {
            int32_t item;
            float x, y;
            bool fromBelow;
        };
        static constexpr Panel kPanels[] = {
            {4, 21.0f, 269.0f, true}, {3, 381.0f, 8.0f, false}, {0, 21.0f, 8.0f, false}, {7, 381.0f, 269.0f, true}};
        for (const Panel& p : kPanels) {
            Bitmap* panel = images_.Get(kPanel0 + static_cast<size_t>(p.item));
            Bitmap* portrait = images_.Get(kPortrait0 + static_cast<size_t>(p.item));
            // A panel is drawn only when both its panel and its portrait images exist.
            if (!panel || !portrait) continue;
            const float offset = p.fromBelow ? kSlideDistance - kSlideDistance * s : kSlideDistance * s - kSlideDistance;
            DrawAt(panel, 0.0f, offset);
            // A beaten boss is greyed.
            const float shade = (flags & BossBit(p.item)) ? 0.5f : 1.0f;
            glColor4f(shade, shade, shade, alpha);
            DrawAt(portrait, p.x, p.y + offset);
            glColor4f(1.0f, 1.0f, 1.0f, alpha);
        }
    }
    DrawAt(images_.Get(kBaseImage), 0.0f, 0.0f);

    // The reticule stays hidden for as long as grid input is ignored.
    if (shownTicks_ > kInputDelay) {
        float x = 0.0f, y = 0.0f;
        bool shown = true;
        if (selectedItem_ == kFinalItem) {
            x = 204.0f;
            y = 29.0f;
        } else if (selectedItem_ >= 0 && selectedItem_ < 8) {
            static constexpr float kColumns[4] = {25.0f, 106.0f, 304.0f, 385.0f};
            // Items 0 to 3 are on the top row and 4 to 7 on the bottom, using the same four
            // columns. For example, item 5 is drawn at 106, 279.
            x = kColumns[selectedItem_ % 4];
            y = selectedItem_ < 4 ? 17.0f : 279.0f;
        } else {
            shown = false;
        }
        if (shown) {
            const float phase = static_cast<float>(animTicks_) / 8.0f / std::numbers::pi_v<float>;
            // The frame follows |6 sin(animTicks / (8π))|, truncated and capped at 5, so it swings
            // 0 to 5 and back over about 158 ticks.
            const int32_t k = std::min(5, std::abs(static_cast<int32_t>(6.0f * std::sin(phase))));
            DrawAt(images_.Get(kReticule0 + static_cast<size_t>(k)), x, y);
            // Items 0, 1, 6, 7 and the final item get overlay A; items 2 to 5 get overlay B.
            const bool overA = selectedItem_ <= 1 || selectedItem_ >= 6;
            DrawAt(images_.Get(overA ? kReticuleOverA : kReticuleOverB), x, y);
        }
    }
    // The harp steps one frame every 10 ticks, so its 8 frames repeat every 80 ticks.
    DrawAt(images_.Get(kHarp0 + static_cast<size_t>((animTicks_ / 10) % 8)), 201.0f, 262.0f);
}
