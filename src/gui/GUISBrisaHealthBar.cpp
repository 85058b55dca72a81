#include "gui/GUISBrisaHealthBar.h"

#include <GL/gl.h>

#include <algorithm>

#include "core/GlobalState.h"
#include "entity/EntityManager.h"
#include "entity/PlayerEntity.h"
#include "entity/PlayerGauges.h"
#include "resource/Bitmap.h"
#include "world/MapManager.h"

namespace {

// Image slots, in the order of ImagePaths.
enum : size_t {
    kTop, kMiddle, kBottom, kTickHealth, kTickHealthA, kWeaponBar, kCap, kBarIconBuster,
    kBarIcon0,                       // 8 bar icons, by weapon slot
    kTick0 = kBarIcon0 + 8,          // 8 energy ticks, by weapon slot
    kBracketLNorm = kTick0 + 8, kBracketLPressed, kBracketRNorm, kBracketRPressed, kBusterNorm, kBusterSel,
    kStripNorm0,                     // 4 each, strip slots 0 to 3
    kStripSel0 = kStripNorm0 + 4,
    kStripBar0 = kStripSel0 + 4,
    kImageCount = kStripBar0 + 4,
};

constexpr int32_t kPressedTicks = 30;
constexpr int32_t kHealthRefillPace = 5;
constexpr int32_t kChargeBlinkAt = 180;
constexpr int32_t kLowHealth = 3;
// The tank presentations: the effect at 35, the end at 45.
constexpr int32_t kTankEffectAt = 35, kTankEnd = 45;
// The energy bar is 28 units tall whatever a weapon holds (56 with the Ammo
// upgrade): energy is shown as its share of the maximum.
constexpr int32_t kBarUnits = 28;
constexpr int32_t kStripSegments = 15;
// Ticks drawn at most: a value a script made up (a "Lying Health" of a
// million, say) must not stall the frame; 1000 ticks reach far above any
// screen.
constexpr int32_t kMaxTicksDrawn = 1000;

PlayerGauges* CurrentGauges() {
    EntityManager* entities = GetEntityManager();
    PlayerEntity* player = entities ? entities->GetPlayer() : nullptr;
    return player ? player->Gauges() : nullptr;
}

bool ValidSlot(int32_t slot) { return slot >= 0 && slot < PlayerGauges::kWeaponSlots; }

// A weapon's energy as ticks of the 28-unit bar; -1 when it has none.
int32_t BarValue(int32_t energy, int32_t maxEnergy) {
    if (energy < 0 || maxEnergy <= 0) return -1;
    return static_cast<int32_t>(static_cast<int64_t>(std::min(energy, maxEnergy)) * kBarUnits / maxEnergy);
}

// With the buster selected, weapon energy goes round the owned weapons that
// are not full, one unit each per pass, until it is used up or all are full.
void SpreadEnergy(PlayerGauges& gauges, int32_t amount) {
    while (amount > 0) {
        bool added = false;
        for (int32_t slot = 0; slot < PlayerGauges::kWeaponSlots && amount > 0; ++slot) {
            if (!gauges.WeaponOwned(slot)) continue;
            const int32_t energy = gauges.WeaponEnergy(slot);
            if (energy < 0 || energy >= gauges.WeaponMaxEnergy(slot)) continue;
            gauges.SetWeaponEnergy(slot, energy + 1);
            --amount;
            added = true;
        }
        if (!added) break;
    }
}

void SetColour(float alpha) { glColor4f(1.0f, 1.0f, 1.0f, alpha); }

void DrawAt(Bitmap* image, float x, float y) {
    if (image) image->Draw(x, y, 0);
}

}  // namespace

GUISBrisaHealthBar::GUISBrisaHealthBar() = default;

std::vector<std::string> GUISBrisaHealthBar::ImagePaths() {
    const std::string folder = kImageFolder;
    std::vector<std::string> paths;
    paths.reserve(kImageCount);
    for (const char* name : {"Healthbar_Top", "Healthbar_Middle", "Healthbar_Bottom", "Tick_Health", "Tick_HealthA",
                             "WeaponBar", "Cap", "BarIcon_Buster"})
        paths.push_back(name);
    for (const char* word : kBarIconWords) paths.push_back(std::string("BarIcon_") + word);
    for (const char* word : kTickWords) paths.push_back(std::string("Tick_") + word);
    for (const char* name : {"Select_BracketLNorm", "Select_BracketLPressed", "Select_BracketRNorm",
                             "Select_BracketRPressed", "Select_BusterNorm", "Select_BusterSel"})
        paths.push_back(name);
    for (const char* suffix : {"Norm", "Sel", "Bar"})
        for (const char* word : kStripWords) paths.push_back(std::string("Select_") + word + suffix);
    for (std::string& path : paths) path = folder + path;
    return paths;
}

