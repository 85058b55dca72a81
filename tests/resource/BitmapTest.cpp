// IMAGE lumps decoded on the CPU: each accepted kind keeps its geometry,
// hitboxes and bytes; each damaged or unuploadable lump is refused with its
// message and yields nothing.

#include "resource/Bitmap.h"

#include "resource/CorvelLumpManager.h"
#include "resource/LumpFixture.h"
#include "support/Process.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>
#include <gtest/gtest.h>

#include <fstream>

#include <string>
#include <vector>

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// Fixture shared by the lump tests: SetUp makes a fresh temporary directory, and one lump manager
// is reopened on each file a test writes.
class BitmapLumpTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = MakeTempDir("bitmaps"); }
    // Writes a file holding `body` as lump "Img", opens it and extracts it;
    // `log` receives what was printed.
    std::unique_ptr<Bitmap> Extract(const std::string& body, std::string& log) {
        // The counter gives each call in one test a file of its own (img0.clf, img1.clf, ...), so
        // a later extract never overwrites a file opened earlier.
        std::string path = dir_ + "/img" + std::to_string(serial_++) + ".clf";
        MakeLumpFile({{"Img", body}}).WriteTo(path);
        // Capture starts before Open, so whatever opening prints lands in `log` along with what
        // extraction prints.
        CaptureStderr();
        lumps_.Open(path.c_str());
        std::unique_ptr<Bitmap> bitmap = ExtractBitmap(lumps_, "Img");
        log = GetCapturedStderr();
        return bitmap;
    }

    std::string dir_;
    int serial_ = 0;
    CorvelLumpManager lumps_;
};

TEST_F(BitmapLumpTest, RawImageKeepsGeometryHitboxesAndPixels) {
    std::string pixels;
    for (int i = 0; i < 3 * 2 * 4; ++i) pixels += static_cast<char>(i);
    std::string log;
    // The fields are read back in the order the asserts show: compression 1, frame 100x50, offset
    // (10, 7), size 3x2. The size needs 3*2*4 = 24 bytes. The two extra "xx" bytes do not get the
    // raw image refused, while compressed kinds below must match their size exactly.
    auto bitmap = Extract(ImageBody({1, 100, 50, 10, 7, 3, 2}, pixels + "xx", {{1, 2, 3, 4}, {0, 0, 65535, 9}}).Str(), log);
    ASSERT_NE(bitmap, nullptr) << log;
    EXPECT_EQ(log, "");
    EXPECT_EQ(bitmap->GetFrameWidth(), 100);
    EXPECT_EQ(bitmap->GetFrameHeight(), 50);
    EXPECT_EQ(bitmap->GetOffsetX(), 10);
    EXPECT_EQ(bitmap->GetOffsetY(), 7);
    EXPECT_EQ(bitmap->GetWidth(), 3);
    EXPECT_EQ(bitmap->GetHeight(), 2);
    ASSERT_EQ(bitmap->GetHitboxCount(), 2);
    EXPECT_EQ(bitmap->GetHitbox(0), (Hitbox{1, 2, 3, 4}));
    EXPECT_EQ(bitmap->GetHitbox(1), (Hitbox{0, 0, 65535, 9}));
    // A negative index or one past the count reads as a default Hitbox rather than failing.
    EXPECT_EQ(bitmap->GetHitbox(2), Hitbox{});
    EXPECT_EQ(bitmap->GetHitbox(-1), Hitbox{});
    // No GL context here: the geometry without a texture.
    EXPECT_EQ(bitmap->GetTexture(), 0u);
}

TEST_F(BitmapLumpTest, OnePixelImageKeepsItsSizeButOnlyOnePixel) {
    std::string log;
    // Kind 7 takes one 4-byte pixel whatever its 64x32 size. An empty hitbox list gives a count of
    // 0.
    auto bitmap = Extract(ImageBody({7, 64, 64, 0, 0, 64, 32}, "\x10\x20\x30\x40", {}).Str(), log);
    ASSERT_NE(bitmap, nullptr) << log;
    EXPECT_EQ(bitmap->GetWidth(), 64);
    EXPECT_EQ(bitmap->GetHeight(), 32);
    EXPECT_EQ(bitmap->GetHitboxCount(), 0);
}

