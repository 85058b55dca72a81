// The entity manager's render pass in a real window: particles come out as
// 3-pixel points in their own colours at their own positions.

#include "actor/PlayerPony.h"
#include "entity/EntityManager.h"

#include "platform/GLWindowFixture.h"
#include "script/DataLibrary.h"

namespace {

class EntityRenderWindow : public GLWindowTest {};

TEST_F(EntityRenderWindow, ParticlesDrawAsColouredPoints) {
    DisplayManager* dm = Open(480, 360);
    ASSERT_NE(dm, nullptr);
    DataLibrary library;
    Global().dataLibrary = &library;
    // The manager takes ownership of the player through the unique_ptr and is built only after the
    // library is in the global state.
    EntityManager manager{std::make_unique<PlayerPony>()};
    struct Dot {
        float x, y, r, g, b;
    } dots[] = {{100.5f, 100.5f, 1, 0, 0}, {300.5f, 50.5f, 0, 1, 0}, {40.5f, 300.5f, 0, 0, 1}};
    for (const Dot& d : dots) {
        // Zero speeds and wind leave the dots where they were placed; alpha 1 replaces the snow's
        // spawn alpha.
        auto particle = Particle::MakeSnow(d.x, d.y, 0.0f, 0.0f, 0.0f);
        particle->r = d.r;
        particle->g = d.g;
        particle->b = d.b;
        particle->a = 1.0f;
        manager.AddParticle(std::move(particle));
    }
    dm->ComputeViewport();
    ClearBlack();
    dm->BeginVirtualProjection();
    manager.Render();
    dm->EndVirtualProjection();
    for (const Dot& d : dots) {
        const GLWindowTest::Pixel want{static_cast<int>(d.r * 255), static_cast<int>(d.g * 255),
                                       static_cast<int>(d.b * 255), 255};
        // Half-pixel positions truncate to the pixel under each dot; x + 1 must share its colour,
        // and x + 3 must be black background.
        const int x = static_cast<int>(d.x), y = static_cast<int>(d.y);
        EXPECT_TRUE(RgbNear(ReadPixel(x, y), want)) << x << "," << y;
        EXPECT_TRUE(RgbNear(ReadPixel(x + 1, y), want)) << "3 pixels wide at " << x;
        EXPECT_TRUE(RgbNear(ReadPixel(x + 3, y), {0, 0, 0, 255})) << "no wider at " << x;
    }
    // Cleared because the library is local and goes out of scope when the test ends.
    Global().dataLibrary = nullptr;
}

}  // namespace