void GUISBrisaHealthBar::LoadImages() {
    images_.Load(ImagePaths());
    imagesLoaded_ = true;
}

// --- Refills ----------------------------------------------------------------------

bool GUISBrisaHealthBar::Update(int32_t clickState, int32_t, int32_t) {
    // The refills count ticks; mouse clicks are not ticks.
    if (clickState != -1) return false;
    PlayerGauges* gauges = CurrentGauges();
    return gauges ? Tick(*gauges) : false;
}

bool GUISBrisaHealthBar::Tick(PlayerGauges& gauges) {
    chargeBlink_ = gauges.BusterCharge() >= kChargeBlinkAt && gauges.HasBusterUpgrade() ? chargeBlink_ + 1 : 0;
    lowHealthBlink_ = gauges.Health() > kLowHealth ? 0 : lowHealthBlink_ + 1;
    if (stripTimer_ > 0) --stripTimer_;
    if (rightPressedTimer_ > 0) --rightPressedTimer_;
    if (leftPressedTimer_ > 0) --leftPressedTimer_;

    const int32_t heal = gauges.HealAmount();
    if (heal > 0) {
        const int32_t health = gauges.Health(), maxHealth = gauges.MaxHealth();
        if (health < maxHealth) {
            ++refillPacer_;
            if (refillPacer_ % kHealthRefillPace != 0) return false;
            gauges.PlayGaugeSound("HealthRecover");
            gauges.SetHealth(health + 1);
            // What is left is worked out again from what was missing, so a
            // heal larger than the gap stops once the bar is full.
            gauges.SetHealAmount(std::min(maxHealth - health, heal) - 1);
            return true;
        }
        // Already full: the whole heal goes into the sub tanks.
        gauges.FillSubTanks(heal);
        gauges.SetHealAmount(0);
        return false;
    }

    const int32_t energy = gauges.WeaponEnergyAmount();
    if (energy > 0) {
        const int32_t selected = gauges.SelectedWeapon();
        if (!ValidSlot(selected)) {
            SpreadEnergy(gauges, energy);
            gauges.SetWeaponEnergyAmount(0);
            return false;
        }
        gauges.SetWeaponEnergy(selected, gauges.WeaponEnergy(selected) + 1);
        gauges.SetWeaponEnergyAmount(energy - 1);
        gauges.PlayGaugeSound("HealthRecover");
        return true;
    }

    const int32_t heart = gauges.HeartTankTimer();
    if (heart != -1) {
        const int32_t next = heart + 1;
        if (next == kTankEffectAt) gauges.SetMaxHealth(gauges.MaxHealth() + 2);
        gauges.SetHeartTankTimer(next >= kTankEnd ? -1 : next);
        return true;
    }
    const int32_t sub = gauges.SubTankTimer();
    if (sub != -1) {
        const int32_t next = sub + 1;
        if (next == kTankEffectAt) gauges.AddSubTank();
        gauges.SetSubTankTimer(next >= kTankEnd ? -1 : next);
        return true;
    }
    refillPacer_ = 0;
    return false;
}

bool GUISBrisaHealthBar::RefillPending(const PlayerGauges& gauges) {
    return gauges.HealAmount() > 0 || gauges.WeaponEnergyAmount() > 0 || gauges.HeartTankTimer() != -1 ||
           gauges.SubTankTimer() != -1;
}