// Blocks of 4x4 pixels, partial blocks rounded up: 8 bytes for DXT1, 16 for
// DXT3 and DXT5.
TEST(CompressedDataSize, FollowsTheBlockRule) {
    // Each row holds a flag, width, height and expected byte count. For example, 5x9 rounds up to
    // 2x3 blocks, and 6 blocks * 16 gives 96. INT32_MAX per side rounds up to 0x20000000 blocks,
    // and that squared times 16 fits only in 64 bits. Zero width and the raw flag 1 both give 0.
    struct Case {
        uint8_t flag;
        int32_t w, h;
        uint64_t bytes;
    } cases[] = {
        {3, 64, 32, 16 * 8 * 8}, {4, 64, 32, 16 * 8 * 8}, {5, 64, 32, 16 * 8 * 16}, {6, 64, 32, 16 * 8 * 16},
        {3, 1, 1, 8},            {6, 5, 9, 2 * 3 * 16},   {3, 0, 4, 0},            {1, 4, 4, 0},
        {5, 0x7fffffff, 0x7fffffff, 0x20000000ull * 0x20000000ull * 16},
    };
    for (const Case& c : cases) {
        // The flag is cast to int because a uint8_t would stream as a character.
        EXPECT_EQ(CompressedDataSize(c.flag, c.w, c.h), c.bytes) << int(c.flag) << " " << c.w << "x" << c.h;
    }
}

TEST_F(BitmapLumpTest, EachCompressedKindWithTheRightSizeIsKept) {
    for (uint8_t flag : {3, 4, 5, 6}) {
        // Data exactly as long as the rule asks, filled with the flag byte: 1024 bytes for kinds 3
        // and 4 at 64x32, and 2048 for kinds 5 and 6.
        std::string data(CompressedDataSize(flag, 64, 32), static_cast<char>(flag));
        std::string log;
        auto bitmap = Extract(ImageBody({flag, 64, 32, 0, 0, 64, 32}, data, {{5, 6, 7, 8}}).Str(), log);
        ASSERT_NE(bitmap, nullptr) << int(flag) << log;
        EXPECT_EQ(bitmap->GetHitbox(0), (Hitbox{5, 6, 7, 8}));
    }
}

TEST_F(BitmapLumpTest, UnuploadableImagesAreRefusedWithTheirMessage) {
    const std::string upload = "Failed, error uploading the data\n";
    // Sizes are worked from the width and height fields, not the frame. A raw 2x2 image needs 16
    // bytes, so 15 fails, and a width of 0 fails even with 16 bytes. DXT1 at 8x8 is 4 blocks * 8 =
    // 32 bytes, and DXT5 is 64, so 31 or 65 fail. DXT3 given DXT1's 32 bytes fails. Kind 2 is
    // refused with only the upload line, kind 9 warns first, and kind 0 names the lump.
    struct Case {
        const char* what;
        ImageFields fields;
        std::string data;
        std::string log;
    } cases[] = {
        {"raw one byte short", {1, 2, 2, 0, 0, 2, 2}, std::string(15, 'p'), upload},
        {"raw with zero width", {1, 2, 2, 0, 0, 0, 2}, std::string(16, 'p'), upload},
        {"raw huge size, little data", {1, 1, 1, 0, 0, 0x7fffffff, 0x7fffffff}, std::string(16, 'p'), upload},
        {"DXT1 one byte short", {3, 8, 8, 0, 0, 8, 8}, std::string(31, 'c'), upload},
        {"DXT5 one byte long", {6, 8, 8, 0, 0, 8, 8}, std::string(65, 'c'), upload},
        {"DXT3 sized as DXT1", {5, 8, 8, 0, 0, 8, 8}, std::string(32, 'c'), upload},
        {"one pixel, three bytes", {7, 8, 8, 0, 0, 8, 8}, std::string(3, 'c'), upload},
        {"reserved kind", {2, 8, 8, 0, 0, 8, 8}, std::string(256, 'c'), upload},
        {"unknown kind", {9, 8, 8, 0, 0, 8, 8}, std::string(256, 'c'),
         "Warning: 9 is not a valid compression flag!\n" + upload},
        {"no pixel data", {0, 8, 8, 0, 0, 8, 8}, std::string(256, 'c'), "Compression error in Img\n" + upload},
    };
    for (const Case& c : cases) {
        std::string log;
        // The log is compared whole, so any extra line printed also fails the case.
        EXPECT_EQ(Extract(ImageBody(c.fields, c.data, {}).Str(), log), nullptr) << c.what;
        EXPECT_EQ(log, c.log) << c.what;
    }
}

