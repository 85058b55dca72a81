#pragma once
// How an enemy draws: a table of animations with the current index, frame,
// facing, offsets, palette, overlays, rotation and tints. The enemy chooses
// the index and facing each tick (its handlers, or an override from a
// script); the appearance counts the ticks spent on the index and draws the
// frame that count gives.
//
// The animations are the data library's: a slot keeps the path it was
// given and finds the animation there again whenever any animation has
// been destroyed since it last looked (and while its path names none), so
// a purge of the library never leaves a slot pointing at a freed
// animation, and an animation registered at the path again is found.
//
// Puppet mode (skeletal enemies) has no runtime in this engine: switching
// it on stops the frame drawing, the puppet parts report nothing and it
// adds no hitboxes.

#include <cstdint>
#include <string>
#include <vector>

#include "core/RootObject.h"
#include "physics/Hitbox.h"

class Bitmap;
class CorvelAnimation;
class Enemy;

class EnemyAppearance : public RootObject {
public:
    // Direction facings, as the handlers and the hitbox table number them.
    static constexpr int32_t kFacingNone = -1;
    static constexpr int32_t kFacingLeft = 0;
    static constexpr int32_t kFacingRight = 1;
    // "AnimationsTotal" above this is refused: no enemy has nearly as many,
    // and each slot costs memory.
    static constexpr int32_t kMaxAnimations = 4096;
    static constexpr int32_t kMaxOverlays = 256;

    explicit EnemyAppearance(Enemy& owner);
    ~EnemyAppearance() override;

    // "Left" 0, "Right" 1, anything else kFacingNone (the caller says so).
    static int32_t FacingFromText(const char* text);

    // --- The animation table.
    // n empty slots (none for n <= 0); the current index becomes 0. False,
    // changing nothing, above kMaxAnimations.
    bool SetAnimationCount(int32_t n);
    int32_t GetAnimationCount() const { return static_cast<int32_t>(slots_.size()); }
    // Stores the animation found at `path` (which the caller has checked is
    // one) in slot `index`; ignored outside the table.
    void SetAnimation(int32_t index, const std::string& path);
    // The animation in slot `index`, null when the index is outside the
    // table, the slot is empty or no animation is at its path any more.
    CorvelAnimation* GetAnimation(int32_t index) const;
    // Drawing offset of one animation on top of the draw offset; ignored
    // outside the table.
    void SetAnimationOffset(int32_t index, float x, float y);

    // -1 is ignored; an index outside the table warns and changes nothing.
    void SetAnimationIndex(int32_t index);
    int32_t GetAnimationIndex() const { return currentIndex_; }
    int32_t GetPreviousAnimationIndex() const { return previousIndex_; }
    // 0 left, 1 right; -1 changes nothing. A facing different from the
    // current one toggles the horizontal flip (the first facing set does
    // too: content draws its art for the flip that gives).
    void SetDirectionFacing(int32_t facing);
    int32_t GetDirectionFacing() const { return facing_; }
    bool GetHorizontalFlip() const { return flip_; }
    void SetHorizontalFlip(bool on) { flip_ = on; }

    // The frame shown after the next step (Enemy_OverrideAppearance); with
    // `hold` that step does not advance the tick count, so a script that
    // asks every tick keeps the frame.
    void ShowFrame(int32_t frame, bool hold);
    // The frame of the current animation on show: the one ShowFrame asked
    // for until the next step, else the one the tick count gives. -1 when
    // the current slot holds no animation.
    int32_t ShownFrame() const;
    // Ticks spent on the current index.
    int32_t GetFrameCounter() const { return frameCounter_; }

