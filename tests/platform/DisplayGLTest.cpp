// The display manager in a real window (Xvfb, Mesa's software renderer):
// the letter-boxed picture, the entry points, the shader build and its
// failures, program selection and what each effect does to a texel.

#include "GLWindowFixture.h"

#include "support/Process.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// Counts overlapping matches too, because each new search starts one character after the previous
// hit: "aaa" holds "aa" twice.
int CountOccurrences(const std::string& text, const std::string& needle) {
    int count = 0;
    // The loop ends when find returns npos, so a needle that never appears gives 0.
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
    return count;
}

// Twelve names, a .vert and a .frag for each of six effects. CopyShadersWithout copies only these,
// so a copied folder holds exactly this set minus the one it leaves out.
const char* const kShaderFiles[] = {
    "PaletteSwap.vert", "PaletteSwap.frag", "ForceWhite.vert",    "ForceWhite.frag",
    "Overoutline.vert", "Overoutline.frag", "Bluewash.vert",      "Bluewash.frag",
    "ChilledShader.vert", "ChilledShader.frag", "DoubleChilledShader.vert", "DoubleChilledShader.frag",
};

// A copy of the shipped shader folder without `missing`.
std::string CopyShadersWithout(const std::string& missing) {
    // Every effect's files land in one flat folder, the shape BuildShaders is given in the tests
    // below.
    std::string dir = MakeTempDir("shaders");
    for (const char* file : kShaderFiles) {
        // Compares the std::string with each C string, so `missing` must match a listed name
        // exactly for anything to be left out.
        if (missing == file) continue;
        // copy_file throws std::filesystem::filesystem_error if a shipped shader is absent, which
        // ends the test with an exception rather than a failed expectation.
        std::filesystem::copy_file(std::string(IRONVALE_GAME_DIR "/Shaders/") + file, dir + "/" + file);
    }
    return dir;
}

using DisplayWindow = GLWindowTest;

