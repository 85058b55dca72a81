// The player drawn in a real window: its body animation's frame at the box
// corner plus the drawing offsets (-40, -30), upright.

#include "actor/PlayerFixture.h"
#include "actor/PlayerPony.h"

#include "platform/GLWindowFixture.h"
#include "resource/Bitmap.h"
#include "resource/CorvelAnimation.h"
#include "script/DataLibrary.h"

#include <vector>

namespace {

class PlayerDrawWindow : public GLWindowTest {
public:
    // A 100 x 90 frame: red, with its left 10 columns green. Rows go bottom
    // first as in IMAGE lumps, so the top 10 rows (stored last) are blue.
    static GLuint FrameTexture() {
        std::vector<uint8_t> texels;
        for (int stored = 0; stored < 90; ++stored) {
            const int y = 89 - stored;
            for (int x = 0; x < 100; ++x) {
                uint8_t r = 255, g = 0, b = 0;
                if (x < 10) r = 0, g = 255;
                if (y < 10) r = 0, g = 0, b = 255;
                texels.insert(texels.end(), {r, g, b, 255});
            }
        }
        // As uploaded pictures are: past the edge is transparent.
        return MakeTexture(texels.data(), 100, 90);
    }
    // Every body slot a standing or airborne player may choose shows
    // `frame` (its animation has 8 frames: the landing frames of slot 4 go
    // up to 7); the box's corner at (100, 100).
    static bool GiveBody(DataLibrary& library, Bitmap& frame, CorvelAnimation& animation, PlayerPony& player) {
        animation.SetFrameCount(8);
        for (int i = 0; i < 8; ++i) animation.SetFrame(i, &frame);
        library.AddPath("Root/Animations/Test/All/");
        if (!library.AddEntry("Root/Animations/Test/All/Body", &animation, nullptr)) return false;
        for (int32_t slot = 0; slot < 28; ++slot)
            if (!player.SetLayerAnimation(PlayerPony::kLayerBody, slot, "Root/Animations/Test/All/Body")) return false;
        player.SetPositionAutoCenter(100.0f, 100.0f, 0.0f);
        return true;
    }
};

TEST_F(PlayerDrawWindow, TheBodyFrameStandsAtTheBoxCornerPlusTheOffsets) {
    DisplayManager* dm = Open(480, 360);
    ASSERT_NE(dm, nullptr);
    Global().drawingEnabled = true;
    DataLibrary library;
    Global().dataLibrary = &library;
    Bitmap frame(FrameTexture());
    CorvelAnimation animation;
    PlayerPony player;
    ASSERT_TRUE(GiveBody(library, frame, animation, player));

    dm->ComputeViewport();
    ClearBlack();
    dm->BeginVirtualProjection();
    // The state the entity pass draws entities in.
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    player.Render();
    dm->EndVirtualProjection();

    // The frame covers (60, 70) to (160, 160): green left edge, blue top.
    EXPECT_TRUE(RgbNear(ReadPixel(65, 120), {0, 255, 0, 255}));
    EXPECT_TRUE(RgbNear(ReadPixel(100, 75), {0, 0, 255, 255}));
    EXPECT_TRUE(RgbNear(ReadPixel(100, 120), {255, 0, 0, 255}));
    EXPECT_TRUE(RgbNear(ReadPixel(158, 158), {255, 0, 0, 255}));
    EXPECT_TRUE(RgbNear(ReadPixel(55, 120), {0, 0, 0, 255}));
    EXPECT_TRUE(RgbNear(ReadPixel(100, 165), {0, 0, 0, 255}));
    EXPECT_TRUE(RgbNear(ReadPixel(165, 120), {0, 0, 0, 255}));
    Global().dataLibrary = nullptr;
}

// Teleporting in: slot 22's frame stands 121.5 left of and 498 above the
// usual drawing place, and "Ready" blinks in the middle of the view.
TEST_F(PlayerDrawWindow, TeleportInBeamAndReadyWord) {
    DisplayManager* dm = Open(480, 360);
    ASSERT_NE(dm, nullptr);
    Global().drawingEnabled = true;
    DataLibrary library;
    Global().dataLibrary = &library;
    Bitmap frame(FrameTexture());
    CorvelAnimation animation;
    animation.SetFrameCount(1);
    animation.SetFrame(0, &frame);
    Bitmap ready(FrameTexture());
    library.AddPath("Root/Animations/Test/All/");
    library.AddPath("Root/Images/Brisa/Misc/");
    ASSERT_TRUE(library.AddEntry("Root/Animations/Test/All/Beam", &animation, nullptr));
    ASSERT_TRUE(library.AddEntry(PlayerPony::kReadyImage, &ready, nullptr));

    PlayerPony player;
    ASSERT_TRUE(player.SetLayerAnimation(PlayerPony::kLayerBody, PlayerPony::kTeleportSlot, "Root/Animations/Test/All/Beam"));
    ::testing::internal::CaptureStderr();
    player.StartTeleportIn();
    ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(player.IsSpawning());
    player.SetPositionAutoCenter(300.0f, 600.0f, 0.0f);
    player.SetSpawnCounter(100);

    auto draw = [&] {
        dm->ComputeViewport();
        ClearBlack();
        dm->BeginVirtualProjection();
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        player.Render();
        dm->EndVirtualProjection();
    };
    draw();
    // (300 - 40 - 121.5, 600 - 30 - 498) = (138.5, 72): the frame's red body
    // and green left edge; "Ready" (the same 100 x 90 picture here) centred
    // in the 480 x 360 view, over (190, 135) to (290, 225).
    EXPECT_TRUE(RgbNear(ReadPixel(190, 120), {255, 0, 0, 255}));
    EXPECT_TRUE(RgbNear(ReadPixel(142, 120), {0, 255, 0, 255}));
    EXPECT_TRUE(RgbNear(ReadPixel(135, 120), {0, 0, 0, 255}));
    const auto wordShown = [&] { return RgbNear(ReadPixel(280, 200), {255, 0, 0, 255}); };
    EXPECT_TRUE(wordShown());
    // Counter 115: 115 % 30 = 25, the word's off phase.
    player.SetSpawnCounter(115);
    draw();
    EXPECT_FALSE(wordShown());
    EXPECT_TRUE(RgbNear(ReadPixel(190, 120), {255, 0, 0, 255}));
    Global().dataLibrary = nullptr;
}

// Dying in the air: slot 24's frame 102.5 left of and 378 above the usual
// drawing place, its first frame held for 30 ticks, nothing after tick
// 6 x 14 + 30.
TEST_F(PlayerDrawWindow, DyingInTheAirAndThenNothing) {
    DisplayManager* dm = Open(480, 360);
    ASSERT_NE(dm, nullptr);
    Global().drawingEnabled = true;
    DataLibrary library;
    Global().dataLibrary = &library;
    Bitmap frame(FrameTexture());
    CorvelAnimation animation;
    animation.SetFrameCount(1);
    animation.SetFrame(0, &frame);
    library.AddPath("Root/Animations/Test/All/");
    ASSERT_TRUE(library.AddEntry("Root/Animations/Test/All/Burst", &animation, nullptr));

    PlayerPony player;
    for (int layer : {PlayerPony::kLayerBody, PlayerPony::kLayerProto})
        for (int32_t slot : {PlayerPony::kDyingGroundSlot, PlayerPony::kDyingAirSlot})
            ASSERT_TRUE(player.SetLayerAnimation(layer, slot, "Root/Animations/Test/All/Burst"));
    player.SetPositionAutoCenter(300.0f, 500.0f, 0.0f);
    ::testing::internal::CaptureStderr();
    player.StartDying();
    for (int i = 0; i < 40; ++i) player.DyingTick();
    ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(player.GetDyingCounter(), 40);

    auto draw = [&] {
        dm->ComputeViewport();
        ClearBlack();
        dm->BeginVirtualProjection();
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        player.Render();
        dm->EndVirtualProjection();
    };
    // (300 - 40 - 102.5, 500 - 30 - 378) = (157.5, 92).
    draw();
    EXPECT_TRUE(RgbNear(ReadPixel(200, 140), {255, 0, 0, 255}));
    EXPECT_TRUE(RgbNear(ReadPixel(161, 140), {0, 255, 0, 255}));
    EXPECT_TRUE(RgbNear(ReadPixel(150, 140), {0, 0, 0, 255}));
    ::testing::internal::CaptureStderr();
    for (int i = 40; i < 114; ++i) player.DyingTick();
    ::testing::internal::GetCapturedStderr();
    draw();
    EXPECT_TRUE(RgbNear(ReadPixel(200, 140), {0, 0, 0, 255}));
    Global().dataLibrary = nullptr;
}

// Above the overlay, only when asked: the body frame again through the
// outline shader, a faint blue fill with a bright rim where the frame ends.
TEST_F(PlayerDrawWindow, AboveTheOverlayTheOutlineShows) {
    DisplayManager* dm = Open(480, 360);
    ASSERT_NE(dm, nullptr);
    Global().drawingEnabled = true;
    DataLibrary library;
    Global().dataLibrary = &library;
    Bitmap frame(FrameTexture());
    CorvelAnimation animation;
    PlayerPony player;
    ASSERT_TRUE(GiveBody(library, frame, animation, player));

    auto draw = [&] {
        dm->ComputeViewport();
        ClearBlack();
        dm->BeginVirtualProjection();
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        player.RenderAboveOverlay();
        dm->EndVirtualProjection();
    };
    draw();
    EXPECT_TRUE(RgbNear(ReadPixel(100, 120), {0, 0, 0, 255}));  // not asked for
    player.SetRenderOverOverlay(true);
    draw();
    // The fill (0.2, 0.4, 0.85) at 0.45 over black inside, the rim at the
    // frame's edge, nothing outside.
    EXPECT_TRUE(RgbNear(ReadPixel(100, 120), {23, 46, 97, 255}, 8));
    EXPECT_TRUE(RgbNear(ReadPixel(60, 120), {140, 217, 255, 255}, 8));
    EXPECT_TRUE(RgbNear(ReadPixel(55, 120), {0, 0, 0, 255}));
    Global().dataLibrary = nullptr;
}

}  // namespace