TEST_F(BitmapLumpTest, DamagedLumpsAreRefusedWithoutReadingPastTheEnd) {
    // A complete lump, a 1x1 raw image with two hitboxes. The cuts below count 10 bytes before the
    // flag, then 1 flag byte, 28 header bytes (six 32-bit fields plus the data size) and 4 pixel
    // bytes.
    const std::string full = ImageBody({1, 1, 1, 0, 0, 1, 1}, "rgba", {{1, 2, 3, 4}, {5, 6, 7, 8}}).Str();
    LumpBytes hugeData;
    hugeData.Type("IMAGE").U8(1);
    // Six 32-bit header fields, all 1, followed by a data size of 0xFFFFFFFF. Only five bytes
    // follow that size, so the data must be refused before it is read.
    for (int i = 0; i < 6; ++i) hugeData.U32(1);
    hugeData.U32(0xFFFFFFFFu).Raw("rgba").U8(0);
    struct Case {
        const char* what;
        std::string body;
        std::string message;
    } cases[] = {
        {"no flag", LumpBytes().Type("IMAGE").Str(), "no compression flag"},
        {"header cut short", full.substr(0, 10 + 1 + 12), "the header is cut short"},
        {"data size past the end", hugeData.Str(), "the pixel data runs past the end of the file"},
        {"no hitbox count", full.substr(0, 10 + 1 + 28 + 4), "the hitbox count is missing"},
        {"hitbox list cut short", full.substr(0, full.size() - 1), "the hitbox list runs past the end of the file"},
    };
    for (const Case& c : cases) {
        std::string log;
        EXPECT_EQ(Extract(c.body, log), nullptr) << c.what;
        // Every damaged lump prints the generic CLF line first, then the reason.
        EXPECT_EQ(log, "Error in CLF file\nImage lump Img is damaged: " + c.message + "\n") << c.what;
    }
}

TEST_F(BitmapLumpTest, MissingLumpOrWrongTypeOrNoFileGivesNull) {
    std::string log;
    // A lump named Img of another type is reported the same way as a name that is absent.
    EXPECT_EQ(Extract(LumpBytes().Type("PALETTE").U32(0).U32(0).Str(), log), nullptr);
    EXPECT_EQ(log, "Error in CLF file\nFailed, can't find data Img\n");

    CaptureStderr();
    // lumps_ still holds the file opened above, which has no lump called "Nothing".
    EXPECT_EQ(ExtractBitmap(lumps_, "Nothing"), nullptr);
    EXPECT_EQ(GetCapturedStderr(), "Error in CLF file\nFailed, can't find data Nothing\n");

    // A manager that was never opened yields null from both entry points. What it prints is not
    // checked.
    CorvelLumpManager closed;
    EXPECT_EQ(ExtractBitmap(closed, "Img"), nullptr);
    EXPECT_EQ(ReadImageLump(closed, "Img"), nullptr);
}

// Each lump is uploaded with the defaults in effect when it was read.
TEST_F(BitmapLumpTest, RecordCopiesTheTextureDefaultsWhenRead) {
    std::string path = dir_ + "/defaults.clf";
    MakeLumpFile({{"Img", ImageBody({1, 1, 1, 0, 0, 1, 1}, "rgba", {}).Str()}}).WriteTo(path);
    lumps_.Open(path.c_str());
    // The defaults are global and mutable, so they are saved and restored around the read to keep
    // other tests unaffected.
    TextureDefaults saved = GetTextureDefaults();
    GetTextureDefaults().magFilter = 0x2601;
    auto record = ReadImageLump(lumps_, "Img");
    GetTextureDefaults() = saved;
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->defaults.magFilter, 0x2601);
    // Only magFilter was changed. These fields are checked to still hold the values the defaults
    // had before the read.
    EXPECT_EQ(record->defaults.minFilter, 0x2600);
    EXPECT_EQ(record->defaults.wrapS, 0x812D);
}

