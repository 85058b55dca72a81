#include "gui/GUISTitleScreen.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/GlobalState.h"
#include "entity/EntityManager.h"
#include "entity/PlayerEntity.h"
#include "entity/PlayerProgress.h"
#include "gui/GUIManager.h"
#include "gui/GUISLevelSelectScreen.h"
#include "gui/GUISPauseScreen.h"
#include "platform/AudioManager.h"
#include "platform/ControlManager.h"
#include "platform/DisplayManager.h"
#include "resource/Bitmap.h"
#include "resource/CorvelAnimation.h"
#include "script/DataLibrary.h"
#include "world/MapManager.h"
#include "world/SaveManager.h"

namespace {

// Image slots, in the order of ImagePaths. The first nine are the parts
// the screen needs before it draws anything.
enum : size_t {
    kLogo, kBackground, kFrameFlash, kBorderBot, kBorderTop, kButtonBotDark, kButtonBotLight, kButtonTopDark,
    kButtonTopLight,
    kPartCount,
    kBase = kPartCount,
    kMenu0,                          // the five entries
    kPlayer0 = kMenu0 + 5,           // the portrait: normal, firing, after the shot
    kXPlode0 = kPlayer0 + 3,
    kXUnfurl0 = kXPlode0 + 31,
    kXShine0 = kXUnfurl0 + 41,
    kMenuBG0 = kXShine0 + 17,
    kXGlow0 = kMenuBG0 + 39,
    kImageCount = kXGlow0 + 4,
};

struct FrameSet {
    const char* name;
    size_t first;
    int32_t count;
};
constexpr FrameSet kFrameSets[] = {
    {"TitleAnimXPlode", kXPlode0, 31}, {"TitleAnimXUnfurl", kXUnfurl0, 41}, {"TitleAnimXShine", kXShine0, 17},
    {"MenuBG", kMenuBG0, 39},          {"XGlow", kXGlow0, 4},
};

constexpr const char* kShotAnimation = "Root/Animations/Projectiles/All/MidCharge";

// The intro's stretches, by tick.
constexpr int32_t kXPlodeFrom = 120, kXPlodeHoldFrom = 244, kUnfurlFrom = 289, kShineFrom = 453, kGlowFrom = 594;
constexpr int32_t kTicksPerFrame = 4;
constexpr int32_t kFlashTicks = 30;
constexpr int32_t kBorderFadeTicks = 15;
// The menu's background frame once the intro has settled.
constexpr int32_t kMenuBGRest = 34;

// The entry wheel: six slots (the last one blank), 30 pixels apart, seen
// through a window; the selected row rests at y 235, each image's top at its
// row's y, centred on x 340.
constexpr int32_t kSlots = 6;
constexpr float kRowSpacing = 30.0f, kFirstRowY = 175.0f, kRestY = 235.0f, kEntryX = 340.0f;
constexpr float kWindowLeft = 260.0f, kWindowTop = 202.0f, kWindowRight = 421.0f, kWindowBottom = 287.0f;
constexpr float kFadeTicks = 30.0f;
constexpr int32_t kFlashLength = 5, kScrollStep = 10;

// The portrait, its muzzle and the shot leaving it.
constexpr float kPortraitX = 100.0f, kPortraitY = 195.0f;
constexpr float kMuzzleX = kPortraitX + 96.0f, kMuzzleY = kPortraitY + 40.0f;
constexpr float kShotSpeed = 9.0f;
constexpr int32_t kFiringTicks = 3, kRecoilTicks = 15;
constexpr int32_t kBlackoutFrom = 60, kBlackoutTicks = 60;

std::vector<std::string> ImagePaths() {
    std::vector<std::string> paths;
    paths.reserve(kImageCount);
    for (const char* part : {"Logo", "Background", "FrameFlash", "MenuBorderBot", "MenuBorderTop",
                             "MenuBorderBtnBotDark", "MenuBorderBtnBotLight", "MenuBorderBtnTopDark",
                             "MenuBorderBtnTopLight"})
        paths.push_back(std::string("Root/Images/GUI/TitleAnimParts/") + part);
    for (const char* name : {"Base", "Continue", "NewGame", "LoadGame", "Settings", "Quit", "Player0", "Player1",
                             "Player2"})
        paths.push_back(std::string("Root/Images/GUI/TitleScreen/") + name);
    for (const FrameSet& set : kFrameSets)
        for (int32_t i = 0; i < set.count; ++i) {
            char path[96];
            std::snprintf(path, sizeof(path), "Root/Images/GUI/%s/%02i", set.name, static_cast<int>(i));
            paths.push_back(path);
        }
    return paths;
}

bool Pressed(const char* control) {
    ControlManager* controls = GetControlManager();
    return controls && controls->GetControl(control)->pressed;
}

void PlaySound(const char* name) {
    if (AudioManager* audio = GetAudioManager()) audio->PlaySound(name);
}

void Tint(float brightness, float alpha) { glColor4f(brightness, brightness, brightness, alpha); }

void DrawAt(Bitmap* image, float x, float y) {
    if (image) image->Draw(x, y, 0);
}

// The image with its top-left corner at (x, y), cut to the entry window.
void DrawClipped(const Bitmap& image, float x, float y) {
    const float w = static_cast<float>(image.GetWidth()), h = static_cast<float>(image.GetHeight());
    const float x0 = std::max(x, kWindowLeft), x1 = std::min(x + w, kWindowRight);
    const float y0 = std::max(y, kWindowTop), y1 = std::min(y + h, kWindowBottom);
    if (x0 >= x1 || y0 >= y1) return;
    DrawImageRegion(image, x0 - x, y0 - y, x1 - x, y1 - y, x0, y0, x1, y1);
}

}  // namespace

