#pragma once
// A sequence of bitmaps with timing, built by scripts (Anim_ family) and
// borrowed by entities, which ask it each tick which bitmap to show.
//
// Timing is either uniform (a possibly fractional number of ticks per frame)
// or manual (an integer duration per frame). One cycle lasts `total ticks`;
// a tick counter past the end wraps around.
//
// The frames are borrowed: the bitmaps belong to the data library, and the
// animation never frees them (a destroyed bitmap leaves its frames empty).

#include <cstdint>
#include <span>
#include <vector>

#include "core/RootObject.h"

class Bitmap;

class CorvelAnimation : public RootObject {
public:
    // FrameIndexAt's answer when there is no cycle to look a tick up in.
    static constexpr int32_t kNoFrame = -1;
    // No content animation comes near this; the cap keeps a mistyped script
    // count from asking for gigabytes of frame slots.
    static constexpr int32_t kMaxFrameCount = 65536;

    CorvelAnimation();
    ~CorvelAnimation() override;

    // Clears every frame of every live animation that shows `bitmap`. The
    // bitmap's destructor calls it: a script may purge images while the
    // animations built from them live on, and those must then show nothing
    // rather than freed memory.
    static void ForgetBitmap(const Bitmap* bitmap);

    // Replaces the frames with `n` empty ones (none for n <= 0, at most
    // kMaxFrameCount) and recomputes the cycle length.
    void SetFrameCount(int32_t n);
    // Drops the durations; switching on gives every frame a duration of 1.
    // The cycle length is left alone: the frames set next with a duration
    // recompute it.
    void SetManualTiming(bool on);
    // Out-of-range indices are ignored.
    void SetFrame(int32_t i, Bitmap* bitmap);
    // Only while manual timing is on; the cycle becomes the sum of the
    // durations.
    void SetFrame(int32_t i, Bitmap* bitmap, int32_t duration);
    // 0, negative and NaN all count as 1.
    void SetTicksPerFrame(float ticksPerFrame);

    // The frame showing at `tick` (negative ticks show frame 0). kNoFrame
    // when the cycle is empty; may also lie past the last frame when the
    // cycle outlasts what the frames cover (the timing mode was switched
    // after the cycle was set), which FrameAt turns into null.
    int32_t FrameIndexAt(int32_t tick) const;
    // The bitmap showing at `tick`, or null.
    Bitmap* FrameAt(int32_t tick) const;
    // Bitmap i, or null when unset or out of range.
    Bitmap* GetFrame(int32_t i) const;

    int32_t GetFrameCount() const { return frameCount_; }
    int32_t GetTotalTicks() const { return totalTicks_; }
    float GetTicksPerFrame() const { return ticksPerFrame_; }
    bool IsManualTiming() const { return manualTiming_; }
    // Empty unless manual timing is on.
    std::span<const int32_t> GetDurations() const { return durations_; }

private:
    void SumDurations();

    int32_t frameCount_ = 0;
    std::vector<Bitmap*> frames_;
    int32_t totalTicks_ = 1;
    float ticksPerFrame_ = 1.0f;
    bool manualTiming_ = false;
    std::vector<int32_t> durations_;
};

// The data library's deletion callback for animations: destroys the
// animation and its arrays, never the bitmaps it shows.
void DeleteAnimation(RootObject* object);

// Lua family Anim_.
struct lua_State;
void RegisterAnimationFunctions(lua_State* L);
