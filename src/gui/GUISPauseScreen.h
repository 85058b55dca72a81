#pragma once
// "PauseScreen": the in-game menu (status, settings, save and password
// pages), and the title screen's options and load menu. A focus screen:
// pushing it on the GUI focus stack opens it and freezes the world; popping
// it closes it.
//
// Each page is a grid of numbered items linked left, up, right and down in
// the object's navigation table; Shoot, Jump and Enter activate the current
// item (Pause as well on the save and password pages, where it does not
// close the screen). ShoulderL and ShoulderR cycle the pages 0, 4 and 6 in
// a level; the page-arrow item of each page does the same with Left and
// Right.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/GUIBaseObject.h"
#include "gui/GUIImageSet.h"

class Font;

class GUISPauseScreen : public GUIBaseObject {
public:
    GUISPauseScreen();
    ~GUISPauseScreen() override;

    // Looks up the images and the font (at boot).
    void Setup();
    // On the title screen the next opening starts on the settings page
    // (true) or on the save page for loading (false).
    void SetOptionsRequested(bool options);

    void OnFocusPush() override;
    void OnFocusPop() override;
    bool Update(int32_t clickState, int32_t x, int32_t y) override;
    void Render() override;

    void NextPage();
    void PreviousPage();

    // --- Pages and items.
    static constexpr int32_t kStatusPage = 0, kSettingsPage = 4, kSavePage = 6, kPasswordPage = 8;
    // Items per page (the navigation table's size).
    static constexpr int32_t kStatusItems = 16, kSettingsItems = 35, kSaveItems = 8, kPasswordItems = 18;
    // Status items.
    static constexpr int32_t kStaBuster = 0, kStaWeapon0 = 1, kStaTank0 = 9, kStaReturn = 13, kStaEscape = 14,
                             kStaArrows = 15;
    // Settings items: 8 + k and 18 + k are the first and second binding of
    // control k of kBoundControls.
    static constexpr int32_t kSetMode = 0, kSetAspect = 1, kSetFullscreen = 2, kSetFps = 3, kSetStereo = 4,
                             kSetMusic = 5, kSetSound = 6, kSetMaster = 7, kSetFirstBinding = 8,
                             kSetSecondBinding = 18, kSetSave = 28, kSetRevert = 29, kSetDefaults = 30,
                             kSetReturn = 31, kSetEscape = 32, kSetArrows = 33, kSetToTitle = 34;
    // Save items.
    static constexpr int32_t kSavSave = 0, kSavLoad = 1, kSavPassword = 2, kSavToTitle = 3, kSavQuit = 4,
                             kSavResume = 5, kSavStageSelect = 6, kSavArrows = 7;
    // Password items: 0 to 15 the digits (row by row), then these.
    static constexpr int32_t kPasAccept = 16, kPasCancel = 17;

    // The controls whose two bindings the settings page shows and captures.
    static constexpr int kBoundControlCount = 10;
    static constexpr const char* kBoundControls[kBoundControlCount] = {
        "Up", "Down", "Left", "Right", "Jump", "Shoot", "ShoulderL", "Dash", "ShoulderR", "Pause"};

    // Ticks a key-binding capture waits for a key; ticks a page message
    // stays up.
    static constexpr int32_t kCaptureTicks = 180;
    static constexpr int32_t kMessageTicks = 180;
    // The screen's opacity is fadeCounter / kFadeTicks.
    static constexpr int32_t kFadeTicks = 30;

    static constexpr const char* kImageFolder = "Root/Images/GUI/PauseMenu/";
    // Every image the screen looks up, by full library path, in slot order.
    static std::vector<std::string> ImagePaths();

    // Where an item lies on the screen, in virtual-screen pixels (the
    // reticule goes round it). False for an item with no place.
    struct Box {
        float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
    };
    static bool ItemBox(int32_t page, int32_t item, Box& out);
    // The save page's file-list row r (0 to 6).
    static Box FileRowBox(int32_t row);