GUISTitleScreen::GUISTitleScreen() = default;
GUISTitleScreen::~GUISTitleScreen() = default;

void GUISTitleScreen::LoadImages() {
    images_.Load(ImagePaths());
    partsLoaded_ = true;
    for (size_t slot = 0; slot < kPartCount; ++slot)
        if (!images_.Get(slot)) partsLoaded_ = false;
}

void GUISTitleScreen::Setup() { LoadImages(); }

void GUISTitleScreen::Open() {
    Show();
    ticks_ = 0;
    selected_ = previous_ = 0;
    scroll_ = 0;
    confirming_ = false;
    confirmTicks_ = 0;
    pauseOpened_ = false;
    // Images registered after start-up (a script, a test) are found here.
    if (!partsLoaded_) LoadImages();
    // Here rather than at creation: a run that starts straight in a level
    // never hears it.
    if (AudioManager* audio = GetAudioManager()) audio->PlayMusic("TitleTheme");
}

void GUISTitleScreen::ResetState() {
    menuActive_ = false;
    ticks_ = 0;
}

// --- Update ---------------------------------------------------------------------

bool GUISTitleScreen::Update(int32_t clickState, int32_t, int32_t) {
    // Handled always: nothing behind the title is offered the input. Only
    // ticks count, so clicking never hurries the intro or a choice.
    if (clickState != -1) return true;
    if (upFlash_ > 0) --upFlash_;
    if (downFlash_ > 0) --downFlash_;
    if (confirming_) {
        ++confirmTicks_;
        if (confirmTicks_ >= kActAt) ActOnChoice();
        return true;
    }
    if (!menuActive_) {
        ++ticks_;
        if (ticks_ > kIntroEnd || Pressed("Shoot") || Pressed("Enter")) {
            menuActive_ = true;
            ticks_ = 0;
        }
        return true;
    }
    ++ticks_;
    ++menuTicks_;
    if (scroll_ > 0) --scroll_;
    if (scroll_ < 0) ++scroll_;
    MenuInput();
    return true;
}

void GUISTitleScreen::MenuInput() {
    if (Pressed("Up")) {
        previous_ = selected_;
        selected_ = selected_ == kContinue ? kQuit : selected_ - 1;
        upFlash_ = kFlashLength;
        scroll_ -= kScrollStep;
        PlaySound("MenuChange");
    }
    if (Pressed("Down")) {
        previous_ = selected_;
        selected_ = selected_ == kQuit ? kContinue : selected_ + 1;
        downFlash_ = kFlashLength;
        scroll_ += kScrollStep;
        PlaySound("MenuChange");
    }
    if (Pressed("Left") || Pressed("Right") || Pressed("ShoulderL") || Pressed("ShoulderR")) PlaySound("MenuChange");
    if (Pressed("Pause") || Pressed("Shoot")) {
        PlaySound("Rank2BusterShot");
        confirming_ = true;
        confirmTicks_ = 0;
        continueLoads_ = selected_ == kContinue && SavesExist();
    }
}

