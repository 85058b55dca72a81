#include "platform/DisplayManager.h"

#include "core/DebugPrint.h"
#include "core/GlobalState.h"
#include "platform/OptionsManager.h"

#include <allegro5/allegro_opengl.h>

#include <cstdio>
#include <cstring>

Viewport ComputeViewportFor(int32_t windowW, int32_t windowH, int32_t virtualW, int32_t virtualH,
                            bool wholeNumberScaling, int32_t* reportedW, int32_t* reportedH) {
    Viewport vp;
    *reportedW = windowW;
    *reportedH = windowH;
    if (virtualW == 0) return vp;

    if (!wholeNumberScaling) {
        if (windowW == 0) return vp;
        float w = static_cast<float>(windowH) / static_cast<float>(windowW);
        float v = static_cast<float>(virtualH) / static_cast<float>(virtualW);
        if (w == v) {
            vp.w = windowW;
            vp.h = windowH;
        } else if (w < v) {
            // Wider than the virtual screen: bars left and right.
            vp.x = static_cast<int32_t>((static_cast<float>(windowW) - static_cast<float>(windowH) / v) / 2.0f);
            vp.w = windowW - 2 * vp.x;
            vp.h = windowH;
            *reportedW = vp.w;
            *reportedH = vp.h;
        } else {
            // Taller: bars above and below.
            vp.y = static_cast<int32_t>((static_cast<float>(windowH) - v * static_cast<float>(windowW)) / 2.0f);
            vp.w = windowW;
            vp.h = windowH - 2 * vp.y;
            *reportedW = vp.w;
            *reportedH = vp.h;
        }
        return vp;
    }

    // Whole multiples only, and only while there is more than a full extra
    // step of room, so a window of exactly twice the size still gets scale 1.
    int32_t w = virtualW, h = virtualH;
    while (windowW > w + virtualW && windowH > h + virtualH) {
        w += virtualW;
        h += virtualH;
    }
    vp.x = (windowW - w) / 2;
    vp.y = (windowH - h) / 2;
    vp.w = w;
    vp.h = h;
    return vp;
}

DisplayManager::DisplayManager() {
    GlobalState& g = Global();
    // Without an options manager (tests, tools) the window keeps the
    // built-in defaults: windowed, 800x600, depth and stencil buffers.
    const OptionsManager* options = g.optionsManager;
    if (options) {
        // A window needs a positive size; a configuration that asks for
        // anything else fails here with the usual message instead of
        // handing the size to the window system.
        if (options->winSizeX <= 0 || options->winSizeY <= 0) {
            std::fprintf(stderr, "Display of size %i by %i failed to create.\n", options->winSizeX,
                         options->winSizeY);
            std::fprintf(stderr, "With no display, the program will now exit\n");
            g.quit = true;
            modes_.push_back(DisplayMode{});
            return;
        }
        g.windowWidth = options->winSizeX;
        g.windowHeight = options->winSizeY;
    }

    if (g.headless) {
        // No window: the sizes stay as configured so layout code and the
        // viewport arithmetic behave as with a window of that size.
        modes_.push_back(DisplayMode{});
        return;
    }

    int reported = al_get_num_display_modes();
    for (int i = 0; i < reported; ++i) {
        ALLEGRO_DISPLAY_MODE m;
        if (!al_get_display_mode(i, &m) || m.refresh_rate != 60) continue;
        char name[64];
        std::snprintf(name, sizeof(name), "%ix%ix%i", m.width, m.height, m.format);
        modes_.push_back(DisplayMode{m.width, m.height, m.format, name});
        Debug_Print("Created %s\n", name);
    }
    modeCount_ = static_cast<int32_t>(modes_.size());
    Debug_Print("Found %i display modes total from %i.\n", modeCount_, reported);
    if (modes_.empty()) modes_.push_back(DisplayMode{});

    // The compatibility profile: the renderers use the fixed-function
    // pipeline and their own GLSL programs.
    fullscreen_ = options && options->fullscreen;
    al_set_new_display_flags(ALLEGRO_OPENGL | (fullscreen_ ? ALLEGRO_FULLSCREEN_WINDOW : ALLEGRO_WINDOWED));
    // A blocked buffer is left to the driver (the settings persist between
    // displays, so an earlier suggestion is withdrawn as well).
    const bool depth = !options || !options->blockDepthBuffer;
    const bool stencil = !options || !options->blockStencilBuffer;
    al_set_new_display_option(ALLEGRO_DEPTH_SIZE, depth ? 16 : 0, depth ? ALLEGRO_SUGGEST : ALLEGRO_DONTCARE);
    al_set_new_display_option(ALLEGRO_STENCIL_SIZE, stencil ? 8 : 0, stencil ? ALLEGRO_SUGGEST : ALLEGRO_DONTCARE);
    // 0, 0 means "wherever the window system puts it".
    if (options && (options->startWinX != 0 || options->startWinY != 0))
        al_set_new_window_position(options->startWinX, options->startWinY);

    g.display = al_create_display(g.windowWidth, g.windowHeight);
    if (!g.display) {
        std::fprintf(stderr, "Display of size %i by %i failed to create.\n", g.windowWidth, g.windowHeight);
        std::fprintf(stderr, "With no display, the program will now exit\n");
        g.quit = true;
        return;
    }
    g.windowWidth = al_get_display_width(g.display);
    g.windowHeight = al_get_display_height(g.display);

    currentMode_ = 0;
    for (int32_t i = 0; i < modeCount_; ++i) {
        if (modes_[i].width == g.windowWidth && modes_[i].height == g.windowHeight) {
            currentMode_ = i;
            break;
        }
    }

    al_set_target_backbuffer(g.display);
    al_set_window_title(g.display, "Ironvale");
    Debug_Print("==> GL Version: %i\n", static_cast<int>(al_get_opengl_version()));

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_NOTEQUAL, 0.0f);
}