// The virtual screen is 480x360 (4:3). At a height of 720 it scales by 2 to 960x720, which leaves
// (1280 - 960) / 2 = 160 black columns on each side and no bars above or below.
TEST_F(DisplayWindow, LetterBoxAt1280x720LeavesBlackBarsOf160Pixels) {
    DisplayManager* dm = Open(1280, 720, "");
    ASSERT_NE(dm, nullptr);
    ASSERT_EQ(Global().windowWidth, 1280);
    ASSERT_EQ(Global().windowHeight, 720);
    // The viewport has to be worked out from the window size before the virtual projection can
    // letter-box anything.
    dm->ComputeViewport();
    ClearBlack();
    dm->BeginVirtualProjection();
    glDisable(GL_TEXTURE_2D);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    DrawVirtualScreenQuad();
    dm->EndVirtualProjection();

    // The top, middle and bottom rows. Since the picture fills the full height, each row must show
    // the same bar pattern.
    for (int y : {0, 360, 719}) {
        std::vector<uint8_t> row(1280 * 4);
        // glFinish makes the quad finish drawing before the back buffer is read.
        glFinish();
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // GL counts rows from the bottom, so the top-down row y is read at 719 - y. A pack
        // alignment of 1 keeps the returned row tightly packed.
        glReadPixels(0, 719 - y, 1280, 1, GL_RGBA, GL_UNSIGNED_BYTE, row.data());
        int wrong = 0, firstWrong = -1;
        for (int x = 0; x < 1280; ++x) {
            // Columns 160 to 1119 form the 960-pixel picture. The quad is white there and the
            // clear colour, black, everywhere else.
            const bool inPicture = x >= 160 && x < 1120;
            const int expected = inPicture ? 255 : 0;
            const uint8_t* p = &row[static_cast<size_t>(x) * 4];
            // Only RGB is checked. Alpha in the back buffer is not part of the picture.
            if (p[0] != expected || p[1] != expected || p[2] != expected) {
                if (firstWrong < 0) firstWrong = x;
                ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << "row " << y << ", first wrong column " << firstWrong;
    }
}

// The expected log is a Begin line, one " name 0x…" line for each entry point in exactly this
// order, and then a Done line. An extra or missing line moves every later comparison out of step.
TEST_F(DisplayWindow, FetchLogsTheTwentyEntryPointsInOrder) {
    DisplayManager* dm = Open(800, 600, "");
    ASSERT_NE(dm, nullptr);
    ::testing::internal::CaptureStderr();
    dm->FetchEntryPoints();
    std::string log = ::testing::internal::GetCapturedStderr();
    // After fetching, the ivgl* wrappers used further down can be called.
    EXPECT_TRUE(GLEntryPointsReady());

    const char* const names[] = {"glAttachShader",       "glBindBuffer",        "glBufferData",
                                 "glCompileShader",      "glCompressedTexImage2D", "glCreateProgram",
                                 "glCreateShader",       "glDeleteProgram",     "glDeleteShader",
                                 "glGenBuffers",         "glGetShaderiv",       "glGetShaderInfoLog",
                                 "glGetProgramiv",       "glGetProgramInfoLog", "glGetUniformLocation",
                                 "glLinkProgram",        "glShaderSource",      "glUseProgram",
                                 "glUniform1i",          "glUniform4f"};
    std::istringstream in(log);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "[GL Wrangling] Begin");
    for (const char* name : names) {
        ASSERT_TRUE(std::getline(in, line)) << log;
        // rfind(prefix, 0) == 0 is a starts-with test. Only the name and the "0x" that starts its
        // address are pinned, not the address value.
        EXPECT_EQ(line.rfind(std::string(" ") + name + " 0x", 0), 0u) << line;
    }
    std::getline(in, line);
    EXPECT_EQ(line, "[GL Wrangling] Done");
}

// This build works from the shipped folder, so every shader must report Status 1 and none Status
// 0.
TEST_F(DisplayWindow, BuildShadersCompilesAllTwelve) {
    DisplayManager* dm = Open(800, 600, "");
    ASSERT_NE(dm, nullptr);
    ::testing::internal::CaptureStderr();
    dm->BuildShaders(IRONVALE_GAME_DIR "/Shaders");
    std::string log = ::testing::internal::GetCapturedStderr();
    // Twelve files give twelve compile statuses. The trailing newline keeps a longer status value
    // from being counted.
    EXPECT_EQ(CountOccurrences(log, " Status: 1\n"), 12) << log;
    EXPECT_EQ(log.find("Status: 0"), std::string::npos) << log;
    // The name is the program name plus Vert or Frag. These four cover the first effect and the
    // last one.
    for (const char* name : {"XPaletteSwapVert", "XPaletteSwapFrag", "XDChilledVert", "XDChilledFrag"})
        EXPECT_NE(log.find(std::string(" ") + name + " Status: 1\n"), std::string::npos) << name;
    // The log has to start with the Begin line. The DisplayManager lines sit one level deeper
    // inside the Compiling step, and linking comes after every compile has finished.
    EXPECT_EQ(log.rfind("[GL Shaders] Begin\n", 0), 0u) << log;
    EXPECT_NE(log.find(" Compiling\n [DisplayManager] Compiling shaders\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" [DisplayManager] Finished shader compilation\n Linking\n[GL Shaders] Done\n"),
              std::string::npos)
        << log;
    // A program counts as built only if FindProgram knows it and GL reports it as linked.
    for (const char* program : {"XPaletteSwap", "XForceWhite", "XOverOutline", "XBlueWash", "XChilled", "XDChilled"}) {
        GLuint id = dm->FindProgram(program);
        ASSERT_NE(id, 0u) << program;
        GLint linked = GL_FALSE;
        ivglGetProgramiv(id, GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE) << program;
    }
}

// Without its fragment shader, XForceWhite is not built at all. Its vertex shader is not compiled
// either, so 10 of the 12 statuses remain.
TEST_F(DisplayWindow, MissingShaderFileSkipsItsEffect) {
    DisplayManager* dm = Open(800, 600, "");
    ASSERT_NE(dm, nullptr);
    std::string dir = CopyShadersWithout("ForceWhite.frag");
    ::testing::internal::CaptureStderr();
    dm->BuildShaders(dir);
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Shader file " + dir + "/ForceWhite.frag cannot be opened: effect XForceWhite is skipped.\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(CountOccurrences(log, " Status: 1\n"), 10) << log;
    // The skip message has to be the only place the effect's name appears. Any compile or link
    // line for it would push the count past 1.
    EXPECT_EQ(CountOccurrences(log, "XForceWhite"), 1) << "nothing else of the effect is built:\n" << log;
    EXPECT_EQ(dm->FindProgram("XForceWhite"), 0u);
    EXPECT_NE(dm->FindProgram("XOverOutline"), 0u);

    // Asking for it keeps whatever is drawing.
    dm->UseProgram("XPaletteSwap");
    const GLint before = CurrentProgram();
    // Asking for an effect that was never built leaves the current GL program as it was before.
    dm->UseProgram("XForceWhite");
    EXPECT_EQ(CurrentProgram(), before);
    std::filesystem::remove_all(dir);
}

// The replacement fragment shader uses an undeclared identifier, so it compiles with Status 0
// while the other 11 compile.
TEST_F(DisplayWindow, ShaderThatDoesNotCompileIsReportedWithItsLog) {
    DisplayManager* dm = Open(800, 600, "");
    ASSERT_NE(dm, nullptr);
    std::string dir = CopyShadersWithout("Bluewash.frag");
    // The copy is made without Bluewash.frag first, so this write creates the file instead of
    // appending to a copied one.
    std::ofstream(dir + "/Bluewash.frag") << "#version 110\nvoid main() { gl_FragColor = undeclared_thing; }\n";
    ::testing::internal::CaptureStderr();
    dm->BuildShaders(dir);
    std::string log = ::testing::internal::GetCapturedStderr();
    // Only the broken file fails. Its vertex shader still compiles.
    EXPECT_EQ(CountOccurrences(log, " Status: 1\n"), 11) << log;
    EXPECT_NE(log.find(" XBlueWashFrag Status: 0\n"), std::string::npos) << log;
    EXPECT_NE(log.find("undeclared_thing"), std::string::npos) << "the compiler's log is printed:\n" << log;
    // The program exists (the effect just draws nothing useful) and the
    // others are unharmed.
    EXPECT_NE(dm->FindProgram("XBlueWash"), 0u);
    GLint linked = GL_FALSE;
    // Checks another effect's link to show that one failure does not stop the build of the rest.
    ivglGetProgramiv(dm->FindProgram("XDChilled"), GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    std::filesystem::remove_all(dir);
}

// This test looks up effects right after Open, so it expects Open without a shader folder argument
// to build the shipped shaders.
TEST_F(DisplayWindow, UseProgramByName) {
    DisplayManager* dm = Open(800, 600);
    ASSERT_NE(dm, nullptr);
    const GLint chilled = static_cast<GLint>(dm->FindProgram("XChilled"));
    const GLint white = static_cast<GLint>(dm->FindProgram("XForceWhite"));
    ASSERT_NE(chilled, 0);
    ASSERT_NE(white, 0);
    struct Step {
        const char* name;
        GLint current;
        GLint active;
    };
    // `current` is the program GL is using after the call, and `active` is what the manager
    // reports. An empty name sets both to 0, unlike nullptr, which keeps the active program.
    const Step steps[] = {
        {"XChilled", chilled, chilled},
        {nullptr, 0, chilled},         // no name: fixed function, the active program is kept
        {"XForceWhite", white, white},
        {"NoSuchEffect", white, 0},    // unknown: what draws stays, the active program drops
        {"", 0, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name ? s.name : "(none)");
        dm->UseProgram(s.name);
        // Steps run in order, so each row's expectations depend on the state the previous row
        // left.
        EXPECT_EQ(CurrentProgram(), s.current);
        EXPECT_EQ(static_cast<GLint>(dm->GetActiveProgram()), s.active);
    }
}

TEST_F(DisplayWindow, ModesAndCurrentMode) {
    DisplayManager* dm = Open(800, 600, "");
    ASSERT_NE(dm, nullptr);
    // Index -1 and index GetModeCount() both lie just outside the list, and both give the "ERROR"
    // record.
    EXPECT_EQ(dm->GetMode(-1).name, "ERROR");
    EXPECT_EQ(dm->GetMode(dm->GetModeCount()).name, "ERROR");
    for (int i = 0; i < dm->GetModeCount(); ++i) {
        DisplayMode m = dm->GetMode(i);
        EXPECT_EQ(m.name, std::to_string(m.width) + "x" + std::to_string(m.height) + "x" + std::to_string(m.format));
    }
    int index = -1;
    DisplayMode current = dm->GetCurrentMode(&index);
    // Even with an empty list the index comes back non-negative. Only a non-empty list has a mode
    // to compare with.
    EXPECT_GE(index, 0);
    if (dm->GetModeCount() > 0) {
        EXPECT_EQ(current.name, dm->GetMode(index).name);
    }
}

// Each toggle has to copy the display's real size back into the global width and height, whatever
// size the server gives it.
TEST_F(DisplayWindow, ToggleFullscreenReadsBackTheWindowSize) {
    DisplayManager* dm = Open(800, 600, "");
    ASSERT_NE(dm, nullptr);
    dm->ToggleFullscreen();
    EXPECT_TRUE(dm->IsFullscreen());
    EXPECT_EQ(Global().windowWidth, al_get_display_width(Global().display));
    EXPECT_EQ(Global().windowHeight, al_get_display_height(Global().display));
    dm->ToggleFullscreen();
    EXPECT_FALSE(dm->IsFullscreen());
    EXPECT_EQ(Global().windowWidth, al_get_display_width(Global().display));
    EXPECT_EQ(Global().windowHeight, al_get_display_height(Global().display));
}

// Matrices are column-major, so the translation sits in m[12] and m[13]. Zero there means the
// pushed matrix came back.
TEST_F(DisplayWindow, PushAndPopRestoreMatrixAndAttributes) {
    DisplayManager* dm = Open(800, 600, "");
    ASSERT_NE(dm, nullptr);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    // PushModelView also restores GL_TEXTURE_2D after it is disabled, so it saves the enable state
    // along with the matrix.
    dm->PushModelView();
    glTranslatef(10.0f, 20.0f, 0.0f);
    glDisable(GL_TEXTURE_2D);
    dm->PopModelView();
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_EQ(m[12], 0.0f);
    EXPECT_EQ(m[13], 0.0f);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));

    dm->PushAllAttributes();
    glDisable(GL_TEXTURE_2D);
    dm->PopAllAttributes();
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// --- What the effects do to a texel. Everything is drawn over black with
// blending off unless a case says otherwise.

class ShaderEffect : public GLWindowTest {
protected:
    // If the base fixture failed to get a window, SetUp stops here instead of opening the display
    // on nothing.
    void SetUp() override {
        GLWindowTest::SetUp();
        if (HasFatalFailure()) return;
        // The virtual screen's own size: one window pixel per virtual unit
        // keeps the software renderer quick.
        dm_ = Open(kW, kH);
        ASSERT_NE(dm_, nullptr);
        ASSERT_TRUE(GLEntryPointsReady());
        dm_->ComputeViewport();
    }

    // Draws a texture of `texels` stretched over the screen through
    // `program` (set up further by `uniforms`).
    template <class Uniforms>
    void Draw(const std::vector<uint8_t>& texels, const char* program, Uniforms uniforms, bool blend = false) {
        // Every draw starts from black, which is what makes a transparent texel read as (0, 0, 0).
        ClearBlack();
        dm_->BeginVirtualProjection();
        // One RGBA texel for every four bytes, laid out as a single row.
        GLuint texture = MakeRowTexture(texels.data(), static_cast<int>(texels.size() / 4));
        glEnable(GL_TEXTURE_2D);
        if (blend) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glDisable(GL_BLEND);
        }
        // A white vertex colour leaves the texel unchanged when it is modulated.
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        dm_->UseProgram(program);
        // The callback runs after UseProgram because glUniform writes to the program currently in
        // use. Setting uniforms before that would change nothing or fail.
        uniforms(static_cast<GLuint>(CurrentProgram()));
        DrawVirtualScreenQuad();
        // Switches back to fixed function so the next draw or the next test does not inherit the
        // effect.
        dm_->UseProgram(nullptr);
        dm_->EndVirtualProjection();
        glDeleteTextures(1, &texture);
    }
    void Draw(const std::vector<uint8_t>& texels, const char* program) {
        Draw(texels, program, [](GLuint) {});
    }

    // The centre of texel `i` of `count` across the screen, in window x.
    static int TexelX(int i, int count) { return (2 * i + 1) * kW / (2 * count); }

    // One window pixel per virtual unit, so window coordinates equal virtual ones. TexelX(0, 4) =
    // 480 / 8 = 60 and TexelX(3, 4) = 7 * 480 / 8 = 420.
    static constexpr int kW = 480, kH = 360;
    DisplayManager* dm_ = nullptr;
};

// Only the RGB of each expected pixel is compared. The fourth value is always 0.
struct SwapCase {
    int totalColors;
    GLWindowTest::Pixel expected[4];
};

TEST_F(ShaderEffect, PaletteSwapTurnsSourceColoursIntoTheirTargets) {
    // Texels: the first source colour at half alpha, the second source
    // colour, a red that is not in the palette, the first source at full
    // alpha. Blending over black shows the alpha that came out.
    const std::vector<uint8_t> texels = {255, 0, 0, 128, 0, 0, 255, 255, 200, 0, 0, 255, 255, 0, 0, 255};
    // Pairs: red becomes green and blue becomes yellow. The half-alpha red still swaps and keeps
    // its own alpha, so green at 128/255 over black reads as about 128. The 200-red never matches.
    const SwapCase cases[] = {
        {2, {{0, 128, 0, 0}, {255, 255, 0, 0}, {200, 0, 0, 0}, {0, 255, 0, 0}}},
        {1, {{0, 128, 0, 0}, {0, 0, 255, 0}, {200, 0, 0, 0}, {0, 255, 0, 0}}},   // only the first pair counts
        {0, {{128, 0, 0, 0}, {0, 0, 255, 0}, {200, 0, 0, 0}, {255, 0, 0, 0}}},   // nothing swaps
        // More colours than the 128 slots: the loop stays inside them.
        {200, {{0, 128, 0, 0}, {255, 255, 0, 0}, {200, 0, 0, 0}, {0, 255, 0, 0}}},
    };
    for (const SwapCase& c : cases) {
        SCOPED_TRACE(c.totalColors);
        Draw(
            texels, "XPaletteSwap",
            [&](GLuint program) {
                // An ASSERT inside the lambda returns only from the lambda, so the quad is still
                // drawn after a failed lookup.
                ASSERT_EQ(program, dm_->FindProgram("XPaletteSwap"));
                GLint total = ivglGetUniformLocation(program, "uTotalColors");
                GLint src0 = ivglGetUniformLocation(program, "uSrcColor[0]");
                GLint src1 = ivglGetUniformLocation(program, "uSrcColor[1]");
                GLint dst0 = ivglGetUniformLocation(program, "uDstColor[0]");
                GLint dst1 = ivglGetUniformLocation(program, "uDstColor[1]");
                GLint last = ivglGetUniformLocation(program, "uDstColor[127]");
                // A location of -1 means the name is not an active uniform of the linked program.
                ASSERT_NE(total, -1);
                ASSERT_NE(src0, -1);
                ASSERT_NE(src1, -1);
                ASSERT_NE(dst0, -1);
                ASSERT_NE(dst1, -1);
                ASSERT_NE(last, -1);
                // The count is set fresh for each case. Only the first two pairs are given
                // colours.
                ivglUniform1i(total, c.totalColors);
                ivglUniform4f(src0, 1.0f, 0.0f, 0.0f, 1.0f);
                ivglUniform4f(dst0, 0.0f, 1.0f, 0.0f, 1.0f);
                ivglUniform4f(src1, 0.0f, 0.0f, 1.0f, 1.0f);
                ivglUniform4f(dst1, 1.0f, 1.0f, 0.0f, 1.0f);
            },
            true);
        // Each texel is read at the centre of its quarter of the screen, halfway down.
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(RgbNear(ReadPixel(TexelX(i, 4), kH / 2), c.expected[i])) << "texel " << i;
    }
}

// Blending is off, yet the alpha-0 texel stays black, so the effect itself must drop transparent
// texels. The opaque black texel turns white.
TEST_F(ShaderEffect, ForceWhiteKeepsOnlyTheShape) {
    // Opaque texels turn white; a transparent one stays out of the picture.
    Draw({40, 80, 120, 255, 200, 10, 10, 255, 40, 80, 120, 0, 0, 0, 0, 255}, "XForceWhite");
    const Pixel expected[] = {{255, 255, 255, 0}, {255, 255, 255, 0}, {0, 0, 0, 0}, {255, 255, 255, 0}};
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(RgbNear(ReadPixel(TexelX(i, 4), kH / 2), expected[i])) << "texel " << i;
}

// The warm texel is mostly red, so blue can only come out on top if the effect reweights the
// channels.
TEST_F(ShaderEffect, BlueAndIceTintsMakeBlueDominant) {
    const std::vector<uint8_t> warm = {200, 60, 40, 255};
    Pixel tinted[3];
    const char* programs[] = {"XBlueWash", "XChilled", "XDChilled"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(programs[i]);
        Draw(warm, programs[i]);
        // Read before the transparent draw below clears the screen again.
        tinted[i] = ReadPixel(kW / 2, kH / 2);
        EXPECT_GT(tinted[i][2], tinted[i][0]);
        EXPECT_GT(tinted[i][2], tinted[i][1]);
        // A transparent texel is not drawn.
        Draw({200, 60, 40, 0}, programs[i]);
        // Blending is off, so this black can only come from the effect not drawing the texel.
        EXPECT_TRUE(RgbNear(ReadPixel(kW / 2, kH / 2), {0, 0, 0, 0}));
    }
    // Twice chilled is the stronger tint.
    EXPECT_GT(tinted[2][0] + tinted[2][1] + tinted[2][2], tinted[1][0] + tinted[1][1] + tinted[1][2]);
}

// Each texel is 160 pixels wide. The texture is a single row, so the top and bottom screen edges
// also border its outside.
TEST_F(ShaderEffect, OverOutlineRimsTheSilhouette) {
    // Three opaque texels in a row: the screen's edge pixels border the
    // texture's transparent outside, the middle is surrounded by opaque.
    Draw({255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255}, "XOverOutline");
    // Column 0 borders the transparent outside, and the centre has opaque texels on both sides.
    const Pixel rim = ReadPixel(0, kH / 2);
    const Pixel fill = ReadPixel(kW / 2, kH / 2);
    // The right and top edges must rim in the same colour as the left edge.
    EXPECT_TRUE(RgbNear(rim, ReadPixel(kW - 1, kH / 2)));
    EXPECT_TRUE(RgbNear(rim, ReadPixel(kW / 2, 0)));
    // The rim has to be clearly brighter, by more than 150 in summed RGB, and the fill is expected
    // to lean blue rather than red.
    EXPECT_GT(rim[0] + rim[1] + rim[2], fill[0] + fill[1] + fill[2] + 150) << "the rim is the bright part";
    EXPECT_GT(fill[2], fill[0]);
    // Transparent texels stay transparent, and opaque ones next to them rim.
    Draw({255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255}, "XOverOutline");
    EXPECT_TRUE(RgbNear(ReadPixel(kW / 2, kH / 2), {0, 0, 0, 0}));
    // kW / 3 - 1 = 159 is the last column of the first 160-pixel texel, right beside the
    // transparent middle one.
    EXPECT_TRUE(RgbNear(ReadPixel(kW / 3 - 1, kH / 2), rim));   // last column of the first texel
    EXPECT_TRUE(RgbNear(ReadPixel(TexelX(0, 3), kH / 2), fill));
}

}  // namespace
