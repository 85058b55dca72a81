// Bitmaps drawn in a real window and read back: row order and flips, the
// offset rules, compressed uploads, per-image texture defaults, palette
// swapping and the loading screen.

#include "resource/Bitmap.h"

#include "platform/GLWindowFixture.h"
#include "resource/CorvelLumpManager.h"
#include "resource/LoadInterrupt.h"
#include "resource/LumpFixture.h"
#include "resource/Palette.h"
#include "resource/TextureFunctions.h"
#include "resource/TextureUpload.h"
#include "support/Process.h"

#include <allegro5/allegro_image.h>
#include <lua.hpp>
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

namespace {

using Rgba = std::array<uint8_t, 4>;
constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};

GLWindowTest::Pixel P(const Rgba& c) { return {c[0], c[1], c[2], c[3]}; }

// `w` x `h` pixels of one colour as raw lump bytes.
std::string Solid(int w, int h, const Rgba& c) {
    std::string out;
    for (int i = 0; i < w * h; ++i) out.append(reinterpret_cast<const char*>(c.data()), 4);
    return out;
}

class BitmapWindow : public GLWindowTest {
protected:
    void SetUp() override {
        GLWindowTest::SetUp();
        dir_ = MakeTempDir("bitmapgl");
        GetTextureDefaults() = TextureDefaults{};
    }
    void TearDown() override {
        GetTextureDefaults() = TextureDefaults{};
        bitmaps_.clear();
        lumps_.Close();
        GLWindowTest::TearDown();
    }

    // Packs `body` as lump "Img" and extracts it; null on failure, with what
    // was printed in `log_`.
    Bitmap* Extract(const std::string& body) {
        const std::string path = dir_ + "/img" + std::to_string(serial_++) + ".clf";
        MakeLumpFile({{"Img", body}}).WriteTo(path);
        ::testing::internal::CaptureStderr();
        lumps_.Open(path.c_str());
        std::unique_ptr<Bitmap> bitmap = ExtractBitmap(lumps_, "Img");
        log_ = ::testing::internal::GetCapturedStderr();
        bitmaps_.push_back(std::move(bitmap));
        return bitmaps_.back().get();
    }

    // Draws in the virtual screen (1:1 with a 480 x 360 window), scaled by
    // `scale` around the origin, over a black background.
    void DrawScaled(Bitmap& bitmap, float x, float y, int flags, float scale = 1.0f) {
        DisplayManager* dm = Global().displayManager;
        dm->ComputeViewport();
        ClearBlack();
        dm->BeginVirtualProjection();
        glEnable(GL_TEXTURE_2D);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glScalef(scale, scale, 1.0f);
        bitmap.Draw(x, y, flags);
        dm->EndVirtualProjection();
    }

    std::string dir_;
    std::string log_;
    int serial_ = 0;
    CorvelLumpManager lumps_;
    std::vector<std::unique_ptr<Bitmap>> bitmaps_;
};