namespace {

// The player on the movement level in front of a window.
class PlayerLadderDrawWindow : public player_fixture::PlayerFixtureT<GLWindowTest> {
protected:
    // Draws the player as the entity pass does and gives the row where the
    // frame's blue top starts in column `x` (-1: none).
    int FrameTopRow(DisplayManager& dm, int x) {
        dm.ComputeViewport();
        ClearBlack();
        dm.BeginVirtualProjection();
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        Player().Render();
        dm.EndVirtualProjection();
        for (int y = 0; y < 360; ++y)
            if (RgbNear(ReadPixel(x, y), {0, 0, 255, 255})) return y;
        return -1;
    }
};

// Climbing off the top of a ladder leaves the body drawn where it is for a
// player who never climbed: 30 above the box, so the boots meet the box's
// bottom. The top-of-ladder pose's 16 extra must not outlive the ladder.
TEST_F(PlayerLadderDrawWindow, AfterClimbingOffALadderTheBodyStandsOnTheBox) {
    using namespace player_fixture;
    DisplayManager* dm = Open(480, 360);
    ASSERT_NE(dm, nullptr);
    Global().drawingEnabled = true;
    Bitmap frame(PlayerDrawWindow::FrameTexture());
    CorvelAnimation animation;
    PlayerDrawWindow::GiveBody(library_, frame, animation, Player());

    // A ladder from y 264 down to the floor at x 360..384.
    AddZone<LadderZone>("Ladder List", "L", 360.0f, 264.0f, 384.0f, kFloor);
    StandAt(362.0f);
    Settle();
    PlayerLogState s = Tick({"Up"});
    ASSERT_STREQ(s.mode, "ladder");
    for (int t = 0; t < 120 && std::string(s.mode) == "ladder"; ++t) s = Tick({"Up"});
    ASSERT_STRNE(s.mode, "ladder");
    s = Settle();
    ASSERT_STREQ(s.mode, "ground");
    HitboxRecord box;
    Player().GetHitbox(box);
    ASSERT_EQ(box[HitboxRecord::kBottom], 264.0f);

    const int column = static_cast<int>(box[HitboxRecord::kX]);
    EXPECT_EQ(FrameTopRow(*dm, column), static_cast<int>(box[HitboxRecord::kY]) - 30);
    // Still so after walking a step and standing again.
    Tick({"Left"});
    Settle();
    Player().GetHitbox(box);
    EXPECT_EQ(FrameTopRow(*dm, static_cast<int>(box[HitboxRecord::kX])), static_cast<int>(box[HitboxRecord::kY]) - 30);
}

}  // namespace
