// Projectiles drawn in a real window: the animation's frame at the hitbox's
// corner plus the drawing offsets, mirrored by the flip flag; the underlay
// in its colour; nothing for an animation path that names nothing.

#include "entity/RootProjectile.h"

#include "platform/GLWindowFixture.h"
#include "resource/Bitmap.h"
#include "resource/CorvelAnimation.h"
#include "script/DataLibrary.h"

#include <vector>

namespace {

class ProjectileRenderWindow : public GLWindowTest {
protected:
    // A 20 x 10 frame: its left 5 columns green, the rest red.
    static GLuint StripeTexture() {
        std::vector<uint8_t> texels;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x) texels.insert(texels.end(), {uint8_t(x < 5 ? 0 : 255), uint8_t(x < 5 ? 255 : 0), 0, 255});
        return MakeTexture(texels.data(), 20, 10);
    }
};

TEST_F(ProjectileRenderWindow, FrameUnderlayFlipAndMissingAnimation) {
    DisplayManager* dm = Open(480, 360);
    ASSERT_NE(dm, nullptr);
    Global().drawingEnabled = true;
    DataLibrary library;
    Global().dataLibrary = &library;
    Bitmap frame(StripeTexture());
    CorvelAnimation animation;
    animation.SetFrameCount(1);
    animation.SetFrame(0, &frame);
    library.AddPath("Root/Animations/Projectiles/Test/");
    ASSERT_TRUE(library.AddEntry("Root/Animations/Projectiles/Test/Stripe", &animation, nullptr));

    auto make = [](float x, float y, const char* path) {
        auto p = std::make_unique<RootProjectile>();
        p->SetPosition(x, y);
        p->SetOffsets(0.0f, 0.0f, 20.0f, 10.0f);
        if (path) p->SetAnimationLibraryPath(path);
        p->SetDrawingOffsets(-3.0f, -2.0f);
        return p;
    };
    auto plain = make(100.0f, 100.0f, "Root/Animations/Projectiles/Test/Stripe");
    auto mirrored = make(200.0f, 100.0f, "Root/Animations/Projectiles/Test/Stripe");
    mirrored->SetFlipFlag(1);
    auto underlay = make(300.0f, 200.0f, nullptr);
    underlay->SetUnderlay(0.0f, 0.0f, 1.0f);
    auto missing = make(50.0f, 250.0f, "Root/Animations/Projectiles/Test/Nothing");

    dm->ComputeViewport();
    ClearBlack();
    dm->BeginVirtualProjection();
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    ::testing::internal::CaptureStderr();
    for (RootProjectile* p : {plain.get(), mirrored.get(), underlay.get(), missing.get()}) p->Render();
    const std::string messages = ::testing::internal::GetCapturedStderr();
    dm->EndVirtualProjection();

    const Pixel green{0, 255, 0, 255}, red{255, 0, 0, 255}, blue{0, 0, 255, 255}, black{0, 0, 0, 255};
    const struct {
        int x, y;
        Pixel want;
        const char* what;
    } probes[] = {
        // The frame spans x 97..116, y 98..107.
        {98, 100, green, "left stripe"},
        {110, 100, red, "body"},
        {95, 100, black, "left of the frame"},
        {118, 100, black, "right of the frame"},
        // Mirrored: the green stripe on the right, x 212..216.
        {214, 100, green, "mirrored stripe"},
        {199, 100, red, "mirrored body"},
        // The underlay: hitbox-sized, at the drawing offsets.
        {297, 198, blue, "underlay corner"},
        {316, 207, blue, "underlay far corner"},
        {318, 209, black, "past the underlay"},
        {55, 253, black, "missing animation"},
    };
    for (const auto& p : probes) EXPECT_TRUE(RgbNear(ReadPixel(p.x, p.y), p.want)) << p.what;
    EXPECT_NE(messages.find("Root/Animations/Projectiles/Test/Nothing"), std::string::npos) << messages;
    Global().dataLibrary = nullptr;
}

}  // namespace