    // --- State, for tests.
    int32_t Page() const { return page_; }
    int32_t CurrentItem() const { return HasCurrentNav() ? CurrentNavIndex() : -1; }
    int32_t FadeCounter() const { return fadeCounter_; }
    bool IsOpen() const { return open_; }
    bool CloseConsumed() const { return closeConsumed_; }
    int32_t EditItem() const { return editItem_; }
    int32_t CaptureTimer() const { return captureTimer_; }
    int32_t SubTankInUse() const { return subTankInUse_; }
    bool FileListMode() const { return fileListMode_; }
    int32_t FileIndex() const { return fileIndex_; }
    const std::string& PasswordDigits() const { return passwordDigits_; }
    const std::string& ModeName() const { return modeName_; }
    // The message a page shows (a refused capture, a failed save, a refused
    // password) and the page it belongs to; empty when none is up.
    const std::string& Message() const { return message_; }
    int32_t MessagePage() const { return messagePage_; }
    // Goes to `page` now with `item` current, building its item graph at
    // once (tests and the page changes of the next update go through it).
    void ShowPage(int32_t page, int32_t item);

private:
    // Rebuilds the navigation table of the current page.
    void BuildGraph();
    void BuildStatusGraph();
    void BuildSettingsGraph();
    void BuildSaveGraph();
    void BuildPasswordGraph();

    // The page's own update; true when the tick's input was used up (a
    // capture took a key), so nothing else may act on it.
    bool UpdatePage(bool pauseCloses);
    void UpdateStatus(bool activate);
    bool UpdateSettings(bool activate);
    void UpdateSave(bool activate);
    void UpdatePassword(bool activate);
    // The page-arrow item: Left alone goes back, Right alone on.
    void PageArrows(int32_t backItem, int32_t onItem);
    // One tick of a sub tank being emptied into health.
    void StepSubTank();

    void StartCapture(int32_t item);
    // True when the capture ended in this tick.
    bool UpdateCapture();
    void EndCapture();
    // Sets binding `item` to the codes unless the menus' controls would be
    // left without a binding; then the old one stays and the page says why.
    bool TryBinding(int32_t item, int32_t key, int32_t mouseButton, int32_t joyCode);
    void ChangeEditedItem(int32_t step);
    void RefreshDisplayModes();

    void SaveSelected();
    void LoadSelected();
    void ApplyPassword();
    // The number of entries the file list shows: the saves, plus "Create new
    // save" first when saving.
    int32_t FileEntries() const;
    bool Loading() const;

    // Takes the screen off the focus stack (which closes it).
    void Close();
    void ShowMessage(const std::string& text, int32_t page);

    void RenderStatus();
    void RenderSettings();
    void RenderSave();
    void RenderPassword();
    void RenderReticule(const Box& box);
    void RenderCurrentReticule();
    void RenderMessage(float y);
    void DrawImage(size_t slot, float x, float y);
    void DrawDigit(int digit, float x, float y);
    void DrawLabel(float x, float y, const char* text);
    float LabelWidth(const char* text) const;

    int32_t page_ = 0;
    int32_t fadeCounter_ = 0, fadeStep_ = 1;
    bool closeConsumed_ = false;
    GUIImageSet images_;
    std::unique_ptr<Font> uiFont_;
    int32_t editItem_ = -1;
    int32_t modeIndex_ = 0;
    std::string modeName_;
    std::vector<std::string> modeNames_;
    bool rebuild_ = true;
    int32_t preselect_ = 0;
    int32_t captureTimer_ = 0;
    int32_t captureItem_ = -1;
    int32_t subTankInUse_ = -1;
    int32_t subTankPacer_ = 0;
    bool fileListHint_ = true;
    bool fileListMode_ = false;
    int32_t fileIndex_ = 0;
    std::string passwordDigits_ = std::string(16, '0');

    bool optionsRequested_ = false;
    bool open_ = false;
    std::string message_;
    int32_t messageTimer_ = 0;
    int32_t messagePage_ = -1;
};
