// The packer's S3TC encoder, checked end to end: pictures made here are
// packed with each `compress` kind, read back with the engine's lump reader
// and decoded by a reference decoder written here from the block layout
// alone, so an encoder mistake cannot hide behind a matching decoder.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "resource/Bitmap.h"
#include "resource/CorvelLumpManager.h"
#include "support/Process.h"
#include "tools/PngFixture.h"

namespace {

using Picture = std::vector<TestPixel>;

struct Kind {
    const char* word;  // the manifest's compress word
    uint8_t flag;
    int blockBytes;
};
const Kind kDxt1{"dxt1", 3, 8};
const Kind kDxt1a{"dxt1a", 4, 8};
const Kind kDxt3{"dxt3", 5, 16};
const Kind kDxt5{"dxt5", 6, 16};
const Kind kKinds[] = {kDxt1, kDxt1a, kDxt3, kDxt5};

// ---- Reference decoder -------------------------------------------------

struct Rgb {
    int r, g, b;
};

Rgb Expand565(uint16_t c) {
    const int r = c >> 11, g = (c >> 5) & 63, b = c & 31;
    return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
}

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// The colour half of a block (8 bytes). DXT1 picks its mode by endpoint
// order: c0 > c1 gives four colours, otherwise three plus a transparent
// black (opaque black for flag 3). DXT3 and DXT5 always use four colours.
void DecodeColour(const uint8_t* b, uint8_t flag, TestPixel out[16]) {
    const uint16_t c0 = Le16(b), c1 = Le16(b + 2);
    const Rgb e0 = Expand565(c0), e1 = Expand565(c1);
    TestPixel palette[4] = {{uint8_t(e0.r), uint8_t(e0.g), uint8_t(e0.b), 255},
                            {uint8_t(e1.r), uint8_t(e1.g), uint8_t(e1.b), 255}};
    const bool fourColours = flag >= kDxt3.flag || c0 > c1;
    if (fourColours) {
        palette[2] = {uint8_t((2 * e0.r + e1.r) / 3), uint8_t((2 * e0.g + e1.g) / 3),
                      uint8_t((2 * e0.b + e1.b) / 3), 255};
        palette[3] = {uint8_t((e0.r + 2 * e1.r) / 3), uint8_t((e0.g + 2 * e1.g) / 3),
                      uint8_t((e0.b + 2 * e1.b) / 3), 255};
    } else {
        palette[2] = {uint8_t((e0.r + e1.r) / 2), uint8_t((e0.g + e1.g) / 2), uint8_t((e0.b + e1.b) / 2), 255};
        palette[3] = {0, 0, 0, uint8_t(flag == kDxt1a.flag ? 0 : 255)};
    }
    const uint32_t bits = b[4] | (b[5] << 8) | (b[6] << 16) | (uint32_t(b[7]) << 24);
    for (int i = 0; i < 16; ++i) out[i] = palette[(bits >> (2 * i)) & 3];
}

void DecodeExplicitAlpha(const uint8_t* b, TestPixel out[16]) {
    for (int i = 0; i < 16; ++i) out[i].a = static_cast<uint8_t>(((b[i / 2] >> (4 * (i % 2))) & 15) * 17);
}

void DecodeInterpolatedAlpha(const uint8_t* b, TestPixel out[16]) {
    const int a0 = b[0], a1 = b[1];
    int palette[8] = {a0, a1};
    if (a0 > a1) {
        for (int i = 1; i < 7; ++i) palette[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    } else {
        for (int i = 1; i < 5; ++i) palette[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        palette[6] = 0;
        palette[7] = 255;
    }
    uint64_t bits = 0;
    for (int k = 0; k < 6; ++k) bits |= static_cast<uint64_t>(b[2 + k]) << (8 * k);
    for (int i = 0; i < 16; ++i) out[i].a = static_cast<uint8_t>(palette[(bits >> (3 * i)) & 7]);
}

// Blocks left to right, rows of blocks top down; only the pixels inside the
// picture are kept.
Picture Decode(uint8_t flag, const std::vector<uint8_t>& data, int w, int h) {
    Picture out(static_cast<size_t>(w) * h);
    const int blockBytes = flag >= kDxt3.flag ? 16 : 8;
    const uint8_t* at = data.data();
    for (int by = 0; by < h; by += 4) {
        for (int bx = 0; bx < w; bx += 4, at += blockBytes) {
            TestPixel block[16];
            const uint8_t* colour = blockBytes == 16 ? at + 8 : at;
            DecodeColour(colour, flag, block);
            if (flag == kDxt3.flag) DecodeExplicitAlpha(at, block);
            if (flag == kDxt5.flag) DecodeInterpolatedAlpha(at, block);
            for (int i = 0; i < 16; ++i) {
                const int x = bx + i % 4, y = by + i / 4;
                // Lumps hold the bottom row of the picture first; the result
                // is the picture as it looks, top row first.
                if (x < w && y < h) out[static_cast<size_t>(h - 1 - y) * w + x] = block[i];
            }
        }
    }
    return out;
}

// What a pixel should decode to, before the encoder's error: DXT1 drops
// alpha, DXT1 with alpha rounds it to 0 or 255 (and loses the colour of a
// transparent pixel).
TestPixel Expected(const Kind& kind, TestPixel p) {
    if (kind.flag == kDxt1.flag) p.a = 255;
    if (kind.flag == kDxt1a.flag) p = p.a < 128 ? TestPixel{0, 0, 0, 0} : TestPixel{p.r, p.g, p.b, 255};
    return p;
}

struct Errors {
    int colour = 0;
    int alpha = 0;
};

Errors Compare(const Kind& kind, const Picture& source, const Picture& decoded) {
    Errors e;
    for (size_t i = 0; i < source.size(); ++i) {
        const TestPixel want = Expected(kind, source[i]);
        const TestPixel got = decoded[i];
        e.alpha = std::max(e.alpha, std::abs(want.a - got.a));
        if (want.a == 0 && kind.flag == kDxt1a.flag) continue;
        e.colour = std::max({e.colour, std::abs(want.r - got.r), std::abs(want.g - got.g), std::abs(want.b - got.b)});
    }
    return e;
}

// ---- Pictures ----------------------------------------------------------

// Colours whose channels survive 565 exactly.
const TestPixel kExact[] = {
    {255, 0, 0, 255}, {0, 251, 0, 0}, {8, 4, 255, 85}, {132, 130, 33, 170}, {255, 255, 255, 255}, {0, 0, 0, 0},
};

// Every 4x4 block one colour of kExact, so any size decodes exactly.
Picture BlockColours(int w, int h) {
    Picture p;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.push_back(kExact[(x / 4 + 3 * (y / 4)) % std::size(kExact)]);
    return p;
}

Picture Solid(int w, int h, TestPixel c) { return Picture(static_cast<size_t>(w) * h, c); }

// Rows of one block stepping from red to blue in thirds: exactly the four
// colours a four-colour block holds, in row order, so a block written
// upside down or with its indices shifted shows.
Picture FourStepGradient() {
    Picture p;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            p.push_back({uint8_t(255 * (3 - y) / 3), 0, uint8_t(255 * y / 3), 255});
    return p;
}

// Colour and alpha rising through the picture in reading order, the colour
// along one line in RGB: a block's sixteen colours then lie on a line that
// four colours cover to within a few levels, while any endpoint mistake
// costs tens of levels.
Picture Ramp(int w, int h) {
    Picture p;
    const int last = w * h - 1;
    for (int i = 0; i <= last; ++i) {
        const uint8_t t = static_cast<uint8_t>(i * 255 / last);
        p.push_back({t, uint8_t(255 - t), 96, t});
    }
    return p;
}

// Holes in an opaque two-colour picture, with alpha on both sides of 128.
Picture Holes() {
    const uint8_t alphas[] = {0, 255, 127, 128, 255, 10, 200, 255};
    Picture p;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const TestPixel c = (x + y) % 3 ? TestPixel{255, 0, 0, 0} : TestPixel{0, 0, 255, 0};
            p.push_back({c.r, c.g, c.b, alphas[(x * 3 + y) % 8]});
        }
    return p;
}

// Alpha mostly in a narrow band with both extremes present, the case the
// DXT5 mode with fixed 0 and 255 is for.
Picture BandWithExtremes() {
    Picture p;
    for (int i = 0; i < 16; ++i) p.push_back({40, 80, 120, uint8_t(i == 0 ? 0 : i == 5 ? 255 : 100 + i)});
    return p;
}

// ---- Packing -----------------------------------------------------------

struct PackedImage {
    std::string lump;
    int w, h;
    Picture picture;
    std::string options;  // manifest options after the file name
};

class ClfPackS3tc : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = MakeTempDir("clfpack-s3tc");
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override {
        lumps_.Close();
        if (system(("rm -rf " + dir_).c_str()) != 0) ADD_FAILURE() << "cannot remove " << dir_;
    }

    // Packs every image with one manifest and opens the result.
    void Pack(const std::vector<PackedImage>& images) {
        std::string manifest;
        for (const PackedImage& im : images) {
            const std::string png = im.lump + ".png";
            ASSERT_TRUE(SavePng(dir_ + "/" + png, im.w, im.h, im.picture)) << png;
            manifest += "image " + im.lump + " " + png + " " + im.options + "\n";
        }
        std::ofstream(dir_ + "/manifest.txt") << manifest;
        const ProcessResult r =
            RunProcess({IRONVALE_CLFPACK, dir_ + "/manifest.txt", dir_ + "/out.clf"}, ProcessOptions{});
        ASSERT_EQ(0, r.exitStatus) << r.err;
        lumps_.Open((dir_ + "/out.clf").c_str());
        ASSERT_TRUE(lumps_.IsOpen());
    }

    std::unique_ptr<ImageRecord> Read(const std::string& lump) { return ReadImageLump(lumps_, lump.c_str()); }

    std::string dir_;
    CorvelLumpManager lumps_;
};

TEST_F(ClfPackS3tc, EveryKindAndSizeTakesWholeBlocksAndDecodesExactly) {
    struct Size {
        int w, h;
    };
    const Size sizes[] = {{1, 1}, {5, 3}, {64, 32}, {4, 4}, {3, 9}};
    std::vector<PackedImage> images;
    for (const Kind& k : kKinds)
        for (const Size& s : sizes)
            images.push_back({std::string(k.word) + "_" + std::to_string(s.w) + "x" + std::to_string(s.h), s.w, s.h,
                              BlockColours(s.w, s.h), std::string("compress ") + k.word + " hitbox 0 0 1 1"});
    ASSERT_NO_FATAL_FAILURE(Pack(images));

    size_t next = 0;
    for (const Kind& k : kKinds) {
        for (const Size& s : sizes) {
            const PackedImage& im = images[next++];
            SCOPED_TRACE(im.lump);
            const auto record = Read(im.lump);
            ASSERT_NE(nullptr, record);
            EXPECT_EQ(k.flag, record->compression);
            EXPECT_EQ(s.w, record->width);
            EXPECT_EQ(s.h, record->height);
            EXPECT_EQ(static_cast<size_t>((s.w + 3) / 4) * ((s.h + 3) / 4) * k.blockBytes, record->data.size());
            EXPECT_TRUE(IsUploadable(*record));
            // The hitbox after the pixel data shows the data size field is right.
            ASSERT_EQ(1u, record->hitboxes.size());
            EXPECT_EQ((Hitbox{0, 0, 1, 1}), record->hitboxes[0]);
            const Errors e = Compare(k, im.picture, Decode(k.flag, record->data, s.w, s.h));
            EXPECT_EQ(0, e.colour);
            EXPECT_EQ(0, e.alpha);
        }
    }
}

TEST_F(ClfPackS3tc, PicturesDecodeWithinTheirKindsError) {
    struct Case {
        const char* label;
        Kind kind;
        int w, h;
        Picture picture;
        int maxColourError;
        int maxAlphaError;
    };
    // Off-grid colours lose at most half a 5-bit step (4). The ramp's
    // blocks span about 64 levels, a third of that between palette colours,
    // plus the 565 rounding; its alpha spans 51 levels in a block.
    const Case cases[] = {
        {"solid off grid", kDxt1, 8, 4, Solid(8, 4, {100, 150, 200, 255}), 4, 0},
        {"solid off grid dxt5", kDxt5, 4, 4, Solid(4, 4, {3, 77, 250, 77}), 4, 0},
        {"four steps dxt1", kDxt1, 4, 4, FourStepGradient(), 1, 0},
        {"four steps dxt1a", kDxt1a, 4, 4, FourStepGradient(), 1, 0},
        {"four steps dxt3", kDxt3, 4, 4, FourStepGradient(), 1, 0},
        {"four steps dxt5", kDxt5, 4, 4, FourStepGradient(), 1, 0},
        {"ramp dxt1", kDxt1, 16, 16, Ramp(16, 16), 14, 0},
        {"holes dxt1a", kDxt1a, 8, 8, Holes(), 0, 0},
        {"ramp alpha dxt3", kDxt3, 16, 16, Ramp(16, 16), 14, 8},
        {"ramp alpha dxt5", kDxt5, 16, 16, Ramp(16, 16), 14, 4},
        {"alpha band with extremes dxt5", kDxt5, 4, 4, BandWithExtremes(), 4, 2},
    };
    std::vector<PackedImage> images;
    int n = 0;
    for (const Case& c : cases)
        images.push_back({"case" + std::to_string(n++), c.w, c.h, c.picture, std::string("compress ") + c.kind.word});
    ASSERT_NO_FATAL_FAILURE(Pack(images));

    n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto record = Read("case" + std::to_string(n++));
        ASSERT_NE(nullptr, record);
        ASSERT_TRUE(IsUploadable(*record));
        const Errors e = Compare(c.kind, c.picture, Decode(c.kind.flag, record->data, c.w, c.h));
        EXPECT_LE(e.colour, c.maxColourError);
        EXPECT_LE(e.alpha, c.maxAlphaError);
    }
}

TEST_F(ClfPackS3tc, OnePixelKeepsTheTopLeftPixelAndTheImageSize) {
    Picture picture = Ramp(6, 5);
    picture[0] = {9, 8, 7, 6};
    ASSERT_NO_FATAL_FAILURE(Pack({{"dot", 6, 5, picture, "onepixel frame 10 10"}}));
    const auto record = Read("dot");
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(7, record->compression);
    EXPECT_EQ(6, record->width);
    EXPECT_EQ(5, record->height);
    EXPECT_EQ(10, record->frameWidth);
    EXPECT_EQ((std::vector<uint8_t>{9, 8, 7, 6}), record->data);
    EXPECT_TRUE(IsUploadable(*record));
}

}  // namespace
