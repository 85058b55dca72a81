#pragma once
// Screen changes: the last frame freezes and darkens to black, an executor
// carries out the change while the screen is black (one tick), then the new
// scene fades in. Both gears tick it and draw it last.

#include <cstdint>
#include <memory>

#include "core/RootExecutor.h"

struct lua_State;

class TransitionManager {
public:
    enum Phase : int32_t { kIdle = 0, kCapture = 1, kFadeOut = 2, kAct = 3, kFadeIn = 4, kFinish = 5 };

    TransitionManager();
    ~TransitionManager();
    TransitionManager(const TransitionManager&) = delete;
    TransitionManager& operator=(const TransitionManager&) = delete;

    // Starts (or restarts) a transition that runs `executor` while the screen
    // is black, handed over. Nothing happens for null. Called while an
    // executor is running (the executor itself starts the next transition),
    // the running one is left alone and the new one starts once it has
    // returned.
    void Start(std::unique_ptr<RootExecutor> executor);
    // The same with an executor that stays its owner's (a caused
    // transition's inner one): one destroyed before it has run is forgotten
    // instead of run.
    void StartBorrowed(RootExecutor* executor);
    // The fade's share per tick when none is set, and the slowest a script
    // may ask for: each fade then reaches its end within 600 ticks (ten
    // seconds), plus one for the float sum's rounding.
    static constexpr float kDefaultFadeSpeed = 0.1f;
    static constexpr float kMinFadeSpeed = 1.0f / 600.0f;
    // Values of 0 or less and NaN become kDefaultFadeSpeed; positive values
    // below kMinFadeSpeed become kMinFadeSpeed.
    void SetFadeSpeeds(float out, float in);
    // The screen is covered: the gears draw nothing but the transition.
    bool Covers() const { return phase_ == kFadeOut || phase_ == kAct; }

    // A capture whose tick has passed without a drawn frame (a window that
    // falls behind skips frames) is given up here, so the fade starts on the
    // same tick as when the frame was drawn.
    void Update();
    // Drawing off still moves a pending capture on, so headless runs pass
    // through the same phases tick for tick as windowed ones.
    void Render();

    int32_t GetPhase() const { return phase_; }
    float GetFade() const { return fade_; }
    float GetFadeOutSpeed() const { return fadeOutSpeed_; }
    float GetFadeInSpeed() const { return fadeInSpeed_; }
    RootExecutor* GetExecutor() const { return executor_.Get(); }

    // The executor a script is setting up between TM_SetupTransition and
    // TM_ExecTransition: owned here so nothing leaks when the script never
    // executes it.
    RootExecutor* BeginSetup(std::unique_ptr<RootExecutor> executor);
    RootExecutor* GetSetup() const { return setup_.get(); }
    std::unique_ptr<RootExecutor> TakeSetup() { return std::move(setup_); }

private:
    // An executor owned here, or one borrowed from its owner.
    struct Held {
        std::unique_ptr<RootExecutor> owned;
        RootExecutor* borrowed = nullptr;
        RootExecutor* Get() const { return owned ? owned.get() : borrowed; }
    };
    static void ObjectDestroyed(void* context, class RootObject* object);
    void Begin(Held next);
    void CaptureFrame();
    void DrawCapture() const;

    Held executor_;
    int32_t phase_ = kIdle;
    float fade_ = 0.0f;
    float fadeOutSpeed_ = kDefaultFadeSpeed;
    float fadeInSpeed_ = kDefaultFadeSpeed;
    uint32_t captureTexture_ = 0;
    // The tick whose frame the capture takes: the one the transition began
    // in, or the next when that tick's frame was already drawn (a start
    // between ticks, or before the first).
    uint32_t captureTick_ = 0;
    // The tick of the last frame drawn.
    uint32_t lastRenderTick_ = 0;

    // Set while the executor's action runs.
    bool running_ = false;
    // A transition started during the action, begun after it.
    Held queued_;
    std::unique_ptr<RootExecutor> setup_;
};

// The TM_ script family, acting on the transition manager in `manager`.
void RegisterTransitionFunctions(lua_State* L, TransitionManager* const* manager);
