#include "platform/DisplayManager.h"

#include "core/DebugPrint.h"
#include "core/GlobalState.h"
#include "platform/GLEntryPoints.h"
#include "platform/OptionsManager.h"

#include <allegro5/allegro_opengl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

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
            vp.w = static_cast<int32_t>(int64_t{windowW} - 2 * int64_t{vp.x});
            vp.h = windowH;
            *reportedW = vp.w;
            *reportedH = vp.h;
        } else {
            // Taller: bars above and below.
            vp.y = static_cast<int32_t>((static_cast<float>(windowH) - v * static_cast<float>(windowW)) / 2.0f);
            vp.w = windowW;
            vp.h = static_cast<int32_t>(int64_t{windowH} - 2 * int64_t{vp.y});
            *reportedW = vp.w;
            *reportedH = vp.h;
        }
        return vp;
    }

    // Whole multiples only, and only while there is more than a full extra
    // step of room, so a window of exactly twice the size still gets scale 1.
    // Counted in 64 bits: the sum must not overflow for any window size.
    int32_t w = virtualW, h = virtualH;
    while (int64_t{windowW} > int64_t{w} + virtualW && int64_t{windowH} > int64_t{h} + virtualH) {
        w += virtualW;
        h += virtualH;
    }
    vp.x = (windowW - w) / 2;
    vp.y = (windowH - h) / 2;
    vp.w = w;
    vp.h = h;
    return vp;
}

void WindowToVirtualFor(float* x, float* y, const Viewport& viewport, int32_t virtualW, int32_t virtualH) {
    if (viewport.w <= 0 || viewport.h <= 0) return;
    *x = (*x - static_cast<float>(viewport.x)) * static_cast<float>(virtualW) / static_cast<float>(viewport.w);
    *y = (*y - static_cast<float>(viewport.y)) * static_cast<float>(virtualH) / static_cast<float>(viewport.h);
}

namespace {

struct ShaderEffect {
    const char* program;
    const char* vertexFile;
    const char* fragmentFile;
};

// Built in this order; the compile and link logs follow it.
constexpr ShaderEffect kShaderEffects[] = {
    {"XPaletteSwap", "PaletteSwap.vert", "PaletteSwap.frag"},
    {"XForceWhite", "ForceWhite.vert", "ForceWhite.frag"},
    {"XOverOutline", "Overoutline.vert", "Overoutline.frag"},
    {"XBlueWash", "Bluewash.vert", "Bluewash.frag"},
    {"XChilled", "ChilledShader.vert", "ChilledShader.frag"},
    {"XDChilled", "DoubleChilledShader.vert", "DoubleChilledShader.frag"},
};

struct GLConstant {
    const char* name;
    int32_t value;
};

constexpr GLConstant kGLConstants[] = {
    {"GL_LINEAR", GL_LINEAR},
    {"GL_NEAREST", GL_NEAREST},
    {"GL_LINEAR_MIPMAP_LINEAR", GL_LINEAR_MIPMAP_LINEAR},
    {"GL_LINEAR_MIPMAP_NEAREST", GL_LINEAR_MIPMAP_NEAREST},
    {"GL_NEAREST_MIPMAP_LINEAR", GL_NEAREST_MIPMAP_LINEAR},
    {"GL_NEAREST_MIPMAP_NEAREST", GL_NEAREST_MIPMAP_NEAREST},
    {"GL_CLAMP_TO_EDGE", GL_CLAMP_TO_EDGE},
    {"GL_CLAMP_TO_BORDER", GL_CLAMP_TO_BORDER},
    {"GL_MIRRORED_REPEAT", GL_MIRRORED_REPEAT},
    {"GL_REPEAT", GL_REPEAT},
};

// Real shader sources are a few kilobytes; anything far larger is not one.
constexpr std::streamoff kMaxShaderFileBytes = 1 << 20;

// The GL objects die with their entries. Once the entry points are gone (a
// context that never had them) there is nothing to delete on the GL side.
// The whole file as text. False with the reason when it cannot be used.
bool ReadShaderFile(const std::string& path, std::string* source, const char** problem) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        *problem = "cannot be opened";
        return false;
    }
    std::streamoff size = in.tellg();
    if (size < 0 || size > kMaxShaderFileBytes) {
        *problem = "is too large to be a shader";
        return false;
    }
    source->resize(static_cast<size_t>(size));
    in.seekg(0);
    if (size > 0 && !in.read(source->data(), size)) {
        *problem = "cannot be read";
        return false;
    }
    return true;
}