// A 2 x 2 image stored red, green / blue, white (first stored row first).
// Stored rows run bottom to top of the picture, as GL counts texture rows, so
// a plain draw shows the first stored row at the bottom; each mirror moves
// the corners accordingly.
TEST_F(BitmapWindow, FourFlipsPlaceTheFourCornersOfARawLump) {
    ASSERT_NE(Open(480, 360), nullptr);
    std::string pixels;
    for (const Rgba& c : {kRed, kGreen, kBlue, kWhite}) pixels.append(reinterpret_cast<const char*>(c.data()), 4);
    Bitmap* bitmap = Extract(ImageBody({1, 2, 2, 0, 0, 2, 2}, pixels, {}).Str());
    ASSERT_NE(bitmap, nullptr) << log_;
    ASSERT_NE(bitmap->GetTexture(), 0u);

    struct Case {
        int flags;
        Rgba topLeft, topRight, bottomLeft, bottomRight;
    } cases[] = {
        {0, kBlue, kWhite, kRed, kGreen},
        {1, kWhite, kBlue, kGreen, kRed},
        {2, kRed, kGreen, kBlue, kWhite},
        {3, kGreen, kRed, kWhite, kBlue},
    };
    for (const Case& c : cases) {
        DrawScaled(*bitmap, 0.0f, 0.0f, c.flags, 20.0f);  // 40 x 40 on screen
        EXPECT_TRUE(RgbNear(ReadPixel(10, 10), P(c.topLeft))) << "flags " << c.flags;
        EXPECT_TRUE(RgbNear(ReadPixel(30, 10), P(c.topRight))) << "flags " << c.flags;
        EXPECT_TRUE(RgbNear(ReadPixel(10, 30), P(c.bottomLeft))) << "flags " << c.flags;
        EXPECT_TRUE(RgbNear(ReadPixel(30, 30), P(c.bottomRight))) << "flags " << c.flags;
        // Drawn twice: the second time replays the display list.
        DrawScaled(*bitmap, 0.0f, 0.0f, c.flags, 20.0f);
        EXPECT_TRUE(RgbNear(ReadPixel(10, 10), P(c.topLeft))) << "replayed flags " << c.flags;
    }
}

// A picture file decodes top row first; drawn with the vertical mirror it
// comes out the way it looks in an image viewer. Through the packer, the
// same picture comes out upright with a plain draw.
TEST_F(BitmapWindow, PngFilesAndPackedPngsShowTheirTopRowAtTheTop) {
    ASSERT_NE(Open(480, 360), nullptr);
    al_init_image_addon();
    const std::string png = dir_ + "/corners.png";
    {
        const int flags = al_get_new_bitmap_flags();
        al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
        ALLEGRO_BITMAP* image = al_create_bitmap(2, 2);
        al_set_new_bitmap_flags(flags);
        al_set_target_bitmap(image);
        al_put_pixel(0, 0, al_map_rgb(255, 0, 0));      // top left red
        al_put_pixel(1, 0, al_map_rgb(0, 255, 0));      // top right green
        al_put_pixel(0, 1, al_map_rgb(0, 0, 255));      // bottom left blue
        al_put_pixel(1, 1, al_map_rgb(255, 255, 255));  // bottom right white
        ASSERT_TRUE(al_save_bitmap(png.c_str(), image));
        al_destroy_bitmap(image);
        al_set_target_backbuffer(Global().display);
    }
    ::testing::internal::CaptureStderr();
    std::unique_ptr<Bitmap> file = Bitmap::FromFile(png.c_str());
    ::testing::internal::GetCapturedStderr();
    ASSERT_NE(file->GetTexture(), 0u);
    EXPECT_EQ(file->GetWidth(), 2);
    EXPECT_EQ(file->GetFrameHeight(), 2);
    DrawScaled(*file, 0.0f, 0.0f, 2, 20.0f);
    EXPECT_TRUE(RgbNear(ReadPixel(10, 10), P(kRed)));
    EXPECT_TRUE(RgbNear(ReadPixel(30, 10), P(kGreen)));
    EXPECT_TRUE(RgbNear(ReadPixel(10, 30), P(kBlue)));
    EXPECT_TRUE(RgbNear(ReadPixel(30, 30), P(kWhite)));

    std::ofstream(dir_ + "/manifest.txt") << "image Corners corners.png\n";
    ProcessResult r = RunProcess({IRONVALE_CLFPACK, dir_ + "/manifest.txt", dir_ + "/Packed.clf"}, ProcessOptions{});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    lumps_.Open((dir_ + "/Packed.clf").c_str());
    ASSERT_TRUE(lumps_.IsOpen());
    std::unique_ptr<Bitmap> packed = ExtractBitmap(lumps_, "Corners");
    ASSERT_NE(packed, nullptr);
    DrawScaled(*packed, 0.0f, 0.0f, 0, 20.0f);
    EXPECT_TRUE(RgbNear(ReadPixel(10, 10), P(kRed)));
    EXPECT_TRUE(RgbNear(ReadPixel(30, 10), P(kGreen)));
    EXPECT_TRUE(RgbNear(ReadPixel(10, 30), P(kBlue)));
    EXPECT_TRUE(RgbNear(ReadPixel(30, 30), P(kWhite)));
}