// Whether a save is there for Continue to load.
bool GUISTitleScreen::SavesExist() {
    SaveManager* saves = GetSaveManager();
    if (!saves) return false;
    saves->ListSaves();
    return !saves->Saves().empty();
}

void GUISTitleScreen::ActOnChoice() {
    // Continue picks a save to go on from, on the load page; with no save
    // to go on from it starts a new game.
    if (selected_ == kContinue && continueLoads_) {
        OpenPauseScreen(false);
        return;
    }
    switch (selected_) {
        case kContinue:
        case kNewGame: {
            EntityManager* entities = GetEntityManager();
            PlayerEntity* player = entities ? entities->GetPlayer() : nullptr;
            if (PlayerProgress* progress = player ? player->Progress() : nullptr) progress->ResetToBaseState();
            GUIManager* gui = GetGUIManager();
            if (auto* select = gui ? gui->Find<GUISLevelSelectScreen>("LevelSelectScreen") : nullptr)
                select->SetNewGame(true);
            SwitchToStageSelect();
            // A level change some script asked for before must not follow
            // the new game into its first stage.
            if (MapManager* maps = GetMapManager()) maps->RequestChange("", false, -1);
            break;
        }
        case kLoadGame:
            OpenPauseScreen(false);
            break;
        case kSettings:
            OpenPauseScreen(true);
            break;
        case kQuit:
            Global().quit = true;
            break;
        default:
            break;
    }
}

void GUISTitleScreen::OpenPauseScreen(bool options) {
    GUIManager* gui = GetGUIManager();
    auto* pause = gui ? gui->Find<GUISPauseScreen>("PauseScreen") : nullptr;
    // The title is visible again, so the pause screen it opened has been
    // closed (or there is none to open): back to the menu rather than
    // opening the same page again, with the choice still highlighted.
    if (!pause || (pauseOpened_ && !gui->IsFocused(pause))) {
        confirming_ = false;
        confirmTicks_ = 0;
        pauseOpened_ = false;
        ticks_ = 0;
        return;
    }
    if (!gui->IsFocused(pause)) {
        pause->SetOptionsRequested(options);
        gui->PushFocus(pause);
    }
    pauseOpened_ = true;
    Hide();
}

// --- Drawing --------------------------------------------------------------------

void GUISTitleScreen::Render() {
    if (!partsLoaded_ || !Global().drawingEnabled) return;
    const float alpha = EffectiveAlpha();
    glPushMatrix();
    glTranslatef(rect_.left, rect_.top, 0.0f);
    Tint(1.0f, alpha);
    if (menuActive_)
        RenderMenu(alpha);
    else
        RenderIntro(alpha);
    Tint(1.0f, alpha);
    RenderChildren();
    if (confirming_ && confirmTicks_ >= kBlackoutFrom) {
        const float black = std::min(1.0f, static_cast<float>(confirmTicks_ - kBlackoutFrom) / kBlackoutTicks);
        glDisable(GL_TEXTURE_2D);
        glColor4f(0.0f, 0.0f, 0.0f, black * alpha);
        DrawVirtualScreenQuad();
        glEnable(GL_TEXTURE_2D);
    }
    Tint(1.0f, alpha);
    glPopMatrix();
}