// A driver's info log, verbatim (it may hold '%'), with a line break.
void PrintInfoLog(uint32_t object, bool isProgram) {
    GLint length = 0;
    if (isProgram) ivglGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else ivglGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0) return;
    std::string text(static_cast<size_t>(length), '\0');
    GLsizei written = 0;
    if (isProgram) ivglGetProgramInfoLog(object, length, &written, text.data());
    else ivglGetShaderInfoLog(object, length, &written, text.data());
    text.resize(static_cast<size_t>(written > 0 && written < length ? written : 0));
    // Some drivers count the terminator of an empty log.
    if (text.empty()) return;
    text += '\n';
    Debug_PrintText(text.c_str());
}

void* IdAsPointer(uint32_t id) { return reinterpret_cast<void*>(static_cast<uintptr_t>(id)); }

}  // namespace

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
        // No display is this large; the viewport arithmetic would overflow.
        if (g.windowWidth > kMaxWindowSize || g.windowHeight > kMaxWindowSize) {
            g.windowWidth = std::min(g.windowWidth, kMaxWindowSize);
            g.windowHeight = std::min(g.windowHeight, kMaxWindowSize);
            std::fprintf(stderr, "Display of size %i by %i is larger than any display; using %i by %i.\n",
                         options->winSizeX, options->winSizeY, g.windowWidth, g.windowHeight);
        }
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
    // The programs and shaders go while the context is still there; the
    // entry points belong to that context and go with it.
    DeleteShaderObjects();
    ResetGLEntryPoints();
}

// Plain data, so scripts read the same values with or without a window.
const int32_t* DisplayManager::FindEnumeration(const char* name) const {
    if (!name) return nullptr;
    for (const GLConstant& c : kGLConstants)
        if (std::strcmp(c.name, name) == 0) return &c.value;
    return nullptr;
}

// Once the entry points are gone (a context that never had them) there is
// nothing to delete on the GL side.
void DisplayManager::DeleteShaderObjects() {
    if (GLEntryPointsReady() && Global().display) {
        for (const NamedGLObject& program : programs_) ivglDeleteProgram(program.id);
        for (const NamedGLObject& shader : shaders_) ivglDeleteShader(shader.id);
    }
    programs_.clear();
    shaders_.clear();
}

DisplayMode DisplayManager::GetMode(int index) const {
    if (index < 0 || index >= modeCount_) return DisplayMode{};
    return modes_[static_cast<size_t>(index)];
}

DisplayMode DisplayManager::GetCurrentMode(int* index) const {
    if (index) *index = currentMode_;
    return GetMode(currentMode_);
}

void DisplayManager::ToggleFullscreen() {
    GlobalState& g = Global();
    fullscreen_ = !fullscreen_;
    if (!g.display) return;
    al_set_display_flag(g.display, ALLEGRO_FULLSCREEN_WINDOW, fullscreen_);
    g.windowWidth = al_get_display_width(g.display);
    g.windowHeight = al_get_display_height(g.display);
}

void DisplayManager::WindowToVirtual(float& x, float& y) const {
    // From the window size now rather than the last frame's viewport, so a
    // mouse event before the first frame or right after a resize maps too.
    const GlobalState& g = Global();
    const OptionsManager* options = g.optionsManager;
    int32_t reportedW = 0, reportedH = 0;
    Viewport vp = ComputeViewportFor(g.windowWidth, g.windowHeight, g.virtualWidth, g.virtualHeight,
                                     options && options->forceDirectAspectRatios, &reportedW, &reportedH);
    WindowToVirtualFor(&x, &y, vp, g.virtualWidth, g.virtualHeight);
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
    if (!g.display) return;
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
    if (!Global().display) return;
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
}

void DisplayManager::PushModelView() {
    if (!Global().display) return;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
}

