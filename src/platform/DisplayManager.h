#pragma once
// Owns the window and the OpenGL state the renderers rely on: the display
// modes, the letter-boxed viewport that maps the 480x360 virtual screen onto
// the window, the projection set up around every frame, the six named shader
// programs and a table of GL constants for scripts.

#include <allegro5/allegro.h>

#include <cstdint>
#include <string>
#include <vector>


struct lua_State;

struct DisplayMode {
    int32_t width = 0;
    int32_t height = 0;
    int32_t format = 0;
    std::string name = "ERROR";
};

// Window sizes beyond this are clamped: no display has them, and the
// viewport arithmetic stays in range below it.
constexpr int32_t kMaxWindowSize = 16384;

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

// Maps a window position to the virtual screen through `viewport`: the bar
// in front of it is taken off and the rest scaled, so the viewport's corners
// land on the virtual screen's corners (points on the bars fall outside
// 0..virtual size). Unchanged when the viewport is empty.
void WindowToVirtualFor(float* x, float* y, const Viewport& viewport, int32_t virtualW, int32_t virtualH);

class DisplayManager;
// One quad over the whole virtual screen (0, 0 to its width and height) in
// the current colour and state: fades and overlays.
void DrawVirtualScreenQuad();

// The DM_ script family (DM_GetEnumeration), acting on the display manager
// that `display` points at when it is called.
void RegisterDisplayFunctions(lua_State* L, DisplayManager* const* display);

class DisplayManager {
public:
    // Enumerates the modes and opens the window (no window when headless).
    // On failure prints why and sets the global quit flag.
    DisplayManager();
    ~DisplayManager();
    DisplayManager(const DisplayManager&) = delete;
    DisplayManager& operator=(const DisplayManager&) = delete;

    bool IsFullscreen() const { return fullscreen_; }
    // Flips between a full-screen window and a normal one and reads back the
    // size the window really got.
    void ToggleFullscreen();
    int GetModeCount() const { return static_cast<int>(modeCount_); }
    // A copy of mode `index`, or the "ERROR" record outside 0..count-1.
    DisplayMode GetMode(int index) const;
    // The mode matching the window's size at creation (mode 0 when none
    // did), and its index in `index` when given.
    DisplayMode GetCurrentMode(int* index = nullptr) const;

    // Recomputes the viewport from the window size (every frame).
    void ComputeViewport();
    const Viewport& GetViewport() const { return viewport_; }
    void BeginVirtualProjection();
    void EndVirtualProjection();
    // Model-view matrix and every attribute bit, around one object's drawing.
    void PushModelView();
    void PopModelView();
    // Every attribute bit only.
    void PushAllAttributes();
    void PopAllAttributes();

    // A mouse position in window pixels to virtual-screen units, in place,
    // through the viewport the current window size gives.
    void WindowToVirtual(float& x, float& y) const;

    // OpenGL 2.0 entry points and the six shader programs (windowed runs).
    // Without a 2.0 context both say so and the game runs without shaders.
    void FetchEntryPoints();
    // Reads the twelve sources from `directory`. An effect whose file cannot
    // be read is reported and left out, so using it changes nothing.
    void BuildShaders(const std::string& directory = "Shaders");

    // Null or "": no program (fixed-function drawing); `activeProgram` is
    // kept. A name: `activeProgram` drops to 0, then the program becomes
    // current and active when it exists; an unknown name leaves the current
    // program alone. Does nothing while the shader entry points are missing.
    void UseProgram(const char* name);
    uint32_t GetActiveProgram() const { return activeProgram_; }
    // The GL id of a built program, 0 when there is none of that name.
    uint32_t FindProgram(const char* name) const;

    // The GL constants scripts may ask for by name (DM_GetEnumeration).
    // Null when `name` is not in the table.
    const int32_t* FindEnumeration(const char* name) const;

    // Ends a frame: keeps a copy of the back buffer when a screenshot was
    // asked for (the front buffer reads back black), then flips.
    void PresentFrame();
    // Writes the last kept frame to `path` as a PNG. False when there is no
    // frame or the file could not be written.
    bool SaveLastFrame(const std::string& path);

private:
    // Deletes the programs and shaders (on the GL side too, while it can).
    void DeleteShaderObjects();
    // Creates, stores, fills and attaches one shader of an effect.
    void AddShader(uint32_t program, const char* effect, const char* suffix, uint32_t type,
                   const std::string& source);

    // GL ids by name, in the order they were made.
    struct NamedGLObject {
        std::string name;
        uint32_t id;
    };
    std::vector<NamedGLObject> programs_;
    std::vector<NamedGLObject> shaders_;
    uint32_t activeProgram_ = 0;
    std::vector<DisplayMode> modes_;
    int32_t modeCount_ = 0;
    int32_t currentMode_ = 0;
    bool fullscreen_ = false;
    Viewport viewport_;
    ALLEGRO_BITMAP* lastFrame_ = nullptr;
    std::vector<unsigned char> pixels_;
};
