// An enemy's frame drawn in a real window: mirrored by the facing's flip,
// in plain white while damaged (transparent texels stay out of the white),
// and tinted icy on top while frozen.

#include "actor/EnemyAppearance.h"

#include "actor/Enemy.h"
#include "platform/GLWindowFixture.h"
#include "resource/Bitmap.h"
#include "resource/CorvelAnimation.h"
#include "script/DataLibrary.h"

#include <memory>
#include <vector>

namespace {

class EnemyAppearanceWindow : public GLWindowTest {
protected:
    // A 20 x 10 frame: its left 5 columns green, the rest red, with a
    // transparent 5 x 5 notch in its top right corner (the last rows
    // uploaded are the top of the drawn frame).
    static GLuint NotchedTexture() {
        std::vector<uint8_t> texels;
        for (int row = 0; row < 10; ++row) {
            for (int x = 0; x < 20; ++x) {
                const bool notch = row >= 5 && x >= 15;
                texels.insert(texels.end(), {uint8_t(x < 5 ? 0 : 255), uint8_t(x < 5 ? 255 : 0), 0,
                                             uint8_t(notch ? 0 : 255)});
            }
        }
        return MakeTexture(texels.data(), 20, 10);
    }
};

TEST_F(EnemyAppearanceWindow, FlipHighlightAndFrost) {
    DisplayManager* dm = Open(480, 360);
    ASSERT_NE(dm, nullptr);
    ASSERT_NE(dm->FindProgram("XForceWhite"), 0u);
    Global().drawingEnabled = true;
    DataLibrary library;
    Global().dataLibrary = &library;
    Bitmap frame(NotchedTexture());
    CorvelAnimation animation;
    animation.SetFrameCount(1);
    animation.SetFrame(0, &frame);
    const char* path = "Root/Animations/Enemies/Test/Notched";
    library.AddPath(path);
    ASSERT_TRUE(library.AddEntry(path, &animation, nullptr));

    auto make = [&](float x, float y) {
        auto enemy = std::make_unique<Enemy>();
        enemy->SetPositionAutoCenter(x, y, 0.0f);
        EnemyAppearance& look = enemy->Appearance();
        look.SetAnimationCount(1);
        look.SetAnimation(0, path);
        look.Step(enemy->Box());
        return enemy;
    };
    auto flipped = make(100.0f, 100.0f);
    flipped->Appearance().SetDirectionFacing(EnemyAppearance::kFacingLeft);
    auto damaged = make(200.0f, 100.0f);
    damaged->Appearance().SetDirectionFacing(EnemyAppearance::kFacingLeft);
    damaged->Appearance().SetHighlight(true);
    auto frozen = make(300.0f, 100.0f);
    frozen->SetLogicSleep(5);

    dm->ComputeViewport();
    ClearBlack();
    dm->BeginVirtualProjection();
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (Enemy* enemy : {flipped.get(), damaged.get(), frozen.get()}) enemy->Render();
    EXPECT_EQ(CurrentProgram(), 0) << "the shaders are switched off again";
    dm->EndVirtualProjection();

    const Pixel green{0, 255, 0, 255}, red{255, 0, 0, 255}, white{255, 255, 255, 255}, black{0, 0, 0, 255};
    // Red plus the icy tint of a red texel, added: (0.05, 0.22, 0.45) and
    // 0.15 of its brightness 0.299.
    const Pixel icyRed{255, 68, 126, 255};
    const struct {
        int x, y;
        Pixel want;
        const char* what;
    } probes[] = {
        // Mirrored: the green stripe on the right (x 115..119), the notch on
        // the left top (x 100..104, y 100..104).
        {117, 107, green, "mirrored stripe"},
        {108, 107, red, "mirrored body"},
        {102, 102, black, "mirrored notch"},
        {102, 107, red, "under the mirrored notch"},
        {121, 105, black, "right of the frame"},
        // Damaged and mirrored: white wherever the frame is opaque.
        {217, 107, white, "damaged stripe"},
        {208, 102, white, "damaged body"},
        {202, 102, black, "damaged notch"},
        {202, 107, white, "under the damaged notch"},
        // Frozen, facing as drawn: the tint added on the frame, not the notch.
        {308, 107, icyRed, "frozen body"},
        {317, 102, black, "frozen notch"},
    };
    for (const auto& p : probes) EXPECT_TRUE(RgbNear(ReadPixel(p.x, p.y), p.want, 3)) << p.what;
    Global().dataLibrary = nullptr;
}

}  // namespace