// Frame 100 x 50, image 40 x 20 at offset (10, 5): the image sits at its
// offset, and a mirror places it the same distance from the other side.
TEST_F(BitmapWindow, MirrorsPlaceTheImageWithinItsFrame) {
    ASSERT_NE(Open(480, 360), nullptr);
    Bitmap* bitmap = Extract(ImageBody({1, 100, 50, 10, 5, 40, 20}, Solid(40, 20, kWhite), {}).Str());
    ASSERT_NE(bitmap, nullptr) << log_;
    struct Case {
        int flags;
        int left, top;
    } cases[] = {{0, 10, 5}, {1, 50, 5}, {2, 10, 25}, {3, 50, 25}};
    for (const Case& c : cases) {
        DrawScaled(*bitmap, 0.0f, 0.0f, c.flags);
        const int right = c.left + 39, bottom = c.top + 19;
        EXPECT_TRUE(RgbNear(ReadPixel(c.left, c.top), P(kWhite))) << c.flags;
        EXPECT_TRUE(RgbNear(ReadPixel(right, bottom), P(kWhite))) << c.flags;
        EXPECT_TRUE(RgbNear(ReadPixel(c.left - 1, c.top), {0, 0, 0, 255})) << c.flags;
        EXPECT_TRUE(RgbNear(ReadPixel(right + 1, bottom), {0, 0, 0, 255})) << c.flags;
        EXPECT_TRUE(RgbNear(ReadPixel(c.left, c.top - 1), {0, 0, 0, 255})) << c.flags;
        EXPECT_TRUE(RgbNear(ReadPixel(c.left, bottom + 1), {0, 0, 0, 255})) << c.flags;
    }
}

// A DXT1 block whose two end colours are pure red and black and whose
// indices all pick the first: the whole 4 x 4 block is red. The texture is
// stored compressed, at the size the lump gave.
TEST_F(BitmapWindow, CompressedLumpsGoUpAsTheyAre) {
    ASSERT_NE(Open(480, 360), nullptr);
    std::string blocks;
    for (int i = 0; i < 16 * 8; ++i) blocks += std::string("\x00\xF8\x00\x00\x00\x00\x00\x00", 8);
    Bitmap* bitmap = Extract(ImageBody({3, 64, 32, 0, 0, 64, 32}, blocks, {}).Str());
    ASSERT_NE(bitmap, nullptr) << log_;
    bitmap->Bind();
    GLint format = 0, size = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED_IMAGE_SIZE, &size);
    EXPECT_EQ(format, 0x83F0);
    EXPECT_EQ(size, static_cast<GLint>(blocks.size()));
    DrawScaled(*bitmap, 0.0f, 0.0f, 0);
    EXPECT_TRUE(RgbNear(ReadPixel(5, 5), P(kRed)));
    EXPECT_TRUE(RgbNear(ReadPixel(60, 30), P(kRed)));
}

