/*
 * Fake progress and a fake player for the pause screen's tests. ProgressPlayer owns both a
 * FakeGauges and a FakeProgress, and the progress keeps a pointer to those same gauges, so weapon
 * selection and ownership set through the progress show up in the gauges. TakeProgressRecord and
 * ApplyPassword copy the sub-tank, heart, upgrade and flag fields into and out of a
 * ProgressRecord; `tanks` and `packs` stay outside that round trip.
 */
#pragma once
// Stand-ins for the pause screen's tests: the health bars' plain-number
// gauges, progress kept as plain numbers beside them, and a player that
// hands out both.

#include <algorithm>
#include <cstdint>

#include "entity/PlayerEntity.h"
#include "gui/HealthBarFakes.h"
#include "support/InertProgress.h"

namespace pause_screen_fakes {

using health_bar_fakes::FakeGauges;

// Tanks and bits as plain numbers; weapon choices go to the gauges, as the
// player's own do.
class FakeProgress : public InertProgress {
public:
    explicit FakeProgress(FakeGauges* gauges) : gauges_(gauges) {}

    int32_t tanks = 0;
    float fills[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    uint16_t heartBits = 0, subBits = 0;
    uint8_t upgradeBits = 0;
    uint16_t progressFlags = 0;
    int32_t packs = 0;

    // Sub and heart bits are narrowed to 8 bits, so any bit above 7 is left out of the record; all
    // four fills are copied, whatever `tanks` is.
    ProgressRecord TakeProgressRecord() const override {
        ProgressRecord r;
        r.subTankBits = static_cast<uint8_t>(subBits);
        std::copy(fills, fills + 4, r.subTankFills);
        r.heartTankBits = static_cast<uint8_t>(heartBits);
        r.upgradeBits = upgradeBits;
        r.progressFlags = progressFlags;
        return r;
    }
    void ApplyPassword(const ProgressRecord& r) override {
        subBits = r.subTankBits;
        std::copy(r.subTankFills, r.subTankFills + 4, fills);
        heartBits = r.heartTankBits;
        upgradeBits = r.upgradeBits;
        progressFlags = r.progressFlags;
    }
    int32_t GetSubTanksOwned() const override { return tanks; }
    // Any index outside 0 to 3 reads as an empty tank.
    float GetSubTankFill(int i) const override { return i >= 0 && i < 4 ? fills[i] : 0.0f; }
    void DrainSubTank(int32_t index, int32_t units) override {
        // One unit is 1/28 of a tank, and a fill never goes below zero: draining 7 units from 0.5
        // leaves 0.25. Indexes at or past `tanks` are ignored.
        if (index >= 0 && index < tanks) fills[index] = std::max(0.0f, fills[index] - static_cast<float>(units) / 28.0f);
    }
    // Counts each call, then pours the owned tanks' total into the front tanks, up to 1 each:
    // fills of 0.5, 0.3 and 0.9 become 1, 0.7 and 0.
    void PackSubTanks() override {
        ++packs;
        float total = 0.0f;
        for (int i = 0; i < tanks; ++i) total += fills[i];
        for (int i = 0; i < tanks; ++i) {
            fills[i] = std::min(1.0f, total);
            total -= fills[i];
        }
    }
    uint16_t GetHeartTankBits() const override { return heartBits; }
    void SetHeartTankBits(uint16_t bits) override { heartBits = bits; }
    uint16_t GetSubTankBits() const override { return subBits; }
    void SetSubTankBits(uint16_t bits) override { subBits = bits; }
    void SelectWeapon(int32_t slot) override { gauges_->selected = slot; }
    void SetWeaponOwned(int32_t slot, bool owned) override {
        if (slot >= 0 && slot < PlayerGauges::kWeaponSlots) gauges_->owned[slot] = owned;
    }
    bool HasUpgrade(int32_t number) const override {
        // Upgrade n is bit n-1, so upgrade 3 is the value 4; numbers outside 1 to 5 never count as
        // owned.
        return number >= 1 && number <= 5 && (upgradeBits >> (number - 1)) & 1;
    }
    void ToggleUpgrade(int32_t number) override {
        if (number >= 1 && number <= 5) upgradeBits ^= static_cast<uint8_t>(1 << (number - 1));
    }

private:
    FakeGauges* gauges_;
};

class ProgressPlayer : public PlayerEntity {
public:
    PlayerGauges* Gauges() override { return &gauges; }
    PlayerProgress* Progress() override { return &progress; }

    FakeGauges gauges;
    // Holds the address of this player's own gauges, so the pointer stays valid for as long as the
    // player exists.
    FakeProgress progress{&gauges};
};

}  // namespace pause_screen_fakes