void GUISBrisaHealthBar::FinishRefillsAtOnce(PlayerGauges& gauges) {
    const int32_t heal = gauges.HealAmount();
    if (heal > 0) {
        const int32_t missing = std::max(0, gauges.MaxHealth() - gauges.Health());
        const int32_t added = std::min(missing, heal);
        if (added > 0) gauges.SetHealth(gauges.Health() + added);
        if (heal > added) gauges.FillSubTanks(heal - added);
        gauges.SetHealAmount(0);
    }
    const int32_t energy = gauges.WeaponEnergyAmount();
    if (energy > 0) {
        const int32_t selected = gauges.SelectedWeapon();
        if (ValidSlot(selected)) {
            const int32_t now = std::max(0, gauges.WeaponEnergy(selected));
            const int32_t room = std::max(0, gauges.WeaponMaxEnergy(selected) - now);
            gauges.SetWeaponEnergy(selected, now + std::min(room, energy));
        } else {
            SpreadEnergy(gauges, energy);
        }
        gauges.SetWeaponEnergyAmount(0);
    }
    // A presentation past its effect has granted it already.
    const int32_t heart = gauges.HeartTankTimer();
    if (heart != -1) {
        if (heart < kTankEffectAt) gauges.SetMaxHealth(gauges.MaxHealth() + 2);
        gauges.SetHeartTankTimer(-1);
    }
    const int32_t sub = gauges.SubTankTimer();
    if (sub != -1) {
        if (sub < kTankEffectAt) gauges.AddSubTank();
        gauges.SetSubTankTimer(-1);
    }
}

// --- Drawing ----------------------------------------------------------------------

void GUISBrisaHealthBar::Render() {
    MapManager* maps = GetMapManager();
    if (suppressed_ || (maps && maps->IsHealthBarSuppressed())) return;
    const PlayerGauges* gauges = CurrentGauges();
    if (!gauges) return;
    if (!imagesLoaded_) LoadImages();
    if (!Global().drawingEnabled) return;

    const float alpha = EffectiveAlpha();
    SetColour(alpha);
    glPushMatrix();
    glTranslatef(16.0f, 16.0f, 0.0f);
    DrawFrameAndTicks(*gauges, alpha);
    DrawWeaponEnergy(*gauges, alpha);
    glPopMatrix();
    // The strip stands in screen pixels, right of the bars.
    DrawStrip(*gauges, alpha);
    SetColour(alpha);
}

void GUISBrisaHealthBar::DrawFrameAndTicks(const PlayerGauges& gauges, float alpha) {
    const int32_t maxHealth = gauges.MaxHealth();
    Bitmap* top = images_.Get(kTop);
    Bitmap* middle = images_.Get(kMiddle);
    Bitmap* bottom = images_.Get(kBottom);
    Bitmap* tick = images_.Get(kTickHealth);
    Bitmap* icon = images_.Get(kBarIconBuster);
    if (top && middle && bottom && tick && icon) {
        // The frame is laid out for 28 units and shifted down as the bar is
        // shorter (up as it is longer), so longer bars grow upwards from a
        // bottom that stays put.
        const float m3 = 3.0f * static_cast<float>(maxHealth);
        glPushMatrix();
        glTranslatef(0.0f, static_cast<float>(28 - maxHealth) * 3.0f, 0.0f);
        top->Draw(0.0f, 0.0f, 0);
        DrawImageStretched(*middle, 2.0f, 33.0f, 18.0f, m3 + 2.0f);
        bottom->Draw(0.0f, m3 - 15.0f, 0);
        icon->Draw(3.0f, m3 + 15.0f, 0);
        glPopMatrix();
        glTranslatef(0.0f, -33.0f, 0.0f);
    }

    Bitmap* flash = images_.Get(kTickHealthA);
    if (!tick || !flash) return;
    // The first tick lies at (21, 107) on the screen whatever the maximum.
    const int32_t shown = shownHealth_ != -1 ? shownHealth_ : gauges.Health();
    const int32_t count = std::clamp(shown, 0, kMaxTicksDrawn);
    for (int32_t k = 0; k < count; ++k) tick->Draw(5.0f, 124.0f - 3.0f * static_cast<float>(k), 0);
    // The warning flash follows the real health, whatever is shown.
    if (gauges.Health() > kLowHealth) return;
    const int32_t phase = lowHealthBlink_ % 30;
    if (phase <= 5) return;
    SetColour(alpha * (1.0f - static_cast<float>(phase - 5) / 25.0f));
    for (int32_t k = 0; k < count; ++k) flash->Draw(5.0f, 124.0f - 3.0f * static_cast<float>(k), 0);
    SetColour(alpha);
}

