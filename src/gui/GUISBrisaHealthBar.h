#pragma once
// The player's head-up display: the vertical health bar, the selected
// weapon's energy bar and the weapon-select strip. It also runs the refills
// that pickups start (health one unit every 5 ticks, weapon energy one a
// tick, the heart-tank and sub-tank presentations); the game gear holds the
// world while any of them runs.

#include <cstdint>
#include <string>
#include <vector>

#include "gui/GUIBaseObject.h"
#include "gui/GUIImageSet.h"

class PlayerGauges;

class GUISBrisaHealthBar : public GUIBaseObject {
public:
    GUISBrisaHealthBar();

    bool Update(int32_t clickState, int32_t x, int32_t y) override;
    void Render() override;
    virtual void LoadImages();

    // The value "Lying Health" shows instead of the real health; -1 shows
    // the real one.
    void SetShownHealth(int32_t health) { shownHealth_ = health; }
    int32_t GetShownHealth() const { return shownHealth_; }
    void ShowStrip() { stripTimer_ = 60; }
    void PressedLeft() { leftPressedTimer_ = 30; }
    void PressedRight() { rightPressedTimer_ = 30; }
    void SetSuppressed(bool suppressed) { suppressed_ = suppressed; }
    bool IsSuppressed() const { return suppressed_; }

    // Whether a refill or a tank presentation is pending for `gauges`.
    static bool RefillPending(const PlayerGauges& gauges);
    // Finishes every pending refill and presentation at once, with their
    // full effect: for when no bar runs them (hidden or missing), so the
    // world is never held for good.
    static void FinishRefillsAtOnce(PlayerGauges& gauges);

    // The words that name each weapon slot's images: its bar icon
    // ("BarIcon_" + word), its energy tick ("Tick_" + word) and, for slots 0
    // to 3, its select-strip images ("Select_" + word + "Norm", "Sel", "Bar").
    static constexpr const char* kBarIconWords[8] = {"Moon", "Sonic", "Frost", "Acid",
                                                     "Moon", "Storm", "Chaos", "Rock"};
    static constexpr const char* kTickWords[8] = {"Moon", "Sonic", "Frost", "Acid",
                                                  "Moon", "Prism", "Chaos", "Rock"};
    static constexpr const char* kStripWords[4] = {"Storm", "Sonic", "Frost", "Acid"};
    static constexpr const char* kImageFolder = "Root/Images/GUI/HealthBar/";
    // Every image the bar looks up, by full library path, in slot order.
    static std::vector<std::string> ImagePaths();

    int32_t GetStripTimer() const { return stripTimer_; }
    int32_t GetLeftPressedTimer() const { return leftPressedTimer_; }
    int32_t GetRightPressedTimer() const { return rightPressedTimer_; }
    int32_t GetChargeBlink() const { return chargeBlink_; }
    int32_t GetLowHealthBlink() const { return lowHealthBlink_; }
    int32_t GetRefillPacer() const { return refillPacer_; }
    bool ImagesLoaded() const { return imagesLoaded_; }

private:
    // One tick of the refills and counters; true when a refill step happened.
    bool Tick(PlayerGauges& gauges);
    void DrawFrameAndTicks(const PlayerGauges& gauges, float alpha);
    void DrawWeaponEnergy(const PlayerGauges& gauges, float alpha);
    void DrawStrip(const PlayerGauges& gauges, float alpha);

    int32_t shownHealth_ = -1;
    int32_t refillPacer_ = 0;
    int32_t chargeBlink_ = 0;
    int32_t lowHealthBlink_ = 0;
    bool imagesLoaded_ = false;
    int32_t stripTimer_ = 0;
    int32_t rightPressedTimer_ = 0, leftPressedTimer_ = 0;
    bool suppressed_ = false;
    GUIImageSet images_;
};
