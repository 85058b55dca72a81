#pragma once
// A real OpenGL window for pixel tests: a private Xvfb per test suite, with
// Allegro's system driver restarted against it (the driver connects to the X
// server when it is installed, and the test binary installs it before any
// test runs). Each test opens its window through a DisplayManager, draws,
// and reads the back buffer before anything is flipped. The managers a test
// boots (the display manager among them) go before the window does.

#include "core/DebugPrint.h"
#include "core/GlobalState.h"
#include "platform/DisplayManager.h"
#include "platform/GLEntryPoints.h"
#include "support/TestEngine.h"
#include "support/Xvfb.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_opengl.h>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

class GLWindowTest : public ::testing::Test {
public:
    using Pixel = std::array<int, 4>;

protected:
    static void SetUpTestSuite() {
        server_ = std::make_unique<XvfbServer>();
        if (!server_->Running()) return;
        const char* display = std::getenv("DISPLAY");
        savedDisplay_ = display ? std::optional<std::string>(display) : std::nullopt;
        al_uninstall_system();
        setenv("DISPLAY", server_->Display().c_str(), 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        // Mesa's plain software rasteriser rather than its JIT one: the JIT
        // registers unwind tables while holding the unwinder's lock, and the
        // slow malloc stack traces the leak suppressions need then wait on
        // that same lock for ever.
        setenv("GALLIUM_DRIVER", "softpipe", 1);
        // Mesa unloads its driver when the last context goes, before the leak
        // check runs; pinned, the driver's own allocations keep its name and
        // match the suppressions.
        for (const char* driver : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib64/dri/swrast_dri.so",
                                   "/usr/lib/dri/swrast_dri.so"}) {
            if (dlopen(driver, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) break;
        }
        al_install_system(ALLEGRO_VERSION_INT, nullptr);
    }

    static void TearDownTestSuite() {
        if (server_ && server_->Running()) {
            al_uninstall_system();
            if (savedDisplay_) setenv("DISPLAY", savedDisplay_->c_str(), 1);
            else unsetenv("DISPLAY");
            al_install_system(ALLEGRO_VERSION_INT, nullptr);
        }
        server_.reset();
    }

    void SetUp() override {
        ASSERT_TRUE(server_ && server_->Running()) << (server_ ? server_->Error() : "no server");
        ResetGlobalState();
        Debug_ResetForTests();
    }

    void TearDown() override {
        GlobalState& g = Global();
        // The managers go while the window's context is still there: the
        // display manager's programs, and textures held by the others.
        engine_.ShutDown();
        if (g.display) al_destroy_display(g.display);
        g.display = nullptr;
        ResetGlobalState();
        Debug_ResetForTests();
    }

    // Opens a `width` x `height` window through a DisplayManager booted in
    // the test's engine record, fetches the entry points and builds the
    // shaders from `shaderDir` (none when empty). The boot's messages are
    // swallowed.
    DisplayManager* Open(int width, int height, const std::string& shaderDir = IRONVALE_GAME_DIR "/Shaders") {
        GlobalState& g = Global();
        g.headless = false;
        g.windowWidth = width;
        g.windowHeight = height;
        ::testing::internal::CaptureStderr();
        engine_.Boot({Managed::Display});
        if (g.display) {
            g.displayManager->FetchEntryPoints();
            if (!shaderDir.empty()) g.displayManager->BuildShaders(shaderDir);
        }
        ::testing::internal::GetCapturedStderr();
        return g.display ? g.displayManager : nullptr;
    }

    // Clears colour and depth to opaque black.
    static void ClearBlack() {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // A quad over the whole virtual screen, texture corners as a bitmap
    // draws them. Call inside Begin/EndVirtualProjection.
    static void DrawVirtualScreenQuad() {
        const float w = static_cast<float>(Global().virtualWidth), h = static_cast<float>(Global().virtualHeight);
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

    // An RGBA texture of `width` x `height` texels (rows in upload order),
    // nearest-filtered, transparent outside its edges. Deleted by the caller.
    static GLuint MakeTexture(const uint8_t* rgba, int width, int height) {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return texture;
    }
    static GLuint MakeRowTexture(const uint8_t* rgba, int width) { return MakeTexture(rgba, width, 1); }

    // The back buffer's pixel at window (x, y), y counted down from the top.
    static Pixel ReadPixel(int x, int y) {
        uint8_t p[4] = {0, 0, 0, 0};
        glFinish();
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, Global().windowHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2], p[3]};
    }

    static GLint CurrentProgram() {
        GLint program = -1;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        return program;
    }

    // The display manager, and whatever else a test boots.
    TestEngine engine_;

    static inline std::unique_ptr<XvfbServer> server_;
    static inline std::optional<std::string> savedDisplay_;
};

// Colours compared channel by channel, RGB only, within `tolerance`.
inline ::testing::AssertionResult RgbNear(const GLWindowTest::Pixel& actual, const GLWindowTest::Pixel& expected,
                                          int tolerance = 2) {
    for (int i = 0; i < 3; ++i) {
        if (std::abs(actual[i] - expected[i]) > tolerance) {
            return ::testing::AssertionFailure() << "got (" << actual[0] << ", " << actual[1] << ", " << actual[2]
                                                 << "), want (" << expected[0] << ", " << expected[1] << ", "
                                                 << expected[2] << ")";
        }
    }
    return ::testing::AssertionSuccess();
}