void GUISTitleScreen::RenderIntro(float alpha) {
    const int32_t t = ticks_;
    if (t < kXPlodeFrom) return;
    if (t < kUnfurlFrom) {
        const int32_t frame = t < kXPlodeHoldFrom ? (t - kXPlodeFrom) / kTicksPerFrame : 30;
        DrawAt(images_.Get(kXPlode0 + static_cast<size_t>(std::min(frame, 30))), 0.0f, 0.0f);
        return;
    }
    DrawAt(images_.Get(kBackground), 0.0f, 0.0f);
    if (t < kShineFrom) {
        const int32_t frame = std::min((t - kUnfurlFrom) / kTicksPerFrame, 40);
        DrawAt(images_.Get(kXUnfurl0 + static_cast<size_t>(frame)), 0.0f, 0.0f);
        const float flash = 1.0f - static_cast<float>(t - kUnfurlFrom) / kFlashTicks;
        if (flash > 0.0f) {
            Tint(1.0f, flash * alpha);
            DrawAt(images_.Get(kFrameFlash), 0.0f, 0.0f);
            Tint(1.0f, alpha);
        }
        return;
    }
    // The shine, then the logo; the menu's background unrolls and springs
    // back to its resting frame while the glow rises and falls.
    const int32_t step = (t - kShineFrom) / kTicksPerFrame;
    DrawAt(step < 17 ? images_.Get(kXShine0 + static_cast<size_t>(step)) : images_.Get(kLogo), 0.0f, 0.0f);
    int32_t bg = step;
    if (bg > 42)
        bg = kMenuBGRest;
    else if (bg > 38)
        bg = 76 - bg;  // 37, 36, 35, 34: back by one frame a step
    DrawAt(images_.Get(kMenuBG0 + static_cast<size_t>(bg)), 0.0f, 0.0f);
    if (t >= kGlowFrom) {
        const int32_t glow = (t - kGlowFrom) / kTicksPerFrame;
        const int32_t frame = glow <= 3 ? glow : 6 - glow;
        if (frame >= 0) DrawAt(images_.Get(kXGlow0 + static_cast<size_t>(frame)), 0.0f, 0.0f);
    }
    const int32_t fadeFrom = kIntroEnd - kBorderFadeTicks;
    if (t > fadeFrom) {
        Tint(1.0f, alpha * std::min(1.0f, static_cast<float>(t - fadeFrom) / kBorderFadeTicks));
        DrawAt(images_.Get(kBorderTop), 0.0f, 0.0f);
        DrawAt(images_.Get(kBorderBot), 0.0f, 0.0f);
        Tint(1.0f, alpha);
    }
}

void GUISTitleScreen::RenderMenu(float alpha) {
    DrawAt(images_.Get(kBackground), 0.0f, 0.0f);
    DrawAt(images_.Get(kLogo), 0.0f, 0.0f);
    DrawAt(images_.Get(kMenuBG0 + kMenuBGRest), 0.0f, 0.0f);
    DrawAt(images_.Get(kBorderTop), 0.0f, 0.0f);
    DrawAt(images_.Get(kBorderBot), 0.0f, 0.0f);
    DrawAt(images_.Get(upFlash_ > 0 ? kButtonTopLight : kButtonTopDark), 0.0f, 0.0f);
    DrawAt(images_.Get(downFlash_ > 0 ? kButtonBotLight : kButtonBotDark), 0.0f, 0.0f);
    RenderEntries(alpha);
    RenderPortrait(alpha);
    Tint(1.0f, alpha);
}

void GUISTitleScreen::RenderEntries(float alpha) {
    const float fade = std::min(1.0f, static_cast<float>(ticks_) / kFadeTicks);
    // A jump over the blank slot scrolls two rows.
    const int32_t jump = std::abs(selected_ - previous_) >= 2 ? 2 : 1;
    const float top = kFirstRowY + 3.0f * static_cast<float>(scroll_ * jump);
    for (int32_t k = 0; k < 5; ++k) {
        const int32_t row = selected_ - 2 + k;
        const int32_t entry = ((row % kSlots) + kSlots) % kSlots;
        if (entry > kQuit) continue;
        const Bitmap* image = images_.Get(kMenu0 + static_cast<size_t>(entry));
        if (!image) continue;
        const float y = top + kRowSpacing * static_cast<float>(k);
        const float light = std::clamp(1.0f - std::fabs(kRestY - y) / 45.0f, 0.0f, 1.0f);
        if (light <= 0.0f) continue;
        Tint(light, light * fade * alpha);
        DrawClipped(*image, kEntryX - static_cast<float>(image->GetWidth()) / 2.0f, y);
    }
}

void GUISTitleScreen::RenderPortrait(float alpha) {
    const float fade = std::min(1.0f, static_cast<float>(ticks_) / kFadeTicks);
    size_t pose = kPlayer0;
    if (confirming_ && confirmTicks_ < kFiringTicks)
        pose = kPlayer0 + 1;
    else if (confirming_ && confirmTicks_ < kRecoilTicks)
        pose = kPlayer0 + 2;
    Tint(1.0f, fade * alpha);
    DrawAt(images_.Get(pose), kPortraitX, kPortraitY);
    if (!confirming_) return;
    DataLibrary* library = GetDataLibrary();
    if (!library) return;
    const bool quiet = library->ErrorsSuppressed();
    library->SetSuppressErrors(true);
    auto* shot = dynamic_cast<CorvelAnimation*>(library->GetEntry(kShotAnimation));
    library->SetSuppressErrors(quiet);
    if (shot) DrawAt(shot->FrameAt(confirmTicks_), kMuzzleX + kShotSpeed * static_cast<float>(confirmTicks_), kMuzzleY);
}
