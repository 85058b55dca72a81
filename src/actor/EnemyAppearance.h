#pragma once
// How an enemy draws: a table of animations with the current index, frame,
// facing, offsets, palette, overlays, rotation and tints.

#include <cstdint>

#include "core/RootObject.h"
#include "physics/Hitbox.h"

class Enemy;

class EnemyAppearance : public RootObject {
public:
    explicit EnemyAppearance(Enemy& owner);
    ~EnemyAppearance() override;

    // -1 is ignored; an index outside the table warns and changes nothing.
    void SetAnimationIndex(int32_t index);
    int32_t GetAnimationIndex() const { return currentIndex_; }
    // 0 left, 1 right; -1 changes nothing. A facing different from the
    // current one toggles the horizontal flip.
    void SetDirectionFacing(int32_t facing);
    int32_t GetDirectionFacing() const { return facing_; }
    // The frame shown next step; with `hold` the step keeps it once.
    void ShowFrame(int32_t frame, bool hold);
    // The damaged look.
    void SetHighlight(bool on) { highlight_ = on; }
    void SetAlpha(float alpha) { alpha_ = alpha; }
    void GetDrawOffset(float& x, float& y) const {
        x = drawOffsetX_;
        y = drawOffsetY_;
    }
    // Once a tick from the enemy's update, after the box moved.
    void Step(const HitboxRecord& ownerBox);
    void Render();

private:
    Enemy& owner_;
    int32_t currentIndex_ = -1;
    int32_t facing_ = -1;
    bool highlight_ = false;
    float alpha_ = 1.0f;
    float drawOffsetX_ = 0.0f, drawOffsetY_ = 0.0f;
};
