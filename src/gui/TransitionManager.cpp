#include "gui/TransitionManager.h"

#include <GL/gl.h>

#include "core/GlobalState.h"
#include "core/RootExecutor.h"
#include "platform/DisplayManager.h"

// Executors started without handing them over stay their owners'; one that
// goes away before it has run is forgotten instead of run.
void TransitionManager::ObjectDestroyed(void* context, RootObject* object) {
    auto* self = static_cast<TransitionManager*>(context);
    if (object == self->executor_.borrowed) self->executor_.borrowed = nullptr;
    if (object == self->queued_.borrowed) self->queued_.borrowed = nullptr;
}

TransitionManager::TransitionManager() { AddObjectDestroyedHook(ObjectDestroyed, this); }

TransitionManager::~TransitionManager() {
    RemoveObjectDestroyedHook(ObjectDestroyed, this);
    // The texture goes with the context.
}

void TransitionManager::Start(std::unique_ptr<RootExecutor> executor) {
    if (!executor) return;
    Held next;
    next.owned = std::move(executor);
    Begin(std::move(next));
}

void TransitionManager::StartBorrowed(RootExecutor* executor) {
    if (!executor) return;
    Held next;
    next.borrowed = executor;
    Begin(std::move(next));
}

void TransitionManager::Begin(Held next) {
    if (running_) {
        // The executor that is running called us: it must outlive its own
        // call, so the new transition waits until it has returned. The same
        // executor again keeps its owner.
        if (next.Get() != queued_.Get()) queued_ = std::move(next);
        return;
    }
    // The same executor again keeps its owner; another replaces it.
    if (next.Get() != executor_.Get()) executor_ = std::move(next);
    phase_ = kCapture;
    fade_ = 0.0f;
    const uint32_t tick = Global().tickCount;
    captureTick_ = lastRenderTick_ == tick ? tick + 1 : tick;
}

namespace {

// A speed that is no number or not above 0 gets the default; a positive
// one is raised to the slowest speed, so that the covered screen always
// gives way: at 1e-9 per tick the fade would never reach black (the float
// sum stops growing long before 1), the level would never be entered and
// the world would stay frozen.
float CheckedFadeSpeed(float speed) {
    if (!(speed > 0.0f)) return TransitionManager::kDefaultFadeSpeed;
    return speed < TransitionManager::kMinFadeSpeed ? TransitionManager::kMinFadeSpeed : speed;
}

}  // namespace

void TransitionManager::SetFadeSpeeds(float out, float in) {
    fadeOutSpeed_ = CheckedFadeSpeed(out);
    fadeInSpeed_ = CheckedFadeSpeed(in);
}

RootExecutor* TransitionManager::BeginSetup(std::unique_ptr<RootExecutor> executor) {
    setup_ = std::move(executor);
    return setup_.get();
}

void TransitionManager::Update() {
    // The covered screen then shows black instead of the frozen frame.
    if (phase_ == kCapture && Global().tickCount > captureTick_) phase_ = kFadeOut;
    switch (phase_) {
        case kFadeOut:
            fade_ += fadeOutSpeed_;
            if (fade_ >= 1.0f) {
                fade_ = 1.0f;
                phase_ = kAct;
            }
            break;
        case kAct: {
            if (RootExecutor* executor = executor_.Get()) {
                running_ = true;
                executor->Run();
                running_ = false;
            }
            executor_ = Held{};
            phase_ = kFadeIn;
            if (queued_.Get()) {
                Held next = std::move(queued_);
                queued_ = Held{};
                Begin(std::move(next));
            }
            break;
        }
        case kFadeIn:
            fade_ -= fadeInSpeed_;
            if (fade_ <= 0.0f) {
                fade_ = 0.0f;
                phase_ = kFinish;
            }
            break;
        case kFinish:
            phase_ = kIdle;
            if (captureTexture_ != 0 && Global().drawingEnabled) {
                GLuint texture = captureTexture_;
                glDeleteTextures(1, &texture);
            }
            captureTexture_ = 0;
            break;
        default:
            break;
    }
}

void TransitionManager::CaptureFrame() {
    const GlobalState& g = Global();
    int32_t x = 0, y = 0, w = g.viewportWidth, h = g.viewportHeight;
    if (const DisplayManager* display = g.displayManager) {
        const Viewport& viewport = display->GetViewport();
        x = viewport.x;
        y = viewport.y;
        w = viewport.w;
        h = viewport.h;
    }
    if (w <= 0 || h <= 0) return;
    GLuint texture = captureTexture_;
    if (texture == 0) glGenTextures(1, &texture);
    captureTexture_ = texture;
    glPushAttrib(GL_TEXTURE_BIT | GL_PIXEL_MODE_BIT);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The frame being drawn, before the flip: what is on screen after the
    // flip is not reliably readable (some servers give black).
    glReadBuffer(GL_BACK);
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, x, y, w, h, 0);
    glPopAttrib();
}

void TransitionManager::DrawCapture() const {
    if (captureTexture_ == 0) return;
    const GlobalState& g = Global();
    const float w = static_cast<float>(g.virtualWidth), h = static_cast<float>(g.virtualHeight);
    // Drawn where it was taken: the letter-boxed viewport stays, so the
    // frozen frame lines up with the live one at any window shape.
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, captureTexture_);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(0.0f, 0.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(w, 0.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(w, h);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(0.0f, h);
    glEnd();
}

void TransitionManager::Render() {
    lastRenderTick_ = Global().tickCount;
    if (phase_ == kIdle) return;
    GlobalState& g = Global();
    const bool drawing = g.drawingEnabled;
    if (drawing) {
        glPushMatrix();
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_STENCIL_TEST);
        if (g.displayManager) g.displayManager->UseProgram(nullptr);
    }
    if (phase_ == kCapture) {
        if (drawing) CaptureFrame();
        phase_ = kFadeOut;
    }
    if (!drawing) return;
    if (phase_ == kFadeOut) DrawCapture();
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.0f, 0.0f, 0.0f, fade_);
    DrawVirtualScreenQuad();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glPopAttrib();
    glPopMatrix();
}