void GUISBrisaHealthBar::DrawWeaponEnergy(const PlayerGauges& gauges, float alpha) {
    const int32_t selected = gauges.SelectedWeapon();
    if (!ValidSlot(selected)) return;
    const int32_t energy = gauges.WeaponEnergy(selected), maxEnergy = gauges.WeaponMaxEnergy(selected);
    const int32_t units = BarValue(energy, maxEnergy);
    if (units < 0) return;

    if (Bitmap* bar = images_.Get(kWeaponBar)) {
        bar->Draw(20.0f, 28.0f, 0);
        if (gauges.WeaponEmptyTimer() != -1) {
            // Red over the bar's well while an empty weapon was just fired.
            glDisable(GL_TEXTURE_2D);
            glColor4f(1.0f, 0.0f, 0.0f, alpha);
            glBegin(GL_QUADS);
            glVertex2f(28.0f, 37.0f);
            glVertex2f(36.0f, 37.0f);
            glVertex2f(36.0f, 122.0f);
            glVertex2f(28.0f, 122.0f);
            glEnd();
            glEnable(GL_TEXTURE_2D);
            SetColour(alpha);
        }
    }

    Bitmap* tick = images_.Get(kTick0 + static_cast<size_t>(selected));
    if (!tick) return;
    // While the charge blinks, the ticks a charged shot would take show
    // their whole image.
    int32_t blinkFrom = units;
    if (chargeBlink_ % 6 >= 4) {
        const int32_t after = BarValue(std::max(0, energy - gauges.WeaponChargedCost(selected)), maxEnergy);
        blinkFrom = std::max(0, after);
    }
    const int32_t count = std::min(units, kMaxTicksDrawn);
    for (int32_t k = 0; k < count; ++k) {
        const float y = 118.0f - 3.0f * static_cast<float>(k);
        DrawImageRegion(*tick, 1.0f, 1.0f, 7.0f, 3.0f, 28.0f, y, 34.0f, y + 2.0f);
        if (k >= blinkFrom) DrawImageRegion(*tick, 0.0f, 0.0f, 8.0f, 4.0f, 27.0f, y - 1.0f, 35.0f, y + 3.0f);
    }
}

void GUISBrisaHealthBar::DrawStrip(const PlayerGauges& gauges, float alpha) {
    if (stripTimer_ <= 0) return;
    // Full for most of its time, fading out over its last 30 ticks.
    const float strip = alpha * std::min(1.0f, static_cast<float>(stripTimer_) / 30.0f);
    SetColour(strip);
    auto pressedOverlay = [&](Bitmap* image, int32_t timer, float x) {
        if (!image || timer <= 0) return;
        SetColour(strip * static_cast<float>(timer) / static_cast<float>(kPressedTicks));
        image->Draw(x, 8.0f, 0);
        SetColour(strip);
    };

    DrawAt(images_.Get(kBracketLNorm), 64.0f, 8.0f);
    pressedOverlay(images_.Get(kBracketLPressed), leftPressedTimer_, 64.0f);
    const int32_t selected = gauges.SelectedWeapon();
    DrawAt(images_.Get(selected == PlayerGauges::kBuster ? kBusterSel : kBusterNorm), 77.0f, 8.0f);

    float x = 119.0f;
    for (int32_t slot = 0; slot < 4; ++slot) {
        if (!gauges.WeaponOwned(slot)) continue;
        const size_t s = static_cast<size_t>(slot);
        DrawAt(images_.Get(slot == selected ? kStripSel0 + s : kStripNorm0 + s), x, 8.0f);
        const int32_t units = BarValue(gauges.WeaponEnergy(slot), gauges.WeaponMaxEnergy(slot));
        int32_t segments = units > 0 ? units * kStripSegments / kBarUnits : 0;
        if (segments == 0 && gauges.WeaponEnergy(slot) > 0) segments = 1;
        if (Bitmap* bar = images_.Get(kStripBar0 + s)) {
            for (int32_t j = 0; j < segments; ++j) {
                const float sx = x + 7.0f + 2.0f * static_cast<float>(j);
                DrawImageRegion(*bar, 0.0f, 0.0f, 1.0f, 2.0f, sx, 25.0f, sx + 1.0f, 27.0f);
            }
        }
        x += 42.0f;
    }
    DrawAt(images_.Get(kBracketRNorm), x - 2.0f, 8.0f);
    pressedOverlay(images_.Get(kBracketRPressed), rightPressedTimer_, x - 2.0f);
}