TEST(Bitmap, HitboxAccessOutOfRangeIsIgnored) {
    Bitmap bitmap;
    // A negative count leaves no hitboxes. After one is allocated, the writes at index 1 and -1
    // are dropped.
    bitmap.AllocateHitboxes(-3);
    EXPECT_EQ(bitmap.GetHitboxCount(), 0);
    bitmap.AllocateHitboxes(1);
    bitmap.SetHitbox(1, 9, 9, 9, 9);
    bitmap.SetHitbox(-1, 9, 9, 9, 9);
    bitmap.SetHitbox(0, 1, 2, 3, 4);
    EXPECT_EQ(bitmap.GetHitbox(0), (Hitbox{1, 2, 3, 4}));
    EXPECT_EQ(bitmap.GetHitbox(1), Hitbox{});
}

// Writes a 2 x 1 PNG: an opaque red pixel, then a half-transparent blue one.
bool SaveTwoPixelPng(const std::string& path) {
    // The image addon must be running for al_save_bitmap to write a PNG. It is started only if it
    // is not running yet.
    if (!al_is_image_addon_initialized() && !al_init_image_addon()) return false;
    const int oldFlags = al_get_new_bitmap_flags();
    // A memory bitmap needs no display. Non-premultiplied alpha keeps the blue pixel's colour
    // bytes as given beside its alpha of 128.
    al_set_new_bitmap_flags(static_cast<int>(ALLEGRO_MEMORY_BITMAP) |
                            static_cast<int>(ALLEGRO_NO_PREMULTIPLIED_ALPHA));
    ALLEGRO_BITMAP* bmp = al_create_bitmap(2, 1);
    // The old flags are restored at once, so bitmaps created later are not made as memory bitmaps.
    al_set_new_bitmap_flags(oldFlags);
    if (!bmp) return false;
    // ABGR_8888_LE puts each pixel in memory as R, G, B, A, matching the byte array below.
    ALLEGRO_LOCKED_REGION* r = al_lock_bitmap(bmp, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_WRITEONLY);
    const uint8_t pixels[8] = {255, 0, 0, 255, 0, 0, 255, 128};
    // The image is one row, so the lock's pitch never comes into play.
    for (int i = 0; i < 8; ++i) static_cast<uint8_t*>(r->data)[i] = pixels[i];
    al_unlock_bitmap(bmp);
    const bool saved = al_save_bitmap(path.c_str(), bmp);
    al_destroy_bitmap(bmp);
    return saved;
}

// What the packer writes, the reader takes back unchanged.
TEST_F(BitmapLumpTest, ReadsAnImagePackedByClfpack) {
    ASSERT_TRUE(SaveTwoPixelPng(dir_ + "/pic.png"));
    // Packer input line: lump name, source PNG, offset 4 -2, frame 16x12 and one hitbox.
    std::ofstream(dir_ + "/images.txt") << "image Hero|Stand pic.png offset 4 -2 frame 16 12 hitbox 0 1 2 3\n";
    ProcessResult r = RunProcess({IRONVALE_CLFPACK, dir_ + "/images.txt", dir_ + "/Images.clf"}, ProcessOptions{});
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;

    lumps_.Open((dir_ + "/Images.clf").c_str());
    auto bitmap = ExtractBitmap(lumps_, "Hero|Stand");
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetWidth(), 2);
    EXPECT_EQ(bitmap->GetHeight(), 1);
    EXPECT_EQ(bitmap->GetOffsetX(), 4);
    EXPECT_EQ(bitmap->GetOffsetY(), -2);
    EXPECT_EQ(bitmap->GetFrameWidth(), 16);
    EXPECT_EQ(bitmap->GetFrameHeight(), 12);
    ASSERT_EQ(bitmap->GetHitboxCount(), 1);
    EXPECT_EQ(bitmap->GetHitbox(0), (Hitbox{0, 1, 2, 3}));
    auto record = ReadImageLump(lumps_, "Hero|Stand");
    ASSERT_NE(record, nullptr);
    // Compression 1 keeps the PNG pixels as plain RGBA bytes, with the 128 alpha unchanged.
    EXPECT_EQ(record->compression, 1);
    EXPECT_EQ(record->data, (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 255, 128}));
}

}  // namespace