// Data that cannot fill the texture, and kinds never uploaded, give the
// upload message and no bitmap.
TEST_F(BitmapWindow, RefusedUploadsMakeNoBitmap) {
    ASSERT_NE(Open(480, 360), nullptr);
    struct Case {
        ImageFields fields;
        std::string data;
        const char* extra;
    } cases[] = {
        {{1, 4, 4, 0, 0, 4, 4}, Solid(4, 3, kRed), ""},
        {{3, 8, 8, 0, 0, 8, 8}, std::string(31, 'x'), ""},
        {{2, 4, 4, 0, 0, 4, 4}, Solid(4, 4, kRed), ""},
        {{9, 4, 4, 0, 0, 4, 4}, Solid(4, 4, kRed), "Warning: 9 is not a valid compression flag!\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Extract(ImageBody(c.fields, c.data, {}).Str()), nullptr);
        EXPECT_EQ(log_, std::string(c.extra) + "Failed, error uploading the data\n") << int(c.fields.flag);
    }
}

// Each lump keeps the defaults in effect when it was read.
TEST_F(BitmapWindow, TextureDefaultsAreCopiedPerImage) {
    ASSERT_NE(Open(480, 360), nullptr);
    lua_State* L = luaL_newstate();
    RegisterTextureFunctions(L);
    const std::string body = ImageBody({1, 2, 2, 0, 0, 2, 2}, Solid(2, 2, kRed), {}).Str();
    Bitmap* before = Extract(body);
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(luaL_dostring(L, "ALB_SetTextureProperty('MagFilter', 9729) ALB_SetTextureProperty('Wrap R', 10497)"),
              0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    Bitmap* after = Extract(body);
    lua_close(L);
    ASSERT_NE(before, nullptr);
    ASSERT_NE(after, nullptr);

    auto parameter = [](Bitmap* bitmap, GLenum name) {
        GLint value = 0;
        bitmap->Bind();
        glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
        return value;
    };
    EXPECT_EQ(parameter(before, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(parameter(after, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(parameter(after, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_BORDER);
    const TextureDefaults now = GetTextureDefaults();
    EXPECT_EQ(now.wrapS, 0x812D);
    EXPECT_EQ(now.wrapT, 0x812D);
}

// A red sprite drawn with a swap set that maps red to blue comes out blue;
// an unknown set leaves the program as it was.
TEST_F(BitmapWindow, PaletteSwapReplacesBaseColours) {
    ASSERT_NE(Open(480, 360), nullptr);
    ASSERT_TRUE(GLEntryPointsReady());
    Bitmap* bitmap = Extract(ImageBody({1, 8, 8, 0, 0, 8, 8}, Solid(8, 8, kRed), {}).Str());
    ASSERT_NE(bitmap, nullptr);
    Palette palette;
    palette.SetColorCount(2);
    palette.SetBaseColor(0, {0.0f, 1.0f, 0.0f, 1.0f});
    palette.SetBaseColor(1, {1.0f, 0.0f, 0.0f, 1.0f});
    palette.AddSwapSet("Alt");
    palette.SetSwapColor("Alt", 1, {0.0f, 0.0f, 1.0f, 1.0f});

    Palette::ClearPaletteSwap();
    EXPECT_EQ(palette.ApplyPaletteSwap("Missing"), nullptr);
    EXPECT_EQ(CurrentProgram(), 0);
    ASSERT_NE(palette.ApplyPaletteSwap("Alt"), nullptr);
    EXPECT_NE(CurrentProgram(), 0);
    DrawScaled(*bitmap, 0.0f, 0.0f, 0);
    EXPECT_TRUE(RgbNear(ReadPixel(4, 4), P(kBlue)));

    const GLint swapping = CurrentProgram();
    EXPECT_EQ(palette.ApplyPaletteSwap("Missing"), nullptr);
    EXPECT_EQ(CurrentProgram(), swapping);
    Palette::ClearPaletteSwap();
    EXPECT_EQ(CurrentProgram(), 0);
    DrawScaled(*bitmap, 0.0f, 0.0f, 0);
    EXPECT_TRUE(RgbNear(ReadPixel(4, 4), P(kRed)));
}

// 200 colours: the whole count goes to the shader, the pairs stop at the
// 128 its arrays hold.
TEST_F(BitmapWindow, LargePalettesUploadTheFirst128Pairs) {
    ASSERT_NE(Open(480, 360), nullptr);
    ASSERT_TRUE(GLEntryPointsReady());
    using GetUniformivFn = void(GLAPIENTRY*)(GLuint, GLint, GLint*);
    using GetUniformfvFn = void(GLAPIENTRY*)(GLuint, GLint, GLfloat*);
    auto getUniformiv = reinterpret_cast<GetUniformivFn>(al_get_opengl_proc_address("glGetUniformiv"));
    auto getUniformfv = reinterpret_cast<GetUniformfvFn>(al_get_opengl_proc_address("glGetUniformfv"));
    ASSERT_TRUE(getUniformiv && getUniformfv);
    Palette palette;
    palette.SetColorCount(200);
    for (int i = 0; i < 200; ++i) palette.SetBaseColor(i, {i / 255.0f, 0.0f, 0.0f, 1.0f});
    palette.AddSwapSet("Alt");
    for (int i = 0; i < 200; ++i) palette.SetSwapColor("Alt", i, {0.0f, i / 255.0f, 0.0f, 1.0f});
    ASSERT_NE(palette.ApplyPaletteSwap("Alt"), nullptr);
    const GLuint program = static_cast<GLuint>(CurrentProgram());
    ASSERT_NE(program, 0u);
    GLint total = 0;
    getUniformiv(program, ivglGetUniformLocation(program, "uTotalColors"), &total);
    EXPECT_EQ(total, 200);
    GLfloat src[4] = {}, dst[4] = {};
    getUniformfv(program, ivglGetUniformLocation(program, "uSrcColor[127]"), src);
    getUniformfv(program, ivglGetUniformLocation(program, "uDstColor[127]"), dst);
    EXPECT_FLOAT_EQ(src[0], 127 / 255.0f);
    EXPECT_FLOAT_EQ(dst[1], 127 / 255.0f);
    EXPECT_EQ(ivglGetUniformLocation(program, "uSrcColor[128]"), -1);
    Palette::ClearPaletteSwap();
}

TEST_F(BitmapWindow, OutlinedRectangleDrawsOnlyItsEdges) {
    DisplayManager* dm = Open(480, 360);
    ASSERT_NE(dm, nullptr);
    dm->ComputeViewport();
    ClearBlack();
    dm->BeginVirtualProjection();
    DrawRectangleOutline(100.5f, 100.5f, 200.5f, 150.5f, 255, 0, 0, 255, 1.0f);
    GLfloat colour[4] = {0, 0, 0, 0};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    const bool texturing = glIsEnabled(GL_TEXTURE_2D);
    dm->EndVirtualProjection();
    EXPECT_TRUE(RgbNear(ReadPixel(150, 100), P(kRed)));
    EXPECT_TRUE(RgbNear(ReadPixel(100, 120), P(kRed)));
    EXPECT_TRUE(RgbNear(ReadPixel(150, 125), {0, 0, 0, 255}));
    EXPECT_EQ(colour[0] + colour[1] + colour[2] + colour[3], 4.0f);
    EXPECT_TRUE(texturing);
}

// The loading screen: four images from the game tree, a bar of half width
// 50 x (1 - t) around x 240, and the ready image once t reaches 0.98.
class LoadingScreenWindow : public BitmapWindow {
protected:
    void SetUp() override {
        BitmapWindow::SetUp();
        ASSERT_EQ(getcwd(savedCwd_, sizeof savedCwd_), savedCwd_);
        ASSERT_EQ(chdir(dir_.c_str()), 0);
    }
    void TearDown() override {
        // The loading screen only: the display manager stays until the
        // base has let its bitmaps go.
        engine_.ShutDown(Managed::Loading);
        SetTextureUploadHook(nullptr);
        EXPECT_EQ(chdir(savedCwd_), 0);
        BitmapWindow::TearDown();
    }
    // Writes the four images (all but `skip`) as solid 480 x 360 pictures.
    void WriteImages(const std::string& skip = "") {
        al_init_image_addon();
        MakeDirs("Data/Graphics/Loading");
        const struct {
            const char* name;
            ALLEGRO_COLOR colour;
        } images[] = {{"background", al_map_rgb(0, 0, 64)},
                      {"ready", al_map_rgb(200, 200, 200)},
                      {"loading", al_map_rgba(0, 0, 0, 0)},
                      {"tick", al_map_rgb(255, 255, 255)}};
        const int flags = al_get_new_bitmap_flags();
        al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
        for (const auto& image : images) {
            if (skip == image.name) continue;
            ALLEGRO_BITMAP* b = al_create_bitmap(480, 360);
            al_set_target_bitmap(b);
            al_clear_to_color(image.colour);
            al_save_bitmap((std::string("Data/Graphics/Loading/") + image.name + ".png").c_str(), b);
            al_destroy_bitmap(b);
        }
        al_set_new_bitmap_flags(flags);
        al_set_target_backbuffer(Global().display);
    }
    static void MakeDirs(const std::string& path) {
        std::string partial;
        for (size_t i = 0; i <= path.size(); ++i) {
            if (i == path.size() || path[i] == '/') mkdir(partial.c_str(), 0755);
            if (i < path.size()) partial += path[i];
        }
    }
    static inline double now_ = 0.0;
    static double StepClock() { return now_; }

    char savedCwd_[4096];
};

TEST_F(LoadingScreenWindow, HalfProgressBarSpans215To265) {
    ASSERT_NE(Open(480, 360), nullptr);
    WriteImages();
    engine_.Boot({Managed::Loading});
    LoadInterrupt& screen = *Global().loadInterrupt;
    screen.LoadImages();
    ASSERT_TRUE(screen.IsReady());
    EXPECT_NE(GetTextureUploadHook(), nullptr);

    screen.Render(0.5f);
    const GLWindowTest::Pixel bar{51, 128, 0, 255}, background{0, 0, 64, 255};
    for (int x : {216, 240, 264}) EXPECT_TRUE(RgbNear(ReadPixel(x, 180), bar)) << x;
    for (int x : {213, 267}) EXPECT_TRUE(RgbNear(ReadPixel(x, 180), background)) << x;
    EXPECT_TRUE(RgbNear(ReadPixel(240, 177), background));

    screen.Render(1.0f);
    EXPECT_TRUE(RgbNear(ReadPixel(240, 180), {200, 200, 200, 255}));
}

// Ticks count every upload; frames are drawn at most once per 1/60 s.
TEST_F(LoadingScreenWindow, UploadsTickTheScreenAndFramesArePaced) {
    ASSERT_NE(Open(480, 360), nullptr);
    WriteImages();
    engine_.Boot({Managed::Loading});
    LoadInterrupt& screen = *Global().loadInterrupt;
    screen.SetClock(StepClock);
    now_ = 10.0;
    screen.LoadImages();
    screen.BeginLoading(4);
    Extract(ImageBody({1, 2, 2, 0, 0, 2, 2}, Solid(2, 2, kRed), {}).Str());
    Extract(ImageBody({1, 2, 2, 0, 0, 2, 2}, Solid(2, 2, kRed), {}).Str());
    EXPECT_EQ(screen.GetTickCount(), 2);
    EXPECT_EQ(screen.GetFramesDrawn(), 0);
    now_ = 10.02;
    screen.Tick();
    screen.Tick();
    EXPECT_EQ(screen.GetTickCount(), 4);
    EXPECT_EQ(screen.GetFramesDrawn(), 1);
    EXPECT_FLOAT_EQ(screen.GetProgress(), 1.0f);

    screen.SetSuppressed(true);
    now_ = 11.0;
    screen.Tick();
    EXPECT_EQ(screen.GetTickCount(), 4);
    EXPECT_EQ(screen.GetFramesDrawn(), 1);

    ::testing::internal::CaptureStderr();
    Debug_PushPrint(true, "%s", "");
    screen.PrintLoadingReport();
    Debug_PopPrint("%s", "");
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("[Load Interrupt]"), std::string::npos) << report;
    EXPECT_NE(report.find(" Counter was 4/4\n"), std::string::npos) << report;
}

TEST_F(LoadingScreenWindow, AMissingImageLeavesTheHookOut) {
    ASSERT_NE(Open(480, 360), nullptr);
    WriteImages("tick");
    engine_.Boot({Managed::Loading});
    ::testing::internal::CaptureStderr();
    Global().loadInterrupt->LoadImages();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(Global().loadInterrupt->IsReady());
    EXPECT_EQ(GetTextureUploadHook(), nullptr);
    EXPECT_NE(log.find("Data/Graphics/Loading/tick.png"), std::string::npos) << log;
}

}  // namespace