    // --- Look.
    // The damaged look.
    void SetHighlight(bool on) { highlight_ = on; }
    bool GetHighlight() const { return highlight_; }
    void SetAlpha(float alpha) { alpha_ = alpha; }
    float GetAlpha() const { return alpha_; }
    void SetRotation(float degrees) { rotation_ = degrees; }
    float GetRotation() const { return rotation_; }
    void SetDrawOffset(float x, float y) {
        drawOffsetX_ = x;
        drawOffsetY_ = y;
    }
    void GetDrawOffset(float& x, float& y) const {
        x = drawOffsetX_;
        y = drawOffsetY_;
    }
    // Draws through the palette registered at `path`, with its swap set
    // `setName`, looked up when drawn.
    void SetPalette(const std::string& path, const std::string& setName) {
        palettePath_ = path;
        paletteSet_ = setName;
    }
    void SetPanicAnimation(int32_t index) { panicAnimation_ = index; }
    int32_t GetPanicAnimation() const { return panicAnimation_; }

    // --- Overlays: animation frames drawn over the main one.
    // Discards the old ones; `count` is clamped to 0..kMaxOverlays. New
    // overlays show nothing.
    void AllocateOverlays(int32_t count);
    int32_t GetOverlayCount() const { return static_cast<int32_t>(overlays_.size()); }
    enum class OverlayResult { kSet, kNoSlot, kBadAnimation };
    // A slot outside the overlays is ignored (kNoSlot); an animation index
    // outside the table changes nothing (kBadAnimation).
    OverlayResult SetOverlay(int32_t slot, int32_t index, int32_t frame);

    // --- Puppet mode.
    // "Goblin" and "DragonTank" switch puppet mode on (after a trace line
    // naming the preset); any other name is false and changes nothing.
    bool BootPuppet(const char* preset);
    bool GetPuppetMode() const { return puppetMode_; }
    void SetPuppetAnimation(const std::string& name) { puppetAnimation_ = name; }
    void SetPuppetAnimationPercent(float percent) { puppetPercent_ = percent; }
    float GetPuppetAnimationPercent() const { return puppetPercent_; }

    // --- Each tick, from the enemy's update after the box moved: advances
    // the tick count (restarted when the index changed), or keeps it once
    // for a held frame. The box is not kept: drawing reads the owner's
    // position when it draws.
    void Step(const HitboxRecord& ownerBox);

    // The frame and overlays at the owner's position plus the offsets,
    // inside the camera transform.
    void Render();

private:
    struct Slot {
        std::string path;
        float offsetX = 0.0f, offsetY = 0.0f;
    };
    struct Overlay {
        int32_t index = -1;
        int32_t frame = 0;
    };
    // Looks the slots' animations up again when animations died since.
    void Resolve() const;
    // The frame and the overlays, at the origin the caller translated to.
    void DrawLayers(Bitmap* frame, int flip) const;

    Enemy& owner_;
    // A frame asked for by ShowFrame, shown from the next step on; with a
    // hold, that step keeps the tick count.
    bool framePending_ = false;
    bool holdPending_ = false;
    bool showingHeld_ = false;
    int32_t heldFrame_ = 0;
    int32_t currentIndex_ = -1;
    int32_t previousIndex_ = -1;
    // The index the last step counted ticks for.
    int32_t steppedIndex_ = -1;
    std::vector<Slot> slots_;
    mutable std::vector<CorvelAnimation*> resolved_;
    mutable uint32_t resolvedEpoch_ = 0;
    float drawOffsetX_ = 0.0f, drawOffsetY_ = 0.0f;
    int32_t frameCounter_ = 0;
    int32_t facing_ = kFacingNone;
    bool flip_ = false;
    int32_t panicAnimation_ = -1;
    float rotation_ = 0.0f;
    float alpha_ = 1.0f;
    bool highlight_ = false;
    std::string palettePath_, paletteSet_;
    std::vector<Overlay> overlays_;
    bool puppetMode_ = false;
    std::string puppetAnimation_;
    float puppetPercent_ = 0.0f;
};

// Lua families Enemy_Appearance_ (with Enemy_AllocateOverlays and
// Enemy_SetOverlay), acting on the active enemy.
struct lua_State;
void RegisterEnemyAppearanceFunctions(lua_State* L);
