/*
 * Implements the loading screen. LoadImages decodes four images and installs the upload hook only
 * when every one has a texture. The hook ticks whichever screen Global().loadInterrupt points at.
 * BeginLoading resets the counters for a run. Each Tick counts one step and, paced by the
 * replaceable clock, renders a frame and presents it through the display manager or straight
 * through Allegro. Render draws the background, then either the loading image with a shrinking bar
 * or the ready image.
 */
#include "resource/LoadInterrupt.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_opengl.h>

#include "core/DebugPrint.h"
#include "core/GlobalState.h"
#include "platform/DisplayManager.h"
#include "resource/TextureUpload.h"

namespace {

// About one frame at 60 Hz: uploads closer together than this share a frame.
constexpr double kFrameInterval = 0.01667;

// Wraps al_get_time as a plain function so it fits the function-pointer Clock type.
double AllegroClock() { return al_get_time(); }

// A plain function has no captured pointer, so the hook finds the screen through the global; with
// none registered, an upload ticks nothing.
void TickProgramLoadingScreen() {
    if (LoadInterrupt* screen = Global().loadInterrupt) screen->Tick();
}

}  // namespace

LoadInterrupt::LoadInterrupt() : clock_(AllegroClock) {}

LoadInterrupt::~LoadInterrupt() {
    // The hook would otherwise call into whatever replaces the program's
    // loading screen, or into nothing.
    if (ready_ && GetTextureUploadHook() == TickProgramLoadingScreen) SetTextureUploadHook(nullptr);
}

void LoadInterrupt::LoadImages() {
    background_ = Bitmap::FromFile("Data/Graphics/Loading/background.png");
    readyImage_ = Bitmap::FromFile("Data/Graphics/Loading/ready.png");
    loading_ = Bitmap::FromFile("Data/Graphics/Loading/loading.png");
    tick_ = Bitmap::FromFile("Data/Graphics/Loading/tick.png");
    // Headless runs decode the files but have no textures; the screen is
    // never drawn there, and the hook stays out of the way.
    ready_ = background_->GetTexture() && readyImage_->GetTexture() && loading_->GetTexture() &&
             tick_->GetTexture();
    if (ready_) SetTextureUploadHook(TickProgramLoadingScreen);
}

void LoadInterrupt::BeginLoading(int32_t expected) {
    active_ = true;
    // Starting the frame timer now means the first frame is drawn only after a full interval past
    // BeginLoading, not on the first tick.
    lastFrameTime_ = clock_();
    ticks_ = 0;
    framesDrawn_ = 0;
    // The clamp keeps GetProgress from dividing by zero.
    expected_ = expected < 1 ? 1 : expected;
}

float LoadInterrupt::GetProgress() const {
    // For example, 300 ticks of an expected 1200 give 0.25; more ticks than expected clamp to 1,
    // which Render shows as the ready image.
    float t = static_cast<float>(ticks_) / static_cast<float>(expected_);
    if (t < 0.0f) t = 0.0f;
    if (t > 1.0f) t = 1.0f;
    return t;
}

void LoadInterrupt::Tick() {
    // While suppressed, uploads are not counted at all, so level loading never advances the bar.
    if (!ready_ || suppressed_) return;
    ++ticks_;
    const double now = clock_();
    // With the last frame at 10.000 s, a tick at 10.010 s is counted but not drawn (0.010 <
    // 0.01667); a tick at 10.020 s draws.
    if (now - lastFrameTime_ < kFrameInterval) return;
    lastFrameTime_ = now;
    ++framesDrawn_;
    Render(GetProgress());
    if (DisplayManager* display = Global().displayManager) display->PresentFrame();
    else if (Global().display) al_flip_display();
}

void LoadInterrupt::Render(float t) {
    GlobalState& g = Global();
    // Without a current Allegro display, Render draws nothing.
    if (!g.display || !al_get_current_display()) return;
    DisplayManager* display = g.displayManager;
    if (display) {
        display->ComputeViewport();
        display->BeginVirtualProjection();
    }
    // Everything changed below is restored by the pop at the end, so the caller's GL state
    // survives.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.0f);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);

    // The images are decoded top row first, so they are drawn with the
    // vertical mirror to come out upright.
    constexpr int kVerticalMirror = 2;
    if (background_) background_->Draw(0.0f, 0.0f, kVerticalMirror);
    if (t < 0.98f) {
        if (loading_) loading_->Draw(0.0f, 0.0f, kVerticalMirror);
        // The bar is centred on x 240 and 2 pixels tall; it is 100 pixels wide at t 0, 50 at t
        // 0.5, and shrinks towards the centre.
        const float halfWidth = 50.0f * (1.0f - t);
        // Texturing goes off so the bar is flat colour; afterwards white and texturing are
        // restored so later draws are not tinted.
        glDisable(GL_TEXTURE_2D);
        glColor4f(0.2f, 0.5f, 0.0f, 1.0f);
        glBegin(GL_QUADS);
        glVertex2f(240.0f - halfWidth, 179.0f);
        glVertex2f(240.0f + halfWidth, 179.0f);
        glVertex2f(240.0f + halfWidth, 181.0f);
        glVertex2f(240.0f - halfWidth, 181.0f);
        glEnd();
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glEnable(GL_TEXTURE_2D);
    } else if (readyImage_) {
        readyImage_->Draw(0.0f, 0.0f, kVerticalMirror);
    }
    glPopAttrib();
    if (display) display->EndVirtualProjection();
}

void LoadInterrupt::PrintLoadingReport() const {
    Debug_Print("[Load Interrupt]\n");
    Debug_Print(" Completed loading action!\n");
    Debug_Print(" Counter was %i/%i\n", ticks_, expected_);
}