DisplayManager::~DisplayManager() {
    if (lastFrame_) al_destroy_bitmap(lastFrame_);
}

DisplayMode DisplayManager::GetMode(int index) const {
    if (index < 0 || index >= modeCount_) return DisplayMode{};
    return modes_[static_cast<size_t>(index)];
}

void DisplayManager::ComputeViewport() {
    GlobalState& g = Global();
    int32_t reportedW = 0, reportedH = 0;
    const OptionsManager* options = g.optionsManager;
    const bool wholeNumberScaling = options && options->forceDirectAspectRatios;
    viewport_ = ComputeViewportFor(g.windowWidth, g.windowHeight, g.virtualWidth, g.virtualHeight,
                                   wholeNumberScaling, &reportedW, &reportedH);
    g.viewportWidth = reportedW;
    g.viewportHeight = reportedH;
}

void DisplayManager::BeginVirtualProjection() {
    GlobalState& g = Global();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, g.virtualWidth, g.virtualHeight, 0.0, 0.0, 1.0);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glPushMatrix();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    if (viewport_.w != 0 && viewport_.h != 0) glViewport(viewport_.x, viewport_.y, viewport_.w, viewport_.h);
}

void DisplayManager::EndVirtualProjection() {
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
}

void DisplayManager::PresentFrame() {
    GlobalState& g = Global();
    if (!g.display) return;
    if (!g.screenshotPath.empty()) {
        // Keep this frame: the back buffer, read before the flip.
        ALLEGRO_BITMAP* backbuffer = al_get_backbuffer(g.display);
        int w = al_get_bitmap_width(backbuffer), h = al_get_bitmap_height(backbuffer);
        if (lastFrame_ && (al_get_bitmap_width(lastFrame_) != w || al_get_bitmap_height(lastFrame_) != h)) {
            al_destroy_bitmap(lastFrame_);
            lastFrame_ = nullptr;
        }
        if (!lastFrame_) {
            int flags = al_get_new_bitmap_flags();
            al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
            lastFrame_ = al_create_bitmap(w, h);
            al_set_new_bitmap_flags(flags);
        }
        ALLEGRO_LOCKED_REGION* dst =
            lastFrame_ ? al_lock_bitmap(lastFrame_, ALLEGRO_PIXEL_FORMAT_ABGR_8888, ALLEGRO_LOCK_WRITEONLY) : nullptr;
        if (dst) {
            pixels_.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadBuffer(GL_BACK);
            glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
            // GL rows run bottom-up; the bitmap's top-down.
            const size_t rowBytes = static_cast<size_t>(w) * 4;
            for (int y = 0; y < h; ++y) {
                auto* row = static_cast<unsigned char*>(dst->data) + static_cast<ptrdiff_t>(y) * dst->pitch;
                std::memcpy(row, pixels_.data() + static_cast<size_t>(h - 1 - y) * rowBytes, rowBytes);
                // A screenshot shows the window, which has no transparency.
                for (int x = 0; x < w; ++x) row[x * 4 + 3] = 255;
            }
            al_unlock_bitmap(lastFrame_);
        }
    }
    al_flip_display();
}

bool DisplayManager::SaveLastFrame(const std::string& path) {
    if (!lastFrame_) return false;
    return al_save_bitmap(path.c_str(), lastFrame_);
}

void DisplayManager::FetchEntryPoints() {}

void DisplayManager::BuildShaders() {}