void DisplayManager::PopModelView() {
    if (!Global().display) return;
    // The attributes first: they bring back the matrix mode (model-view) the
    // push was made in.
    glPopAttrib();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void DisplayManager::PushAllAttributes() {
    if (Global().display) glPushAttrib(GL_ALL_ATTRIB_BITS);
}

void DisplayManager::PopAllAttributes() {
    if (Global().display) glPopAttrib();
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

void DisplayManager::FetchEntryPoints() {
    Debug_PushPrint(true, "[GL Wrangling] Begin\n");
    if (!Global().display) {
        ResetGLEntryPoints();
        Debug_Print("No display: running without shaders.\n");
        Debug_PopPrint("[GL Wrangling] Done\n");
        return;
    }
    const uint32_t version = al_get_opengl_version();
    const bool ready = FetchGLEntryPoints(
        version, [](const char* name, void* address) { Debug_Print("%s %p\n", name, address); });
    if (!ready) {
        if (version < kGLEntryPointsVersion) {
            Debug_Print("OpenGL %u.%u is older than 2.0: running without shaders.\n", version >> 24,
                        (version >> 16) & 0xFFu);
        } else {
            Debug_Print("An OpenGL 2.0 entry point is missing: running without shaders.\n");
        }
    }
    Debug_PopPrint("[GL Wrangling] Done\n");
}

void DisplayManager::AddShader(uint32_t program, const char* effect, const char* suffix, uint32_t type,
                               const std::string& source) {
    const std::string name = std::string(effect) + suffix;
    const uint32_t shader = ivglCreateShader(type);
    if (shader != 0) {
        shaders_.push_back({name, shader});
        const GLchar* text = source.c_str();
        const GLint length = static_cast<GLint>(source.size());
        ivglShaderSource(shader, 1, &text, &length);
    }
    if (program == 0 || shader == 0) {
        Debug_Print("Attacking Error: %s - %p %p\n", effect, IdAsPointer(program), IdAsPointer(shader));
        return;
    }
    ivglAttachShader(program, shader);
}

void DisplayManager::BuildShaders(const std::string& directory) {
    Debug_PushPrint(true, "[GL Shaders] Begin\n");
    // A second build starts over rather than doubling every name.
    DeleteShaderObjects();
    activeProgram_ = 0;
    if (!GLEntryPointsReady() || !Global().display) {
        Debug_Print("No OpenGL 2.0 entry points: the shader effects are off.\n");
        Debug_PopPrint("[GL Shaders] Done\n");
        return;
    }

    for (const ShaderEffect& effect : kShaderEffects) {
        // Both sources are read before any GL object is made, so an effect
        // with a file missing leaves nothing behind and its name stays
        // unknown to UseProgram.
        const std::string vertexPath = directory + "/" + effect.vertexFile;
        const std::string fragmentPath = directory + "/" + effect.fragmentFile;
        std::string vertexSource, fragmentSource;
        const char* problem = nullptr;
        const std::string* failed = nullptr;
        if (!ReadShaderFile(vertexPath, &vertexSource, &problem)) failed = &vertexPath;
        else if (!ReadShaderFile(fragmentPath, &fragmentSource, &problem)) failed = &fragmentPath;
        if (failed) {
            Debug_Print("Shader file %s %s: effect %s is skipped.\n", failed->c_str(), problem, effect.program);
            continue;
        }

        const uint32_t program = ivglCreateProgram();
        if (program != 0) programs_.push_back({effect.program, program});
        AddShader(program, effect.program, "Vert", GL_VERTEX_SHADER, vertexSource);
        AddShader(program, effect.program, "Frag", GL_FRAGMENT_SHADER, fragmentSource);
    }

    Debug_Print("Compiling\n");
    Debug_PushPrint(true, "[DisplayManager] Compiling shaders\n");
    for (const NamedGLObject& shader : shaders_) {
        GLint status = GL_FALSE;
        ivglGetShaderiv(shader.id, GL_COMPILE_STATUS, &status);
        if (status) continue;
        ivglCompileShader(shader.id);
        ivglGetShaderiv(shader.id, GL_COMPILE_STATUS, &status);
        Debug_Print("Shader %i %s Status: %i\n", static_cast<int>(shader.id), shader.name.c_str(),
                    static_cast<int>(status));
        if (!status) PrintInfoLog(shader.id, false);
    }
    Debug_PopPrint("[DisplayManager] Finished shader compilation\n");

    Debug_Print("Linking\n");
    for (const NamedGLObject& program : programs_) {
        ivglLinkProgram(program.id);
        PrintInfoLog(program.id, true);
    }
    Debug_PopPrint("[GL Shaders] Done\n");
}

void DisplayManager::UseProgram(const char* name) {
    if (!GLEntryPointsReady() || !Global().display) return;
    if (!name || !*name) {
        ivglUseProgram(0);
        return;
    }
    activeProgram_ = 0;
    if (const uint32_t program = FindProgram(name)) {
        ivglUseProgram(program);
        activeProgram_ = program;
    }
}

uint32_t DisplayManager::FindProgram(const char* name) const {
    if (!name) return 0;
    for (const NamedGLObject& program : programs_)
        if (program.name == name) return program.id;
    return 0;
}

void DrawVirtualScreenQuad() {
    const float w = static_cast<float>(Global().virtualWidth), h = static_cast<float>(Global().virtualHeight);
    glBegin(GL_QUADS);
    glVertex2f(0.0f, 0.0f);
    glVertex2f(w, 0.0f);
    glVertex2f(w, h);
    glVertex2f(0.0f, h);
    glEnd();
}
