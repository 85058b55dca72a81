#include "resource/CorvelAnimation.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "resource/Bitmap.h"

namespace {

// Every animation alive, so a dying bitmap can be taken out of their frames.
std::unordered_set<CorvelAnimation*>& LiveAnimations() {
    static std::unordered_set<CorvelAnimation*> live;
    return live;
}

}  // namespace

CorvelAnimation::CorvelAnimation() {
    type = ObjectType::kAnimation;
    LiveAnimations().insert(this);
}

CorvelAnimation::~CorvelAnimation() { LiveAnimations().erase(this); }

void CorvelAnimation::ForgetBitmap(const Bitmap* bitmap) {
    if (!bitmap) return;
    for (CorvelAnimation* animation : LiveAnimations()) {
        for (Bitmap*& frame : animation->frames_) {
            if (frame == bitmap) frame = nullptr;
        }
    }
}

namespace {

// Truncation toward zero that stays defined for any float: NaN gives 0 and
// values beyond int32 saturate instead of being converted out of range.
int32_t TruncToInt(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483648.0f) return INT32_MAX;
    if (value <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(value);
}

int32_t ClampToInt(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

void CorvelAnimation::SetFrameCount(int32_t n) {
    frameCount_ = std::clamp(n, 0, kMaxFrameCount);
    frames_.assign(static_cast<size_t>(frameCount_), nullptr);
    if (manualTiming_) {
        // Scripts are meant to set the count before switching manual timing
        // on, but when they do it the other way round the durations must
        // still cover every frame, or the lookup would read past them. Kept
        // durations stay; new frames last one tick, as switching manual
        // timing on would have made them. The cycle is then their sum, the
        // only length consistent with manual timing.
        durations_.resize(static_cast<size_t>(frameCount_), 1);
        SumDurations();
    } else {
        totalTicks_ = TruncToInt(static_cast<float>(frameCount_) * ticksPerFrame_);
    }
}

void CorvelAnimation::SetManualTiming(bool on) {
    manualTiming_ = on;
    durations_.clear();
    if (on) durations_.assign(static_cast<size_t>(frameCount_), 1);
}

void CorvelAnimation::SetFrame(int32_t i, Bitmap* bitmap) {
    if (i < 0 || i >= frameCount_) return;
    frames_[static_cast<size_t>(i)] = bitmap;
}

void CorvelAnimation::SetFrame(int32_t i, Bitmap* bitmap, int32_t duration) {
    if (!manualTiming_ || i < 0 || i >= frameCount_) return;
    frames_[static_cast<size_t>(i)] = bitmap;
    durations_[static_cast<size_t>(i)] = duration;
    SumDurations();
}

void CorvelAnimation::SetTicksPerFrame(float ticksPerFrame) {
    // A frame cannot last no time, less than none or an undefined time;
    // scripts write 0 to mean "one tick", and the other meaningless values
    // get the same reading rather than a division by them later.
    if (!(ticksPerFrame > 0.0f)) ticksPerFrame = 1.0f;
    ticksPerFrame_ = ticksPerFrame;
    totalTicks_ = TruncToInt(static_cast<float>(frameCount_) * ticksPerFrame_);
}

int32_t CorvelAnimation::FrameIndexAt(int32_t tick) const {
    // No frames, or frames too short to add up to one tick: nothing shows.
    if (totalTicks_ <= 0) return kNoFrame;
    if (tick < 0) return 0;
    int32_t t = tick % totalTicks_;
    if (!manualTiming_) return TruncToInt(static_cast<float>(t) / ticksPerFrame_);

    // 64-bit so that negative or huge durations cannot overflow the walk.
    int64_t left = t;
    int32_t index = 0;
    int32_t last = std::min(frameCount_, static_cast<int32_t>(durations_.size()));
    while (index < last && left >= durations_[static_cast<size_t>(index)]) {
        left -= durations_[static_cast<size_t>(index)];
        ++index;
    }
    return index;
}

Bitmap* CorvelAnimation::FrameAt(int32_t tick) const { return GetFrame(FrameIndexAt(tick)); }

Bitmap* CorvelAnimation::GetFrame(int32_t i) const {
    if (i < 0 || i >= frameCount_) return nullptr;
    return frames_[static_cast<size_t>(i)];
}

void CorvelAnimation::SumDurations() {
    int64_t sum = 0;
    for (int32_t duration : durations_) sum += duration;
    totalTicks_ = ClampToInt(sum);
}

void DeleteAnimation(RootObject* object) { delete object; }
