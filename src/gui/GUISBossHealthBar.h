#pragma once
// The boss's vertical health bar. Its target is an id looked up each time
// it is drawn, so a target that is gone shows nothing.

#include <cstdint>

#include "gui/GUIBaseObject.h"
#include "gui/GUIImageSet.h"

class GUISBossHealthBar : public GUIBaseObject {
public:
    GUISBossHealthBar();

    // Code 255 (the level loader's reset) clears the target and hides the bar.
    void OnSignal(int32_t code) override;
    void Render() override;

    void SetTarget(int32_t entityId) { targetId_ = entityId; }
    void ClearTarget() { targetId_ = 0; }
    int32_t GetTargetId() const { return targetId_; }

    static constexpr const char* kFramePath = "Root/Images/GUI/Overlay/BossHealthBar";
    static constexpr const char* kChipPath = "Root/Images/GUI/Overlay/HealthChip";
    // The chips a full frame holds; a target with more draws above it.
    static constexpr int32_t kFrameChips = 32;

private:
    int32_t targetId_ = 0;
    GUIImageSet images_;
};
