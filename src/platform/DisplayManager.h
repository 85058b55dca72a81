#pragma once
// Owns the window and the OpenGL state the renderers rely on: the display
// modes, the letter-boxed viewport that maps the 480x360 virtual screen onto
// the window, and the projection set up around every frame.

#include <allegro5/allegro.h>

#include <cstdint>
#include <string>
#include <vector>

struct DisplayMode {
    int32_t width = 0;
    int32_t height = 0;
    int32_t format = 0;
    std::string name = "ERROR";
};

struct Viewport {
    int32_t x = 0, y = 0, w = 0, h = 0;
};

// The viewport for a window. Letter-box mode keeps the virtual aspect ratio
// with bars; whole-number mode ("ForceDirectAspectRatios") centres the
// largest whole multiple of the virtual screen that fits with room to spare.
// `reportedW/H` receive what the rest of the program sees as the viewport
// size.
Viewport ComputeViewportFor(int32_t windowW, int32_t windowH, int32_t virtualW, int32_t virtualH,
                            bool wholeNumberScaling, int32_t* reportedW, int32_t* reportedH);

class DisplayManager {
public:
    // Enumerates the modes and opens the window (no window when headless).
    // On failure prints why and sets the global quit flag.
    DisplayManager();
    ~DisplayManager();
    DisplayManager(const DisplayManager&) = delete;
    DisplayManager& operator=(const DisplayManager&) = delete;

    bool IsFullscreen() const { return fullscreen_; }
    int GetModeCount() const { return static_cast<int>(modeCount_); }
    DisplayMode GetMode(int index) const;

    // Recomputes the viewport from the window size (every frame).
    void ComputeViewport();
    const Viewport& GetViewport() const { return viewport_; }
    void BeginVirtualProjection();
    void EndVirtualProjection();

    // OpenGL 2.0 entry points and the six shader programs (windowed runs).
    void FetchEntryPoints();
    void BuildShaders();

    // Ends a frame: keeps a copy of the back buffer when a screenshot was
    // asked for (the front buffer reads back black), then flips.
    void PresentFrame();
    // Writes the last kept frame to `path` as a PNG. False when there is no
    // frame or the file could not be written.
    bool SaveLastFrame(const std::string& path);

private:
    std::vector<DisplayMode> modes_;
    int32_t modeCount_ = 0;
    int32_t currentMode_ = 0;
    bool fullscreen_ = false;
    Viewport viewport_;
    ALLEGRO_BITMAP* lastFrame_ = nullptr;
    std::vector<unsigned char> pixels_;
};
