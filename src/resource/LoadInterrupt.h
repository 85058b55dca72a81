#pragma once
// The loading screen. Thousands of textures go up before the main loop runs;
// every upload ticks this screen (through the upload hook), and it redraws a
// progress bar at most 60 times a second so the window stays alive and shows
// how far start-up has come. Level loading and the credits suppress it so
// nothing of it shows during play.

#include <cstdint>
#include <memory>

#include "resource/Bitmap.h"

class LoadInterrupt {
public:
    LoadInterrupt();
    ~LoadInterrupt();
    LoadInterrupt(const LoadInterrupt&) = delete;
    LoadInterrupt& operator=(const LoadInterrupt&) = delete;

    // Loads the four images from "Data/Graphics/Loading/". Only when all four
    // exist is the screen ready and the upload hook installed (it ticks the
    // program's loading screen, Global().loadInterrupt).
    void LoadImages();
    // Starts a run expecting `expected` ticks (values below 1 count as 1).
    void BeginLoading(int32_t expected);
    // One step of progress; redraws and presents when ready, not suppressed
    // and at least 1/60 s has passed since the last drawn frame.
    void Tick();
    void SetSuppressed(bool suppressed) { suppressed_ = suppressed; }
    bool IsSuppressed() const { return suppressed_; }
    void PrintLoadingReport() const;

    // Draws one frame of the screen at progress t (0..1) into the back
    // buffer, without presenting it.
    void Render(float t);

    bool IsReady() const { return ready_; }
    bool IsActive() const { return active_; }
    int32_t GetTickCount() const { return ticks_; }
    int32_t GetFramesDrawn() const { return framesDrawn_; }
    int32_t GetExpectedTicks() const { return expected_; }
    // The progress the next frame would show: ticks / expected, in 0..1.
    float GetProgress() const;

    // The clock frames are paced by (Allegro's by default); tests step it.
    using Clock = double (*)();
    void SetClock(Clock clock) { clock_ = clock; }

private:
    int32_t ticks_ = 0;
    int32_t framesDrawn_ = 0;
    int32_t expected_ = 1;
    bool active_ = false;
    double lastFrameTime_ = 0.0;
    bool ready_ = false;
    std::unique_ptr<Bitmap> background_;
    std::unique_ptr<Bitmap> readyImage_;
    std::unique_ptr<Bitmap> loading_;
    std::unique_ptr<Bitmap> tick_;
    bool suppressed_ = false;
    Clock clock_;
};
