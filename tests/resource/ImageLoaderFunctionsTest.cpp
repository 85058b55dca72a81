// The data library's image loaders as scripts call them: DL_ExtractBitmap,
// DL_ExtractPalette and DL_LoadBitmap, headless (geometry without textures).

#include "core/GlobalState.h"
#include "resource/Bitmap.h"
#include "resource/CorvelLumpManager.h"
#include "resource/ImageLoaderFunctions.h"
#include "resource/LumpFixture.h"
#include "resource/Palette.h"
#include "script/DataLibrary.h"
#include "support/LuaFixture.h"
#include "support/Process.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ImageLoaderFunctions : public LuaFixture {
protected:
    // The globals are set before LuaFixture::SetUp and before registration.
    // RegisterImageLoaderFunctions is given the address of Global().lumpManager, so the script
    // functions read that slot when they run.
    void SetUp() override {
        SetSilenced(false);
        Global().dataLibrary = &library_;
        Global().lumpManager = &lumps_;
        LuaFixture::SetUp();
        RegisterImageLoaderFunctions(L_, &Global().lumpManager);
        dir_ = MakeTempDir("imageloaders");
        LumpBytes palette;
        // The swap set "Alt" carries the three colour bytes 4, 5 and 6. That is why its first blue
        // reads back as 6 / 255 in the test below.
        palette.Type("PALETTE").U32(1).U8(1).U8(2).U8(3).U32(1).U8(3).Raw("Alt").U8(4).U8(5).U8(6);
        // The directory is sorted byte-wise.
        MakeLumpFile({{"Hero|Colours", palette.Str()},
                      {"Hero|Stand", ImageBody({1, 32, 40, 3, 4, 2, 1}, std::string(8, 'x'), {{0, 0, 2, 1}}).Str()}})
            .WriteTo(dir_ + "/Hero.clf");
        // Registering this folder lets the script place entries under Root/Images/Hero/All/.
        library_.AddPath("Root/Images/Hero/All/");
    }
    void TearDown() override {
        LuaFixture::TearDown();
        // After LuaFixture::TearDown, the globals are cleared so no later test sees pointers into
        // this fixture's members.
        Global().dataLibrary = nullptr;
        Global().lumpManager = nullptr;
    }

    std::string dir_;
    DataLibrary library_;
    CorvelLumpManager lumps_;
};

TEST_F(ImageLoaderFunctions, ExtractedImagesAndPalettesAreRegistered) {
    lumps_.Open((dir_ + "/Hero.clf").c_str());
    std::string log = RunCapturing(
        "DL_ExtractBitmap('Hero|Stand', 'Root/Images/Hero/All/Stand')"
        "DL_ExtractPalette('Hero|Colours', 'Root/Images/Hero/All/Colours')");
    // Only the bitmap extraction logs anything. Its "2 1" matches the w and h passed to ImageBody.
    EXPECT_EQ(log, "Placed bitmap Hero|Stand to Root/Images/Hero/All/Stand, 2 1\n");

    auto* bitmap = dynamic_cast<Bitmap*>(library_.GetEntry("Root/Images/Hero/All/Stand"));
    ASSERT_NE(bitmap, nullptr);
    // The frame width 32, the y offset 4 and the single hitbox all come from the ImageBody fields
    // written in SetUp.
    EXPECT_EQ(bitmap->GetFrameWidth(), 32);
    EXPECT_EQ(bitmap->GetOffsetY(), 4);
    EXPECT_EQ(bitmap->GetHitboxCount(), 1);
    auto* palette = dynamic_cast<Palette*>(library_.GetEntry("Root/Images/Hero/All/Colours"));
    ASSERT_NE(palette, nullptr);
    ASSERT_NE(palette->FindSwapSet("Alt"), nullptr);
    EXPECT_FLOAT_EQ(palette->FindSwapSet("Alt")->colors[0].b, 6.0f / 255.0f);
}

TEST_F(ImageLoaderFunctions, MissingLumpsAndBadArgumentsSayWhy) {
    lumps_.Open((dir_ + "/Hero.clf").c_str());
    struct Case {
        const char* code;
        const char* log;
    } cases[] = {
        {"DL_ExtractBitmap('Hero|Run', 'Root/Images/Hero/All/Run')",
         "Error in CLF file\nFailed, can't find data Hero|Run\n"
         "DL_ExtractBitmap:  Failed, no Bitmap named Hero|Run found.\n"},
        // A palette is not an image, and the other way round.
        {"DL_ExtractBitmap('Hero|Colours', 'Root/Images/Hero/All/X')",
         "Error in CLF file\nFailed, can't find data Hero|Colours\n"
         "DL_ExtractBitmap:  Failed, no Bitmap named Hero|Colours found.\n"},
        {"DL_ExtractPalette('Hero|Stand', 'Root/Images/Hero/All/X')",
         "Error in CLF file\nDL_ExtractPalette:  Failed, no Palette named Hero|Stand found.\n"},
        {"DL_ExtractBitmap('Hero|Stand')", "DL_ExtractBitmap: Failed, invalid argument list\n"},
        {"DL_ExtractPalette(1, 2, 3)", "DL_ExtractPalette: Failed, invalid argument list\n"},
        {"DL_LoadBitmap('x.png')", "DL_LoadBitmap:  Failed, invalid argument list\n"},
    };
    // Each log is compared in full, so extra or missing lines fail, not just a missing keyword.
    for (const Case& c : cases) EXPECT_EQ(RunCapturing(c.code), c.log) << c.code;
    // Errors are suppressed so the Exists lookup for a path that was never placed prints nothing.
    library_.SetSuppressErrors(true);
    EXPECT_FALSE(library_.Exists("Root/Images/Hero/All/Run"));
}

// A file that is missing still leaves a registered (empty) bitmap, so later
// lookups find something that draws nothing.
TEST_F(ImageLoaderFunctions, LoadBitmapRegistersEvenWhenTheFileIsMissing) {
    // The file does not exist in the fresh temporary directory. The call still registers a Bitmap,
    // with no texture and a width of 0.
    std::string log = RunCapturing("DL_LoadBitmap('" + dir_ + "/none.png', 'Root/Images/Hero/All/None')");
    EXPECT_NE(log.find("none.png not found"), std::string::npos) << log;
    auto* bitmap = dynamic_cast<Bitmap*>(library_.GetEntry("Root/Images/Hero/All/None"));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetTexture(), 0u);
    EXPECT_EQ(bitmap->GetWidth(), 0);
}

}  // namespace
